// Weapons release of the player's jet: once per tick the fire buttons and the
// weapon-step requests of the tick block become cannon fire, rocket salvoes,
// missile launches and bomb releases under each family's release rules;
// countermeasure requests become pairs of decoys.
#include <cmath>
#include <cstring>

#include "engine/objects/dvector_maths.h"
#include "engine/objects/engine_classes.h"
#include "engine/objects/object_refs.h"
#include "engine/player/stores/armament.h"
#include "engine/player/glass/failures.h"
#include "engine/player/player_common.h"
#include "engine/sound/sound.h"
#include "engine/units/weapons/bomb.h"
#include "engine/units/effects/debris.h"
#include "engine/units/weapons/missile.h"
#include "engine/units/spawn.h"
#include "engine/units/weapons/weapons.h"
#include "engine/view/game_view.h"
#include "pel/scene/maths.h"

namespace {

constexpr int kGunChannel = 1;
// The answers for a store that has no row. Both lie above the largest row in their tables, 27 for
// missiles and 10 for bombs, so they cannot be taken for a real one.
constexpr uint8_t kNoMissile = 31;
constexpr uint8_t kNoBomb = 12;
// The intervals are compared with a strict "greater than" against the tick time, so a release
// exactly 1000 ms after the last is still held back. With ticks of 40 ms the next missile leaves
// after 1040.
constexpr int32_t kMissileInterval = 1000;
constexpr int32_t kBombInterval = 800;
constexpr int32_t kDecoyInterval = 400;
constexpr int32_t kRefusalShown = 500;
// Angles are 16 bits for a full turn, so 0x2000 is an eighth of a turn, or 45 degrees.
constexpr int16_t kBankLimit = 0x2000;
constexpr uint8_t kModeGuidedBombs = 3;
// The predicted impact within 7500 units of the target, squared.
constexpr double kCueDistanceSq = 56250000.0;

bool Aboard(const PlayerData* d, int32_t store) {
  return iPlayerArmament_FirstPylonOf_(&d->armament.configuration, store) >= 0;
}

bool CannonLoaded(const PlayerData* d) { return weaponStationRounds_(&d->stations[0]) != 0; }

// An id of no object is ruled out first, so OM_IsLive is asked about real ids only.
bool Live(ObjectId id) { return id != OM_NO_OBJECT && OM_IsLive(id); }

ObjectId JetId(const PlayerData* d) { return d->object ? d->object->owner : OM_NO_OBJECT; }

bool IsLocalJet(const PlayerData* d) { return d->object && d->object->owner == GameView_LocalPlayerId_(); }

// The sensor unit's target when the unit is locked on a live object, else
// none.
ObjectId LockedTarget(const PlayerData* d, int unit) {
  const SensorUnit& u = d->sensors.units[unit];
  // The flag decides before the id is looked at, because a unit that has lost its lock may still
  // hold the id of its old target.
  if (!(u.unitFlags & UNIT_LOCKED)) return OM_NO_OBJECT;
  return Live(u.targetId) ? static_cast<ObjectId>(u.targetId) : OM_NO_OBJECT;
}

// The object's answer to the message is a plain number that carries a pointer. Callers test it for
// null before they read a position.
const pelObject* Object3D(ObjectId id) { return reinterpret_cast<const pelObject*>(OM_Send(id, OMSlot::Get3DObject)); }

// Where a released store starts: the tick's position plus the store's offset
// turned by the tick's angles.
void LaunchPoint(const PlayerTickBlock* b, const int32_t* offset, int32_t* out) {
  int32_t m[9];
  PELGENERATE3DMATRIX(m, b->angles);
  // The rotation works in place, so the offset is copied first; turning the store's own offset
  // would spoil it. With no turn, an offset of -440 in x simply starts the store at x - 440.
  int32_t v[3] = {offset[0], offset[1], offset[2]};
  PELROTATEVECTOR(v, m);
  for (int i = 0; i < 3; ++i) out[i] = b->position[i] + v[i];
}

void QorPlayer_SpawnMissile_(PlayerData* d, const PlayerTickBlock* b, int32_t row, ReleasedStore* store,
                             ObjectId target) {
  MissileSetupBlock block{};
  block.target = target;
  block.targetDetail = 0;
  block.launcher = JetId(d);
  LaunchPoint(b, store->offset, block.position);
  // The missile sets off along the flight path, while its starting point above is turned by the
  // angles of the airframe. The two differ as soon as the jet does not fly where its nose points.
  for (int i = 0; i < 3; ++i) block.angles[i] = static_cast<int16_t>(b->flightPathAngles[i]);
  block.speed = b->speed;
  block.side = d->object ? d->object->side : 0;
  block.missileType = static_cast<uint32_t>(row);
  // The released record travels as a handle, from which releasedStoreFromHandle_ gets the record
  // back. That ties the new missile to the store that left the pylon.
  block.releasedStore = releasedStoreHandle_(store);
  const ObjectId id = units::SpawnActive(missileClassId, block);
  if (IsLocalJet(d)) GameView_WeaponCameraObject = id;
}

void QorPlayer_SpawnBomb_(PlayerData* d, const PlayerTickBlock* b, int32_t row, ReleasedBomb* store, ObjectId target) {
  BombSetupBlock block{};
  LaunchPoint(b, store->offset, block.position);
  block.pitch = static_cast<int16_t>(b->flightPathAngles[0]);
  block.yaw = static_cast<int16_t>(b->flightPathAngles[1]);
  block.roll = static_cast<int16_t>(b->flightPathAngles[2]);
  block.speed = b->speed;
  block.owner = JetId(d);
  block.side = d->object ? d->object->side : 0;
  block.bombType = static_cast<uint8_t>(row);
  block.target = target;
  block.releasedStore = releasedBombHandle_(store);
  const ObjectId id = units::SpawnActive(bombClassId, block);
  if (IsLocalJet(d)) GameView_WeaponCameraObject = id;
}

// The shape of a decoy as a string reference, bound on first use so that the
// debris set-up finds its text.
uint32_t ShapeRef(const char* file) {
  const int32_t ref = OM_GetStringRef_(file);
  // A reference without a text is bound once, and later calls find the text in place. A negative
  // reference is passed on without binding.
  if (ref >= 0 && !OM_p_cGetStringFromRef_(ref)) OM_bCreateStringRef_(ref, file);
  return static_cast<uint32_t>(ref);
}

// The rocket pod next in turn fires its salvo; the pods take turns.
void FireRockets(PlayerData* d, const PlayerTickBlock* b) {
  if (d->rocketPods == 0) return;
  // The turn may point past the last pod when fewer pods are loaded than before, so it is brought
  // back into range before it picks a station. Station 0 is the cannon, which is why the pods
  // start at 1.
  if (d->nextPod >= d->rocketPods) d->nextPod = 0;
  WeaponStation* s = &d->stations[1 + d->nextPod];
  const int32_t before = weaponStationRounds_(s);
  weaponStationUpdate_(s, b->speed);
  const int32_t after = weaponStationRounds_(s);
  // The station keeps its own pace, and a fall in its rounds is the only sign that it fired.
  // Without one the turn stays with this pod, so no pod is skipped while it waits.
  if (after >= before) return;
  weaponNotFire_(s);
  // The total has to follow the stations, since the store cycle and the release test read only
  // this number. One round gone from a pod takes 57 to 56.
  d->rockets = static_cast<uint8_t>(d->rockets - (before - after));
  if (++d->nextPod >= d->rocketPods) d->nextPod = 0;
}

// The number of tries equals the length of the range, 6 for 19 to 24, so a search makes one full
// lap and ends on the store it started from.
struct StoreRange {
  int8_t first, last, tries;
};

// False means that the mode has no plain range, and then the record is left unwritten.
bool RangeOfMode(uint8_t mode, StoreRange* r) {
  switch (mode) {
    case 2: *r = {19, 24, 6}; return true;
    case 3: *r = {25, 27, 3}; return true;
    case 4: *r = {12, 16, 5}; return true;
    case 5: *r = {0, 9, 10}; return true;
    case 9: *r = {10, 11, 2}; return true;
    default: return false;
  }
}

}  // namespace

