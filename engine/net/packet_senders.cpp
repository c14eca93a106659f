// Sending packets: to one destination, everywhere, and on to the other
// transports when a packet arrives on one (the relay), so that machines on
// different transports share one game.
#include <arpa/inet.h>

#include <cstring>
#include <iterator>

#include "engine/net/game_messages.h"
#include "engine/net/lobby.h"
#include "engine/net/transport.h"
#include "pel/core/bytes.h"

namespace {

std::atomic<net::OutgoingFilter> g_outgoingFilter{nullptr};

// Whether the sockets layer refused a datagram for want of room: its send
// buffer is full (of datagrams waiting, for instance, for a neighbour on the
// network to answer for its address). Such a datagram is not waited for: it
// is lost, as a datagram lost on the way is, which the lobby (asked again,
// announced again) and the in-flight protocol (resend requests) survive. No
// send ever holds up the thread that runs the screens or the flight.
bool NoRoom() {
  const int error = WSAGetLastError();
  return error == WSAEWOULDBLOCK || error == WSAENOBUFS;
}

// One attempt: true when the datagram went or was lost for want of room,
// false when the sockets layer refused it otherwise (the error stays set).
bool SendOnce(SOCKET s, const uint8_t* packet, uint32_t size, const SOCKADDR* to, int toLength) {
  return winsock::sendto(s, packet, static_cast<int>(size), 0, to, toLength) == static_cast<int>(size) || NoRoom();
}

// One UDP datagram, naming a game this machine hosts as the destination's
// network knows it.
bool SendUdp(const uint8_t* packet, uint32_t size, const SOCKADDR_IN& to) {
  uint8_t renamed[NET_PACKET_MAX];
  const uint8_t* sent = net::PacketToward(to.sin_addr, packet, size, renamed);
  return SendOnce(netTransport.udpSocket, sent, size, reinterpret_cast<const SOCKADDR*>(&to), sizeof to);
}

uint32_t BuildPacket(uint8_t* out, const uint8_t* payload, uint32_t length, int32_t destination) {
  NetHeaderBuilder build = netTransport.builder.load();
  return (build ? build : BuildLobbyHeader_)(out, payload, length, destination);
}

SOCKADDR_IPX IpxBroadcastAddress() {
  SOCKADDR_IPX a{};
  a.sa_family = WS_AF_IPX;
  std::memcpy(a.sa_netnum, netTransport.ownIpxNetwork, 4);
  std::memset(a.sa_nodenum, 0xFF, 6);
  a.sa_socket = htons(netTransport.ipxSocketNumber);
  return a;
}

// The address under which the peer walk would send to the origin: a UDP
// sender's at the game's port (0 for any other).
uint32_t WalkAddress(const NetOrigin& origin) {
  return origin.source == NET_SOURCE_UDP && net::AtGamePort(origin) ? origin.ip : 0;
}

// Whether the peer in the slot gets a datagram now: a stranger's only as
// StrangerMayGet allows.
bool PeerGets(uint32_t slot) {
  return !netTransport.peerStranger[slot].load() ||
         net::StrangerMayGet(netTransport.udpSocket, netTransport.peers[slot].load());
}

// The destinations whose refusal has been reported since the network opened
// or the flight's peer table was made, under the send lock: a player that
// cannot be reached (no route to its network, an address no datagram can go
// to) is reported once, not at every datagram of a flight, and the others go
// on getting theirs. A stranger's slot is never reported: strangers choose
// their addresses, and each report is a box on the screen. The list holds
// more destinations than the peer table, so that none it holds now is
// reported twice; the oldest makes room.
constexpr uint32_t kIpxBroadcast = 0xFFFFFFFF;  // stands for the IPX broadcast
uint32_t g_reported[NET_PEERS + 1];
uint32_t g_reportedCount = 0;
uint32_t g_reportedNext = 0;

void ReportOnce(uint32_t destination) {
  for (uint32_t i = 0; i < g_reportedCount; ++i)
    if (g_reported[i] == destination) return;
  g_reported[g_reportedNext] = destination;
  g_reportedNext = (g_reportedNext + 1) % std::size(g_reported);
  if (g_reportedCount < std::size(g_reported)) ++g_reportedCount;
  NetReportError_();
}

SOCKADDR_IN PeerAddress(uint32_t address) {
  SOCKADDR_IN a{};
  a.sin_family = WS_AF_INET;
  a.sin_port = htons(netTransport.udpPort);
  a.sin_addr = address;
  return a;
}

// To every transport; a peer whose address is `except` (0: none) gets
// nothing.
void SendEverywhere(const uint8_t* payload, uint32_t length, int32_t destination, uint32_t except = 0) {
  SOCKADDR_IPX ipx = IpxBroadcastAddress();
  IPXSendTo_(&ipx, payload, length, destination);
  for (uint32_t i = 0; i < NET_PEERS; ++i) {
    const uint32_t peer = netTransport.peers[i].load();
    if (!peer) break;
    if (peer == except || !PeerGets(i)) continue;
    SOCKADDR_IN to = PeerAddress(peer);
    UDPSendTo_(&to, payload, length, destination);
  }
  for (HCOMM port : netTransport.comPorts)
    if (port) SerialSendTo_(port, payload, length, destination);
}

// The size of a packet as its own header gives it.
uint32_t PacketSize(const uint8_t* packet) {
  const uint32_t size = packet[1] == NET_LONG_HEADER_MARK ? pelGet32(packet + 4) + NET_LOBBY_HEADER_SIZE
                                                          : packet[2] + NET_GAME_HEADER_SIZE;
  return size <= NET_PACKET_MAX ? size : 0;
}

// Built whatever the current builder: the lobby form with 4 hops, the own
// game's id and the own id as sender. The packet's size, or 0 when the
// payload does not fit.
uint32_t BuildLobbyForm(uint8_t* packet, const uint8_t* payload, uint32_t length, int32_t destination) {
  if (length > NET_PAYLOAD_MAX) return 0;
  uint32_t gameId;
  {
    std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
    gameId = netLobby.ownGame.gameId;
  }
  std::memset(packet, 0, NET_LOBBY_HEADER_SIZE);
  packet[0] = NET_PACKET_MARK;
  packet[1] = NET_LONG_HEADER_MARK;
  pelPut32(packet + 4, length);
  packet[8] = NET_FORM_HOPS;
  packet[9] = NetChecksum_(payload, length);
  pelPut32(packet + 12, gameId);
  pelPut32(packet + 16, netTransport.ownPlayerId.load());
  pelPut32(packet + 20, static_cast<uint32_t>(destination));
  if (length) std::memcpy(packet + NET_LOBBY_HEADER_SIZE, payload, length);
  return NET_LOBBY_HEADER_SIZE + length;
}

// SendPacketToAll_, but a peer whose address is `except` (0: none) gets
// nothing.
void SendPacketToAllBut(const uint8_t* packet, uint32_t size, uint32_t except) {
  if (net::OutgoingFilter keep = g_outgoingFilter.load(); keep && !keep(packet, size)) return;
  std::lock_guard<std::recursive_mutex> lock(netLocks.send);
  if (netTransport.ipxSocket != INVALID_SOCKET) {
    const SOCKADDR_IPX to = IpxBroadcastAddress();
    if (!SendOnce(netTransport.ipxSocket, packet, size, reinterpret_cast<const SOCKADDR*>(&to), sizeof to))
      ReportOnce(kIpxBroadcast);
  }
  if (netTransport.udpSocket != INVALID_SOCKET) {
    for (uint32_t i = 0; i < NET_PEERS; ++i) {
      const uint32_t peer = netTransport.peers[i].load();
      if (!peer) break;
      if (peer == except || !PeerGets(i)) continue;
      if (!SendUdp(packet, size, PeerAddress(peer)) && !netTransport.peerStranger[i].load()) ReportOnce(peer);
    }
  }
  for (HCOMM port : netTransport.comPorts) {
    DWORD written = 0;
    if (port) WriteComm(port, packet, size, &written);
  }
}

}  // namespace

