#pragma once
// A scripted media player: songs have the lengths a test gives them, some refuse to open, and time moves
// only when the test advances it.
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/media_player.h"

namespace testing_support {

class FakeMediaPlayer : public platform::MediaPlayer {
public:
    std::map<std::string, std::int64_t> lengths;  // by FileName; others last default_length
    std::int64_t default_length = 180000;
    std::set<std::string> unplayable;  // FileNames whose Open throws
    std::map<std::string, platform::MediaTags> tags;  // by FileName; others have none
    std::vector<std::string> calls;    // "Open <file>", "Play", "Pause", "Seek <ms>", "Reset", ...
    std::function<void()> on_position;  // runs at each look at the position: a moment inside the ticks
    std::function<void()> while_opening;  // runs in every Open: a slow drive moves the clock on
    double volume = 1.0;     // as SetVolume last set it
    double song_gain = 0;    // dB, as SetSongGain last set it
    int volume_sets = 0;     // SetVolume calls so far
    // A fade lasts its length of played song when set; otherwise it is over at once.
    bool slow_fades = false;
    double level = 1;                 // the level the last fade was heading for: 0 silent, 1 full
    std::vector<std::string> fades;   // "Out 1000 at 5000", "In 500 at 5000": length and song position
    // Follows a song with the prepared one when set; otherwise preparing does nothing, as in a player
    // that cannot.
    bool gapless = false;
    std::string prepared;              // the FileName that follows the open song; empty when none
    std::vector<std::string> preparations;  // every PrepareNext, withdrawals ("") too
    std::int64_t prepared_overlap = 0;      // ms, as PrepareNext last set it
    std::int64_t tail_ms = 0;  // what is left of the song before the open one, crossing under it

    void Open() override {
        calls.push_back("Open " + FileName());
        if (while_opening) while_opening();
        open_ = false;
        prepared.clear();
        cut_tail();
        mode_ = platform::MediaMode::not_ready;
        if (unplayable.count(FileName())) throw platform::MediaError("cannot play " + FileName());
        begin(platform::MediaMode::stopped);
    }
    void Close() override {
        record("Close", platform::MediaMode::not_ready);
        open_ = false;
        prepared.clear();
    }
    void Play() override {
        calls.push_back("Play");
        if (open_) mode_ = platform::MediaMode::playing;
    }
    void Pause() override {
        calls.push_back("Pause");
        cut_tail();
        if (mode_ == platform::MediaMode::playing) mode_ = platform::MediaMode::paused;
        else if (mode_ == platform::MediaMode::paused) mode_ = platform::MediaMode::playing;
    }
    void Stop() override { record("Stop", platform::MediaMode::stopped); }
    void Next() override {
        record("Next", platform::MediaMode::stopped);
        position_ = length_;
    }
    void Previous() override {
        calls.push_back("Previous");
        cut_tail();
        position_ = 0;
    }
    void Step() override {
        calls.push_back("Step");
        cut_tail();
        position_ = std::min(position_ + 1000, length_);
    }
    void StartRecording() override { record("StartRecording", platform::MediaMode::recording); }
    void Eject() override { calls.push_back("Eject"); }
    std::int64_t Position() override {
        if (on_position) on_position();
        return open_ ? position_ : 0;
    }
    void SetPosition(std::int64_t position) override {
        calls.push_back("Seek " + std::to_string(position));
        cut_tail();
        position_ = std::clamp<std::int64_t>(position, 0, length_);
    }
    std::int64_t Length() override { return open_ ? length_ : 0; }
    platform::MediaMode Mode() override { return mode_; }
    platform::MediaTags Tags() override {
        const auto known = tags.find(FileName());
        return open_ && known != tags.end() ? known->second : platform::MediaTags{};
    }
    void SetVolume(double level) override {
        volume = level;
        ++volume_sets;
    }
    void SetSongGain(double decibels) override { song_gain = decibels; }
    void FadeOut(std::int64_t ms) override { fade("Out", 0, ms); }
    void FadeIn(std::int64_t ms) override { fade("In", 1, ms); }
    bool Fading() override { return open_ && mode_ == platform::MediaMode::playing && position_ < fade_end_; }
    void Reset() override {
        record("Reset", platform::MediaMode::not_ready);
        open_ = false;
        prepared.clear();
    }
    void PrepareNext(const std::string& file, double decibels, std::int64_t overlap_ms) override {
        preparations.push_back(file);
        if (gapless) prepared = open_ ? file : "";
        prepared_gain_ = decibels;
        prepared_overlap = overlap_ms;
    }
    bool NextStarted() override { return std::exchange(next_started_, false); }

