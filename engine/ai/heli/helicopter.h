// The Helicopter class: the computer-flown combat helicopter. It flies from
// its start to a destination object at cruise height, circles it and
// searches round it, attacks what it finds with a fixed forward gun, evades
// missiles with flares, flees what it cannot fight, and reports to a
// controller object. Its instance data, its behaviour states, the set-up
// block a theatre library or a spawning class hands it, and its handlers.
//
// Units: positions are world units with y growing downward (a climb
// decreases y); angles are 16-bit (65536 to a turn); speeds are 1/10240 world
// unit per ms (a tick covers speed x tick length / 10240); vertical speeds
// are world units per tick, positive downward; heading and yaw rates are
// angle units per 1024 ms; timers are milliseconds.
#pragma once

#include <cstdint>

#include "engine/objects/collision.h"
#include "engine/units/weapons/weapon_records.h"

extern "C" {

struct SoundChannel;

// The behaviour states; the state byte indexes Helicopter_States.
enum HelicopterState : uint8_t {
  HS_TAKE_OFF = 0,         // climb out from the ground
  HS_LAND = 1,             // land at the destination
  HS_GOING_DOWN = 2,       // damaged: spin and descend
  HS_IDLE = 3,             // nothing
  HS_SEARCH = 4,           // long-range search, then route
  HS_ROUTE = 5,            // fly to the destination at cruise height, then search
  HS_FIGHTER_THREAT = 6,   // engage an aircraft that points at the helicopter
  HS_HELI_DUEL = 7,        // fight another helicopter
  HS_STAND_OFF = 8,        // stand-off approach to a ground target
  HS_GUN_RUN = 9,          // gun attack on a ground target
  HS_RUN_IN = 10,          // high run-in on a ground target
  HS_RUN_OUT = 11,         // run out past a ground target
  HS_CLOSE_QUARTERS = 12,  // react to an object within 20000
  HS_MISSILE_EVADE = 13,   // evade a missile, release flares
  HS_FLEE = 14,            // run from a target it cannot fight
};
constexpr int HELICOPTER_STATE_COUNT = 15;

struct HelicopterData {
  CollisionObject* object;      // the collidable 3D object
  pelObject* mainRotor;         // shape part "ROTOR1", or null
  pelObject* tailRotor;         // shape part "ROTOR2", or null
  WeaponStation gunStation;     // the fixed gun at the shape's point "F_GUN"
  GunRecord gun;                // aims and fires the gun station
  int32_t fireFlag;             // the gun may fire until the next evaluation
  uint8_t flareCount;           // each release uses two
  uint8_t countermeasureCount;  // kept from the block, not used
  int32_t gunEnable;            // the gun is used only while above 0
  uint16_t evaluationPeriod;    // ms between two runs of the state's step
  int32_t searchPoint[3];       // centre of the last long-range search
  uint32_t nearestEnemy;        // squared distance of the nearest enemy of the current scan
  int32_t obstacleTop;          // the highest building level (least y) of the current scan; 0 none
  ObjectId target;              // what the helicopter fights, evades or flees from
  GameObject3D* target3D;       // the target's 3D object, taken when it was chosen
  ObjectId destination;
  ObjectId home;                // the fallback point's object, and the destination after fleeing
  int32_t fallback[3];          // the destination point while the destination does not exist
  int32_t groundAttack;         // ground units and buildings are engaged only while set
  uint8_t state;                // HelicopterState
  int16_t headingRate;          // of the flight path, angle units per 1024 ms
  int16_t yawRate;              // of the body
  uint16_t desiredHeading;
  uint16_t desiredYaw;
  int32_t desiredVerticalSpeed;  // units per tick, positive downward
  int32_t verticalSpeed;
  uint16_t pathAngles[3];       // pitch, heading, roll of the horizontal motion
  int32_t speed;
  int32_t targetSpeed;
  int32_t maxSpeed;
  uint8_t searchStep;           // 1 to 10: the next direction of the long-range search
  int16_t thinkTimer;           // ms until the next evaluation
  ObjectId controller;          // receives the reports; 0xFFFF none
  uint16_t armour;              // always 2
  SoundChannel* engineSound;
};

// The set-up block: 19 little-endian 32-bit words, read field by field. The
// object words and the shape are mission reference numbers when the block
// comes from a mission file; a block built in code holds plain ids and, for
// the shape, a handle from planeShapeHandle_ (engine/ai/plane.h).
struct HelicopterBlock {
  uint32_t side;             // low byte
  uint32_t evaluationPeriod;  // low 16 bits, ms
  uint32_t state;            // low byte: the first HelicopterState (0 = standing on the ground)
  int32_t maxSpeed;          // times 510 gives the maximum speed
  int32_t unused1;
  int32_t unused2;
  int32_t gunEnable;
  uint32_t flareCount;       // low byte
  uint32_t countermeasureCount;  // low byte
  uint32_t destination;
  uint32_t home;
  int32_t position[3];       // y is used only when the first state is not 0
  uint32_t angles[3];        // pitch, heading, roll (low 16 bits)
  uint32_t controller;
  uint32_t shape;
};
constexpr int HELICOPTER_BLOCK_WORDS = 19;
constexpr int HELICOPTER_BLOCK_BYTES = HELICOPTER_BLOCK_WORDS * 4;
static_assert(sizeof(HelicopterBlock) == HELICOPTER_BLOCK_BYTES);

// Reads a block from its 76 bytes; writes one into 76 bytes.
void Helicopter_ReadBlock(const uint8_t* bytes, HelicopterBlock* out);
void Helicopter_WriteBlock(const HelicopterBlock* block, uint8_t* bytes);

// The class.
extern ObjectClass helicopterClass;
extern uint16_t helicopterClassId;

// Handlers (the object whose handler runs is OM_MyData).
OM_Word Helicopter_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word);
OM_Word Helicopter_PostCreate(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word Helicopter_AI(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word Helicopter_Damage(OM_Word hit, OM_Word amount, OM_Word strength, OM_Word source);
OM_Word Helicopter_SetTarget(OM_Word id, OM_Word, OM_Word, OM_Word);
OM_Word Helicopter_SetSecondaryTarget(OM_Word id, OM_Word, OM_Word, OM_Word);
OM_Word Helicopter_MyDirection(OM_Word out, OM_Word, OM_Word, OM_Word);
OM_Word Helicopter_Collision(OM_Word other, OM_Word, OM_Word, OM_Word);
OM_Word Helicopter_AreaScanHit(OM_Word hit, OM_Word, OM_Word, OM_Word);
OM_Word Helicopter_SetAttacker(OM_Word id, OM_Word, OM_Word, OM_Word);

// The behaviour steps, one per state, run once per evaluation.
typedef void (*HelicopterStep)(HelicopterData* h);
extern const HelicopterStep Helicopter_States[HELICOPTER_STATE_COUNT];
// Runs the step of the current state; a state byte outside the table does
// nothing.
void Helicopter_RunState(HelicopterData* h);

// Two flares, one to each side.
void Helicopter_ReleaseFlares(HelicopterData* h);
// The look-ahead along the flight path: climbs or steers round rising
// terrain and turns back at the map's edge.
void Helicopter_LookAhead(HelicopterData* h);
// Turns the desired heading and yaw along the terrain contour at p, the
// course nearer to the step v.
void Helicopter_SteerAlongContour(HelicopterData* h, const int32_t* p, const int32_t* v);

// The sixth 32-bit word of an object's shape information (the first
// collision volume's vertical half size); 0 for an object without one.
int32_t Helicopter_ShapeHeight(pelObject* object);

}  // extern "C"
