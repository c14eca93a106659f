#include "engine/net/lockstep.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/net/game_protocol.h"
#include "engine/net/recording.h"
#include "engine/net/transport.h"
#include "pel/core/bytes.h"

vnSchedulerState vnState{};

namespace {

using SyncLock = net::SyncHold;

thread_local uint32_t t_syncDepth = 0;

constexpr uint32_t kReceiveQueueCapacity = 1024;
constexpr uint32_t kReceiveQueueGrowth = 64;
constexpr uint32_t kStreamQueueCapacity = 4096;
constexpr uint32_t kStreamQueueGrowth = 1024;

void FreeEntry(SyncPlayer* player) {
  ByteQueue_Destroy_(player->receiveQueue);
  ByteQueue_Destroy_(player->playbackQueue);
  if (player->recordStream && !player->recordStream->held) {
    ByteQueue_Destroy_(player->recordStream->queue);
    delete player->recordStream;
  }
  delete player;
}

GameMessageHandler ControlHandler() { return vnState.handlers ? vnState.handlers[0] : nullptr; }

// Width of the delta field of a controls message type; 0 for other types.
uint32_t DeltaWidth(uint8_t type) {
  switch (type) {
    case VN_CONTROLS_DELTA8: return 1;
    case VN_CONTROLS_DELTA16: return 2;
    case VN_CONTROLS_DELTA32: return 4;
    default: return 0;
  }
}

// Files a controls message in the sender's receive queue and record stream.
// A message that does not carry exactly one controls record is refused: the
// control handler reads a whole record from every entry.
int32_t FileControls(SyncPlayer* player, const uint8_t* message, uint32_t length) {
  uint32_t width = DeltaWidth(message[0]);
  if (length != 1 + width + CONTROLS_TICK_RECORD_SIZE) {
    std::fprintf(stderr, "qor: controls message of %u bytes from player %u refused (expected %u)\n", length,
                 player->playerNumber, 1 + width + CONTROLS_TICK_RECORD_SIZE);
    return 0;
  }
  uint32_t delta = 0;
  for (uint32_t i = 0; i < width; ++i) delta |= static_cast<uint32_t>(message[1 + i]) << (8 * i);
  uint8_t entry[VN_CONTROLS_ENTRY_SIZE];
  pelPut32(entry, delta);
  std::memcpy(entry + VN_CONTROLS_ENTRY_DELTA, message + 1 + width, CONTROLS_TICK_RECORD_SIZE);
  ByteQueue_Push_(player->receiveQueue, entry, sizeof entry);
  player->receivedMs = static_cast<int32_t>(static_cast<uint32_t>(player->receivedMs) + delta);
  if (RecordStream* stream = player->recordStream) {
    ByteQueue_Push_(stream->queue, entry, sizeof entry);
    stream->totalMs += delta;
  }
  return 1;
}

// The request fields of a controls record's two words (0 the action word,
// 1 the selection word): the mask of the field that holds the bit. The
// action word's bits 0 to 3 are the joystick's buttons, a state rather than
// requests; each of its other bits is a request. The selection word holds
// the failure bits and the multi-bit fields: the waypoint step (bits 13 and
// 14), the autopilot request (19, 20), the cursor command (21 to 23), the
// master mode (24 to 27) and the wingman command (28 to 31).
constexpr uint32_t kButtons = 0x0Fu;
constexpr uint32_t kSelectionFields[] = {0x6000u, 0x180000u, 0xE00000u, 0x0F000000u, 0xF0000000u};

uint32_t FieldMask(int word, int bit) {
  if (word == 1)
    for (uint32_t field : kSelectionFields)
      if (field >> bit & 1u) return field;
  return 1u << bit;
}

uint32_t* Word(CarriedRequests& c, int word, uint32_t record) {
  return word == 0 ? &c.actions[record] : &c.selections[record];
}

// The number of carried records up to the last one that holds the field.
uint32_t HeldUpTo(CarriedRequests& c, int word, uint32_t mask) {
  for (uint32_t r = c.count; r > 0; --r)
    if (*Word(c, word, r - 1) & mask) return r;
  return 0;
}

// Files one request field's value after the last carried record that holds
// the field; beyond the last record it joins the last one.
void CarryField(CarriedRequests& c, int word, uint32_t mask, uint32_t value) {
  uint32_t at = HeldUpTo(c, word, mask);
  if (at == CarriedRequests::kRecords) {
    --at;
  } else if (at == c.count) {
    c.actions[at] = c.selections[at] = 0;
    ++c.count;
  }
  uint32_t* w = Word(c, word, at);
  *w = (*w & ~mask) | value;
}

// Carries the request fields of one word of a record that the tick does not
// take now; the others stay in the word.
uint32_t CarryFields(CarriedRequests& c, int word, uint32_t value, uint32_t fields) {
  while (fields) {
    const uint32_t mask = FieldMask(word, __builtin_ctz(fields));
    CarryField(c, word, mask, value & mask);
    value &= ~mask;
    fields &= ~mask;
  }
  return value;
}

uint32_t RequestBits(int word) { return word == 0 ? ~kButtons : ~0u; }

// Carries the requests, and the buttons held, of a record that no tick
// applies.
void CarryRequests(CarriedRequests& c, const uint8_t* record) {
  for (int word = 0; word < 2; ++word) {
    const uint32_t value = pelGet32(record + 4 + 4 * word);
    CarryFields(c, word, value, value & RequestBits(word));
  }
  const uint32_t buttons = pelGet32(record + 4) & kButtons;
  if (!buttons) return;
  if (c.count == 0) {
    c.actions[0] = c.selections[0] = 0;
    c.count = 1;
  }
  c.actions[c.count - 1] |= buttons;
}

// Puts the oldest carried record into the record a tick applies. A request
// of the record itself waits, after the carried ones, while a carried record
// holds that field.
void TakeCarriedRequests(CarriedRequests& c, uint8_t* record) {
  if (c.count == 0) return;
  const uint32_t taken[2] = {c.actions[0], c.selections[0]};
  --c.count;
  for (uint32_t r = 0; r < c.count; ++r) {
    c.actions[r] = c.actions[r + 1];
    c.selections[r] = c.selections[r + 1];
  }
  for (int word = 0; word < 2; ++word) {
    const uint32_t own = pelGet32(record + 4 + 4 * word);
    uint32_t waiting = 0;
    for (uint32_t left = own & RequestBits(word); left;) {
      const uint32_t mask = FieldMask(word, __builtin_ctz(left));
      if ((taken[word] & mask) || HeldUpTo(c, word, mask)) waiting |= mask;
      left &= ~mask;
    }
    pelPut32(record + 4 + 4 * word, CarryFields(c, word, own, waiting) | taken[word]);
  }
}

// Applies the player's queued controls tick by tick while its available time
// covers a tick. An entry shorter than a tick is dropped unapplied and its
// time carried into the next entry; its requests are carried into the ticks
// that follow.
void ApplyControls(SyncPlayer* player, uint32_t tick) {
  uint8_t* entry = ByteQueue_Peek_(player->receiveQueue);
  while (entry && player->availableMs >= tick) {
    uint32_t delta = pelGet32(entry) + player->carryMs;
    player->carryMs = 0;
    if (delta < tick) {
      player->carryMs = delta;
      if (!player->carried.firstApplied) CarryRequests(player->carried, entry + VN_CONTROLS_ENTRY_DELTA);
      player->carried.firstApplied = 0;
      ByteQueue_Pop_(entry);
      entry = ByteQueue_Peek_(player->receiveQueue);
      continue;
    }
    pelPut32(entry, delta);
    TakeCarriedRequests(player->carried, entry + VN_CONTROLS_ENTRY_DELTA);
    player->carried.firstApplied = 1;
    if (GameMessageHandler handler = ControlHandler()) {
      handler(player->key, static_cast<int32_t>(tick), entry + VN_CONTROLS_ENTRY_DELTA,
              static_cast<int32_t>(ByteQueue_RecordLength_(entry) - VN_CONTROLS_ENTRY_DELTA));
      // A handler's own messages come back here and may have moved the queue.
      entry = ByteQueue_Peek_(player->receiveQueue);
    }
    pelPut32(entry, pelGet32(entry) - tick);  // the entry stays first while it covers more ticks
    player->availableMs -= tick;
    player->receivedMs = static_cast<int32_t>(static_cast<uint32_t>(player->receivedMs) - tick);
    player->ticksAhead++;
  }
}

}  // namespace

