// The records that armed objects keep in their instance data and the set-up
// blocks their weapons hand to the projectiles they spawn: weapon stations,
// turret guns, radar locks, target tracks and damage entries. The projectile
// classes, the aircraft and the ground and naval units all include this
// header.
//
// In-memory records keep their fields in order with pointer-sized addresses.
// The projectile set-up blocks are parameter blocks of a class's Setup slot:
// 32-bit words throughout, the same whether a mission file or the engine
// built them; a word that names a released store holds a handle (0: none).
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/units/effects/debris.h"
#include "engine/objects/objects.h"

extern "C" {

struct SoundChannel;

// Station kinds.
enum : uint8_t {
  WS_NONE = 0,           // an empty gun point
  WS_GUN = 1,            // single-shot gun or cannon
  WS_RAPID_GUN = 2,      // rapid-fire gun, looping sound
  WS_TIMED_GUN = 3,      // bullet life given at each shot
  WS_PYLON_BOMB = 4,     // bomb hanging on a pylon
  WS_BOMB_BAY = 5,
  WS_PYLON_ROCKET = 6,   // rocket whose store object the owner attaches
  WS_RAIL_MISSILE = 7,
  WS_ROCKET_POD = 8,
  WS_DUMMY = 9,          // only the timer and the rounds run
  WS_AIR_CANNON = 10,    // aircraft cannon, looping sound
};

// One gun, pod, rack, bay or rail of an armed object.
struct WeaponStation {
  uint8_t kind;
  int32_t position[3];       // muzzle or pylon in the owner's frame
  uint16_t angles[3];        // pitch, yaw, roll in the owner's frame
  uint32_t damage;
  ObjectId owner;
  int32_t interval;          // ms between shots
  int32_t timer;             // ms until the next shot may leave
  int32_t rounds;            // -1: unlimited
  uint8_t side;
  uint8_t soundClass;
  SoundChannel* channel;     // launch sound, or null
  int32_t userCounter;       // the owning class's own word
  ObjectId target;           // handed to bombs and missiles; 0xFFFF none
  uint32_t targetDetail;     // second target word of missiles
  uint32_t projectileSpeed;  // bullets cover speed x t / 10240 units in t ms
  pelObject* store;          // the store shape hanging on the owner, or null
  uint8_t bombType;
  uint8_t missileType;
};

// Set-up block of a bullet.
struct BulletSetupBlock {
  uint32_t owner;
  int32_t position[3];
  int32_t angles[3];
  uint32_t speed;
  uint32_t side;
  uint32_t damage;
  uint32_t drawn;       // 1: the bullet gets a visible shape
  uint32_t burst;       // 1: it bursts when its life ends
  int32_t life;         // ms
  uint32_t cannonLook;
  uint32_t rocketLook;
};
static_assert(sizeof(BulletSetupBlock) == 60);

// Set-up block of a bomb.
struct BombSetupBlock {
  int32_t position[3];
  int32_t pitch;
  int32_t yaw;
  int32_t roll;
  int32_t speed;         // release speed
  uint32_t owner;
  uint32_t side;
  uint32_t bombType;     // low byte
  uint32_t target;
  uint32_t releasedStore;  // handle; 0 none
};
static_assert(sizeof(BombSetupBlock) == 48);

// Set-up block of a rocket.
struct RocketSetupBlock {
  int32_t position[3];
  int32_t angles[3];
  uint32_t owner;
  int32_t speed;
  uint32_t side;
  int32_t constant;     // 80000
  uint32_t damage;
};
static_assert(sizeof(RocketSetupBlock) == 44);

// Set-up block of a missile.
struct MissileSetupBlock {
  uint32_t target;
  uint32_t targetDetail;
  uint32_t launcher;
  int32_t position[3];
  int32_t angles[3];
  int32_t speed;         // the launcher's speed
  uint32_t side;
  uint32_t missileType;  // low byte
  uint32_t releasedStore;  // handle; 0 none
};
static_assert(sizeof(MissileSetupBlock) == 52);

// A turret gun: a station whose pitch and yaw it turns toward its target.
// Angles are 16-bit angle units.
struct GunRecord {
  ObjectId target;          // 0xFFFF none
  ObjectId owner;
  int32_t burstClock;       // ms; the gun fires only while it is negative
  float launchValue;        // handed, truncated, to the station's update
  uint8_t fixedAim;         // 1: aim at aimPoint; 0: lead the target
  int16_t turnRate;         // angle units per ms
  uint8_t onTarget;
  uint8_t rateLimited;      // the last step was cut to the turn rate
  int16_t tolerance;
  int32_t aimPoint[3];
  WeaponStation* station;
  int16_t yawUpper, yawLower;
  int16_t pitchUpper, pitchLower;
  float spread;             // 1 - accuracy
  pelObject* turret;        // its yaw follows the station's
  pelObject* barrel;        // its pitch follows the station's
  int16_t pitchOffset;      // random aim offsets
  int16_t yawOffset;
};

// What gunInit_ is given.
struct GunSetup {
  ObjectId owner;
  WeaponStation* station;
  pelObject* turret;
  pelObject* barrel;
  int16_t yawUpper, yawLower;
  int16_t pitchUpper, pitchLower;
  int16_t tolerance;
  float accuracy;           // 1.0: no spread
};

// One radar lock of an object on another, kept in the locked object's
// threat list while its priority is not 0.
struct LockRecord {
  ObjectId owner;
  ObjectId target;          // 0xFFFF none
  int8_t priority;          // 0: not locking
  uint8_t kind;
  LockRecord* next;
};

// Where a target was at one moment.
struct TargetFix {
  int16_t turnRate;
  int32_t speed;
  int32_t age;              // ms since the fix
  int32_t position[3];
  int32_t direction[3];     // 1.15 fixed point
};

// The last six fixes of an AI aircraft's target, a ring.
constexpr int TARGET_TRACK_FIXES = 6;
struct TargetTrack {
  ObjectId target;          // 0xFFFF: no track
  int32_t oldest;
  int32_t newest;
  TargetFix fixes[TARGET_TRACK_FIXES];
};

// A shape file name's armour class (high 16 bits) and hit points (low 16).
struct DamageEntry {
  const char* name;         // upper case; null ends a table
  uint32_t value;
};

}  // extern "C"
