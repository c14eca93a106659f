// The mission's objective classes: MasterControl (the system object, which
// announces outcomes and passes reports on), the counting controllers, the
// failure watch, MissionState, DeathManager's kill statistics and the
// IndentificationDatabase. Their instance data and the records the kill
// statistics are made of, which the end-of-flight query hands out.
#pragma once

#include <cstdint>

#include "engine/view/game_view.h"
#include "theatres/object_groups.h"

// Command codes between the objective classes and the game view.
enum : OM_Word {
  SCRIPT_PRIMARY_COMPLETE = 11,
  SCRIPT_SECONDARY_COMPLETE = 12,
  SCRIPT_BONUS_COMPLETE = 13,
  SCRIPT_MISSION_FAILED = 14,
  SCRIPT_TARGET_SHOT = 15,
  SCRIPT_KILL_LISTS = GAMEVIEW_COMMAND_KILL_LISTS,
  SCRIPT_OBJECTIVES = GAMEVIEW_COMMAND_OBJECTIVES,
  SCRIPT_CLEAR_SECONDARY = 48,
  SCRIPT_CLEAR_SECONDARY_2 = 49,
  SCRIPT_KILL_THRESHOLD = 54,
};

struct MasterControlData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup groups[9];  // G1 to G9
  ObjectId messageTarget;   // G9's first member
  ObjectId reportTarget;    // G6's first member
  ObjectId stateTarget;     // G7's first member
  ObjectId describeTarget;  // G8's first member
  uint8_t done;             // the mission has failed
};

// PrimaryControl, SecondaryControl and BonusControl.
struct CountingControlData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup groups[4];  // G1, G2 targets; G3 the attacker; G4
  ObjectId attacker;
  uint32_t pending;
  uint16_t remaining;
};

struct FailedControlData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup groups[3];  // G1, G2 protected objects; G3
  uint32_t pending;
  uint8_t fired;
};

struct MissionStateData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectiveReport flags;  // primary, secondary, bonus, failed
};

// Kill statistics, newest record first in every list. Command 37 hands out
// a killer's 16 kind lists.
struct KillSideRecord {
  uint8_t side;
  int32_t count;
  KillSideRecord* next;
};
struct KillShapeRecord {
  char* description;  // a copy of the victim shape's description
  int32_t count;
  KillShapeRecord* next;
  KillSideRecord* sides;
};
constexpr int KILL_KINDS = 16;
struct KillerRecord {
  ObjectId killer;
  KillShapeRecord* kinds[KILL_KINDS];  // by the low four bits of the victim's kind byte
  int32_t kills;
  KillerRecord* next;
};
// A victim already counted: by id, or (for kinds with either low bit set,
// whose objects may share ids) by its 3D object with the id 0xFFFF.
struct KillVictimRecord {
  ObjectId id;
  GameObject3D* object;
  KillVictimRecord* next;
};

// The callback of Command 54: called with the killer's id when its kills
// reach the threshold.
typedef int32_t (*KillThresholdCallback)(ObjectId killer);

struct DeathManagerData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  KillerRecord* killers;
  KillVictimRecord* victims;
  int32_t threshold;
  KillThresholdCallback callback;
};

struct IdentificationData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup named;  // G1
  ObjectGroup next;   // G2: the next database of the chain
  uint32_t side;
  char** friendlyNames;  // one per member of G1
  char** hostileNames;
};
