#!/usr/bin/env bash
# Two front ends play a network game on the loopback through their menus: a
# host on 127.0.0.2 and a client on 127.0.0.3, each in a folder of its own
# with its own settings and runtime folders (lobby_game_driver says what each
# does). Both must report "game check passed".
#   lobby_game_check.sh DRIVER WORK_FOLDER [SHOT_FOLDER]
# LOBBY_GAME_ENDS lists the ways the flight ends to play in turn, each a game
# of its own in a folder of WORK_FOLDER (lobby_game_driver's LOBBY_GAME_END;
# default: fly).
# With LOBBY_GAME_XVFB=1 each front end runs on an X server of its own
# (xvfb-run, SDL's x11 driver) and its pictures are that server's screen.
# LOBBY_GAME_CLOCKS="A B" starts the machines' tick counts elsewhere
# (QOR_CLOCK_START): as the host starts, its tick count reads A and the
# client's B in the first game, the other way round in the next, and so on;
# the client, started later, starts at its reading plus the time since.
set -u
driver=$1
work=$2
shots=${3:-}
rm -rf "$work"
export QOR_NET_BROADCAST=127.255.255.255 SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy} SDL_AUDIODRIVER=dummy
# No serial port is probed.
export QOR_COM1=/nonexistent/tty QOR_COM2=/nonexistent/tty QOR_COM3=/nonexistent/tty QOR_COM4=/nonexistent/tty

read -r -a clocks <<< "${LOBBY_GAME_CLOCKS:-}"
games=0

x=()
if [ "${LOBBY_GAME_XVFB:-}" = 1 ]; then
  x=(xvfb-run -a -s "-screen 0 1024x768x24")
  export SDL_VIDEODRIVER=x11
fi

# One game, the flight ending as $1 says, in folder $2; 0 when both
# machines passed.
game() {
  local ending=$1 folder=$2 port host client failed=0 host_clock= client_clock= started
  mkdir -p "$folder/host/config" "$folder/host/run" "$folder/client/config" "$folder/client/run"
  chmod 700 "$folder/host/run" "$folder/client/run"
  port=$("$driver" --free-port)
  if [ ${#clocks[@]} = 2 ]; then
    host_clock=${clocks[$((games % 2))]}
    client_clock=${clocks[$(((games + 1) % 2))]}
  fi
  games=$((games + 1))
  run() {  # role address clock
    (cd "$folder/$1" && LOBBY_GAME_END=$ending QOR_NET_ADDRESS=$2 XDG_CONFIG_HOME="$folder/$1/config" \
      XDG_RUNTIME_DIR="$folder/$1/run" QOR_CLOCK_START=$3 exec "${x[@]}" "$driver" "$1" "$port" $shots \
      > "$folder/$1.out" 2>&1)
  }
  started=$(date +%s%3N)
  run host 127.0.0.2 "$host_clock" &
  host=$!
  # The client looks for games once the host has put its game up (it is
  # announced every few seconds anyway).
  for _ in $(seq 1 1200); do
    grep -q '^host: hosting' "$folder/host.out" 2>/dev/null && break
    kill -0 "$host" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$client_clock" ] && client_clock=$(((client_clock + $(date +%s%3N) - started) % 4294967296))
  run client 127.0.0.3 "$client_clock" &
  client=$!
  wait "$host" || { echo "host ended with status $?"; failed=1; }
  wait "$client" || { echo "client ended with status $?"; failed=1; }
  [ -n "$host_clock" ] && echo "$ending: the host's tick count started at $host_clock, the client's at $client_clock"
  for f in host client; do
    echo "== $ending: $f"
    cat "$folder/$f.out"
  done
  grep -q '^host: game check passed' "$folder/host.out" || failed=1
  grep -q '^client: game check passed' "$folder/client.out" || failed=1
  # A jet that left (ejected, or its pilot left unheard) left both worlds in
  # one tick, and both worlds were the same in every tick through that one.
  if [ -f "$folder/host/world_ticks" ] || [ -f "$folder/client/world_ticks" ]; then
    local left client_left
    left=$(sed -n 's/^host: jet [0-9]* leaves at world tick \([0-9]*\) .*/\1/p' "$folder/host.out")
    client_left=$(sed -n 's/^client: jet [0-9]* leaves at world tick \([0-9]*\) .*/\1/p' "$folder/client.out")
    echo "the jet left the host's world at tick ${left:-none}, the client's at tick ${client_left:-none}"
    if [ -z "$left" ] || [ "$left" != "$client_left" ]; then
      echo "the jet did not leave both worlds in one tick"
      failed=1
    elif ! diff <(head -n "$left" "$folder/host/world_ticks") <(head -n "$left" "$folder/client/world_ticks") \
        > "$folder/diff.out"; then
      echo "the worlds differ through the jet's leaving from: $(sed -n 2p "$folder/diff.out")"
      failed=1
    fi
  fi
  return $failed
}

failed=0
for ending in ${LOBBY_GAME_ENDS:-fly}; do
  game "$ending" "$work/$ending" || failed=1
done
if [ $failed = 0 ]; then echo "lobby game check passed"; else echo "lobby game check FAILED"; fi
exit $failed
