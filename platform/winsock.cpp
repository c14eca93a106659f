#include "platform/winsock.h"

#include <arpa/inet.h>
#include <errno.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <netdb.h>
#include <netinet/in.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "platform/handles.h"

namespace {

constexpr int kMostBroadcasts = 16;

struct SocketInfo {
  int fd;
  bool ipx;
  uint8_t network[4];  // an IPX socket's own address, set by bind
  uint8_t node[6];
  // A UDP socket bound to one address hears no broadcasts: a second one,
  // bound to the broadcast address on the same port, hears them for it
  // (-1 when there is none).
  int broadcastFd = -1;
  // The address and port the socket is bound to (network order), so that its
  // own broadcasts, which its listener hears back, are left out: bound to one
  // address it heard none of them before.
  uint32_t boundAddress = 0;
  uint16_t boundPort = 0;
  // Where its datagrams to 255.255.255.255 go, taken when it was made.
  uint32_t broadcasts[kMostBroadcasts] = {};
  int broadcastCount = 0;
};

std::mutex g_mutex;
std::map<SOCKET, SocketInfo> g_sockets;
std::atomic<int> g_started{0};
thread_local int t_lastError = 0;

constexpr size_t kIpxPrefix = 10;  // sender's network and node

int ErrorFromErrno(int e) {
  switch (e) {
    case EINTR: return WSAEINTR;
    case EACCES:
    case EPERM: return WSAEACCES;
    case EFAULT: return WSAEFAULT;
    case EINVAL: return WSAEINVAL;
    case EMFILE:
    case ENFILE: return WSAEMFILE;
    case EAGAIN: return WSAEWOULDBLOCK;
    case EINPROGRESS:
    case EALREADY: return WSAEINPROGRESS;
    case EBADF:
    case ENOTSOCK: return WSAENOTSOCK;
    case EMSGSIZE: return WSAEMSGSIZE;
    case EPROTOTYPE: return WSAEPROTOTYPE;
    case ENOPROTOOPT: return WSAENOPROTOOPT;
    case EPROTONOSUPPORT: return WSAEPROTONOSUPPORT;
    case EOPNOTSUPP: return WSAEOPNOTSUPP;
    case EAFNOSUPPORT: return WSAEAFNOSUPPORT;
    case EADDRINUSE: return WSAEADDRINUSE;
    case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
    case ENETDOWN: return WSAENETDOWN;
    case ENETUNREACH: return WSAENETUNREACH;
    case ECONNRESET: return WSAECONNRESET;
    case ENOBUFS:
    case ENOMEM: return WSAENOBUFS;
    case EISCONN: return WSAEISCONN;
    case ENOTCONN: return WSAENOTCONN;
    case ETIMEDOUT: return WSAETIMEDOUT;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case EHOSTUNREACH: return WSAEHOSTUNREACH;
    default: return WSAEINVAL;
  }
}

int Fail(int error) {
  t_lastError = error;
  return SOCKET_ERROR;
}
int FailErrno() { return Fail(ErrorFromErrno(errno)); }

bool LookUp(SOCKET s, SocketInfo* info) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = g_sockets.find(s);
  if (it == g_sockets.end()) return false;
  *info = it->second;
  return true;
}

uint32_t ParseDotted(const char* text) {
  in_addr a{};
  if (!text || inet_pton(AF_INET, text, &a) != 1) return INADDR_NONE;
  return a.s_addr;
}

// Options of this layer as the system's.
bool SystemOption(int level, int name, int* sysLevel, int* sysName) {
  if (level != WS_SOL_SOCKET) return false;
  *sysLevel = SOL_SOCKET;
  switch (name) {
    case WS_SO_BROADCAST: *sysName = SO_BROADCAST; return true;
    case WS_SO_SNDBUF: *sysName = SO_SNDBUF; return true;
    case WS_SO_RCVBUF: *sysName = SO_RCVBUF; return true;
    default: return false;
  }
}

