# shellcheck shell=bash
# How the scripts configure and build: with Ninja and through ccache when they are there, so that a rebuild after a change, or
# the build of a fresh clone on a machine that built the project before, compiles only what the cache has
# not seen. Sourced by scripts/run, scripts/install and scripts/test.

# configure_build SOURCE_FOLDER BUILD_FOLDER [CMAKE_OPTION...]
# A new build folder is made for Ninja when it is there (it schedules the many small steps of this tree
# better than make); a folder made before keeps the generator it was made with, as CMake requires.
configure_build() {
  local launcher=() generator=() cache
  if [ ! -e "$2/CMakeCache.txt" ] && command -v ninja > /dev/null; then
    generator=(-G Ninja)
  fi
  # A cache that this user cannot write (root's, after the set-up as root) would fail every compilation.
  if cache=$(ccache --get-config cache_dir 2> /dev/null) && mkdir -p "$cache" 2> /dev/null && [ -w "$cache" ]; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S "$1" -B "$2" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "${@:3}"
}

# build_program SOURCE_FOLDER BUILD_FOLDER: only the program (the executable with its sounds and default
# tunes), not the tests, benchmarks and fuzz targets.
build_program() {
  configure_build "$1" "$2"
  cmake --build "$2" -j "$(nproc)" --target melodronik
}
