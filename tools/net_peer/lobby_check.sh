#!/usr/bin/env bash
# A lobby of three net_peers on the loopback: a host on 127.0.0.2 with a
# password game, and two clients on 127.0.0.3 and 127.0.0.4 that find it.
# Alpha types the right password and joins; Bravo types a wrong one (refused),
# forces a join anyway (no id), then joins with the right one. The host
# accepts both, chats, and starts the game. Every wait is bounded.
#   lobby_check.sh NET_PEER WORK_FOLDER
set -u
source "$(dirname "${BASH_SOURCE[0]}")/expect_lines.sh"
peer=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1

export QOR_NET_BROADCAST=127.255.255.255 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
port=$("$peer" --free-port)

QOR_NET_ADDRESS=127.0.0.2 "$peer" --port "$port" applicants host:Lobby:secret \
  await:NEWAPPLICANT accept await:NEWAPPLICANT accept "chat:hello everyone" start wait:300 close > host.out 2>&1 &
host=$!
for _ in $(seq 1 400); do
  grep -q '^host .* -> 1$' host.out && break
  sleep 0.05
done

QOR_NET_ADDRESS=127.0.0.3 "$peer" --port "$port" search await:NEWGAMEFOUND check:secret join:Alpha:1 peers \
  await:TXTMSG await:STARTGAME close > alpha.out 2>&1 &
alpha=$!
QOR_NET_ADDRESS=127.0.0.4 "$peer" --port "$port" search await:NEWGAMEFOUND check:guess join:Bravo:2 \
  check:secret join:Bravo:2 peers await:TXTMSG await:STARTGAME close > bravo.out 2>&1 &
bravo=$!

failed=0
wait "$host" || failed=1
wait "$alpha" || failed=1
wait "$bravo" || failed=1
for f in host alpha bravo; do
  echo "== $f"
  cat "$f.out"
done


start=$(grep '^start ' host.out | sed 's/^start //')
expect host.out "open -> 0" "chat -> 1" "start $start" "close -> 1"
expect alpha.out "check -> 1" "join -> 0" "event TXTMSG hello everyone" "event STARTGAME $start"
expect bravo.out "check -> 0" "join -> 1" "check -> 1" "join -> 0" "event TXTMSG hello everyone" \
  "event STARTGAME $start"
[ "$(grep -c '^accept [0-9]* -> 1$' host.out)" = 2 ] || { echo "host did not accept two applicants"; failed=1; }
case "$start" in
  "3: 1 "*) ;;
  *) echo "unexpected start list: $start"; failed=1 ;;
esac
grep -q '^event NEWGAMEFOUND ' alpha.out || failed=1

if [ "$failed" = 0 ]; then
  echo "lobby check passed"
else
  echo "lobby check FAILED"
  exit 1
fi
