// The sending side of the in-flight protocol: every in-game message goes to
// the local delivery hook first, then, while a network is open, to every peer
// as a sequenced packet, of which a copy is kept for resends; each send also
// looks at one lobby player for silence. Here too the fatal in-flight error.
#include "engine/net/game_messages.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "engine/net/game_protocol.h"
#include "engine/net/lockstep.h"
#include "platform/clock.h"
#include "platform/messages.h"

SentMessageTable netSentMessages;

namespace {

std::atomic<GameMessageHook> g_hook{nullptr};
// The next lobby player the silence watch looks at; null: the list's head.
// Under the lobby lists lock.
NetPlayerNode* g_lostCursor = nullptr;

constexpr char kCriticalMessage[] = "AARRRRRRg";

}  // namespace

namespace net {

GameMessageHook DeliveryHook() { return g_hook.load(); }

void CheckOneLostPlayer(uint32_t sender) {
  // Inside the scheduler's pass the main thread holds the sync lock, and the
  // receive threads take the lobby lock before it: the next send looks.
  if (SyncLockHeldHere()) return;
  std::lock_guard<std::recursive_mutex> lobby(netLocks.lobbyLists);
  NetPlayerNode* player = g_lostCursor ? g_lostCursor : netLobby.players;
  if (!player) return;
  g_lostCursor = player->next;
  const uint32_t number = player->record.playerId;
  const uint32_t heard = player->record.lastHeard;
  if (number == sender) return;
  // A player never heard (no time kept) is not lost; a time kept is compared
  // by its signed difference with the frame time, which may be a little
  // older (the last frame before the flight's synchronisation ended).
  const bool silent =
      player->heard && static_cast<int32_t>(FrameTime() - heard) > static_cast<int32_t>(NET_LOST_PLAYER_MS);
  if (!silent && !StreamStandsStill(number)) return;
  bool flying;
  {
    net::SyncHold sync;
    flying = vnFindPlayerByNumber_(number) != nullptr;
  }
  if (!flying) return;
  // A player still heard whose packets stand still may have left with its
  // last ones lost: it is asked for them.
  if (!silent) {
    AskForWhatFollows(player->record);
    return;
  }
  RaiseEvent(LOSTPLAYER, number);
  DeletePlayerFromID_(number);
}

void CheckOneLostPlayerWithoutJet() {
  if (!netTransport.networkOpen.load()) return;
  const uint32_t own = netTransport.ownPlayerId.load();
  {
    net::SyncHold sync;
    if (vnFindPlayerByNumber_(own)) return;  // its sends look
  }
  CheckOneLostPlayer(own);
}

}  // namespace net

extern "C" {

GameMessageSendFn SetGameMessageHook_(GameMessageHook hook) {
  g_hook = hook;
  return _SendGameMsg;
}

void ResetLostPlayerCursor_(void) {
  std::lock_guard<std::recursive_mutex> lobby(netLocks.lobbyLists);
  g_lostCursor = nullptr;
}

// The local player's own messages reach the lockstep layer before anything
// goes to the wire; in single-player flight this is the only delivery. The
// packet is always built in the in-flight form: only in-flight packets are
// sequenced and kept.
void _SendGameMsg(int32_t destination, uint32_t sender, const void* message, uint32_t length) {
  netTransport.headerLength = NET_GAME_HEADER_SIZE;
  if (GameMessageHook hook = g_hook.load()) hook(destination, sender, static_cast<const uint8_t*>(message), length);
  if (!netTransport.networkOpen.load()) return;
  if (length > NET_GAME_MESSAGE_MAX || (length && !message)) {
    std::fprintf(stderr, "qor: in-game message of %u bytes not sent (at most %u)\n", length, NET_GAME_MESSAGE_MAX);
    return;
  }
  uint8_t payload[NET_SEQUENCED_PAYLOAD_MAX];
  payload[0] = NET_SEQUENCED_MARK;
  if (length) std::memcpy(payload + 1, message, length);
  uint8_t packet[NET_SEQUENCED_PACKET_MAX];
  const uint32_t size = BuildGameHeader_(packet, payload, length + 1, destination);
  {
    std::lock_guard<std::recursive_mutex> history(netLocks.resendHistory);
    StoreSentMessage_(&netSentMessages, packet, size);
  }
  SendPacketToAll_(packet, size);
  net::CheckOneLostPlayer(sender);
}

void StoreSentMessage_(SentMessageTable* table, const uint8_t* packet, uint32_t size) {
  if (!table || !packet || size < NET_GAME_HEADER_SIZE || size > NET_SEQUENCED_PACKET_MAX) return;
  SentMessageSlot& slot = table->slots[net::SentSlot(packet[1], packet[9])];
  slot.key = net::SentKey(packet[1], packet[9]);
  slot.used = 1;
  std::memset(slot.packet, 0, sizeof slot.packet);
  std::memcpy(slot.packet, packet, size);
}

uint32_t ResendMessage_(SentMessageTable* table, uint8_t* out, uint8_t sequence, uint8_t cycle) {
  const SentMessageSlot& slot = table->slots[net::SentSlot(sequence, cycle)];
  if (!slot.used) return 0;
  const uint32_t size = NET_GAME_HEADER_SIZE + slot.packet[2];
  std::memcpy(out, slot.packet, size);
  return size;
}

// Sleeps a millisecond between looks, so that a test's tick source decides
// when the wait ends.
void NetDelay_(uint32_t milliseconds) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < milliseconds) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

int32_t NullPacketHandler(const uint8_t*, const uint8_t*, uint32_t) { return 0; }

void NetCriticalError_(const char* text) {
  {
    std::lock_guard<std::mutex> counters(netLocks.counters);
    netTransport.sequence = static_cast<uint8_t>((netTransport.sequence + 50) % 128);
  }
  _SendGameMsg(0, netTransport.ownPlayerId.load(), kCriticalMessage, sizeof kCriticalMessage - 1);
  netTransport.handler = NullPacketHandler;
  if (HWND window = netEvents.window.load())
    PostMessageA(window, WM_APP, NET_CRITICAL_ERROR, reinterpret_cast<LPARAM>(text));
}

}  // extern "C"

namespace net {

// The packet is sent again only when the slot still holds that very pair: a
// later packet four cycles on has taken its place otherwise.
bool ResendKept(uint8_t sequence, uint8_t cycle) {
  uint8_t packet[NET_SEQUENCED_PACKET_MAX];
  uint32_t size;
  {
    std::lock_guard<std::recursive_mutex> history(netLocks.resendHistory);
    size = ResendMessage_(&netSentMessages, packet, sequence, cycle);
  }
  if (!size || packet[1] != sequence || packet[9] != cycle) return false;
  SendPacketToAll_(packet, size);
  return true;
}

}  // namespace net
