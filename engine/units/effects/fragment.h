// The `fragment` class: a small shape thrown out of an explosion or a
// breaking wreck. It tumbles, falls under gravity, bounces off the ground or
// skips on water, may trail puffs of smoke and cast a shadow, and goes when
// its life runs out. Fragments neither collide nor take damage; the fragment
// bursts (engine/units/ground/sam_bursts.h) make them.
#pragma once

#include <cstdint>

#include "engine/objects/objects.h"

extern "C" {

// Flag bits of a fragment.
enum : int32_t {
  FRAGMENT_BOUNCES = 1,  // bounces on the ground; otherwise it vanishes there
  FRAGMENT_SMOKES = 2,   // trails puffs of smoke
  FRAGMENT_SHADOW = 4,   // casts a shadow
  FRAGMENT_AT_REST = 0x10,
};

// The parameter block of the Setup handler.
struct FragmentBlock {
  int32_t x, y, z;
  int32_t pitch, yaw, roll;                // low 16 bits
  int32_t vx, vy, vz;                      // world units per 1024 ms
  int32_t spinPitch, spinYaw, spinRoll;    // added to the angles every tick
  int32_t flags;
  int32_t life;                            // ms
  uint32_t shape;                          // string reference of the shape file name
};
static_assert(sizeof(FragmentBlock) == 60);

struct FragmentData {
  GameObject3D* object;
  int32_t velocity[3];
  int32_t spin[3];
  int32_t life;       // ms left
  int32_t waterHits;
  int32_t flags;      // the block's, and FRAGMENT_AT_REST
};

extern ObjectClass fragmentClass;
extern uint16_t fragmentClassId;

OM_Word fragmentSetup_(OM_Word block, OM_Word fromMission, OM_Word, OM_Word);
OM_Word fragmentAI_(OM_Word, OM_Word, OM_Word, OM_Word);

}  // extern "C"
