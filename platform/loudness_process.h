#pragma once
// The loudness measure in a process of its own. The decoding of a song in the background must never hold
// up the music or the windows. On idle-class threads inside the program it shared their locks: the memory
// allocator's one arena above all (every allocation of every thread takes its lock), and the dynamic
// loader's and GLib's and GStreamer's global ones. A loaded processor can leave an idle-class thread
// without a turn for seconds, and when that happened while it held such a lock, every thread that wanted
// the lock waited as long. A process of its own shares none of them; the system schedules all of it in
// the idle class, and a decoder that crashes on a damaged file takes only that process with it.
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/loudness_meter.h"

namespace platform {

// The option that makes the program's executable the measuring process: it reads native paths, a line
// each, on its standard input and answers each with a line on its standard output, both one socket.
inline constexpr const char* loudness_service_option = "--loudness-service";

// What the measure should do next, as its caller answers while a song is being measured.
enum class MeasureStep { go_on, pause, give_up };

// The measuring process's main loop, in the idle class, until its input ends or stays quiet for a while.
int serve_loudness_measures();

// Measures files through a measuring process that it starts when needed. Used from one thread, which stays
// in the normal class; that thread's ending also ends the process.
class LoudnessMeter {
public:
    // Where the measuring process runs: in the idle class, or (for tests on a loaded machine, where the
    // idle class may wait minutes for the processor) in the normal class.
    enum class Priority { idle, normal };

    // `executable` serves loudness_service_option; by default the running program itself.
    explicit LoudnessMeter(std::string executable = "/proc/self/exe", Priority priority = Priority::idle);
    ~LoudnessMeter();
    LoudnessMeter(const LoudnessMeter&) = delete;
    LoudnessMeter& operator=(const LoudnessMeter&) = delete;

    // Measures the file (a native path). `next` is asked every tenth of a second while the measure runs:
    // the measuring process is held stopped from a pause until the next go_on, and a give_up ends the
    // measure without a result. Nothing either when the file holds no sound that can be decoded or the
    // measuring process cannot be started.
    std::optional<Loudness> measure(const std::filesystem::path& file, const std::function<MeasureStep()>& next);

    // The measuring process now, 0 when none runs.
    pid_t process() const { return child_; }

private:
    enum class Answer { line, stopped, gone };
    bool start();
    void end();
    bool send(const std::string& request);
    Answer await_line(std::string& line, const std::function<MeasureStep()>& next);
    void hold(bool stopped);

    std::string executable_;
    Priority priority_;
    pid_t child_ = 0;
    int socket_ = -1;
    bool held_ = false;  // stopped for a pause
    std::vector<pid_t> ended_;  // killed, not reaped yet
    std::string pending_;  // what the process wrote after the last full line
};

}  // namespace platform
