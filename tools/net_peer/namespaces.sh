# Sourced by the net_peer checks that run each machine in a network namespace
# of its own (as root, with iproute2), each on the game's default port with
# neither QOR_NET_ADDRESS nor QOR_NET_BROADCAST, headless. The sourcing
# script sets check (its name, for the last line: "<check> passed" or
# "<check> FAILED") and peer (the net_peer program), then calls:
#   start_work FOLDER        empties the folder and works there
#   make_namespaces NAME...  makes the namespaces, each with its loopback up;
#                            they are removed at the end, however it ends
#   make_network STEP...     runs "ip STEP" for each step
# Either ends the check saying why where a step fails.
#   on NS OUTPUT STEP...     runs net_peer there in the background
#   until_line FILE PATTERN  waits (10 s at most) for a line of the file
#   wait_all                 waits for every net_peer started; one that ends
#                            badly sets failed=1
#   finish                   says whether the check passed (failed=0) and ends
# Other programs a check starts in the background go into others: they are
# stopped at the end too.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
unset QOR_NET_ADDRESS QOR_NET_BROADCAST
port=27000
failed=0
pids=()
others=()
namespaces=()
cleanup() {
  for pid in "${pids[@]}" "${others[@]}"; do kill "$pid" 2> /dev/null; done
  for ns in "${namespaces[@]}"; do ip netns del "$ns" 2> /dev/null; done
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail_setup() {
  echo "cannot make the machines' network: $1"
  echo "(this test needs root and iproute2: it runs each program in a network namespace of its own)"
  echo "$check FAILED"
  exit 1
}
start_work() {
  rm -rf "$1"
  mkdir -p "$1"
  cd "$1" || exit 1
}
make_namespaces() {
  command -v ip > /dev/null || fail_setup "no ip command"
  local ns
  for ns in "$@"; do
    namespaces+=("$ns")
    make_network "netns add $ns" "-n $ns link set lo up"
  done
}
make_network() {
  local step out
  for step in "$@"; do
    # shellcheck disable=SC2086
    out=$(ip $step 2>&1) || fail_setup "ip $step: $out"
  done
}

on() {
  local ns=$1 out=$2
  shift 2
  ip netns exec "$ns" "$peer" --port "$port" --timeout-ms 10000 "$@" > "$out" 2>&1 &
  pids+=($!)
}
until_line() {
  for _ in $(seq 1 200); do
    grep -q "$2" "$1" 2> /dev/null && return 0
    sleep 0.05
  done
  return 1
}
wait_all() {
  for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
  pids=()
}
finish() {
  if [ "$failed" = 0 ]; then
    echo "$check passed"
  else
    echo "$check FAILED"
    exit 1
  fi
}
