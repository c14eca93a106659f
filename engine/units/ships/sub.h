// The `Sub` class: a submarine that hunts enemy ships with torpedoes. It
// sails to the waypoints its controller gives it, takes enemy ships found by
// its area scan as targets, leads them and fires when its bow is on the lead
// point, and dives out of reach when an aircraft appears or a ship comes too
// close. Submerged it cannot be hurt and is not entered in the spatial grid.
#pragma once

#include <cstdint>

#include "engine/objects/collision.h"

extern "C" {

// States, each with its step.
enum : uint8_t {
  SUB_HUNTING = 0,
  SUB_DIVING = 1,
  SUB_SURFACING = 2,
  SUB_SUBMERGED = 3,
  SUB_STATES = 4,
};

constexpr int32_t SUB_CRUISE_SPEED = 9000;      // units per 10240 ms
constexpr int32_t SUB_SLOW_SPEED = 5000;        // closing on a target, evading, submerged
constexpr int32_t SUB_CLOSING_RANGE = 60000;
constexpr int32_t SUB_FIRING_RANGE = 375000;    // horizontal distance to the lead point
constexpr int32_t SUB_EVASION_RANGE = 40000;
constexpr int32_t SUB_SWITCH_MARGIN = 20000;
constexpr int32_t SUB_ARRIVAL = 5000;           // a waypoint closer than this is reached
constexpr int16_t SUB_TORPEDOES = 18;
constexpr int16_t SUB_RELOAD_MS = 20480;
constexpr int32_t SUB_WARHEAD = 800;
constexpr int16_t SUB_HIT_POINTS = 200;
constexpr int16_t SUB_STEP_MS = 1024;
constexpr int16_t SUB_DIVE_MS = 10240;          // diving until submerged
constexpr int16_t SUB_SUBMERGED_MS = 5120;      // between submerged steps, and after an evasion
constexpr uint16_t SUB_SCAN_KINDS = 0x12;       // ships (kind 1) and fixed-wing aircraft (kind 4)
constexpr uint32_t SUB_DATA_EVADING = 1;        // ORed into the caller-data word by an evasion
// The blast of a destroyed submarine.
constexpr int32_t SUB_BLAST_DAMAGE = 300;
constexpr int32_t SUB_BLAST_STRENGTH = 3;

// The parameter block of the Setup handler: 32-bit words. From a mission the
// three ids are reference numbers; the shape is a string reference.
struct SubSetupBlock {
  uint32_t side;      // low byte
  int32_t x, y, z;    // y is not read
  uint32_t heading;   // low 16 bits
  uint32_t target;
  uint32_t waypoint;
  uint32_t spare;     // not read
  uint32_t shape;
  uint32_t controller;
};
static_assert(sizeof(SubSetupBlock) == 40);

struct SubData {
  CollisionObject* object;
  ObjectId target;          // the ship being hunted
  ObjectId waypoint;
  uint8_t state;
  uint16_t desiredHeading;
  int32_t targetSpeed;
  int32_t speed;
  int16_t torpedoes;        // left
  int16_t stateTimer;       // ms
  int16_t reloadTimer;      // ms
  ObjectId controller;      // hears RouteFinished and DestroyedReport
};

extern ObjectClass subClass;
extern uint16_t subClassId;

OM_Word subSetup_(OM_Word block, OM_Word fromMission, OM_Word, OM_Word);
OM_Word subAI_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word subDamage_(OM_Word hit, OM_Word amount, OM_Word strength, OM_Word source);
OM_Word subSetTarget_(OM_Word id, OM_Word, OM_Word, OM_Word);
OM_Word subMySpeed_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word subMyAIMode_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word subAreaScanHit_(OM_Word hit, OM_Word, OM_Word, OM_Word);

// The navigation: the vector toward the target or waypoint (vector null when
// there is none) and the distance the hunt step leads with.
int32_t subNavigate_(SubData* s, int32_t* vector, int32_t* hasVector);
void subHuntStep_(SubData* s);
void subDiveStep_(SubData* s);
void subSubmergedStep_(SubData* s);
// The lead distance for a target at speed v and distance d: each division
// truncating, worked in 64 bits.
int32_t subLead_(int32_t v, int32_t d);
// 1 when the bow is within the angle the target subtends at the distance.
int32_t subFireSolution_(SubData* s, uint16_t headingToPoint, int32_t distance);
void subFireTorpedo_(SubData* s);

}  // extern "C"
