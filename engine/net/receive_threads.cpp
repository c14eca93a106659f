// The receive threads: one per open transport (UDP, IPX, each serial port).
// Each hands every packet it accepts to the current packet handler on its
// own thread. Only a whole packet reaches a handler: a datagram shorter than
// its header, or one that announces more payload than arrived, is dropped.
#include <arpa/inet.h>

#include <chrono>
#include <cstring>

#include "engine/net/lobby.h"
#include "engine/net/transport.h"
#include "pel/core/bytes.h"
#include "platform/clock.h"

namespace {

uint32_t HeaderSize(const uint8_t* header) {
  return header[1] == NET_LONG_HEADER_MARK ? NET_LOBBY_HEADER_SIZE : NET_GAME_HEADER_SIZE;
}

int32_t CallHandler(const uint8_t* header, const uint8_t* payload, uint32_t source) {
  NetPacketHandler handler = netTransport.handler.load();
  return handler ? handler(header, payload, source) : 0;
}

void Deliver(const uint8_t* packet, uint32_t source) { CallHandler(packet, packet + HeaderSize(packet), source); }

// A failed receive is tried again; one that keeps failing does not spin.
void AfterReceiveError() {
  if (WSAGetLastError() != WSAEMSGSIZE) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The origin of the packet the thread is handing over, while it does.
thread_local NetOrigin t_origin;

bool WaitPort(void* port, uint32_t count) { return SerialWaitBytes_(static_cast<HCOMM>(port), count); }

bool ReadPort(void* port, uint8_t* out, uint32_t count) {
  DWORD got = 0;
  return ReadComm(static_cast<HCOMM>(port), out, count, &got) && got == count;
}

}  // namespace

void UDPReceiveThread() {
  netTransport.runFlag = NET_RUN_RUNNING;
  uint8_t buffer[NET_PACKET_MAX];
  do {
    SOCKADDR_IN from{};
    int fromLength = sizeof from;
    const int n = winsock::recvfrom(netTransport.udpSocket, buffer, sizeof buffer, 0, reinterpret_cast<SOCKADDR*>(&from),
                                    &fromLength);
    if (n == SOCKET_ERROR) {
      AfterReceiveError();
      continue;
    }
    // The machine's own datagrams (its broadcasts heard back, from whichever
    // of its addresses they left by) are dropped, and so are those whose
    // source names no one machine (a network's broadcast address among
    // them): whatever answered them would go to every machine there, one
    // broadcast for each forged datagram.
    if (n == 0 || net::IsOwnAddress(from.sin_addr) || net::NamesNoMachine(from.sin_addr)) continue;
    if (!NetPacketSize_(buffer, static_cast<uint32_t>(n))) continue;
    // The sender is not learned here: the lobby's handler learns it once its
    // packet has passed the handler's checks.
    NetOrigin origin;
    origin.source = NET_SOURCE_UDP;
    origin.ip = from.sin_addr;
    origin.port = from.sin_port;
    net::OriginScope scope(origin);
    Deliver(buffer, NET_SOURCE_UDP);
  } while (netTransport.runFlag.load() != NET_RUN_STOP);
}

void IPXReceiveThread() {
  netTransport.runFlag = NET_RUN_RUNNING;
  uint8_t buffer[NET_PACKET_MAX];
  do {
    SOCKADDR_IPX from{};
    int fromLength = sizeof from;
    const int n = winsock::recvfrom(netTransport.ipxSocket, buffer, sizeof buffer, 0, reinterpret_cast<SOCKADDR*>(&from),
                                    &fromLength);
    if (n == SOCKET_ERROR) {
      AfterReceiveError();
      continue;
    }
    // The own node's datagrams are dropped; the network number is not
    // compared. A node that names no one machine (the address it names is
    // the one the datagram came from) is nobody's, as over UDP.
    if (n == 0 || std::memcmp(from.sa_nodenum, netTransport.ownIpxNode, 6) == 0) continue;
    uint32_t named;
    std::memcpy(&named, from.sa_nodenum, 4);
    if (net::NamesNoMachine(named)) continue;
    if (!NetPacketSize_(buffer, static_cast<uint32_t>(n))) continue;
    NetOrigin origin;
    origin.source = NET_SOURCE_IPX;
    std::memcpy(origin.node, from.sa_nodenum, 6);
    origin.port = from.sa_socket;
    net::OriginScope scope(origin);
    Deliver(buffer, NET_SOURCE_IPX);
  } while (netTransport.runFlag.load() != NET_RUN_STOP);
}

void SerialReceiveThread(uint32_t index) {
  HCOMM port = netTransport.comPorts[index];
  netTransport.runFlag = NET_RUN_RUNNING;
  SetCommMask(port, EV_RXCHAR | EV_RXFLAG);
  const net::SerialSource source = net::PortSource(port);
  NetOrigin origin;
  origin.source = index;
  net::OriginScope scope(origin);
  do {
    if (!net::ReadSerialPacket(source, index, CallHandler)) return;
  } while (netTransport.runFlag.load() != NET_RUN_STOP);
}

bool SerialWaitBytes_(HCOMM port, uint32_t count) {
  DWORD errors = 0;
  COMSTAT state{};
  ClearCommError(port, &errors, &state);
  while (state.cbInQue < count && netTransport.networkOpen.load()) {
    DWORD events = 0;
    if (!WaitCommEvent(port, &events, nullptr)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ClearCommError(port, &errors, &state);
  }
  return netTransport.networkOpen.load() != 0;
}

bool SerialReadHeader_(uint8_t* header, const net::SerialSource& port) {
  for (;;) {
    uint8_t b = 0;
    if (!port.wait(port.context, 1)) return false;
    if (!port.read(port.context, &b, 1) || b != NET_PACKET_MARK) continue;
    header[0] = b;
    if (!port.wait(port.context, 1)) return false;
    if (!port.read(port.context, header + 1, 1)) continue;
    const uint32_t rest = HeaderSize(header) - 2;
    if (!port.wait(port.context, rest)) return false;
    if (port.read(port.context, header + 2, rest)) return true;
  }
}

// One program: the same address and port, and over IPX the same whole node.
bool NetOrigin::operator==(const NetOrigin& o) const {
  return source == o.source && ip == o.ip && std::memcmp(node, o.node, 6) == 0 && port == o.port;
}

namespace net {

NetOrigin PacketOrigin(uint32_t source) {
  if (t_origin.known()) return t_origin;
  NetOrigin handed;
  handed.source = source;
  return handed;
}

bool HasAddress(const NetOrigin& origin) {
  static constexpr uint8_t kNoNode[6] = {};
  if (origin.source == NET_SOURCE_UDP) return origin.ip != 0;
  if (origin.source == NET_SOURCE_IPX) return std::memcmp(origin.node, kNoNode, 6) != 0;
  return false;
}

bool SameMachine(const NetOrigin& a, const NetOrigin& b) {
  return a.source == b.source && MachineAddress(a) == MachineAddress(b);
}

bool NamesMachine(const NetOrigin& origin) { return HasAddress(origin) || origin.source < NET_COM_PORTS; }

uint32_t MachineAddress(const NetOrigin& origin) {
  if (!HasAddress(origin)) return 0;
  if (origin.source == NET_SOURCE_UDP) return origin.ip;
  uint32_t address;
  std::memcpy(&address, origin.node, 4);
  return address;
}

NetOrigin UdpGameOrigin(uint32_t ip) {
  NetOrigin o;
  o.source = NET_SOURCE_UDP;
  o.ip = ip;
  o.port = htons(netTransport.udpPort);
  return o;
}

NetOrigin IpxGameOrigin(const uint8_t node[6]) {
  NetOrigin o;
  o.source = NET_SOURCE_IPX;
  std::memcpy(o.node, node, 6);
  o.port = htons(netTransport.ipxSocketNumber);
  return o;
}

bool AtGamePort(const NetOrigin& origin) {
  if (origin.source == NET_SOURCE_UDP) return origin.port == htons(netTransport.udpPort);
  if (origin.source == NET_SOURCE_IPX) return origin.port == htons(netTransport.ipxSocketNumber);
  return true;  // a serial line has no ports
}

bool PeersReach(const NetOrigin& origin) {
  if (!HasAddress(origin)) return true;
  if (!AtGamePort(origin)) return false;
  if (origin.source == NET_SOURCE_IPX) return netTransport.ipxSocket != INVALID_SOCKET;  // the broadcast
  for (uint32_t i = 0; i < NET_PEERS; ++i) {
    const uint32_t peer = netTransport.peers[i].load();
    if (!peer) break;
    if (peer == origin.ip) return !netTransport.peerStranger[i].load();
  }
  return false;
}

OriginScope::OriginScope(const NetOrigin& origin) { t_origin = origin; }
OriginScope::~OriginScope() { t_origin = NetOrigin{}; }

namespace {

bool Silent(uint32_t slot, uint32_t now) {
  return netTransport.peerKind[slot] == NetPeerKind::Learned && now - netTransport.peerHeard[slot] > NET_PEER_SILENCE_MS;
}

void RemovePeerSlot(uint32_t slot) {
  for (uint32_t i = slot; i + 1 < NET_PEERS; ++i) {
    netTransport.peers[i] = netTransport.peers[i + 1].load();
    netTransport.peerKind[i] = netTransport.peerKind[i + 1];
    netTransport.peerHeard[i] = netTransport.peerHeard[i + 1];
    netTransport.peerStranger[i] = netTransport.peerStranger[i + 1].load();
  }
  netTransport.peers[NET_PEERS - 1] = 0;
  netTransport.peerKind[NET_PEERS - 1] = NetPeerKind::Fixed;
  netTransport.peerHeard[NET_PEERS - 1] = 0;
  netTransport.peerStranger[NET_PEERS - 1] = false;
}

void FillPeerSlot(uint32_t slot, uint32_t address, uint32_t now, bool player) {
  netTransport.peerKind[slot] = NetPeerKind::Learned;
  netTransport.peerHeard[slot] = now;
  netTransport.peerStranger[slot] = !player;
  netTransport.peers[slot] = address;
}

}  // namespace

void LearnPeer(uint32_t address, bool player, bool (*keep)(uint32_t address)) {
  if (!address || IsOwnAddress(address)) return;
  std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
  const uint32_t now = GetTickCount();
  // The learned slots that may give way: not held by the own game's players.
  auto loose = [&](uint32_t i) {
    const uint32_t held = netTransport.peers[i].load();
    return held && netTransport.peerKind[i] == NetPeerKind::Learned && !(keep && keep(held));
  };
  // A listed applicant keeps a player's right to a slot, though its
  // datagrams go as a stranger's until the host accepts it.
  const bool entitled = player || (keep && keep(address));
  uint32_t strangers = 0;
  for (uint32_t i = 0; i < NET_PEERS; ++i) {
    if (netTransport.peers[i].load() == address) {
      if (netTransport.peerKind[i] == NetPeerKind::Learned) {
        netTransport.peerHeard[i] = now;
        netTransport.peerStranger[i] = !player;
      }
      return;
    }
    if (loose(i)) ++strangers;
  }
  // A silent stranger makes room first.
  for (uint32_t i = 0; i < NET_PEERS; ++i)
    if (loose(i) && Silent(i, now)) {
      FillPeerSlot(i, address, now, player);
      return;
    }
  if (!entitled && strangers >= NET_STRANGER_PEERS) return;
  for (uint32_t i = 0; i < NET_PEERS; ++i)
    if (!netTransport.peers[i].load()) {
      FillPeerSlot(i, address, now, player);
      return;
    }
  if (!entitled) return;
  // A full table: a player displaces the stranger heard longest ago.
  uint32_t oldest = NET_PEERS;
  for (uint32_t i = 0; i < NET_PEERS; ++i)
    if (loose(i) && (oldest == NET_PEERS || now - netTransport.peerHeard[i] > now - netTransport.peerHeard[oldest]))
      oldest = i;
  if (oldest < NET_PEERS) FillPeerSlot(oldest, address, now, player);
}

void ForgetSilentPeers(bool (*keep)(uint32_t address)) {
  std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
  const uint32_t now = GetTickCount();
  for (uint32_t i = 0; i < NET_PEERS;) {
    const uint32_t address = netTransport.peers[i].load();
    if (address && Silent(i, now) && !(keep && keep(address)))
      RemovePeerSlot(i);
    else
      ++i;
  }
}

void FixPeers() {
  std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
  for (uint32_t i = 0; i < NET_PEERS; ++i) {
    netTransport.peerKind[i] = NetPeerKind::Fixed;
    netTransport.peerHeard[i] = 0;
    netTransport.peerStranger[i] = false;
  }
}

SerialSource PortSource(HCOMM port) { return SerialSource{WaitPort, ReadPort, port}; }

bool ReadSerialPacket(const SerialSource& source, uint32_t sourceCode, NetPacketHandler deliver) {
  uint8_t packet[NET_PACKET_MAX];
  if (!SerialReadHeader_(packet, source)) return false;
  const bool isLong = packet[1] == NET_LONG_HEADER_MARK;
  const uint32_t headerSize = HeaderSize(packet);
  const uint32_t length = isLong ? pelGet32(packet + 4) : packet[2];
  // More than a receiver keeps: dropped; the search for the next "t" starts
  // behind the header.
  if (length > NET_PAYLOAD_MAX) return true;
  if (!source.wait(source.context, length)) return false;
  if (length && !source.read(source.context, packet + headerSize, length)) return true;
  const uint8_t expected = isLong ? packet[9] : packet[3];
  if (NetChecksum_(packet + headerSize, length) == expected && deliver) deliver(packet, packet + headerSize, sourceCode);
  return true;
}

void StopReceiveThreads() {
  netTransport.runFlag = NET_RUN_STOP;
  if (netTransport.udpSocket != INVALID_SOCKET) winsock::shutdown(netTransport.udpSocket, WS_SD_BOTH);
  if (netTransport.ipxSocket != INVALID_SOCKET) winsock::shutdown(netTransport.ipxSocket, WS_SD_BOTH);
  for (uint32_t i = 0; i < NET_COM_PORTS; ++i)
    if (netTransport.comPorts[i]) SetCommMask(netTransport.comPorts[i], 0);
  if (netTransport.udpThread.joinable()) netTransport.udpThread.join();
  if (netTransport.ipxThread.joinable()) netTransport.ipxThread.join();
  for (auto& reader : netTransport.comThreads)
    if (reader.joinable()) reader.join();
  StopAnswerWatch();
}

}  // namespace net
