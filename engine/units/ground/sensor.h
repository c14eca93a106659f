// Search sensors: the `Detector` and `Radar` classes.
//
// Every period a sensor asks the object system for the objects of the kinds
// it selects within its range; the collision pass reports each one to the
// sensor's AreaScanHit handler, and the sensor hands those it accepts to its
// linked object (a SAM site, a gun or a mission-script object) through that
// object's own AreaScanHit handler. A Detector is an invisible trigger that
// forwards all it finds; a Radar is a destructible site that adds a radar
// horizon, a detection chance, a line of sight, a search-sweep notice to the
// aircraft it sees and a horizontal range limit.
#pragma once

#include <cstdint>

#include "engine/objects/collision.h"

extern "C" {

// The parameter block of both classes' Setup handler (32-bit words).
struct DetectorSetupBlock {
  uint32_t select;    // kind selection bits (below)
  int32_t range;
  int32_t period;     // ms between scans
  uint32_t linked;    // a mission reference number when from a mission file
  int32_t position[3];
  int32_t angles[3];  // low 16 bits used
  uint32_t shape;     // Radar only: a string reference
  uint32_t column;    // nonzero: search a vertical column instead of a sphere
};
static_assert(sizeof(DetectorSetupBlock) == 48);

// Selection bits, taken in this order.
enum : uint32_t {
  SENSOR_SELECT_PLAYER = 0x1,       // player aircraft only
  SENSOR_SELECT_AIRCRAFT = 0x2,     // every fixed-wing aircraft
  SENSOR_SELECT_LARGE = 0x4,        // kind 6
  SENSOR_SELECT_HELICOPTER = 0x8,   // kind 5
  SENSOR_SELECT_SHIP = 0x10,        // kind 1
  SENSOR_SELECT_GROUND = 0x20,      // kind 2
  SENSOR_SELECT_MISSILE = 0x40,     // kind 7
  SENSOR_SELECT_PROJECTILE = 0x80,  // kind 8
  SENSOR_SELECT_EFFECT = 0x100,     // kind 10
};

struct SensorData {
  CollisionObject* object;
  uint32_t playerOnly;
  uint32_t typeMask;  // bit n: kind n
  int32_t period;
  int32_t range;      // a Radar's is twice its block's
  int32_t countdown;  // ms to the next scan
  uint16_t armour;
  uint32_t column;
  ObjectId linked;
};

extern ObjectClass detectorClass;
extern ObjectClass radarClass;
extern uint16_t radarClassId;

// The scan's type mask of a selection; *playerOnly gets its player-only flag.
uint32_t sensorTypeMask_(uint32_t select, uint32_t* playerOnly);

OM_Word detectorSetup_(OM_Word block, OM_Word fromMission, OM_Word, OM_Word);
OM_Word sensorAI_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word detectorDamage_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word detectorAreaScanHit_(OM_Word hit, OM_Word, OM_Word, OM_Word);

OM_Word radarSetup_(OM_Word block, OM_Word fromMission, OM_Word, OM_Word);
OM_Word radarDamage_(OM_Word hit, OM_Word amount, OM_Word strength, OM_Word source);
OM_Word radarCollision_(OM_Word other, OM_Word, OM_Word, OM_Word);
OM_Word radarAreaScanHit_(OM_Word hit, OM_Word, OM_Word, OM_Word);
// The radar horizon at a distance: how far above the radar a hit must be.
int32_t radarHorizon_(int32_t distance);

}  // extern "C"
