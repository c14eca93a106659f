// Bringing the network up and down: the transports a start record names,
// one receive thread per transport, and the orderly end of all of it.
#include <arpa/inet.h>

#include <chrono>
#include <cstring>
#include <system_error>

#include "engine/net/game_messages.h"
#include "engine/net/lobby.h"
#include "engine/net/network.h"
#include "engine/net/transport.h"

namespace {

constexpr int32_t kSocketBuffer = 16384;
constexpr int kBroadcastChecks = 200;

// Waits, 1 ms at a time, until the new receive thread runs, then marks the
// start as going on for the next one.
void AwaitThread() {
  while (netTransport.runFlag.load() != NET_RUN_RUNNING) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  netTransport.runFlag = NET_RUN_STARTING;
}

template <typename Body>
bool StartThread(std::thread* thread, Body body) {
  try {
    *thread = std::thread(body);
  } catch (const std::system_error&) {
    return false;
  }
  AwaitThread();
  return true;
}

// Buffer sizes are asked for; a refusal is only reported.
void SetBuffers(SOCKET s) {
  if (winsock::setsockopt(s, WS_SOL_SOCKET, WS_SO_RCVBUF, &kSocketBuffer, sizeof kSocketBuffer) != 0)
    NetReportError_();
  if (winsock::setsockopt(s, WS_SOL_SOCKET, WS_SO_SNDBUF, &kSocketBuffer, sizeof kSocketBuffer) != 0)
    NetReportError_();
}

void CloseSockets() {
  if (netTransport.ipxSocket != INVALID_SOCKET) winsock::closesocket(netTransport.ipxSocket);
  if (netTransport.udpSocket != INVALID_SOCKET) winsock::closesocket(netTransport.udpSocket);
  netTransport.ipxSocket = INVALID_SOCKET;
  netTransport.udpSocket = INVALID_SOCKET;
}

int32_t SetUpIpx() {
  if (netTransport.ipxSocket == INVALID_SOCKET) return NET_ERROR_IPX_BIND;
  SOCKADDR_IPX own{};
  own.sa_family = WS_AF_IPX;
  std::memcpy(own.sa_netnum, netTransport.ownIpxNetwork, 4);
  std::memcpy(own.sa_nodenum, netTransport.ownIpxNode, 6);
  own.sa_socket = htons(netTransport.ipxSocketNumber);
  if (winsock::bind(netTransport.ipxSocket, reinterpret_cast<const SOCKADDR*>(&own), sizeof own) != 0)
    return NET_ERROR_IPX_BIND;
  const int32_t on = 1;
  winsock::setsockopt(netTransport.ipxSocket, WS_SOL_SOCKET, WS_SO_BROADCAST, &on, sizeof on);
  int32_t value = 0;
  for (int i = 0; i < kBroadcastChecks && value != 1; ++i) {
    NetDelay_(10);
    int length = sizeof value;
    value = 0;
    winsock::getsockopt(netTransport.ipxSocket, WS_SOL_SOCKET, WS_SO_BROADCAST, &value, &length);
  }
  if (value == 0) return NET_ERROR_IPX_BROADCAST;
  SetBuffers(netTransport.ipxSocket);
  return NET_STARTED;
}

// The peer table from the record's texts: an empty text, or one that names
// no address, leaves its slot empty; a text naming this machine takes no
// slot.
void FillPeers(const NetStartRecord& start) {
  for (auto& slot : netTransport.peers) slot = 0;
  net::FixPeers();
  uint32_t next = 0;
  for (uint32_t i = 0; i < NET_PEER_TEXTS && next < NET_PEERS; ++i) {
    char text[NET_PEER_TEXT_SIZE + 1];
    std::memcpy(text, start.peers[i], NET_PEER_TEXT_SIZE);
    text[NET_PEER_TEXT_SIZE] = '\0';
    if (!text[0]) {
      ++next;
      continue;
    }
    const uint32_t address = NetResolveAddress_(text);
    if (address == 0 || address == 0xFFFFFFFF) {
      ++next;
      continue;
    }
    if (net::IsOwnAddress(address)) continue;
    netTransport.peers[next++] = address;
  }
}

int32_t SetUpUdp(const NetStartRecord& start) {
  if (netTransport.udpSocket == INVALID_SOCKET) return NET_ERROR_UDP_BIND;
  SOCKADDR_IN own{};
  own.sin_family = WS_AF_INET;
  own.sin_port = htons(netTransport.udpPort);
  own.sin_addr = winsock::BindAddress();
  if (winsock::bind(netTransport.udpSocket, reinterpret_cast<const SOCKADDR*>(&own), sizeof own) != 0)
    return NET_ERROR_UDP_BIND;
  const int32_t on = 1;
  winsock::setsockopt(netTransport.udpSocket, WS_SOL_SOCKET, WS_SO_BROADCAST, &on, sizeof on);
  SetBuffers(netTransport.udpSocket);
  FillPeers(start);
  return NET_STARTED;
}

bool AnyReceiveThread() {
  if (netTransport.udpThread.joinable() || netTransport.ipxThread.joinable()) return true;
  for (const auto& reader : netTransport.comThreads)
    if (reader.joinable()) return true;
  return false;
}

void ClosePorts() {
  for (HCOMM& port : netTransport.comPorts) {
    if (port) CloseComm(port);
    port = nullptr;
  }
}

}  // namespace

