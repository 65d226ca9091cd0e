/*
 * Limits glibc's malloc to one arena and trims its heap on request.
 */
#include "app/malloc_arenas.h"

#include <malloc.h>

namespace app {

void limit_malloc_arenas() { mallopt(M_ARENA_MAX, 1); }

void give_back_free_memory() { malloc_trim(0); }

}  // namespace app
