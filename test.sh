#!/usr/bin/env bash
# Builds and runs every test: a Debug build with AddressSanitizer and
# UndefinedBehaviorSanitizer, then a Release build, then the threaded tests
# under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
jobs=$(nproc)
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# The run command builds without tests: make sure that configuration stays valid.
cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=Release -DQOR_TESTS=OFF > /dev/null

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQOR_SANITIZE=ON
cmake --build build/asan -j "$jobs"
ctest --test-dir build/asan --output-on-failure -j "$jobs"

# The benchmarks are built (not run) so they keep compiling.
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQOR_TESTS=ON -DQOR_BENCH=ON
cmake --build build/release -j "$jobs"
ctest --test-dir build/release --output-on-failure -j "$jobs"

# ThreadSanitizer, for the programs whose tests run threads against each
# other (the network's queues and the lockstep lock; the sound mixer on the
# audio thread; the intro's timer thread against the window's); only they are
# built here.
export TSAN_OPTIONS=halt_on_error=1
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQOR_TSAN=ON
cmake --build build/tsan -j "$jobs" --target net_threads_test sound_threads_test intro_threads_test
build/tsan/bin/net_threads_test
build/tsan/bin/sound_threads_test
build/tsan/bin/intro_threads_test