// The machine's IPX address: the network number is the own IPv4 address with
// its last byte 0, the node the own IPv4 address followed by the process id's
// low 16 bits, so that processes on one machine have nodes of their own.
void MachineIpxAddress(uint8_t network[4], uint8_t node[6]) {
  const uint32_t own = winsock::OwnAddress();
  std::memcpy(node, &own, 4);
  const uint16_t pid = static_cast<uint16_t>(getpid());
  node[4] = static_cast<uint8_t>(pid >> 8);
  node[5] = static_cast<uint8_t>(pid);
  std::memcpy(network, &own, 3);
  network[3] = 0;
}

// QOR_NET_BROADCAST, or 0 when it is not set.
uint32_t ConfiguredBroadcast() {
  const char* text = std::getenv("QOR_NET_BROADCAST");
  const uint32_t a = text && *text ? ParseDotted(text) : INADDR_NONE;
  return a == INADDR_NONE ? 0 : a;
}

// The IPv4 address an IPX node names: its first four bytes (network order).
uint32_t NodeAddress(const uint8_t node[6]) {
  uint32_t address;
  std::memcpy(&address, node, 4);
  return address;
}

// Whether datagrams may leave from the address: one of this machine's (0,
// no address, leaves the choice to the system).
bool LocalAddress(uint32_t address) {
  if (!address) return true;
  const int probe = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (probe < 0) return false;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = address;
  const bool local = ::bind(probe, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
  ::close(probe);
  return local;
}

// A socket that hears the broadcasts to the port for a socket bound to one
// address (several processes on one machine, each on its own address, all
// hear them); -1 when broadcasts go to that address itself or none can be
// bound. Bound to one address, a machine has that one network, whose
// broadcasts go to QOR_NET_BROADCAST or 255.255.255.255.
int BroadcastListener(uint16_t port, uint32_t boundAddress) {
  const uint32_t configured = ConfiguredBroadcast();
  const uint32_t broadcast = configured ? configured : INADDR_BROADCAST;
  if (broadcast == boundAddress) return -1;
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = port;
  a.sin_addr.s_addr = broadcast;
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The descriptor to read next: the socket's own, or its broadcast
// listener's when only that one has a datagram waiting (or has been shut
// down). Waits until one is readable.
int ReadableFd(const SocketInfo& info) {
  if (info.broadcastFd < 0) return info.fd;
  pollfd both[2] = {{info.fd, POLLIN, 0}, {info.broadcastFd, POLLIN, 0}};
  while (::poll(both, 2, -1) < 0) {
    if (errno != EINTR) return info.fd;
  }
  return (both[0].revents == 0 && both[1].revents != 0) ? info.broadcastFd : info.fd;
}

// Sends the parts as one datagram on the socket to the address, or to each
// of the socket's broadcast addresses when it is 255.255.255.255, without
// waiting, from the address "from" when it is not 0 (else from the system's
// choice); the bytes sent, or -1 with errno when nothing went.
ssize_t SendParts(const SocketInfo& info, uint32_t address, uint16_t port, iovec* parts, int count, uint32_t from) {
  alignas(cmsghdr) uint8_t control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
  if (from) {
    msghdr layout{};
    layout.msg_control = control;
    layout.msg_controllen = sizeof control;
    cmsghdr* c = CMSG_FIRSTHDR(&layout);
    c->cmsg_level = IPPROTO_IP;
    c->cmsg_type = IP_PKTINFO;
    c->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
    in_pktinfo source{};
    source.ipi_spec_dst.s_addr = from;
    std::memcpy(CMSG_DATA(c), &source, sizeof source);
  }
  const bool broadcast = address == INADDR_BROADCAST;
  const uint32_t* targets = broadcast ? info.broadcasts : &address;
  const int n = broadcast ? info.broadcastCount : 1;
  ssize_t sent = -1;
  int error = 0;
  for (int i = 0; i < n; ++i) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = port;
    a.sin_addr.s_addr = targets[i];
    msghdr m{};
    m.msg_name = &a;
    m.msg_namelen = sizeof a;
    m.msg_iov = parts;
    m.msg_iovlen = static_cast<size_t>(count);
    if (from) {
      m.msg_control = control;
      m.msg_controllen = sizeof control;
    }
    const ssize_t one = ::sendmsg(info.fd, &m, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (one >= 0) sent = one;
    else error = errno;
  }
  if (sent < 0) errno = error;
  return sent;
}

}  // namespace

int WSAStartup(WORD version, WSADATA* data) {
  const int major = version & 0xFF, minor = version >> 8;
  if (major < 1 || (major == 1 && minor < 1)) return WSAVERNOTSUPPORTED;
  if (data) {
    std::memset(data, 0, sizeof *data);
    data->wVersion = 0x0101;
    data->wHighVersion = 0x0101;
    std::strcpy(data->szDescription, "datagram sockets");
    std::strcpy(data->szSystemStatus, "Running");
    data->iMaxSockets = 256;
    data->iMaxUdpDg = 65467;
  }
  ++g_started;
  return 0;
}

int WSACleanup(void) {
  int n = g_started.load();
  while (n > 0 && !g_started.compare_exchange_weak(n, n - 1)) {
  }
  if (n > 0) return 0;
  return Fail(WSANOTINITIALISED);
}

int WSAGetLastError(void) { return t_lastError; }
void WSASetLastError(int error) { t_lastError = error; }

namespace winsock {

SOCKET socket(int family, int type, int protocol) {
  if (g_started.load() == 0) {
    t_lastError = WSANOTINITIALISED;
    return INVALID_SOCKET;
  }
  const bool ipx = family == WS_AF_IPX;
  if ((family != WS_AF_INET && !ipx) || type != WS_SOCK_DGRAM || (ipx && protocol != WS_NSPROTO_IPX && protocol)) {
    t_lastError = family != WS_AF_INET && !ipx ? WSAEAFNOSUPPORT : WSAEPROTONOSUPPORT;
    return INVALID_SOCKET;
  }
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    FailErrno();
    return INVALID_SOCKET;
  }
  SocketInfo info{fd, ipx, {}, {}};
  info.broadcastCount = winsock::BroadcastAddresses(info.broadcasts, kMostBroadcasts);
  if (ipx) {
    // Every local process that binds an IPX socket number shares its port.
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    MachineIpxAddress(info.network, info.node);
  }
  const SOCKET s = plat::NewHandleValue();
  std::lock_guard<std::mutex> lock(g_mutex);
  g_sockets[s] = info;
  t_lastError = 0;
  return s;
}

int bind(SOCKET s, const SOCKADDR* address, int length) {
  SocketInfo info;
  if (!LookUp(s, &info)) return Fail(WSAENOTSOCK);
  if (!address) return Fail(WSAEFAULT);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  if (info.ipx) {
    if (length < static_cast<int>(sizeof(SOCKADDR_IPX)) || address->sa_family != WS_AF_IPX) return Fail(WSAEFAULT);
    SOCKADDR_IPX ipx;
    std::memcpy(&ipx, address, sizeof ipx);
    a.sin_port = ipx.sa_socket;
    a.sin_addr.s_addr = INADDR_ANY;
    static const uint8_t zero[6] = {};
    const bool named = std::memcmp(ipx.sa_nodenum, zero, 6) != 0;
    // The socket's datagrams leave from the address its node names (sendto):
    // it must be one of this machine's.
    if (!LocalAddress(NodeAddress(named ? ipx.sa_nodenum : info.node))) return Fail(WSAEADDRNOTAVAIL);
    std::lock_guard<std::mutex> lock(g_mutex);
    SocketInfo& stored = g_sockets[s];
    if (named) std::memcpy(stored.node, ipx.sa_nodenum, 6);
    if (std::memcmp(ipx.sa_netnum, zero, 4) != 0) std::memcpy(stored.network, ipx.sa_netnum, 4);
  } else {
    if (length < static_cast<int>(sizeof(SOCKADDR_IN)) || address->sa_family != WS_AF_INET) return Fail(WSAEFAULT);
    SOCKADDR_IN in;
    std::memcpy(&in, address, sizeof in);
    a.sin_port = in.sin_port;
    a.sin_addr.s_addr = in.sin_addr;
  }
  if (::bind(info.fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) return FailErrno();
  if (!info.ipx && a.sin_addr.s_addr != INADDR_ANY && info.broadcastFd < 0) {
    const int heard = BroadcastListener(a.sin_port, a.sin_addr.s_addr);
    if (heard >= 0) {
      std::lock_guard<std::mutex> lock(g_mutex);
      SocketInfo& bound = g_sockets[s];
      bound.broadcastFd = heard;
      bound.boundAddress = a.sin_addr.s_addr;
      bound.boundPort = a.sin_port;
    }
  }
  t_lastError = 0;
  return 0;
}

int sendto(SOCKET s, const void* data, int length, int flags, const SOCKADDR* to, int toLength) {
  SocketInfo info;
  if (!LookUp(s, &info)) return Fail(WSAENOTSOCK);
  if (!to || length < 0 || (length && !data)) return Fail(WSAEFAULT);
  uint32_t target;
  uint16_t port;
  iovec parts[2];
  uint8_t prefix[kIpxPrefix];
  int count = 0;
  uint32_t from = 0;
  if (info.ipx) {
    if (toLength < static_cast<int>(sizeof(SOCKADDR_IPX)) || to->sa_family != WS_AF_IPX) return Fail(WSAEFAULT);
    SOCKADDR_IPX ipx;
    std::memcpy(&ipx, to, sizeof ipx);
    static const uint8_t everyone[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    target = INADDR_BROADCAST;
    if (std::memcmp(ipx.sa_nodenum, everyone, 6) != 0) std::memcpy(&target, ipx.sa_nodenum, 4);
    port = ipx.sa_socket;
    std::memcpy(prefix, info.network, 4);
    std::memcpy(prefix + 4, info.node, 6);
    parts[count++] = iovec{prefix, kIpxPrefix};
    // The datagram leaves from the address the node names, whatever address
    // the system would choose for the destination, so that receivers, which
    // take a node only from its own address, take it.
    from = NodeAddress(info.node);
  } else {
    if (toLength < static_cast<int>(sizeof(SOCKADDR_IN)) || to->sa_family != WS_AF_INET) return Fail(WSAEFAULT);
    SOCKADDR_IN in;
    std::memcpy(&in, to, sizeof in);
    target = in.sin_addr;
    port = in.sin_port;
  }
  parts[count++] = iovec{const_cast<void*>(data), static_cast<size_t>(length)};
  const ssize_t sent = SendParts(info, target, port, parts, count, from);
  if (sent < 0) return FailErrno();
  t_lastError = 0;
  return static_cast<int>(sent - (info.ipx ? static_cast<ssize_t>(kIpxPrefix) : 0));
}

int recvfrom(SOCKET s, void* buffer, int length, int flags, SOCKADDR* from, int* fromLength) {
  SocketInfo info;
  if (!LookUp(s, &info)) return Fail(WSAENOTSOCK);
  if (length < 0 || (length && !buffer)) return Fail(WSAEFAULT);
  for (;;) {
    sockaddr_in a{};
    uint8_t prefix[kIpxPrefix];
    iovec parts[2];
    int count = 0;
    if (info.ipx) parts[count++] = iovec{prefix, kIpxPrefix};
    parts[count++] = iovec{buffer, static_cast<size_t>(length)};
    msghdr m{};
    m.msg_name = &a;
    m.msg_namelen = sizeof a;
    m.msg_iov = parts;
    m.msg_iovlen = static_cast<size_t>(count);
    // MSG_TRUNC gives the datagram's real length, so that one longer than the
    // buffer is refused as WinSock refuses it.
    const int fd = ReadableFd(info);
    const ssize_t got = ::recvmsg(fd, &m, MSG_TRUNC | (fd == info.fd ? 0 : MSG_DONTWAIT));
    if (got < 0 && fd != info.fd && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (got < 0) return FailErrno();
    if (got == 0 && m.msg_namelen == 0) return t_lastError = 0;  // shut down
    // The socket's own broadcast, heard back by its listener.
    if (fd != info.fd && a.sin_addr.s_addr == info.boundAddress && a.sin_port == info.boundPort) continue;
    ssize_t data = got;
    if (info.ipx) {
      // A datagram too short to carry a sender is no IPX datagram: wait for
      // the next.
      if (got < static_cast<ssize_t>(kIpxPrefix)) continue;
      // A node names an IPv4 address: a datagram counts as from that node
      // only when it came from that address. Any other is a stranger's that
      // names someone else (to pass as that machine, or to have the answer
      // sent there): dropped here, before anything counts it.
      if (NodeAddress(prefix + 4) != a.sin_addr.s_addr) continue;
      data -= static_cast<ssize_t>(kIpxPrefix);
    }
    if (data > length) return Fail(WSAEMSGSIZE);
    if (from && fromLength) {
      if (info.ipx) {
        SOCKADDR_IPX ipx{};
        ipx.sa_family = WS_AF_IPX;
        std::memcpy(ipx.sa_netnum, prefix, 4);
        std::memcpy(ipx.sa_nodenum, prefix + 4, 6);
        ipx.sa_socket = a.sin_port;
        const int n = *fromLength < static_cast<int>(sizeof ipx) ? *fromLength : static_cast<int>(sizeof ipx);
        std::memcpy(from, &ipx, static_cast<size_t>(n > 0 ? n : 0));
        *fromLength = sizeof ipx;
      } else {
        SOCKADDR_IN in{};
        in.sin_family = WS_AF_INET;
        in.sin_port = a.sin_port;
        in.sin_addr = a.sin_addr.s_addr;
        const int n = *fromLength < static_cast<int>(sizeof in) ? *fromLength : static_cast<int>(sizeof in);
        std::memcpy(from, &in, static_cast<size_t>(n > 0 ? n : 0));
        *fromLength = sizeof in;
      }
    }
    t_lastError = 0;
    return static_cast<int>(data);
  }
}

int setsockopt(SOCKET s, int level, int name, const void* value, int length) {
  SocketInfo info;
  if (!LookUp(s, &info)) return Fail(WSAENOTSOCK);
  int sysLevel, sysName;
  if (!SystemOption(level, name, &sysLevel, &sysName)) return Fail(WSAENOPROTOOPT);
  if (!value || length < static_cast<int>(sizeof(int32_t))) return Fail(WSAEFAULT);
  int32_t v;
  std::memcpy(&v, value, sizeof v);
  const int sysValue = v;
  if (::setsockopt(info.fd, sysLevel, sysName, &sysValue, sizeof sysValue) != 0) return FailErrno();
  t_lastError = 0;
  return 0;
}

int getsockopt(SOCKET s, int level, int name, void* value, int* length) {
  SocketInfo info;
  if (!LookUp(s, &info)) return Fail(WSAENOTSOCK);
  if (!value || !length) return Fail(WSAEFAULT);
  if (level == WS_NSPROTO_IPX && name == WS_IPX_ADDRESS) {
    // One emulated adapter, which answers whatever number is asked for.
    if (!info.ipx) return Fail(WSAENOPROTOOPT);
    if (*length < static_cast<int>(sizeof(IPX_ADDRESS_DATA))) return Fail(WSAEFAULT);
    IPX_ADDRESS_DATA data;
    std::memcpy(&data, value, sizeof data);
    MachineIpxAddress(data.netnum, data.nodenum);
    data.wan = FALSE;
    data.status = TRUE;
    data.maxpkt = 1467;
    data.linkspeed = 100000;
    std::memcpy(value, &data, sizeof data);
    *length = sizeof data;
    t_lastError = 0;
    return 0;
  }
  int sysLevel, sysName;
  if (!SystemOption(level, name, &sysLevel, &sysName)) return Fail(WSAENOPROTOOPT);
  if (*length < static_cast<int>(sizeof(int32_t))) return Fail(WSAEFAULT);
  int sysValue = 0;
  socklen_t n = sizeof sysValue;
  if (::getsockopt(info.fd, sysLevel, sysName, &sysValue, &n) != 0) return FailErrno();
  const int32_t v = sysValue;
  std::memcpy(value, &v, sizeof v);
  *length = sizeof v;
  t_lastError = 0;
  return 0;
}

int shutdown(SOCKET s, int how) {
  SocketInfo info;
  if (!LookUp(s, &info)) return Fail(WSAENOTSOCK);
  // An unconnected datagram socket answers ENOTCONN but is shut down all the
  // same, which is all that is wanted: its waiting receiver returns.
  if (info.broadcastFd >= 0) ::shutdown(info.broadcastFd, SHUT_RDWR);
  if (::shutdown(info.fd, SHUT_RDWR) != 0 && errno != ENOTCONN) return FailErrno();
  t_lastError = 0;
  return 0;
}

int closesocket(SOCKET s) {
  int fd, broadcastFd;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_sockets.find(s);
    if (it == g_sockets.end()) return Fail(WSAENOTSOCK);
    fd = it->second.fd;
    broadcastFd = it->second.broadcastFd;
    g_sockets.erase(it);
  }
  if (broadcastFd >= 0) ::close(broadcastFd);
  ::close(fd);
  t_lastError = 0;
  return 0;
}

int gethostname(char* name, int length) {
  if (!name || length <= 0) return Fail(WSAEFAULT);
  if (::gethostname(name, static_cast<size_t>(length)) != 0) return FailErrno();
  name[length - 1] = '\0';
  return 0;
}

uint32_t gethostbyname(const char* name) {
  if (!name || !*name) {
    t_lastError = WSAHOST_NOT_FOUND;
    return 0;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(name, nullptr, &hints, &found) != 0 || !found) {
    t_lastError = WSAHOST_NOT_FOUND;
    return 0;
  }
  const uint32_t address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
  ::freeaddrinfo(found);
  return address;
}

uint32_t inet_addr(const char* text) { return ParseDotted(text); }

namespace {
// The interfaces that resolve addresses, as the look-ups below last listed
// them, are listed again at their next use: whenever the machine's networks
// are taken, so are theirs.
void ForgetResolvingNetworks();
}  // namespace

int OwnNetworks(OwnNetwork* out, int max) {
  ForgetResolvingNetworks();
  if (!out || max <= 0) return 0;
  if (const uint32_t chosen = BindAddress()) {
    const uint32_t configured = ConfiguredBroadcast();
    out[0] = {chosen, configured ? configured : INADDR_BROADCAST, 0};
    return 1;
  }
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return 0;
  int count = 0;
  for (const ifaddrs* i = list; i && count < max; i = i->ifa_next) {
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
    if (!(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK)) continue;
    const uint32_t address = reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr;
    bool known = false;
    for (int k = 0; k < count; ++k) known = known || out[k].address == address;
    if (known) continue;
    // The interface's broadcast address; one set up without it (the system
    // then reports none, or the own address) broadcasts to its network's last
    // address all the same.
    const uint32_t mask = i->ifa_netmask && i->ifa_netmask->sa_family == AF_INET
                              ? reinterpret_cast<const sockaddr_in*>(i->ifa_netmask)->sin_addr.s_addr
                              : 0;
    uint32_t broadcast = 0;
    if (i->ifa_flags & IFF_BROADCAST) {
      if (i->ifa_broadaddr && i->ifa_broadaddr->sa_family == AF_INET)
        broadcast = reinterpret_cast<const sockaddr_in*>(i->ifa_broadaddr)->sin_addr.s_addr;
      if ((broadcast == INADDR_ANY || broadcast == address) && mask) broadcast = address | ~mask;
      if (broadcast == address) broadcast = 0;  // a network of one address
    }
    out[count++] = {address, broadcast, mask};
  }
  ::freeifaddrs(list);
  return count;
}

uint32_t OwnAddress() {
  OwnNetwork first{};
  return OwnNetworks(&first, 1) == 1 ? first.address : 0;
}

// The system's own choice: a datagram socket connected to the destination is
// bound to the address it would send from.
uint32_t AddressToward(uint32_t destination) {
  if (const uint32_t chosen = BindAddress()) return chosen;
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return 0;
  const int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(9);
  a.sin_addr.s_addr = destination;
  uint32_t source = 0;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0) {
    sockaddr_in own{};
    socklen_t length = sizeof own;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&own), &length) == 0) source = own.sin_addr.s_addr;
  }
  ::close(fd);
  return source;
}

