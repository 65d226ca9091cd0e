#pragma once
// The measuring player: opens a song only to learn its length; nothing is played.
#include <cstdint>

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

private:
    GstDiscoverer* discoverer_ = nullptr;
    std::int64_t length_ = 0;
};

}  // namespace platform
