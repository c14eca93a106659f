#!/usr/bin/env bash
# Two net_peers fly one game on the loopback: a host on 127.0.0.2 and a client
# on 127.0.0.3 meet in the lobby, start, load the two-slot mission, wait for
# each other and fly 22 s of scripted controls, through the jets ramming each
# other at about 20 s (20 s when the client is killed, so that the host's
# silence check has time to run). Both must print the same line after every
# world tick (each jet's state and every object of the world), the same hits
# and autopilot changes, and the same number of ticks.
#   fly_check.sh NET_PEER WORK_FOLDER clean|drop|lost|world|eject|eject_background|eject_three|missile
# drop: both lose a tenth of their outgoing in-flight datagrams, which the
# resend requests recover. lost: the client is killed mid-flight; the host
# must report LOSTPLAYER once it has heard nothing for 7 s. world: 40 s with
# the demo mission's AI fighters, ground vehicles and scripts and an ILS
# beacon, the jets nose to nose; the client is stopped for 300 ms twice (early,
# around its requests, and just before the ram), so that the jets run ahead of
# the world; the second player asks for the landing autopilot in an entry of
# 1 ms and again around the world's first beacon search: the landing mode must
# be taken and left again. eject, eject_background: 8 s of the world, each
# machine with a multiplayer game view, both losing a tenth of their outgoing
# in-flight datagrams; the host's pilot ejects at about 2 s, with the client's
# window in front, or in the background (no view active) from 1 s to 4 s; the
# empty jet must leave on both machines in the same tick, 5000 ms after the
# ejection, and both must print the same lines through that tick (after it,
# with one jet left, each machine's tick follows its own frame time). The
# host, whose jet has gone, must fly on to the flight's end on the client's
# controls, the ones it lost sent again at its request. eject_three: eject
# with a third machine (127.0.0.4, the jet of squadron 3 beside the host's);
# with two jets left, every machine's world, the host's too, must stay the
# same to the end. missile: 6 s, the jets nose to nose, both losing a tenth of
# their datagrams; the host's jet fires a heat-seeking missile at the client's
# from close range, and the client stops itself just after the launch and
# stays stopped until the host's world has stood still (waiting for its
# controls) and 400 ms more, so that the launcher runs ahead of the world
# while its missile leaves: both must print the same lines through the burst
# and after it, the target hit and the launcher not. Every wait is bounded.
# FLY_CHECK_CLOCKS="HOST CLIENT" starts the machines' tick counts elsewhere
# (QOR_CLOCK_START): as the host starts, its tick count reads HOST and the
# others' CLIENT; each started later starts at that plus the time since.
set -u
peer=$1
work=$2
scenario=$3
rm -rf "$work"
mkdir -p "$work/host" "$work/client"
cd "$work" || exit 1

export QOR_NET_BROADCAST=127.255.255.255 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
port=$("$peer" --free-port)
options=(--port "$port")
case $scenario in drop | eject* | missile) options+=(--drop 10) ;; esac
client_options=()
[ "$scenario" = missile ] && client_options+=(--stop-after-tick 38)
seconds=22
[ "$scenario" = lost ] && seconds=20
flight="fly:$seconds"
if [ "$scenario" = world ]; then
  seconds=40
  flight="fly:$seconds:world"
fi
case $scenario in eject*)
  seconds=8
  flight="fly:$seconds:${scenario%_three}"
esac
if [ "$scenario" = missile ]; then
  seconds=6
  flight="fly:$seconds:missile"
fi
machines=(host client)
accepting=(await:NEWAPPLICANT accept)
if [ "$scenario" = eject_three ]; then
  machines+=(third)
  accepting+=(await:NEWAPPLICANT accept)
fi

# A check that ends early (a failure, an interrupt, a kill) leaves no machine
# behind: each one not yet waited for is ended, and continued, as the check
# may have stopped it or it may have stopped itself.
end_machines() {
  local running
  running=$(jobs -p)
  [ -n "$running" ] || return 0
  # shellcheck disable=SC2086
  kill $running 2> /dev/null
  # shellcheck disable=SC2086
  kill -CONT $running 2> /dev/null
}
trap end_machines EXIT
trap 'exit 1' INT TERM HUP

# Waits (at most 20 s) until the file has a line that matches.
await_line() {
  for _ in $(seq 1 400); do
    grep -q "$2" "$1" 2>/dev/null && return
    sleep 0.05
  done
}

read -r host_clock client_clock <<< "${FLY_CHECK_CLOCKS:-}"
started=$(date +%s%3N)
# The reading the tick count of a machine started now starts at.
clock_now() {
  [ -n "$client_clock" ] && echo $(((client_clock + $(date +%s%3N) - started) % 4294967296))
}
[ -n "$host_clock" ] && echo "the host's tick count starts at $host_clock, the others' at $client_clock"

