// The `Land` class: a ground vehicle with a turret that drives across
// country toward a destination object, follows the slope of the terrain,
// brakes near its goal, keeps its turret on the nearest hostile vehicle it
// can see, rams what it meets and is gone after any damage.
#pragma once

#include <cstdint>

#include "engine/objects/collision.h"

extern "C" {

// The parameter block of the Setup handler, as a mission file places it.
struct LandSetupBlock {
  uint32_t unused0;
  uint32_t destination;  // ObjectId; a mission reference when from a mission
  int32_t x, y, z;
  uint32_t unused20;
  uint32_t shape;        // string reference of the shape's file name
};
static_assert(sizeof(LandSetupBlock) == 28);

constexpr int32_t LAND_START_SPEED = 6500;   // units per 10240 ms
constexpr int32_t LAND_TOP_SPEED = 13000;
constexpr int32_t LAND_GOAL_RANGE = 30000;   // braking starts closer than this
constexpr int32_t LAND_CLOSING_SPEED = 3250;  // near its target it slows to about this
constexpr int32_t LAND_SCAN_RANGE = 500000;
constexpr uint16_t LAND_SCAN_KINDS = 0xFFF7;  // everything but buildings and statics
constexpr int32_t LAND_RAM_DAMAGE = 200;
constexpr int32_t LAND_RAM_STRENGTH = 10;

struct LandData {
  CollisionObject* object;  // its shape has a child named "turret"
  int32_t speed;
  ObjectId destination;
  ObjectId target;          // the hostile vehicle the turret follows, 0xFFFF none
  int32_t targetDistance;   // |dx| + |dy| + |dz| to the target when it was chosen
  ObjectId reportTo;        // told of other hostiles it sees; 0xFFFF
};

extern ObjectClass landClass;
extern uint16_t landClassId;

OM_Word landSetup_(OM_Word block, OM_Word fromMission, OM_Word, OM_Word);
OM_Word landAI_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word landDamage_(OM_Word hit, OM_Word amount, OM_Word strength, OM_Word source);
OM_Word landCollision_(OM_Word other, OM_Word, OM_Word, OM_Word);
OM_Word landAreaScanHit_(OM_Word found, OM_Word, OM_Word, OM_Word);

// Pitches and rolls the object to the slope of the terrain cell under it;
// 0 (angles unchanged) when the slope is too steep.
int32_t landAttitude_(pelObject* object);

}  // extern "C"
