// The sockets layer's start and end, the machine's own addresses, and the
// translation of peer address texts.
#include <cctype>
#include <cstring>

#include "engine/net/transport.h"

extern "C" {

int32_t NetStartup_(void) {
  if (netTransport.winsockStarted) return 1;
  WSADATA data;
  if (WSAStartup(0x0101, &data) != 0) return 0;
  if (data.wVersion != 0x0101) {
    WSACleanup();
    return 0;
  }
  NetGetOwnAddresses_();
  netTransport.winsockStarted = true;
  return 1;
}

// Nothing calls it; it stops the receive threads before their sockets go.
void NetShutdown_(void) {
  net::StopReceiveThreads();
  if (netTransport.ipxSocket != INVALID_SOCKET) winsock::closesocket(netTransport.ipxSocket);
  if (netTransport.udpSocket != INVALID_SOCKET) winsock::closesocket(netTransport.udpSocket);
  netTransport.ipxSocket = INVALID_SOCKET;
  netTransport.udpSocket = INVALID_SOCKET;
  if (netTransport.winsockStarted) WSACleanup();
  netTransport.winsockStarted = false;
}

// The machine's networks come from its interfaces (or the one address the
// environment names), and the own IPv4 address is the first network's; the
// own IPX address comes from the IPX layer's adapter 1, whose answer is taken
// unchecked.
void NetGetOwnAddresses_(void) {
  netTransport.ownIp = 0;
  netTransport.ownNetworkCount = 0;
  SOCKET s = winsock::socket(WS_AF_INET, WS_SOCK_DGRAM, 0);
  if (s != INVALID_SOCKET) {
    const int count = winsock::OwnNetworks(netTransport.ownNetworks, NET_OWN_NETWORKS);
    netTransport.ownNetworkCount = count > 0 ? static_cast<uint32_t>(count) : 0;
    if (netTransport.ownNetworkCount) netTransport.ownIp = netTransport.ownNetworks[0].address;
    winsock::closesocket(s);
  }
  std::memset(netTransport.ownIpxNetwork, 0, 4);
  std::memset(netTransport.ownIpxNode, 0, 6);
  s = winsock::socket(WS_AF_IPX, WS_SOCK_DGRAM, WS_NSPROTO_IPX);
  if (s == INVALID_SOCKET) return;
  SOCKADDR_IPX any{};
  any.sa_family = WS_AF_IPX;
  winsock::bind(s, reinterpret_cast<const SOCKADDR*>(&any), sizeof any);
  IPX_ADDRESS_DATA adapter{};
  adapter.adapternum = 1;
  int length = sizeof adapter;
  winsock::getsockopt(s, WS_NSPROTO_IPX, WS_IPX_ADDRESS, &adapter, &length);
  std::memcpy(netTransport.ownIpxNetwork, adapter.netnum, 4);
  std::memcpy(netTransport.ownIpxNode, adapter.nodenum, 6);
  winsock::closesocket(s);
}

uint32_t NetResolveAddress_(const char* text) {
  if (!text) return 0xFFFFFFFF;
  if (std::isalpha(static_cast<unsigned char>(text[0]))) return winsock::gethostbyname(text);
  return winsock::inet_addr(text);
}

}  // extern "C"
