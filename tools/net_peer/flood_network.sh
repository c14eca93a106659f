# Sourced by the flood checks, with namespaces.sh and expect_lines.sh, whose
# helpers they use.
#   start_flood_check CHECK NET_PEER QUERY_FLOOD WORK_FOLDER
#                          names the check, empties the work folder and works
#                          there, and makes the network (make_flood_network);
#                          game_id is then the id of the host's game
#   make_flood_network     a host, a client and a stranger on one network
#                          (10.32.0.0/16: a bridge in the host's namespace,
#                          each of the others in a namespace of its own joined
#                          to it by a veth pair): host 10.32.0.1, client
#                          10.32.0.2, stranger 10.32.0.3. The stranger also
#                          holds 10.32.1.0 to 10.32.1.199 but answers nobody
#                          who asks for them (nor for 10.32.0.3), and names
#                          only its own address when it asks; on a second
#                          link it holds 10.32.0.4, which it answers for as
#                          any machine does. Nobody holds 10.32.2.x.
#   flood_while_joining RUN
#                          runs the host (its steps in host_steps); once it
#                          hosts, the stranger's applicant (query_flood's
#                          arguments in applicant, when set) and then its
#                          flood (query_flood's arguments in flooding, in the
#                          background); after a second of the flood, which
#                          fills what the host's send buffer holds of answers
#                          that wait, the client (client_steps). Each writes
#                          RUN-host.out, RUN-client.out, RUN-applicant.out,
#                          RUN-flood.out. A flood that stopped fails the check.
source "$(dirname "${BASH_SOURCE[0]}")/expect_lines.sh"
source "$(dirname "${BASH_SOURCE[0]}")/namespaces.sh"

start_flood_check() {
  check=$1
  peer=$2
  flood=$3
  start_work "$4"
  make_flood_network
  game_id=0x0100200A  # 10.32.0.1
}

make_flood_network() {
  hostns=qor-fhost-$$
  clientns=qor-fclient-$$
  strangerns=qor-fstranger-$$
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
  local i setting out
  for i in $(seq 0 199); do echo "addr add 10.32.1.$i/16 dev qs$$"; done > held.batch
  out=$(ip -n "$strangerns" -batch held.batch 2>&1) || fail_setup "the stranger's addresses: $out"
  for setting in "net.ipv4.conf.qs$$.arp_ignore=8" "net.ipv4.conf.qs$$.arp_announce=2" \
    "net.ipv4.conf.qo$$.arp_ignore=1" "net.ipv4.conf.qo$$.arp_announce=2"; do
    out=$(ip netns exec "$strangerns" sysctl -q -w "$setting" 2>&1) || fail_setup "sysctl $setting: $out"
  done
}

flood_while_joining() {
  local run=$1
  on "$hostns" "$run-host.out" "${host_steps[@]}"
  until_line "$run-host.out" '^host ' || echo "the host did not start"
  if [ -n "${applicant[*]-}" ]; then
    ip netns exec "$strangerns" "$flood" --to 10.32.0.1 --port "$port" "${applicant[@]}" > "$run-applicant.out" 2>&1 ||
      echo "the applicant failed: $(cat "$run-applicant.out")"
  fi
  ip netns exec "$strangerns" "$flood" --to 10.32.0.1 --port "$port" "${flooding[@]}" > "$run-flood.out" 2>&1 &
  others=($!)
  sleep 1
  on "$clientns" "$run-client.out" "${client_steps[@]}"
  wait_all
  if ! kill "${others[0]}" 2> /dev/null; then
    echo "the stranger stopped flooding: $(cat "$run-flood.out")"
    failed=1
  fi
  wait "${others[0]}" 2> /dev/null
  others=()
}
