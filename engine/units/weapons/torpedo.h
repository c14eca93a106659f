// The `torpedo` class: an unguided runner that travels straight along its
// launch heading just above the sea, leaves a trail, and bursts on the first
// object it touches or after its run time.
#pragma once

#include <cstdint>

#include "engine/objects/collision.h"

extern "C" {

// The parameter block of the Setup handler.
struct TorpedoSetupBlock {
  uint32_t launcher;
  int32_t x, y, z;   // y is not read
  int32_t pitch;     // not read: the torpedo runs level
  int32_t heading;   // low 16 bits
  int32_t roll;      // low 16 bits
  uint32_t side;     // low byte
  int32_t warhead;   // blast damage; the radius is twice it
};

static_assert(sizeof(TorpedoSetupBlock) == 36);

constexpr int32_t TORPEDO_SPEED = 25000;       // units per 10240 ms
constexpr int32_t TORPEDO_RUN_TIME = 153600;   // ms: a run of 375000 units
constexpr int32_t TORPEDO_HEIGHT = 100;        // above the ground at the launch point
constexpr int32_t TORPEDO_BLAST_STRENGTH = 5;

struct TorpedoData {
  CollisionObject* object;
  ObjectId launcher;
  ObjectId trail;        // 0xFFFF for none
  int32_t age;           // ms
  int32_t warhead;
};

extern ObjectClass torpedoClass;
extern uint16_t torpedoClassId;

OM_Word torpedoSetup_(OM_Word block, OM_Word fromMission, OM_Word, OM_Word);
OM_Word torpedoAI_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word torpedoCollision_(OM_Word other, OM_Word, OM_Word, OM_Word);
void torpedoTrailPoint_(TorpedoData* torpedo);
void torpedoBlast_(TorpedoData* torpedo);

}  // extern "C"
