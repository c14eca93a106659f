#!/usr/bin/env bash
# A host, a client and a stranger on one network (10.32.0.0/16: a bridge in
# the host's network namespace, each of the others in a namespace of its own
# joined to it by a veth pair). While the stranger floods the host with
# queries for games, 400 a second from 200 source addresses in turn, a client
# that starts searching must list the host's game within 5 s, join it, be
# accepted and see it start. Twice: from 200 addresses that the stranger
# holds but answers no address resolution for (10.32.1.0 to 10.32.1.199), and
# from 200 that nobody holds (10.32.2.0 to 10.32.2.199, forged). Each answer
# to such an address waits about 3 s in the host's send buffer for a machine
# that never answers. Must run as root with iproute2; where a namespace
# cannot be made it fails saying why. The namespaces are removed at the end,
# however it ends.
#   query_flood_check.sh NET_PEER QUERY_FLOOD WORK_FOLDER
set -u
check="query flood check"
source "$(dirname "${BASH_SOURCE[0]}")/expect_lines.sh"
source "$(dirname "${BASH_SOURCE[0]}")/namespaces.sh"
peer=$1
flood=$2
work=$3
start_work "$work"

hostns=qor-fhost-$$
clientns=qor-fclient-$$
strangerns=qor-fstranger-$$
make_namespaces "$hostns" "$clientns" "$strangerns"
make_network "-n $hostns link add qb$$ type bridge" "-n $hostns link set qb$$ up" \
  "-n $hostns addr add 10.32.0.1/16 dev qb$$" \
  "-n $hostns link add qhc$$ type veth peer name qc$$ netns $clientns" \
  "-n $hostns link add qhs$$ type veth peer name qs$$ netns $strangerns" \
  "-n $hostns link set qhc$$ master qb$$" "-n $hostns link set qhs$$ master qb$$" \
  "-n $hostns link set qhc$$ up" "-n $hostns link set qhs$$ up" \
  "-n $clientns addr add 10.32.0.2/16 dev qc$$" "-n $clientns link set qc$$ up" \
  "-n $strangerns addr add 10.32.0.3/16 dev qs$$" "-n $strangerns link set qs$$ up"
# The stranger holds its first 200 addresses but answers nobody who asks for
# them (nor for its own), and names only its own when it asks.
for i in $(seq 0 199); do echo "addr add 10.32.1.$i/16 dev qs$$"; done > held.batch
out=$(ip -n "$strangerns" -batch held.batch 2>&1) || fail_setup "the stranger's addresses: $out"
for setting in "net.ipv4.conf.qs$$.arp_ignore=8" "net.ipv4.conf.qs$$.arp_announce=2"; do
  out=$(ip netns exec "$strangerns" sysctl -q -w "$setting" 2>&1) || fail_setup "sysctl $setting: $out"
done

game_id=0x0100200A  # 10.32.0.1

for run in held forged; do
  first=10.32.1.0
  [ "$run" = forged ] && first=10.32.2.0
  on "$hostns" "$run-host.out" applicants host:Flooded await:NEWAPPLICANT accept start wait:300 close
  until_line "$run-host.out" '^host ' || echo "the host did not start"
  ip netns exec "$strangerns" "$flood" --to 10.32.0.1 --port "$port" --from "$first" --count 200 --rate 400 \
    > "$run-flood.out" 2>&1 &
  others=($!)
  # A second of the flood fills what the host's send buffer holds of answers
  # that wait.
  sleep 1
  on "$clientns" "$run-client.out" mark search await:NEWGAMEFOUND:5000 join:Pilot:2 peers \
    await:JOINREQUESTREPLY await:STARTGAME close
  wait_all
  if ! kill "${others[0]}" 2> /dev/null; then
    echo "the stranger stopped flooding: $(cat "$run-flood.out")"
    failed=1
  fi
  wait "${others[0]}" 2> /dev/null
  others=()
done

for run in held forged; do
  for f in "$run-host" "$run-client"; do
    echo "== $f"
    cat "$f.out"
  done
  expect "$run-host.out" "open -> 0" "host $game_id -> 1" "accept 2 -> 1" "start 2: 1 2" "close -> 1"
  expect "$run-client.out" "open -> 0" "event NEWGAMEFOUND $game_id" "join -> 0" "event JOINREQUESTREPLY 0x00000002" \
    "event STARTGAME 2: 1 2" "close -> 1"
done

finish
