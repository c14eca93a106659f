// The receive threads: one per open transport (UDP, IPX, each serial port).
// Each hands every packet it accepts to the current packet handler on its
// own thread. Only a whole packet reaches a handler: a datagram shorter than
// its header, or one that announces more payload than arrived, is dropped.
#include <chrono>
#include <cstring>

#include "engine/net/transport.h"
#include "pel/core/bytes.h"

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

// A sender not yet in the table goes into its first empty slot; a full table
// learns nothing. Only the UDP thread adds to the table in the lobby.
void LearnPeer(uint32_t address) {
  for (auto& slot : netTransport.peers)
    if (slot.load() == address) return;
  for (auto& slot : netTransport.peers) {
    uint32_t empty = 0;
    if (slot.compare_exchange_strong(empty, address)) return;
  }
}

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
    if (n == 0 || from.sin_addr == netTransport.ownIp) continue;
    // A sender is learned only from a datagram that is a packet.
    if (!NetPacketSize_(buffer, static_cast<uint32_t>(n))) continue;
    LearnPeer(from.sin_addr);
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
    // compared.
    if (n == 0 || std::memcmp(from.sa_nodenum, netTransport.ownIpxNode, 6) == 0) continue;
    if (!NetPacketSize_(buffer, static_cast<uint32_t>(n))) continue;
    Deliver(buffer, NET_SOURCE_IPX);
  } while (netTransport.runFlag.load() != NET_RUN_STOP);
}

void SerialReceiveThread(uint32_t index) {
  HCOMM port = netTransport.comPorts[index];
  netTransport.runFlag = NET_RUN_RUNNING;
  SetCommMask(port, EV_RXCHAR | EV_RXFLAG);
  const net::SerialSource source = net::PortSource(port);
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

namespace net {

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
}

}  // namespace net
