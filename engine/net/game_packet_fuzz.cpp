// Fuzz target of the in-flight packet handler: the machine is player 1 of
// game 7, flying with players 2 and 3, a host when the input's first byte is
// odd. The rest is a run of packets {u8 form, u8 length, bytes}: form bit 0
// makes it a lobby-form control message (the header's sender is form bits 4
// to 7), else the bytes after the in-flight header's first nine (sequence,
// length, checksum, game id, destination and sender, cycle) come from the
// input, so sequence, cycle, sender and destination are the input's, and the
// game id is kept on 7 when form bit 1 is set. Deliveries reach a hook that
// reads every byte; nothing is open, so what the handler sends goes nowhere.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/net/game_protocol.h"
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
volatile uint32_t g_sink;

int32_t ReadAll(int32_t destination, uint32_t sender, const uint8_t* message, uint32_t length) {
  uint32_t sum = static_cast<uint32_t>(destination) + sender;
  for (uint32_t i = 0; i < length; ++i) sum += message[i];
  g_sink = sum;
  return 1;
}

void SetUpMachine(uint8_t role) {
  net::ResetLobby();
  ClearReorderStore_();
  std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
  netLobby.ownGame.gameId = kGame;
  netLobby.host = role & 1;
  for (uint32_t id = 1; id <= 3; ++id) {
    NetPlayerRecord r{};
    r.playerId = id;
    AddPlayerToList_(&r);
  }
  netLobby.ownPlayer.playerId = 1;
  netTransport.currentGameId = kGame;
  netTransport.ownPlayerId = 1;
  netTransport.builder = BuildGameHeader_;
  netTransport.headerLength = NET_GAME_HEADER_SIZE;
  netTransport.handler = GamePacketHandler;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = [] {
    plat::SetTickSourceForTesting(Tick);
    plat::SetMessageBoxSink(Quiet);
    SetGameMessageHook_(ReadAll);
    return true;
  }();
  (void)once;
  if (size < 1) return 0;
  _SetNetCallBackFunction(nullptr, Release);
  SetUpMachine(data[0]);
  size_t at = 1;
  while (at + 2 <= size) {
    const uint8_t form = data[at];
    const uint32_t length = std::min<uint32_t>(data[at + 1], static_cast<uint32_t>(size - at - 2));
    at += 2;
    std::vector<uint8_t> packet;
    if (form & 1) {
      packet.assign(NET_LOBBY_HEADER_SIZE + length, 0);
      packet[0] = NET_PACKET_MARK;
      packet[1] = NET_LONG_HEADER_MARK;
      pelPut32(packet.data() + 4, length);
      packet[8] = 4;
      pelPut32(packet.data() + 12, kGame);
      pelPut32(packet.data() + 16, form >> 4);
      pelPut32(packet.data() + 20, 0xFFFFFFFF);
      std::memcpy(packet.data() + NET_LOBBY_HEADER_SIZE, data + at, length);
    } else {
      // Header fields 1 and 4 to 9 from the input; the length from the bytes
      // that follow, so that the packet is whole, as a receive thread hands it.
      const uint32_t fields = std::min<uint32_t>(length, 7);
      uint8_t header[NET_GAME_HEADER_SIZE] = {NET_PACKET_MARK};
      const uint8_t* in = data + at;
      // Byte 1 = 0xFE would make it a lobby-form header, which a receive
      // thread hands over only when the datagram holds all 28 bytes of it.
      if (fields > 0 && in[0] != NET_LONG_HEADER_MARK) header[1] = in[0];
      for (uint32_t i = 1; i < fields; ++i) header[3 + i] = in[i];
      if (form & 2) pelPut32(header + 4, kGame);
      const uint32_t payload = length - fields;
      header[2] = static_cast<uint8_t>(payload);
      packet.assign(header, header + NET_GAME_HEADER_SIZE);
      packet.insert(packet.end(), in + fields, in + length);
    }
    at += length;
    const uint32_t headerSize = packet[1] == NET_LONG_HEADER_MARK ? NET_LOBBY_HEADER_SIZE : NET_GAME_HEADER_SIZE;
    NetPacketHandler handler = netTransport.handler.load();
    handler(packet.data(), packet.data() + headerSize, form & 4 ? NET_SOURCE_IPX : NET_SOURCE_UDP);
  }
  net::ResetLobby();
  ClearReorderStore_();
  netTransport.handler = LobbyPacketHandler;
  netTransport.builder = BuildLobbyHeader_;
  netTransport.headerLength = NET_LOBBY_HEADER_SIZE;
  return 0;
}
