#pragma once
#include <string>
#include <vector>

namespace korvint {

// An ordered list of lines, indexed from 0; each line is Windows-1251 bytes without CR or LF.
using TextList = std::vector<std::string>;

}  // namespace korvint
