// Instant action: the record the front end hands the scenario's system
// object once after the mission load (Command 30), the records it is made
// of, and the instance data of the scenario's script objects (the system
// object and its two managers, the four spawn controllers and the six unit
// generators).
#pragma once

#include <cstddef>
#include <cstdint>

#include "theatres/object_groups.h"

// ---- The front end's set-up record ----

constexpr int INSTANT_START_ENTRIES = 16;
constexpr int INSTANT_SPAWN_ENTRIES = 16;
constexpr int INSTANT_SPAWN_BLOCKS = 6;

// A start position: world x, y, z, three 16-bit angles (the second the
// heading), two spare bytes and the airborne flag (1 in the air).
struct InstantStartRecord {
  int32_t x, y, z;
  uint16_t angles[3];
  uint8_t spare[2];
  uint32_t airborne;
};
static_assert(sizeof(InstantStartRecord) == 24);

// A player's start entry: kind 1 carries the address of a start record (null:
// no start position); any other kind a start-point number.
struct InstantStartEntry {
  uint8_t kind;
  uint8_t spare[3];
  uintptr_t value;
};

// The budget of one unit kind: the total that may be spawned, the most alive
// at once, and per generator {most near its anchor, interval in seconds}.
struct InstantSpawnEntry {
  uint32_t mostNear;
  uint32_t interval;
};
struct InstantSpawnBlock {
  uint32_t total;
  uint32_t maxAlive;
  InstantSpawnEntry entries[INSTANT_SPAWN_ENTRIES];
};
static_assert(sizeof(InstantSpawnBlock) == 136);
static_assert(offsetof(InstantSpawnBlock, entries) == 8);

typedef void (*InstantLimitCallback)(void);

// The kill limit as the kill counter reads it with Command 54: the limit
// (-1: none) and the function it calls with the killer's id.
struct InstantKillLimit {
  OM_Word limit;
  int32_t (*callback)(ObjectId killer);
};

// Spawn blocks, in order: planes, helicopters, transports, ships, ground
// vehicles, tanks (for the leaders of groups 3 to 8).
struct InstantActionSetup {
  uint32_t entryCount;  // at most 16 are read
  InstantStartEntry entries[INSTANT_START_ENTRIES];
  InstantSpawnBlock spawn[INSTANT_SPAWN_BLOCKS];
  int32_t timeLimit;  // ms; -1 none
  InstantLimitCallback timeUp;
  InstantKillLimit killLimit;
};

// What the player manager gets with Command 32: one record per entry and the
// mask of entries without a start position.
struct InstantStartTable {
  uint32_t count;
  uint32_t noStartMask;
  InstantStartRecord records[INSTANT_START_ENTRIES];
};
static_assert(sizeof(InstantStartTable) == 8 + 16 * 24);

// Command 33's argument: a start-point number and the record to fill.
struct InstantStartPointQuery {
  uint32_t number;
  InstantStartRecord* record;
};

// Commands of the scenario.
enum : OM_Word {
  INSTANT_MAY_SPAWN = 16,
  INSTANT_REGISTER_UNIT = 17,
  INSTANT_ANCHOR = 18,
  INSTANT_SETUP = 30,
  INSTANT_CONFIGURE = 31,
  INSTANT_PLACE_PLAYERS = 32,
  INSTANT_START_POINT = 33,
  INSTANT_GENERATOR_ENTRY = 35,
  INSTANT_KILL_LISTS = 37,
  INSTANT_REPOSITION = 39,
  INSTANT_KILL_LIMIT = 54,
  INSTANT_ROAD_RECORD = 55,
};

// What a player aircraft reads from Command 39: the head of its set-up block.
struct PlayerPlacement {
  uint32_t words0to2[3];
  int32_t x, y, z;
  int32_t angles[3];  // sign-extended from 16 bits
  uint32_t words9to11[3];
  int32_t speed;
};
static_assert(sizeof(PlayerPlacement) == 13 * 4);

// ---- Instance data ----

struct InstantFatControllerData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup groups[10];
  ObjectId leaders[10];
  int32_t timeLeft;
  InstantLimitCallback timeUp;
};

struct InstantManagerData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup group;
};

// A list node of the controllers' and generators' pools.
struct InstantNode {
  ObjectId id;
  InstantNode* next;
};

struct InstantControlData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup generators;
  int32_t ceiling;
  int32_t budget;
  int32_t alive;
  InstantNode* freeNodes;
  InstantNode* nodes;
  InstantNode* live;
  // Ship controller only.
  InstantNode* finished;
  int32_t checkTimer;
};

constexpr int32_t INSTANT_SHIP_CHECK_MS = 5000;

// The ground-vehicle and transport generators (the transport lists ILS
// beacons where the ground generator lists road nodes).
struct InstantTankActionData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup members;
  int32_t interval;
  int32_t mostNear;
  ObjectId anchor;
  int32_t searchPending;
  InstantNode* players;
  InstantNode* places;  // road nodes, or beacons
  InstantNode* freeNodes;
  InstantNode* nodes;
  int32_t near;
  int32_t placeCount;
  int32_t playersNear;
  int32_t countdown;
};

struct InstantShipActionData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup members;
  int32_t interval;
  int32_t mostNear;
  ObjectId anchor;
  int32_t state;  // 0 idle, 1 search delivered, 2 ready to spawn
  InstantNode* players;
  InstantNode* points;
  InstantNode* freeNodes;
  InstantNode* nodes;
  int32_t shipsNear;
  int32_t pointCount;
  int32_t playersNear;
  int32_t countdown;
};

// The helicopter and aircraft generators.
struct InstantAirActionData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup members;
  int32_t interval;
  int32_t mostNear;
  int32_t threshold;  // -1: no usable interval, no search
  ObjectId anchor;
  int32_t searchPending;
  InstantNode* players;
  InstantNode* freeNodes;
  InstantNode* nodes;
  int32_t othersNear;
  int32_t playersNear;
};

struct InstantLaserActionData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup members;
  int32_t interval;
  int32_t mostNear;
  int32_t threshold;
  ObjectId anchor;
  int32_t searchPending;
  int32_t hitCount;  // kind-3 hits of the running search
  int32_t designatorsNear;
  int32_t drawnIndex;
  GameObject3D* target;
  ObjectId targetOwner;  // the target's owner when it was found
};

constexpr int INSTANT_TANK_POOL = 256;
constexpr int INSTANT_SHIP_POOL = 64;
constexpr int INSTANT_TRANSPORT_POOL = 64;
constexpr int INSTANT_AIR_POOL = 16;
