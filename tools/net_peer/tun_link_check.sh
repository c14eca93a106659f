#!/usr/bin/env bash
# A client on a link without address resolution, as a VPN gives: the
# network of flood_network.sh, and a client in a namespace of its own joined
# to the host's by a tun link (a tun device in each, whose packets tun_link
# carries across). Nothing on such a link answers for addresses, and no
# datagram waits for an answer there: the host's answers to the client must
# go at once, however full of strangers' datagrams its send buffer is. The
# runs:
#   checks  the link's ends a point-to-point pair (10.34.0.1 and 10.34.0.2);
#           while the stranger floods the host with password checks, 200 a
#           second from 200 addresses it holds but answers no address
#           resolution for, the client finds the game with a password
#           within 5 s of starting its search (its sweep asks the host's
#           end of the link), proves its password, joins and is accepted
#   joins   the ends on a /24 (10.34.1.1/24 and 10.34.1.2/24); under such a
#           flood of join requests the client joins an open game
#   slow    a point-to-point link that carries one packet every 15 ms each
#           way, no flood: the client joins an open game. The host accepts
#           it as soon as its record arrives, and sends the players' records
#           (the client's own among them) when the client's request for
#           them arrives, 15 ms later: the acceptance comes to the client
#           before its own record, and must be taken
# The floods keep the strangers' half of the host's send buffer full, as the
# flood check's do at twice the rate: at 400 a second a host built with a
# sanitizer on a busy machine takes in fewer than come, and drops some, and
# the client's one query (which no announcement backs: no broadcast crosses
# the link) may be among them.
# Must run as root with iproute2; where a namespace cannot be made it fails
# saying why. The namespaces are removed at the end, however it ends.
#   tun_link_check.sh NET_PEER QUERY_FLOOD TUN_LINK WORK_FOLDER
set -u
source "$(dirname "${BASH_SOURCE[0]}")/flood_network.sh"
link=$3
start_flood_check "tun link check" "$1" "$2" "$4"

# make_tun_client RUN HOST_END CLIENT_END [GAP_MS]: a namespace for the
# run's client (tunclient names it), joined to the host's by a tun link
# whose ends get the "ip addr add" arguments given; with GAP_MS the link is
# a slow one. The program carrying the link stops at the end.
make_tun_client() {
  local run=$1 host_end=$2 client_end=$3 gap=${4-}
  tunclient=qor-f$run-$$
  make_namespaces "$tunclient"
  make_network "-n $hostns tuntap add mode tun name qt$run$$" "-n $tunclient tuntap add mode tun name qt$$" \
    "-n $hostns addr add $host_end dev qt$run$$" "-n $tunclient addr add $client_end dev qt$$" \
    "-n $hostns link set qt$run$$ up" "-n $tunclient link set qt$$ up"
  "$link" ${gap:+--gap-ms "$gap"} "$hostns" "qt$run$$" "$tunclient" "qt$$" > "$run-link.out" 2>&1 &
  links+=($!)
  until_line "$run-link.out" '^linked$' || fail_setup "the tun link: $(cat "$run-link.out")"
}

links=()
stop_links() {
  for pid in "${links[@]}"; do kill "$pid" 2> /dev/null; done
}
trap 'stop_links; cleanup' EXIT

runs=(checks joins slow)
declare -A found
for run in "${runs[@]}"; do
  game=host:Flooded
  joining=(join:Pilot:2)
  flooding=()
  case $run in
    checks)
      make_tun_client "$run" "10.34.0.1 peer 10.34.0.2" "10.34.0.2 peer 10.34.0.1"
      found[$run]=0x0100220A  # 10.34.0.1, the host's end
      game=host:Flooded:secret
      joining=(check:secret join:Pilot:2)
      flooding=(--kind check --from 10.32.1.0 --count 200 --rate 200) ;;
    joins)
      make_tun_client "$run" 10.34.1.1/24 10.34.1.2/24
      found[$run]=0x0101220A  # 10.34.1.1
      flooding=(--kind join --from 10.32.1.0 --count 200 --rate 200) ;;
    slow)
      make_tun_client "$run" "10.34.2.1 peer 10.34.2.2" "10.34.2.2 peer 10.34.2.1" 15
      found[$run]=0x0102220A ;;  # 10.34.2.1
  esac
  [ ${#flooding[@]} -gt 0 ] && flooding+=(--game "$game_id")
  client_ns=$tunclient
  host_steps=(applicants "$game" await:NEWAPPLICANT accept start wait:300 close)
  client_steps=(mark search await:NEWGAMEFOUND:5000 "${joining[@]}" peers await:JOINREQUESTREPLY await:STARTGAME close)
  flood_while_joining "$run"
done

for run in "${runs[@]}"; do
  show_run "$run"
  expect_host "$run" 2
  checked=()
  [ "$run" = checks ] && checked=("check -> 1")
  expect "$run-client.out" "open -> 0" "event NEWGAMEFOUND ${found[$run]}" "${checked[@]}" "join -> 0" \
    "event JOINREQUESTREPLY 0x00000002" "event STARTGAME 2: 1 2" "close -> 1"
done

finish
