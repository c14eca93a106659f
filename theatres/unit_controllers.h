// Script objects that turn detections, positions and losses into mission
// events and hand targets to units: detection announcements and wake-ups,
// radar relays, the border watch, the paired-unit remover, target and
// attack groups, the rescuers' call and the train controller. Their
// instance data.
#pragma once

#include <cstdint>

#include "theatres/object_groups.h"

// Commands these objects send and answer.
enum : OM_Word {
  UNIT_ALL_DEAD = 0,
  UNIT_TARGETS_GONE = 1,
  UNIT_LAST_TARGET = 2,
  UNIT_NEXT_TARGET = 3,
  UNIT_COUNT = 4,
  UNIT_ATTACK_ALL = 5,
  BORDER_WELCOME = 20,
  BORDER_WARNING = 21,
  BORDER_WELCOME_2 = 22,
  BORDER_WARNING_2 = 23,
  BORDER_INTERCEPTORS = 24,
  TRAIN_HALT_BEHIND = 50,
  TRAIN_HALT_ALL = 51,
  TRAIN_ROUTE_END = 52,
  TRAIN_WRECK = 53,
};

struct DetMessageData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup groupA;  // put to sleep on detection
  ObjectGroup groupB;  // its first member must stay alive
  int32_t side;        // -1: any side
  int32_t reportKind;
  GroupMember* watched;  // group B's member array
  uint8_t triggered;
};

struct DetActiveGroupData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup groupA;  // woken on detection
  ObjectGroup groupB;  // put to sleep on detection
  int32_t side;
  uint8_t triggered;
};

struct PairGroupsData {  // samradar, PlaneKiller
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup groupA;
  ObjectGroup groupB;
};

constexpr int32_t BORDER_CHECK_MS = 20480;

struct BorderCheckData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup groupA;  // interceptors
  ObjectGroup groupB;  // the watched object: first member
  ObjectGroup groupC;  // recall targets
  ObjectGroup groupD;  // border points: the first two
  int32_t variant;
  int32_t insideSide;
  int32_t announce;
  GroupMember* watched;
  GroupMember* interceptors;
  GroupMember* recallCursor;
  GroupMember* borderCursor;
  float intercept;
  float slope;
  int32_t checkTimer;
  uint8_t across;
  uint8_t launched;
  int32_t launchTimer;
  uint8_t initialised;
  uint8_t hasLine;  // two border points were given
  uint8_t warnings;
};

struct GrpAttkData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup groupA;  // targets in order of preference
  ObjectGroup groupB;
};

struct TargetGroupData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup targets;
  int32_t period;
  int32_t timer;
  uint8_t done;
  uint32_t rotation;
};

struct AttackGroupData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup groupA;  // target providers: the first is used
  ObjectGroup groupB;  // attackers
  GroupMember* provider;  // null with an empty group A
};

struct HelpMeData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup groupA;  // protected objects
  ObjectGroup groupB;  // rescuers
  ObjectGroup groupC;  // the enemy: its first member
  uint32_t protectedMask;
  GroupMember* rescuers;
  GroupMember* enemy;
};

struct TrainControllerData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup cars;     // front to back
  ObjectGroup engines;
  int32_t wrecked;
  int32_t carCount;
  int32_t stopped;
};

// Whether an id names a live object (serial valid, not the Null_Object).
inline bool unitIsLiving(ObjectId id) { return missionHeapIndexOf(id) != OM_NULL_HEAP_INDEX; }
