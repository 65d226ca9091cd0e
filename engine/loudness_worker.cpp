/*
 * Measures a batch song by song and reports through signals. The job number in wanted_ is checked
 * before, during and after each measure, so an outdated job ends early, while running file work
 * only delays it.
 */
#include "engine/loudness_worker.h"

#include <QThread>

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

bool LoudnessWorker::go_on(std::uint64_t job) const {
    while (wanted_ == job && korvint::file_work_running()) QThread::msleep(file_work_look_ms);
    return wanted_ == job;
}

// While file work runs, the song being measured waits where it is.
platform::MeasureStep LoudnessWorker::next_step(std::uint64_t job) const {
    // Asked before the file work, so that an unwanted job gives up instead of pausing.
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
        // If the job became outdated during the last song, batch_done still goes out, and the
        // keeper drops it by its number.
        if (!loudness || !go_on(batch.job)) continue;
        // The stamp was read before the measure, so a file rewritten meanwhile differs from it and
        // is measured again by a later job.
        Q_EMIT measured(MeasuredSong{song.path, *stamp, *loudness});
    }
    Q_EMIT batch_done(batch.job);
}

}  // namespace engine