uint32_t BindAddress() {
  const char* text = std::getenv("QOR_NET_ADDRESS");
  const uint32_t a = text && *text ? ParseDotted(text) : INADDR_NONE;
  return a == INADDR_NONE ? 0 : a;
}

int BroadcastAddresses(uint32_t* out, int max) {
  if (!out || max <= 0) return 0;
  if (const uint32_t configured = ConfiguredBroadcast()) {
    out[0] = configured;
    return 1;
  }
  OwnNetwork networks[kMostBroadcasts];
  const int n = OwnNetworks(networks, kMostBroadcasts);
  int count = 0;
  for (int i = 0; i < n && count < max; ++i) {
    if (!networks[i].broadcast) continue;
    bool known = false;
    for (int k = 0; k < count; ++k) known = known || out[k] == networks[i].broadcast;
    if (!known) out[count++] = networks[i].broadcast;
  }
  if (count == 0) out[count++] = INADDR_BROADCAST;
  return count;
}

int PendingSendBytes(SOCKET s) {
  SocketInfo info;
  if (!LookUp(s, &info)) return 0;
  int queued = 0;
  return ::ioctl(info.fd, SIOCOUTQ, &queued) == 0 ? queued : 0;
}

namespace {

// The machine's interfaces that resolve addresses, with their networks, as
// last listed, and the socket the look-ups ask the system through: listing
// them costs far more than the look-up itself, which a host makes for many
// datagrams a second under a flood, so the list is taken again only once a
// second, or once the machine's networks have been taken again. The socket
// is made again with the list, since a socket answers from the tables of the
// network namespace it was made in. Both are used under the lock.
struct ResolvingNetwork {
  uint32_t address;
  uint32_t mask;
  char device[IFNAMSIZ];
};
struct LookUps {
  std::mutex lock;
  std::vector<ResolvingNetwork> networks;
  std::chrono::steady_clock::time_point taken;
  bool listed = false;
  int socket = -1;
};
LookUps g_lookUps;

void ForgetResolvingNetworks() {
  std::lock_guard<std::mutex> lock(g_lookUps.lock);
  g_lookUps.listed = false;
}

// Under the look-ups' lock: the list and the socket taken again when due;
// the socket (-1 when none could be made).
int LookUpsTaken() {
  const auto now = std::chrono::steady_clock::now();
  if (g_lookUps.listed && now - g_lookUps.taken < std::chrono::seconds(1)) return g_lookUps.socket;
  g_lookUps.networks.clear();
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) == 0) {
    for (const ifaddrs* i = list; i; i = i->ifa_next) {
      if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !i->ifa_netmask || !i->ifa_name) continue;
      if (!(i->ifa_flags & IFF_UP) || (i->ifa_flags & (IFF_LOOPBACK | IFF_NOARP))) continue;
      ResolvingNetwork n{reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr,
                         reinterpret_cast<const sockaddr_in*>(i->ifa_netmask)->sin_addr.s_addr, {}};
      std::strncpy(n.device, i->ifa_name, IFNAMSIZ - 1);
      if (n.mask) g_lookUps.networks.push_back(n);
    }
    ::freeifaddrs(list);
  }
  if (g_lookUps.socket >= 0) ::close(g_lookUps.socket);
  g_lookUps.socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  g_lookUps.taken = now;
  g_lookUps.listed = true;
  return g_lookUps.socket;
}

