#include "platform/thread_priority.h"

#include <sched.h>

namespace platform {

bool set_idle_priority(bool idle) {
    const sched_param parameters{};
    // On Linux, 0 names the calling thread, not the whole process.
    return sched_setscheduler(0, idle ? SCHED_IDLE : SCHED_OTHER, &parameters) == 0;
}

bool has_idle_priority() { return sched_getscheduler(0) == SCHED_IDLE; }

}  // namespace platform
