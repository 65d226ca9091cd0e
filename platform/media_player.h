#pragma once
// The media player seam: what the playback engine asks of a player, in milliseconds. The real one plays
// through GStreamer; tests script a fake with the same operations. Called from the user-interface thread.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

namespace platform {

enum class MediaMode { not_ready, stopped, playing, recording, seeking, paused, open };

// What a song's file says about itself, as the player read it while opening: Windows-1251, a character
// the code page cannot hold written as "?"; empty where the file says nothing.
struct MediaTags {
    std::string title;
    std::string artist;
    std::string isrc;
    std::string album;
    bool operator==(const MediaTags&) const = default;
};

// A file that cannot be opened or decoded.
class MediaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class MediaPlayer {
public:
    virtual ~MediaPlayer() = default;

    // The drive path (Windows-1251) that `Open` opens; empty when no song counts as open.
    const std::string& FileName() const { return file_name_; }
    void SetFileName(const std::string& path) { file_name_ = path; }

    // Opens FileName, closing what was open; throws MediaError when the file cannot be played. The song is
    // then stopped at its start and its length is known.
    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual void Play() = 0;
    // Pauses while playing, resumes while paused.
    virtual void Pause() = 0;
    // Stops; the position stays.
    virtual void Stop() = 0;
    // To the end: the position becomes the length.
    virtual void Next() = 0;
    // To the start.
    virtual void Previous() = 0;
    virtual void Step() = 0;
    virtual void StartRecording() = 0;
    virtual void Eject() = 0;
    virtual std::int64_t Position() = 0;
    // Seeks, keeping the song playing or paused as it was.
    virtual void SetPosition(std::int64_t position) = 0;
    virtual std::int64_t Length() = 0;
    virtual MediaMode Mode() = 0;
    // The tags of the open song; empty texts when none is open.
    virtual MediaTags Tags() = 0;
    // Closes the song and throws the output away without waiting for it; the next Open starts on a new
    // one. For an output that stopped taking sound (a stuck device): waiting for it could hold the program
    // for good.
    virtual void Reset() = 0;

    // Fades of the program's sound, timed in the song's own milliseconds; every song opens at full level.
    // FadeOut takes the sound from the level it has down to silence, from the next sound the player makes
    // on. FadeIn brings it up to full: from the level it has while playing, from silence when called
    // before Play. A seek keeps the level the last fade was heading for.
    virtual void FadeOut(std::int64_t ms) { (void)ms; }
    virtual void FadeIn(std::int64_t ms) { (void)ms; }
    // True until the end of the last fade has been heard.
    virtual bool Fading() { return false; }

    // Asks to be told, on the user-interface thread, as soon as a song ends by itself or a prepared song
    // starts, so that neither need wait for the next tick. Players that cannot tell ignore it.
    virtual void SetEndHandler(std::function<void()> handler) { (void)handler; }

    // The song (a drive path) that follows the open one when the open one ends by itself, with its gain in
    // decibels (as SetSongGain's, from its first sound on). With `overlap_ms` 0 it follows with no gap;
    // otherwise it begins that long before the open song's end (half the open song at most) and the two
    // cross over with equal power, the open one going down as the prepared one comes up. An empty path
    // withdraws what was prepared, and so do Open, Close and Reset. A withdrawn song that the player had
    // already begun to read never sounds: the open song then ends as one with nothing prepared does. A
    // player that cannot follow ignores it, and the next song is opened as usual.
    virtual void PrepareNext(const std::string& file, double decibels, std::int64_t overlap_ms) {
        (void)file;
        (void)decibels;
        (void)overlap_ms;
    }
    // True once, when the prepared song has begun to sound: the one before it has ended or, in a
    // crossfade, goes down under it; the prepared song is now the open one (FileName, Length, Tags and
    // Position are its own), playing. The rest of the song before it is no longer the open song's: every
    // command on the open song (a fade, Pause, Stop, Next, a seek, Open, Close) takes the rest down to
    // silence over a second, or the command's fade or what is left of the rest when that is shorter.
    virtual bool NextStarted() { return false; }

    // The program volume, 0.0 (silent) to 1.0 (as the song was mastered); it holds for every song until it
    // is set again. The system's mixer is never touched.
    virtual void SetVolume(double level) = 0;
    // The gain that brings a song to the wanted loudness, in decibels (0: none), at once on what plays. Set
    // before Open, whose preroll already passes it; a new Open keeps it until it is set again.
    virtual void SetSongGain(double decibels) = 0;

private:
    std::string file_name_;
};

// A player that only opens songs to learn their length; nothing is played.
class MeasuringPlayer {
public:
    virtual ~MeasuringPlayer() = default;
    const std::string& FileName() const { return file_name_; }
    void SetFileName(const std::string& path) { file_name_ = path; }
    // Reads the length of FileName; throws MediaError when the file cannot be played.
    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual std::int64_t Length() = 0;

private:
    std::string file_name_;
};

}  // namespace platform
