#pragma once
// The playback player on a GStreamer playbin, audio only, synchronous: Open prerolls the song before it
// returns. The audio output is the system's default; the environment variable MELODRONIK_AUDIO_SINK
// replaces it with a GStreamer description (tests use "fakesink sync=true"). The volume and the song's gain
// act in the pipeline's audio filter, before the output. A crossfade plays the song coming up on a second
// playbin, made at the first crossfade and kept, while the song going down ends on the first; the two
// swap their parts at each crossfade.
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>

#include "platform/gst_measuring_player.h"
#include "platform/media_player.h"
#include "platform/playback_deck.h"

typedef struct _GstMessage GstMessage;

namespace platform {

// Hands the end of a song from GStreamer's streaming thread to the user-interface thread.
struct EndRelay;
// The song prepared to follow the open one, as the streaming thread that hands it to the playbin sees it.
struct NextSong;

class GstMediaPlayer : public MediaPlayer {
public:
    GstMediaPlayer();
    ~GstMediaPlayer() override;
    GstMediaPlayer(const GstMediaPlayer&) = delete;
    GstMediaPlayer& operator=(const GstMediaPlayer&) = delete;

    void Open() override;
    void Close() override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    void Next() override;
    void Previous() override;
    // Forward by one second.
    void Step() override;
    // Pauses the output and reports recording; nothing is ever written to the song's file.
    void StartRecording() override;
    // Closes the song and ejects the optical disc that holds it; does nothing for any other drive.
    void Eject() override;
    std::int64_t Position() override;
    void SetPosition(std::int64_t position) override;
    std::int64_t Length() override;
    MediaMode Mode() override;
    // Title, artist and ISRC as the file's tags gave them while the song was opened.
    MediaTags Tags() override;
    void Reset() override;
    void FadeOut(std::int64_t ms) override;
    // While not playing, the song is sought again to where it stands, so that nothing sounds from before.
    void FadeIn(std::int64_t ms) override;
    bool Fading() override;
    void SetEndHandler(std::function<void()> handler) override;
    void SetVolume(double level) override;
    void SetSongGain(double decibels) override;
    // Without an overlap, the prepared song is handed to the playbin when it has read the open song to its
    // end (its "about-to-finish"), and sounds right after the open song's last sample. With one, it
    // prerolls at once on the other deck, and begins (when NextStarted is asked at the moment, or the first
    // time after it) with both songs' envelopes on equal-power curves in their own song time; a song that
    // has not prerolled by the end does not cross over.
    void PrepareNext(const std::string& file, double decibels, std::int64_t overlap_ms) override;
    bool NextStarted() override;

private:
    // The open song's deck, made at the first Open and after a Reset.
    void make_pipeline();
    // The player's handlers on a deck's playbin and bus.
    void connect_deck(PlaybackDeck& deck);
    // The song that follows without a gap, or none.
    void hand_over(const std::string& file, double decibels);
    // The crossfade's overlap with the open song: half the open song at most.
    std::int64_t crossing_overlap();
    // Prerolls the song prepared to cross over on the other deck, unless that still plays a tail.
    void load_crossing();
    void drop_crossing();
    // Whether the prepared song crosses over now; drops it when it cannot be played.
    bool crossing_due();
    // The song prepared to cross over starts and becomes the open one; the song before goes on, going
    // down, on the other deck as the tail.
    void begin_crossing();
    // The tail goes down to silence over `ms`, or what is left of it when that is less, and stops then.
    void let_tail_go(std::int64_t ms);
    // Stops the tail at its end, or when it has been taken down.
    void follow_tail();
    void end_tail();
    // Sets the filter's volume element to the program volume times the song's gain.
    void apply_volume();
    double volume_factor(double song_gain_db) const;
    // Takes every waiting message off the bus: the end of the song, errors, corrected lengths.
    void poll_bus();
    // Waits until a state change or a flushing seek has prerolled; false on an error or time-out.
    bool wait_for_preroll();
    void set_paused_or_playing(bool playing);
    // The player's view of the song goes; the pipeline stays as it is.
    void forget_song();
    void take_tags(GstMessage* message);
    // A stream began at the output: a prepared song that was handed over starts now, or, withdrawn,
    // ends the open song instead.
    void take_stream_start();
    // The prepared song becomes the open one.
    void begin_next_song();
    // The song on the open song's deck is the open one now, sounding.
    void become_open_song(const std::string& file, const std::filesystem::path& native);
    void refresh_length();
    // Reads the length the measuring player's way on a thread of its own, for songs whose length the
    // playbin learns only while playing (mp3 without a header that states it): the pass takes tens of
    // milliseconds for a long song, and the song starts meanwhile.
    void start_length_pass(const std::filesystem::path& file);
    // The length, with the pass's answer once it is asked for (waiting for the pass if it still runs).
    std::int64_t known_length();
    // Lets a running pass finish and forgets its answer.
    void drop_length_pass();
    // The position while the song has not ended; grows the length when the song plays past it.
    std::int64_t playing_position();
    // A flushing seek that waits for the song to preroll there.
    void seek_to(std::int64_t position);

    // The song prepared to cross over the open one's end.
    struct Crossing {
        std::string file;  // its drive path; empty when none is prepared
        std::filesystem::path native;
        double gain_db = 0;
        std::int64_t overlap_ms = 0;
        bool loaded = false;  // the other deck holds it
    };

    PlaybackDeck deck_;   // the open song's
    PlaybackDeck other_;  // made at the first crossfade: the song prepared to cross over, or the tail
    Crossing crossing_;
    bool tail_sounds_ = false;  // the other deck plays the end of the song before the open one
    bool tail_cut_ = false;     // and a command on the open song takes it down
    std::int64_t tail_length_ = 0;
    double volume_level_ = 1.0;
    std::unique_ptr<EndRelay> end_relay_;
    std::unique_ptr<NextSong> next_;
    std::string next_file_;  // the prepared song's drive path, kept until it starts or another is prepared
    std::filesystem::path next_native_;
    double next_gain_db_ = 0;
    bool next_started_ = false;
    std::unique_ptr<GstMeasuringPlayer> estimator_;
    // Uses estimator_ while it runs: goes before it.
    std::future<std::int64_t> length_pass_;
    bool open_ = false;
    bool ended_ = false;
    MediaMode mode_ = MediaMode::not_ready;
    std::int64_t length_ = 0;
    MediaTags tags_;
    // The position of a song that is not playing, asked once: the ticks ask for it many times a second
    // all day while the player is paused or waits for work hours, and it cannot move then. Every change
    // of the player's state forgets it.
    std::optional<std::int64_t> held_position_;
};

// Makes GStreamer ready once per process and ranks the decoders the program prefers.
void ensure_gstreamer();

}  // namespace platform