    // Lets the playing song run on; at its end the player stops with the position at the length, or goes
    // on with the prepared song, which crossing over begins as much before the end as it overlaps.
    void advance(std::int64_t ms) {
        if (mode_ != platform::MediaMode::playing) return;
        tail_ms = std::max<std::int64_t>(0, tail_ms - ms);
        const bool follows = !prepared.empty() && !unplayable.count(prepared);
        const std::int64_t overlap = follows ? std::min(prepared_overlap, length_ / 2) : 0;
        const std::int64_t beyond = position_ + ms - (length_ - overlap);
        position_ = std::min(position_ + ms, length_ - overlap);
        if (beyond < 0) return;
        tail_ms = overlap > 0 ? overlap - beyond : 0;
        mode_ = platform::MediaMode::stopped;
        if (!follows) return;
        SetFileName(std::exchange(prepared, {}));
        calls.push_back("Next started " + FileName());
        song_gain = prepared_gain_;
        begin(platform::MediaMode::playing);
        position_ = std::min(beyond, length_);
        next_started_ = true;
    }

private:
    void begin(platform::MediaMode mode) {
        open_ = true;
        position_ = 0;
        level = 1;
        fade_end_ = -1;
        const auto known = lengths.find(FileName());
        length_ = known == lengths.end() ? default_length : known->second;
        mode_ = mode;
    }
    void fade(const char* kind, double to, std::int64_t ms) {
        fades.push_back(std::string(kind) + " " + std::to_string(ms) + " at " + std::to_string(position_));
        if (tail_ms > 0) {
            tail_ms = std::min(tail_ms, ms);
            calls.push_back("Tail fades over " + std::to_string(tail_ms));
        }
        level = to;
        fade_end_ = slow_fades ? position_ + ms : -1;
    }
    void record(const char* call, platform::MediaMode mode) {
        calls.push_back(call);
        cut_tail();
        if (open_) mode_ = mode;
    }
    void cut_tail() {
        if (tail_ms > 0) calls.push_back("Tail cut");
        tail_ms = 0;
    }

    bool open_ = false;
    bool next_started_ = false;
    double prepared_gain_ = 0;
    std::int64_t position_ = 0;
    std::int64_t length_ = 0;
    std::int64_t fade_end_ = -1;
    platform::MediaMode mode_ = platform::MediaMode::not_ready;
};

}  // namespace testing_support

namespace testing_support {

// A scripted measuring player that counts how often each file was opened.
class FakeMeasuringPlayer : public platform::MeasuringPlayer {
public:
    std::map<std::string, std::int64_t> lengths;  // by FileName; others last default_length
    std::int64_t default_length = 200000;
    std::set<std::string> unplayable;
    std::map<std::string, int> opened;

    void Open() override {
        ++opened[FileName()];
        length_ = 0;
        if (unplayable.count(FileName())) throw platform::MediaError("cannot play " + FileName());
        const auto known = lengths.find(FileName());
        length_ = known == lengths.end() ? default_length : known->second;
    }
    void Close() override { length_ = 0; }
    std::int64_t Length() override { return length_; }

private:
    std::int64_t length_ = 0;
};

}  // namespace testing_support
