// The `GunPlacement` class: a gun on a cradle that fires at whatever its
// controller names, and asks its controller for work while it has none.
#pragma once

#include <cstdint>

#include "engine/objects/collision.h"
#include "engine/units/weapons/weapon_records.h"

extern "C" {

// The parameter block of the Setup handler (32-bit words).
struct GunPlacementSetupBlock {
  int32_t position[3];
  uint32_t side;        // low byte
  int32_t interval;     // ms between rounds
  uint32_t stationA;    // the rounds' damage
  uint32_t stationB;    // the rounds' muzzle speed
  uint32_t controller;  // a mission reference number
  uint32_t unused;
  int32_t spreadPercent;
  uint32_t shape;       // a string reference
};
static_assert(sizeof(GunPlacementSetupBlock) == 44);

struct GunPlacementData {
  CollisionObject* object;
  GunRecord gun;
  WeaponStation station;
  ObjectId controller;
};

extern ObjectClass gunPlacementClass;
extern uint16_t gunPlacementClassId;

OM_Word gunPlacementSetup_(OM_Word block, OM_Word fromMission, OM_Word, OM_Word);
OM_Word gunPlacementAI_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word gunPlacementDamage_(OM_Word hit, OM_Word amount, OM_Word strength, OM_Word source);
OM_Word gunPlacementSetSecondaryTarget_(OM_Word id, OM_Word, OM_Word, OM_Word);
OM_Word gunPlacementCollision_(OM_Word other, OM_Word, OM_Word, OM_Word);

}  // extern "C"
