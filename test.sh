#!/usr/bin/env bash
# Builds and runs every test: a Debug build with AddressSanitizer and
# UndefinedBehaviorSanitizer, then a Release build, then the threaded tests
# under ThreadSanitizer. At the end it prints the time of every stage.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
jobs=$(nproc)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

stages=()
stage() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  stages+=("$(printf '%5d s  %s' $((SECONDS - start)) "$name")")
}
report() {
  echo
  echo "Stage times ($(nproc) cores):"
  printf '  %s\n' "${stages[@]}"
  printf '%5d s  total\n' "$SECONDS"
}
trap report EXIT

# The run command builds without tests: make sure that configuration stays valid.
stage "configure run" cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=Release -DQOR_TESTS=OFF > /dev/null

# The engine's folders and the other layers include one another in one direction only.
stage "include cycles" python3 scripts/include_cycles.py --all

stage "configure asan" cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQOR_SANITIZE=ON
stage "build asan" cmake --build build/asan -j "$jobs"
stage "test asan" ctest --test-dir build/asan --output-on-failure -j "$jobs"

# The benchmarks are built (not run) so they keep compiling.
stage "configure release" cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQOR_TESTS=ON -DQOR_BENCH=ON
stage "build release" cmake --build build/release -j "$jobs"
stage "test release" ctest --test-dir build/release --output-on-failure -j "$jobs"

# ThreadSanitizer, for the programs whose tests run threads against each
# other (the network's queues and the lockstep lock; the sound mixer on the
# audio thread; the intro's timer thread against the window's; two peers flying
# a game); only they are built here.
export TSAN_OPTIONS=halt_on_error=1
stage "configure tsan" cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQOR_TSAN=ON
stage "build tsan" cmake --build build/tsan -j "$jobs" --target net_threads_test net_transport_test net_peer sound_threads_test intro_threads_test qor_net_lobby_test
stage "test tsan net" build/tsan/bin/net_threads_test
stage "test tsan net transports" build/tsan/bin/net_transport_test
for scenario in clean drop lost; do
  stage "test tsan net flight $scenario" bash tools/net_peer/fly_check.sh "$PWD/build/tsan/bin/net_peer" \
    "$PWD/build/tsan/fly_check_$scenario" "$scenario"
done
stage "test tsan sound" build/tsan/bin/sound_threads_test
stage "test tsan intro" build/tsan/bin/intro_threads_test
stage "test tsan lobby" build/tsan/bin/qor_net_lobby_test
