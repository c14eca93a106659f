// The Plane class: every computer-flown fixed-wing aircraft. Its instance
// data, its static tables (aircraft types, sensors, energy and climb tables,
// pylon names, behaviour table), the set-up block a theatre library hands it,
// and the operations of its set-up, its tick and its flight-path helpers.
//
// Units: positions are world units with y growing downward; angles are 16-bit
// (65536 to a turn), a positive pitch is nose down; speeds are world units per
// 10.24 s, turn and pitch rates angle units per 1024 ms, load factors tenths
// of g, timers milliseconds. The operations without an instance argument work
// on the object whose handler runs (OM_MyData).
#pragma once

#include <cstdint>

#include "engine/objects/objects.h"
#include "engine/units/weapons/weapon_records.h"

extern "C" {

struct SoundChannel;

// The behaviours by mode number.
enum : int8_t {
  PLANE_MODE_SELECT_ATTACK = 0,
  PLANE_MODE_RADAR_MISSILE = 1,
  PLANE_MODE_HEAT_MISSILE = 2,
  PLANE_MODE_GUNS = 3,
  PLANE_MODE_JINK = 4,
  PLANE_MODE_EXTEND = 5,
  PLANE_MODE_ILS_APPROACH = 6,
  PLANE_MODE_TRANSIT = 7,
  PLANE_MODE_LANDING = 8,
  PLANE_MODE_TOUCHDOWN = 9,
  PLANE_MODE_TAKE_OFF = 10,
  PLANE_MODE_BLACKED_OUT = 11,
  PLANE_MODE_SPLIT_S = 12,
  PLANE_MODE_BREAK_UP = 13,
  PLANE_MODE_CLIMBING_SPLIT_S = 15,
  PLANE_MODE_LEAVE = 16,
  PLANE_MODE_ESCORT = 18,
  PLANE_MODE_ATTACK_RUN = 19,
  PLANE_MODE_WEAPON_RELEASE = 20,
  PLANE_MODE_RUN_OUT = 21,
  PLANE_MODE_TAXI = 22,
  PLANE_MODE_FORMATION_LEFT = 23,
  PLANE_MODE_FORMATION_RIGHT = 24,
  PLANE_MODE_ROLL_OUT = 34,
  PLANE_MODE_BREAK_DOWN = 35,
  PLANE_MODE_DEAD = 37,
};

// Codes of the FormationOrder reports a Plane sends its formation.
enum : int32_t {
  PLANE_REPORT_ATTACK = 12,         // attacking a ground target (argument 100)
  PLANE_REPORT_REJOIN = 24,         // back on the leader's wing
  PLANE_REPORT_LOCKED_ON_ME = 25,   // an aircraft locked on me (its id)
  PLANE_REPORT_MISSILE_LOCK = 26,   // a missile holds a lock on me (its id)
  PLANE_REPORT_MISSILE_COMING = 27, // a missile is on its way to me (its id)
  PLANE_REPORT_FIRED_B_GUIDED = 28, // fired a sensor-guided second-store missile
  PLANE_REPORT_FIRED_A = 29,
  PLANE_REPORT_FIRED_B = 30,
  PLANE_REPORT_FIRED_GROUND = 31,
  PLANE_REPORT_BOMB = 35,
  PLANE_REPORT_SHOT_DOWN = 43,
};

// The purposes of the area scan whose hits arrive next (scanState).
enum : uint8_t { PLANE_SCAN_COLLISION = 0, PLANE_SCAN_PICKUP = 1, PLANE_SCAN_SWEEP = 2 };
constexpr int PLANE_MODE_COUNT = 38;

// steerFlags bits.
enum : uint16_t {
  PLANE_STEER_NO_GROUND_CHECK = 0x01,
  PLANE_STEER_AIRBORNE = 0x02,
  PLANE_STEER_NO_LOOKAHEAD = 0x04,
  PLANE_STEER_WEAPONS_FREE = 0x10,
  PLANE_STEER_WINGS_LEVEL = 0x40,
  PLANE_STEER_COMMITTED = 0x80,
};

constexpr int PLANE_TYPE_COUNT = 11;
constexpr int PLANE_SENSOR_COUNT = 7;
constexpr int PLANE_PYLON_COUNT = 13;
constexpr int PLANE_LOADOUT_GROUPS = 3;
constexpr int PLANE_ENERGY_BYTES = 9 * 64 * 64;
constexpr int PLANE_CLIMB_VALUES = 64 * 64 + 64;

// One store of the aircraft: how many are left, the missile or bomb type and
// the pylons (bit i = pylon point i of planePylonNames) that still carry one.
struct PlaneStore {
  uint8_t count;
  int8_t type;
  uint16_t pylons;
};

// One loadout entry of a PlaneType: a store type and its pylons.
struct PlaneLoadout {
  uint8_t store;
  uint16_t pylons;
};

// The four stores of a loadout group, in this order.
enum : int { PLANE_STORE_AIR_A, PLANE_STORE_AIR_B, PLANE_STORE_GROUND, PLANE_STORE_BOMBS, PLANE_STORES };

struct PlaneType {
  uint8_t kind;         // airframe family; selects the loadout row
  int32_t maxSpeed;
  int32_t cruiseSpeed;
  int32_t ceiling;      // the least y the aircraft may reach
  int32_t powerFactor;
  int32_t massFactor;
  int32_t agility;
  uint8_t sensorIndex;
  int32_t chaff;
  int32_t flares;
  int32_t gunInterval;  // ms between bullets
  int32_t gunDamage;
  int32_t gunTicks;     // gun ammunition in ticks of firing
  PlaneLoadout loadouts[PLANE_LOADOUT_GROUPS][PLANE_STORES];
};

struct PlaneSensor {
  float searchAngle;    // half-angle, radians
  uint32_t searchRange;
  float trackAngle;     // half-angle, radians
  uint32_t trackRange;
  uint32_t lookDown;
};

// "energy.dat": nine load-factor levels (1 to 9 g) of 64 speed bands x 64
// height bands of excess energy.
struct PlaneEnergyTable {
  int8_t values[PLANE_ENERGY_BYTES];
};
// "climb.dat": 64 x 64 climb-pitch limits by speed and height band, then 64
// best-climb speed fractions by height band.
struct PlaneClimbTable {
  int16_t values[PLANE_CLIMB_VALUES];
};

typedef void (*PlaneBehaviour)(void);

struct PlaneData {
  GameObject3D* object3D;
  PlaneType* planeType;
  PlaneSensor* sensor;
  PlaneEnergyTable* energyTable;
  PlaneClimbTable* climbTable;
  int8_t mode;
  uint8_t returnMode;
  uint8_t scanState;
  uint8_t manoeuvrePhase;
  uint16_t steerFlags;
  int32_t crossOverLatch;
  uint8_t scanCycle;
  int16_t pitchRate;
  int16_t yawRate;
  uint8_t loadFactor;
  float airspeedF;
  int32_t airspeed;
  int32_t fallSpeed;
  int32_t gReserve;
  int16_t behaviourTimer;
  int16_t avoidTimer;
  int16_t wantPitch;
  int16_t wantHeading;
  int16_t wantRoll;
  int32_t wantSpeed;
  int16_t turnLimit;
  int8_t energyMargin;
  uint8_t flareCount;
  uint8_t chaffCount;
  ObjectId missileInFlight;
  int16_t threatTimer;
  int16_t evadeTimer;
  int16_t fireTimer;
  WeaponStation pylonStations[PLANE_PYLON_COUNT];
  PlaneStore airMissileA;
  uint16_t lockTimerA;
  PlaneStore airMissileB;
  uint16_t lockTimerB;
  PlaneStore groundMissile;
  PlaneStore bombStore;
  int32_t bombMiss;
  uint16_t armour;
  int16_t gunRounds;
  WeaponStation gunStations[2];
  int32_t gunsFiring;
  TargetTrack tracker;
  uint16_t trackInterval;
  uint8_t escortLeg;
  int32_t stationOffset[3];
  ObjectId formation;
  int32_t formationSpacing;
  uint8_t restraint;
  uint16_t skill;
  ObjectId firstTarget;
  ObjectId firstDestination;
  ObjectId avoidObject;
  ObjectId target;
  ObjectId leader;
  ObjectId destination;
  ObjectId homeRunway;
  ObjectId parkingSpot;
  LockRecord radarLock;
  LockRecord* threatList;
  ObjectId controller;
  ObjectId contrails[2];      // left, right
  pelObject* gearObjects[3];  // "RLGP", "LLGP", "MLGP"
  SoundChannel* engineSound;
};

// The set-up block: 19 little-endian 32-bit words, read field by field. The
// object words and the shape are mission reference numbers when the block
// comes from a mission file; a block built in code holds plain ids and, for
// the shape, a handle from planeShapeHandle_.
struct PlaneSetupBlock {
  uint32_t side;
  uint32_t mode;
  uint32_t formationSide;  // 1 left, 3 right
  uint32_t skill;
  uint32_t target;
  uint32_t destination;
  int32_t position[3];
  uint32_t angles[3];      // pitch, heading, roll (low 16 bits)
  uint32_t controller;
  uint32_t homeRunway;
  uint32_t unused;
  uint32_t leader;
  uint32_t shape;
  uint32_t loadoutGroup;
  uint32_t restraint;
};
constexpr int PLANE_SETUP_WORDS = 19;
constexpr int PLANE_SETUP_BYTES = PLANE_SETUP_WORDS * 4;
static_assert(sizeof(PlaneSetupBlock) == PLANE_SETUP_BYTES);
constexpr int PLANE_SETUP_FORMATION_SIDE_WORD = 2;

// Reads a block from its 76 bytes; writes one into 76 bytes.
void planeReadSetupBlock_(const uint8_t* bytes, PlaneSetupBlock* out);
void planeWriteSetupBlock_(const PlaneSetupBlock* block, uint8_t* bytes);
// The handle naming a shape file in a block built in code: an interned copy
// of the name, kept for the rest of the process; 0 when the table is full.
uint32_t planeShapeHandle_(const char* name);
// The name of a handle, or null for 0 and unknown handles.
const char* planeShapeName_(uint32_t handle);

// The class and its static tables.
extern ObjectClass planeClass;
extern uint16_t planeClassId;
extern PlaneType planeTypeTable[PLANE_TYPE_COUNT];
extern PlaneSensor planeSensorTable[PLANE_SENSOR_COUNT];
extern const char* const planePylonNames[PLANE_PYLON_COUNT];
extern PlaneBehaviour _planeModes[PLANE_MODE_COUNT];
extern PlaneEnergyTable planeEnergyTable;
extern PlaneClimbTable planeClimbTable;

// Handlers.
OM_Word planeSetup_(OM_Word block, OM_Word fromMission, OM_Word, OM_Word);
OM_Word planeAI_(OM_Word, OM_Word, OM_Word, OM_Word);

// Set-up pieces.
void planeLoadStores_(int32_t kind, int32_t group);
void planeInitGuns_(int32_t gunDamage, int32_t gunInterval);
void planeLoadBombs_(void);
void planeLoadMissiles_(void);
void planeContrailInit_(void);

// Queries.
int32_t planeIsAlive_(void);
int32_t planeOnGround_(void);
int32_t planeHasAirWeapons_(void);
int32_t planeHasGroundWeapons_(void);

// The tick's sub-steps.
int32_t planeAIGroundProximity_(void);
void planeAIUpdateTargetData_(void);
void planeAITurnX_(int32_t k);
void planeAITurnY_(void);
void planeAITurnZ_(void);
int32_t planeAICheckStall_(void);
void planeAISpeedChange_(void);
void planeAIBlackout_(void);
void planeAddContrails_(void);

// Flight helpers.
double planePowerRatio_(double v);
int32_t planeClimbPitch_(float speed, int32_t energy);
int32_t planeYawAcceleration_(void);
int32_t planeExcessEnergy_(int32_t speed, int32_t loadFactor);
void planeClimbSetting_(void);
int16_t planeClimbLimit_(int16_t pitch);
void planeHeightControl_(int32_t dy);
void planeSteerToPoint_(int32_t* point);
void planeScanAhead_(void);
void planeAvoidCollision_(void);
// The closing-speed increment for a distance, and the offset correction
// angle for an offset and an angle, that the approach and formation
// behaviours add to their goals.
int32_t planeClosingIncrement_(int32_t distance);
int32_t planeOffsetAngle_(int32_t offset, uint16_t angle);

// Fire control: the weapon choice against an object (1 second-store
// missiles, 2 first-store missiles, 3 guns, 4 target close ahead, 6 no air
// weapon left: sent home, 7 no target), the fire decision of the 256 ms
// check, the launches and releases, and the aircraft's own lock.
int32_t planeChooseAttackMode_(ObjectId id);
void planeAICheckFire_(int32_t period);
// Fires one missile of the store holding that missile type; the distance is
// the ground attack's and not used.
void planeFireMissile_(int32_t typeIndex, int32_t distance);
void planeDropBomb_(void);
void planeAIUpdateLock_(void);
// 1 when a look-down sensor is used or the point is more than 25000 above
// the terrain.
int32_t planeSensorSeesTarget_(const int32_t* point, uint32_t lookDown);

// Threats: the highest lock below a missile's, the nearest missile locked
// on the aircraft, evasion and countermeasures (code 12 flares, 11 chaff).
LockRecord* planeAIHighestThreat_(void);
ObjectId planeAIUpdateMissileList_(int32_t* distanceOut);
void planeMissileAvoid_(ObjectId missile);
void planeFireCounter_(int32_t code);

// Task selection.
void planeNextTask_(void);
void planeGoToDestination_(void);
void planeAttackTarget_(void);

// Behaviours of the table, by mode.
void planeSelectAttack_(void);        // 0
void planeAttackRadarMissile_(void);  // 1
void planeAttackHeatMissile_(void);   // 2
void planeAttackGuns_(void);          // 3
void planeDefensiveJink_(void);       // 4
void planeExtend_(void);              // 5
void planeIlsApproach_(void);         // 6
void planeFlyToObject_(void);         // 7
void planeLanding_(void);             // 8
void planeRollOut_(void);             // 9, 34
void planeTakeOff_(void);             // 10
void planeBlackout_(void);            // 11
void planeSplitS_(void);              // 12
void planeBreakUp_(void);             // 13
void planeClimbingSplitS_(void);      // 15
void planeLeaveArea_(void);           // 16
void planeEscortBomber_(void);        // 18
void planeAttackRun_(void);           // 19
void planeWeaponRelease_(void);       // 20
void planeRunOut_(void);              // 21
void planeTaxi_(void);                // 22
void planeFormationFly_(void);        // 23, 24
void planeBreakDown_(void);           // 35
void planeDead_(void);                // 37

// Air-combat helpers: the evasion choosers, the target switch, the turn
// cost, and the launch-envelope test of a missile type at the target.
void planeChooseAerobatic_(void);
void planeRandomJink_(void);
int32_t planeBetterTarget_(ObjectId other);
int32_t planeTurnCost_(int16_t pitch, int16_t heading, int32_t distance);
int32_t planeInLaunchEnvelope_(int8_t missileType, float factor);

// Handlers: queries.
OM_Word planeMyTurnRate_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word planeMySpeed_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word planeMyDirection_(OM_Word out, OM_Word, OM_Word, OM_Word);
OM_Word planeMyAIMode_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word planeEnemySighted_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word planeMissileEvent_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word planeGetLockedTarget_(OM_Word, OM_Word, OM_Word, OM_Word);
// Handlers: orders (each ignored by a dead aircraft).
OM_Word planeTakeOffMessage_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word planeBecomeWingman_(OM_Word leader, OM_Word, OM_Word, OM_Word);
OM_Word planeAttackOrder_(OM_Word leader, OM_Word offset, OM_Word mode, OM_Word);
OM_Word planeFormationOrder_(OM_Word code, OM_Word argument, OM_Word, OM_Word);
OM_Word planeGoHome_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word planeSetTarget_(OM_Word id, OM_Word, OM_Word, OM_Word);
OM_Word planeSetSecondaryTarget_(OM_Word id, OM_Word, OM_Word, OM_Word);
OM_Word planeAssignRunway_(OM_Word id, OM_Word, OM_Word, OM_Word);
OM_Word planeLeaderLost_(OM_Word, OM_Word, OM_Word, OM_Word);
// Handlers: locks, scans, collisions and damage.
OM_Word planeRadarLockOnMe_(OM_Word record, OM_Word, OM_Word, OM_Word);
OM_Word planeAreaScanHit_(OM_Word hit, OM_Word, OM_Word, OM_Word);
OM_Word planeCollision_(OM_Word other, OM_Word, OM_Word, OM_Word);
OM_Word planeDamage_(OM_Word hit, OM_Word amount, OM_Word strength, OM_Word source);

// Death and removal.
void planeKilled_(void);
void planeEject_(void);
void planeSpawnExplosion_(void);
void planeRemove_(void);

// The formation station: the leader's position plus the offset turned by
// the leader's heading alone (pitch and roll never tilt a formation).
void planeFormStationPoint_(const int32_t* offset, const int32_t* leaderPosition, const uint16_t* leaderAngles,
                            int32_t* out);

}  // extern "C"
