// Fuzz target of the lobby packet handler: the input's first byte sets the
// machine up as a host or as a client that has joined (or is waiting to
// join) game 7; the rest is a run of packets {u8 flags, u16 length, payload}
// handed to the handler in order. No transport is open, so what the handler
// sends goes nowhere; the tick source jumps a second at every look, so its
// waits end at once; text blocks are released as the front end releases
// them.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/net/lobby.h"
#include "engine/net/transport.h"
#include "pel/core/bytes.h"
#include "platform/clock.h"
#include "platform/msgbox.h"

namespace {

constexpr uint32_t kGame = 7;
DWORD g_now = 0;
DWORD Tick() { return g_now += 1000; }
void Release(uint32_t code, intptr_t data) {
  if (code == TXTMSG) std::free(reinterpret_cast<void*>(data));
}
int Quiet(const char*, const char*, UINT) { return IDOK; }
NetPlayerListEntry g_listBuffer[NET_LIST_PLAYERS];

void SetUpMachine(uint8_t role) {
  net::ResetLobby();
  std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
  NetGameRecord game{};
  game.gameId = kGame;
  game.state = NET_GAME_OPEN;
  game.password = role & 2 ? 1 : 0;
  AddGameToList_(&game);
  netLobby.ownGame = game;
  netTransport.currentGameId = kGame;
  NetPlayerRecord host{};
  host.playerId = 1;
  host.status = NET_STATUS_HOST;
  AddPlayerToList_(&host);
  if (role & 1) {
    netLobby.host = 1;
    netLobby.ownPlayer = host;
  } else {
    netLobby.ownPlayer.playerId = role & 4 ? 0xF0000002 : 2;
    netLobby.joinState = role & 4 ? NET_JOIN_WAITING : NET_JOIN_ACCEPTED;
    netLobby.joinInProgress = role & 8 ? 1 : 0;
    AddPlayerToList_(&netLobby.ownPlayer);
  }
  netTransport.ownPlayerId = netLobby.ownPlayer.playerId;
  netLobby.listRequested = role & 16 ? 1 : 0;
  netLobby.listBuffer = g_listBuffer;
  netEvents.notifyMask = role >> 5;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = [] {
    plat::SetTickSourceForTesting(Tick);
    plat::SetMessageBoxSink(Quiet);
    plat::SetMessageBeepSink([](UINT) {});
    return true;
  }();
  (void)once;
  if (size < 1) return 0;
  _SetNetCallBackFunction(nullptr, Release);
  SetUpMachine(data[0]);
  netTransport.handler = LobbyPacketHandler;
  size_t at = 1;
  while (at + 3 <= size) {
    const uint8_t flags = data[at];
    const uint32_t length = std::min<uint32_t>(data[at + 1] | data[at + 2] << 8, static_cast<uint32_t>(size - at - 3));
    at += 3;
    // The packet in a buffer of exactly its size.
    std::vector<uint8_t> packet(NET_LOBBY_HEADER_SIZE + length, 0);
    packet[0] = NET_PACKET_MARK;
    packet[1] = NET_LONG_HEADER_MARK;
    pelPut32(packet.data() + 4, length);
    packet[8] = flags >> 4;
    pelPut32(packet.data() + 12, kGame);
    pelPut32(packet.data() + 16, flags & 2 ? 0xF0000002 : flags & 1);
    pelPut32(packet.data() + 20, flags & 4 ? 0xFFFFFFFF : netLobby.ownPlayer.playerId);
    packet[24] = flags & 8 ? 1 : 0;
    std::memcpy(packet.data() + NET_LOBBY_HEADER_SIZE, data + at, length);
    at += length;
    // After the start the machine is in flight: the lobby handler is done.
    if (netTransport.handler.load() != LobbyPacketHandler) break;
    LobbyPacketHandler(packet.data(), packet.data() + NET_LOBBY_HEADER_SIZE, NET_SOURCE_IPX);
  }
  net::ResetLobby();
  netTransport.builder = BuildLobbyHeader_;
  netTransport.headerLength = NET_LOBBY_HEADER_SIZE;
  return 0;
}
