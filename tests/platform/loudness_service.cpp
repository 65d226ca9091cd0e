// The loudness measuring process for the tests, which cannot start the program's executable in its place.
#include "platform/loudness_process.h"

int main() { return platform::serve_loudness_measures(); }