void net::SetOutgoingFilter(OutgoingFilter keep) { g_outgoingFilter = keep; }

extern "C" {

int32_t IPXSendTo_(SOCKADDR_IPX* address, const uint8_t* payload, uint32_t length, int32_t destination) {
  if (netTransport.ipxSocket == INVALID_SOCKET) return 0;
  address->sa_family = WS_AF_IPX;
  address->sa_socket = htons(netTransport.ipxSocketNumber);
  uint8_t packet[NET_PACKET_MAX];
  const uint32_t size = BuildPacket(packet, payload, length, destination);
  if (size)
    SendOnce(netTransport.ipxSocket, packet, size, reinterpret_cast<const SOCKADDR*>(address), sizeof *address);
  return 1;
}

int32_t UDPSendTo_(SOCKADDR_IN* address, const uint8_t* payload, uint32_t length, int32_t destination) {
  if (netTransport.udpSocket == INVALID_SOCKET) return 0;
  address->sin_family = WS_AF_INET;
  address->sin_port = htons(netTransport.udpPort);
  uint8_t packet[NET_PACKET_MAX];
  const uint32_t size = BuildPacket(packet, payload, length, destination);
  if (size) SendUdp(packet, size, *address);
  return 1;
}

int32_t SerialSendTo_(HCOMM port, const uint8_t* payload, uint32_t length, int32_t destination) {
  uint8_t packet[NET_PACKET_MAX];
  const uint32_t size = BuildPacket(packet, payload, length, destination);
  DWORD written = 0;
  if (size) WriteComm(port, packet, size, &written);
  return 1;
}

void IPXBroadcastLobbyMessage_(const uint8_t* payload, uint32_t length) {
  SOCKADDR_IPX to = IpxBroadcastAddress();
  IPXSendTo_(&to, payload, length, 0);
}

void UDPSendLobbyMessageToPeers_(const uint8_t* payload, uint32_t length) {
  for (uint32_t i = 0; i < NET_PEERS; ++i) {
    const uint32_t peer = netTransport.peers[i].load();
    if (!peer) break;
    if (!PeerGets(i)) continue;
    SOCKADDR_IN to = PeerAddress(peer);
    UDPSendTo_(&to, payload, length, 0);
  }
}

void SerialSendLobbyMessage_(const uint8_t* payload, uint32_t length) {
  for (HCOMM port : netTransport.comPorts)
    if (port) SerialSendTo_(port, payload, length, 0);
}

void SendLobbyMessage_(const uint8_t* payload, uint32_t length) { SendEverywhere(payload, length, 0); }

void SendLobbyMessageToPlayer_(const uint8_t* payload, uint32_t length, int32_t destination) {
  SendEverywhere(payload, length, destination);
}

// To 255.255.255.255: one datagram to each broadcast address of the sockets
// layer (every network of the machine), each naming a hosted game by the
// machine's address on that network.
void BroadcastLobbyMessage_(const uint8_t* payload, uint32_t length) {
  if (netTransport.udpSocket == INVALID_SOCKET) return;
  uint8_t packet[NET_PACKET_MAX];
  const uint32_t size = BuildPacket(packet, payload, length, 0);
  if (!size) return;
  uint32_t broadcasts[NET_OWN_NETWORKS];
  const int count = winsock::BroadcastAddresses(broadcasts, NET_OWN_NETWORKS);
  for (int i = 0; i < count; ++i) SendUdp(packet, size, PeerAddress(broadcasts[i]));
}

void SendLobbyFormToAll_(const uint8_t* payload, uint32_t length, int32_t destination) {
  uint8_t packet[NET_PACKET_MAX];
  if (const uint32_t size = BuildLobbyForm(packet, payload, length, destination)) SendPacketToAll_(packet, size);
}

void SendPacketToAll_(const uint8_t* packet, uint32_t size) { SendPacketToAllBut(packet, size, 0); }

// A packet from UDP goes on to IPX, one from IPX to UDP, one from COM2 to
// COM4 to UDP; one from COM1 goes nowhere, and nothing is relayed to a COM
// port. One attempt per destination, no lock.
void RelayPacket_(const uint8_t* packet, uint32_t source) {
  if (source == NET_SOURCE_UDP && netTransport.ipxSocket != INVALID_SOCKET) {
    IPXSendBroadcast_(packet);
  } else if (source == NET_SOURCE_IPX && netTransport.udpSocket != INVALID_SOCKET) {
    UDPSendToPeers_(packet);
  } else if (source >= 1 && source < NET_COM_PORTS && netTransport.udpSocket != INVALID_SOCKET) {
    UDPSendToPeers_(packet);
  }
}

void UDPSendToPeers_(const uint8_t* packet) {
  const uint32_t size = PacketSize(packet);
  if (!size || netTransport.udpSocket == INVALID_SOCKET) return;
  for (uint32_t i = 0; i < NET_PEERS; ++i) {
    const uint32_t peer = netTransport.peers[i].load();
    if (!peer) break;
    if (PeerGets(i)) SendUdp(packet, size, PeerAddress(peer));
  }
}

void IPXSendBroadcast_(const uint8_t* packet) {
  const uint32_t size = PacketSize(packet);
  if (!size || netTransport.ipxSocket == INVALID_SOCKET) return;
  const SOCKADDR_IPX to = IpxBroadcastAddress();
  winsock::sendto(netTransport.ipxSocket, packet, static_cast<int>(size), 0, reinterpret_cast<const SOCKADDR*>(&to),
                  sizeof to);
}

}  // extern "C"

