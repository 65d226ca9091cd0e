#pragma once
// The measuring player: opens a song only to learn its length; nothing is played.
#include <cstdint>
#include <filesystem>
#include <optional>

#include "platform/media_player.h"

typedef struct _GstDiscoverer GstDiscoverer;

namespace platform {

class GstMeasuringPlayer : public MeasuringPlayer {
public:
    GstMeasuringPlayer();
    ~GstMeasuringPlayer();
    GstMeasuringPlayer(const GstMeasuringPlayer&) = delete;
    GstMeasuringPlayer& operator=(const GstMeasuringPlayer&) = delete;

    void Open() override;
    void Close() override;
    std::int64_t Length() override { return length_; }
    // The length of a file given by its native path; nothing when it is no song. Leaves the player's
    // state alone, so that one thread at a time may ask it while the player is not used otherwise.
    std::optional<std::int64_t> read_length(const std::filesystem::path& file);

private:
    GstDiscoverer* discoverer_ = nullptr;
    std::int64_t length_ = 0;
};

}  // namespace platform
