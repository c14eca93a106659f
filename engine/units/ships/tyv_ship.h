// The `TYVShip` class: every surface ship of a mission — freighters,
// cruisers, destroyers and fast attack craft. A ship sails alone or as one
// of up to nine ships of a formation that a controller object steers (names
// the leader, gives waypoints, speed, spacing and turns, hears the ships'
// reports); it finds targets with its area scan, aims a main gun and an
// anti-aircraft gun, locks and launches surface-to-air missiles, rams what
// it touches, takes damage through its armour, and when destroyed burns,
// lists or capsizes, sinks and is removed.
//
// One class, in four files: the tables, set-up, the tick, the orders and
// the class record (tyv_ship.cpp); the state steps of formation sailing
// (tyv_ship_states.cpp); weapons, targets and locks (tyv_ship_weapons.cpp);
// damage, doom and sinking (tyv_ship_damage.cpp).
#pragma once

#include <cstdint>

#include "engine/objects/collision.h"
#include "engine/units/weapons/weapon_records.h"

extern "C" {

struct ShipType {
  const char* name;
  int32_t maxSpeed;     // units per 10240 ms
  int32_t cruiseSpeed;
  int32_t gunRange;     // the main gun's reach, and a leader's stand-off
  int32_t hitPoints;    // the 3D object takes the low 16 bits
  uint16_t armour;
};
constexpr int SHIP_TYPES = 4;
enum : int { SHIP_FREIGHTER, SHIP_CRUISER, SHIP_DESTROYER, SHIP_FAST_ATTACK };
// The first coordinate of the shape's "type" point is 501 + the row.
constexpr int32_t SHIP_TYPE_POINT_BASE = 501;

// A station in a formation: across along the leader's own x axis (world
// units) and along its z axis (tenths of the station spacing; negative is
// astern).
struct ShipFormationSlot {
  int32_t lateral;
  int32_t longitudinal;
};
constexpr int SHIP_FORMATION_SLOTS = 9;

// States; each has its step, run every 512 ms.
enum : uint8_t {
  SHIP_IN_FORM = 0,
  SHIP_LEADER = 1,
  SHIP_LONE = 2,
  SHIP_TURNING = 3,
  SHIP_LEAD_TURN = 4,
  SHIP_DOOMED = 5,
  SHIP_LEAVE_FORM = 6,
  SHIP_FORM_CORRECT = 7,
  SHIP_ALL_STOP = 8,
  SHIP_STATES = 9,
};

// Caller-data bits of the ship's 3D object.
constexpr uint32_t SHIP_DATA_AFLOAT = 0x1000;  // set at set-up, cleared when doomed
constexpr uint32_t SHIP_DATA_STOPPED = 2;      // ORed in by ALL STOP

constexpr uint8_t SHIP_SOUND_CLASS = 33;
constexpr uint8_t SHIP_MISSILE_TYPE = 28;
constexpr int32_t SHIP_BASE_SPACING = 30000;
constexpr int32_t SHIP_ARRIVAL = 5000;           // a waypoint closer than this is reached
constexpr int32_t SHIP_STATION_TOLERANCE = 1000;
constexpr int32_t SHIP_MIN_STAND_OFF = 40000;
constexpr int32_t SHIP_MISSILE_RANGE = 1000000;
constexpr int32_t SHIP_AA_RANGE = 100000;
constexpr int32_t SHIP_ZIGZAG_MIN_RANGE = 30000;
constexpr int32_t SHIP_STEP_MS = 512;
constexpr int32_t SHIP_SCAN_MS = 2048;
constexpr int32_t SHIP_LAUNCH_MS = 6144;
constexpr int32_t SHIP_WARNING_MS = 2048;
constexpr uint16_t SHIP_SCAN_KINDS = 0xFFF7;  // every kind but buildings and statics

// The parameter block of the Setup handler: 32-bit words. From a mission the
// ids are reference numbers and the shape a string reference; built in code
// the ids are ids and the shape a string reference too.
struct ShipSetupBlock {
  uint32_t side;          // low byte
  uint32_t attackTarget;
  uint32_t waypoint;
  uint32_t ownSlot;       // low byte: 0 to 8
  int32_t x, y, z;        // y is not read
  uint32_t heading;       // low 16 bits
  uint32_t controller;
  uint32_t shape;
  uint32_t leader;
  uint32_t initialState;  // low byte; 0 means FORM COR
  uint32_t unarmed;       // 1: no weapons
};
static_assert(sizeof(ShipSetupBlock) == 52);

struct SoundChannel;

struct ShipData {
  CollisionObject* object;
  ObjectId attackTarget;    // surface target of the main gun; what a leader without a waypoint sails toward
  ObjectId waypoint;
  ObjectId airTarget;       // 0xFFFF none
  ObjectId leader;
  int32_t turnPoint[3];     // x = 0: none
  uint8_t state;
  uint8_t doomMode;         // 0 until the sinking attitude is chosen
  uint8_t referenceSlot;    // the current leader's slot
  uint8_t ownSlot;
  int16_t turnRate;         // heading units per 1024 ms
  int16_t targetPitch;      // a sinking ship's settling attitude
  uint16_t desiredHeading;
  int16_t targetRoll;
  uint16_t formationHeading;
  int16_t maxTurnRate;
  int32_t targetSpeed;
  int32_t speed;
  int16_t stateTimer;       // ms
  int16_t scanTimer;        // ms
  int32_t spacingAddition;
  int32_t orderedSpeed;
  uint8_t missilesLeft;
  int16_t launchTimer;      // ms
  uint8_t missileType;
  int32_t mainGunEngaged;
  int32_t aaGunPresent;
  int32_t mainGunPresent;
  WeaponStation aaStation;
  WeaponStation mainStation;
  GunRecord aaGun;
  GunRecord mainGun;
  LockRecord lock;          // priority: 0 none, 1 locked, 2 launch warning sent
  pelObject* wake2;
  pelObject* wake1;
  const ShipType* type;
  ObjectId controller;
  SoundChannel* sound;
};

extern const ShipType ShipTypes[SHIP_TYPES];
extern const ShipFormationSlot ShipFormationSlots[SHIP_FORMATION_SLOTS];
// The slot of the ship that last made itself leader, of any formation.
extern uint8_t shipLeaderSlot;
// The state names, each padded with blanks to nine characters.
extern const char* ShipStateNames[SHIP_STATES];

extern ObjectClass tyvShipClass;
extern uint16_t tyvShipClassId;

// Handlers.
OM_Word tyvShipSetup_(OM_Word block, OM_Word fromMission, OM_Word, OM_Word);
OM_Word tyvShipAI_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word tyvShipDamage_(OM_Word hit, OM_Word amount, OM_Word strength, OM_Word source);
OM_Word tyvShipSetTarget_(OM_Word id, OM_Word, OM_Word, OM_Word);
OM_Word tyvShipSetSecondaryTarget_(OM_Word id, OM_Word, OM_Word, OM_Word);
OM_Word tyvShipCommand_(OM_Word code, OM_Word out, OM_Word, OM_Word);
OM_Word tyvShipSetFormationLeader_(OM_Word id, OM_Word, OM_Word, OM_Word);
OM_Word tyvShipFormationOrder_(OM_Word code, OM_Word value, OM_Word, OM_Word);
OM_Word tyvShipMyTurnRate_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word tyvShipMySpeed_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word tyvShipMyAIMode_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word tyvShipMyDirection_(OM_Word out, OM_Word, OM_Word, OM_Word);
OM_Word tyvShipCollision_(OM_Word other, OM_Word, OM_Word, OM_Word);
OM_Word tyvShipAreaScanHit_(OM_Word hit, OM_Word, OM_Word, OM_Word);
OM_Word tyvShipIsAlive_(OM_Word, OM_Word, OM_Word, OM_Word);

// State steps; each works on the ship whose handler runs.
void tyvShipStateFormation_(ShipData* s);
void tyvShipStateLeader_(ShipData* s);
void tyvShipStateLone_(ShipData* s);
void tyvShipStateTurning_(ShipData* s);
void tyvShipStateAllStop_(ShipData* s);
void tyvShipStateDoomed_(ShipData* s);
// The speed of the ship's own slot on a formation turn of the ordered speed
// about the radius r; 0 when r is 0.
int32_t tyvShipTurnSpeed_(const ShipData* s, int64_t r);

// Weapons, targets and locks.
void tyvShipWeapons_(ShipData* s, int32_t unarmed);
void tyvShipScan_(ShipData* s);
void tyvShipLock_(ShipData* s);
void tyvShipTargetUpkeep_(ShipData* s);
void tyvShipMissileStep_(ShipData* s, int32_t d);
void tyvShipAAGunStep_(ShipData* s, int32_t d);
ObjectId tyvShipLaunchMissile_(ShipData* s, ObjectId target, uint8_t missileType);
void tyvShipGunUpdates_(ShipData* s);
void tyvShipDisarm_(ShipData* s);

// Doom and sinking.
void tyvShipSinkingAttitude_(ShipData* s);
void tyvShipSinking_(ShipData* s);
void tyvShipRemove_(ShipData* s);

}  // extern "C"
