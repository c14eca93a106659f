// Datagram sockets shaped after WinSock 1.1: UDP/IP over the system's sockets,
// and IPX carried inside UDP.
//
// The calls keep WinSock's names inside the namespace `winsock` (the system's
// own socket calls share them). Every call records its error for the calling
// thread as a WinSock code (WSAGetLastError); sockets can only be made between
// WSAStartup and the matching WSACleanup.
//
// IPX does not exist here. An IPX socket is a UDP socket on the port of its
// IPX socket number, shared by every local process that binds that number.
// Each datagram starts with the sender's 4-byte network number and 6-byte
// node, which the receiver strips and reports as the source address. A node
// names an IPv4 address in its first four bytes: a socket's datagrams leave
// from the address its node names (one of this machine's, else the bind
// fails), and a datagram whose node names another address than the one it
// came from is dropped unseen. The broadcast node (six 0xFF bytes) becomes a
// UDP broadcast, any other node a datagram to the IPv4 address it names.
//
// A send never waits: a datagram the system cannot queue at once (its send
// buffer is full, for instance of datagrams waiting for a neighbour on the
// network to answer for its address) is refused with WSAEWOULDBLOCK, as a
// non-blocking WinSock socket refuses it. The caller counts it as lost.
//
// Environment:
// - QOR_NET_ADDRESS: the machine's own IPv4 address (dotted). UDP sockets
//   that bind "the own address" bind it, so that several peers run on one
//   machine on 127.0.0.2, 127.0.0.3, ...; it is then the machine's only
//   network. Unset, the machine's networks are the IPv4 addresses of the
//   interfaces that are up and not the loopback, the own address is the
//   first of them, and UDP sockets bind every address. A system socket bound
//   to one address hears no broadcasts, so a UDP socket bound to one address
//   keeps a second one bound to the broadcast address (below) on its port,
//   shared with the other processes, and receives from both.
// - QOR_NET_BROADCAST: where broadcasts go, both IPX broadcasts and UDP
//   datagrams to 255.255.255.255 (tests use 127.255.255.255 so that nothing
//   leaves the loopback). Unset, a broadcast goes to the broadcast address of
//   each of the machine's networks, so that it reaches every network the
//   machine is on, also one without a route to 255.255.255.255 (a network
//   without a gateway); with QOR_NET_ADDRESS set, to 255.255.255.255, where
//   the other peers on the machine listen.
#pragma once

#include <cstdint>

#include "platform/win32_types.h"

using SOCKET = uintptr_t;
constexpr SOCKET INVALID_SOCKET = ~SOCKET{0};
constexpr int SOCKET_ERROR = -1;

// Address families and protocols (values of this layer, not the system's).
constexpr int16_t WS_AF_INET = 2;
constexpr int16_t WS_AF_IPX = 6;
constexpr int WS_SOCK_DGRAM = 2;
constexpr int WS_NSPROTO_IPX = 1000;

// Options: level and name.
constexpr int WS_SOL_SOCKET = 0xFFFF;
constexpr int WS_SO_BROADCAST = 0x0020;
constexpr int WS_SO_SNDBUF = 0x1001;
constexpr int WS_SO_RCVBUF = 0x1002;
// getsockopt(WS_NSPROTO_IPX, WS_IPX_ADDRESS): the address of an adapter.
constexpr int WS_IPX_ADDRESS = 0x4007;

constexpr int WS_SD_BOTH = 2;

// WinSock's error codes, as WSAGetLastError gives them.
constexpr int WSAEINTR = 10004;
constexpr int WSAEACCES = 10013;
constexpr int WSAEFAULT = 10014;
constexpr int WSAEINVAL = 10022;
constexpr int WSAEMFILE = 10024;
constexpr int WSAEWOULDBLOCK = 10035;
constexpr int WSAEINPROGRESS = 10036;
constexpr int WSAENOTSOCK = 10038;
constexpr int WSAEMSGSIZE = 10040;
constexpr int WSAEPROTOTYPE = 10041;
constexpr int WSAENOPROTOOPT = 10042;
constexpr int WSAEPROTONOSUPPORT = 10043;
constexpr int WSAEOPNOTSUPP = 10045;
constexpr int WSAEAFNOSUPPORT = 10047;
constexpr int WSAEADDRINUSE = 10048;
constexpr int WSAEADDRNOTAVAIL = 10049;
constexpr int WSAENETDOWN = 10050;
constexpr int WSAENETUNREACH = 10051;
constexpr int WSAECONNRESET = 10054;
constexpr int WSAENOBUFS = 10055;
constexpr int WSAEISCONN = 10056;
constexpr int WSAENOTCONN = 10057;
constexpr int WSAETIMEDOUT = 10060;
constexpr int WSAECONNREFUSED = 10061;
constexpr int WSAEHOSTUNREACH = 10065;
constexpr int WSAVERNOTSUPPORTED = 10092;
constexpr int WSANOTINITIALISED = 10093;
constexpr int WSAHOST_NOT_FOUND = 11001;

// Addresses. Ports, socket numbers and IPv4 addresses are in network byte
// order, as WinSock stores them.
struct SOCKADDR {
  int16_t sa_family;
  char sa_data[14];
};
struct SOCKADDR_IN {
  int16_t sin_family;
  uint16_t sin_port;
  uint32_t sin_addr;
  char sin_zero[8];
};
struct SOCKADDR_IPX {
  int16_t sa_family;
  uint8_t sa_netnum[4];
  uint8_t sa_nodenum[6];
  uint16_t sa_socket;
};
static_assert(sizeof(SOCKADDR_IN) == 16 && sizeof(SOCKADDR_IPX) == 14);

