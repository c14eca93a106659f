#!/usr/bin/env bash
# Builds and runs every test, each build once:
#   gcc, Debug, AddressSanitizer and UndefinedBehaviorSanitizer: every test;
#   clang, Release, with the benchmarks (built, not run) and the fuzz targets:
#     every test, and every fuzz target over its seed corpus;
#   gcc, ThreadSanitizer: the programs whose tests run threads against each
#     other, two peers flying a game, and two front ends ending a shared flight.
# At the end it prints the time of every stage (wall clock, and the processor
# time its processes used) and the machine's core count.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
jobs=$(nproc)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

stages=()
# The processor time of the finished child processes so far, in seconds, in
# $cpu ("times" reads it in this shell, not in a subshell).
cpu_file=$(mktemp)
children_cpu() {
  times > "$cpu_file"
  cpu=$(awk 'NR == 2 {
    s = 0
    for (i = 1; i <= NF; ++i) { split($i, p, "m"); s += p[1] * 60 + p[2] }
    printf "%d", s }' "$cpu_file")
}
stage() {
  local name=$1 start=$SECONDS start_cpu
  shift
  children_cpu
  start_cpu=$cpu
  "$@"
  children_cpu
  stages+=("$(printf '%5d s %6d s cpu  %s' $((SECONDS - start)) $((cpu - start_cpu)) "$name")")
}
report() {
  rm -f "$cpu_file"
  echo
  echo "Stage times, wall clock and processor time ($(nproc) cores):"
  printf '  %s\n' "${stages[@]}"
  printf '%7d s  total\n' "$SECONDS"
}
trap report EXIT

# Each test program runs as one ctest entry with brief output: a failing case
# is printed with its name, and a case that kills its program is named by a
# "[  CRASHED ]" line. The long real-time tests start first.
run_tests() {
  ctest --test-dir "$1" --output-on-failure -j "$jobs" "${@:2}"
}

# The run command builds without tests: make sure that configuration stays valid.
stage "configure run" cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=Release -DQOR_TESTS=OFF > /dev/null

# The engine's folders and the other layers include one another in one direction only.
stage "include cycles" python3 scripts/include_cycles.py --all

stage "configure asan" cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQOR_SANITIZE=ON \
  -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ > /dev/null
stage "build asan" cmake --build build/asan -j "$jobs"
stage "test asan" run_tests build/asan

# clang builds the Release programs, the benchmarks (built, not run, so they
# keep compiling) and the fuzz targets, whose <target>_seeds tests run each
# over its seed corpus for a few seconds.
stage "configure release-clang" cmake -S . -B build/release-clang -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DQOR_TESTS=ON -DQOR_BENCH=ON -DQOR_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ > /dev/null
stage "build release-clang" cmake --build build/release-clang -j "$jobs"
stage "test release-clang" run_tests build/release-clang

# ThreadSanitizer, for the programs whose tests run threads against each
# other (the network's queues and the lockstep lock; the sound mixer on the
# audio thread; the intro's timer thread against the window's; the lobby's
# events from another thread); two peers flying a game; and two front ends
# ending a shared flight, each window closed in turn and the client leaving
# with Ctrl+Q, every program ending with its threads joined. Only they are
# built here.
export TSAN_OPTIONS=halt_on_error=1
tsan_programs=(net_threads_test net_transport_test sound_threads_test intro_threads_test qor_net_lobby_test)
tsan_flights=(net_peer_fly_clean net_peer_fly_drop net_peer_fly_lost lobby_game_window_close)
stage "configure tsan" cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQOR_TSAN=ON \
  -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ > /dev/null
stage "build tsan" cmake --build build/tsan -j "$jobs" --target "${tsan_programs[@]}" net_peer lobby_game_driver
tsan_selection=$(IFS='|'; echo "^((${tsan_programs[*]})(\\..*)?|${tsan_flights[*]})\$")
stage "test tsan" run_tests build/tsan -R "$tsan_selection"
