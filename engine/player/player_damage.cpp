// Hits, ramming and ground contact of the jet, its destruction in the air and
// on the ground, the pilot's ejection and the jet's end (the Kill slot).
//
// In the air a hit breaks random systems (failures.h); once every system has
// failed the jet burns and falls pilotless until the ground ends it. On the
// ground the last hit points end it at once.
#include <cstdio>
#include <cstring>

#include "engine/net/lobby.h"
#include "engine/net/lockstep.h"
#include "engine/objects/class_registry.h"
#include "engine/objects/engine_classes.h"
#include "engine/objects/message_table.h"
#include "engine/objects/vector_maths.h"
#include "engine/player/ejection_block.h"
#include "engine/player/glass/failures.h"
#include "engine/player/player_common.h"
#include "engine/player/player_flight.h"
#include "engine/player/player_jet.h"
#include "engine/player/player_neighbours.h"
#include "engine/units/effects/explosion.h"
#include "engine/units/effects/explosion2.h"
#include "engine/units/spawn.h"
#include "engine/units/ground/sam_bursts.h"
#include "engine/units/unit_neighbours.h"
#include "engine/controls/controls.h"
#include "engine/view/game_view.h"
#include "engine/view/input/input_handler.h"
#include "engine/view/overlay/notify.h"
#include "pel/fill/terrain.h"
#include "pel/scene/maths.h"
#include "pel/scene/object.h"

namespace {

constexpr int32_t kRamDamage = 600, kRamStrength = 10;
constexpr int32_t kBlastStrength = 5, kBlastDamage = 50, kCrashBlastRadius = 10001;
constexpr int32_t kBurningWreckVariant = 2, kBurningWreckLife = 40000;
constexpr int32_t kNoticeKilled = 125;
constexpr uint32_t kOutcomeCaptured = 12, kOutcomeRescued = 13;
// A name in the Kill notice is cut to the player table's 19 characters.
constexpr int kNameLength = 19;

PlayerData* Me() { return static_cast<PlayerData*>(OM_MyData); }

bool IsLocal(ObjectId id) { return id == GameView_LocalPlayerId_(); }

// The local controls leave the jet without a pilot from their next record:
// the flight's controls, which go on sending while its window is in the
// background.
void Pilotless() {
  GameView* view = GameView_FlightView;
  if (view && view->controls) Controls_SetSelection_(view->controls, 2, 19, 3);
}

// Tells the jet's report object and then the mission's system object.
void ReportDestroyed(const PlayerData* d, uint32_t source) {
  OM_Send(d->reportObject, OMSlot::DestroyedReport, source);
  OM_Send(OM_SystemObject, OMSlot::DestroyedReport, source);
}

// A blast at the published pose, credited to the jet.
void Blast(const PlayerData* d, ObjectId self, int32_t radius) {
  ExplosionSpawnBlock blast{};
  std::memcpy(blast.position, d->publishedPose.position, sizeof blast.position);
  blast.pitch = static_cast<int16_t>(d->publishedPose.angles[0]);
  blast.yaw = static_cast<int16_t>(d->publishedPose.angles[1]);
  blast.roll = static_cast<int16_t>(d->publishedPose.angles[2]);
  blast.speed = 0;
  blast.strength = kBlastStrength;
  blast.source = self;
  blast.radius = radius;
  blast.damage = kBlastDamage;
  units::SpawnActive(explosionClassId, blast);
}

void Crash(PlayerData* d, uint32_t source) {
  d->deathBits |= 1;
  ReportDestroyed(d, source);
  QorPlayer_CrashEffects_();
  QorPlayer_RemoveWreck_();
}

// Where the seat leaves the jet: the cockpit point of its shape, turned with
// the published attitude; the jet's position when the shape has none.
void SeatPosition(PlayerData* d, int32_t* out) {
  std::memcpy(out, d->publishedPose.position, 3 * sizeof(int32_t));
  int32_t point[3];
  if (!PELGETPOINTPOSITION(&d->view.object, "CKPTPOS", point)) return;
  int32_t matrix[9];
  PELGENERATE3DMATRIX(matrix, d->publishedPose.angles);
  PELROTATEVECTOR(point, matrix);
  for (int i = 0; i < 3; ++i) out[i] += point[i];
}

// Where the pilot comes down: near an enemy beacon mostly captured, near a
// friendly one rescued; with no beacon known mostly captured too.
uint32_t EjectionOutcome(PlayerData* d) {
  const uint32_t beacon = d->nearestBeacon;
  bool rescued;
  const auto* main = PlayerCommon_IsLiveId(beacon)
                         ? reinterpret_cast<const GameObject3D*>(OM_Send(beacon, OMSlot::GetMain3DObject))
                         : nullptr;
  if (main) {
    const bool enemy = classIsObjectEnemy_(static_cast<uint8_t>(iPlayerCommon_Side_(d)), main->side) != 0;
    rescued = !enemy || (PELRND() & 3) != 0;
  } else {
    rescued = (PELRND() & 3) == 0;
  }
  d->controlWord |= rescued ? PCW_RESCUED : PCW_CAPTURED;
  return rescued ? kOutcomeRescued : kOutcomeCaptured;
}

}  // namespace

