#!/usr/bin/env bash
# Two machines on a real network: a host and a client, each a net_peer in a
# network namespace of its own, joined by a veth pair (10.31.1.1 and
# 10.31.1.2, a /24). The host's namespace has another network listed before
# that one (a veth pair of its own, up, 10.31.2.1/24, where nobody answers),
# so the host's own address, which names its game, is not the address the
# client hears it from. Neither sets QOR_NET_ADDRESS or QOR_NET_BROADCAST.
# Twice: a game without a password that is up before the client searches
# (the client's sweep of its /24 finds it), and one with a password put up
# after the client has begun to search (the host's announcement finds it).
# The client must list the first within 5 s of starting its search, and the
# second within 5 s of the host putting it up (its first announcement),
# however long the host's own start took; each under the host's address on
# their network. Then it joins, is accepted and sees the game start. Must
# run as root with iproute2; where a namespace cannot be made it fails saying
# why. The namespaces are removed at the end, however it ends.
#   real_network_check.sh NET_PEER WORK_FOLDER
set -u
check="real network check"
source "$(dirname "${BASH_SOURCE[0]}")/expect_lines.sh"
source "$(dirname "${BASH_SOURCE[0]}")/namespaces.sh"
peer=$1
work=$2
start_work "$work"

hostns=qor-host-$$
clientns=qor-client-$$
make_namespaces "$hostns" "$clientns"
make_network "-n $hostns link add qx$$a type veth peer name qx$$b" \
  "-n $hostns addr add 10.31.2.1/24 dev qx$$a" "-n $hostns link set qx$$a up" "-n $hostns link set qx$$b up" \
  "-n $hostns link add qh$$ type veth peer name qc$$ netns $clientns" \
  "-n $hostns addr add 10.31.1.1/24 dev qh$$" "-n $hostns link set qh$$ up" \
  "-n $clientns addr add 10.31.1.2/24 dev qc$$" "-n $clientns link set qc$$ up"
first=$(ip -n "$hostns" -4 -o addr show scope global | awk '{ print $4; exit }')
[ "$first" = 10.31.2.1/24 ] || fail_setup "the host's first address is $first, not the other network's"

# The game is named by the host's first address (10.31.2.1); the client knows
# it by the host's address on their network (10.31.1.1).
own_id=0x01021F0A
shared_id=0x01011F0A
tail_steps=(join:Pilot:2 peers await:JOINREQUESTREPLY await:STARTGAME close)
host_tail=(await:NEWAPPLICANT accept start wait:300 close)

# 1. The host is up first; no password.
on "$hostns" open-host.out applicants host:Open "${host_tail[@]}"
until_line open-host.out '^host ' || echo "the host did not start"
on "$clientns" open-client.out mark search await:NEWGAMEFOUND:5000 "${tail_steps[@]}"
wait_all

# 2. The client searches first; the game has a password. The host's start
# (seconds under a sanitizer on a busy machine) is no part of the client's
# 5 s: each prints the machine's clock, the host once its start is done,
# just before it puts the game up (the game's first announcement goes out
# inside that step), the client once it has listed the game; the client's
# own wait is longer.
on "$clientns" locked-client.out mark search await:NEWGAMEFOUND:20000 clock check:secret "${tail_steps[@]}"
until_line locked-client.out '^open -> 0' || echo "the client did not start"
on "$hostns" locked-host.out applicants clock host:Locked:secret "${host_tail[@]}"
wait_all

for f in open-host open-client locked-host locked-client; do
  echo "== $f"
  cat "$f.out"
done
for run in open locked; do
  expect "$run-host.out" "open -> 0" "host $own_id -> 1" "accept 2 -> 1" "start 2: 1 2" "close -> 1"
  expect "$run-client.out" "open -> 0" "event NEWGAMEFOUND $shared_id" "join -> 0" "event JOINREQUESTREPLY 0x00000002" \
    "event STARTGAME 2: 1 2" "close -> 1"
done
expect locked-client.out "check -> 1" "join -> 0"
hosted=$(sed -n 's/^clock \([0-9]*\)$/\1/p' locked-host.out)
found=$(sed -n 's/^clock \([0-9]*\)$/\1/p' locked-client.out)
if [ -n "$hosted" ] && [ -n "$found" ]; then
  echo "the client listed the game with a password $((found - hosted)) ms after the host, its start done, began to put it up"
  [ $((found - hosted)) -le 5000 ] || { echo "(5000 ms at most)"; failed=1; }
else
  echo "the host put up no game with a password, or the client never listed it"
  failed=1
fi

finish