(cd host && QOR_NET_ADDRESS=127.0.0.2 QOR_CLOCK_START=$host_clock exec "$peer" "${options[@]}" applicants host:Flight \
  "${accepting[@]}" wait:1000 start "$flight" close > ../host.out 2>&1) &
host=$!
await_line host.out '^host .* -> 1$'
(cd client && QOR_NET_ADDRESS=127.0.0.3 QOR_CLOCK_START=$(clock_now) exec "$peer" "${options[@]}" \
  "${client_options[@]}" search await:NEWGAMEFOUND join:Pilot:2 peers await:STARTGAME "$flight" close \
  > ../client.out 2>&1) &
client=$!
third=
if [ "$scenario" = eject_three ]; then
  # Once the host has taken the second player, so that each accept takes its own.
  await_line host.out '^accept 2 -> 1$'
  mkdir -p third
  (cd third && QOR_NET_ADDRESS=127.0.0.4 QOR_CLOCK_START=$(clock_now) exec "$peer" "${options[@]}" \
    search await:NEWGAMEFOUND join:Third:3 peers await:STARTGAME "$flight" close > ../third.out 2>&1) &
  third=$!
fi

# Waits (at most 120 s) until the client has printed the tick, reading its
# lines as they come rather than polling the file.
await_client_tick() {
  timeout 120 tail -n +1 -F client.out 2> /dev/null | grep -q -m 1 "^tick $1 "
}
# Waits (at most 10 s) until the host's world has run no tick for 0.3 s.
await_host_still() {
  local ticks last=-1
  for _ in $(seq 1 33); do
    ticks=$(grep -c '^tick ' host.out)
    [ "$ticks" = "$last" ] && return
    last=$ticks
    sleep 0.3
  done
}

failed=0
# The host's jet fires in world tick 35 (the release pressed in its 35th tick
# of controls): the client stops itself a few ticks after it, while the
# missile's store drops from the pylon (a stop sent from here could come
# after the burst on a busy machine). The host's world goes on while it has
# the client's controls, which may run well ahead of the client's world; once
# it stands still, waiting for more, the host's jet runs ahead of it.
if [ "$scenario" = missile ]; then
  timeout 120 tail -n +1 -F client.out 2> /dev/null | grep -q -m 1 '^stopped after tick 38$'
  await_host_still
  sleep 0.4
  kill -CONT "$client"
fi
if [ "$scenario" = world ]; then
  for at in 8 575; do
    await_client_tick "$at"
    kill -STOP "$client"
    sleep 0.3
    kill -CONT "$client"
  done
fi
if [ "$scenario" = lost ]; then
  # Killed once it has flown a while.
  await_client_tick 150
  kill -9 "$client" 2>/dev/null
  wait "$client" 2>/dev/null
  wait "$host" || failed=1
else
  for pid in "$host" "$client" $third; do wait "$pid" || failed=1; done
fi
for f in "${machines[@]}"; do
  echo "== $f ($(grep -c '^tick ' "$f.out") ticks)"
  grep -v '^tick ' "$f.out"
done

if [ "$scenario" = lost ]; then
  grep -q '^event LOSTPLAYER 0x00000002$' host.out || { echo "the host reported no LOSTPLAYER"; failed=1; }
  silence=$(sed -n 's/^fly: lost a player \([0-9]*\) ms after.*/\1/p' host.out)
  if [ -z "$silence" ] || [ "$silence" -le 7000 ] || [ "$silence" -gt 12000 ]; then
    echo "LOSTPLAYER after ${silence:-no} ms of silence (just over 7000 expected)"
    failed=1
  fi
  # What both flew before the kill is the same.
  ticks=$(grep -c '^tick ' client.out)
  if ! diff <(grep '^tick ' host.out | head -n "$ticks") <(grep '^tick ' client.out) > /dev/null; then
    echo "the ticks before the kill differ"
    failed=1
  fi
