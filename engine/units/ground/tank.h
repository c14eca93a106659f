// The `Tank` class: every ground vehicle that drives the road network —
// lorries, jeeps, tanks, anti-aircraft and missile vehicles. A vehicle drives
// from its start node to its end node along the route between them, resting
// on the ground, keeps its distance from the vehicles ahead, steers round
// wrecks, reports the end of its route to its controller and takes new
// routes or targets by message. Its weapon picks and engages targets; when
// destroyed it is thrown up, burns, falls back and stays as a wreck whose
// zone the other vehicles steer round.
//
// The work is spread over a cycle of four ticks by a counter that starts at
// the vehicle's x, so that vehicles differ in phase: target acquisition, the
// probes with the obstacle scan, and the state step each run on one tick.
#pragma once

#include <cstdint>

#include "engine/objects/collision.h"
#include "engine/units/weapons/weapon_records.h"

extern "C" {

// The parameter block of the Setup handler (32-bit words).
struct TankSetupBlock {
  int32_t x, z;          // y = the ground's
  int32_t heading;       // low 16 bits
  int32_t weaponType;    // low byte: TANK_WEAPON_*
  int32_t targetClass;   // low byte: what a gun engages (2, 3 or 4)
  int32_t side;          // low byte
  int32_t cruiseSpeed;   // units per 1024 ms
  int32_t spare;
  uint32_t startNode, endNode;  // RoadNode ids; mission references when from a mission
  uint32_t controller;          // told RouteFinished and DestroyedReport
  uint32_t shape;               // string reference of the shape file name
};
static_assert(sizeof(TankSetupBlock) == 48);

enum : uint8_t {
  TANK_WEAPON_NONE = 0,
  TANK_WEAPON_GUN = 1,
  TANK_WEAPON_AA_GUN = 2,
  TANK_WEAPON_LAUNCHER = 3,
};

enum : uint8_t {
  TANK_TRACKED = 0,
  TANK_LIGHT_WHEELED = 1,
  TANK_LORRY = 2,
};

// States.
enum : uint8_t {
  TANK_DRIVE = 1,
  TANK_BLOCKED = 3,
  TANK_FIND_ROUTE = 4,
  TANK_STOPPED = 5,
  TANK_DYING = 6,
  TANK_SIDESTEP = 7,
};

// Death stages.
enum : uint8_t {
  TANK_DEATH_START = 2,
  TANK_DEATH_THROWN = 3,
  TANK_DEATH_LANDED = 4,
  TANK_DEATH_INERT = 6,
};

// A blocked zone: the ground round a wreck.
struct TankZone {
  int32_t maxZ, maxX, minZ, minX;
};
constexpr int TANK_ZONE_ROOM = 32;
constexpr int TANK_ZONE_MOST = 31;  // the table never stores more

struct TankData {
  CollisionObject* object;  // kind 2
  uint8_t weaponType;
  uint8_t soundCategory;
  int32_t blockedTime;      // ms in state 3
  int32_t sincePick;        // ms since the gun's target was picked
  int32_t fireTimer;        // ms
  int32_t speed;            // while dying: vertical speed
  int32_t targetSpeed;
  int32_t cruiseSpeed;
  int32_t stepTime;         // ms since the last state step; while dying: the death timer
  int32_t tickCount;
  int32_t extent;
  int32_t bestDistance;     // of the target scan; while dying: roll rate
  const int32_t* route;     // into the current route's point list
  uint16_t armour;
  int32_t routeForward;     // 1: the point list is walked forwards
  int32_t pointsLeft;       // while dying: the ground height
  int32_t probeAhead[3];    // 2 x extent ahead along the heading
  int32_t probeNext[3];     // 2 x extent ahead along the next heading
  int32_t waypoint[3];      // y unused
  int32_t savedWaypoint[3]; // kept during a sidestep
  TankZone* zone;           // the zone the vehicle has entered, or null
  ObjectId blocker;         // the vehicle blocking it in this scan
  ObjectId previousBlocker; // ... in the scan before
  ObjectId controller, startNode, endNode;
  SoundChannel* engineSound;
  SoundChannel* stopSound;
  SoundChannel* turretSound;
  uint16_t steerHeading;    // the heading the next move uses
  uint16_t routeHeading;    // towards the waypoint after one turn step
  uint8_t state;
  uint8_t dyingStage;
  uint8_t targetClass;
  uint8_t engaged;
  uint8_t blockedByVehicle;
  uint8_t inZone;
  uint8_t mutualBlock;
  uint8_t avoidTurn;
  uint8_t avoidSide;        // 1: the heading decreases, 0: it increases
  uint8_t scanMode;         // TANK_SCAN_*
  uint8_t sidestep;
  WeaponStation station;
  GunRecord gun;
};

enum : uint8_t { TANK_SCAN_OBSTACLES = 0, TANK_SCAN_TARGETS = 1 };

// Caller data word bits of the vehicle's 3D object and of its "LAMP" part.
constexpr uint32_t TANK_DEAD_BIT = 0x100;
constexpr uint32_t TANK_LAMP_LIT = 0x400;

constexpr int32_t TANK_ARRIVED = 101;          // |dx| + |dz| below this
constexpr int32_t TANK_DEADLOCK_WAIT = 15000;  // ms blocked before the deadlock check
constexpr int32_t TANK_DEADLOCK_CHAIN = 20;
constexpr int32_t TANK_SIDESTEP_TURN = 12000;
constexpr int32_t TANK_ZONE_SPEED = 200;       // while steering round
constexpr int32_t TANK_REPICK_MS = 10000;
constexpr int32_t TANK_FIRE_WINDOW = 250;      // ms

// Sound classes.
constexpr uint8_t TANK_SOUND_TRACKED_ENGINE = 25;
constexpr uint8_t TANK_SOUND_LORRY_ENGINE = 26;
constexpr uint8_t TANK_SOUND_LORRY_STOP = 27;
constexpr uint8_t TANK_SOUND_LIGHT_ENGINE = 28;
constexpr uint8_t TANK_SOUND_TURRET = 29;

extern ObjectClass tankClass;
extern uint16_t tankClassId;

// Handlers.
OM_Word tankSetup_(OM_Word block, OM_Word fromMission, OM_Word, OM_Word);
OM_Word tankAI_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word tankDamage_(OM_Word hit, OM_Word amount, OM_Word strength, OM_Word source);
OM_Word tankSetTarget_(OM_Word id, OM_Word, OM_Word, OM_Word);
OM_Word tankSetSecondaryTarget_(OM_Word id, OM_Word, OM_Word, OM_Word);
OM_Word tankLeaderLost_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word tankMySpeed_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word tankGetBlocker_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word tankGetPreviousBlocker_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word tankMyAIMode_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word tankMySize_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word tankCollision_(OM_Word other, OM_Word, OM_Word, OM_Word);
OM_Word tankAreaScanHit_(OM_Word hit, OM_Word, OM_Word, OM_Word);
OM_Word tankIsAlive_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word tankAssignRunway_(OM_Word id, OM_Word, OM_Word, OM_Word);

// The vehicle category of a shape file name (compared without regard to
// case); any name not listed is a lorry.
uint8_t tankCategory_(const char* shapeName);

// The blocked-zone table (module state; every set-up empties it).
void tankClearZones_(void);
// Adds a rectangle, merged with every stored one that holds one of its
// corners; nothing is appended once TANK_ZONE_MOST are stored.
void tankAddZone_(const TankZone& zone);
int32_t tankZoneCount_(void);
const TankZone* tankZones_(void);

// Steps of the tick, with the vehicle's data (the handlers' own object).
void tankWeaponSetup_(TankData* d);
void tankWeaponStep_(TankData* d);
void tankAcquire_(TankData* d);
void tankTargetPick_(TankData* d, const GameObject3D* hit);
void tankDeathStep_(TankData* d);
// The "LAMP" part of the shape lit or dark; nothing without one.
void tankLamp_(TankData* d, int32_t on);

}  // extern "C"
