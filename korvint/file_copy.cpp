#include "korvint/file_copy.h"

#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "korvint/file_io.h"
#include "platform/file_descriptor.h"
#include "platform/file_lookups.h"

namespace korvint {
namespace {

using platform::FileDescriptor;

// Nothing under the name, or a file that may be written. The mode is looked at besides the access check,
// which the system manager's account passes for every file.
bool may_take_name(int folder, const char* name) {
    struct stat status {};
    if (::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
    return S_ISREG(status.st_mode) && (status.st_mode & 0222) != 0 &&
           ::faccessat(folder, name, W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) == 0;
}

// A new file of a name of its own in the folder: O_EXCL makes it new even where a link of that name stands.
int new_temporary_file(int folder, std::string& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = ".melodronik-copy-" + std::to_string(QRandomGenerator::global()->generate());
        const int file = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (file >= 0 || errno != EEXIST) return file;
    }
    return -1;
}

bool write_all(int file, const char* bytes, size_t count) {
    while (count > 0) {
        const ssize_t written = ::write(file, bytes, count);
        if (written <= 0) return false;
        bytes += written;
        count -= static_cast<size_t>(written);
    }
    return true;
}

// Copies the source's bytes into the target; false on a read or write error or when `go_on` says stop. A
// card is pulled out once the copy is reported: the file is on it by then.
bool copy_bytes(int source, int target, const std::function<bool()>& go_on) {
    char block[file_block_size];
    for (;;) {
        const ssize_t count = ::read(source, block, sizeof block);
        if (count < 0) return false;
        if (count == 0) return ::fsync(target) == 0;
        if (!write_all(target, block, static_cast<size_t>(count))) return false;
        if (go_on && !go_on()) return false;
    }
}

}  // namespace

bool copy_into_folder(const std::filesystem::path& source, const std::filesystem::path& folder,
                      const std::filesystem::path& name, const std::function<bool()>& go_on) {
    const FileDescriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    const FileDescriptor into(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (in.get() < 0 || into.get() < 0 || name.empty() || !may_take_name(into.get(), name.c_str())) return false;
    std::string temporary;
    const FileDescriptor out(new_temporary_file(into.get(), temporary));
    if (out.get() < 0) return false;
    // The name is looked at again just before the rename, which replaces a link itself, never what it
    // points to.
    const bool copied = copy_bytes(in.get(), out.get(), go_on) &&
                        may_take_name(into.get(), name.c_str()) &&
                        ::renameat(into.get(), temporary.c_str(), into.get(), name.c_str()) == 0;
    if (!copied) ::unlinkat(into.get(), temporary.c_str(), 0);
    platform::forget_lookups(folder / name);
    return copied;
}

}  // namespace korvint
