/*
 * Checks what clean-up and start leave behind, through kill events, block counts of the memory
 * areas, host bytes and the class count. The clean-up tests fill the manager, run ticks so that
 * requests take effect, and then stop it. A start does its full work only after a clean-up: while
 * the manager runs it returns 1 early, having done no more than fill the links.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/net/lockstep.h"
#include "engine/objects/objects_fixture.h"

namespace {

using omtest::CountBlocks;
using omtest::Event;
using omtest::events;
using omtest::ObjectsTest;
using Events = std::vector<std::string>;

TEST_F(ObjectsTest, CleanUpKeepingMemoryKillsEveryObjectAndKeepsTheClasses) {
  const ObjectId a = Spawn(recorder_), b = Spawn(collidable_);
  _OM_DoAI(40);
  const ObjectId c = _OM_idCreateObject(grid_);
  _OM_MakeActive(c);
  OM_MakeBenign_(a);
  uint16_t waiting = 0;
  OM_GetClassRef_(&waiting, "NotYet");
  const int sceneBlocks = CountBlocks(PEL_AREA_SCENE);
  const uint16_t classes = OM_ClassCount;
  events.clear();

  // Kills are queued in heap order, active then benign, and run newest first.
  _OM_CleanUp(1);
  // The moves of a and c are still only requests, so the heap holds a and b active and c benign:
  // queued a, b, c.
  EXPECT_EQ(events, (Events{Event("Kill", c), Event("Kill", b), Event("Kill", a)}));
  // Zero means the id ranges and the record waiting for NotYet were freed too, not just the
  // objects.
  EXPECT_EQ(CountBlocks(PEL_AREA_OBJECTS), 0);
  EXPECT_EQ(CountBlocks(PEL_AREA_SCENE), sceneBlocks - 3);
  EXPECT_EQ(OM_ActiveCount + OM_BenignCount, 0);

  // A reload in place keeps the registrations; a fresh start empties them.
  ASSERT_EQ(_OM_InitObjectManager(nullptr), 1);
  EXPECT_EQ(OM_ClassCount, classes);
  EXPECT_EQ(_OM_idCreateObject(recorder_), 1u);
  _OM_CleanUp(1);
  ASSERT_EQ(_OM_InitObjectManager(&links_), 1);
  EXPECT_EQ(OM_ClassCount, 0);
}

TEST_F(ObjectsTest, CleanUpWithoutKeepingMemoryFreesEveryArea) {
  Spawn(recorder_);
  _OM_idCreateObject(collidable_);
  _OM_DoAI(40);
  events.clear();
  _OM_CleanUp(0);
  EXPECT_EQ(events.size(), 2u);
  for (int32_t area = 0; area < PEL_AREA_COUNT; ++area) EXPECT_EQ(CountBlocks(area), 0) << "area " << area;
  EXPECT_EQ(pelState.hostBytes, 0u);
  EXPECT_EQ(pelState.flags & PEL_FLAG_SYSTEM_SET_UP, 0u);
}

TEST_F(ObjectsTest, StartingWhileRunningOnlyFillsTheLinks) {
  const ObjectId id = Spawn(recorder_);
  EXPECT_EQ(vnState.tick, &_OM_DoAI);
  vnState.tick = nullptr;  // a second start must not start the lockstep layer again
  OM_ModuleLinks other{};
  ASSERT_EQ(_OM_InitObjectManager(&other), 1);
  EXPECT_EQ(other.idTable, _OM_IdTable);
  EXPECT_EQ(vnState.tick, nullptr);
  vnState.tick = _OM_DoAI;
  // The early return comes before the class count is reset, though links were given.
  EXPECT_EQ(OM_ClassCount, 5);
  EXPECT_TRUE(OM_IsLive(id));
}

TEST_F(ObjectsTest, TheManagerStartsAndStopsManyTimesWithoutLeaks) {
  uint32_t hostBytes = 0;
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    if (round > 0) {
      ASSERT_EQ(_OM_InitObjectManager(&links_), 1);
      for (ObjectClass* c : {&omtest::recorderClass, &omtest::gridClass, &omtest::collidableClass})
        OM_CreateClass_(c);
    }
    EXPECT_EQ(_OM_IdTable[1].serial, 0);  // every start gives out ids afresh
    uint16_t waiting = 0;
    OM_GetClassRef_(&waiting, "NotYet");
    std::vector<ObjectId> ids;
    for (int i = 0; i < 60; ++i) ids.push_back(Spawn(static_cast<uint16_t>(i % 3)));
    for (int tick = 0; tick < 3; ++tick) {
      // Successive ticks pick other objects: 0, 7, 14 and on, then 1, 8, 15, then 2, 9, 16. That
      // is 27 of the 60, so clean-up still finds live ones.
      for (size_t i = tick; i < ids.size(); i += 7) OM_DelayKillMe_(ids[i], 0);
      _OM_idCreateObject(static_cast<uint16_t>(tick));
      _OM_DoAI(40);
    }
    _OM_CleanUp(1);
    EXPECT_EQ(CountBlocks(PEL_AREA_OBJECTS), 0);
    // Round 0 sets the measure; a byte kept by a later round would show as a difference.
    if (round == 0) hostBytes = pelState.hostBytes;
    EXPECT_EQ(pelState.hostBytes, hostBytes);
  }
  ASSERT_EQ(_OM_InitObjectManager(&links_), 1);
}

}  // namespace
