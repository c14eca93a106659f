// The runway objects of a mission, all three invisible:
// - `ILS`: a beacon (kind 14) at one end of a runway whose collision box
//   covers the runway; it tracks the aircraft on the runway, grants the
//   runway to one approaching aircraft at a time, and tells the aircraft and
//   its linked mission object when one has settled on the runway and when it
//   has left;
// - `AdvILS`: a beacon of that kind that also controls the airfield's
//   traffic: a queue of aircraft moved between six holding points and a
//   chain of taxi points to the runway, cleared for take-off, and received
//   back after landing;
// - `Runway Pad`: a box between two marker objects that tells its linked
//   mission object when the player's jet touches it.
#pragma once

#include <cstdint>

#include "engine/objects/collision.h"

extern "C" {

constexpr int16_t ILS_HIT_POINTS = 300;
constexpr int32_t ILS_ARMOUR = 7;
constexpr int32_t ILS_SETTLE_MS = 5000;   // on the runway this long: settled; off it this long: forgotten
constexpr int32_t ILS_COMMAND_TOGGLE_SIDE = 56;
constexpr int32_t ADV_ILS_PASS_MS = 1024;
constexpr int ADV_ILS_HOLDS = 6;
constexpr int32_t RUNWAY_PAD_HALF_WIDTH = 500;
constexpr int32_t RUNWAY_BOX_HALF_HEIGHT = 100;
constexpr int32_t RUNWAY_BOX_TYPE = 1;

// A collision box list of one box and its end marker, in the byte form of
// the shape files' lists.
struct RunwayBoxList {
  uint8_t bytes[28 + 4];
};
// Writes the box {type 1; centre (0, 0, length / 2); half sizes (halfWidth,
// 100, length / 2)} and the end marker -1.
void runwayBoxWrite_(RunwayBoxList* list, int32_t halfWidth, int32_t length);

// The set-up block of `ILS`: 32-bit words.
struct IlsSetupBlock {
  int32_t x, y, z;     // y is not read: the beacon stands on the ground
  uint32_t heading;    // low 16 bits
  int32_t width, length;
  uint32_t linked;     // a mission reference from a mission file
  uint32_t side;       // low byte
};
static_assert(sizeof(IlsSetupBlock) == 32);

// `AdvILS` extends it after the linked reference (all mission references).
struct AdvIlsSetupBlock {
  int32_t x, y, z;
  uint32_t heading;
  int32_t width, length;
  uint32_t linked;
  uint32_t holdingPoints[ADV_ILS_HOLDS];
  uint32_t holdEntryPoint, lineUpPoint, takeOffPoint, touchdownPoint, taxiOffPoint;
  uint32_t holdingOccupants[ADV_ILS_HOLDS];
  uint32_t holdEntryOccupant, lineUpOccupant, runwayOccupant;
  uint32_t side;       // low byte
};
static_assert(sizeof(AdvIlsSetupBlock) == 112);

// One aircraft the `ILS` knows of; newest first.
enum : uint8_t { ILS_IDLE = 0, ILS_APPROACHING = 1, ILS_SETTLED = 2 };
struct IlsRunwayRecord {
  uint32_t aircraft;
  uint8_t state;
  int32_t timer;          // ms
  IlsRunwayRecord* next;
  uint32_t contact;       // touched the box since the beacon's last tick
};

struct IlsData {
  CollisionObject* object;
  IlsRunwayRecord* records;
  ObjectId linked;
  uint32_t ticks;         // counts the first three ticks
  int32_t maxExtent;
  RunwayBoxList box;
  uint8_t destroyed;
};

// Queue record states and statuses of `AdvILS`.
enum : uint8_t {
  ADV_ILS_TO_HOLD_ENTRY = 6,
  ADV_ILS_TO_LINE_UP = 7,
  ADV_ILS_TO_TAKE_OFF = 8,
  ADV_ILS_LANDING = 9,
  ADV_ILS_RETURNING = 11,
  ADV_ILS_TAXIING_OFF = 12,
};
enum : uint8_t { ADV_ILS_MOVING = 0, ADV_ILS_READY = 1, ADV_ILS_PARKED = 2, ADV_ILS_GRANTED = 3 };
struct AdvIlsRecord {
  uint32_t aircraft;
  uint8_t state;
  uint8_t status;
  AdvIlsRecord* older;
  AdvIlsRecord* newer;
};

struct AdvIlsData {
  CollisionObject* object;
  AdvIlsRecord* newest;
  ObjectId linked;
  int32_t accumulator;    // ms
  // The occupant words; 0xFFFF free.
  ObjectId holding[ADV_ILS_HOLDS];
  ObjectId holdEntry, lineUp, takeOff, runway, returnTaxi, returnMover, lastLanded;
  // The points.
  ObjectId holdingPoints[ADV_ILS_HOLDS];
  ObjectId holdEntryPoint, lineUpPoint, takeOffPoint, touchdownPoint, taxiOffPoint;
  int32_t maxExtent;
  RunwayBoxList box;
  uint8_t destroyed;
};

struct RunwayPadSetupBlock {
  uint32_t linked;   // a mission reference from a mission file
  uint32_t markerA;  // ids; mission references from a mission file
  uint32_t markerB;
};

struct RunwayPadData {
  CollisionObject* object;
  ObjectId linked;
  int32_t maxExtent;
  RunwayBoxList box;
};

extern ObjectClass ilsClass;
extern uint16_t ilsClassId;
extern ObjectClass advIlsClass;
extern uint16_t advIlsClassId;
extern ObjectClass runwayPadClass;
extern uint16_t runwayPadClassId;

OM_Word ilsSetup_(OM_Word block, OM_Word fromMission, OM_Word, OM_Word);
OM_Word ilsAI_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word ilsDamage_(OM_Word hit, OM_Word amount, OM_Word strength, OM_Word source);
OM_Word ilsCommand_(OM_Word code, OM_Word, OM_Word, OM_Word);
OM_Word ilsCollision_(OM_Word other, OM_Word, OM_Word, OM_Word);
OM_Word ilsApproach_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word ilsClaim_(OM_Word, OM_Word, OM_Word, OM_Word);
int32_t ilsMaxExtent_(pelObject* object);
void* ilsInfo_(pelObject* object);

OM_Word advIlsSetup_(OM_Word block, OM_Word fromMission, OM_Word, OM_Word);
OM_Word advIlsAI_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word advIlsDamage_(OM_Word hit, OM_Word amount, OM_Word strength, OM_Word source);
OM_Word advIlsCollision_(OM_Word other, OM_Word, OM_Word, OM_Word);
OM_Word advIlsApproach_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word advIlsReadyForTakeOff_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word advIlsReportArrival_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word advIlsOnRunway_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word advIlsClaim_(OM_Word, OM_Word, OM_Word, OM_Word);
int32_t advIlsMaxExtent_(pelObject* object);
void* advIlsInfo_(pelObject* object);
// Unlinks a record, frees every occupant word naming its aircraft, and
// frees the record.
void advIlsRemoveRecord_(AdvIlsData* a, AdvIlsRecord* record);
// The lowest free holding slot, or -1 when all six are taken.
int32_t advIlsFreeHoldingSlot_(const AdvIlsData* a);

OM_Word runwayPadSetup_(OM_Word block, OM_Word fromMission, OM_Word, OM_Word);
OM_Word runwayPadCollision_(OM_Word other, OM_Word, OM_Word, OM_Word);
int32_t runwayPadMaxExtent_(pelObject* object);
void* runwayPadInfo_(pelObject* object);

}  // extern "C"

