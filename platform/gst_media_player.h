#pragma once
// The playback player on a GStreamer playbin, audio only, synchronous: Open prerolls the song before it
// returns. The audio output is the system's default; the environment variable MELODRONIK_AUDIO_SINK
// replaces it with a GStreamer description (tests use "fakesink sync=true"). The volume and the song's gain
// act in the pipeline's audio filter, before the output.
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>

#include "platform/gst_measuring_player.h"
#include "platform/media_player.h"
#include "platform/sound_envelope.h"

typedef struct _GstElement GstElement;
typedef struct _GstBus GstBus;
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
    // The prepared song is handed to the playbin when it has read the open song to its end (its
    // "about-to-finish"), and sounds right after the open song's last sample.
    void PrepareNext(const std::string& file, double decibels) override;
    bool NextStarted() override;

private:
    // The playbin with its audio filter and output, made at the first Open and after a Reset.
    void make_pipeline();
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

    GstElement* playbin_ = nullptr;
    GstBus* bus_ = nullptr;  // the playbin's, held with it
    GstElement* volume_ = nullptr;  // the volume element of the playbin's audio filter, owned by the playbin
    double volume_level_ = 1.0;
    double song_gain_db_ = 0;
    std::unique_ptr<EndRelay> end_relay_;
    std::unique_ptr<NextSong> next_;
    std::string next_file_;  // the prepared song's drive path, kept until it starts or another is prepared
    std::filesystem::path next_native_;
    double next_gain_db_ = 0;
    bool next_started_ = false;
    std::unique_ptr<GstMeasuringPlayer> estimator_;
    // Made with the pipeline, in its audio filter, and gone with it.
    std::unique_ptr<SoundEnvelope> envelope_;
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
