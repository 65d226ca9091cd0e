#include "engine/loudness_worker.h"

#include <chrono>

#include "korvint/file_work.h"
#include "korvint/known_files.h"
#include "korvint/paths.h"

namespace engine {
namespace {

constexpr unsigned long file_work_look_ms = 200;

}  // namespace

std::optional<FileStamp> stamp_of(const std::filesystem::path& file) {
    const auto identity = korvint::identity_of(file);
    if (!identity) return std::nullopt;
    return FileStamp{identity->size, identity->modified.tv_sec * 1000000000LL + identity->modified.tv_nsec};
}

LoudnessWorker::LoudnessWorker(MeasureFile measure) : measure_(std::move(measure)) {}

void LoudnessWorker::want(std::uint64_t job) {
    {
        const std::lock_guard lock(mutex_);
        wanted_ = job;
    }
    changed_.notify_all();
}

void LoudnessWorker::hold(bool held) {
    {
        const std::lock_guard lock(mutex_);
        held_ = held;
    }
    changed_.notify_all();
}

// File work is looked at a few times a second; a hold is waited out without waking.
bool LoudnessWorker::go_on(std::uint64_t job) const {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return wanted_ != job || !held_; });
        if (wanted_ != job || !korvint::file_work_running()) return wanted_ == job;
        changed_.wait_for(lock, std::chrono::milliseconds(file_work_look_ms));
    }
}

// While file work runs, the song being measured waits where it is.
platform::MeasureStep LoudnessWorker::next_step(std::uint64_t job) const {
    if (wanted_ != job) return platform::MeasureStep::give_up;
    return korvint::file_work_running() ? platform::MeasureStep::pause : platform::MeasureStep::go_on;
}

void LoudnessWorker::run(const LoudnessBatch& batch) {
    for (const SongToMeasure& song : batch.songs) {
        if (!go_on(batch.job)) return;
        const auto file = korvint::present_file(korvint::locate_file(song.path));
        const auto stamp = file ? stamp_of(*file) : std::nullopt;
        if (!stamp || stamp == song.measured) continue;
        const auto loudness = measure_(*file, [this, &batch] { return next_step(batch.job); });
        if (!loudness || !go_on(batch.job)) continue;
        Q_EMIT measured(MeasuredSong{song.path, *stamp, *loudness});
    }
    Q_EMIT batch_done(batch.job);
}

}  // namespace engine
