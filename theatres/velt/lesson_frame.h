// What the training lessons share: numbered steps with a count-up step timer
// and the shown byte, instruction blocks in the in-flight notification lines
// with their speech, the player's aircraft (alive test, position, speed in
// knots) and the fields of the jet's record that the lessons read.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "theatres/object_groups.h"

struct PlayerData;

// Markers inside a block: the clearing call and an empty line.
constexpr int32_t LESSON_CLEAR = -1;
constexpr int32_t LESSON_BLANK = -2;

// The three fields every lesson walks its steps with.
struct LessonStep {
  int32_t* step;
  int32_t* timer;
  uint8_t* shown;
};

// Leaves the current step: shown 0, timer 0, the step given. The new step's
// work begins on the next tick.
void lessonAdvance(const LessonStep& s, int32_t next);
// Adds the engine's current tick length to a count-up timer.
void lessonCountTime(int32_t* timer);

// Gives a block of lines: ids of the message table, LESSON_CLEAR and
// LESSON_BLANK. Each line's text shows at once and its speech is queued.
void lessonBlock(std::initializer_list<int32_t> lines);
// The block's instruction lines, given once per step: when shown is 0 the
// block is given and shown set; true when it was given now.
bool lessonShowOnce(const LessonStep& s, std::initializer_list<int32_t> lines);

// A paced block: its first line through the callback form with the lesson
// object as owner, the rest as lessonBlock. A first line whose speech cannot
// be played (no text, no sound file, a file that cannot be timed) counts as
// spoken at once, so the lesson never waits for a SoundEvent that will not
// come.
// The block is cleared first.
void lessonPacedBlock(uint8_t* spoken, int32_t paced, std::initializer_list<int32_t> rest);

// The alive test: the id's serial is current and it is not the Null_Object.
bool lessonIsAlive(ObjectId id);
// The first member of a group, 0xFFFF (no object) when the group is empty.
inline ObjectId lessonLeader(const ObjectGroup* group) { return groupFirstMember(group); }

// The position (x, y, z; y grows downward) of an object's 3D object; zeros
// when it answers none.
void lessonPosition(ObjectId id, int32_t out[3]);
// An aircraft's speed in knots: MySpeed / 514, truncated.
int32_t lessonKnots(ObjectId id);

// The fields of the player's jet that the lessons read, mapped once from the
// jet's record.
struct LessonPlayer {
  uint8_t wheelBrakes;      // 1 = on
  float throttle;           // percent
  int32_t afterburner;      // stage, 0 = none
  int32_t gear;             // 1 = down, 0 = up
  int8_t selectedStore;     // store enumeration; 9 = AIM-120
  bool airToAirLock;        // the air-to-air sensor holds a lock
  uint8_t hudMode;          // 11 = landing mode
  float heading;            // radians, clockwise from north
  uint32_t status;          // LESSON_ON_GROUND, LESSON_HALTED
  const PlayerData* data;   // the jet's record, for the navigation queries
};
enum : uint32_t {
  LESSON_ON_GROUND = 4,  // the wheels are on the ground
  LESSON_HALTED = 8,     // come to a halt on the ground
};
constexpr int8_t LESSON_STORE_AIM120 = 9;
constexpr uint8_t LESSON_HUD_LANDING = 11;

// The player's jet: false (the player counts as absent) for a dead or stale
// id and for an object that is not a player's jet, so that no other class's
// data is read as the jet's.
bool lessonReadPlayer(ObjectId id, LessonPlayer* out);
