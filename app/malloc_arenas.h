#pragma once
// How many arenas the C library's allocator keeps for this program.

namespace app {

// The allocator gives threads that allocate at the same time arenas of their own, up to eight per core,
// and keeps what a thread freed in that thread's arena. GStreamer's streaming threads come and go with
// the songs and the MIDI synthesizer loads its soundfont in them, so idle arenas held tens of megabytes.
// One arena measured best, two or four kept much of that, and the CPU use did not change: the window
// thread does nearly all the work. With one arena free() also hands the top of the heap back, so a
// malloc_trim after song changes gained nothing. Called at start, before a second thread runs.
void limit_malloc_arenas();

}  // namespace app
