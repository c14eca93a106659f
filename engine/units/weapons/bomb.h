// Dropped stores: the bomb table, the closed-form ballistic path every
// free-fall bomb follows, and the impact prediction the bomb sight, bombers
// and displays build on it.
//
// Units: y points down, sea level is y = 0. A vertical speed v covers
// v x t x 0.0001 units in t ms; a horizontal speed h covers h x s x 0.1 units
// in s seconds. Gravity adds 9810 speed units a second up to the terminal
// vertical speed of 135000.
#pragma once

#include <cstdint>

#include "engine/objects/collision.h"
#include "engine/units/unit_neighbours.h"

extern "C" {

constexpr int BOMB_TYPE_COUNT = 12;
// The row used for any index outside the table, and by bombers' predictions.
constexpr int BOMB_GENERIC_ROW = 9;
constexpr double BOMB_TERMINAL_SPEED = 135000.0;

// One row of the bomb table.
struct BombType {
  uint8_t index;          // selects the row's own behaviour in the bomb class
  double drag;            // horizontal speed factor per second
  double turnRate;        // guided rows: heading rate in units of 91.0222 angle units per 1000 ms
  uint32_t blastRadius;
  uint32_t damage;
  int16_t strength;
  uint8_t freeFall;       // 1: ballistic path; 0: laser-guided
  double seekerAngle;     // carried, read by nothing
  double guidedFactor;    // carried, read by nothing
  const char* shape;
};

// Rebuilt by the bomb class initialiser.
extern BombType bombTypes[BOMB_TYPE_COUNT];

// Fills the table.
void bombBuildTable_(void);
// The row of a type index; any index outside 0..11 gives the generic row.
const BombType* bombTypeRow_(int32_t index);
// The shape file of a bomb type's store (the generic row's for an index the
// table does not have).
const char* bombTypeShapeFile_(uint8_t bombType);

// The point of the ballistic path t ms after release from `release` with
// the release angles (the yaw is used), vertical speed vs and horizontal
// speed hs.
void bombPositionAt_(const int32_t* release, const uint16_t* angles, double vs, double hs, double t, int32_t* out,
                     int8_t type);
// Searches the fall time at which the path meets the terrain: writes the
// impact point (y on the ground) and returns the fall time in ms.
double bombBallistics_(const int32_t* position, const uint16_t* angles, double speed, int32_t* out, int8_t type);
// The impact point of a store released from a launcher at `position` with
// its angles and speed; returns the fall time in ms.
double bombPredictImpact_(const int32_t* position, const uint16_t* angles, double speed, int32_t* out, int8_t type);
// Half the row's blast radius: the blast circle displays draw.
int32_t bombBlastRadius_(int8_t type);

// The bomb class: every dropped store in flight. A launcher creates the
// object, sends Setup with a BombSetupBlock block (weapon_records.h), adds it to
// collision and makes it active.
struct BombData {
  CollisionObject* object;
  double launchSpeed;
  double horizontalSpeed;
  double verticalSpeed;
  double turnCarry;
  int32_t fallTime;
  int32_t dispenseCountdown;
  int32_t dispenseStage;
  uint16_t dispenseHeading;
  int32_t releasePoint[3];
  uint16_t releaseAngles[3];
  ObjectId launcher;
  ObjectId target;
  const BombType* type;
  int32_t landed;
  ReleasedBomb* releasedStore;
  int32_t storeOffset[3];
  uint16_t storeAngleOffset[3];
  int32_t blendTime;
};

extern ObjectClass bombClass;
extern uint16_t bombClassId;

OM_Word bombSetup_(OM_Word block, OM_Word fromMission, OM_Word, OM_Word);
OM_Word bombKill_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word bombAI_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word bombCollision_(OM_Word other, OM_Word, OM_Word, OM_Word);
void bombDetonate_(BombData* bomb);
void bombDispense_(BombData* bomb, int32_t stage);
void bombTorpedoDrop_(BombData* bomb);

}  // extern "C"