// The interface whose network holds the address, into device (IFNAMSIZ
// bytes); false when none does.
bool ResolvingDevice(uint32_t address, char* device) {
  std::lock_guard<std::mutex> lock(g_lookUps.lock);
  LookUpsTaken();
  for (const ResolvingNetwork& n : g_lookUps.networks)
    if (n.address != address && (n.address & n.mask) == (address & n.mask)) {
      std::memcpy(device, n.device, IFNAMSIZ);
      return true;
    }
  return false;
}

// The system's address resolution entry for the address on the device:
// complete (ATF_COM) while the system holds a hardware address it sends to
// without asking first.
bool EntryComplete(uint32_t address, const char* device) {
  arpreq request{};
  static_assert(sizeof request.arp_dev == IFNAMSIZ);
  std::memcpy(request.arp_dev, device, IFNAMSIZ);
  auto* entry = reinterpret_cast<sockaddr_in*>(&request.arp_pa);
  entry->sin_family = AF_INET;
  entry->sin_addr.s_addr = address;
  std::lock_guard<std::mutex> lock(g_lookUps.lock);
  const int fd = LookUpsTaken();
  return fd >= 0 && ::ioctl(fd, SIOCGARP, &request) == 0 && (request.arp_flags & ATF_COM);
}

// Whether the interface (by index) is up and resolves no addresses: a
// point-to-point link such as a VPN's tun device, or one with address
// resolution turned off. A datagram to a next hop there leaves at once.
bool ResolvesNoAddresses(int index) {
  ifreq request{};
  request.ifr_ifindex = index;
  std::lock_guard<std::mutex> lock(g_lookUps.lock);
  const int fd = LookUpsTaken();
  if (fd < 0 || ::ioctl(fd, SIOCGIFNAME, &request) != 0 || ::ioctl(fd, SIOCGIFFLAGS, &request) != 0) return false;
  const auto flags = static_cast<unsigned>(request.ifr_flags);
  return (flags & IFF_UP) && (flags & IFF_NOARP) && !(flags & IFF_LOOPBACK);
}

