// The jet's tick (the class's AI slot): it takes the block the controls
// handler queued for this tick, publishes the jet's new pose to the world and
// carries out the pilot's requests the block's switch and action words carry.
#include <algorithm>
#include <cstring>

#include "engine/net/lockstep.h"
#include "engine/objects/collision.h"
#include "engine/objects/spatial_grid.h"
#include "engine/player/player_common.h"
#include "engine/player/player_flight.h"
#include "engine/player/player_jet.h"
#include "engine/player/player_neighbours.h"
#include "engine/units/weapons/weapons.h"
#include "engine/view/game_view.h"
#include "engine/view/input/input_handler.h"
#include "engine/view/overlay/notify.h"
#include "engine/view/render/shadows.h"

namespace {

// The unsigned 1 lets n run up to 31, which kEndOfGame needs.
constexpr uint32_t Bit(int n) { return 1u << n; }

// Switch-word requests.
constexpr int kChaff = 2, kFlares = 3, kEject = 4, kSensorsOn = 9, kTargetNext = 11, kTargetPrevious = 12,
              kRangeUp = 15, kRangeDown = 16, kLeftNext = 17, kLeftPrevious = 18, kRightNext = 19,
              kRightPrevious = 20, kTargetingMode = 21, kObjectCollisions = 28, kRearm = 29, kEndOfGame = 31;

constexpr int32_t kNoticeNoWeapons = 81;  // + master mode 2 to 10: notices 83 to 91
constexpr int32_t kNoticeEnemiesOnly = 98, kNoticeFriendsAndEnemies = 99, kNoticeGearDamaged = 136;
constexpr uint32_t kScanInterval = 500;     // ms of flight time
constexpr uint16_t kScanKinds = 0xC8F6;     // kinds 1, 2, 4, 5, 6, 7, 11, 14, 15
constexpr uint32_t kDeathDelay = 5000;      // ms a pilotless jet flies on in a multiplayer game
constexpr int32_t kRearmRounds = 510;
constexpr uint8_t kRearmDecoys = 25;
constexpr double kCursorStep = 0.01;

// A jet without an object counts as not local. Messages, the status menu and the target camera
// depend on this test, while the jet's own state changes for every jet.
bool IsLocal(const PlayerData* d) { return d->object && d->object->owner == GameView_LocalPlayerId_(); }

CockpitRecord* Cockpit(const PlayerData* d) { return static_cast<CockpitRecord*>(d->cockpit); }

// The map range the cockpit has selected; the first without a cockpit.
const MapRangeEntry& SelectedRange(const PlayerData* d) {
  const CockpitRecord* c = Cockpit(d);
  // The index is clamped before it reaches the table, so a cockpit value out of range selects the
  // first or the last entry.
  const int index = c ? std::clamp<int>(c->display.rangeIndex, 0, COCKPIT_RANGES - 1) : 0;
  return MapView_RangeTable[index];
}

SensorUnit& Unit(PlayerData* d, int unit) { return d->sensors.units[unit]; }

// A target id can outlast its object. Mapping dead ids to OM_NO_OBJECT gives callers a single
// value to test.
uint32_t LiveTarget(const PlayerData* d, int unit) {
  const uint32_t id = d->sensors.units[unit].targetId;
  return PlayerCommon_IsLiveId(id) ? id : OM_NO_OBJECT;
}

// The sensor unit a master mode makes active; -1 none.
int ModeUnit(int32_t mode) {
  // Modes 1 and 11 fall to the default, and bQorPlayer_SetMasterMode_ then leaves no unit active.
  switch (mode) {
    case 2: case 3: case 4: case 8: return SENSOR_AIR_TO_GROUND;
    case 5: case 6: case 7: case 10: return SENSOR_AIR_TO_AIR;
    case 9: return SENSOR_ANTI_RADIATION;
    default: return -1;
  }
}

void SetCursor(PlayerData* d, double dx, double dy) {
  const SensorUnit& u = Unit(d, SENSOR_AIR_TO_GROUND);
  const double x = u.cursorX + dx, y = u.cursorY + dy;
  targetUnitSetCursor_(&d->sensors, SENSOR_AIR_TO_GROUND, &x, &y);
}

bool FreeCursorMode(PlayerData* d) { return d->masterMode == MASTER_MODE_CCIP; }

// A collapsed gear, not a crash, as the published tick has it: the tick reads
// the published flags, not the flight model's state bits, which may have run
// ahead of the world.
bool PublishedGearCollapsed(const PlayerData* d) {
  constexpr uint32_t kCollapse =
      PPF_GEAR_COLLAPSE_20 | PPF_GEAR_COLLAPSE_80 | PPF_GEAR_COLLAPSE_40 | PPF_GEAR_COLLAPSE_100;
  // A crash overrides the collapse flags, so a crashed jet gets no gear notice.
  return (d->publishedFlags & kCollapse) && !(d->publishedFlags & PPF_CRASHED);
}

void Publish(PlayerData* d, const PlayerTickBlock& b) {
  d->publishedTime = b.time;
  std::memcpy(d->publishedPose.position, b.position, sizeof b.position);
  std::memcpy(d->publishedPose.angles, b.angles, sizeof b.angles);
  // The low eight state flags land in bits 1 to 8, while bit 0 and the bits above 8 keep their
  // values. State flags 0x81, for example, become 0x102.
  d->publishedFlags = (d->publishedFlags & ~0x1FEu) | ((b.stateFlags & 0xFFu) << 1);
  d->publishedSpeed = static_cast<uint32_t>(b.speed);
  d->publishedTurnRate = b.turnRate;
  d->publishedLoadFactor = b.normalLoadFactor;
  d->publishedPilot = b.pilot;
  std::memcpy(d->flightPathAngles, b.flightPathAngles, sizeof b.flightPathAngles);
  std::memcpy(d->flightPathDirection, b.flightPathDirection, sizeof b.flightPathDirection);
  pelObject& o = d->object->object;
  // The old position has to be saved before the three lines below overwrite it, or the object
  // would appear not to have moved this tick. The copy relies on x, y and z lying next to each
  // other.
  std::memcpy(reinterpret_cast<CollisionObject*>(d->object)->previousPosition, &o.x, 3 * sizeof(int32_t));
  o.x = b.position[0];
  o.y = b.position[1];
  o.z = b.position[2];
  o.pitch = b.angles[0];
  o.yaw = b.angles[1];
  o.roll = b.angles[2];
}

void CursorCommand(PlayerData* d, uint32_t command) {
  // The command is a three-bit field of the action word. 0 means no command, and 7 is ignored too.
  switch (command) {
    case 1: QorPlayer_ToggleCursorMode_(d); break;
    case 2: QorPlayer_SlewCursorYPlus_(d); break;
    case 3: QorPlayer_SlewCursorYMinus_(d); break;
    case 4: QorPlayer_SlewCursorXMinus_(d); break;
    case 5: QorPlayer_SlewCursorXPlus_(d); break;
    case 6: QorPlayer_CursorDesignate_(d); break;
    default: break;
  }
}

// The requests of one block, in the order the tick carries them out.
void Requests(PlayerData* d, ObjectId self, PlayerTickBlock& b, GameView* view) {
  // The tests below use this copy, so clearing a bit in the block later does not change which
  // requests are carried out.
  const uint32_t switches = b.switchWord;
  // Bits 28 to 31 hold the wingman command, 24 to 27 the master mode request and 21 to 23 the
  // cursor command. 0x2E200000, for example, gives wingman 2, mode request 14 and cursor command
  // 1.
  const uint32_t actions = b.actionWord;
  const bool local = IsLocal(d);

  if (switches & Bit(kObjectCollisions)) {
    // Every machine toggles the option for this jet, but the message goes to its own player alone.
    // The text is chosen after the toggle and so names the new state.
    PlayerCommon_ToggleObjectCollisions_(d);
    if (local)
      UserNotify_AddMessage_(1, (d->stateBits & PSB_NO_OBJECT_COLLISIONS) ? "Player:  Object Collisions Off!"
                                                                         : "Player:  Object Collisions On!");
  }
  if (const int32_t command = static_cast<int32_t>(actions >> 28)) QorPlayer_WingmanCommand_(d, command);
  if (switches & Bit(kRearm)) {
    // The bit is removed from the block because QorPlayer_Weapons_ receives that block further
    // down.
    b.switchWord &= ~Bit(kRearm);
    weaponStationSetRounds_(&d->stations[0], kRearmRounds);
    d->flares = kRearmDecoys;
    d->chaff = kRearmDecoys;
    // The fixed rounds and decoys are set first and the loadout is applied over them. A jet
    // without an entry in the table keeps the fixed amounts.
    if (const ArmamentConfiguration* entry = p_QorPlayer_LoadoutEntry_(self))
      PlayerArmament_Reload_(d, &d->armament, entry, 0);
  }
  if (switches & Bit(kTargetingMode)) {
    d->sensors.systemFlags ^= TARGETING_FRIENDLY;
    PlayerCommon_NotifyLocal_(d, (d->sensors.systemFlags & TARGETING_FRIENDLY) ? kNoticeFriendsAndEnemies
                                                                              : kNoticeEnemiesOnly);
  }
  if (switches & (Bit(kTargetNext) | Bit(kTargetPrevious))) {
    Unit(d, SENSOR_AIR_TO_GROUND).unitFlags &= ~UNIT_MANUAL;
    // If both bits are set, next wins.
    QorPlayer_CycleTarget_(d, (switches & Bit(kTargetNext)) ? 1 : 0);
  }
  QorPlayer_Weapons_(d, &b);
  // Decoys are released in the air only, judged by the published flag. A failed dispenser ignores
  // its switch.
  if (!(d->publishedFlags & PPF_ON_GROUND)) {
    if ((switches & Bit(kChaff)) && !d->failures[FAIL_CHAFF]) QorPlayer_DispenseCountermeasure_(d, &b, 11);
    if ((switches & Bit(kFlares)) && !d->failures[FAIL_FLARES]) QorPlayer_DispenseCountermeasure_(d, &b, 12);
  }
  if (view && local) QorPlayer_StatusMenu_(d, view);
  if (switches & Bit(kEject)) {
    d->controlWord |= PCW_EJECTED;
    QorPlayer_Eject_();
  }
  if (switches & Bit(kSensorsOn)) d->sensors.systemFlags ^= TARGETING_ACTIVE;
  // 0 means no request. Any other value ends manual cursor control before the mode change is
  // tried, even if that change is then refused.
  if (const int32_t mode = static_cast<int32_t>((actions >> 24) & 0xF)) {
    Unit(d, SENSOR_AIR_TO_GROUND).unitFlags &= ~UNIT_MANUAL;
    QorPlayer_MasterModeRequest_(d, mode);
  }
  CockpitRecord* cockpit = Cockpit(d);
  if (switches & Bit(kRangeUp))
    cockpitMapRangeUp_(cockpit);
  else if (switches & Bit(kRangeDown))
    cockpitMapRangeDown_(cockpit);
  if (switches & Bit(kLeftNext))
    cockpitNextPageLeft_(cockpit);
  else if (switches & Bit(kLeftPrevious))
    cockpitPrevPageLeft_(cockpit);
  if (switches & Bit(kRightNext))
    cockpitNextPageRight_(cockpit);
  else if (switches & Bit(kRightPrevious))
    cockpitPrevPageRight_(cockpit);
  // Runs last, so a cursor command in the same block acts on the master mode just chosen. The
  // slews, for instance, work only in MASTER_MODE_CCIP.
  CursorCommand(d, (actions >> 21) & 7);
}

// The sensors follow the published pose and take one step; the radar reaches
// as far as the selected map range.
void Sensors(PlayerData* d, ObjectId self) {
  TargetingSystem& s = d->sensors;
  const double range = SelectedRange(d).rangeValue;
  s.radarRange = range;
  // Kept together with radarRange. Whoever changes one must change the other.
  s.radarRangeSq = range * range;
  const auto* pose = reinterpret_cast<const PlayerPose*>(OM_Send(self, OMSlot::Get3DObject));
  // Without a pose from the object, the sensors use the one this tick has just published.
  if (!pose) pose = &d->publishedPose;
  const int16_t angles[3] = {static_cast<int16_t>(pose->angles[0]), static_cast<int16_t>(pose->angles[1]),
                             static_cast<int16_t>(pose->angles[2])};
  // The pose must be set before the update, which otherwise would work from the last tick's
  // position.
  targetSetPose_(&s, pose->position, angles);
  targetUpdate_(&s, OM_TickLength, d->publishedTime);
}

}  // namespace

