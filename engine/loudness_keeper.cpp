#include "engine/loudness_keeper.h"

#include <functional>
#include <unordered_set>

#include "korvint/text_store.h"
#include "songlists/song_record.h"

namespace engine {
namespace {

constexpr std::chrono::seconds look_interval{5};
constexpr std::chrono::seconds save_interval{60};
// A batch is a few seconds of the measure's work at most, and a small copy of the list.
constexpr std::size_t batch_size = 32;

std::size_t paths_digest(const korvint::TextList& list) {
    std::size_t digest = list.size();
    for (const std::string& record : list) {
        digest = digest * 1000003 ^ LoudnessTable::key_of(songlists::song_path(record));
    }
    return digest;
}

}  // namespace

LoudnessKeeper::LoudnessKeeper(const Engine& engine, MeasureFile measure, std::string file_path)
    : engine_(engine),
      file_path_(std::move(file_path)),
      table_(load_loudness_table(file_path_)),
      saved_at_(std::chrono::steady_clock::now()),
      worker_(std::make_unique<LoudnessWorker>(std::move(measure))) {
    worker_->moveToThread(&thread_);
    connect(worker_.get(), &LoudnessWorker::measured, this, &LoudnessKeeper::take);
    connect(worker_.get(), &LoudnessWorker::batch_done, this, &LoudnessKeeper::batch_done);
    thread_.start();
    connect(&look_, &QTimer::timeout, this, &LoudnessKeeper::follow_list);
    look_.start(look_interval);
    follow_list();
}

LoudnessKeeper::~LoudnessKeeper() {
    worker_->want(0);
    thread_.quit();
    thread_.wait();
    if (unsaved_) save();
}

double LoudnessKeeper::gain_for(const std::string& stored_path) const {
    const SoundSettings& settings = engine_.sound.settings;
    return song_gain(table_, stored_path, {settings.normalize, static_cast<double>(settings.target_loudness)});
}

void LoudnessKeeper::follow_list() {
    const ListFile& list = engine_.lists.current;
    if (engine_.state.cd_mode) return;
    if (list.path != list_path_ || engine_.lists.current_base != list_version_) {
        list_path_ = list.path;
        list_version_ = engine_.lists.current_base;
        const std::size_t digest = paths_digest(list.lines);
        if (digest != list_digest_ || job_ == 0) {
            list_digest_ = digest;
            if (keep_songs_of(table_, list.lines)) unsaved_ = true;
            start_job();
        }
    }
    if (unsaved_ && std::chrono::steady_clock::now() - saved_at_ >= save_interval) save();
}

// The songs of the play queue come first: they are the next to play. The queue loses its first song at
// every song change, so a few of its songs may be passed over; the list's part of the job holds them too.
void LoudnessKeeper::start_job() {
    worker_->want(++job_);
    cursor_ = {};
    send_batch();
}

// The next songs of the job, with what is known of them now: the songs measured by earlier batches are in
// the table by the time the worker asks for more. False when the job has none left.
bool LoudnessKeeper::send_batch() {
    LoudnessBatch batch{job_, {}};
    std::unordered_set<LoudnessTable::Key> in_batch;
    while (batch.songs.size() < batch_size) {
        const korvint::TextList& lines = cursor_.in_queue ? engine_.lists.queue.lines : engine_.lists.current.lines;
        if (cursor_.next >= lines.size()) {
            if (!cursor_.in_queue) break;
            cursor_ = {false, 0};
            continue;
        }
        std::string path = songlists::song_path(lines[cursor_.next++]);
        const LoudnessTable::Key key = LoudnessTable::key_of(path);
        if (!in_batch.insert(key).second) continue;
        const KnownLoudness* known = table_.find(key);
        batch.songs.push_back({std::move(path), known ? std::optional(known->stamp) : std::nullopt});
    }
    if (batch.songs.empty()) return false;
    QMetaObject::invokeMethod(worker_.get(), [worker = worker_.get(), batch = std::move(batch)] {
        worker->run(batch);
    }, Qt::QueuedConnection);
    return true;
}

void LoudnessKeeper::take(const MeasuredSong& song) {
    table_.put(song.path, {song.stamp, song.loudness});
    unsaved_ = true;
}

void LoudnessKeeper::batch_done(std::uint64_t job) {
    if (job != job_ || send_batch()) return;
    save();
    Q_EMIT measure_finished();
}

void LoudnessKeeper::save() {
    korvint::save_list(loudness_lines(table_, engine_.lists.current.lines), file_path_, korvint::Saving::unwaited);
    unsaved_ = false;
    saved_at_ = std::chrono::steady_clock::now();
}

}  // namespace engine
