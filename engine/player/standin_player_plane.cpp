// Stand-ins for the neighbours of the player's jet that have not landed (see
// player_neighbours.h): the tick handler only publishes the queued tick and
// pops it.
#include <algorithm>
#include <cstring>

#include "engine/net/lockstep.h"
#include "engine/objects/collision.h"
#include "engine/player/player_neighbours.h"

extern "C" {

void QorPlayer_InitSounds_(PlayerData* data) {
  for (SoundChannel*& channel : data->sounds) channel = nullptr;
  for (SoundChannel*& channel : data->launchSounds) channel = nullptr;
  data->launchSoundTurn = 0;
  // Voice warnings on, none given yet.
  data->voiceState = 6;
  data->controlWord = (data->controlWord | 1u << 18) & ~(0x1Fu << 19);
}

// Publishes the tick the controls handler queued and takes it off the queue;
// a jet asked to end the game removes itself.
OM_Word QorPlayer_AI_(OM_Word, OM_Word, OM_Word, OM_Word) {
  auto* d = static_cast<PlayerData*>(OM_MyData);
  const ObjectId self = OM_MyId;
  uint8_t* record = vnFindPlayerByKey_(d) ? ByteQueue_Peek_(d->tickQueue) : nullptr;
  if (!record) return 0;
  PlayerTickBlock b{};
  std::memcpy(&b, record, std::min<uint32_t>(ByteQueue_RecordLength_(record), sizeof b));
  d->publishedTime = b.time;
  std::memcpy(d->publishedPose.position, b.position, sizeof b.position);
  std::memcpy(d->publishedPose.angles, b.angles, sizeof b.angles);
  d->publishedFlags = (d->publishedFlags & ~0x1FEu) | ((b.stateFlags & 0xFFu) << 1);
  d->publishedSpeed = static_cast<uint32_t>(b.speed);
  d->publishedTurnRate = b.turnRate;
  std::memcpy(d->flightPathAngles, b.flightPathAngles, sizeof b.flightPathAngles);
  std::memcpy(d->flightPathDirection, b.flightPathDirection, sizeof b.flightPathDirection);
  pelObject& o = d->object->object;
  std::memcpy(reinterpret_cast<CollisionObject*>(d->object)->previousPosition, &o.x, 3 * sizeof(int32_t));
  o.x = b.position[0];
  o.y = b.position[1];
  o.z = b.position[2];
  o.pitch = b.angles[0];
  o.yaw = b.angles[1];
  o.roll = b.angles[2];
  if (b.switchWord & (1u << 31)) OM_DelayKillMe_(self, 0);
  ByteQueue_Pop_(record);
  return 0;
}

// Leaves the lockstep list and frees the tick queue. Only a jet whose set-up
// ran is in the list; the instance data of any other is not initialised.
OM_Word QorPlayer_Kill_(OM_Word, OM_Word, OM_Word, OM_Word) {
  auto* d = static_cast<PlayerData*>(OM_MyData);
  if (!vnFindPlayerByKey_(d)) return 0;
  vnRemovePlayer_(d);
  ByteQueue_Destroy_(d->tickQueue);
  d->tickQueue = nullptr;
  return 0;
}
OM_Word QorPlayer_Damage_(OM_Word, OM_Word, OM_Word, OM_Word) { return 0; }
OM_Word QorPlayer_Collision_(OM_Word, OM_Word, OM_Word, OM_Word) { return 0; }
OM_Word QorPlayer_Rearm_(OM_Word, OM_Word, OM_Word, OM_Word) { return 0; }

}  // extern "C"
