// The Tranheli class: the computer-flown transport helicopter. It takes off,
// cruises to a target object searching round it, hovers over the target
// reporting that it has arrived, and lands there when its controller says
// so; contacts near it make it avoid them, missiles make it break away and
// aircraft and helicopters that come at it make it flee. Its instance data,
// its placement block and its handlers.
//
// Units as the Helicopter's (helicopter.h): y grows downward, 16-bit
// angles, speeds in 1/10240 world unit per ms, vertical speeds in units per
// tick (positive down), rates in angle units per 1024 ms, timers in ms.
#pragma once

#include <cstdint>

#include "engine/objects/collision.h"

extern "C" {

struct SoundChannel;

// The behaviour states; `state` indexes tranheliStates.
enum TranheliState : uint8_t {
  TRANHELI_TAKE_OFF = 0,
  TRANHELI_LANDING = 1,
  TRANHELI_GOING_DOWN = 2,
  TRANHELI_HOLD = 3,
  TRANHELI_SEARCH = 4,
  TRANHELI_CRUISE = 5,
  TRANHELI_AVOID = 6,
  TRANHELI_BREAK_AWAY = 7,
  TRANHELI_FLEE = 8,
  TRANHELI_START = 9,
};
constexpr int TRANHELI_STATE_COUNT = 10;

struct TranheliData {
  CollisionObject* object;      // the collidable 3D object
  pelObject* mainRotor;         // shape part "ROTOR1", or null
  pelObject* tailRotor;         // shape part "ROTOR2", or null
  uint32_t tailRotorAxis;       // 0 spins in pitch, 1 in yaw, else not at all
  uint16_t statePeriod;         // ms between two runs of the state's handler
  int32_t probePoint[3];        // centre of the search state's scan
  uint32_t nearestContactDistSq;  // of the nearest distant enemy of the current scan; 0xFFFFFFFF none
  int32_t structureTop;         // the highest structure top of the current scan (least y); 0 none
  ObjectId contactId;           // what it avoids, breaks away from or flees from
  GameObject3D* contactObject;  // not kept: the contact is resolved from contactId at each run
  ObjectId targetId;            // what it flies to and lands at
  ObjectId destinationId;       // the placement's destination object
  int32_t destination[3];       // its position at the start: the target point while the target is gone
  uint8_t state;                // TranheliState
  uint8_t startState;           // the state after the start state
  int16_t headingRate;
  int16_t yawRate;
  uint16_t commandedHeading;
  uint16_t commandedYaw;
  int32_t targetClimb;          // units per tick, positive down
  int32_t climb;
  uint16_t flightAngles[3];     // pitch, heading, roll of the flight path
  int32_t speed;
  int32_t targetSpeed;
  int32_t maxSpeed;
  uint8_t probeIndex;           // 1 to 10: the next search direction
  int16_t stateTimer;           // ms until the state's handler runs again
  ObjectId controllerId;
  uint16_t armour;              // 2
  SoundChannel* rotorSounds[2];
};

// The placement block: 15 little-endian 32-bit words, read field by field.
// The object words and the shape are mission references when the block comes
// from a mission file; a block built in code holds plain ids and, for the
// shape, a handle from planeShapeHandle_ (engine/ai/plane.h).
struct TranheliPlacement {
  uint32_t side;          // low byte
  uint32_t statePeriod;   // low 16 bits, ms
  uint32_t startState;    // low byte: 0 stands it on the ground; 0 to 8
  int32_t maxSpeed;       // times 510 gives the maximum speed
  uint32_t target;
  uint32_t destination;
  int32_t position[3];    // y is used only when the start state is not 0
  uint32_t angles[3];     // pitch, yaw, roll (low 16 bits)
  uint32_t controller;
  uint32_t shape;
  uint32_t tailRotorAxis;
};
constexpr int TRANHELI_PLACEMENT_WORDS = 15;
constexpr int TRANHELI_PLACEMENT_BYTES = TRANHELI_PLACEMENT_WORDS * 4;
static_assert(sizeof(TranheliPlacement) == TRANHELI_PLACEMENT_BYTES);

void tranheliReadPlacement_(const uint8_t* bytes, TranheliPlacement* out);
void tranheliWritePlacement_(const TranheliPlacement* placement, uint8_t* bytes);

extern ObjectClass tranheliClass;
extern uint16_t tranheliClassId;

// Handlers (the object whose handler runs is OM_MyData).
OM_Word tranheliSetup_(OM_Word block, OM_Word fromMission, OM_Word, OM_Word);
OM_Word tranheliAI_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word tranheliDamage_(OM_Word hit, OM_Word amount, OM_Word strength, OM_Word source);
OM_Word tranheliSetTarget_(OM_Word id, OM_Word, OM_Word, OM_Word);
OM_Word tranheliMyDirection_(OM_Word out, OM_Word, OM_Word, OM_Word);
OM_Word tranheliCollision_(OM_Word other, OM_Word, OM_Word, OM_Word);
OM_Word tranheliAreaScanHit_(OM_Word hit, OM_Word, OM_Word, OM_Word);
OM_Word tranheliSetAttacker_(OM_Word id, OM_Word, OM_Word, OM_Word);

// The state handlers, by state; they work on the object whose handler runs.
typedef void (*TranheliStateHandler)(void);
extern const TranheliStateHandler tranheliStates[TRANHELI_STATE_COUNT];
void tranheliTakeOff_(void);
void tranheliLand_(void);
void tranheliGoingDown_(void);
void tranheliSearch_(void);
void tranheliCruise_(void);
void tranheliAvoid_(void);
void tranheliBreakAway_(void);
void tranheliFlee_(void);
void tranheliStart_(void);
// The look-ahead ray along the flight and the area scan round the
// helicopter.
void tranheliLookAhead_(void);

}  // extern "C"
