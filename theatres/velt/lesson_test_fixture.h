// Test helpers of the training lessons: a player's jet whose record the test
// sets tick by tick, a plain aircraft that answers IsAlive as told and
// records what is sent to it, lesson objects set up from blocks built by
// code, and the notification lines as the player sees them.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/player/player_data.h"
#include "theatres/mission_test_fixture.h"
#include "theatres/velt/lesson_frame.h"
#include "tools/mission/mission_writer.h"

namespace lessontest {

// What the plain aircraft heard: the slot, its first word and its sender.
struct Heard {
  int slot;
  OM_Word word;
  ObjectId sender;
  bool operator==(const Heard&) const = default;
};
inline std::vector<Heard> heard;

class LessonTest : public missiontest::MissionTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A player's jet at a position, at rest, brakes off, gear down.
  ObjectId Jet(int32_t x = 0, int32_t y = 0, int32_t z = 0);
  static PlayerData& Data(ObjectId jet);
  // A plain aircraft (no player bit): alive until told otherwise.
  ObjectId Plane(int32_t x = 0, int32_t y = 0, int32_t z = 0);
  static void SetAlive(ObjectId plane, bool alive);
  // The plane sends a message: the receiver sees it as the sender.
  static OM_Word SendFrom(ObjectId plane, ObjectId to, int slot, OM_Word word = 0);
  static void SetSpeed(ObjectId id, int32_t knots);
  static void Move(ObjectId id, int32_t x, int32_t y, int32_t z);
  static pelObject& Object(ObjectId id);

  // A lesson object of a class, set up from a block of ids and made active.
  ObjectId Lesson(ObjectClass& lessonClass, const qorfmt::Bytes& block);
  // Ticks of the engine, 40 ms each unless given.
  static void Tick(int count = 1, int32_t ms = 40);
  // Runs ticks until the condition holds (at most the count); the ticks run.
  template <typename F>
  static int TickUntil(F done, int limit = 10000) {
    int n = 0;
    while (!done() && n < limit) Tick(), ++n;
    return n;
  }

  // The notification lines, oldest first, and the texts of message ids
  // (LESSON_BLANK an empty line).
  static std::vector<std::string> Ring();
  static std::vector<std::string> Texts(std::initializer_list<int32_t> ids);
  static std::string Latest();
  // Whether the ring's newest lines are these.
  static bool EndsWith(std::initializer_list<int32_t> ids);
};

}  // namespace lessontest
