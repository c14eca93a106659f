#!/usr/bin/env bash
# A host, a client and a stranger on one network (10.32.0.0/16: a bridge in
# the host's network namespace, each of the others in a namespace of its own
# joined to it by a veth pair), as in query_flood_check.sh. While the
# stranger floods the host with password checks or join requests, a client
# that starts searching must list the host's game within 5 s, join it with
# the right password (in a game with one), be accepted and see it start.
# Each answer to an address that answers no address resolution waits about
# 3 s in the host's send buffer for a machine that never answers. The runs:
#   checks-held    password checks, 400 a second, from 200 addresses the
#                  stranger holds but answers no address resolution for
#   checks-forged  the same from 200 addresses that nobody holds
#   joins-held     join requests to an open game, 400 a second, held
#   joins-forged   the same, forged
#   checks-one     password checks, 20 a second, from one held address
#   applicant      an applicant forged from an address nobody holds (its
#                  request and its record), then password checks, 100 a
#                  second, from one address the stranger answers for, to an
#                  open game
# Must run as root with iproute2; where a namespace cannot be made it fails
# saying why. The namespaces are removed at the end, however it ends.
#   check_flood_check.sh NET_PEER QUERY_FLOOD WORK_FOLDER
set -u
check="check flood check"
source "$(dirname "${BASH_SOURCE[0]}")/expect_lines.sh"
source "$(dirname "${BASH_SOURCE[0]}")/namespaces.sh"
peer=$1
flood=$2
work=$3
start_work "$work"

hostns=qor-chost-$$
clientns=qor-cclient-$$
strangerns=qor-cstranger-$$
make_namespaces "$hostns" "$clientns" "$strangerns"
make_network "-n $hostns link add qb$$ type bridge" "-n $hostns link set qb$$ up" \
  "-n $hostns addr add 10.32.0.1/16 dev qb$$" \
  "-n $hostns link add qhc$$ type veth peer name qc$$ netns $clientns" \
  "-n $hostns link add qhs$$ type veth peer name qs$$ netns $strangerns" \
  "-n $hostns link add qho$$ type veth peer name qo$$ netns $strangerns" \
  "-n $hostns link set qhc$$ master qb$$" "-n $hostns link set qhs$$ master qb$$" \
  "-n $hostns link set qho$$ master qb$$" \
  "-n $hostns link set qhc$$ up" "-n $hostns link set qhs$$ up" "-n $hostns link set qho$$ up" \
  "-n $clientns addr add 10.32.0.2/16 dev qc$$" "-n $clientns link set qc$$ up" \
  "-n $strangerns addr add 10.32.0.3/16 dev qs$$" "-n $strangerns link set qs$$ up" \
  "-n $strangerns addr add 10.32.0.4/16 dev qo$$" "-n $strangerns link set qo$$ up"
# The stranger holds its first 200 addresses but answers nobody who asks for
# them (nor for its own on that link), and names only its own when it asks.
# On its second link it answers for 10.32.0.4, an ordinary address.
for i in $(seq 0 199); do echo "addr add 10.32.1.$i/16 dev qs$$"; done > held.batch
out=$(ip -n "$strangerns" -batch held.batch 2>&1) || fail_setup "the stranger's addresses: $out"
for setting in "net.ipv4.conf.qs$$.arp_ignore=8" "net.ipv4.conf.qs$$.arp_announce=2" \
  "net.ipv4.conf.qo$$.arp_ignore=1" "net.ipv4.conf.qo$$.arp_announce=2"; do
  out=$(ip netns exec "$strangerns" sysctl -q -w "$setting" 2>&1) || fail_setup "sysctl $setting: $out"
done

game_id=0x0100200A  # 10.32.0.1

runs=(checks-held checks-forged joins-held joins-forged checks-one applicant)
for run in "${runs[@]}"; do
  game=host:Flooded:secret
  join=(check:secret join:Pilot:2)
  applicants=(await:NEWAPPLICANT)
  case $run in
    checks-held) flooding=(--kind check --from 10.32.1.0 --count 200 --rate 400) ;;
    checks-forged) flooding=(--kind check --from 10.32.2.0 --count 200 --rate 400) ;;
    joins-*)
      game=host:Flooded
      join=(join:Pilot:2) ;;&
    joins-held) flooding=(--kind join --from 10.32.1.0 --count 200 --rate 400) ;;
    joins-forged) flooding=(--kind join --from 10.32.2.0 --count 200 --rate 400) ;;
    checks-one) flooding=(--kind check --from 10.32.1.0 --count 1 --rate 20) ;;
    applicant)
      game=host:Flooded
      join=(join:Pilot:2)
      flooding=(--kind check --from 10.32.0.4 --count 1 --rate 100)
      # The forged applicant comes first; the client is the second.
      applicants=(await:NEWAPPLICANT await:NEWAPPLICANT) ;;
  esac
  on "$hostns" "$run-host.out" applicants "$game" "${applicants[@]}" accept start wait:300 close
  until_line "$run-host.out" '^host ' || echo "the host did not start"
  if [ "$run" = applicant ]; then
    ip netns exec "$strangerns" "$flood" --to 10.32.0.1 --port "$port" --kind applicant --from 10.32.2.50 \
      --count 1 --rate 1 --game "$game_id" > "$run-applicant.out" 2>&1 || echo "the applicant failed"
  fi
  ip netns exec "$strangerns" "$flood" --to 10.32.0.1 --port "$port" --game "$game_id" "${flooding[@]}" \
    > "$run-flood.out" 2>&1 &
  others=($!)
  # A second of the flood fills what the host's send buffer holds of answers
  # that wait.
  sleep 1
  on "$clientns" "$run-client.out" mark search await:NEWGAMEFOUND:5000 "${join[@]}" peers \
    await:JOINREQUESTREPLY await:STARTGAME close
  wait_all
  if ! kill "${others[0]}" 2> /dev/null; then
    echo "the stranger stopped flooding: $(cat "$run-flood.out")"
    failed=1
  fi
  wait "${others[0]}" 2> /dev/null
  others=()
done

for run in "${runs[@]}"; do
  for f in "$run-host" "$run-client"; do
    echo "== $f"
    cat "$f.out"
  done
  id=2
  [ "$run" = applicant ] && id=3
  expect "$run-host.out" "open -> 0" "host $game_id -> 1" "accept $id -> 1" "start 2: 1 $id" "close -> 1"
  case $run in
    joins-* | applicant) expect "$run-client.out" "open -> 0" "event NEWGAMEFOUND $game_id" "join -> 0" ;;
    *) expect "$run-client.out" "open -> 0" "event NEWGAMEFOUND $game_id" "check -> 1" "join -> 0" ;;
  esac
  expect "$run-client.out" "event JOINREQUESTREPLY 0x0000000$id" "event STARTGAME 2: 1 $id" "close -> 1"
done

finish
