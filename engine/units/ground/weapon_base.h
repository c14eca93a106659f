// The `WeaponBase` class, a launcher site, and the launcher step that it
// shares with the launcher vehicles.
//
// A site given a target raises the "frame" of its shape, turns to face the
// target and then uses up its single launch.
#pragma once

#include <cstdint>

#include "engine/objects/collision.h"
#include "engine/units/weapons/weapon_records.h"

extern "C" {

// The parameter block of the Setup handler (32-bit words).
struct WeaponBaseSetupBlock {
  int32_t position[3];  // y is replaced by the ground's height
  uint32_t unused[2];
  uint32_t target;      // a mission reference number when from a mission file
  uint32_t passive;     // low byte: nonzero makes a site that never acts
  uint32_t controller;  // a mission reference number when from a mission file
  uint32_t shape;       // a string reference
};
static_assert(sizeof(WeaponBaseSetupBlock) == 36);

struct WeaponBaseData {
  CollisionObject* object;
  WeaponStation station;  // kind 9: its target and launches left drive the step
  ObjectId controller;
  uint8_t passive;
};

extern ObjectClass weaponBaseClass;
extern uint16_t weaponBaseClassId;

OM_Word weaponBaseSetup_(OM_Word block, OM_Word fromMission, OM_Word, OM_Word);
OM_Word weaponBaseAI_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word weaponBaseDamage_(OM_Word hit, OM_Word amount, OM_Word strength, OM_Word source);
OM_Word weaponBaseSetSecondaryTarget_(OM_Word id, OM_Word, OM_Word, OM_Word);

// One tick of a launcher: while launches are left and the station's target
// lives, the shape's "frame" rises to 45 degrees and the object turns toward
// the target; raised and aimed, the station fires once. The launches left are
// the station's own counter (weaponStationInitKind9_ starts it at 1).
void launcherStep_(GameObject3D* object, WeaponStation* station);

}  // extern "C"
