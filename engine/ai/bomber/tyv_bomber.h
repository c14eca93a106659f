// The TyvBomber class: the computer-flown multi-engine aircraft, from a
// business jet to transports and heavy bombers. A mission places each one
// with a 76-byte placement; it flies alone or as a member of a bomber
// formation, through thirteen states, each chosen and run by a state handler
// about twice a second while the tick turns the handler's set-points (speed,
// heading, pitch, turn limit) into flight every tick.
//
// Units: world positions with y growing downward (a height above the ground
// is a negative y offset); 16-bit angles (65536 to a turn), a positive pitch
// is nose down; speeds in world units per 10.24 s (a tick of t ms moves
// speed x t / 10240), turn and pitch rates in angle units per 1024 ms, timers
// in milliseconds. The operations without an instance argument work on the
// bomber whose handler runs (OM_MyData).
#pragma once

#include <cstdint>

#include "engine/objects/collision.h"
#include "engine/objects/objects.h"
#include "engine/units/weapons/weapon_records.h"

extern "C" {

struct SoundChannel;

// The states; each indexes tyvBomberStates and tyvBomberStateNames.
enum : uint8_t {
  BOMBER_IN_FORM = 0,
  BOMBER_LEADER = 1,
  BOMBER_EVADE = 2,
  BOMBER_LEAVE_FORM = 3,
  BOMBER_GOTO_RUNWAY = 4,
  BOMBER_LONE = 5,
  BOMBER_TAKE_OFF = 6,
  BOMBER_LANDING = 7,
  BOMBER_TOUCH_DOWN = 8,
  BOMBER_GO_AWAY = 9,
  BOMBER_TAXYING = 10,
  BOMBER_FLARE_UP = 11,
  BOMBER_DEAD = 12,
};
constexpr int BOMBER_STATE_COUNT = 13;
constexpr int BOMBER_STATE_NAME_LENGTH = 11;

constexpr int BOMBER_TYPE_COUNT = 7;
constexpr int BOMBER_PROPELLERS = 5;  // "C_PROP", "RI_PROP", "RO_PROP", "LI_PROP", "LO_PROP"
constexpr int BOMBER_GUNS = 4;

// Gunner positions, in the order of hasGun and gunStation. The gun records
// keep the order T, F, U, B (BOMBER_GUN_RECORD).
enum : int { BOMBER_GUN_F = 0, BOMBER_GUN_T = 1, BOMBER_GUN_U = 2, BOMBER_GUN_B = 3 };
constexpr int BOMBER_GUN_RECORD[BOMBER_GUNS] = {1, 0, 2, 3};

enum : uint8_t { BOMBER_PAYLOAD_BOMBS = 0, BOMBER_PAYLOAD_PARACHUTISTS = 1, BOMBER_PAYLOAD_CARGO = 2 };

// Marks in the caller data word of 3D objects.
constexpr uint32_t BOMBER_ON_GROUND_MARK = 2;   // the bomber's own object
constexpr uint32_t BOMBER_PROPELLER_MARK = 4;   // a propeller part

// One airframe.
struct BomberType {
  const char* name;
  int32_t maxSpeed;
  int32_t cruiseSpeed;
  int32_t acceleration;  // speed gained per 1024 ms
  int32_t hitPoints;
  uint16_t armour;
};

struct TyvBomberData {
  GameObject3D* object3D;  // a CollisionObject: the class is collidable
  ObjectId target;
  ObjectId formationLeader;
  ObjectId gunnerTarget;
  ObjectId destination;
  ObjectId taxiPoint;
  ObjectId runway;
  ObjectId lastAttacker;
  ObjectId formation;
  uint8_t state;
  uint8_t station;
  uint8_t leaderStation;
  int16_t pitchRate;
  int16_t yawRate;
  int16_t desiredPitch;
  int16_t desiredHeading;
  int16_t turnLimit;
  int32_t commandedSpeed;
  int32_t speedLoss;
  int32_t speed;
  int32_t clearance;  // cruise height as a negative y offset; 0 the default
  int16_t handlerTimer;
  ObjectId leftContrail;
  ObjectId rightContrail;
  int32_t hasGun[BOMBER_GUNS];
  WeaponStation gunStation[BOMBER_GUNS];
  GunRecord gun[BOMBER_GUNS];
  WeaponStation bayStation;
  uint8_t payloadLoad;
  uint8_t payloadKind;
  uint8_t crew;
  int16_t dropTimer;
  pelObject* propeller[BOMBER_PROPELLERS];
  pelObject* rightGear;
  pelObject* leftGear;
  BomberType* type;
  ObjectId missionObject;
  SoundChannel* engineSound;
};

// The placement: 19 little-endian 32-bit words, read word by word. The
// references are mission reference numbers when the block comes from a
// mission file and object ids otherwise; the shape word is then a string
// reference, or, in a block built in code, a handle of planeShapeHandle_.
struct TyvBomberPlacement {
  uint32_t side;         // low byte
  uint32_t target;
  uint32_t destination;
  uint32_t station;      // low byte
  int32_t position[3];
  uint32_t angles[3];    // pitch, heading, roll (low 16 bits)
  uint32_t missionObject;
  uint32_t runway;
  uint32_t formationLeader;
  uint32_t state;        // low byte
  uint32_t payloadLoad;  // low byte
  uint32_t payloadKind;  // low byte
  uint32_t shape;
  int32_t cruiseHeight;  // its magnitude is used
  int32_t gunnerSkill;   // percent
};
constexpr int BOMBER_PLACEMENT_WORDS = 19;
constexpr int BOMBER_PLACEMENT_BYTES = BOMBER_PLACEMENT_WORDS * 4;
static_assert(sizeof(TyvBomberPlacement) == BOMBER_PLACEMENT_BYTES);

void tyvBomberReadPlacement_(const uint8_t* bytes, TyvBomberPlacement* out);
void tyvBomberWritePlacement_(const TyvBomberPlacement* placement, uint8_t* bytes);

typedef void (*TyvBomberStateHandler)(void);

// The class and its tables.
extern ObjectClass tyvBomberClass;
extern uint16_t tyvBomberClassId;
extern BomberType tyvBomberTypes[BOMBER_TYPE_COUNT];
extern TyvBomberStateHandler tyvBomberStates[BOMBER_STATE_COUNT];
extern const char tyvBomberStateNames[BOMBER_STATE_COUNT][BOMBER_STATE_NAME_LENGTH + 1];
// The station of the bomber that last became a formation leader.
extern uint8_t tyvBomberLeadStation;

// Handlers.
OM_Word tyvBomberSetup_(OM_Word placement, OM_Word fromMission, OM_Word, OM_Word);
OM_Word tyvBomberAI_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word tyvBomberDamage_(OM_Word hit, OM_Word amount, OM_Word strength, OM_Word source);
OM_Word tyvBomberCollision_(OM_Word other, OM_Word, OM_Word, OM_Word);
OM_Word tyvBomberAreaScanHit_(OM_Word found, OM_Word, OM_Word, OM_Word);
OM_Word tyvBomberSetTarget_(OM_Word id, OM_Word, OM_Word, OM_Word);
OM_Word tyvBomberSetSecondaryTarget_(OM_Word id, OM_Word, OM_Word, OM_Word);
OM_Word tyvBomberCommand_(OM_Word code, OM_Word out, OM_Word, OM_Word);
OM_Word tyvBomberLeaderLost_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word tyvBomberSetFormationLeader_(OM_Word id, OM_Word, OM_Word, OM_Word);
OM_Word tyvBomberFormationOrder_(OM_Word code, OM_Word value, OM_Word, OM_Word);
OM_Word tyvBomberMyTurnRate_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word tyvBomberMySpeed_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word tyvBomberMyAIMode_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word tyvBomberMyDirection_(OM_Word out, OM_Word, OM_Word, OM_Word);
OM_Word tyvBomberIsAlive_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word tyvBomberAssignRunway_(OM_Word id, OM_Word, OM_Word, OM_Word);
OM_Word tyvBomberTakeOffMessage_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word tyvBomberSetAttacker_(OM_Word id, OM_Word, OM_Word, OM_Word);

// Flight control shared by the states.
void tyvBomberHoldAltitude_(void);
void tyvBomberCheckRunway_(void);
void tyvBomberRemove_(void);
void tyvBomberMarkPropellers_(void);
void tyvBomberCreateContrails_(void);
void tyvBomberContrailPoints_(void);
// The correction angle that closes an offset e at the bomber's speed v, for
// the sine sn (scale 32768) of a fixed angle.
int32_t tyvBomberStationCorrection_(int32_t e, int32_t sn, int32_t v);
// The offset from a runway beacon back along its approach path, `distance`
// long and rising about 11 degrees; nothing written for a dead beacon.
void tyvBomberApproachOffset_(ObjectId beacon, int32_t* out, int32_t distance);
// An area search for air threats around the bomber; the hits come to its
// AreaScanHit slot in this tick's collision pass.
void tyvBomberScanForThreats_(int32_t range);

// The state handlers.
void tyvBomberInForm_(void);
void tyvBomberFlyRoute_(void);
void tyvBomberEvade_(void);
void tyvBomberGoAway_(void);
void tyvBomberTakeOff_(void);
void tyvBomberTaxi_(void);
void tyvBomberGotoRunway_(void);
void tyvBomberLanding_(void);
void tyvBomberTouchDown_(void);
void tyvBomberDead_(void);

// Bombing and gunners: the release test of a bomb run over the target's
// position, the drop of one item at a time, the gunners' target check.
void tyvBomberReleaseTest_(const int32_t* targetPosition);
void tyvBomberDropStep_(void);
void tyvBomberCheckGunnerTarget_(void);

// Damage and destruction: the lurch of a hit (n the hit's random number),
// the mid-air and the crash blasts (n 2 with bombs aboard, else 1), and the
// destruction report naming the killer, after which the bomber goes.
void tyvBomberLurch_(int32_t n);
void tyvBomberBlast_(int32_t n);
void tyvBomberCrashBlast_(int32_t n);
void tyvBomberDestructionReport_(ObjectId killer);
// The parked condition: on the ground, stopped and told to stay.
int32_t tyvBomberParked_(void);
// The string reference of a shape file name, bound on first use: the effect
// classes take their shapes as string references.
uint32_t tyvBomberShapeRef_(const char* file);

}  // extern "C"

// The bomber whose handler runs.
inline TyvBomberData* tyvBomberMe() { return static_cast<TyvBomberData*>(OM_MyData); }
inline CollisionObject* tyvBomberCollisionObject(TyvBomberData* d) {
  return reinterpret_cast<CollisionObject*>(d->object3D);
}
