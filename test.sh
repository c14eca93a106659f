#!/usr/bin/env bash
# Builds and runs every test, each build once, in this order:
#   gcc, Release, without tests: the run command's build, warnings as errors;
#   clang, ThreadSanitizer: the programs whose tests run threads against each
#     other, two peers flying a game, and two front ends ending a shared flight;
#   clang, Release, with the benchmarks (built, not run) and the fuzz targets:
#     every test, and every fuzz target over its seed corpus;
#   gcc, Debug, AddressSanitizer and UndefinedBehaviorSanitizer: every test.
# The Release and ASan builds run behind the test stage before them, at the
# lowest priority: those tests leave processor time unused (the two-machine
# flights wait on each other and on the network in real time), and the build
# takes only that. The ASan tests, which keep every core busy, come last, so
# that little time is left unused at the end. At the end it prints the time of
# every stage (wall clock, and the processor time its processes used) and the
# machine's core count.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
jobs=$(nproc)
# The sanitizer settings the tests need are built into every program of the
# sanitized builds (testing/sanitizer_options.cpp), so the tests run here as
# they do by hand; settings left in the caller's environment would override
# them, so none are passed on.
unset ASAN_OPTIONS UBSAN_OPTIONS TSAN_OPTIONS LSAN_OPTIONS

stages=()
# Each stage's command runs in a subshell of its own and is timed there, so
# that its processor time counts its own processes only, not a build running
# behind it. A stage's output goes where the script's does.
cpu_file=$(mktemp)
# cpu_seconds FILE: the user and system seconds "time" wrote into FILE, added.
cpu_seconds() {
  awk '{ printf "%d", $1 + $2 }' "$1"
}
stage() {
  local name=$1 start=$SECONDS
  shift
  ( TIMEFORMAT='%U %S'
    { time "$@" 2>&3; } 3>&2 2> "$cpu_file" )
  stages+=("$(printf '%5d s %6d s cpu  %s' $((SECONDS - start)) "$(cpu_seconds "$cpu_file")" "$name")")
}
report() {
  rm -f "$cpu_file"
  # A build behind tests that failed is not waited for.
  if [ -n "${bg_pid:-}" ]; then
    kill -- -"$bg_pid" 2> /dev/null || kill "$bg_pid" 2> /dev/null || true
    rm -f "$bg_out" "$bg_out.end" "$bg_time"
  fi
  echo
  echo "Stage times, wall clock and processor time ($(nproc) cores):"
  printf '  %s\n' "${stages[@]}"
  printf '%7d s  total\n' "$SECONDS"
}
trap report EXIT

# Each test program runs as one ctest entry with brief output: a failing case
# is printed with its name, and a case that kills its program is named by a
# "[  CRASHED ]" line. The long real-time tests start first. ctest runs two
# tests more than there are cores: the two-machine games through the front
# ends, which take turns, and net_peer's two-machine flights, which take
# turns too, run beside each other and spend most of their time waiting in
# real time, and the other tests keep the cores busy meanwhile.
run_tests() {
  ctest --test-dir "$1" --output-on-failure -j "$((jobs + 2))" "${@:2}"
}

# A build run behind the next test stage (background_build NAME ARGS... starts
# `cmake --build ARGS...` at nice 19; finish_background_build waits for it,
# prints its output and stops the script if it failed). Its stage time runs
# from its start to its end, so it overlaps the tests' stage.
bg_pid=
background_build() {
  bg_name=$1 bg_start=$SECONDS bg_out=$(mktemp) bg_time=$(mktemp)
  shift
  set -m  # the build gets a process group of its own, so that it can be stopped whole
  ( TIMEFORMAT='%U %S' status=0
    { time nice -n 19 cmake --build "$@" > "$bg_out" 2>&1; } 2> "$bg_time" || status=$?
    echo "$SECONDS" > "$bg_out.end"
    exit $status ) &
  bg_pid=$!
  set +m
}
finish_background_build() {
  local status=0
  wait "$bg_pid" || status=$?
  bg_pid=
  cat "$bg_out"
  stages+=("$(printf '%5d s %6d s cpu  %s (behind the tests before it)' $(($(cat "$bg_out.end") - bg_start)) \
    "$(cpu_seconds "$bg_time")" "$bg_name")")
  rm -f "$bg_out" "$bg_out.end" "$bg_time"
  return $status
}

# The run command's build (gcc, Release, no tests), the one players make, is
# built first, with every warning an error: a warning in it stops the run at
# once. Its programs are the ones the README's examples run.
stage "configure run" cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=Release -DQOR_TESTS=OFF \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON > /dev/null
stage "build run" cmake --build build/run -j "$jobs"

# The engine's folders and the other layers include one another in one direction only.
stage "include cycles" python3 scripts/include_cycles.py --all

# The smallest build comes first, as nothing runs beside it: ThreadSanitizer,
# for the programs whose tests run threads against each other (the network's
# queues and the lockstep lock; the sound mixer on the audio thread; the
# intro's timer thread against the window's; the lobby's events from another
# thread); two peers flying a game, one of them ejecting while the other's
# window is in front or in the background, or firing a missile at the other;
# a host and a client on a network of their own (network namespaces), also
# while a stranger floods the host with queries, password checks or join
# requests, and across a tun link; and two front ends ending a shared flight,
# each window closed in turn and the client leaving with Ctrl+Q, every
# program ending with its threads joined, and their windows switched away and
# back in flight, and a jet leaving a shared flight on a network that loses
# datagrams, its last ones among them. Only they are built here.
tsan_programs=(net_threads_test net_transport_test sound_threads_test intro_threads_test qor_net_lobby_test)
tsan_flights=(net_peer_fly_clean net_peer_fly_drop net_peer_fly_lost net_peer_fly_eject
              net_peer_fly_eject_background net_peer_fly_missile lobby_game_window_close lobby_game_chat_in_flight
              lobby_game_window_switch lobby_game_eject_with_loss lobby_real_network lobby_query_flood
              lobby_check_flood lobby_tun_link)
# clang's ThreadSanitizer builds these programs in less time than gcc's, and
# its unoptimised code runs their tests in about three quarters of the time.
stage "configure tsan" cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQOR_TSAN=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ > /dev/null
stage "build tsan" cmake --build build/tsan -j "$jobs" --target "${tsan_programs[@]}" net_peer lobby_game_driver

# clang builds the Release programs, the benchmarks (built, not run, so they
# keep compiling) and the fuzz targets, whose <target>_seeds tests run each
# over its seed corpus for a few seconds; it is built behind the
# ThreadSanitizer tests.
stage "configure release-clang" cmake -S . -B build/release-clang -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DQOR_TESTS=ON -DQOR_BENCH=ON -DQOR_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ > /dev/null
background_build "build release-clang" build/release-clang -j "$jobs"
tsan_selection=$(IFS='|'; echo "^((${tsan_programs[*]})(\\..*)?|${tsan_flights[*]})\$")
stage "test tsan" run_tests build/tsan -R "$tsan_selection"
finish_background_build

# Every command the README shows finds its programs and folders in what the
# two commands built.
stage "readme commands" python3 scripts/readme_commands.py

# gcc, Debug, AddressSanitizer and UndefinedBehaviorSanitizer: every test. It
# is built behind the Release tests, and its tests, which keep both cores busy
# to their end, come last.
stage "configure asan" cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQOR_SANITIZE=ON \
  -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ > /dev/null
background_build "build asan" build/asan -j "$jobs"
stage "test release-clang" run_tests build/release-clang
finish_background_build
stage "test asan" run_tests build/asan
