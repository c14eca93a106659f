// Unguided rockets: the `rocket` class, the projectile of rocket-pod
// stations, which speeds up to a fixed top speed on its launch line without
// drop and bursts at the end of its range or on contact; and the `FFAR`
// class, a salvo of one, two or four small rockets flying as one object with
// a burn, a gravity drop and a smoke trail. `ffarPredictPosition_` predicts
// where such a rocket is after a time, for the rocket sight.
#pragma once

#include <cstdint>

#include "engine/objects/collision.h"
#include "engine/units/weapons/weapon_records.h"

extern "C" {

constexpr int32_t ROCKET_TOP_SPEED = 340000;
constexpr int32_t FFAR_LIFETIME = 20480;

// The rocket's set-up block is the RocketSetupBlock of weapon_records.h: position,
// angles, shooter, launch speed, side, range and warhead (blast radius and
// damage).
struct RocketData {
  CollisionObject* object;  // caller data word: counts up at set-up, down each tick at the top speed
  ObjectId shooter;
  int32_t speed;
  int32_t range;
  int32_t distance;         // flown so far
  int32_t warhead;
};

// The parameter block of the FFAR Setup handler.
struct FfarSetupBlock {
  uint32_t shooter;
  int32_t x, y, z;
  int32_t pitch, yaw, roll;  // low 16 bits
  int32_t speed;
  uint32_t side;             // low byte
  int32_t reserved;          // not read
  int32_t count;             // rockets in the salvo: 1, 2 or 4 are shown
};
static_assert(sizeof(FfarSetupBlock) == 44);

struct FfarData {
  CollisionObject* object;
  int32_t speed;
  ObjectId shooter;
  ObjectId trail;           // its contrail
  int32_t age;              // ms
  int32_t count;
};

extern ObjectClass rocketClass;
extern uint16_t rocketClassId;
extern ObjectClass ffarClass;
extern uint16_t ffarClassId;

OM_Word rocketSetup_(OM_Word block, OM_Word fromMission, OM_Word, OM_Word);
OM_Word rocketAI_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word rocketDamage_(OM_Word hit, OM_Word amount, OM_Word strength, OM_Word source);
OM_Word rocketCollision_(OM_Word other, OM_Word, OM_Word, OM_Word);
void rocketExplode_(RocketData* rocket);

OM_Word ffarSetup_(OM_Word block, OM_Word fromMission, OM_Word, OM_Word);
OM_Word ffarAI_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word ffarCollision_(OM_Word other, OM_Word, OM_Word, OM_Word);

// Moves `position` to where a rocket fired from it along the angles at the
// speed is after t ms, with the gravity drop of the whole ticks in t.
void ffarPredictPosition_(int32_t* position, const uint16_t* angles, int32_t speed, int32_t t);

}  // extern "C"