struct IPX_ADDRESS_DATA {
  int32_t adapternum;
  uint8_t netnum[4];
  uint8_t nodenum[6];
  BOOL wan;
  BOOL status;
  int32_t maxpkt;
  uint32_t linkspeed;
};

struct WSADATA {
  WORD wVersion;
  WORD wHighVersion;
  char szDescription[257];
  char szSystemStatus[129];
  uint16_t iMaxSockets;
  uint16_t iMaxUdpDg;
  char* lpVendorInfo;
};

// 0, or a WinSock error code (the version asked for is not 1.1 or higher).
PLATFORM_API int WSAStartup(WORD version, WSADATA* data);
PLATFORM_API int WSACleanup(void);
PLATFORM_API int WSAGetLastError(void);
PLATFORM_API void WSASetLastError(int error);

namespace winsock {

// The datagram socket, or INVALID_SOCKET.
SOCKET socket(int family, int type, int protocol);
// 0 or SOCKET_ERROR. An IPX bind takes its node from the address (all zero:
// the machine's node) and shares the port with other local IPX sockets; a
// node whose address is not this machine's is refused (WSAEADDRNOTAVAIL).
int bind(SOCKET s, const SOCKADDR* address, int length);
// Bytes sent, or SOCKET_ERROR.
int sendto(SOCKET s, const void* data, int length, int flags, const SOCKADDR* to, int toLength);
// Waits for one datagram: its length with its sender's address, 0 once the
// socket has been shut down, or SOCKET_ERROR (WSAEMSGSIZE for a datagram
// longer than the buffer, which is then lost).
int recvfrom(SOCKET s, void* buffer, int length, int flags, SOCKADDR* from, int* fromLength);
int setsockopt(SOCKET s, int level, int name, const void* value, int length);
int getsockopt(SOCKET s, int level, int name, void* value, int* length);
// Wakes a thread waiting in recvfrom on the socket (which then returns 0).
int shutdown(SOCKET s, int how);
int closesocket(SOCKET s);
// The machine's host name; 0 or SOCKET_ERROR.
int gethostname(char* name, int length);
// The first IPv4 address of a host name (network order), or 0 when the name is
// unknown (WSAHOST_NOT_FOUND).
uint32_t gethostbyname(const char* name);
// A dotted IPv4 address in network order; all ones when the text is none.
uint32_t inet_addr(const char* text);

// One of the machine's networks: its own IPv4 address there, the network's
// broadcast address (0 when it has none) and its mask (0 when unknown), all
// in network order.
struct OwnNetwork {
  uint32_t address;
  uint32_t broadcast;
  uint32_t mask;
};
// The machine's networks, at most max of them: QOR_NET_ADDRESS alone when it
// is set (with the broadcast address QOR_NET_BROADCAST or 255.255.255.255),
// else every IPv4 address of an interface that is up and not the loopback, in
// the system's order. The count.
int OwnNetworks(OwnNetwork* out, int max);
// The own IPv4 address (network order): the first of the machine's networks,
// else 0.
uint32_t OwnAddress();
// The own address the system sends from to reach the destination (network
// order): QOR_NET_ADDRESS when it is set; else the address of the network
// the route to the destination leaves by; 0 when there is no route.
uint32_t AddressToward(uint32_t destination);
// The address that sockets bound to "the own address" bind: QOR_NET_ADDRESS,
// or 0 (every address) when it is not set.
uint32_t BindAddress();
// Where broadcasts go (network order): QOR_NET_BROADCAST; else the broadcast
// address of each of the machine's networks that has one, or 255.255.255.255
// when none has. At most max of them; the count. A socket takes them when it
// is made, as the network layer takes the machine's networks when it opens.
int BroadcastAddresses(uint32_t* out, int max);
// The bytes of datagrams the socket has handed to the system that still wait
// to leave (0 for an unknown socket).
int PendingSendBytes(SOCKET s);
// Whether a datagram to the address leaves at once rather than waiting in the
// send buffer for the address's machine to answer address resolution: the
// address is on the network of one of the machine's interfaces that resolve
// addresses (up, not the loopback), and the system holds that machine's
// hardware address now. False for any other address, or when it cannot tell.
bool AddressResolved(uint32_t address);
// Whether the address is on the network of one of those interfaces (and is
// not this machine's own there): its machine answers address resolution
// itself, where a datagram to any other address goes through a router.
bool AddressOnOwnNetwork(uint32_t address);
// Whether a datagram to the address leaves at once: the system holds the
// hardware address of its next hop now, the address's own machine on one of
// the machine's networks (AddressResolved), else the router the system's
// route to the address goes through; or that next hop is across a link that
// resolves no addresses (a point-to-point link, as a VPN's tun device, on
// which a datagram waits for nobody). False where no route leads there, or
// when it cannot tell.
bool NextHopResolved(uint32_t address);
// Has the system ask for the hardware address of the next hop toward the
// address, without waiting: an empty datagram to the address and port from a
// socket made and closed here, so that while it waits for the answer it
// holds no room in any other socket's send buffer.
void AskForAddress(uint32_t address, uint16_t port);

}  // namespace winsock