extern "C" {

OM_Word QorPlayer_Damage_(OM_Word, OM_Word amountWord, OM_Word, OM_Word sourceWord) {
  PlayerData* d = Me();
  const ObjectId self = OM_MyId;
  GameObject3D* o = d->object;
  if ((d->stateBits & PSB_NO_OBJECT_COLLISIONS) || (d->deathBits & 1) || o->hitPoints <= 0 || d->failures[FAIL_ALL])
    return 0;
  const auto amount = static_cast<int32_t>(amountWord);
  const auto source = static_cast<uint32_t>(sourceWord);
  o->hitPoints = static_cast<int16_t>(o->hitPoints - amount);

  if (d->publishedFlags & PPF_ON_GROUND) {
    if (o->hitPoints <= 0) Crash(d, source);
    return 0;
  }
  QorPlayer_DamageSystems_(d->failures, o->hitPoints > 0 ? amount : -999, d);
  if (!d->failures[FAIL_ALL]) return 0;
  // Destroyed in flight: the jet burns, loses its pilot and falls.
  d->deathBits |= 2;
  const int32_t offset[3] = {0, 0, 0};
  explosion2SpawnAircraftDeath_(self, offset, kBurningWreckVariant, kBurningWreckLife);
  Blast(d, self, PELGETMAXEXTENT(&d->view.object));
  if (IsLocal(self)) Pilotless();
  ReportDestroyed(d, source);
  return 0;
}

OM_Word QorPlayer_Collision_(OM_Word otherWord, OM_Word, OM_Word, OM_Word) {
  PlayerData* d = Me();
  const ObjectId self = OM_MyId;
  if (d->deathBits & 1) return 0;
  if (auto* other = reinterpret_cast<GameObject3D*>(otherWord)) {
    // Ramming hurts the other object, never a landing beacon; the jet itself
    // takes nothing from the contact.
    if (!(d->stateBits & PSB_NO_OBJECT_COLLISIONS) && (other->kind & OBJ_KIND_MASK) != COL_KIND_BEACON)
      OM_Send(other->owner, OMSlot::Damage, otherWord, kRamDamage, kRamStrength, self);
    return 0;
  }
  if (!(d->publishedFlags & PPF_NO_LANDSCAPE_COLLISIONS) && (d->publishedFlags & PPF_CRASHED)) Crash(d, OM_NO_OBJECT);
  return 0;
}

void QorPlayer_CrashEffects_(void) {
  PlayerData* d = Me();
  const ObjectId self = OM_MyId;
  const int32_t* at = d->publishedPose.position;
  const int32_t ground[3] = {at[0], HeightAt(at[0], at[2]), at[2]};
  const int32_t still[3] = {0, 0, 0};
  explosion2Spawn_(ground, still, 2 * PELGETMAXEXTENT(&d->view.object), EXPLOSION2_GROUND_BLAST);
  explosion2SpawnBurst_(at, still, 2);
  int32_t velocity[3] = {0, 0, 0};
  objectGetVelocity_(velocity, self);
  // The burst puts its point on the ground; the published pose stays.
  int32_t burst[3] = {at[0], at[1], at[2]};
  fragmentBurstSmall_(burst, velocity);
  Blast(d, self, kCrashBlastRadius);
}

void QorPlayer_RemoveWreck_(void) {
  if (!(Me()->controlWord & PCW_EJECTED)) QorPlayer_DeathCamera_();
  OM_DelayKillMe_(OM_MyId, 0);
}

void QorPlayer_DeathCamera_(void) {
  const PlayerData* d = Me();
  if (!IsLocal(OM_MyId)) return;
  GameView* view = _p_GVInputHandler_GetActiveGameView();
  Camera* camera = view ? view->camera : nullptr;
  if (!camera) return;
  Camera_idSetTarget_(camera, GameView_LocalPlayerId_());
  camera->cameraFlags &= ~CAMERA_IN_COCKPIT;
  bCamera_SelectMode_(camera, CAMERA_SLOW_ORBIT);
  if (d->publishedFlags & PPF_CRASHED) {
    // The wreck is about to go: the camera circles the point of impact.
    camera->targetId = OM_NO_OBJECT;
    std::memcpy(camera->targetPosition, d->publishedPose.position, sizeof camera->targetPosition);
  }
  Camera_SetAngles_(camera, 2000, 0, 0);
  Camera_Update_(camera, 16);
}

void QorPlayer_Eject_(void) {
  PlayerData* d = Me();
  const ObjectId self = OM_MyId;
  if (IsLocal(self)) {
    QorPlayer_CopyBackLoadout_();
    Pilotless();
  }
  // In a multiplayer game the pilotless jet leaves 5000 ms later. Whether the
  // game is multiplayer is the flight's fact, the same on every machine: it
  // does not depend on which window has the input.
  const GameView* flight = GameView_FlightView;
  if (flight && flight->multiplayer == 1) d->deathTime = d->publishedTime;
  d->view.object.data |= 2u;
  if (d->canopy) PELDETACHOBJECT(static_cast<pelObject*>(d->canopy));

  EjectorBlock seat{};
  int32_t at[3];
  SeatPosition(d, at);
  seat.x = at[0];
  seat.y = at[1];
  seat.z = at[2];
  seat.pitch = static_cast<uint32_t>(static_cast<int16_t>(d->publishedPose.angles[0]));
  seat.heading = static_cast<uint32_t>(static_cast<int16_t>(d->publishedPose.angles[1]));
  seat.roll = static_cast<uint32_t>(static_cast<int16_t>(d->publishedPose.angles[2]));
  seat.phase = 0;
  seat.launchSpeed = static_cast<int32_t>(static_cast<int64_t>(static_cast<int32_t>(d->publishedSpeed)) * 15 / 16);
  seat.flightStateCode = EjectionOutcome(d);
  seat.owner = self;
  units::SpawnActive(ejectorClassId, seat);
}

OM_Word QorPlayer_Kill_(OM_Word, OM_Word, OM_Word, OM_Word) {
  PlayerData* d = Me();
  const ObjectId self = OM_MyId;
  // Only a jet whose set-up ran is in the lockstep list; the instance data of
  // any other is not initialised.
  if (!vnFindPlayerByKey_(d)) return 0;
  if (IsLocal(self)) {
    GameView_ComputeLocalPlayerExitStatus_();
    QorPlayer_CopyBackLoadout_();
    // The table belongs to the front end, which may free it once the flight
    // is over: nothing is written through the kept entry after this.
    QorPlayer_KeptEntry = nullptr;
  } else if (const char* text = stGetMessageString_(kNoticeKilled)) {
    const char* name = p_cPlayerCommon_PlayerName_(self);
    if (!name || !*name) name = "Anonymous";
    char line[usernotify::MAX_TEXT + 1];
    std::snprintf(line, sizeof line, "'%.*s' %s", kNameLength, name, text);
    UserNotify_AddMessage_(1, line);
  }
  targetReleaseLock_(&d->sensors);
  vnRemovePlayer_(d);
  const int32_t lobbyId = iPlayerCommon_LobbyPlayerId_(self);
  if (lobbyId != -1) DeletePlayerFromID_(static_cast<uint32_t>(lobbyId));
  cockpitDestroy_(static_cast<CockpitRecord*>(d->cockpit));
  d->cockpit = nullptr;
  // The contrails finish on their own.
  for (uint32_t contrail : d->contrails)
    if (PlayerCommon_IsLiveId(contrail)) _OM_MakeActive(contrail);
  ByteQueue_Destroy_(d->tickQueue);
  d->tickQueue = nullptr;
  return 0;
}

}  // extern "C"
