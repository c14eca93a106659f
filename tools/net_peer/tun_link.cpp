// A point-to-point link without address resolution between two network
// namespaces, as a VPN gives: two tun devices (made beforehand with
// "ip tuntap add mode tun"), one in each namespace, whose IP packets this
// program carries across, each way in the order they came. It needs root
// (entering the namespaces, attaching to the devices).
//
//   tun_link [--gap-ms N] NAMESPACE_A DEVICE_A NAMESPACE_B DEVICE_B
//
// A namespace is named as "ip netns" names it (its file is
// /run/netns/NAME). With --gap-ms the link is a slow one: each way it
// carries one packet every N milliseconds at most, the others waiting in
// their device's queue meanwhile. Prints "linked" once both devices are
// attached, then carries packets until it is stopped.
#include <fcntl.h>
#include <linux/if.h>
#include <linux/if_tun.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// The device in the namespace, attached for reading and writing its
// packets (no packet information before each); -1 after saying why not.
int Attach(const char* name, const char* device) {
  const std::string path = std::string("/run/netns/") + name;
  const int ns = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (ns < 0 || setns(ns, CLONE_NEWNET) != 0) {
    std::fprintf(stderr, "tun_link: cannot enter %s: %s\n", path.c_str(), std::strerror(errno));
    if (ns >= 0) close(ns);
    return -1;
  }
  close(ns);
  const int fd = open("/dev/net/tun", O_RDWR | O_CLOEXEC);
  ifreq request{};
  request.ifr_flags = IFF_TUN | IFF_NO_PI;
  std::strncpy(request.ifr_name, device, IFNAMSIZ - 1);
  if (fd < 0 || ioctl(fd, TUNSETIFF, &request) != 0) {
    std::fprintf(stderr, "tun_link: cannot attach %s in %s: %s\n", device, name, std::strerror(errno));
    if (fd >= 0) close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  long gapMs = 0;
  if (argc > 2 && std::strcmp(argv[1], "--gap-ms") == 0) {
    gapMs = std::atol(argv[2]);
    first = 3;
  }
  if (argc - first != 4 || gapMs < 0) {
    std::fprintf(stderr, "usage: tun_link [--gap-ms N] NAMESPACE_A DEVICE_A NAMESPACE_B DEVICE_B\n");
    return 2;
  }
  const int a = Attach(argv[first], argv[first + 1]);
  const int b = a < 0 ? -1 : Attach(argv[first + 2], argv[first + 3]);
  if (b < 0) return 1;
  std::printf("linked\n");
  std::fflush(stdout);
  const int ends[2] = {a, b};
  // When each way may carry its next packet.
  Clock::time_point next[2] = {Clock::now(), Clock::now()};
  unsigned char packet[65536];
  for (;;) {
    // The ways whose gap has passed are read; the others wait their turn.
    pollfd ready[2];
    int ways[2];
    nfds_t count = 0;
    const Clock::time_point now = Clock::now();
    Clock::time_point soonest = Clock::time_point::max();
    for (int i = 0; i < 2; ++i) {
      if (now >= next[i]) {
        ready[count] = {ends[i], POLLIN, 0};
        ways[count++] = i;
      } else {
        soonest = std::min(soonest, next[i]);
      }
    }
    const int wait = soonest == Clock::time_point::max()
                         ? -1
                         : static_cast<int>(
                               std::chrono::ceil<std::chrono::milliseconds>(soonest - now).count());
    if (poll(ready, count, wait) < 0) {
      if (errno == EINTR) continue;
      std::perror("tun_link: poll");
      return 1;
    }
    for (nfds_t k = 0; k < count; ++k) {
      if (!(ready[k].revents & POLLIN)) continue;
      const int i = ways[k];
      const ssize_t n = read(ends[i], packet, sizeof packet);
      // A packet the other device cannot take now is lost, as on any link.
      if (n > 0) (void)!write(ends[1 - i], packet, static_cast<size_t>(n));
      if (gapMs) next[i] = Clock::now() + std::chrono::milliseconds(gapMs);
    }
  }
}
