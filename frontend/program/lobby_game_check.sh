#!/usr/bin/env bash
# Two front ends play a network game on the loopback through their menus: a
# host on 127.0.0.2 and a client on 127.0.0.3, each in a folder of its own
# with its own settings and runtime folders (lobby_game_driver says what each
# does). Both must report "game check passed".
#   lobby_game_check.sh DRIVER WORK_FOLDER [SHOT_FOLDER]
# With LOBBY_GAME_XVFB=1 each front end runs on an X server of its own
# (xvfb-run, SDL's x11 driver) and its pictures are that server's screen.
set -u
driver=$1
work=$2
shots=${3:-}
rm -rf "$work"
mkdir -p "$work/host/config" "$work/host/run" "$work/client/config" "$work/client/run"
cd "$work" || exit 1
chmod 700 host/run client/run

export QOR_NET_BROADCAST=127.255.255.255 SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy} SDL_AUDIODRIVER=dummy
# No serial port is probed.
export QOR_COM1=/nonexistent/tty QOR_COM2=/nonexistent/tty QOR_COM3=/nonexistent/tty QOR_COM4=/nonexistent/tty
port=$("$driver" --free-port)

x=()
if [ "${LOBBY_GAME_XVFB:-}" = 1 ]; then
  x=(xvfb-run -a -s "-screen 0 1024x768x24")
  export SDL_VIDEODRIVER=x11
fi
run() {  # role address
  (cd "$1" && QOR_NET_ADDRESS=$2 XDG_CONFIG_HOME="$work/$1/config" XDG_RUNTIME_DIR="$work/$1/run" \
    exec "${x[@]}" "$driver" "$1" "$port" $shots > "../$1.out" 2>&1)
}
run host 127.0.0.2 &
host=$!
# The client looks for games once the host has put its game up (it is
# announced every few seconds anyway).
for _ in $(seq 1 1200); do
  grep -q '^host: hosting' host.out 2>/dev/null && break
  kill -0 "$host" 2>/dev/null || break
  sleep 0.1
done
run client 127.0.0.3 &
client=$!

failed=0
wait "$host" || failed=1
wait "$client" || failed=1
for f in host client; do
  echo "== $f"
  cat "$f.out"
done
grep -q '^host: game check passed' host.out || failed=1
grep -q '^client: game check passed' client.out || failed=1
if [ $failed = 0 ]; then echo "lobby game check passed"; else echo "lobby game check FAILED"; fi
exit $failed
