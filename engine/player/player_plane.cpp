// The class "Player_Plane": the set-up that builds a jet from its set-up
// block, and the handlers through which other objects see it. The jet flies
// on two paths every tick: the controls handler that the lockstep layer calls
// with the player's controls, and the class's AI handler that publishes what
// that handler queued; everything other objects read of the jet is that
// published state.
#include "engine/player/flightmodel/fm_maths.h"
#include "engine/player/player_plane.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/net/lockstep.h"
#include "engine/objects/class_registry.h"
#include "engine/objects/collision.h"
#include "engine/objects/dvector_maths.h"
#include "engine/objects/object_refs.h"
#include "engine/objects/spatial_grid.h"
#include "engine/player/cockpit/cockpit.h"
#include "engine/player/player_common.h"
#include "engine/player/player_flight.h"
#include "engine/player/player_neighbours.h"
#include "engine/sound/sound.h"
#include "engine/units/effects/shape_hooks.h"
#include "engine/units/weapons/weapons.h"
#include "pel/scene/maths.h"

namespace {


// Published speed is knots x 514.
constexpr double kSpeedScale = 514.0;

// Control-word bits.
constexpr uint32_t kCannonFiring = 1u << 0;
constexpr uint32_t kNewScanPass = 1u << 1;
constexpr uint32_t kGuidedBombCue = 1u << 24;
constexpr uint32_t kWaypointStepped = 1u << 25;
// What the set-up keeps of the control word: bits 0, 1 and 18 to 25; the
// steps after it give each of them its value.
constexpr uint32_t kControlBitsKept = 0x03FC0003u;

// The sound classes the jet uses, requested in this order.
constexpr uint8_t kSoundClasses[] = {37, 5, 6, 7, 8, 15, 14, 12, 13, 16, 18, 19, 20, 21, 22, 23};

// The loadout a new jet carries: AIM-9M, MK-84 twice, fuselage fuel pod,
// AGM-65G three times, AIM-9M.
constexpr uint8_t kDefaultStores[] = {8, 21, 21, 29, 14, 14, 14, 8};
ArmamentConfiguration defaultLoadout;

// The range of the first map range, world units.
constexpr double kFirstMapRange = 926000.0;

// Cannon of station 0.
constexpr uint8_t kCannonKind = 10;
constexpr uint32_t kCannonDamage = 20;
constexpr int32_t kCannonInterval = 64;
constexpr uint8_t kCannonSound = 37;
constexpr uint32_t kCannonMuzzleSpeed = 900000;
constexpr int32_t kCannonRounds = 510;

PlayerData* Me() { return static_cast<PlayerData*>(OM_MyData); }

// The start position and angles of a set-up block; the angles keep their low
// 16 bits.
void StartPose(const PlayerSetupBlock& b, int32_t* position, int16_t* angles) {
  for (int i = 0; i < 3; ++i) {
    position[i] = b.position[i];
    angles[i] = static_cast<int16_t>(b.angles[i] & 0xFFFF);
  }
}

void SetPose(pelObject& o, const int32_t* position, const int16_t* angles) {
  o.x = position[0];
  o.y = position[1];
  o.z = position[2];
  o.pitch = static_cast<uint16_t>(angles[0]);
  o.yaw = static_cast<uint16_t>(angles[1]);
  o.roll = static_cast<uint16_t>(angles[2]);
}

// Publishes the state the flight model's reset left: pose, ground and parked
// bits, speed, no turn, the load factor, the direction of flight and the
// pilot's controls.
void PublishStart(PlayerData* d, const int32_t* position, const int16_t* angles) {
  for (int i = 0; i < 3; ++i) {
    d->publishedPose.position[i] = position[i];
    d->publishedPose.angles[i] = static_cast<uint16_t>(angles[i]);
  }
  d->publishedFlags &= ~(PPF_NO_LANDSCAPE_COLLISIONS | PPF_ON_GROUND | PPF_PARKED | PPF_CRASHED | PPF_GEAR_COLLAPSE_20 |
                         PPF_GEAR_COLLAPSE_80 | PPF_GEAR_COLLAPSE_40 | PPF_GEAR_COLLAPSE_100 | PPF_NO_PILOT);
  if (d->stateBits & PSB_ON_GROUND) d->publishedFlags |= PPF_ON_GROUND;
  if (d->stateBits & PSB_PARKED) d->publishedFlags |= PPF_PARKED;
  d->publishedSpeed = static_cast<uint32_t>(fmTrunc_(d->state.trueAirspeedKnots * kSpeedScale));
  d->publishedTurnRate = 0;
  d->publishedLoadFactor = d->state.normalLoadFactor;
  d->publishedPilot = QorPlayer_PilotState_(d);
  QorPlayer_FlightPath_(d, d->flightPathAngles, d->flightPathDirection);
}

void PlayerPlaneInit() {
  ObjectClass& c = playerPlaneClass;
  OM_InitFunctionTable_(&c);
  c.handlers[OMSlot::Setup] = QorPlayer_Setup_;
  c.handlers[OMSlot::Kill] = QorPlayer_Kill_;
  c.handlers[OMSlot::PostCreate] = QorPlayer_PostCreate_;
  c.handlers[OMSlot::AI] = QorPlayer_AI_;
  c.handlers[OMSlot::GetLockedTarget] = QorPlayer_GetLockedTarget_;
  c.handlers[OMSlot::Damage] = QorPlayer_Damage_;
  c.handlers[OMSlot::Command] = QorPlayer_Command_;
  c.handlers[OMSlot::FormationOrder] = PlayerCommon_Order_;
  c.handlers[OMSlot::Get3DObject] = QorPlayer_Get3DObject_;
  c.handlers[OMSlot::MyTurnRate] = QorPlayer_MyTurnRate_;
  c.handlers[OMSlot::MySpeed] = QorPlayer_MySpeed_;
  c.handlers[OMSlot::MyDirection] = QorPlayer_MyDirection_;
  c.handlers[OMSlot::GetMain3DObject] = classGetMainObject_;
  c.handlers[OMSlot::Collision] = QorPlayer_Collision_;
  c.handlers[OMSlot::AreaScanHit] = QorPlayer_AreaScanHit_;
  c.handlers[OMSlot::WaypointList] = QorPlayer_WaypointList_;
  c.handlers[OMSlot::ShowMessage] = PlayerCommon_RadioText_;
  c.handlers[OMSlot::SpeakMessage] = PlayerCommon_RadioSpeech_;
  c.handlers[OMSlot::IsAlive] = bPlayerCommon_IsAlive_;
  c.handlers[OMSlot::RadarLockOnMe] = QorPlayer_RadarLockOnMe_;
  c.handlers[OMSlot::Refuel] = QorPlayer_Rearm_;
  for (uint8_t soundClass : kSoundClasses) smRequestSoundClass_(soundClass);
  // The nozzle hook that the part animation draws through forgets the draw
  // function it held for the last mission's shapes.
  shapeResetNozzleHook_();
}

}  // namespace

