#pragma once
// How the C library's allocator keeps this program's memory.

namespace app {

// The allocator gives threads that allocate at the same time arenas of their own, up to eight per core,
// and keeps what a thread freed in that thread's arena. GStreamer's streaming threads come and go with
// the songs and the MIDI synthesizer loads its soundfont in them, so idle arenas held tens of megabytes.
// One arena measured best, two or four kept much of that, and the CPU use did not change: the window
// thread does nearly all the work. Called at start, before a second thread runs.
void limit_malloc_arenas();

// Hands the free pages inside the heap back to the system: a closed MIDI song leaves megabytes free
// below memory still in use, where free() alone cannot give them back.
void give_back_free_memory();

}  // namespace app