// The system's route to the address, as the routing table answers a look-up
// of that one address: the router it goes through (0 for a route without
// one) and the index of the interface it leaves by (0 when there is no
// route).
struct Route {
  uint32_t router = 0;
  int device = 0;
};
Route RouteTo(uint32_t address) {
  const int fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_ROUTE);
  if (fd < 0) return {};
  const timeval patience{0, 200000};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
  struct {
    nlmsghdr header;
    rtmsg route;
    rtattr destination;
    uint32_t address;
  } request{};
  static_assert(sizeof request == NLMSG_LENGTH(sizeof(rtmsg)) + RTA_LENGTH(4));
  request.header.nlmsg_len = sizeof request;
  request.header.nlmsg_type = RTM_GETROUTE;
  request.header.nlmsg_flags = NLM_F_REQUEST;
  request.route.rtm_family = AF_INET;
  request.route.rtm_dst_len = 32;
  request.destination.rta_type = RTA_DST;
  request.destination.rta_len = RTA_LENGTH(4);
  request.address = address;
  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  alignas(nlmsghdr) uint8_t answer[4096];
  ssize_t got = -1;
  if (::sendto(fd, &request, sizeof request, 0, reinterpret_cast<const sockaddr*>(&kernel), sizeof kernel) ==
      static_cast<ssize_t>(sizeof request))
    got = ::recv(fd, answer, sizeof answer, 0);
  ::close(fd);
  if (got <= 0) return {};
  uint32_t length = static_cast<uint32_t>(got);
  for (auto* h = reinterpret_cast<nlmsghdr*>(answer); NLMSG_OK(h, length); h = NLMSG_NEXT(h, length)) {
    if (h->nlmsg_type != RTM_NEWROUTE) continue;
    auto* route = static_cast<rtmsg*>(NLMSG_DATA(h));
    if (route->rtm_type != RTN_UNICAST) return {};
    Route found;
    int rest = static_cast<int>(RTM_PAYLOAD(h));
    for (auto* a = RTM_RTA(route); RTA_OK(a, rest); a = RTA_NEXT(a, rest)) {
      if (a->rta_type == RTA_GATEWAY && RTA_PAYLOAD(a) == 4) std::memcpy(&found.router, RTA_DATA(a), 4);
      if (a->rta_type == RTA_OIF && RTA_PAYLOAD(a) == sizeof(int)) std::memcpy(&found.device, RTA_DATA(a), sizeof(int));
    }
    return found;
  }
  return {};
}

}  // namespace

bool AddressResolved(uint32_t address) {
  char device[IFNAMSIZ];
  return address && ResolvingDevice(address, device) && EntryComplete(address, device);
}

bool AddressOnOwnNetwork(uint32_t address) {
  char device[IFNAMSIZ];
  return address && ResolvingDevice(address, device);
}

bool NextHopResolved(uint32_t address) {
  char device[IFNAMSIZ];
  if (!address) return false;
  if (ResolvingDevice(address, device)) return EntryComplete(address, device);
  const Route route = RouteTo(address);
  if (!route.device) return false;
  if (route.router && ResolvingDevice(route.router, device)) return EntryComplete(route.router, device);
  // The address, or its router, across a link that resolves no addresses:
  // nothing is waited for there.
  return ResolvesNoAddresses(route.device);
}

void AskForAddress(uint32_t address, uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = port;
  to.sin_addr.s_addr = address;
  ::sendto(fd, nullptr, 0, MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  ::close(fd);
}

}  // namespace winsock
