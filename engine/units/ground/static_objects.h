// The classes of the mission's static scenery. `Multi` statics (buildings,
// hangars, bridges) are hard targets: they take damage through the armour
// rules, hurt whatever runs into them, and when destroyed explode, may leave
// a smoke column, report their end and hand their record to a collapse.
// `Soft` statics are inert shapes. Both use the static list's records and
// the shared-object scheme of static_pool.h.
#pragma once

#include <cstdint>

#include "engine/objects/objects.h"

extern "C" {

// The set-up block of `Multi`: the static's handle, then the mission file's
// parameter words.
struct MultiBlock {
  uint32_t record;     // static-list handle
  int32_t hitPoints;   // low 16 bits
  uint32_t objectData; // the record's caller data word
  uint32_t shape;      // string reference of the shape file name
  int32_t side;        // low byte
  int32_t x, y, z;
  int32_t pitch, yaw, roll;  // low 16 bits
  uint32_t report;     // ObjectId, a mission reference when from a mission
};
static_assert(sizeof(MultiBlock) == 48);

// The set-up block of `Soft`.
struct SoftBlock {
  uint32_t record;
  uint32_t objectData;
  uint32_t shape;
  int32_t x, y, z;
  int32_t pitch, yaw, roll;
  uint32_t report;
};
static_assert(sizeof(SoftBlock) == 40);

struct MultiData {
  GameObject3D* object;     // the static's record (the shared object: its own dummy)
  GameObject3D* hitRecord;  // the record last hit
  int32_t users;            // statics sharing the shared object
  ObjectId report;          // told of the destruction
};

struct SoftData {
  GameObject3D* object;
  int32_t users;
  ObjectId report;
};

// Kind bytes of the statics.
constexpr uint8_t MULTI_KIND = 3;
constexpr uint8_t SOFT_KIND = 0x0D;
// The caller data word of every `Multi` static while static marking is on.
constexpr uint32_t MULTI_MARKED = 0x400;

extern ObjectClass multiClass;
extern uint16_t multiClassId;
extern ObjectClass softClass;

OM_Word multiCreateEx_(OM_Word classId, OM_Word notInMission, OM_Word, OM_Word);
OM_Word multiSetup_(OM_Word block, OM_Word fromMission, OM_Word, OM_Word);
OM_Word multiKill_(OM_Word argument, OM_Word, OM_Word, OM_Word);
OM_Word multiSave_(OM_Word record, OM_Word file, OM_Word, OM_Word);
OM_Word multiDamage_(OM_Word hit, OM_Word amount, OM_Word strength, OM_Word source);
OM_Word multiDirection_(OM_Word out, OM_Word, OM_Word, OM_Word);
OM_Word multiCollision_(OM_Word other, OM_Word, OM_Word, OM_Word);

OM_Word softCreateEx_(OM_Word classId, OM_Word notInMission, OM_Word, OM_Word);
OM_Word softSetup_(OM_Word block, OM_Word fromMission, OM_Word, OM_Word);
OM_Word softKill_(OM_Word argument, OM_Word, OM_Word, OM_Word);
OM_Word softSave_(OM_Word record, OM_Word file, OM_Word, OM_Word);

// The shared objects of the two classes (0xFFFF when none).
ObjectId multiSharedObject_(void);
ObjectId softSharedObject_(void);

}  // extern "C"
