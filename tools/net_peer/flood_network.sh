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
#   make_far_network       adds a router and a client behind it: the router
#                          (its own namespace) holds 10.32.0.5 on the host's
#                          network and 10.33.0.1 on a network of its own
#                          (10.33.0.0/24) where the far client is 10.33.0.2;
#                          the host and the far client route to each other
#                          through it. The stranger also holds 10.32.3.1 to
#                          10.32.3.29 on its second link, answering for them,
#                          and the host holds those addresses resolved.
#   flood_while_joining RUN
#                          runs the host (its steps in host_steps); once it
#                          hosts, the stranger's applicant (query_flood's
#                          arguments in applicant, when set) and then its
#                          flood (query_flood's arguments in flooding, in the
#                          background; none when flooding is empty); after a
#                          second of the flood, which fills what the host's
#                          send buffer holds of answers that wait
#                          (head_start seconds when set), the
#                          client (client_steps, in the
#                          namespace client_ns names, clientns unless set,
#                          with net_peer's options in client_options), once
#                          the function that prepare_client names, when set,
#                          has run; when client_hook is set (a pattern and
#                          a function), that function once the client has
#                          written a line that matches. Each writes
#                          RUN-host.out, RUN-client.out, RUN-applicant.out,
#                          RUN-flood.out. A flood that stopped fails the
#                          check (start_flood starts another one: the
#                          floods stop with the run).
#   show_run RUN           prints the run's host's and client's outputs
#   expect_host RUN ID     the run's host hosted, accepted the applicant
#                          with that id, started with it and closed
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

make_far_network() {
  routerns=qor-frouter-$$
  farns=qor-ffar-$$
  make_namespaces "$routerns" "$farns"
  make_network "-n $hostns link add qhr$$ type veth peer name qr$$ netns $routerns" \
    "-n $hostns link set qhr$$ master qb$$" "-n $hostns link set qhr$$ up" \
    "-n $routerns addr add 10.32.0.5/16 dev qr$$" "-n $routerns link set qr$$ up" \
    "-n $routerns link add qrf$$ type veth peer name qf$$ netns $farns" \
    "-n $routerns addr add 10.33.0.1/24 dev qrf$$" "-n $routerns link set qrf$$ up" \
    "-n $farns addr add 10.33.0.2/24 dev qf$$" "-n $farns link set qf$$ up" \
    "-n $farns route add default via 10.33.0.1" "-n $hostns route add 10.33.0.0/24 via 10.32.0.5"
  local out i mac
  out=$(ip netns exec "$routerns" sysctl -q -w net.ipv4.ip_forward=1 2>&1) || fail_setup "the router: $out"
  mac=$(ip -n "$strangerns" -o link show "qo$$" | sed -n 's/.*link\/ether \([0-9a-f:]*\).*/\1/p')
  [ -n "$mac" ] || fail_setup "no hardware address on the stranger's second link"
  for i in $(seq 1 29); do
    echo "addr add 10.32.3.$i/16 dev qo$$" >> answering.batch
    echo "neigh replace 10.32.3.$i lladdr $mac dev qb$$ nud permanent" >> resolved.batch
  done
  out=$(ip -n "$strangerns" -batch answering.batch 2>&1) || fail_setup "the stranger's addresses: $out"
  out=$(ip -n "$hostns" -batch resolved.batch 2>&1) || fail_setup "the host's neighbours: $out"
}

# start_flood OUTPUT ARGUMENT...: query_flood from the stranger to the host,
# in the background, writing OUTPUT.
start_flood() {
  local out=$1
  shift
  ip netns exec "$strangerns" "$flood" --to 10.32.0.1 --port "$port" "$@" > "$out" 2>&1 &
  others+=($!)
  flood_outputs+=("$out")
}

flood_while_joining() {
  local run=$1 i
  on "$hostns" "$run-host.out" "${host_steps[@]}"
  until_line "$run-host.out" '^host ' || echo "the host did not start"
  if [ -n "${applicant[*]-}" ]; then
    ip netns exec "$strangerns" "$flood" --to 10.32.0.1 --port "$port" "${applicant[@]}" > "$run-applicant.out" 2>&1 ||
      echo "the applicant failed: $(cat "$run-applicant.out")"
  fi
  others=()
  flood_outputs=()
  if [ -n "${flooding[*]-}" ]; then
    start_flood "$run-flood.out" "${flooding[@]}"
    sleep "${head_start:-1}"
  fi
  [ -n "${prepare_client-}" ] && "$prepare_client"
  on "${client_ns:-$clientns}" "$run-client.out" ${client_options[@]+"${client_options[@]}"} "${client_steps[@]}"
  if [ -n "${client_hook[*]-}" ]; then
    if until_line "$run-client.out" "${client_hook[0]}"; then
      "${client_hook[1]}"
    else
      echo "the client wrote no line like ${client_hook[0]}"
    fi
  fi
  wait_all
  for i in "${!others[@]}"; do
    if ! kill "${others[$i]}" 2> /dev/null; then
      echo "the stranger stopped flooding: $(cat "${flood_outputs[$i]}")"
      failed=1
    fi
    wait "${others[$i]}" 2> /dev/null
  done
  others=()
}

show_run() {
  local f
  for f in "$1-host" "$1-client"; do
    echo "== $f"
    cat "$f.out"
  done
}

expect_host() {
  expect "$1-host.out" "open -> 0" "host $game_id -> 1" "accept $2 -> 1" "start 2: 1 $2" "close -> 1"
}
