#pragma once
// The scheduling class of the calling thread, for work that must never take the processor or the disk
// from the music.

namespace platform {

// Puts the calling thread in the idle class (SCHED_IDLE, which also makes its disk reads idle ones under
// the kernel's fair disk schedulers), or back in the normal class. False when the system refused.
bool set_idle_priority(bool idle);

// Whether the calling thread runs in the idle class.
bool has_idle_priority();

}  // namespace platform
