// The `debris` class: a collidable shape falling from an object (flares and
// chaff, wreck parts, released objects). It moves along its heading at its
// launch speed, turns at a fixed rate, sinks toward a limiting fall speed and
// pitches along its path; it ends on the ground (optionally in a blast) or
// when its time limit runs out. Its type code sets the kind byte that sensors
// and missiles see. It can leave a contrail ribbon or a smoke trail, reports
// itself as not alive and ignores damage.
#pragma once

#include <cstdint>

#include "engine/objects/collision.h"

extern "C" {

constexpr int32_t DEBRIS_NO_TIME_LIMIT = 0xFFFF;
constexpr uint8_t DEBRIS_SOUND_CLASS = 39;

// The parameter block of the Setup handler.
struct DebrisBlock {
  int32_t x, y, z;
  int32_t pitch, yaw, roll;  // low 16 bits
  uint32_t shape;            // string reference of the shape file name
  int32_t turnRate;          // low 16 bits, signed: yaw units per 1024 ms
  int32_t speed;             // launch speed
  int32_t fallLimit;         // ten times the limiting fall speed
  int32_t damage;            // of the blast on impact
  int32_t timeLimit;         // ms; 0xFFFF for none
  int32_t type;              // kind code
  int32_t explodes;          // non-zero: a blast on ground contact
  int32_t smokes;            // non-zero: a smoke trail from the start
};
static_assert(sizeof(DebrisBlock) == 60);

struct DebrisData {
  CollisionObject* object;
  int16_t turnRate;
  int32_t hSpeed;
  int32_t vSpeed;            // positive downward
  int32_t fallLimit;
  int32_t timeLimit;
  ObjectId owner;            // the sender of the set-up
  int32_t damage;
  ObjectId trail;            // 0xFFFF for none
  int32_t explodes;
};

extern ObjectClass debrisClass;
extern uint16_t debrisClassId;

// The kind byte of a type code.
uint8_t debrisKindOf_(int32_t type);

OM_Word debrisSetup_(OM_Word block, OM_Word fromMission, OM_Word, OM_Word);
OM_Word debrisAI_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word debrisCollision_(OM_Word other, OM_Word, OM_Word, OM_Word);

}  // extern "C"