namespace net {

// One attempt, as a relay makes: the lobby lists' lock may be held, and a
// lost answer is asked for again.
void SendPacketTo(const NetOrigin& origin, const uint8_t* packet, uint32_t size) {
  if (!HasAddress(origin) || !size) return;
  if (origin.source == NET_SOURCE_UDP && netTransport.udpSocket != INVALID_SOCKET) {
    SOCKADDR_IN to{};
    to.sin_family = WS_AF_INET;
    to.sin_port = origin.port;
    to.sin_addr = origin.ip;
    SendUdp(packet, size, to);
  } else if (origin.source == NET_SOURCE_IPX && netTransport.ipxSocket != INVALID_SOCKET) {
    SOCKADDR_IPX to{};
    to.sa_family = WS_AF_IPX;
    std::memcpy(to.sa_netnum, netTransport.ownIpxNetwork, 4);
    std::memcpy(to.sa_nodenum, origin.node, 6);
    to.sa_socket = origin.port;
    winsock::sendto(netTransport.ipxSocket, packet, static_cast<int>(size), 0, reinterpret_cast<const SOCKADDR*>(&to),
                    sizeof to);
  }
}

bool RoomForStrangers(SOCKET s) {
  int32_t buffer = 0;
  int length = sizeof buffer;
  if (winsock::getsockopt(s, WS_SOL_SOCKET, WS_SO_SNDBUF, &buffer, &length) != 0) buffer = 0;
  return winsock::PendingSendBytes(s) <= buffer / 2;
}

bool StrangerMayGet(SOCKET s, uint32_t address) {
  return RoomForStrangers(s) || winsock::NextHopResolved(address);
}

// The packet to the stranger's origin now if it may go (StrangerMayGet);
// otherwise, when asked, waiting for its next hop's address (WaitForAddress).
static void ToStranger(const NetOrigin& origin, const uint8_t* payload, uint32_t length, int32_t destination,
                       bool mayWait) {
  const SOCKET s = origin.source == NET_SOURCE_IPX ? netTransport.ipxSocket : netTransport.udpSocket;
  if (!HasAddress(origin) || s == INVALID_SOCKET) return;
  uint8_t packet[NET_PACKET_MAX];
  const uint32_t size = BuildPacket(packet, payload, length, destination);
  if (StrangerMayGet(s, MachineAddress(origin))) SendPacketTo(origin, packet, size);
  else if (mayWait && size) WaitForAddress(origin, packet, size);
}

void SendToStranger(const NetOrigin& origin, const uint8_t* payload, uint32_t length, int32_t destination) {
  ToStranger(origin, payload, length, destination, false);
}

void ForgetReportedDestinations() {
  std::lock_guard<std::recursive_mutex> lock(netLocks.send);
  g_reportedCount = 0;
  g_reportedNext = 0;
}

// Where the peers do not reach the origin, it gets the packet straight and
// not also from the peer walk (a stranger's slot there, which the walk may
// serve), so that it gets it once; as a stranger's answer when asked, which
// waits for its address when it cannot go now.
static void SendEverywhereAndTo(const uint8_t* payload, uint32_t length, int32_t destination,
                                const NetOrigin& origin, bool asStranger) {
  if (PeersReach(origin)) {
    SendLobbyMessageToPlayer_(payload, length, destination);
    return;
  }
  SendEverywhere(payload, length, destination, WalkAddress(origin));
  if (asStranger) {
    ToStranger(origin, payload, length, destination, true);
    return;
  }
  uint8_t packet[NET_PACKET_MAX];
  SendPacketTo(origin, packet, BuildPacket(packet, payload, length, destination));
}

void SendLobbyMessageAndTo(const uint8_t* payload, uint32_t length, int32_t destination, const NetOrigin& origin) {
  SendEverywhereAndTo(payload, length, destination, origin, false);
}

void AnswerApplicant(const uint8_t* payload, uint32_t length, int32_t destination, const NetOrigin& origin) {
  SendEverywhereAndTo(payload, length, destination, origin, true);
}

void SendLobbyFormToAllAndTo(const uint8_t* payload, uint32_t length, int32_t destination, const NetOrigin& origin) {
  uint8_t packet[NET_PACKET_MAX];
  const uint32_t size = BuildLobbyForm(packet, payload, length, destination);
  if (!size) return;
  if (PeersReach(origin)) {
    SendPacketToAll_(packet, size);
    return;
  }
  SendPacketToAllBut(packet, size, WalkAddress(origin));
  SendPacketTo(origin, packet, size);
}

}  // namespace net
