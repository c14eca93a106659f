// Destructible and inert statics loaded from a generated mission: own
// objects for the statics the mission refers to, one shared object per class
// for the others, and the mission save that carries their state into the
// next mission.
#include <gtest/gtest.h>

#include <string>

#include "engine/objects/engine_classes.h"
#include "engine/objects/object_refs.h"
#include "engine/units/ground/roads.h"
#include "engine/units/ground/static_objects.h"
#include "engine/units/ground/static_pool.h"
#include "engine/view/render/renderer_links.h"
#include "pel/core/memory.h"
#include "theatres/mission_test_fixture.h"
#include "tools/formats/static_content.h"

namespace {

using missiontest::boxes;
using qorfmt::MisStatic;
using qorfmt::MisStaticPatch;
using qorfmt::MissionFile;
using qorfmt::Words;

class StaticObjectsTest : public missiontest::MissionTest {
 protected:
  void SetUp() override {
    MissionTest::SetUp();
    clean_ = _missionClean;
  }
  ObjectId Load(const MissionFile& f, int32_t number) {
    PELMEMFREEAREA(PEL_AREA_TEXTURES8);
    PELMEMFREEAREA(PEL_AREA_T32);
    const std::string path = Write("statics.mis", f);
    MissionSlotTable slots = missiontest::Slots({1});
    return _missionLoad(path.c_str(), number, &slots, nullptr, 0);
  }
  static GameObject3D& Entry(int32_t i) { return renderer_staticObjects[i]; }
  static const char* ClassOf(ObjectId id) { return _OM_HandlerHeap[OM_HeapIndexOf(id)].objectClass->name; }
  template <typename Data>
  static Data* DataOf(ObjectId id) {
    return static_cast<Data*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data);
  }
  static void Hit(int32_t i, int32_t amount, int32_t strength) {
    OM_Send(Entry(i).owner, OMSlot::Damage, reinterpret_cast<OM_Word>(&Entry(i)), amount, strength, OM_NO_OBJECT);
  }
};

// Both missions take layer 0. The statics, in list order: a hangar the
// mission refers to (reference 10), a wall and a tower it does not (Multi),
// a wall it does not and one it does (reference 11, Soft).
MissionFile StaticsFile() {
  MissionFile f = missiontest::SmallFile({"DeathManager", "Multi", "Soft"});
  f.layers[0].objects.clear();
  f.missions.push_back({0, 0, 0, {0}, {}});
  f.strings = {"", qorfmt::kHangarFile, qorfmt::kWallFile, qorfmt::kTowerFile};
  for (auto& [name, data] : qorfmt::StaticContentFiles()) f.shapes.push_back({name, data});
  auto multi = [](uint32_t reference, uint32_t shape, uint32_t hitPoints, uint32_t x) {
    return MisStatic{0, reference != 0, {reference, 1, 1, Words({hitPoints, 0x40, shape, 3, x, 0, 400000, 0, 0, 0, 0})}};
  };
  auto soft = [](uint32_t reference, uint32_t x) {
    return MisStatic{0, reference != 0, {reference, 2, 1, Words({0x21, 2, x, 0, 400000, 0, 0, 0, 0})}};
  };
  f.statics.gridX = 1;
  f.statics.gridY = 1;
  f.statics.cells = {{MisStaticPatch{6, 6, 0,
                                     {multi(10, 1, 100, 400000), multi(0, 2, 80, 410000), multi(0, 3, 100, 420000),
                                      soft(0, 430000), soft(11, 440000)}}}};
  return f;
}

TEST_F(StaticObjectsTest, StaticsTheMissionRefersToHaveTheirOwnObjectsTheOthersShareOne) {
  ASSERT_NE(Load(StaticsFile(), 0), OM_NO_OBJECT) << (boxes.empty() ? "" : boxes[0]);
  ASSERT_EQ(renderer_staticObjectCount, 5);
  const ObjectId hangar = Entry(0).owner;
  EXPECT_EQ(OM_GetRefFromId_(hangar), 10u);
  EXPECT_STREQ(ClassOf(hangar), "Multi");
  EXPECT_EQ(DataOf<MultiData>(hangar)->object, &Entry(0));
  const ObjectId shared = multiSharedObject_();
  EXPECT_EQ(Entry(1).owner, shared);
  EXPECT_EQ(Entry(2).owner, shared);
  EXPECT_EQ(DataOf<MultiData>(shared)->users, 2);
  EXPECT_EQ(Entry(3).owner, softSharedObject_());
  EXPECT_EQ(OM_GetRefFromId_(Entry(4).owner), 11u);
  EXPECT_NE(Entry(4).owner, softSharedObject_());
  EXPECT_STREQ(ClassOf(Entry(4).owner), "Soft");

  EXPECT_EQ(Entry(0).hitPoints, 300) << "the damage table's";
  EXPECT_EQ(Entry(1).hitPoints, 80) << "not in the table: the block's";
  EXPECT_EQ(Entry(1).side, 3);
  EXPECT_EQ(Entry(1).object.data, 0x40u);
  EXPECT_EQ(Entry(3).kind, SOFT_KIND);
  EXPECT_EQ(Entry(3).object.data, 0x21u);
  EXPECT_STREQ(staticShapeName_(&Entry(3)), qorfmt::kWallFile);

  // The shared object goes with the last of its statics.
  Hit(1, 1000, 10);
  Hit(2, 1000, 10);
  _OM_DoAI(40);
  EXPECT_FALSE(OM_IsLive(shared));
  EXPECT_EQ(multiSharedObject_(), OM_NO_OBJECT);
  EXPECT_STREQ(ClassOf(Entry(1).owner), "CollapsingBuilding");
  EXPECT_STREQ(ClassOf(Entry(2).owner), "CollapsingBuilding");
  EXPECT_TRUE(OM_IsLive(hangar));
  for (int i = 0; i < 200; ++i) _OM_DoAI(40);
  EXPECT_EQ(Entry(1).owner, OM_NO_OBJECT);
  EXPECT_GT(Entry(1).object.y, 0) << "sunk";
  EXPECT_TRUE(boxes.empty());
}

