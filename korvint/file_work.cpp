/*
 * Keeps one atomic count of live FileWork objects, so overlapping or nested work counts correctly.
 */
#include "korvint/file_work.h"

#include <atomic>

namespace korvint {
namespace {

std::atomic<int> running{0};

}  // namespace

FileWork::FileWork() { ++running; }

FileWork::~FileWork() { --running; }

bool file_work_running() { return running.load() > 0; }

}  // namespace korvint
