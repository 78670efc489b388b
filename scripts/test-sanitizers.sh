#!/usr/bin/env bash
# Builds the test programs once more with the program's code under AddressSanitizer and
# UndefinedBehaviorSanitizer into build-asan/, and runs the tests that need no database server of
# their own: the database-free ones and the SQLite half of the database ones. Any report of either
# sanitizer fails the test. Extra arguments go to cmake (CI passes -DCONTABIL_TEST_BATCH=N).
# CONTABIL_JOBS limits the parallel compile and test jobs (all processors by default).
# The program's code is instrumented at -O0 (CONTABIL_SANITIZE); the tests' own sources compile as
# in CI's plain build (-O2 -g1 with -O0 for the test sources, line tables only), uninstrumented, so
# that with the compiler cache on, as CI has it, they come out of the plain build's compiles.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-asan"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS= -DCMAKE_EXE_LINKER_FLAGS= \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCONTABIL_TEST_COMPILE_OPTIONS=-O0 \
    -DCONTABIL_SANITIZE=address,undefined "$@" >/dev/null
# Only the test programs: the application and the benchmarks are not run here.
mapfile -t targets < <(ninja -C "$build" -t targets all | sed -n 's/^\([a-z_]*_tests\): phony$/\1/p' |
    grep -v -e '_server_tests$' -e '^cmake_' | sort -u)
ninja -C "$build" ${CONTABIL_JOBS:+-j"$CONTABIL_JOBS"} "${targets[@]}"
export QT_QPA_PLATFORM=offscreen
# Qt and the font libraries keep caches to the end of the program: leaks are not looked for.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$build"
# The server tests' programs are not built here: their placeholders go with the Firebird tests.
ctest --output-on-failure --parallel "${CONTABIL_JOBS:-$(nproc)}" --timeout 900 -E '^firebird|_server_tests_NOT_BUILT$'
