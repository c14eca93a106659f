// The `LaserDesignated` class: the marker of a laser-designated object. A
// mission script makes one per designated object; it is an object of kind
// 15 that wears the designated object's own shape where that object stood,
// so that area scans for kind 15 find the designated targets. It lasts as
// long as the designation: when the designated object dies, or its watched
// 3D object changes hands, the marker reports its own end to whoever asked
// for it and to the system object, and removes itself.
#pragma once

#include <cstdint>

#include "engine/objects/collision.h"

extern "C" {

// The handle of "no particular 3D object" in a set-up block.
constexpr uint32_t LASER_NO_3D_OBJECT = 0xFFFFFFFF;

// The parameter block of the Setup handler.
struct LaserDesignatedSetupBlock {
  int32_t x, y, z;        // y is replaced by the ground height
  int32_t heading;        // low 16 bits
  int32_t hitPoints;      // low 16 bits
  uint32_t side;          // low byte
  uint32_t reserved;
  uint32_t reporter;      // ObjectId told when the marker ends; a mission reference when from a mission
  uint32_t designated;    // ObjectId; a mission reference when from a mission
  // A particular 3D object of the designated object to copy and watch: the
  // index of a static in the landscape's static list (the handle the
  // statics' own blocks use), or LASER_NO_3D_OBJECT. Not read from a
  // mission.
  uint32_t designated3D;
};
static_assert(sizeof(LaserDesignatedSetupBlock) == 40);

struct LaserDesignatedData {
  CollisionObject* object;
  ObjectId reporter;
  ObjectId designated;
  GameObject3D* designated3D;  // null: the designated object's main 3D object
};

extern ObjectClass laserDesignatedClass;
extern uint16_t laserDesignatedClassId;

OM_Word laserDesignatedSetup_(OM_Word block, OM_Word fromMission, OM_Word, OM_Word);
OM_Word laserDesignatedPostCreate_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word laserDesignatedAI_(OM_Word, OM_Word, OM_Word, OM_Word);

}  // extern "C"
