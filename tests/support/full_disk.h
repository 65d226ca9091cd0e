#pragma once
// A disk that takes only the first bytes of each file written by this process, as a full disk does: the
// process's file size limit, lifted again when the object goes. Works for root too, unlike permissions.
#include <sys/resource.h>

#include <csignal>

namespace testing_support {

class FullDisk {
public:
    explicit FullDisk(rlim_t bytes_per_file) {
        std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
        getrlimit(RLIMIT_FSIZE, &old_);
        const rlimit limit{bytes_per_file, old_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDisk() { setrlimit(RLIMIT_FSIZE, &old_); }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit old_{};
};

}  // namespace testing_support