elif [ "$scenario" != "${scenario#eject}" ]; then
  for f in "${machines[@]}"; do
    grep -q '^flight done$' "$f.out" || { echo "$f did not finish the flight"; failed=1; }
  done
  window="in front"
  [ "$scenario" = eject_background ] && window="in the background"
  ejected=$(sed -n "s/^jet 1 ejected at tick \([0-9]*\), the window $window\$/\1/p" client.out)
  [ -n "$ejected" ] || { echo "the client's world ran no ejection of jet 1 with its window $window"; failed=1; }
  grep -q "^jet 1 ejected at tick ${ejected:-none}, the window in front\$" host.out ||
    { echo "the host's world ran the ejection in another tick"; failed=1; }
  left=$(sed -n 's/^jet 1 leaves at tick \([0-9]*\)$/\1/p' host.out)
  client_left=$(sed -n 's/^jet 1 leaves at tick \([0-9]*\)$/\1/p' client.out)
  echo "jet 1 ejected at tick ${ejected:-none}, left the host at tick ${left:-none}," \
    "the client at tick ${client_left:-none}"
  [ -n "$left" ] && [ "$left" = "$client_left" ] || { echo "the empty jet did not leave both in one tick"; failed=1; }
  # 5000 ms after the ejection, in 32 ms ticks: the death time, not a crash.
  if [ -n "$left" ] && [ -n "$ejected" ]; then
    after=$((left - ejected))
    [ "$after" -ge 156 ] && [ "$after" -le 158 ] || { echo "the jet left $after ticks after the ejection"; failed=1; }
  fi
  # Through the departure: the world ticks, the hits and the departure; the
  # ejection lines say each machine's window and were compared above.
  through="${left:-${client_left:-999999}}"
  upto() { awk -v n="$through" '($1 == "tick" && $2 <= n) || ($1 == "jet" && $3 != "ejected" && $NF <= n)' "$1"; }
  if ! diff <(upto host.out) <(upto client.out) > diff.out; then
    echo "the checksums differ from: $(head -n 2 diff.out | tail -n 1)"
    failed=1
  fi
  # With three, two jets fly on after the departure, and every world ticks
  # their shared ticks: every line the same on every machine to the end.
  if [ "$scenario" = eject_three ]; then
    for f in client third; do
      if ! diff <(grep -E '^(tick|jet) ' host.out) <(grep -E '^(tick|jet) ' "$f.out") > diff.out; then
        echo "the host's and the $f's checksums differ from: $(head -n 2 diff.out | tail -n 1)"
        failed=1
      fi
    done
  fi
else
  for f in host client; do
    grep -q '^flight done$' "$f.out" || { echo "$f did not finish the flight"; failed=1; }
  done
  expected=$((seconds * 1000 / 32))
  [ "$(grep -c '^tick ' host.out)" = "$expected" ] || { echo "the host ran $(grep -c '^tick ' host.out) ticks"; failed=1; }
  if ! diff <(grep -E '^(tick|jet) ' host.out) <(grep -E '^(tick|jet) ' client.out) > diff.out; then
    echo "the checksums differ from: $(head -n 2 diff.out | tail -n 1)"
    failed=1
  fi
  if ! diff <(grep '^autopilot ' host.out | sort) <(grep '^autopilot ' client.out | sort) > /dev/null; then
    echo "the autopilot changes differ"
    failed=1
  fi
  hit="1 2"
  [ "$scenario" = missile ] && hit=2
  for jet in $hit; do
    grep -q "^jet $jet hit points" host.out || { echo "jet $jet was never hit"; failed=1; }
  done
  if [ "$scenario" = world ]; then
    [ "$(grep '^autopilot ' host.out | sort -n -k8 | sed 's/ at .*//' | tr '\n' ' ')" = \
      "autopilot 2 mode 2 autopilot 2 mode 0 " ] || { echo "the landing mode was not taken and left"; failed=1; }
    # The host's jet flew on while the client was stopped.
    ahead=$(sed -n 's/^ran ahead: jet 1 by up to \([0-9]*\) ticks$/\1/p' host.out)
    [ "${ahead:-0}" -ge 5 ] || { echo "the host's jet ran only ${ahead:-0} ticks ahead of the world"; failed=1; }
  fi
  if [ "$scenario" = missile ]; then
    # One missile, launched and burst in the same ticks on both (compared
    # with the other lines above): the target hit, the launcher not.
    [ "$(grep -c '^jet 1 fires a missile at tick ' host.out)" = 1 ] ||
      { echo "the host's jet fired no missile, or more"; failed=1; }
    grep -q "^jet 1's missile bursts at tick " host.out || { echo "the missile did not burst"; failed=1; }
    ! grep -q '^jet 1 hit points' host.out || { echo "the launcher was hit"; failed=1; }
    # The launcher's controls ran ahead of a world while its missile flew: the
    # host's, waiting for the stopped client, or the client's, as it came
    # back to the host's controls of the stop (whichever the machines' loads
    # let the stop reach).
    ahead=$(sed -n 's/^ran ahead: jet 1 by up to \([0-9]*\) ticks while its missile flew$/\1/p' host.out client.out |
      sort -n | tail -n 1)
    [ "${ahead:-0}" -ge 5 ] ||
      { echo "the launcher's controls ran only ${ahead:-0} ticks ahead of a world while its missile flew"; failed=1; }
  fi
fi
case $scenario in drop | eject* | missile)
  for f in "${machines[@]}"; do
    grep -q '^dropped [1-9][0-9]* of ' "$f.out" || { echo "$f dropped nothing"; failed=1; }
  done
esac

if [ "$failed" = 0 ]; then
  echo "flight check passed"
else
  echo "flight check FAILED"
  exit 1
fi
