// The `Train` class: a locomotive or a railway carriage. Each vehicle of a
// train is its own object; all follow one route between two road nodes at
// one common speed, the carriages placed behind the locomotive at the start.
// The locomotive smokes, runs an engine sound, whistles at every waypoint and
// reports the end of its route. Damage or a mission command stops a train or
// derails a moving one: derailing vehicles slew and roll, then explode and
// stay as wrecks. The work is done every eighth tick with the time gathered
// since the last step.
#pragma once

#include <cstdint>

#include "engine/objects/collision.h"
#include "engine/sound/sound.h"

extern "C" {

// The parameter block of the Setup handler.
struct TrainSetupBlock {
  int32_t x, z;        // y = the ground's
  int32_t heading;     // low 16 bits
  int32_t side;        // low byte
  int32_t speed;       // the vehicle runs at twice this
  int32_t carriage;    // low byte: 0 locomotive, otherwise carriage
  uint32_t leader;     // the locomotive (carriages)
  int32_t index;       // place in the train: 2 right behind the locomotive
  uint32_t startNode, endNode;
  uint32_t controller;
  uint32_t shape;      // string reference of the shape file name
};
static_assert(sizeof(TrainSetupBlock) == 48);

enum : uint8_t { TRAIN_START = 0, TRAIN_RUNNING = 1, TRAIN_STOPPING = 2 };
enum : uint8_t {
  TRAIN_INTACT = 0,
  TRAIN_WRECKED = 1,   // standing wreck, explodes after 6 s
  TRAIN_HALTED = 2,    // halted for good, inert after 6 s
  TRAIN_DERAILING = 3,
  TRAIN_DONE = 4,
};

struct TrainData {
  CollisionObject* object;
  uint8_t state;
  uint8_t wreck;
  uint8_t carriage;
  int32_t speed, targetSpeed, cruiseSpeed;
  int32_t index;
  int32_t tickCount;
  int32_t stepTime;   // ms since the last step
  int32_t wreckTime;  // ms since the wreck began
  int32_t slewRate;
  int32_t firstStep;
  uint16_t armour;
  ObjectId leader, smoke, controller, startNode, endNode;
  SoundChannel* engineSound;
  SoundChannel* whistleSound;
  double segmentX, segmentZ;  // exact position on the segment
  double ux, uz;              // its unit direction
  double remaining;           // length left to the waypoint
  const int32_t* route;       // into the route's point list
  int32_t routeForward;
  int32_t pointsLeft;
  int32_t waypoint[2];        // x, z
};

// Caller data word bits of a train's 3D object.
constexpr uint32_t TRAIN_LIGHTS = 0x400;
constexpr uint32_t TRAIN_DEAD_BIT = 0x100;
constexpr int32_t TRAIN_WRECK_DELAY = 6000;  // ms
constexpr uint8_t TRAIN_ENGINE_SOUND = 30;
constexpr uint8_t TRAIN_WHISTLE_SOUND = 31;

extern ObjectClass trainClass;
extern uint16_t trainClassId;

OM_Word trainSetup_(OM_Word block, OM_Word fromMission, OM_Word, OM_Word);
OM_Word trainAI_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word trainDamage_(OM_Word hit, OM_Word amount, OM_Word strength, OM_Word source);
OM_Word trainCommand_(OM_Word code, OM_Word value, OM_Word key, OM_Word);
OM_Word trainMyDirection_(OM_Word out, OM_Word, OM_Word, OM_Word);
OM_Word trainCollision_(OM_Word other, OM_Word, OM_Word, OM_Word);

// The half length a carriage is placed by: the 32-bit word at offset 0x18 of
// the shape's information block, or half its largest extent without one.
int32_t trainHalfLength_(pelObject* object);

}  // extern "C"