extern "C" {

int32_t QorPlayer_MissileTypeOfStore_(int32_t store) {
  // Indexed by the store number: store 8 gives row 4, and stores 12, 13 and 14 share row 24. A
  // change to the store numbers has to move these entries too.
  static constexpr uint8_t kRows[17] = {12, 13, 14, 15, 0, 1, 2, 3, 4, 22, 23, 25, 24, 24, 24, 26, 27};
  return store >= 0 && store <= 16 ? kRows[store] : kNoMissile;
}

int32_t QorPlayer_BombTypeOfStore_(int32_t store) {
  static constexpr uint8_t kRows[9] = {0, 1, 2, 8, 10, 6, 3, 4, 5};
  // Bombs begin at PUT_MK82, store 19, so store 26 reads entry 7 and gives row 4.
  return store >= PUT_MK82 && store <= PUT_GBU16 ? kRows[store - PUT_MK82] : kNoBomb;
}

// Only returns the choice; the caller writes it to the selection. A direction of 1 or -1 steps on
// from the current store, and 0 asks for the mode's first choice.
int8_t eQorPlayer_CycleStore_(PlayerData* d, int32_t direction) {
  int32_t step = direction;
  int32_t c = d->selectedStore + step;
  const uint8_t mode = d->masterMode;
  StoreRange r;
  if (RangeOfMode(mode, &r)) {
    // A step of 0 would test the same store over and over, so the search starts at the first store
    // and then moves upward.
    if (step == 0) c = r.first, step = 1;
    for (int i = 0; i < r.tries; ++i) {
      // Wraps at both ends, and also pulls in a selection left over from another mode. In mode 5,
      // stepping up from 9 gives 10, which becomes 0. If nothing else is aboard, the last try
      // comes back to the current store.
      if (c < r.first) c = r.last;
      if (c > r.last) c = r.first;
      if (Aboard(d, c)) return static_cast<int8_t>(c);
      c += step;
    }
    return PUT_NONE;
  }
  switch (mode) {
    case 6:
    case 7:
      return CannonLoaded(d) ? PUT_CANNON : PUT_NONE;
    case 8:
      // From the cannon, or with no direction, rockets come first; from anything else the cannon
      // does. Each side falls back to the other, so a jet with only one of them keeps it selected.
      if (step == 0 || d->selectedStore == PUT_CANNON) {
        if (d->rockets > 0) return PUT_LAU3A;
        return CannonLoaded(d) ? PUT_CANNON : PUT_NONE;
      }
      if (CannonLoaded(d)) return PUT_CANNON;
      return d->rockets > 0 ? PUT_LAU3A : PUT_NONE;
    case 10:
      // Air-to-air missiles 0 to 9 upward, then the cannon.
      if (step == 0) c = PUT_CANNON, step = 1;
      // Eleven tries cover the ten missiles and the cannon once each.
      for (int i = 0; i < 11; ++i) {
        // Joins the missiles and the cannon into one ring. Upward, 10 jumps to the cannon and
        // anything above the cannon goes to 0; downward, the number just below the cannon becomes
        // 9, and -1 becomes the cannon.
        if (c < 0) c = PUT_CANNON;
        else if (c > PUT_CANNON) c = 0;
        else if (c >= 10 && c < PUT_CANNON) c = step > 0 ? PUT_CANNON : 9;
        if (c == PUT_CANNON) {
          if (CannonLoaded(d)) return PUT_CANNON;
        } else if (Aboard(d, c)) {
          return static_cast<int8_t>(c);
        }
        c += step;
      }
      return PUT_NONE;
    default:
      return PUT_NONE;
  }
}

// Every check comes before the store leaves its pylon, so a failed one costs nothing. Only a
// target out of range is shown as a refusal; a missing lock returns without a sign.
void QorPlayer_LaunchMissile_(PlayerData* d, const PlayerTickBlock* b) {
  const int32_t s = d->selectedStore;
  if (!Aboard(d, s)) return;
  ObjectId target;
  // Each family takes its target from its own sensor, so a lock held by another sensor does not
  // count.
  if (s == PUT_AGM45 || s == PUT_AGM88) target = LockedTarget(d, SENSOR_ANTI_RADIATION);
  else if (s >= PUT_AGM65D && s <= PUT_AGM119A) target = LockedTarget(d, SENSOR_AIR_TO_GROUND);
  else if (s >= 0 && s <= PUT_AIM120) target = LockedTarget(d, SENSOR_AIR_TO_AIR);
  else return;
  if (target == OM_NO_OBJECT) return;
  const int32_t row = QorPlayer_MissileTypeOfStore_(s);
  if (row == kNoMissile) return;
  const pelObject* o = Object3D(target);
  if (!o) return;
  const int32_t at[3] = {o->x, o->y, o->z};
  const auto range = static_cast<uint32_t>(static_cast<int64_t>(std::trunc(dVectorDistance_(at, b->position))));
  // Both limits are allowed distances: a target exactly at the least or the greatest range can be
  // fired at.
  if (range < static_cast<uint32_t>(missileMinRange_(row)) || range > missileMaxRange_(row)) {
    d->refusal = 1;
    return;
  }
  d->refusal = 0;
  // The time is stamped before the release is tried, so an attempt that gets no store still starts
  // the interval.
  d->weaponTimes[WEAPON_TIME_LAUNCH] = static_cast<int32_t>(b->time);
  ReleasedStore* store = p_PlayerArmament_ReleaseMissile_(d);
  if (!store) return;
  QorPlayer_SpawnMissile_(d, b, row, store, target);
}

void QorPlayer_CcipUpdate_(PlayerData* d) {
  // Cleared first, so each early return below leaves the cue off instead of keeping the one from
  // an earlier tick.
  d->controlWord &= ~PCW_BOMB_CUE;
  if (d->masterMode != kModeGuidedBombs) return;
  const int32_t row = QorPlayer_BombTypeOfStore_(d->selectedStore);
  if (row == kNoBomb) return;
  const uint32_t target = d->sensors.units[SENSOR_AIR_TO_GROUND].targetId;
  if (!Live(static_cast<ObjectId>(target))) return;
  const pelObject* o = Object3D(static_cast<ObjectId>(target));
  if (!o) return;
  const int32_t at[3] = {o->x, o->y, o->z};
  int32_t impact[3];
  bombPredictImpact_(d->publishedPose.position, d->publishedPose.angles, static_cast<double>(d->publishedSpeed), impact,
                     static_cast<int8_t>(row));
  // Only the horizontal distance counts, and comparing squares spares a root: 7400 units give
  // 54760000 and the cue, 7600 give 57760000 and none.
  if (dVectorDistanceSqXZ_(impact, at) < kCueDistanceSq) d->controlWord |= PCW_BOMB_CUE;
}

void QorPlayer_ReleaseBomb_(PlayerData* d, const PlayerTickBlock* b) {
  const int32_t s = d->selectedStore;
  if (!Aboard(d, s)) return;
  // The raw angle is read as signed, so 0xE000 becomes -0x2000, a bank to the other side. The
  // limit itself is refused on both sides, and 0x1FFF still passes.
  const auto bank = static_cast<int16_t>(b->angles[2]);
  if (bank <= -kBankLimit || bank >= kBankLimit) {
    d->refusal = 1;
    d->refusalTime = static_cast<int32_t>(b->time);
    return;
  }
  // The cue is worked out again here, because the release below depends on it and an older one
  // could belong to a different impact point. A missing cue ends the release without a refusal.
  QorPlayer_CcipUpdate_(d);
  if (d->masterMode == kModeGuidedBombs && !(d->controlWord & PCW_BOMB_CUE)) return;
  const int32_t row = QorPlayer_BombTypeOfStore_(s);
  if (row == kNoBomb) return;
  ObjectId target = OM_NO_OBJECT;
  // Only these stores need a lock. The other bombs fall with OM_NO_OBJECT as their target.
  if (s >= PUT_GBU10 && s <= PUT_GBU16) {
    target = LockedTarget(d, SENSOR_AIR_TO_GROUND);
    if (target == OM_NO_OBJECT) return;
  }
  d->refusal = 0;
  d->weaponTimes[WEAPON_TIME_RELEASE] = static_cast<int32_t>(b->time);
  ReleasedBomb* store = p_PlayerArmament_ReleaseBomb_(d);
  if (!store) return;
  QorPlayer_SpawnBomb_(d, b, row, store, target);
}

void QorPlayer_DispenseCountermeasure_(PlayerData* d, const PlayerTickBlock* b, int32_t kind) {
  if (!d->object) return;
  pelObject& o = d->object->object;
  if (!o.internal || !PELGETWORLDMATRIX(&o)) return;
  const char* shape;
  int32_t turnRate, speed;
  // References to the time and stock of the chosen kind let one path serve both. An unknown kind
  // is bound to the chaff pair here, but returns before anything is written.
  int32_t& last = d->weaponTimes[kind == COUNTERMEASURE_FLARES ? WEAPON_TIME_FLARE : WEAPON_TIME_CHAFF];
  uint8_t& stock = kind == COUNTERMEASURE_FLARES ? d->flares : d->chaff;
  if (kind == COUNTERMEASURE_FLARES) shape = "flare.3dw", turnRate = 0, speed = 10000;
  else if (kind == COUNTERMEASURE_CHAFF) shape = "chaff.3dw", turnRate = 6000, speed = 5000;
  else return;
  // The subtraction is done unsigned, so it survives a wrap of the clock: a time of 0x10 after a
  // last of 0xFFFFFFF0 gives 32.
  if (static_cast<int32_t>(b->time - static_cast<uint32_t>(last)) <= kDecoyInterval) return;
  // Stamped before the stock is looked at, so the report of an empty dispenser keeps to the same
  // interval as a release.
  last = static_cast<int32_t>(b->time);
  if (stock == 0) {
    d->controlWord |= PCW_DISPENSER_EMPTY;
    return;
  }
  stock--;
  d->controlWord |= PCW_COUNTERMEASURE_RELEASED;
  DebrisBlock block{};
  block.x = o.x;
  block.y = o.y;
  block.z = o.z;
  block.roll = 0;
  block.shape = ShapeRef(shape);
  block.turnRate = turnRate;
  block.speed = speed;
  block.fallLimit = 10000;
  block.damage = 5;
  block.timeLimit = 0x1800;
  block.type = kind;
  block.explodes = 0;
  block.smokes = 0;
  // One decoy to each side, across the heading.
  const int32_t roll = static_cast<int16_t>(o.roll);
  // The same block is sent twice with only pitch and yaw changed. The yaw turns almost a quarter
  // circle to either side, and the pitch takes the roll with opposite signs, so in a bank one
  // decoy leaves upward and the other downward.
  for (int side : {1, -1}) {
    block.pitch = side * roll;
    block.yaw = static_cast<int32_t>(o.yaw) + side * 0x3FFF;
    units::SpawnActive(debrisClassId, block);
  }
}

// The order matters: the release button may turn into cannon fire, so it comes before the cannon,
// and the weapon step comes last, so this tick still fires the store that was selected when it
// began.
void QorPlayer_Weapons_(PlayerData* d, const PlayerTickBlock* b) {
  if (!d || !b) return;
  // A copy, because the release button may add the cannon's bit to it and the tick block is not to
  // be changed.
  uint32_t switches = b->switchWord;
  const bool onGround = (b->stateFlags & PTF_ON_GROUND) != 0;
  const int32_t s = d->selectedStore;
  if ((switches & PTS_RELEASE) && !onGround) {
    const auto since = [&](int slot) { return static_cast<int32_t>(b->time - static_cast<uint32_t>(d->weaponTimes[slot])); };
    if (s == PUT_CANNON) {
      // The release button fires the cannon like its own button.
      switches |= PTS_CANNON;
    } else if (s == PUT_LAU3A) {
      if (d->rockets > 0) FireRockets(d, b);
    } else if (s >= 0 && s <= PUT_AGM119A) {
      if (since(WEAPON_TIME_LAUNCH) > kMissileInterval) QorPlayer_LaunchMissile_(d, b);
    } else if (s >= PUT_MK82 && s <= PUT_GBU16) {
      if (since(WEAPON_TIME_RELEASE) > kBombInterval) QorPlayer_ReleaseBomb_(d, b);
    }
  } else if (d->refusal == 1 && static_cast<int32_t>(b->time - static_cast<uint32_t>(d->refusalTime)) > kRefusalShown) {
    d->refusal = 0;
  }

  WeaponStation* cannon = &d->stations[0];
  SoundChannel* gun = d->sounds[kGunChannel];
  if ((switches & PTS_CANNON) && !onGround && !d->failures[FAIL_GUN]) {
    d->view.object.data |= PVIEW_MUZZLE_FLASH;
    const bool loaded = CannonLoaded(d);
    d->controlWord = loaded ? d->controlWord | PCW_CANNON_FIRING : d->controlWord & ~PCW_CANNON_FIRING;
    if (gun) loaded ? smPlaySound_(gun) : smStopSound_(gun);
    weaponStationUpdate_(cannon, b->speed);
  } else if (d->controlWord & PCW_CANNON_FIRING) {
    d->view.object.data &= ~PVIEW_MUZZLE_FLASH;
    if (gun) smStopSound_(gun);
    weaponNotFire_(cannon);
    d->controlWord &= ~PCW_CANNON_FIRING;
  }

  // If both requests arrive in one tick, the step forward wins.
  if (switches & PTS_STEP_NEXT) d->selectedStore = eQorPlayer_CycleStore_(d, 1);
  else if (switches & PTS_STEP_PREVIOUS) d->selectedStore = eQorPlayer_CycleStore_(d, -1);
}

}  // extern "C"
