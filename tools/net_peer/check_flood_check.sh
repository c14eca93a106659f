#!/usr/bin/env bash
# A host, a client and a stranger on one network (flood_network.sh). While
# the stranger floods the host with password checks or join requests, a
# client that starts searching must list the host's game within 5 s, join it
# with the right password (in a game with one), be accepted and see it
# start. Each answer to an address that answers no address resolution waits
# about 3 s in the host's send buffer for a machine that never answers. The
# runs:
#   checks-held    password checks, 400 a second, from 200 addresses the
#                  stranger holds but answers no address resolution for
#   checks-forged  the same from 200 addresses that nobody holds
#   joins-held     join requests to an open game, 400 a second, held
#   joins-forged   the same, forged
#   checks-one     password checks, 20 a second, from one held address
#   applicant      an applicant forged from an address nobody holds (its
#                  request and its record) in an open game, then password
#                  checks, 100 a second, from an address the stranger
#                  answers for
#   routed         the client behind a router (make_far_network), whom no
#                  broadcast reaches: it knows the host's address. 14
#                  addresses that answer address resolution hold 14 of an
#                  open game's places with join requests; the client asks
#                  and is given the last place; while its front end takes
#                  half a second to send its record, 15 other such
#                  addresses, which the host holds resolved, ask to join, 50
#                  times a second
#   routed-checks  the client behind the router, under checks-held's
#                  flood: it lists the game, and proves its password with the
#                  host's entry for the router removed in between
#   routed-joins   the client behind the router joins an open game under
#                  joins-held's flood
#   stale-checks   as checks-held, but the client holds the host's hardware
#                  address (it sends without asking first) while the host
#                  holds none for the client
#   stale-joins    as joins-held, with the client's entries as in
#                  stale-checks
# Must run as root with iproute2; where a namespace cannot be made it fails
# saying why. The namespaces are removed at the end, however it ends.
#   check_flood_check.sh NET_PEER QUERY_FLOOD WORK_FOLDER
set -u
source "$(dirname "${BASH_SOURCE[0]}")/flood_network.sh"
start_flood_check "check flood check" "$@"
make_far_network
host_mac=$(ip -n "$hostns" -o link show "qb$$" | sed -n 's/.*link\/ether \([0-9a-f:]*\).*/\1/p')
router_mac=$(ip -n "$routerns" -o link show "qr$$" | sed -n 's/.*link\/ether \([0-9a-f:]*\).*/\1/p')

# The client holds the host's hardware address for good, and the host holds
# none for the client.
make_stale() {
  ip -n "$clientns" neigh replace 10.32.0.1 lladdr "$host_mac" dev "qc$$" nud permanent
  ip -n "$hostns" neigh del 10.32.0.2 dev "qb$$" 2> /dev/null
}
# 15 more of the stranger's addresses ask to join, 50 times a second.
start_newcomers() {
  start_flood "$run-newcomers.out" --kind join --from 10.32.3.15 --count 15 --rate 50 --game "$game_id"
}
# The host holds the router's hardware address (until forget_router), so that
# the client lists the game whatever the host's table held before.
hold_router() {
  ip -n "$hostns" neigh replace 10.32.0.5 lladdr "$router_mac" dev "qb$$" nud permanent
}
forget_router() {
  ip -n "$hostns" neigh del 10.32.0.5 dev "qb$$"
}

runs=(checks-held checks-forged joins-held joins-forged checks-one applicant routed routed-checks routed-joins
      stale-checks stale-joins)
for run in "${runs[@]}"; do
  game=host:Flooded:secret
  joining=(check:secret join:Pilot:2)
  applicants=(await:NEWAPPLICANT)
  applicant=()
  client_ns=$clientns
  client_options=()
  prepare_client=
  client_hook=()
  head_start=
  case $run in
    checks-held | stale-checks | routed-checks) flooding=(--kind check --from 10.32.1.0 --count 200 --rate 400) ;;&
    routed*)
      client_ns=$farns
      client_options=(--peer 10.32.0.1) ;;&
    stale-*) prepare_client=make_stale ;;&
    checks-forged) flooding=(--kind check --from 10.32.2.0 --count 200 --rate 400) ;;
    joins-* | *-joins)
      game=host:Flooded
      joining=(join:Pilot:2) ;;&
    joins-held | *-joins) flooding=(--kind join --from 10.32.1.0 --count 200 --rate 400) ;;
    joins-forged) flooding=(--kind join --from 10.32.2.0 --count 200 --rate 400) ;;
    checks-one) flooding=(--kind check --from 10.32.1.0 --count 1 --rate 20) ;;
    applicant)
      game=host:Flooded
      joining=(join:Pilot:2)
      applicant=(--kind applicant --from 10.32.2.50 --count 1 --rate 1 --game "$game_id")
      flooding=(--kind check --from 10.32.0.4 --count 1 --rate 100)
      # The forged applicant comes first; the client is the second.
      applicants=(await:NEWAPPLICANT await:NEWAPPLICANT) ;;
    routed)
      game=host:Flooded
      joining=(join:Pilot:2 wait:500)
      # The 14 hold their places within a tenth of a second.
      flooding=(--kind join --from 10.32.3.1 --count 14 --rate 140)
      head_start=0.3
      client_hook=('^join -> ' start_newcomers) ;;
    routed-checks)
      joining=(wait:300 check:secret join:Pilot:2)
      prepare_client=hold_router
      client_hook=('^event NEWGAMEFOUND' forget_router) ;;
    routed-joins) prepare_client=hold_router ;;
  esac
  flooding+=(--game "$game_id")
  host_steps=(applicants "$game" "${applicants[@]}" accept start wait:300 close)
  client_steps=(mark search await:NEWGAMEFOUND:5000 "${joining[@]}" peers await:JOINREQUESTREPLY await:STARTGAME close)
  flood_while_joining "$run"
  [ "$prepare_client" = make_stale ] && ip -n "$clientns" neigh del 10.32.0.1 dev "qc$$"
done

for run in "${runs[@]}"; do
  show_run "$run"
  # The forged applicant took id 2.
  id=2
  [ "$run" = applicant ] && id=3
  # The 14 holders took ids 2 to 15.
  [ "$run" = routed ] && id=16
  expect_host "$run" "$id"
  checked=("check -> 1")
  [[ $run = *joins* || $run = applicant || $run = routed ]] && checked=()
  expect "$run-client.out" "open -> 0" "event NEWGAMEFOUND $game_id" "${checked[@]}" "join -> 0" \
    "event JOINREQUESTREPLY $(printf 0x%08X "$id")" "event STARTGAME 2: 1 $id" "close -> 1"
done

finish
