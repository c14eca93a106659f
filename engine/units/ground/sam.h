// The `sam` class: a surface-to-air missile site.
//
// A site does not search by itself: the search sensor linked to it (a Radar
// or a Detector) hands it aircraft through its AreaScanHit handler. It checks
// its own line of sight, asks its controller whether to engage, locks the
// first aircraft it takes and warns it, and after its reaction time launches
// missiles at it, one in the air at a time, while the sensor keeps
// delivering it.
#pragma once

#include <cstdint>

#include "engine/objects/collision.h"
#include "engine/units/weapons/weapon_records.h"

extern "C" {

// The parameter block of the Setup handler (32-bit words).
struct MissileSiteSetupBlock {
  int32_t position[3];   // used as given: the site is not put on the ground
  uint32_t side;         // low byte
  uint32_t shape;        // a string reference
  uint32_t controller;   // a mission reference number when from a mission file
  uint32_t missiles;     // low byte: how many the site can launch
  int32_t reactionTime;  // ms from the lock to the first launch
};
static_assert(sizeof(MissileSiteSetupBlock) == 32);

// Lock states of the site's lock record.
enum : int8_t {
  SAM_LOCK_WITHDRAWN = 0,
  SAM_LOCK_TRACKING = 1,
  SAM_LOCK_LAUNCH_WARNING = 2,
};

struct SamData {
  CollisionObject* object;
  uint8_t missilesLeft;
  ObjectId target;           // 0xFFFF: none
  uint16_t armour;
  ObjectId controller;
  ObjectId missileInFlight;  // 0xFFFF: none
  int32_t launchTimer;       // ms; runs down while a target is locked
  int32_t sinceSeen;         // ms since the sensor last delivered the target
  int32_t reactionTime;
  LockRecord lock;
};

extern ObjectClass samClass;
extern uint16_t samClassId;

OM_Word samSetup_(OM_Word block, OM_Word fromMission, OM_Word, OM_Word);
OM_Word samAI_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word samGetLockedTarget_(OM_Word id, OM_Word, OM_Word, OM_Word);
OM_Word samDamage_(OM_Word hit, OM_Word amount, OM_Word strength, OM_Word source);
OM_Word samDestroyedReport_(OM_Word source, OM_Word, OM_Word, OM_Word);
OM_Word samCollision_(OM_Word other, OM_Word, OM_Word, OM_Word);
OM_Word samAreaScanHit_(OM_Word hit, OM_Word, OM_Word, OM_Word);

}  // extern "C"
