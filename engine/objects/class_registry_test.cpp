/*
 * Exercises class registration, side relations, the armour rule and the mission globals.
 * Registration and side tests run on a fixture that starts the object manager before each test and
 * cleans it up afterwards, because both depend on state that this start sets up. The armour and
 * globals tests need no manager and run as plain tests.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/objects/class_registry.h"
#include "engine/objects/engine_classes.h"
#include "engine/objects/objects_fixture.h"

namespace {

class RegistryTest : public qortest::PelTest {
 protected:
  void SetUp() override {
    PelTest::SetUp();
    ASSERT_EQ(_OM_InitObjectManager(&links_), 1);
  }
  void TearDown() override {
    _OM_CleanUp(1);
    PelTest::TearDown();
  }
  OM_ModuleLinks links_{};
};

TEST_F(RegistryTest, TheEngineClassesTakeTheLowestIdsInTableOrder) {
  classInit_();
  // Exactly 47 also shows that starting the manager had registered no class before classInit_ ran.
  EXPECT_EQ(OM_ClassCount, 47);
  EXPECT_EQ(_OM_GetClassId("Missile"), 0);
  EXPECT_EQ(_OM_GetClassId("Runway Pad"), 35);
  EXPECT_EQ(_OM_GetClassId("Player_Plane"), 43);
  EXPECT_EQ(_OM_GetClassId("ejector"), 46);
  EXPECT_EQ(missileClassId, 0);
  EXPECT_EQ(bombClassId, 13);
  EXPECT_EQ(tankClassId, 17);
  EXPECT_EQ(playerPlaneClassId, 43);
  EXPECT_EQ(ejectorClassId, 46);
  EXPECT_STREQ(OM_ClassTable[14]->name, "RoadPiece");
  EXPECT_EQ(OM_ClassTable[14]->flags, OCF_ZERO_DATA | OCF_POOLED);

  // Every class can make objects, also those whose instance data is a single
  // 4-byte word.
  for (uint16_t id = 0; id < OM_ClassCount; ++id) {
    if (OM_ClassTable[id]->flags & OCF_POOLED) continue;
    const ObjectId object = _OM_idCreateObject(id);
    ASSERT_NE(object, OM_NO_OBJECT) << OM_ClassTable[id]->name;
    // Destroyed at once, so each class is tried without the earlier ones' objects still alive.
    OM_DestroyObject_(object);
  }
}

TEST_F(RegistryTest, SidesAreEnemiesUntilAlliedAndAnObjectManagerStartResetsThem) {
  struct Row {
    uint8_t a, b;
    int32_t enemy;
  };
  for (const Row& r : {Row{3, 3, 0}, {3, 40, 1}, {40, 40, 1}, {1, 2, 1}, {31, 0, 1}})
    EXPECT_EQ(classIsObjectEnemy_(r.a, r.b), r.enemy) << int(r.a) << "," << int(r.b);

  // An alliance is not passed on: 1 and 2 become friends, yet side 3 stays hostile to both.
  classTeamAlliedTwoWay_(1, 2);
  for (const Row& r : {Row{1, 2, 0}, {2, 1, 0}, {1, 3, 1}, {2, 3, 1}, {3, 1, 1}})
    EXPECT_EQ(classIsObjectEnemy_(r.a, r.b), r.enemy) << int(r.a) << "," << int(r.b);

  // The whole matrix is compared because a stray write would land in another pair's entry: [1][32]
  // is the same place in memory as [2][0].
  TeamRelations before;
  std::memcpy(before, teamRelations, sizeof before);
  classTeamAlliedTwoWay_(1, 32);
  classTeamAlliedTwoWay_(200, 1);
  EXPECT_EQ(std::memcmp(before, teamRelations, sizeof before), 0);

  _OM_CleanUp(1);
  ASSERT_EQ(_OM_InitObjectManager(nullptr), 1);
  // 1 and 2 were allied above, so an enemy answer proves the restart rebuilt the matrix.
  EXPECT_EQ(classIsObjectEnemy_(1, 2), 1);
}

TEST(ClassRegistry, ArmourPassesAllHalfAQuarterOrNothing) {
  struct Row {
    int32_t armour, strength, amount, expected;
  };
  // The negative amounts pin division towards zero: -7 / 4 is -1 and -7 / 2 is -3, where a shift
  // would give -2 and -4.
  const Row rows[] = {
      {5, 5, 100, 100}, {5, 9, 100, 100}, {5, 4, 100, 50},     {5, 3, 100, 25},    {5, 2, 100, 0},
      {5, 3, -7, -1},   {5, 4, -7, -3},   {0, 65536, 100, 100}, {0, 32768, 100, 0}, {0, 65535, 100, 50},
  };
  for (const Row& r : rows)
    EXPECT_EQ(classArmourDamage_(r.armour, r.strength, r.amount), r.expected) << r.armour << " " << r.strength;
}

TEST(ClassRegistry, MissionGlobalsAreOneRecordForTheTheatreToFill) {
  MissionGlobals* globals = missionGetGlobals_();
  ASSERT_EQ(globals, missionGetGlobals_());
  uint32_t startTime = 36000000;
  globals->missionStartTime = &startTime;
  EXPECT_EQ(*missionGetGlobals_()->missionStartTime, 36000000u);
  // The record outlives this test but startTime does not, so the pointer must not be left behind.
  globals->missionStartTime = nullptr;
}

}  // namespace