namespace net {

SyncHold::SyncHold() {
  vnState.syncLock.lock();
  ++t_syncDepth;
}
SyncHold::~SyncHold() {
  --t_syncDepth;
  vnState.syncLock.unlock();
}
bool SyncLockHeldHere() { return t_syncDepth > 0; }

bool SendControlsMessage(uint32_t playerNumber, uint32_t deltaMs, const uint8_t* controls, uint32_t length) {
  if (!vnState.send || length > VN_GAME_MESSAGE_MAX_DATA || (length && !controls)) return false;
  uint8_t message[1 + 4 + VN_GAME_MESSAGE_MAX_DATA];
  message[0] = deltaMs > 0xFFFF ? VN_CONTROLS_DELTA32 : deltaMs > 0xFF ? VN_CONTROLS_DELTA16 : VN_CONTROLS_DELTA8;
  uint32_t width = DeltaWidth(message[0]);
  for (uint32_t i = 0; i < width; ++i) message[1 + i] = static_cast<uint8_t>(deltaMs >> (8 * i));
  if (length) std::memcpy(message + 1 + width, controls, length);
  vnState.send(0, playerNumber, message, 1 + width + length);
  return true;
}

}  // namespace net

extern "C" {

void vnInitialise_(int32_t tickLengthMs, vnTickFunction tickFunction, GameMessageHandler* handlerTable) {
  SyncLock hold;
  vnState.tickLength = static_cast<uint32_t>(tickLengthMs);
  // Each flight starts its solo time from nothing: time the last flight left
  // unticked would otherwise add a tick to this one.
  vnState.soloMs = 0;
  vnState.tick = tickFunction;
  vnState.handlers = handlerTable;
  vnState.send = SetGameMessageHook_(vnReceiveGameMessage);
}

SyncPlayer* vnAddPlayer_(uint32_t playerNumber, void* key) {
  SyncLock hold;
  if (vnFindPlayerByNumber_(playerNumber) || vnFindPlayerByKey_(key)) return nullptr;
  auto* player = new (std::nothrow) SyncPlayer{};
  if (!player) return nullptr;
  player->key = key;
  player->playerNumber = playerNumber;
  player->receiveQueue = ByteQueue_Create_(kReceiveQueueCapacity, kReceiveQueueGrowth);
  player->recordStream = new (std::nothrow) RecordStream{};
  if (player->recordStream) player->recordStream->queue = ByteQueue_Create_(kStreamQueueCapacity, kStreamQueueGrowth);
  if (!player->receiveQueue || !player->recordStream || !player->recordStream->queue) {
    FreeEntry(player);
    return nullptr;
  }
  SyncPlayer** tail = &vnState.players;
  while (*tail) tail = &(*tail)->next;
  *tail = player;
  return player;
}

void vnRemovePlayer_(void* key) {
  SyncLock hold;
  for (SyncPlayer** link = &vnState.players; *link; link = &(*link)->next) {
    SyncPlayer* player = *link;
    if (player->key != key) continue;
    *link = player->next;
    FreeEntry(player);
    return;
  }
}

SyncPlayer* vnFindPlayerByNumber_(uint32_t playerNumber) {
  SyncPlayer* player = vnState.players;
  while (player && player->playerNumber != playerNumber) player = player->next;
  return player;
}

SyncPlayer* vnFindPlayerByKey_(void* key) {
  SyncPlayer* player = vnState.players;
  while (player && player->key != key) player = player->next;
  return player;
}

uint32_t vnGetPlayerTime_(void* key, uint32_t* availableMs, int32_t* receivedMs) {
  SyncPlayer* player = vnFindPlayerByKey_(key);
  if (!player) return 0;
  if (availableMs) *availableMs = player->availableMs;
  if (receivedMs) *receivedMs = player->receivedMs;
  return player->ticksAhead;
}

uint32_t vnSendControls_(void* key, uint32_t deltaMs, const uint8_t* controls, uint32_t length) {
  if (deltaMs == 0) return 0;
  SyncPlayer* player = vnFindPlayerByKey_(key);
  if (!player) return 0;
  if (!controls) return net::SendPlayback(player, deltaMs);
  return net::SendControlsMessage(player->playerNumber, deltaMs, controls, length) ? deltaMs : 0;
}

uint32_t vnSendGameMessage_(void* toKey, void* fromKey, uint32_t n, const void* data, uint32_t length) {
  SyncPlayer* from = vnFindPlayerByKey_(fromKey);
  if (!from || !vnState.send || (length && !data)) return 0;
  int32_t destination = 0;
  if (toKey) {
    SyncPlayer* to = vnFindPlayerByKey_(toKey);
    if (!to) return 0;
    destination = static_cast<int32_t>(to->playerNumber);
  }
  uint32_t cut = std::min(length, VN_GAME_MESSAGE_MAX_DATA);
  uint8_t message[1 + VN_GAME_MESSAGE_MAX_DATA];
  message[0] = static_cast<uint8_t>(VN_GAME_MESSAGE + n);
  if (cut) std::memcpy(message + 1, data, cut);
  vnState.send(destination, from->playerNumber, message, cut + 1);
  return cut + 1;
}

// Called for local delivery on the main thread and for remote messages on the
// network receive threads. The destination is not looked at.
int32_t vnReceiveGameMessage(int32_t destination, uint32_t senderNumber, const uint8_t* message,
                             uint32_t length) {
  if (!message || length == 0) return 0;
  SyncLock hold;
  SyncPlayer* player = vnFindPlayerByNumber_(senderNumber);
  if (!player) return 0;
  uint8_t type = message[0];
  if (DeltaWidth(type)) return FileControls(player, message, length);
  if (type == VN_GAME_MESSAGE) {
    // The handler may write into what it is given; the sender's bytes stay
    // as they are.
    uint8_t data[VN_GAME_MESSAGE_MAX_DATA];
    const uint32_t size = std::min(length - 1, VN_GAME_MESSAGE_MAX_DATA);
    if (size) std::memcpy(data, message + 1, size);
    if (GameMessageHandler handler = ControlHandler()) handler(player->key, 0, data, static_cast<int32_t>(size));
  }
  return 1;  // other types are ignored
}

uint32_t _vnUpdatePlayers(uint32_t elapsedMs) {
  if (elapsedMs == 0) return 0;
  if (!vnState.players) {
    // No player aircraft: the world runs on its own in 40 ms ticks.
    vnState.soloMs += elapsedMs;
    while (vnState.soloMs > VN_SOLO_TICK) {
      if (vnState.tick) vnState.tick(VN_SOLO_TICK);
      vnState.soloMs -= VN_SOLO_TICK;
    }
    return 0;
  }
  {
    // The lobby lock comes first, as on the receive threads (lobby, game
    // delivery, sync): the world's ticks read the lobby's players (a player
    // aircraft's creation fills its table of names from them), and waiting
    // for the lobby lock while holding the sync lock could meet a receive
    // thread waiting the other way round.
    std::lock_guard<std::recursive_mutex> lobby(netLocks.lobbyLists);
    SyncLock hold;
    bool alone = !vnState.players->next;
    if (!alone) vnState.tickLength = VN_SHARED_TICK;
    uint32_t slowest = UINT32_MAX;
    for (SyncPlayer* player = vnState.players; player; player = player->next) {
      player->availableMs += elapsedMs;
      if (alone) {
        // One player runs its own time, in equal slices of at most 50 ms.
        uint32_t available = player->availableMs;
        vnState.tickLength = available > VN_LONGEST_TICK ? available / (available / VN_LONGEST_TICK + 1) : available;
      }
      ApplyControls(player, vnState.tickLength);
      slowest = std::min(slowest, player->ticksAhead);
    }
    // All control handlers have run; the world follows the slowest player.
    for (uint32_t i = 0; i < slowest; ++i) {
      if (vnState.tick) vnState.tick(static_cast<int32_t>(vnState.tickLength));
    }
    // A player aircraft created during these ticks has no ticks ahead yet.
    for (SyncPlayer* player = vnState.players; player; player = player->next)
      player->ticksAhead = player->ticksAhead > slowest ? player->ticksAhead - slowest : 0;
  }
  // Lobby players removed inside the ticks (a player aircraft's kill) leave
  // the lobby list now that the sync lock is released.
  net::RemoveDeferredPlayers();
  // A machine whose own jet has left sends nothing, yet its world still
  // waits on the other players: it watches them for silence here.
  net::CheckOneLostPlayerWithoutJet();
  return elapsedMs;
}

}  // extern "C"
