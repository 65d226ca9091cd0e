/*
 * Reads a file's first line; after a failed open, getline leaves it empty.
 */
#include "platform/system_files.h"

#include <fstream>

namespace platform {

std::string first_line_of(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

}  // namespace platform
