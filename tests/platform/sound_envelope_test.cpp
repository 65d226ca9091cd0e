// The fades as they reach the output: the real player renders a song into a pipe at the pace of the
// clock, and the level of what it wrote is read back in 20 ms windows.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

#include "platform/gst_media_player.h"
#include "tests/support/audio_files.h"
#include "tests/support/program_folder_fixture.h"

using namespace platform;
using testing_support::ProgramFolder;

namespace {

constexpr int rate = 44100;
constexpr int window = rate / 50;  // 20 ms

void wait_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Waits while the condition holds, three seconds at most.
void wait_while(const std::function<bool()>& condition) {
    for (int waited = 0; waited < 3000 && condition(); waited += 10) wait_ms(10);
}

// The level (root mean square) of each 20 ms of 16-bit mono samples.
std::vector<double> window_levels(const std::string& bytes) {
    const auto* samples = reinterpret_cast<const std::int16_t*>(bytes.data());
    const size_t count = bytes.size() / 2;
    std::vector<double> levels;
    for (size_t start = 0; start + window <= count; start += window) {
        double sum = 0;
        for (size_t i = start; i < start + window; ++i) sum += static_cast<double>(samples[i]) * samples[i];
        levels.push_back(std::sqrt(sum / window));
    }
    return levels;
}

// The samples the player's output writes into a pipe, read on a thread of their own. A pipe, not a
// file: a file sink empties its file at every flushing seek.
class Recording {
public:
    Recording() {
        if (::pipe(pipe_) != 0) throw std::runtime_error("no pipe");
        reader_ = std::thread([this] {
            char buffer[8192];
            for (ssize_t got; (got = ::read(pipe_[0], buffer, sizeof buffer)) > 0;) bytes_.append(buffer, static_cast<size_t>(got));
        });
    }
    ~Recording() {
        if (pipe_[1] >= 0) ::close(pipe_[1]);
        reader_.join();
        ::close(pipe_[0]);
    }
    std::string sink() const {
        return "audioconvert ! audio/x-raw,format=S16LE,channels=1,rate=44100 ! fdsink sync=true fd=" +
               std::to_string(pipe_[1]);
    }
    // Everything written, once the output is gone.
    std::vector<double> levels() {
        ::close(std::exchange(pipe_[1], -1));
        reader_.join();
        reader_ = std::thread([] {});
        return window_levels(bytes_);
    }

private:
    int pipe_[2] = {-1, -1};
    std::string bytes_;
    std::thread reader_;
};

// The first window from `from` on whose level is past the share of full level, going up or down.
size_t first_window(const std::vector<double>& levels, size_t from, double full, double share, bool rising) {
    for (size_t i = from; i < levels.size(); ++i) {
        if (rising ? levels[i] > share * full : levels[i] < share * full) return i;
    }
    return levels.size();
}

class FadesHeard : public testing::Test {
protected:
    FadesHeard() {
        setenv("MELODRONIK_AUDIO_SINK", recording_.sink().c_str(), 1);
        testing_support::make_audio_file(folder_.native() / "tone.wav", 6);
        player_ = std::make_unique<GstMediaPlayer>();
        player_->SetFileName(folder_.file("tone.wav"));
    }
    ~FadesHeard() override { unsetenv("MELODRONIK_AUDIO_SINK"); }

    // Plays, pauses after a fade-out and resumes with a fade-in; the levels written.
    std::vector<double> pause_and_resume() {
        player_->Open();
        player_->Play();
        wait_ms(700);
        player_->FadeOut(1000);
        wait_while([&] { return player_->Fading(); });
        player_->Pause();
        wait_ms(300);
        player_->FadeIn(500);
        player_->Pause();
        wait_ms(1000);
        player_.reset();
        return recording_.levels();
    }

    ProgramFolder folder_;
    Recording recording_;
    std::unique_ptr<GstMediaPlayer> player_;
};

}  // namespace

TEST_F(FadesHeard, PauseFadesOutOverASecondAndTheResumeRisesOverHalfASecond) {
    const std::vector<double> levels = pause_and_resume();
    ASSERT_GT(levels.size(), 100u);
    const double full = levels[5];
    ASSERT_GT(full, 1000);
    const size_t falls = first_window(levels, 0, full, 0.95, false);
    const size_t silent = first_window(levels, falls, full, 0.02, false);
    const size_t rises = first_window(levels, silent, full, 0.05, true);
    const size_t back = first_window(levels, rises, full, 0.95, true);
    double largest_step = 0;
    for (size_t i = 1; i < levels.size(); ++i) largest_step = std::max(largest_step, std::abs(levels[i] - levels[i - 1]) / full);
    std::cout << "fade out " << (silent - falls) * 20 << " ms, fade in " << (back - rises) * 20
              << " ms, largest step between 20 ms windows " << std::lround(largest_step * 100) << " % of full level\n";
    EXPECT_NEAR((silent - falls) * 20.0, 1000 * 0.93, 80) << "from 95 % to 2 % of a linear second";
    EXPECT_NEAR((back - rises) * 20.0, 500 * 0.9, 60) << "from 5 % to 95 % of a linear half second";
    EXPECT_LT(largest_step, 0.1) << "no jump: the level changes sample by sample";
    EXPECT_GT(levels.back(), 0.95 * full) << "the resumed song plays at full level";
}

TEST_F(FadesHeard, SongFromItsMiddleRisesWithoutASoundFromBefore) {
    player_->Open();
    player_->SetPosition(2000);
    player_->FadeIn(500);
    player_->Play();
    wait_ms(900);
    player_.reset();
    const std::vector<double> levels = recording_.levels();
    ASSERT_GT(levels.size(), 30u);
    const double full = levels.back();
    EXPECT_LT(levels[0], 0.1 * full) << "the first sound is at the start of the rise";
    EXPECT_NEAR(levels[12], 0.5 * full, 0.12 * full) << "half way up after a quarter second";
}
