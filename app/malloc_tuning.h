#pragma once
// How the C library's allocator keeps this program's memory.

namespace app {

// The allocator gives threads that allocate at the same time arenas of their own, up to eight per core,
// and keeps what a thread freed in that thread's arena. GStreamer's streaming threads come and go with
// the songs and the MIDI synthesizer loads its soundfont in them, so idle arenas would hold tens of
// megabytes. One arena measured best: the window thread does nearly all the work, and the streaming
// threads of one song seldom allocate at the same moment. Called at start, before a second thread runs.
void limit_malloc_arenas();

// Hands the free memory at the top of the heap and in its free pages back to the system: a closed
// song's decoders leave megabytes free that the next song may not need.
void give_back_free_memory();

}  // namespace app
