#pragma once
// The loudness measure of songs, on a thread of its own: it owns no state of the engine, takes a few songs
// at a time and reports each song it measured, and then the end of the batch, through queued signals. The
// measure it is given does its work in a process of the idle class; this thread only waits for it.
#include <QObject>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/loudness_file.h"
#include "platform/loudness_process.h"

namespace engine {

// Measures a file (a native path), asking what to do next while it runs, as LoudnessMeter::measure does.
using MeasureFile = std::function<std::optional<platform::Loudness>(const std::filesystem::path&,
                                                                    const std::function<platform::MeasureStep()>&)>;

// A song to measure, with the stamp its file had when it was measured last, if it was: a song whose file
// still has that stamp is passed over.
struct SongToMeasure {
    std::string path;  // stored path
    std::optional<FileStamp> measured;
};

// The next few songs of a job, in the order they are wanted. A job is the measure of one list; the keeper
// hands it out a batch at a time, so that a long list is not copied to this thread whole.
struct LoudnessBatch {
    std::uint64_t job = 0;
    std::vector<SongToMeasure> songs;
};

// The stamp of a file (a native path) now; nothing when it is not there.
std::optional<FileStamp> stamp_of(const std::filesystem::path& file);

class LoudnessWorker : public QObject {
    Q_OBJECT
public:
    explicit LoudnessWorker(MeasureFile measure);

    // From any thread: only the job of this number is wanted now; another one ends at its next block of
    // sound, the song it was measuring not reported.
    void want(std::uint64_t job) { wanted_ = job; }

    // On the worker's thread: measures the batch's songs that need it, waiting while file work runs.
    void run(const LoudnessBatch& batch);

Q_SIGNALS:
    void measured(const engine::MeasuredSong& song);
    // The batch ran to its end.
    void batch_done(std::uint64_t job);

private:
    bool go_on(std::uint64_t job) const;
    platform::MeasureStep next_step(std::uint64_t job) const;

    MeasureFile measure_;
    std::atomic<std::uint64_t> wanted_{0};
};

}  // namespace engine
