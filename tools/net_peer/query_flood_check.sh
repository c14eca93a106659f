#!/usr/bin/env bash
# A host, a client and a stranger on one network (flood_network.sh). While
# the stranger floods the host with queries for games, 400 a second from 200
# source addresses in turn, a client that starts searching must list the
# host's game within 5 s, join it, be accepted and see it start. Twice: from
# 200 addresses that the stranger holds but answers no address resolution
# for (10.32.1.0 to 10.32.1.199), and from 200 that nobody holds (10.32.2.0
# to 10.32.2.199, forged). Each answer to such an address waits about 3 s in
# the host's send buffer for a machine that never answers. Must run as root
# with iproute2; where a namespace cannot be made it fails saying why. The
# namespaces are removed at the end, however it ends.
#   query_flood_check.sh NET_PEER QUERY_FLOOD WORK_FOLDER
set -u
source "$(dirname "${BASH_SOURCE[0]}")/flood_network.sh"
start_flood_check "query flood check" "$@"

host_steps=(applicants host:Flooded await:NEWAPPLICANT accept start wait:300 close)
client_steps=(mark search await:NEWGAMEFOUND:5000 join:Pilot:2 peers await:JOINREQUESTREPLY await:STARTGAME close)
for run in held forged; do
  first=10.32.1.0
  [ "$run" = forged ] && first=10.32.2.0
  flooding=(--from "$first" --count 200 --rate 400)
  flood_while_joining "$run"
done

for run in held forged; do
  show_run "$run"
  expect_host "$run" 2
  expect "$run-client.out" "open -> 0" "event NEWGAMEFOUND $game_id" "join -> 0" "event JOINREQUESTREPLY 0x00000002" \
    "event STARTGAME 2: 1 2" "close -> 1"
done

finish
