#include "engine/loudness_keeper.h"

#include <functional>

#include "korvint/text_store.h"
#include "songlists/song_record.h"

namespace engine {
namespace {

constexpr std::chrono::seconds look_interval{5};
constexpr std::chrono::seconds save_interval{60};

std::size_t paths_digest(const korvint::TextList& list) {
    std::size_t digest = list.size();
    for (const std::string& record : list) {
        digest = digest * 1000003 ^ std::hash<std::string>{}(loudness_key(songlists::song_path(record)));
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
    connect(worker_.get(), &LoudnessWorker::finished, this, &LoudnessKeeper::job_finished);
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
    // Songs are measured only while the music sounds, which the measure outruns two hundred times over:
    // paused, stopped or waiting for its work hours, the program stays at rest.
    worker_->hold(engine_.player.Mode() != platform::MediaMode::playing);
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

// The songs of the play queue come first: they are the next to play.
void LoudnessKeeper::start_job() {
    LoudnessJob job{++job_, {}, {}};
    for (const std::string& line : engine_.lists.queue.lines) job.songs.push_back(songlists::song_path(line));
    for (const std::string& record : engine_.lists.current.lines) job.songs.push_back(songlists::song_path(record));
    for (const auto& [key, song] : table_) job.measured.emplace(key, song.stamp);
    worker_->want(job.number);
    QMetaObject::invokeMethod(worker_.get(), [worker = worker_.get(), job = std::move(job)]() mutable {
        worker->run(std::move(job));
    }, Qt::QueuedConnection);
}

void LoudnessKeeper::take(const MeasuredSong& song) {
    table_[loudness_key(song.path)] = song;
    unsaved_ = true;
}

void LoudnessKeeper::job_finished(std::uint64_t job) {
    if (job != job_) return;
    save();
    Q_EMIT measure_finished();
}

void LoudnessKeeper::save() {
    korvint::save_list(loudness_lines(table_, engine_.lists.current.lines), file_path_, korvint::Saving::unwaited);
    unsaved_ = false;
    saved_at_ = std::chrono::steady_clock::now();
}

}  // namespace engine
