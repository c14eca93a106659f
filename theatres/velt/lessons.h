// The instance data of the training lesson classes of VELT-MAP, field by
// field in their own order, and the helpers the lessons share with other
// classes.
#pragma once

#include <cstdint>

#include "theatres/object_groups.h"

struct PlayerData;

// Trainer: take-off, navigation and an air-to-air attack on a drone.
struct TrainerData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup groupA;
  ObjectGroup groupB;  // its leader describes objects
  ObjectGroup groupC;
  ObjectId cLeader;    // receives the DestroyedReport relays
  ObjectGroup groupD;
  ObjectId dLeader;    // told when the lesson is complete
  ObjectGroup groupE;
  ObjectId target;     // the drone
  ObjectGroup groupF;
  ObjectId player;
  int32_t step;
  int32_t stepTimer;   // ms
  uint8_t shown;
  uint8_t armingPending;
  int32_t recordedHeight;  // the player's y in the last tick of step 1
  int32_t targetRange;     // horizontal distance to the drone, measured in step 8
};

// Trainer_Takeoff: the take-off lesson.
struct TrainerTakeoffData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup groupA;
  GroupMember* playerEntry;  // group A's first member; null while the group is empty
  uint8_t shown;
  int32_t step;
  int32_t stepTimer;
  int32_t startHeight;  // the player's y when the mission started
  int32_t position[3];  // the player's position as last read
};

// Trainer_Escort: the escort lesson.
struct TrainerEscortData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup groupA;  // the escorted aircraft
  ObjectGroup groupB;  // the ambush object
  ObjectGroup groupC;  // the player
  ObjectGroup groupD;
  GroupMember* escortedEntry;
  GroupMember* playerEntry;
  GroupMember* ambushEntry;
  int32_t stepTimer;
  int32_t step;
  uint8_t shown;
  uint8_t failed;
  uint8_t airborne;
  int32_t startHeight;  // the escorted aircraft's y when the mission started
  int32_t inRange;
  int32_t checks;       // starts at 1
};

// Trainer_Waypoint: the waypoint navigation lesson.
struct TrainerWaypointData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup groupA;  // the sensor at waypoint 6
  ObjectGroup groupB;  // the player
  GroupMember* playerEntry;
  GroupMember* sensorEntry;
  uint8_t shown;
  int32_t step;
  int32_t expectedWaypoint;
  uint8_t detected;
  int32_t stepTimer;
};

// TrainerLanding: the landing lesson.
struct TrainerLandingData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup groupA;  // the player
  ObjectId player;
  ObjectId runway;     // group C's leader: the reference for distance and height
  ObjectGroup groupB;  // sensors around waypoint 1
  ObjectGroup groupC;  // sensors at the runway threshold
  uint8_t atWaypoint1;
  uint8_t atRunway;
  double lastDistance;
  int32_t step;
  int32_t stepTimer;
  uint8_t shown;
  uint8_t spoken;
  // Ours, after the record's own fields: the wheel brakes as the touchdown
  // advice last told them (0 no advice yet, 1 off, 2 on), so that the advice
  // follows them until the halt.
  uint8_t brakesAdvised;
};

// The id an entry names: 0xFFFF for no entry (an empty group).
inline ObjectId lessonEntryId(const GroupMember* entry) { return entry ? entry->id : OM_NO_OBJECT; }
inline GroupMember* lessonFirstEntry(const ObjectGroup* group) { return group->count ? group->members : nullptr; }

// The Trainer's own services, for its tests.
void Trainer_ArmPlayer(PlayerData* player);
void Trainer_MeasureTargetRange(void);
// sqrt(dx² + dy² + dz²) of two positions, truncated.
int32_t Trainer_Escort_Distance(const int32_t* a, const int32_t* b);