extern "C" {

int32_t _InitMultiPlayer(NetStartRecord start) {
  // A start over a network that was never closed: its receive threads stop
  // before the sockets and ports they read are replaced, and start again on
  // the new ones.
  if (AnyReceiveThread()) {
    netTransport.networkOpen = 0;
    net::StopReceiveThreads();
    ClosePorts();
  }
  netTransport.headerLength = NET_LOBBY_HEADER_SIZE;
  netTransport.networkOpen = 1;
  netTransport.handler = LobbyPacketHandler;
  netTransport.builder = BuildLobbyHeader_;
  {
    std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
    netLobby.host = 0;
    netTransport.hostedGameId = 0;
  }
  netTransport.ownPlayerId = 0;
  ClearReorderStore_();
  net::ForgetReportedDestinations();
  // The locks live as long as the process: a second start keeps them.

  CloseSockets();
  {
    std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
    _ClearLinkList();
    std::memset(&netLobby.ownGame, 0, sizeof netLobby.ownGame);
  }

  netTransport.udpPort = static_cast<uint16_t>(start.udpPort);
  netTransport.ipxSocketNumber = static_cast<uint16_t>(start.ipxSocket);
  NetStartup_();

  if (netTransport.ipxSocketNumber)
    netTransport.ipxSocket = winsock::socket(WS_AF_IPX, WS_SOCK_DGRAM, WS_NSPROTO_IPX);
  if (netTransport.udpPort) netTransport.udpSocket = winsock::socket(WS_AF_INET, WS_SOCK_DGRAM, 0);

  if (netTransport.ipxSocketNumber) {
    const int32_t code = SetUpIpx();
    if (code != NET_STARTED) return code;
  }
  if (netTransport.udpPort) {
    const int32_t code = SetUpUdp(start);
    if (code != NET_STARTED) return code;
  }
  if (!SerialOpenPorts_(start.baud)) return NET_ERROR_SERIAL_PORTS;
  ModemSetup_(start.modems);

  netTransport.runFlag = NET_RUN_STARTING;
  if (netTransport.udpSocket != INVALID_SOCKET && !netTransport.udpThread.joinable() &&
      !StartThread(&netTransport.udpThread, UDPReceiveThread))
    return NET_ERROR_UDP_THREAD;
  if (netTransport.ipxSocket != INVALID_SOCKET && !netTransport.ipxThread.joinable() &&
      !StartThread(&netTransport.ipxThread, IPXReceiveThread))
    return NET_ERROR_IPX_THREAD;
  for (uint32_t i = 0; i < NET_COM_PORTS; ++i) {
    if (!netTransport.comPorts[i] || netTransport.comThreads[i].joinable()) continue;
    if (!StartThread(&netTransport.comThreads[i], [i] { SerialReceiveThread(i); })) return NET_ERROR_SERIAL_THREAD;
  }
  return NET_STARTED;
}

int32_t _CloseMultiPlayer(void) {
  netTransport.headerLength = NET_LOBBY_HEADER_SIZE;
  if (!netTransport.networkOpen.exchange(0)) return 0;
  netTransport.runFlag = NET_RUN_STOP;

  // Receivers blocked on the sockets get a packet and find the run flag
  // cleared.
  static const uint8_t kStop[] = {'S', 't', 'o', 'p', ' ', 'I', 't'};
  SendLobbyMessage_(kStop, sizeof kStop);
  NetDelay_(300);
  // Every receive thread is woken and joined before the sockets and ports it
  // reads are closed, and before the lists its handler touches are freed.
  if (netTransport.udpSocket != INVALID_SOCKET) winsock::shutdown(netTransport.udpSocket, WS_SD_BOTH);
  if (netTransport.ipxSocket != INVALID_SOCKET) winsock::shutdown(netTransport.ipxSocket, WS_SD_BOTH);
  if (netTransport.udpThread.joinable()) netTransport.udpThread.join();
  if (netTransport.ipxThread.joinable()) netTransport.ipxThread.join();
  // The watch of the answers that wait ends before the socket it sends on.
  net::StopAnswerWatch();
  CloseSockets();

  for (uint32_t i = 0; i < NET_COM_PORTS; ++i) {
    HCOMM port = netTransport.comPorts[i];
    if (!port) continue;
    COMMTIMEOUTS quick{1, 1, 1, 1, 1};
    SetCommTimeouts(port, &quick);
    // Changing the mask releases a reader waiting for port events.
    SetCommMask(port, EV_TXEMPTY | EV_CTS | EV_DSR | EV_BREAK | EV_ERR | EV_RING | EV_RXFLAG);
    PurgeComm(port, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR);
    EscapeCommFunction(port, RESETDEV);
    SetCommBreak(port);
    NetDelay_(1000);
    if (netTransport.comThreads[i].joinable()) netTransport.comThreads[i].join();
    CloseComm(port);
    netTransport.comPorts[i] = nullptr;
  }
  if (net::ModemInUse()) ModemHangUp_();

  {
    std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
    ClearPlayerList_();
    _ClearLinkList();
  }
  if (netTransport.winsockStarted) WSACleanup();
  netTransport.winsockStarted = false;
  netTransport.handler = LobbyPacketHandler;
  return 1;
}

}  // extern "C"