extern "C" {

// Instance data is not zero-filled: the set-up writes every field the jet
// relies on.
ObjectClass playerPlaneClass = {
    .name = "Player_Plane", .size = sizeof(PlayerData), .flags = OCF_COLLIDABLE, .init = PlayerPlaneInit};
uint16_t playerPlaneClassId = 0xFFFF;

// Builds the jet. From a mission file (fromMission 1) the report object is a
// mission reference, else an object id; the shape is a string reference in
// both cases, as a block built in code names its text the same way.
OM_Word QorPlayer_Setup_(OM_Word blockWord, OM_Word fromMission, OM_Word, OM_Word) {
  PlayerData* d = Me();
  const ObjectId self = OM_MyId;
  const auto* blockBytes = reinterpret_cast<const uint8_t*>(blockWord);
  if (!blockBytes) return 0;
  PlayerSetupBlock b;
  std::memcpy(&b, blockBytes, sizeof b);
  int32_t position[3];
  int16_t angles[3];
  StartPose(b, position, angles);

  Network_SetGameMessageHandler_(0, 0, QorPlayer_ControlHandler_);

  d->object->kind = OBJ_KIND_PLAYER | OBJ_KIND_GROUND_TEST | 4;
  d->object->hitPoints = 600;
  d->object->side = static_cast<uint8_t>(b.side);
  // The flight model's load clears the state bits it uses; those above them
  // start clear too, so that every jet starts alike.
  d->stateBits = 0;

  const char* shape = OM_p_cGetStringFromRef_(static_cast<int32_t>(b.shape));
  PlayerCommon_LoadFlightModel_(d, self, 0, shape ? shape : "");

  d->reportObject = fromMission == 1 ? OM_idGetObjectFromRef_(b.reportObject) : b.reportObject;
  d->tickQueue = ByteQueue_Create_(1024, 1024);
  SetPose(d->object->object, position, angles);

  d->flightTime = 0;
  std::fill(std::begin(d->weaponTimes), std::end(d->weaponTimes), 0);
  d->ejectWindow = 0;
  d->strainTimer = 0;
  d->strainState = 0;
  d->deathTime = 0;
  d->elapsedClock = 0;
  d->refusalTime = 0;
  d->changeWord &= ~0xFFu;
  d->controlWord &= kControlBitsKept;
  const MissionGlobals* globals = missionGetGlobals_();
  d->missionClock = globals->missionStartTime ? *globals->missionStartTime : 0;
  std::fill(std::begin(d->failures), std::end(d->failures), 0u);

  QorPlayer_InitParts_(&b, d);
  QorPlayer_InitSounds_(d);
  QorPlayer_InitSensors_(&b, d);
  QorPlayer_InitWaypoints_(&b, d);
  QorPlayer_InitArmament_(d);
  d->cockpit = cockpitCreate_();

  PlayerCommon_ResetFlightModel_(d, position, angles, static_cast<float>(b.initialSpeed));
  auto* collision = reinterpret_cast<CollisionObject*>(d->object);
  std::memcpy(collision->previousPosition, &d->object->object.x, sizeof collision->previousPosition);
  QorPlayer_AnimateModel_(d);

  // A jet without a cockpit record navigates; with one, a jet on its wheels
  // starts in the landing mode, and the HUD shows the mode the jet starts in.
  d->masterMode = MASTER_MODE_NAV;
  if (d->cockpit && d->inputs.gearLever[0] != 0) d->masterMode = MASTER_MODE_LND;
  if (auto* cockpit = static_cast<CockpitRecord*>(d->cockpit)) cockpit->hud.mode = d->masterMode;

  d->publishedTime = 0;
  // Bits without a meaning start clear, so that every jet starts alike.
  d->publishedFlags = 0;
  const pelObject& o = d->object->object;
  const int32_t at[3] = {o.x, o.y, o.z};
  const int16_t facing[3] = {static_cast<int16_t>(o.pitch), static_cast<int16_t>(o.yaw), static_cast<int16_t>(o.roll)};
  PublishStart(d, at, facing);

  vnAddPlayer_(b.playerNumber, d);
  gridUpdateObject_(&d->view.object);
  _colAddMe(collision);
  return 0;
}

OM_Word QorPlayer_PostCreate_(OM_Word, OM_Word, OM_Word, OM_Word) {
  PlayerCommon_FillPlayerTable_();
  return 0;
}

OM_Word QorPlayer_Get3DObject_(OM_Word, OM_Word, OM_Word, OM_Word) {
  return reinterpret_cast<OM_Word>(&Me()->publishedPose);
}

OM_Word QorPlayer_MySpeed_(OM_Word, OM_Word, OM_Word, OM_Word) { return Me()->publishedSpeed; }

OM_Word QorPlayer_MyTurnRate_(OM_Word, OM_Word, OM_Word, OM_Word) { return Me()->publishedTurnRate; }

OM_Word QorPlayer_MyDirection_(OM_Word out, OM_Word, OM_Word, OM_Word) {
  if (out) std::memcpy(reinterpret_cast<int32_t*>(out), Me()->flightPathDirection, 3 * sizeof(int32_t));
  return 0;
}

OM_Word QorPlayer_WaypointList_(OM_Word out, OM_Word, OM_Word, OM_Word) {
  PlayerData* d = Me();
  if (!out) return 0;
  auto* answer = reinterpret_cast<WaypointListAnswer*>(out);
  answer->count = d->waypointCount;
  answer->waypoints = d->waypoints;
  return 0;
}

OM_Word QorPlayer_GetLockedTarget_(OM_Word, OM_Word, OM_Word, OM_Word) {
  return Me()->sensors.units[SENSOR_AIR_TO_AIR].targetId;
}

// A lock record joins the threats; null ends the sender's lock.
OM_Word QorPlayer_RadarLockOnMe_(OM_Word lock, OM_Word, OM_Word, OM_Word) {
  PlayerData* d = Me();
  if (lock)
    targetLockedOn_(&d->sensors, reinterpret_cast<LockRecord*>(lock));
  else
    targetPainted_(&d->sensors, OM_SenderId, d->publishedTime);
  return 0;
}

// One object found by the jet's area scan: the first of a pass starts the
// sensors' and the beacon search's new pass; beacons go to the beacon search,
// everything else to the sensors.
OM_Word QorPlayer_AreaScanHit_(OM_Word hitWord, OM_Word, OM_Word, OM_Word) {
  PlayerData* d = Me();
  const ObjectId self = OM_MyId;
  auto* hit = reinterpret_cast<GameObject3D*>(hitWord);
  if (d->controlWord & kNewScanPass) {
    targetUnitResetTracks_(&d->sensors, SENSOR_AIR_TO_AIR);
    targetUnitResetTracks_(&d->sensors, SENSOR_AIR_TO_GROUND);
    PlayerCommon_ResetNearestBeacon_(d);
    d->controlWord &= ~kNewScanPass;
  }
  if (!hit || hit->owner == self) return 0;
  if ((hit->kind & OBJ_KIND_MASK) == COL_KIND_BEACON)
    PlayerCommon_TrackNearestBeacon_(self, hit->owner);
  else
    targetScanHit_(&d->sensors, hit);
  return 0;
}

// Code 39 restarts the jet in place from a set-up block's position, angles
// and initial speed; flight time, tick queue and everything else are kept.
OM_Word QorPlayer_Command_(OM_Word code, OM_Word blockWord, OM_Word, OM_Word) {
  if (static_cast<uint16_t>(code) != QOR_PLAYER_COMMAND_REPOSITION || !blockWord) return 0;
  PlayerData* d = Me();
  // The placement record is the block's 13-word head (up to the speed):
  // nothing past it is read.
  PlayerSetupBlock b{};
  std::memcpy(&b, reinterpret_cast<const uint8_t*>(blockWord), offsetof(PlayerSetupBlock, shape));
  int32_t position[3];
  int16_t angles[3];
  StartPose(b, position, angles);
  PlayerCommon_ResetFlightModel_(d, position, angles, static_cast<float>(b.initialSpeed));
  PublishStart(d, position, angles);
  return 1;
}

void QorPlayer_InitParts_(const PlayerSetupBlock* block, PlayerData* d) {
  d->view.object.data |= 1u;
  d->view.kind = 0x44;
  d->view.side = static_cast<uint8_t>(block->side);
  d->view.owner = d->object->owner;
  d->engineLevel = 0;
  d->afterburnerFlame = 0;
  d->flameRamp = 0;
  // No part of the shape is found as the canopy: nothing to detach at
  // ejection unless the part animation names one.
  d->canopy = nullptr;
  QorPlayer_FindModelParts_(d);
}

void QorPlayer_InitSensors_(const PlayerSetupBlock* block, PlayerData* d) {
  TargetingSystem& s = d->sensors;
  targetInit_(&s, d->object->owner);
  s.systemFlags = (s.systemFlags | TARGETING_ACTIVE) & ~(TARGETING_DAMAGED | TARGETING_FRIENDLY);
  s.sensorTeam = static_cast<uint8_t>(block->side);
  s.radarRange = kFirstMapRange;
  s.radarRangeSq = kFirstMapRange * kFirstMapRange;
  const double centre = 0.0;
  for (int32_t u = 0; u < TARGET_UNITS; ++u) {
    targetUnitSetCursor_(&s, u, &centre, &centre);
    targetUnitSetTrackArray_(&s, u, TARGET_TRACKS, d->sensorTracks[u]);
    targetUnitSetScanCone_(&s, u, 180.0);
    targetUnitSetTrackCone_(&s, u, 3.0);
    targetUnitSetSnapCone_(&s, u, 2.0);
    targetUnitSetWideSnapCone_(&s, u, 16.0);
    targetUnitSetSlewRate_(&s, u, 3.0);
  }
  targetSetBoresightCone_(&s, 3.0);
  targetClearTrackSlots_(&s);
  int32_t position[3];
  int16_t angles[3];
  StartPose(*block, position, angles);
  targetSetPose_(&s, position, angles);
  d->lastScan = 0;
  d->controlWord &= ~kNewScanPass;
}

// The route: at most the 10 waypoints the record holds (mission data with a
// larger count is cut to 10). The block always carries 10 slots; all are
// copied so that the unused ones are defined too. A first waypoint of
// (-1, -1, -1) stands for the start position.
void QorPlayer_InitWaypoints_(const PlayerSetupBlock* block, PlayerData* d) {
  d->waypointCount = std::min<uint8_t>(block->waypointCount, PLAYER_WAYPOINTS);
  d->currentWaypoint = 1;
  std::memcpy(d->waypoints, block->waypoints, sizeof d->waypoints);
  int32_t* first = d->waypoints[0];
  if (first[0] == -1 && first[1] == -1 && first[2] == -1) std::memcpy(first, block->position, 3 * sizeof(int32_t));
  d->controlWord &= ~kWaypointStepped;
  apReset_(&d->autopilot);
}

void QorPlayer_InitArmament_(PlayerData* d) {
  int32_t muzzle[3] = {0, 0, 0};
  uint16_t aim[3] = {0, 0, 0};
  PELGETPOINTPOSITION(&d->view.object, "CANNON", muzzle);
  PELGETPOINTANGLES(&d->view.object, "CANNON", aim);
  WeaponStation* cannon = &d->stations[0];
  weaponStationInit_(d->object, cannon, kCannonKind, muzzle, aim, kCannonDamage, kCannonInterval, kCannonSound,
                     kCannonMuzzleSpeed);
  weaponStationSetRounds_(cannon, kCannonRounds);
  d->rocketPods = d->rockets = d->nextPod = 0;
  // No store has been let go yet: the instance data is not zero-filled.
  d->releasedMissiles = d->releasedBombs = nullptr;
  _PlayerArmament_Initialise(&d->armament);
  _PlayerArmament_SetParentObject(&d->armament, &d->view.object);
  _PlayerArmament_InitialiseConfiguration(&defaultLoadout);
  for (uint8_t store : kDefaultStores) _iPlayerArmament_AllocatePylonUnit(&defaultLoadout, store);
  PlayerArmament_Reload_(d, &d->armament, &defaultLoadout, 1);
  d->selectedStore = 30;
  d->refusal = 0;
  d->jettisonSelection = 9;
  d->flares = 25;
  d->chaff = 25;
  d->controlWord &= ~(kCannonFiring | kGuidedBombCue);
}

// The attitude (pitch, heading, roll) turned by the angle of attack about x
// and the sideslip about y.
void QorPlayer_FlightPath_(const PlayerData* d, uint16_t* angles, int32_t* direction) {
  const AircraftState& s = d->state;
  const double slip[3] = {s.alpha, s.beta, 0.0};
  const double attitude[3] = {-s.pitch, s.heading, s.bank};
  dMatrix m1, m2, m;
  dMatrixRotation_(&m1, slip, 0x34);
  dMatrixRotation_(&m2, attitude, DMATRIX_ZXY);
  dMatrixMultiply_(&m1, &m2, &m);
  int16_t path[3];
  dMatrixToAngles_(&m, path);
  for (int i = 0; i < 3; ++i) angles[i] = static_cast<uint16_t>(path[i]);
  if (!direction) return;
  int32_t matrix[9];
  PELGENERATE3DMATRIX(matrix, angles);
  direction[0] = 0;
  direction[1] = 0;
  direction[2] = 0x7FFF;
  PELROTATEVECTOR(direction, matrix);
}

}  // extern "C"

PlayerPilotState QorPlayer_PilotState_(const PlayerData* d) {
  PlayerPilotState p{};
  p.throttle = d->inputs.throttle[0];
  p.afterburner = d->inputs.boostStage[0];
  p.gearLever = d->inputs.gearLever[0];
  p.heading = d->state.heading;
  p.wheelBrakes = d->wheelBrakes;
  p.currentWaypoint = d->currentWaypoint;
  p.waypointStepped = (d->controlWord & kWaypointStepped) ? 1 : 0;
  return p;
}
