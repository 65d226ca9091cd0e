#include "platform/loudness_process.h"

#include <poll.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <utility>
#include <vector>

#include "platform/media_player.h"

namespace platform {
namespace {

constexpr int answer_look_ms = 100;
// A measuring process that was given nothing to measure for this long ends; the next measure starts another.
constexpr int quiet_end_ms = 10000;
// The name the measuring process runs under: another than the program's, so that it never counts as a
// running copy of it.
constexpr const char* process_name = "melodronik-loudness";

enum class Reading { line, quiet, ended };

// The next line from the descriptor into `line`; quiet after `quiet_ms` without a byte, ended at the end of
// the input or on an error.
Reading read_line(int descriptor, std::string& pending, int quiet_ms, std::string& line) {
    for (;;) {
        const std::size_t end = pending.find('\n');
        if (end != std::string::npos) {
            line = pending.substr(0, end);
            pending.erase(0, end + 1);
            return Reading::line;
        }
        pollfd ready{descriptor, POLLIN, 0};
        const int polled = ::poll(&ready, 1, quiet_ms);
        if (polled < 0 && errno == EINTR) continue;
        if (polled == 0) return Reading::quiet;
        if (polled < 0) return Reading::ended;
        char buffer[4096];
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return Reading::ended;
        pending.append(buffer, static_cast<std::size_t>(count));
    }
}

bool write_all(int descriptor, const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t count = ::send(descriptor, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        done += static_cast<std::size_t>(count);
    }
    return true;
}

std::string answer_for(const std::optional<Loudness>& loudness) {
    if (!loudness) return "-\n";
    char text[64];
    std::snprintf(text, sizeof text, "%.3f %.3f\n", loudness->integrated, loudness->true_peak);
    return text;
}

// "LUFS dBTP" as the measuring process writes it; "-" and anything else is no measure.
std::optional<Loudness> parsed_answer(const std::string& line) {
    Loudness loudness;
    const char* end = line.data() + line.size();
    const auto integrated = std::from_chars(line.data(), end, loudness.integrated);
    if (integrated.ec != std::errc() || integrated.ptr == end || *integrated.ptr != ' ') return std::nullopt;
    const auto peak = std::from_chars(integrated.ptr + 1, end, loudness.true_peak);
    if (peak.ec != std::errc() || peak.ptr != end) return std::nullopt;
    return loudness;
}

}  // namespace

// Without a decoder every file is answered as one that cannot be measured, rather than the process
// ending, which would only have the program start it again for every song.
int serve_loudness_measures() {
    std::optional<LoudnessDecoder> decoder;
    try {
        decoder.emplace();
    } catch (const MediaError& error) {
        std::fprintf(stderr, "%s: %s\n", process_name, error.what());
    }
    std::string pending;
    std::string file;
    while (read_line(STDIN_FILENO, pending, quiet_end_ms, file) == Reading::line) {
        const auto loudness = decoder ? decoder->measure(file) : std::nullopt;
        if (!write_all(STDOUT_FILENO, answer_for(loudness))) return 0;
    }
    return 0;
}

LoudnessMeter::LoudnessMeter(std::string executable, Priority priority)
    : executable_(std::move(executable)), priority_(priority) {}

LoudnessMeter::~LoudnessMeter() { end(); }

std::optional<Loudness> LoudnessMeter::measure(const std::filesystem::path& file,
                                               const std::function<MeasureStep()>& next) {
    if (file.native().find('\n') != std::string::npos) return std::nullopt;
    // A second try, for a process that ended on its own just as it was given the file, or that a decoder
    // took down on the file before; a file that takes down the second one as well is not measured.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!child_ && !start()) return std::nullopt;
        std::string line;
        const Answer answer = send(file.native() + '\n') ? await_line(line, next) : Answer::gone;
        if (answer == Answer::line) return parsed_answer(line);
        end();
        if (answer == Answer::stopped) return std::nullopt;
    }
    return std::nullopt;
}

// fork() rather than posix_spawn(), for the death signal; between the two calls the child uses only
// system calls, as a child of a threaded process must.
bool LoudnessMeter::start() {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return false;
    const pid_t parent = ::getpid();
    const bool idle = priority_ == Priority::idle;
    const pid_t child = ::fork();
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(1);
        ::dup2(ends[1], STDIN_FILENO);
        ::dup2(ends[1], STDOUT_FILENO);
        ::close_range(3, ~0U, 0);
        const sched_param parameters{};
        // Every thread of the measuring process, the dynamic loading of the program included, is idle class.
        if (idle) ::sched_setscheduler(0, SCHED_IDLE, &parameters);
        char* const arguments[] = {const_cast<char*>(process_name), const_cast<char*>(loudness_service_option),
                                   nullptr};
        ::execv(executable_.c_str(), arguments);
        ::_exit(127);
    }
    ::close(ends[1]);
    if (child < 0) {
        ::close(ends[0]);
        return false;
    }
    child_ = child;
    socket_ = ends[0];
    return true;
}

// The process is killed and not waited for: a process of the idle class on a loaded processor may take
// long to run far enough to end. It is reaped without waiting when the next one ends, or by the system.
void LoudnessMeter::end() {
    if (!child_) return;
    ::kill(child_, SIGKILL);
    ::close(socket_);
    ended_.push_back(child_);
    std::erase_if(ended_, [](pid_t process) { return ::waitpid(process, nullptr, WNOHANG) != 0; });
    child_ = 0;
    socket_ = -1;
    held_ = false;
    pending_.clear();
}

bool LoudnessMeter::send(const std::string& request) { return write_all(socket_, request); }

LoudnessMeter::Answer LoudnessMeter::await_line(std::string& line, const std::function<MeasureStep()>& next) {
    for (;;) {
        const Reading reading = read_line(socket_, pending_, answer_look_ms, line);
        if (reading == Reading::line) return Answer::line;
        if (reading == Reading::ended) return Answer::gone;
        const MeasureStep step = next();
        if (step == MeasureStep::give_up) return Answer::stopped;
        hold(step == MeasureStep::pause);
    }
}

void LoudnessMeter::hold(bool stopped) {
    if (stopped == held_) return;
    ::kill(child_, stopped ? SIGSTOP : SIGCONT);
    held_ = stopped;
}

}  // namespace platform
