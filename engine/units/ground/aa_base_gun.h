// The `AA_Base_Gun` class: a light anti-aircraft gun on a turning cradle.
//
// Every second the gun scans the sphere of its range for aircraft of any side
// but its own and engages the last one it found, leading it with its turret
// gun while it stays within range.
#pragma once

#include <cstdint>

#include "engine/objects/collision.h"
#include "engine/units/weapons/weapon_records.h"

extern "C" {

// The parameter block of the Setup handler (32-bit words).
struct AASetupBlock {
  int32_t position[3];
  int32_t range;
  uint32_t side;       // low byte
  uint32_t unused[2];
  uint32_t shape;      // a string reference
};
static_assert(sizeof(AASetupBlock) == 32);

struct AAGunData {
  CollisionObject* object;
  GunRecord gun;
  int32_t range;
  int32_t spare;          // 100
  int32_t scanCountdown;  // ms
  WeaponStation station;
};

extern ObjectClass aaBaseGunClass;
extern uint16_t aaBaseGunClassId;

OM_Word aaGunSetup_(OM_Word block, OM_Word fromMission, OM_Word, OM_Word);
OM_Word aaGunAI_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word aaGunDamage_(OM_Word hit, OM_Word amount, OM_Word strength, OM_Word source);
OM_Word aaGunCollision_(OM_Word other, OM_Word, OM_Word, OM_Word);
OM_Word aaGunAreaScanHit_(OM_Word hit, OM_Word, OM_Word, OM_Word);

}  // extern "C"
