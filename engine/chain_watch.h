#pragma once
// What the housekeeping tick knows of the files a shop receives from its chain: for each, the identity
// seen at the last tick and the identity last taken over. A file is taken only once its identity stood
// still from one tick to the next, so that a file still being received never reaches the program.
#include <optional>

#include "korvint/known_files.h"

namespace engine {

struct ChainFileWatch {
    std::optional<korvint::FileIdentity> seen;
    std::optional<korvint::FileIdentity> taken;
};

struct ChainWatch {
    ChainFileWatch list;
    ChainFileWatch schedule;
};

}  // namespace engine
