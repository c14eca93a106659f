// The lockstep layer: every flight, single player or multiplayer, advances in
// ticks that run only when each player aircraft's controls for that time are
// present. Each player aircraft has a sync player entry; its controls arrive
// as controls messages in its receive queue, and the scheduler applies them
// tick by tick through the player's control handler before it runs the world.
#pragma once

#include <cstdint>
#include <mutex>

#include "engine/net/byte_queue.h"
#include "engine/net/controls_record.h"
#include "engine/net/game_messages.h"
#include "engine/objects/om_services.h"
#include "pel/pel_api.h"

// The controls a player's aircraft received, kept for recording: the total
// milliseconds they cover and a queue of controls entries {u32 delta in ms,
// controls bytes}.
struct RecordStream {
  uint32_t totalMs;
  ByteQueue* queue;
  // Set once the recording layer holds the stream: it then outlives the
  // player's entry and the recording layer releases it.
  int32_t held;
};

// The one-shot requests of controls entries shorter than a tick, which the
// scheduler drops unapplied: they wait here, oldest first, and each tick that
// follows takes the oldest record into its own controls, so that a key
// pressed once in a short frame acts once, in the same tick on every machine.
// A request (a bit of the action word above the buttons; a bit or a
// multi-bit field of the selection word) joins the record after the last one
// that holds its field, so that requests of different fields act together
// and two requests of one field act one tick after the other, in order.
struct CarriedRequests {
  static constexpr uint32_t kRecords = 8;
  uint32_t count;
  uint32_t actions[kRecords];
  uint32_t selections[kRecords];
  // The receive queue's first entry has had a tick: what is left of it when
  // it goes carries time only.
  uint32_t firstApplied;
};

// The lockstep entry of one player aircraft, in a list in creation order.
struct SyncPlayer {
  void* key;              // the aircraft's data record, used as its identity
  uint32_t playerNumber;  // the sender number of its in-game messages
  uint32_t ticksAhead;    // ticks of controls applied that the world has not run yet
  uint32_t availableMs;   // local time granted and not yet consumed by ticks
  int32_t receivedMs;     // controls received minus ticks consumed
  uint32_t carryMs;       // left over from controls entries shorter than a tick
  CarriedRequests carried;  // and the requests of those entries
  ByteQueue* receiveQueue;
  int32_t playbackCreditMs;
  ByteQueue* playbackQueue;
  RecordStream* recordStream;
  SyncPlayer* next;
};

// A controls entry, as a receive queue, a record stream and a playback queue
// hold it: u32 delta in ms, then the controls record.
constexpr uint32_t VN_CONTROLS_ENTRY_DELTA = 4;
constexpr uint32_t VN_CONTROLS_ENTRY_SIZE = VN_CONTROLS_ENTRY_DELTA + CONTROLS_TICK_RECORD_SIZE;

// Controls messages: the type byte gives the width of the time delta that
// follows (1, 2 or 4 bytes, little-endian), then the controls bytes.
constexpr uint8_t VN_CONTROLS_DELTA8 = 32;
constexpr uint8_t VN_CONTROLS_DELTA16 = 33;
constexpr uint8_t VN_CONTROLS_DELTA32 = 34;
// Game messages: type 35 + n goes to entry n of the handler table.
constexpr uint8_t VN_GAME_MESSAGE = 35;
constexpr uint32_t VN_GAME_MESSAGE_MAX_DATA = 63;
// Tick lengths of the scheduler in milliseconds.
constexpr uint32_t VN_SOLO_TICK = 40;
constexpr uint32_t VN_SHARED_TICK = 32;
constexpr uint32_t VN_LONGEST_TICK = 50;

struct vnSchedulerState {
  uint32_t tickLength;            // 16 after vnInitialise_, then set by each pass
  vnTickFunction tick;            // the world tick
  GameMessageHandler* handlers;   // the game-message handler table (one entry)
  uint32_t soloMs;                // time not yet ticked while no sync player exists
  std::recursive_mutex syncLock;  // held by the scheduler for its whole pass
  GameMessageSendFn send;
  SyncPlayer* players;            // the entries, in creation order
};
extern vnSchedulerState vnState;

extern "C" {

// vnInitialise_, which the object manager calls, is declared with the record
// it hands over in engine/objects/om_services.h.

// The entry of a new player aircraft, or null when the number or key has one
// already or memory runs out.
SyncPlayer* vnAddPlayer_(uint32_t playerNumber, void* key);
void vnRemovePlayer_(void* key);
// Searches without the lock: callers hold it or run on the main thread.
SyncPlayer* vnFindPlayerByNumber_(uint32_t playerNumber);
SyncPlayer* vnFindPlayerByKey_(void* key);
// Ticks ahead of the key's entry (0 without one), with its available and
// received time.
uint32_t vnGetPlayerTime_(void* key, uint32_t* availableMs, int32_t* receivedMs);

// Sends the controls (or, when null, the entry's playback) as controls
// messages from the key's player. The delta, or 0 when nothing was sent.
uint32_t vnSendControls_(void* key, uint32_t deltaMs, const uint8_t* controls, uint32_t length);
// Sends game message 35 + n with up to 63 bytes of data to the addressee's
// player, or to all when toKey is null. The message length, or 0.
uint32_t vnSendGameMessage_(void* toKey, void* fromKey, uint32_t n, const void* data, uint32_t length);
// The in-game delivery hook. 1 when the sender has an entry, else 0.
int32_t vnReceiveGameMessage(int32_t destination, uint32_t senderNumber, const uint8_t* message,
                             uint32_t length);

// The scheduler: runs the time that passed. Elapsed, or 0 when elapsed is 0 or
// no sync player exists.
PEL_API uint32_t _vnUpdatePlayers(uint32_t elapsedMs);

}  // extern "C"

namespace net {

// Holds the sync lock and notes, for the calling thread, that it holds it:
// the lobby's list operations must not wait for the lobby lock then.
class SyncHold {
 public:
  SyncHold();
  ~SyncHold();
  SyncHold(const SyncHold&) = delete;
  SyncHold& operator=(const SyncHold&) = delete;
};
bool SyncLockHeldHere();

// Sends one controls message for the delta from the player number, in its
// shortest form. False when nothing could be sent.
bool SendControlsMessage(uint32_t playerNumber, uint32_t deltaMs, const uint8_t* controls, uint32_t length);

}  // namespace net
