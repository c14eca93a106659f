// The in-flight protocol's shared state: the table of packets this machine
// sent (kept for resends), the store of packets that arrived ahead of their
// turn, the counters of the receiving side, the watch for silent players, the
// start-of-flight synchronisation record and the reliable block ring.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/net/game_messages.h"
#include "engine/net/lobby.h"
#include "engine/net/transport.h"

// Byte 0 of a sequenced payload; control payloads carry their type (32 or
// less) there instead.
constexpr uint8_t NET_SEQUENCED_MARK = 0x91;
constexpr uint8_t NET_CONTROL_LAST = 32;
// The largest in-game message: a game message with 63 data bytes and its
// type byte. Behind the mark and the in-flight header that is 77 bytes, the
// size of a sent-table slot and of a reorder slot.
constexpr uint32_t NET_GAME_MESSAGE_MAX = 64;
constexpr uint32_t NET_SEQUENCED_PAYLOAD_MAX = 1 + NET_GAME_MESSAGE_MAX;
constexpr uint32_t NET_SEQUENCED_PACKET_MAX = NET_GAME_HEADER_SIZE + NET_SEQUENCED_PAYLOAD_MAX;

// Control message types in flight.
constexpr uint8_t NET_CONTROL_QUERY = 2;
constexpr uint8_t NET_CONTROL_CHAT = 10;
constexpr uint8_t NET_CONTROL_RESEND = 14;
constexpr uint8_t NET_CONTROL_PLAYER_SYNC = 18;
constexpr uint8_t NET_CONTROL_SERVER_SYNC = 19;
constexpr uint8_t NET_CONTROL_RESEND_RANGE = 20;

constexpr uint32_t NET_LOST_PLAYER_MS = 7000;
// A packet lost in a sender's stream is asked for when a later one shows the
// gap. A machine whose jet has left sends nothing more, so a loss among its
// last packets would be shown by none: a flying player's stream that has
// stood still this long, with no packet taken in order, is asked for the
// packets that follow its expected one (the next NET_STREAM_ASKED), and
// again after each such wait. Its machine sends again those it has sent, and
// nothing when it has sent none.
constexpr uint32_t NET_STREAM_STILL_MS = 500;
constexpr uint32_t NET_STREAM_ASKED = 32;

// The packets sent in flight, one slot for each (cycle mod 4, sequence)
// pair: the last 512 packets. Under netLocks.resendHistory.
struct SentMessageSlot {
  uint32_t key;  // cycle x 256 + sequence
  uint8_t used;
  uint8_t packet[NET_SEQUENCED_PACKET_MAX];
};
constexpr uint32_t NET_SENT_SLOTS = 512;
struct SentMessageTable {
  SentMessageSlot slots[NET_SENT_SLOTS];
};
extern SentMessageTable netSentMessages;

// A packet that arrived ahead of its turn: its header in the lobby layout and
// its payload.
struct ReorderSlot {
  uint8_t used;
  uint8_t header[NET_LOBBY_HEADER_SIZE];
  uint8_t payload[NET_SEQUENCED_PAYLOAD_MAX];
};
constexpr uint32_t NET_REORDER_SLOTS = 256;  // (cycle mod 2) x 128 + sequence
// The receiving side's state, under the lobby lists lock (the handler holds
// it for each packet).
struct ReorderStore {
  ReorderSlot slots[NET_MAX_FLYING][NET_REORDER_SLOTS];  // by sender number 1 to 15
  uint8_t storedCount;      // one count for every sender
  uint8_t resendCountdown;  // one countdown for every sender
};
extern ReorderStore netReorder;

// The start-of-flight synchronisation record, written by the packet handler
// under the lobby lists lock and read by _SyncGames on the main thread.
constexpr uint32_t NET_SYNC_PLAYERS = 16;
struct SyncRecord {
  std::atomic<uint8_t> phase{0};   // 0 first phase, 1 second (clients only)
  std::atomic<int32_t> count{0};   // host: players heard; client: -1 once the host answered
  std::atomic<uint32_t> heard[NET_SYNC_PLAYERS] = {};
};
extern SyncRecord netSyncRecord;

extern "C" {

// The tick count at the start of the game view's last frame (the game
// view's global).
extern uint32_t GameView_FrameTime;

// The sync messages' handling inside the packet handler.
void SyncGames_PlayerMessage_(const uint8_t* payload);
void SyncGames_ServerMessage_(const uint8_t* payload);

}  // extern "C"

namespace net {

// The frame time, read on any thread.
inline uint32_t FrameTime() { return __atomic_load_n(&GameView_FrameTime, __ATOMIC_RELAXED); }

// The delivery hook SetGameMessageHook_ installed.
GameMessageHook DeliveryHook();

// Key and slot of a (sequence, cycle) pair in the sent table.
inline uint32_t SentKey(uint8_t sequence, uint8_t cycle) { return uint32_t{cycle} * 256 + sequence; }
inline uint32_t SentSlot(uint8_t sequence, uint8_t cycle) { return (cycle % 4u) * 128 + (sequence & 0x7F); }

// Resends the kept packet of the pair: false when the table no longer holds
// it (the slot empty or holding a later packet).
bool ResendKept(uint8_t sequence, uint8_t cycle);

// The silent-player watch: looks at one lobby player, and asks a flying
// player whose stream stands still for what follows it.
void CheckOneLostPlayer(uint32_t sender);
// The flight's start (the tick count given): every lobby player counts as
// heard then, and every stream as having moved on then, so that the silence
// watch starts from now and a stream that never begins is asked for its
// first packets once it has stood still. Under the lobby lists lock.
void WatchEveryoneFrom(uint32_t now);
// Whether the player's watched stream has stood still (no packet taken in
// order, and none asked for) for NET_STREAM_STILL_MS; and the request for
// the packets that follow its expected one. Under the lobby lists lock.
bool StreamStandsStill(uint32_t playerNumber);
void AskForWhatFollows(const NetPlayerRecord& player);
// The watch of a machine whose own jet has left the game (it has no sync
// player of its own number) and which flies on, watching the others: it
// sends nothing, so it looks at one lobby player after each scheduling pass
// instead. Nothing on any other machine, or when the network is not open.
void CheckOneLostPlayerWithoutJet();

// A node unlinked from the lobby's player list (DeletePlayerFromID_): while
// the game is in flight it is kept as a departed player's, so that its
// machine, which may fly on watching the other jets, still has its resend
// requests answered; otherwise it is freed. Under the lobby lists lock.
void ReleasePlayerNode(NetPlayerNode* node);
// Frees the departed players' nodes (with the player list).
void ForgetDepartedPlayers();

// Lobby players whose removal was asked for inside a world tick, removed
// once the scheduler's pass has released the sync lock.
void RemoveDeferredPlayers();

}  // namespace net
