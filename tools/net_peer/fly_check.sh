#!/usr/bin/env bash
# Two net_peers fly one game on the loopback: a host on 127.0.0.2 and a client
# on 127.0.0.3 meet in the lobby, start, load the two-slot mission, wait for
# each other and fly 10 s of scripted controls (20 s when the client is
# killed, so that the host's silence check has time to run). Both must print
# the same checksum after every world tick, and the same number of ticks.
#   fly_check.sh NET_PEER WORK_FOLDER clean|drop|lost
# drop: both lose a tenth of their outgoing in-flight datagrams, which the
# resend requests recover. lost: the client is killed mid-flight; the host
# must report LOSTPLAYER once it has heard nothing for 7 s. Every wait is
# bounded.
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
[ "$scenario" = drop ] && options+=(--drop 10)
seconds=10
[ "$scenario" = lost ] && seconds=20

(cd host && QOR_NET_ADDRESS=127.0.0.2 exec "$peer" "${options[@]}" applicants host:Flight \
  await:NEWAPPLICANT accept wait:1000 start "fly:$seconds" close > ../host.out 2>&1) &
host=$!
for _ in $(seq 1 400); do
  grep -q '^host .* -> 1$' host.out 2>/dev/null && break
  sleep 0.05
done
(cd client && QOR_NET_ADDRESS=127.0.0.3 exec "$peer" "${options[@]}" search await:NEWGAMEFOUND \
  join:Pilot:2 peers await:STARTGAME "fly:$seconds" close > ../client.out 2>&1) &
client=$!

failed=0
if [ "$scenario" = lost ]; then
  # Killed once it has flown a while.
  for _ in $(seq 1 2400); do
    grep -q '^tick 150 ' client.out 2>/dev/null && break
    sleep 0.05
  done
  kill -9 "$client" 2>/dev/null
  wait "$client" 2>/dev/null
  wait "$host" || failed=1
else
  wait "$host" || failed=1
  wait "$client" || failed=1
fi
for f in host client; do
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
else
  for f in host client; do
    grep -q '^flight done$' "$f.out" || { echo "$f did not finish the flight"; failed=1; }
  done
  expected=$((seconds * 1000 / 32))
  [ "$(grep -c '^tick ' host.out)" = "$expected" ] || { echo "the host ran $(grep -c '^tick ' host.out) ticks"; failed=1; }
  if ! diff <(grep '^tick ' host.out) <(grep '^tick ' client.out) > diff.out; then
    echo "the checksums differ from: $(head -n 2 diff.out | tail -n 1)"
    failed=1
  fi
  if [ "$scenario" = drop ]; then
    for f in host client; do
      grep -q '^dropped [1-9][0-9]* of ' "$f.out" || { echo "$f dropped nothing"; failed=1; }
    done
  fi
fi

if [ "$failed" = 0 ]; then
  echo "flight check passed"
else
  echo "flight check FAILED"
  exit 1
fi