extern "C" {

// One tick handles one queued block: the block is published, its requests are carried out, then
// the sensors step and the cockpit follows. With no block waiting, the pose, clocks and sensors
// stay as they were.
OM_Word QorPlayer_AI_(OM_Word, OM_Word, OM_Word, OM_Word) {
  auto* d = static_cast<PlayerData*>(OM_MyData);
  const ObjectId self = OM_MyId;
  // Only a jet whose set-up ran is in the lockstep list; the instance data of
  // any other is not initialised.
  if (!vnFindPlayerByKey_(d)) return 0;
  // Comes before the queue is checked, so it also runs on a tick that has no block.
  PlayerArmament_GridUpdateReleased_(d);
  GameView* view = _p_GVInputHandler_GetActiveGameView();
  // Peek leaves the record in the queue. It is removed at the end of the tick, through this same
  // pointer.
  uint8_t* record = ByteQueue_Peek_(d->tickQueue);
  if (!record) return 0;
  PlayerTickBlock b{};
  // A record shorter than the block leaves the remaining fields zero, and a longer one is cut at
  // the block's size.
  std::memcpy(&b, record, std::min<uint32_t>(ByteQueue_RecordLength_(record), sizeof b));

  // Must come first, as the steps below read the published time, flags and pose.
  Publish(d, b);
  d->missionClock += static_cast<uint32_t>(OM_TickLength);
  d->elapsedClock += static_cast<uint32_t>(OM_TickLength);
  // The object has just moved, so its place in the grid is renewed before other code looks it up.
  gridUpdateObject_(&d->view.object);
  PlayerCommon_UpdateContrails_(d);
  AddShadow_(&d->view.object, _SunLight);
  // A deathTime of 0 means no death is pending. With 20000, the removal is requested at the first
  // published time above 25000, and the rest of the tick still runs.
  if (d->deathTime > 0 && d->publishedTime - d->deathTime > kDeathDelay) OM_DelayKillMe_(self, 0);

  // Requests go before the sensors, so that a target cycle, designation or mode change is already
  // in the unit flags when targetUpdate_ runs.
  Requests(d, self, b, view);
  Sensors(d, self);

  if (IsLocal(d)) {
    // The first live target in this order takes the camera. If there is none, the camera keeps the
    // object it had.
    for (int unit : {SENSOR_AIR_TO_AIR, SENSOR_AIR_TO_GROUND, SENSOR_ANTI_RADIATION}) {
      const uint32_t target = LiveTarget(d, unit);
      if (target == OM_NO_OBJECT) continue;
      GameView_TargetCameraObject = target;
      break;
    }
  }
  // A target designated with the free cursor goes on in the guided-bomb mode.
  SensorUnit& ground = Unit(d, SENSOR_AIR_TO_GROUND);
  // Tested after the sensor step, which works on the designation. QorPlayer_ToggleCursorMode_
  // drops the old target on entering the free cursor, so that target cannot trigger this change.
  if (d->masterMode == MASTER_MODE_CCIP && LiveTarget(d, SENSOR_AIR_TO_GROUND) != OM_NO_OBJECT &&
      (ground.unitFlags & UNIT_MANUAL)) {
    ground.unitFlags &= ~UNIT_MANUAL;
    d->masterMode = MASTER_MODE_CCIP_GUIDED;
  }
  cockpitTick_(Cockpit(d), d, OM_TickLength);

  d->controlWord |= PCW_NEW_SCAN;
  // The scan needs more than 500 ms to pass: after one at 1000, a tick at 1500 skips it and one at
  // 1501 scans.
  if (d->publishedTime - d->lastScan > kScanInterval) {
    d->lastScan = d->publishedTime;
    // The larger of the two ranges is used, so a short map range does not cut off the beacon
    // range.
    const uint32_t radius = std::max(static_cast<uint32_t>(SelectedRange(d).range), d->beaconRange);
    pelObject& o = d->object->object;
    const int32_t centre[3] = {o.x, o.y, o.z};
    lookInAreaForTypes_(centre, &o, static_cast<int32_t>(radius), kScanKinds, nullptr);
  }
  // PCW_GEAR_NOTICE remembers that the message was given. Without it, the notice would come back
  // every tick while the flags stay set.
  if (PublishedGearCollapsed(d) && !(d->controlWord & PCW_GEAR_NOTICE)) {
    PlayerCommon_NotifyLocal_(d, kNoticeGearDamaged);
    d->controlWord |= PCW_GEAR_NOTICE;
  }
  if (b.switchWord & Bit(kEndOfGame)) OM_DelayKillMe_(self, 0);
  ByteQueue_Pop_(record);
  return 0;
}

void QorPlayer_MasterModeRequest_(PlayerData* d, int32_t request) {
  if (request >= 1 && request <= 11) {
    bQorPlayer_SetMasterMode_(d, request);
    return;
  }
  if (request != 14 && request != 15) return;
  // Next and previous walk round the modes, skipping SNAP.
  const int32_t step = request == 14 ? 1 : -1;
  int32_t n = d->masterMode + step;
  // Walks on n, since a refused mode leaves masterMode as it was. From 6, next goes to 8, and from
  // 8, previous goes to 6. From 11, next wraps to 1. The count of tries ends the walk if every
  // mode is refused.
  for (int tries = 0; tries < 11; ++tries, n += step) {
    if (step > 0) {
      if (n > 11) n = 1;
      if (n == 7) n = 8;
    } else {
      if (n < 1) n = 11;
      if (n == 7) n = 6;
    }
    if (bQorPlayer_SetMasterMode_(d, n)) return;
  }
}

int32_t bQorPlayer_SetMasterMode_(PlayerData* d, int32_t mode) {
  if (mode < 1 || mode > 11) return 0;
  if (mode == MASTER_MODE_NAV || mode == MASTER_MODE_LND) {
    d->masterMode = static_cast<uint8_t>(mode);
    // 30 stands for no store. The branch below treats it the same way when eQorPlayer_CycleStore_
    // returns it.
    d->selectedStore = 30;
  } else {
    const uint8_t old = d->masterMode;
    // The new mode is stored before the store is looked up, because that call is given no mode of
    // its own. If nothing fits, the old mode is put back and neither the cockpit nor the unit
    // flags are touched.
    d->masterMode = static_cast<uint8_t>(mode);
    const int32_t store = eQorPlayer_CycleStore_(d, 0);
    if (store == 30) {
      d->masterMode = old;
      PlayerCommon_NotifyLocal_(d, kNoticeNoWeapons + mode);
      return 0;
    }
    d->selectedStore = static_cast<int8_t>(store);
  }
  if (CockpitRecord* cockpit = Cockpit(d)) cockpit->hud.mode = static_cast<uint8_t>(mode);
  const int active = ModeUnit(mode);
  for (int unit = 0; unit < TARGET_UNITS; ++unit) {
    uint32_t& flags = Unit(d, unit).unitFlags;
    // At most one unit ends up active. With -1 from ModeUnit, all of them are switched off.
    flags = unit == active ? flags | UNIT_ACTIVE : flags & ~UNIT_ACTIVE;
  }
  return 1;
}

void QorPlayer_CycleTarget_(PlayerData* d, int32_t direction) {
  int unit;
  switch (d->masterMode) {
    case 2: case 3: case 4: case 8: case 9: unit = SENSOR_AIR_TO_GROUND; break;
    case 5: case 6: case 7: case 10: unit = SENSOR_AIR_TO_AIR; break;
    default: return;
  }
  uint32_t& flags = Unit(d, unit).unitFlags;
  // The cycle request: +1 next, -1 previous.
  flags = direction == 1 ? (flags & ~Bit(8)) | Bit(7) : flags | Bit(7) | Bit(8);
}

void QorPlayer_WingmanCommand_(PlayerData* d, int32_t command) {
  uint32_t target = LiveTarget(d, SENSOR_AIR_TO_GROUND);
  // The ground target has priority. If neither unit has a live target, the order goes out with
  // OM_NO_OBJECT.
  if (target == OM_NO_OBJECT) target = LiveTarget(d, SENSOR_AIR_TO_AIR);
  PlayerCommon_WingmanOrder_(d, command, target);
}

void QorPlayer_ToggleCursorMode_(PlayerData* d) {
  if (d->masterMode != MASTER_MODE_CCIP && d->masterMode != MASTER_MODE_CCIP_GUIDED) return;
  uint32_t& flags = Unit(d, SENSOR_AIR_TO_GROUND).unitFlags;
  // The bit is flipped first and the branch reads the new value: set means the free cursor has
  // just been taken, clear means it was given up for the guided mode.
  flags ^= UNIT_MANUAL;
  if (flags & UNIT_MANUAL) {
    Unit(d, SENSOR_AIR_TO_GROUND).targetId = OM_NO_OBJECT;
    d->masterMode = MASTER_MODE_CCIP;
  } else {
    d->masterMode = MASTER_MODE_CCIP_GUIDED;
  }
}

void QorPlayer_SlewCursorYPlus_(PlayerData* d) {
  // Each command moves the cursor by one step of 0.01 and does nothing outside MASTER_MODE_CCIP,
  // the guided mode included.
  if (FreeCursorMode(d)) SetCursor(d, 0.0, kCursorStep);
}
void QorPlayer_SlewCursorYMinus_(PlayerData* d) {
  if (FreeCursorMode(d)) SetCursor(d, 0.0, -kCursorStep);
}
void QorPlayer_SlewCursorXMinus_(PlayerData* d) {
  if (FreeCursorMode(d)) SetCursor(d, -kCursorStep, 0.0);
}
void QorPlayer_SlewCursorXPlus_(PlayerData* d) {
  if (FreeCursorMode(d)) SetCursor(d, kCursorStep, 0.0);
}

void QorPlayer_CursorDesignate_(PlayerData* d) {
  uint32_t& flags = Unit(d, SENSOR_AIR_TO_GROUND).unitFlags;
  // This only marks the request. The tick changes to the guided mode once the sensor step leaves a
  // live target.
  if (FreeCursorMode(d) && (flags & UNIT_MANUAL)) flags |= UNIT_SELECT;
}

}  // extern "C"
