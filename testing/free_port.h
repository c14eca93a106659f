// A UDP port for the machines of a test on the loopback, free on every
// address when it is given.
//
// A socket bound to port 0 is given any free port of the system's ephemeral
// range (ip_local_port_range), on its address alone: a port found that way
// and let go until the test binds it can meanwhile be given to the next such
// socket, a stranger of the same test or a socket of another program, and a
// port the test's machines share on several addresses can be given out on
// one of them while it is held on another. The ports given here lie outside
// that range, where only a bind that names its port lands. The calls of one
// program take the ports one after another from a place picked at random,
// so that it gives no port twice and programs running side by side take
// ports apart; a port some socket holds is passed over.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <random>

namespace qortest {

// The system's ephemeral ports, first to last.
struct PortRange {
  uint32_t first;
  uint32_t last;
};

inline PortRange EphemeralPorts() {
  PortRange range{32768, 60999};  // the system's default
  if (FILE* f = std::fopen("/proc/sys/net/ipv4/ip_local_port_range", "r")) {
    unsigned first = 0, last = 0;
    if (std::fscanf(f, "%u %u", &first, &last) == 2 && first <= last) range = {first, last};
    std::fclose(f);
  }
  return range;
}

// Binds a UDP socket to the port on every address (0: a port of the
// system's choice) and lets it go: the port bound, 0 when none was (some
// socket holds it on some address).
inline uint16_t BindAndRelease(uint16_t port) {
  const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (s < 0) return 0;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_ANY);
  socklen_t length = sizeof a;
  const bool bound = bind(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0 &&
                     getsockname(s, reinterpret_cast<sockaddr*>(&a), &length) == 0;
  close(s);
  return bound ? ntohs(a.sin_port) : 0;
}

inline uint16_t FreePort() {
  constexpr uint32_t kLowest = 1024;  // ports below are a privileged program's
  constexpr uint32_t kHighest = 65535;
  const PortRange ephemeral = EphemeralPorts();
  // The ports outside the range: from kLowest up to its first, and after its
  // last up to kHighest.
  const uint32_t first = std::clamp(ephemeral.first, kLowest, kHighest + 1);
  const uint32_t last = std::clamp(ephemeral.last, kLowest - 1, kHighest);
  const uint32_t below = first - kLowest;
  const uint32_t count = below + (kHighest - last);
  static std::atomic<uint32_t> next{std::random_device{}()};
  for (uint32_t tried = 0; tried < count; ++tried) {
    const uint32_t i = next.fetch_add(1) % count;
    const auto port = static_cast<uint16_t>(i < below ? kLowest + i : last + 1 + (i - below));
    if (BindAndRelease(port) == port) return port;
  }
  // No port outside the range is free (or there is none): one of the
  // system's choice is the best left.
  return BindAndRelease(0);
}

}  // namespace qortest
