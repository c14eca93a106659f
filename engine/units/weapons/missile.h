// Guided weapons: the missile table and the Missile class.
//
// Every guided weapon in flight is one Missile object driven by one row of
// the missile table: motor, energy, guidance law, seeker limits, decoys,
// proximity and contact fuses, its smoke trail and the radar-lock notice to
// the object it guides on. A launcher creates the object, sends Setup with a
// MissileSetupBlock block (weapon_records.h), adds it to collision and makes it
// active.
#pragma once

#include <cstdint>

#include "engine/objects/collision.h"
#include "engine/units/unit_neighbours.h"
#include "engine/units/weapons/weapon_records.h"

extern "C" {

// Seeker classes.
enum : uint8_t {
  MISSILE_SEEKER_HEAT = 0,         // decoyed by flares (kind 12)
  MISSILE_SEEKER_SEMI_ACTIVE = 1,  // follows the launcher's lock; decoyed by chaff (kind 11)
  MISSILE_SEEKER_ACTIVE = 2,       // decoyed by chaff
  MISSILE_SEEKER_NO_DECOY = 3,
  MISSILE_SEEKER_UNGUIDED = 5,     // boosted weapon
};

// Guidance laws.
enum : uint8_t {
  MISSILE_LAW_PURSUIT = 0,
  MISSILE_LAW_LEAD = 1,
  MISSILE_LAW_INTERCEPT = 2,
  MISSILE_LAW_TERRAIN = 3,
};

constexpr int MISSILE_TYPE_COUNT = 31;
// The row that is never filled, and the ballistic row that becomes a bomb.
constexpr int MISSILE_EMPTY_ROW = 11;
constexpr int MISSILE_BALLISTIC_ROW = 30;
// An angle limit at or above this passes every cone test.
constexpr double MISSILE_NO_LIMIT = 3.141592654;

// One row of the missile table. Speeds move s x t / 10240 units in t ms;
// times in ms; angles in radians; the turn rate in radians per ms.
struct MissileType {
  uint32_t maxSpeed;
  uint32_t burnTime;
  uint32_t ignitionDelay;
  uint32_t guidanceDelay;
  uint32_t thrust;
  uint32_t drag;            // speed lost per 1024 ms after burn-out
  double turnRate;
  uint32_t damage;
  int16_t strength;
  uint32_t blastRadius;     // also the proximity fuse's scale
  uint8_t trailClass;       // 0-3; other values leave the trail at its defaults
  uint32_t value;           // carried, read by nothing
  uint8_t index;
  uint8_t seekerClass;
  uint8_t guidanceLaw;
  uint16_t targetKinds;     // read by nothing
  double seekerHalfAngle;
  double aspectLimit;
  double reliability;       // base of the chance rolls; above 1 never fails
  uint32_t maxRange;
  const char* shape;
};

// Rebuilt by the Missile class's initialiser; row 11 stays zero.
extern MissileType missileTypes[MISSILE_TYPE_COUNT];

// Fills the table; the Missile class initialiser calls it.
void missileBuildTable_(void);
// The row of a type index, or null for an index outside the table or the
// empty row.
const MissileType* missileTypeRow_(int32_t index);
// The shape file of a missile type's store, or null.
const char* missileTypeShapeFile_(uint8_t missileType);

// Ranges of a type, for the HUD and launch decisions (world units). An index
// without a row gives 0.
uint32_t missileMaxRange_(int32_t index);
int32_t missileMinRange_(int32_t index);
// Estimated flight time to a target at range; -1 when the launcher outruns
// the missile by more than the closure.
double missileLaunchEnvelope_(int32_t index, double range, double closure, double ownSpeed);

// Instance data of a Missile object.
struct MissileData {
  CollisionObject* object;
  ObjectId target;           // 0xFFFF when lost
  uint32_t spare;            // the block's second target word when the target was not live
  ObjectId launcher;
  int16_t checkCountdown;    // ms until the next periodic check
  uint32_t flightTime;
  uint32_t speed;
  uint32_t fuseWorking;
  ObjectId trail;            // the fed contrail, else 0xFFFF
  int32_t direction[3];      // unit direction of flight, scaled to 32767
  const MissileType* type;   // null for a refused type index
  ReleasedStore* releasedStore;
  int32_t storeOffset[3];
  uint16_t storeAngles[3];
  int32_t blendTime;
  SoundChannel* sound;
  LockRecord lock;           // the notice sent to the target
};

extern ObjectClass missileClass;
extern uint16_t missileClassId;

// The class's handlers and steps, for the launchers' tests.
OM_Word missileSetup_(OM_Word block, OM_Word fromMission, OM_Word, OM_Word);
OM_Word missileKill_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word missileAI_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word missileGetLockedTarget_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word missileMyDirection_(OM_Word out, OM_Word, OM_Word, OM_Word);
OM_Word missileCollision_(OM_Word other, OM_Word, OM_Word, OM_Word);
OM_Word missileAreaScanHit_(OM_Word hit, OM_Word, OM_Word, OM_Word);
// A roll with the row's reliability to the power x.
int32_t missileChance_(const MissileType* type, double x);
// Whether b lies within limit radians of a.
int32_t missileInCone_(double limit, const int32_t* a, const int32_t* b);
// Turns the missile's direction towards aim by at most its turn rate.
void missileSteer_(MissileData* missile, const int32_t* aim);
void missileTrailParameters_(uint8_t trailClass);

}  // extern "C"
