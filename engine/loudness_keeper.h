#pragma once
// Keeps the loudness of the current list's songs: measures the songs it does not know yet in the
// background (a worker thread that waits on a measuring process of the idle class), keeps the results in
// "Громкость мелодий.txt", and gives the gain a song is played at. Lives on the user-interface thread of
// the primary copy.
#include <QObject>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/loudness_file.h"
#include "engine/loudness_gain.h"
#include "engine/loudness_worker.h"

namespace engine {

class LoudnessKeeper : public QObject {
    Q_OBJECT
public:
    // The engine's sound settings give the options in force whenever a gain is asked for.
    LoudnessKeeper(const Engine& engine, MeasureFile measure, std::string file_path = loudness_file_path());
    // Ends the measure at its next block of sound and saves what was measured.
    ~LoudnessKeeper() override;

    // The gain for the song (its stored path) by the options in force.
    double gain_for(const std::string& stored_path) const;
    const LoudnessTable& table() const { return table_; }

    // Looks whether the current list changed, and if so measures its songs anew (the play queue's first);
    // saves what was measured once a minute meanwhile. Runs every few seconds by itself.
    void follow_list();

Q_SIGNALS:
    // Every song of the list that could be measured is.
    void measure_finished();

private:
    void take(const MeasuredSong& song);
    void batch_done(std::uint64_t job);
    void start_job();
    bool send_batch();
    void save();

    const Engine& engine_;
    std::string file_path_;
    LoudnessTable table_;
    // The list as last seen: its file, the version read or saved, and a digest of its songs' paths.
    std::string list_path_;
    std::uint64_t list_version_ = 0;
    std::size_t list_digest_ = 0;
    std::uint64_t job_ = 0;
    // Where the job goes on: the play queue's songs come first, then the list's.
    struct Cursor {
        bool in_queue = true;
        std::size_t next = 0;
    } cursor_;
    bool unsaved_ = false;
    std::chrono::steady_clock::time_point saved_at_;
    QThread thread_;
    std::unique_ptr<LoudnessWorker> worker_;
    QTimer look_;
};

}  // namespace engine
