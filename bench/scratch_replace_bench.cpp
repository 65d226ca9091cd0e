// The ways of replacing the scratch file, a few lines that running copies rewrite twenty times a second
// and read as often, measured against the form the program used first (a random temporary name for each
// save, made with O_EXCL, exchanged with the target by renameat2 and then deleted), in the same run:
//   - fixed name: the same, with one temporary name for the whole run;
//   - rename over: a fixed temporary name renamed over the target (ext4 then writes the new file out at
//     once, its safeguard for replaced files);
//   - O_TMPFILE: an unnamed file, given the temporary name with linkat, then exchanged and deleted;
//   - library: korvint::replace_shared_file as built now.
// For each: the CPU time of one replacement (user and system, this process), the bytes it sends to the disk
// (write_bytes less cancelled_write_bytes of /proc/self/io: a file deleted before it was written out costs
// none), and the negative dentries it leaves in the kernel's cache (one per new name looked up). Every way
// is then checked with a reader that reads the file as fast as it can while it is replaced: a read that
// gives anything other than one whole version is counted as torn.
// Usage: scratch_replace_bench [folder, default a temporary one] [replacements, default 4000]
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QRandomGenerator>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "korvint/file_io.h"

namespace fs = std::filesystem;

namespace {

// What a replacement does with the target and the new bytes; false when it failed.
using Replace = std::function<bool(const fs::path& target, const std::string& bytes)>;

bool write_all(int file, const std::string& bytes) {
    return ::write(file, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

// Writes a new file under the name and closes it, as every way does before it puts the file in place.
bool written(const std::string& name, const std::string& bytes, int flags) {
    const int file = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0666);
    if (file < 0) return false;
    struct stat status {};
    const bool ok = write_all(file, bytes) && ::fstat(file, &status) == 0;
    return ::close(file) == 0 && ok;
}

bool exchanged(const std::string& temporary, const fs::path& target) {
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0) {
        return ::rename(temporary.c_str(), target.c_str()) == 0;
    }
    return ::unlink(temporary.c_str()) == 0;
}

bool random_name_exchange(const fs::path& target, const std::string& bytes) {
    const std::string temporary = target.string() + "." + std::to_string(QRandomGenerator::global()->generate());
    return written(temporary, bytes, O_EXCL) && exchanged(temporary, target);
}

std::string fixed_name(const fs::path& target) {
    static const std::string number = std::to_string(QRandomGenerator::global()->bounded(1000000000u, 4000000000u));
    return target.string() + "." + number;
}

bool fixed_name_exchange(const fs::path& target, const std::string& bytes) {
    const std::string temporary = fixed_name(target);
    return written(temporary, bytes, O_EXCL) && exchanged(temporary, target);
}

bool rename_over(const fs::path& target, const std::string& bytes) {
    const std::string temporary = fixed_name(target);
    return written(temporary, bytes, O_EXCL) && ::rename(temporary.c_str(), target.c_str()) == 0;
}

bool unnamed_then_linked(const fs::path& target, const std::string& bytes) {
    const int file = ::open(target.parent_path().c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (file < 0) return false;
    struct stat status {};
    const std::string temporary = fixed_name(target);
    const std::string self = "/proc/self/fd/" + std::to_string(file);
    const bool ok = write_all(file, bytes) && ::fstat(file, &status) == 0 &&
                    ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0;
    return ::close(file) == 0 && ok && exchanged(temporary, target);
}

bool library(const fs::path& target, const std::string& bytes) {
    return korvint::replace_shared_file(target, bytes, 1).has_value();
}

// The scratch file of a playing primary copy, with the position moved on: every line is one version's.
std::string scratch_bytes(long long position) {
    return "46007.7023148148\r\nPlay\r\n215000\r\n" + std::to_string(position) + "\r\n0\r\n";
}

double cpu_seconds() {
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Bytes this process has sent to the disk so far, less those of files deleted before they were written out.
long long disk_bytes() {
    std::ifstream io("/proc/self/io");
    long long written = 0;
    long long cancelled = 0;
    for (std::string key; io >> key;) {
        long long value = 0;
        io >> value;
        if (key == "write_bytes:") written = value;
        if (key == "cancelled_write_bytes:") cancelled = value;
    }
    return written - cancelled;
}

long long negative_dentries() {
    std::ifstream state("/proc/sys/fs/dentry-state");
    long long field = 0;
    for (int i = 0; i < 5; ++i) state >> field;  // the fifth field: unused negative dentries
    return field;
}

struct Figures {
    double cpu_us = 0;
    double disk_bytes = 0;
    double new_negative = 0;
};

Figures measure(const Replace& replace, const fs::path& target, int count) {
    ::sync();  // what earlier ways left dirty is not counted here
    const long long bytes_before = disk_bytes();
    const long long negative_before = negative_dentries();
    const double cpu_before = cpu_seconds();
    for (int i = 0; i < count; ++i) replace(target, scratch_bytes(i * 50));
    const double cpu = cpu_seconds() - cpu_before;
    ::sync();  // the writes the replacements started are finished and counted
    return {cpu / count * 1e6, static_cast<double>(disk_bytes() - bytes_before) / count,
            static_cast<double>(negative_dentries() - negative_before) / count};
}

// The number of line 4, where the position stands.
long long position_in(const std::string& text) {
    size_t start = 0;
    for (int line = 0; line < 3 && start != std::string::npos; ++line) {
        start = text.find("\r\n", start);
        if (start != std::string::npos) start += 2;
    }
    return start == std::string::npos ? -1 : std::atoll(text.c_str() + start);
}

// Reads that were not one whole version, while `count` replacements ran beside a reader.
int torn_reads(const Replace& replace, const fs::path& target, int count, int& reads) {
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::atomic<int> read_count{0};
    std::thread reader([&] {
        while (!done) {
            std::ifstream file(target, std::ios::binary);
            const std::string text{std::istreambuf_iterator<char>(file), {}};
            if (text != scratch_bytes(position_in(text))) ++torn;
            ++read_count;
        }
    });
    for (int i = 0; i < count; ++i) replace(target, scratch_bytes(i * 50));
    done = true;
    reader.join();
    reads = read_count;
    return torn;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "scratch_replace_bench";
    const int count = argc > 2 ? std::atoi(argv[2]) : 4000;
    fs::create_directories(folder);
    const fs::path target = folder / "Конфигурация.tmp";
    struct Way {
        const char* name;
        Replace replace;
    };
    const std::vector<Way> ways{{"random name + exchange", random_name_exchange},
                                {"fixed name + exchange", fixed_name_exchange},
                                {"rename over", rename_over},
                                {"O_TMPFILE + linkat + exchange", unnamed_then_linked},
                                {"library now", library}};
    std::vector<Figures> best(ways.size(), Figures{1e300, 1e300, 1e300});
    for (int run = 0; run < 3; ++run) {
        for (size_t way = 0; way < ways.size(); ++way) {
            std::ofstream(target, std::ios::binary) << scratch_bytes(0);
            const Figures figures = measure(ways[way].replace, target, count);
            best[way].cpu_us = std::min(best[way].cpu_us, figures.cpu_us);
            best[way].disk_bytes = std::min(best[way].disk_bytes, figures.disk_bytes);
            best[way].new_negative = std::min(best[way].new_negative, figures.new_negative);
        }
    }
    std::printf("%-30s %10s %8s %14s %14s %12s\n", "way", "cpu us", "ratio", "disk B/replace", "neg. dentries", "torn reads");
    for (size_t way = 0; way < ways.size(); ++way) {
        int reads = 0;
        const int torn = torn_reads(ways[way].replace, target, count, reads);
        std::printf("%-30s %10.1f %7.2fx %14.0f %14.2f %6d of %d\n", ways[way].name, best[way].cpu_us,
                    best[way].cpu_us / best[0].cpu_us, best[way].disk_bytes, best[way].new_negative, torn, reads);
    }
    fs::remove_all(folder);
    return 0;
}
