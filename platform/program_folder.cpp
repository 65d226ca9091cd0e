/*
 * Answers with the override while it is not empty, otherwise with the target of /proc/self/exe,
 * read once on the first call that needs it.
 */
#include "platform/program_folder.h"

#include <system_error>

namespace platform {
namespace {

std::filesystem::path& override_path() {
    static std::filesystem::path path;
    return path;
}

}  // namespace

std::filesystem::path executable_path() {
    if (!override_path().empty()) return override_path();
    std::error_code error;
    static const std::filesystem::path real = std::filesystem::read_symlink("/proc/self/exe", error);
    return real;
}

void set_executable_path(const std::filesystem::path& path) { override_path() = path; }

}  // namespace platform