// The save after mission 0 gives mission 1 the statics' hit points and data
// words (the damage table's hit points still win); the inert statics save no
// words and keep their shapes.
TEST_F(StaticObjectsTest, TheSaveCarriesHitPointsAndDataWordsIntoTheNextMission) {
  ASSERT_NE(Load(StaticsFile(), 0), OM_NO_OBJECT) << (boxes.empty() ? "" : boxes[0]);
  Hit(0, 50, 10);
  Hit(1, 60, 2);
  EXPECT_EQ(Entry(0).hitPoints, 250);
  EXPECT_EQ(Entry(1).hitPoints, 20);
  Entry(1).object.data = 0x99;
  missionSave_();
  EXPECT_TRUE(boxes.empty());

  RestartObjects();
  ASSERT_NE(Load(StaticsFile(), 1), OM_NO_OBJECT) << (boxes.empty() ? "" : boxes[0]);
  EXPECT_EQ(Entry(0).hitPoints, 300);
  EXPECT_EQ(Entry(1).hitPoints, 20);
  EXPECT_EQ(Entry(1).object.data, 0x99u);
  EXPECT_EQ(Entry(1).side, 3);
  EXPECT_EQ(Entry(2).hitPoints, 500);
  for (int i : {3, 4}) {
    EXPECT_STREQ(staticShapeName_(&Entry(i)), qorfmt::kWallFile) << i;
    EXPECT_EQ(Entry(i).object.data, 0x21u) << i;
  }
}

// Road pieces from mission bytes: the loader hands Setup the parameter byte
// count, so strips whose points run past it are dropped; a land texture map
// index outside the mission's gives no textures; a saved piece keeps its
// place on reload.
TEST_F(StaticObjectsTest, RoadPiecesCheckTheirStripsAgainstTheBytesTheLoaderRead) {
  MissionFile f = missiontest::SmallFile({"DeathManager", "RoadPiece"});
  f.layers[0].objects.clear();
  f.missions.push_back({0, 0, 0, {0}, {}});
  auto piece = [](int32_t count, uint32_t ltm, uint32_t points) {
    qorfmt::ByteWriter w;
    for (uint32_t word : {500000u, 0u, 400000u, 0u, 0u, 0u, ltm, uint32_t(count), 0u}) w.U32(word);
    for (uint32_t p = 0; p < points; ++p)
      for (uint32_t word : {500000u + p * 100, 0u, 400000u, p, 0u, 0x3F00u}) w.U32(word);
    return MisStatic{0, 0, {0, 1, 1, w.Take()}};
  };
  f.statics.gridX = 1;
  f.statics.gridY = 1;
  f.statics.cells = {{MisStaticPatch{7, 6, 0, {piece(4, 0, 4), piece(5, 0, 4), piece(4, 9, 4), piece(-3, 0, 4)}}}};
  ASSERT_NE(Load(f, 0), OM_NO_OBJECT) << (boxes.empty() ? "" : boxes[0]);
  ASSERT_EQ(renderer_staticObjectCount, 4);
  auto strips = [](int i) { return static_cast<const RoadStrips*>(Entry(i).object.shape); };
  EXPECT_EQ(strips(0)->strip1Count, 4);
  EXPECT_EQ(strips(0)->points1[3].u, 3);
  EXPECT_NE(strips(0)->texture8, nullptr);
  EXPECT_EQ(strips(1)->strip1Count, 0) << "a fifth point past the record";
  EXPECT_EQ(strips(2)->strip1Count, 4);
  EXPECT_EQ(strips(2)->texture8, nullptr) << "no land texture map 9";
  EXPECT_EQ(strips(3)->strip1Count, 0);
  EXPECT_EQ(missionGetLTMRecord(9), nullptr);
  EXPECT_EQ(missionGetLTMRecord(-1), nullptr);
  EXPECT_NE(missionGetLTMRecord(0), nullptr);

  missionSave_();
  RestartObjects();
  ASSERT_NE(Load(f, 1), OM_NO_OBJECT) << (boxes.empty() ? "" : boxes[0]);
  EXPECT_EQ(Entry(0).object.x, 500000) << "the save moved nothing";
  EXPECT_EQ(strips(0)->strip1Count, 4);
}

}  // namespace