namespace runway {

// The beacon's 3D object of either class: kind 14, 300 hit points, the
// side, on the ground at (x, z) facing the heading; a never-drawn custom
// object of the row; the box list with the given half width.
void PlaceBeacon(CollisionObject* object, pelKindFunctions* row, const IlsSetupBlock& block);
int32_t MaxExtent(int32_t width, int32_t length);
// The beacons' damage: armour class 7; destroyed at 0 or below, reported to
// the linked object and then the system object, and removed. Once only.
void BeaconDamage(CollisionObject* object, uint8_t* destroyed, ObjectId linked, int32_t amount, int32_t strength,
                  ObjectId source);

// A beacon as its set-up placed it. Beacons never move; the player's jet
// judges the runways from these records alone (its control handler must
// depend on nothing that the world's ticks write: on one machine a jet may
// have run ahead of the world, on another not), so a beacon destroyed or
// turned to the other side in flight still counts as placed.
struct PlacedBeacon {
  ObjectId id;
  int32_t position[3];  // on the ground
  uint16_t heading;
  uint8_t side;
};
// Forgets the beacons placed before: each object-manager start sets the
// beacon classes up anew.
void ForgetPlacedBeacons();
// The beacon of the id, or null.
const PlacedBeacon* FindPlacedBeacon(ObjectId id);
// The beacon nearest to the point across the ground (x and z) and closer than
// the range, the first placed of equal distances; null when none is that
// close.
const PlacedBeacon* NearestPlacedBeacon(const int32_t* point, uint32_t range);

}  // namespace runway
