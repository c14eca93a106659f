// Destructible statics and their collapse on a static list made by hand:
// set-up (damage table, night, marking), the armour rule, what a
// destruction makes, collision, saving, and the collapse's sinking and
// tilting.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/objects/object_refs.h"
#include "engine/units/effects/shape_hooks.h"
#include "engine/units/effects/smokegen.h"
#include "engine/units/effects_fixture.h"
#include "engine/units/ground/collapsing_building.h"
#include "engine/units/ground/static_objects.h"
#include "engine/units/ground/static_pool.h"
#include "tools/formats/static_content.h"

namespace {

using unittest::EffectsTest;
using unittest::ObjectsOf;

struct Report {
  ObjectId receiver;
  ObjectId source;
};
std::vector<Report> reports;

ObjectClass reporterClass = {.name = "Reporter", .size = sizeof(void*), .flags = OCF_ZERO_DATA, .init = [] {
                               OM_InitFunctionTable_(&reporterClass);
                               reporterClass.handlers[OMSlot::DestroyedReport] =
                                   [](OM_Word source, OM_Word, OM_Word, OM_Word) -> OM_Word {
                                 reports.push_back({OM_MyId, static_cast<ObjectId>(source)});
                                 return 0;
                               };
                             }};

uint32_t Ref(const char* text) {
  const int32_t ref = OM_GetStringRef_(text);
  if (!OM_p_cGetStringFromRef_(ref)) OM_bCreateStringRef_(ref, text);
  return static_cast<uint32_t>(ref);
}

class StaticsTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    for (const auto& [name, bytes] : qorfmt::StaticContentFiles()) Put(name, bytes);
    reports.clear();
    list_.assign(6, GameObject3D{});
    renderer_staticObjects = list_.data();
    renderer_staticObjectCount = static_cast<int32_t>(list_.size());
    rendererStaticMarking = 0;
    reporter_ = _OM_idCreateObject(OM_CreateClass_(&reporterClass));
    system_ = _OM_idCreateObject(reporterClass.id);
    OM_RegisterSystemObject_(system_);
  }
  void TearDown() override {
    OM_ReleaseSystemObject_(system_);
    _OM_CleanUp(1);
    for (GameObject3D& g : list_)
      if (g.object.internal) _pelDestroyObject(&g.object);
    renderer_staticObjects = nullptr;
    renderer_staticObjectCount = 0;
    rendererStaticMarking = 0;
    EffectsTest::TearDown();
  }

  // A Multi static of the list entry, of the mission (its own object) or
  // not (the shared one).
  ObjectId Multi(uint32_t index, const char* shape, bool own, int32_t hitPoints = 50, uint32_t data = 0x1234,
                 int32_t x = 200000, int32_t z = 300000) {
    const ObjectId id = OM_idCreateObjectEx_(multiClassId, reinterpret_cast<void*>(own ? 0 : 1), 0);
    const MultiBlock b = {index, hitPoints, data, Ref(shape), 7, x, 0, z, 0, 0x4000, 0, reporter_};
    OM_Send(id, OMSlot::Setup, reinterpret_cast<OM_Word>(&b), 0);
    return id;
  }
  void Hit(uint32_t index, int32_t amount, int32_t strength, ObjectId source = 99) {
    GameObject3D& g = list_[index];
    OM_Send(g.owner, OMSlot::Damage, reinterpret_cast<OM_Word>(&g), amount, strength, source);
  }

  std::vector<GameObject3D> list_;
  ObjectId reporter_ = OM_NO_OBJECT, system_ = OM_NO_OBJECT;
};

TEST_F(StaticsTest, OwnStaticsTakeTheirEntriesAndTheOthersShareOneObject) {
  const ObjectId a = Multi(0, qorfmt::kHangarFile, true);
  const ObjectId b = Multi(1, qorfmt::kTowerFile, false);
  const ObjectId c = Multi(2, qorfmt::kWarehouseFile, false);
  EXPECT_NE(a, b);
  EXPECT_EQ(b, c);
  EXPECT_EQ(multiSharedObject_(), b);
  auto* own = static_cast<MultiData*>(_OM_HandlerHeap[OM_HeapIndexOf(a)].data);
  auto* shared = static_cast<MultiData*>(_OM_HandlerHeap[OM_HeapIndexOf(b)].data);
  EXPECT_EQ(own->object, &list_[0]);
  EXPECT_EQ(own->report, reporter_);
  EXPECT_NE(shared->object, &list_[1]) << "the shared object keeps a record of its own";
  EXPECT_EQ(shared->users, 2);
  EXPECT_EQ(list_[0].owner, a);
  EXPECT_EQ(list_[1].owner, b);
  EXPECT_EQ(list_[2].owner, b);

  // The record: shape, place, kind, side, data word; hit points from the
  // damage table, whatever the block says.
  const GameObject3D& g = list_[0];
  EXPECT_STREQ(staticShapeName_(&g), qorfmt::kHangarFile);
  EXPECT_EQ(g.object.x, 200000);
  EXPECT_EQ(g.object.yaw, 0x4000);
  EXPECT_EQ(g.kind, MULTI_KIND);
  EXPECT_EQ(g.side, 7);
  EXPECT_EQ(g.object.data, 0x1234u);
  EXPECT_EQ(g.hitPoints, 300);
  EXPECT_EQ(list_[1].hitPoints, 500);
  EXPECT_EQ(list_[2].hitPoints, 400);
  EXPECT_EQ(PELGETRENDERMETHOD(const_cast<pelObject*>(&g.object)) & 0xC0, 0x80u) << "lit by day";

  // The shared object loses a user with each destroyed static and goes
  // with the last.
  Hit(1, 1000, 10);
  _OM_DoAI(40);
  ASSERT_TRUE(OM_IsLive(b));
  EXPECT_EQ(shared->users, 1);
  Hit(2, 1000, 10);
  _OM_DoAI(40);
  EXPECT_FALSE(OM_IsLive(b));
  EXPECT_EQ(multiSharedObject_(), OM_NO_OBJECT);
  EXPECT_TRUE(OM_IsLive(a));
  // A new static outside the mission makes a new shared object.
  const ObjectId d = Multi(3, qorfmt::kWallFile, false);
  EXPECT_TRUE(OM_IsLive(d));
  EXPECT_EQ(static_cast<MultiData*>(_OM_HandlerHeap[OM_HeapIndexOf(d)].data)->users, 1);
}

TEST_F(StaticsTest, NightAndMarkingChangeTheRecord) {
  renderer_nightFlag = 1;
  Multi(0, qorfmt::kHangarFile, true);
  EXPECT_EQ(PELGETRENDERMETHOD(&list_[0].object) & 0xC0, 0u) << "lit bits cleared at night";
  renderer_nightFlag = 0;
  rendererStaticMarking = 1;
  Multi(1, qorfmt::kHangarFile, true, 50, 0x77);
  EXPECT_EQ(list_[1].object.data, MULTI_MARKED);
  EXPECT_EQ(PELGETRENDERMETHOD(&list_[1].object) & 0xC0, 0x80u);
}

// Strength against armour: the whole amount, a half one below, a quarter two
// below, nothing three below. A shape no table lists has armour 2; a shape
// that could not be loaded has no name and keeps the block's hit points.
TEST_F(StaticsTest, DamageGoesThroughTheArmourOfTheShape) {
  const struct {
    const char* shape;
    int32_t strength;
    int32_t left;
  } cases[] = {
      {qorfmt::kHangarFile, 6, 300 - 100},  // armour 6
      {qorfmt::kHangarFile, 5, 300 - 50},
      {qorfmt::kHangarFile, 4, 300 - 25},
      {qorfmt::kHangarFile, 3, 300},
      {qorfmt::kWallFile, 0, 1000 - 25},     // unlisted: armour 2
      {"MISSING.3DW", 1, 1000 - 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.shape) + " " + std::to_string(c.strength));
    const ObjectId id = Multi(0, c.shape, true, 1000);
    Hit(0, 100, c.strength);
    EXPECT_EQ(list_[0].hitPoints, c.left);
    OM_ReleaseObject_(id, 0);
  }
  EXPECT_EQ(staticShapeName_(&list_[0]), nullptr);
  EXPECT_NE(list_[0].object.internal, nullptr) << "a dummy object stands in";
}

TEST_F(StaticsTest, ADestroyedStaticExplodesSmokesReportsAndCollapses) {
  const ObjectId own = Multi(0, qorfmt::kHangarFile, true);
  const ObjectId shared = Multi(1, qorfmt::kTowerFile, false);
  Multi(2, qorfmt::kWarehouseFile, false);

  // Of the mission: an explosion of the record's extent and a smoke column.
  Hit(0, 299, 10);
  EXPECT_TRUE(reports.empty()) << "still standing at 1 hit point";
  Hit(0, 1, 10, 77);
  const auto blasts = ObjectsOf<ExplosionData>(explosionClass);
  ASSERT_EQ(blasts.size(), 1u);
  EXPECT_EQ(blasts[0]->radius, PELGETMAXEXTENT(&list_[0].object));
  EXPECT_EQ(blasts[0]->damage, 100);
  EXPECT_EQ(blasts[0]->object->game.object.x, 200000);
  const auto smoke = ObjectsOf<SmokeGenData>(smokegenClass);
  ASSERT_EQ(smoke.size(), 1u);
  EXPECT_EQ(smoke[0]->object->object.y, -100);
  EXPECT_EQ(smoke[0]->puffSize, PELGETMAXEXTENT(&list_[0].object) / 128);
  EXPECT_EQ(smoke[0]->count, 16);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].receiver, reporter_);
  EXPECT_EQ(reports[1].receiver, system_);
  EXPECT_EQ(reports[1].source, 77u);

  // A second hit on a dead record does nothing.
  Hit(0, 1000, 10);
  EXPECT_EQ(reports.size(), 2u);

  _OM_DoAI(40);
  EXPECT_FALSE(OM_IsLive(own));
  ASSERT_EQ(ObjectsOf<CollapseData>(collapsingBuildingClass).size(), 1u);
  EXPECT_NE(list_[0].owner, own) << "the collapse took the record";

  // Of another layer: explosion, no smoke.
  Hit(1, 1000, 10);
  EXPECT_EQ(ObjectsOf<ExplosionData>(explosionClass).size(), 2u);
  EXPECT_EQ(ObjectsOf<SmokeGenData>(smokegenClass).size(), 1u);
  _OM_DoAI(40);
  EXPECT_TRUE(OM_IsLive(shared));
  EXPECT_EQ(ObjectsOf<CollapseData>(collapsingBuildingClass).size(), 2u);
}

TEST_F(StaticsTest, WhatRunsIntoAStaticIsHitHardAndItPointsDown) {
  const ObjectId id = Multi(0, qorfmt::kHangarFile, true);
  const ObjectId plane = NewTarget(200000, -500, 300000);
  OM_Send(id, OMSlot::Collision, reinterpret_cast<OM_Word>(Object3D(plane)));
  ASSERT_EQ(unittest::hits.size(), 1u);
  EXPECT_EQ(unittest::hits[0].victim, plane);
  EXPECT_EQ(unittest::hits[0].amount, 1000);
  EXPECT_EQ(unittest::hits[0].strength, 10);
  EXPECT_EQ(unittest::hits[0].source, id);
  OM_Send(id, OMSlot::Collision, 0);
  EXPECT_EQ(unittest::hits.size(), 1u) << "the terrain is not hit";
  int32_t v[3] = {5, 6, 7};
  OM_Send(id, OMSlot::MyDirection, reinterpret_cast<OM_Word>(v));
  EXPECT_EQ(v[0], 5);
  EXPECT_EQ(v[1], 6 + 32766);
  EXPECT_EQ(v[2], 7);
}

TEST_F(StaticsTest, SaveRecordsAreLittleEndianAndSoftSavesNoWords) {
  Multi(0, qorfmt::kWallFile, true, 0x1234, 0xA1B2C3D4);
  list_[0].hitPoints = -2;
  const ObjectId soft = OM_idCreateObjectEx_(softClass.id, nullptr, 0);
  const SoftBlock s = {1, 5, Ref(qorfmt::kWallFile), 1, 2, 3, 0, 0, 0, reporter_};
  OM_Send(soft, OMSlot::Setup, reinterpret_cast<OM_Word>(&s), 0);
  EXPECT_EQ(list_[1].kind, SOFT_KIND);
  EXPECT_EQ(list_[1].hitPoints, 0);
  EXPECT_EQ(list_[1].side, 0);
  EXPECT_EQ(list_[1].object.data, 5u);

  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  for (GameObject3D* g : {&list_[0], &list_[1]})
    OM_Send(g->owner, OMSlot::Save, reinterpret_cast<OM_Word>(g), reinterpret_cast<OM_Word>(f));
  std::rewind(f);
  uint8_t bytes[32] = {};
  const size_t n = std::fread(bytes, 1, sizeof bytes, f);
  std::fclose(f);
  const std::vector<uint8_t> want = {2, 0, 0, 0, 0xFE, 0xFF, 7, MULTI_KIND, 0xD4, 0xC3, 0xB2, 0xA1, 0, 0, 0, 0};
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + n), want);
}

// The collapse sinks with growing speed until three quarters of the
// building's height is gone, tilting at its two random rates, and leaves
// the record to nobody.
TEST_F(StaticsTest, ACollapseSinksTiltsAndLeavesTheRecordToNobody) {
  Multi(0, qorfmt::kHangarFile, true);
  list_[0].object.x = 200000;
  Hit(0, 1000, 10);
  _OM_DoAI(40);
  const auto collapses = ObjectsOf<CollapseData>(collapsingBuildingClass);
  ASSERT_EQ(collapses.size(), 1u);
  CollapseData* c = collapses[0];
  const ObjectId id = list_[0].owner;
  EXPECT_EQ(c->object, &list_[0]);
  for (const int32_t rate : {c->pitchRate, c->rollRate}) {
    EXPECT_GE(rate, -63);
    EXPECT_LE(rate, 64);
  }
  // The hangar's box is 1200 high: it sinks by 900, less the first tick's
  // 0.625.
  EXPECT_EQ(collapseShapeHeight_(&list_[0].object), 1200);
  EXPECT_EQ(c->depth, 899);

  // The collapse ran its first tick in the tick that made it.
  EXPECT_FLOAT_EQ(c->sinkSpeed, 0.625f);
  EXPECT_EQ(list_[0].object.pitch, static_cast<uint16_t>(static_cast<int32_t>(c->pitchRate * 1.25f)));
  EXPECT_EQ(list_[0].object.roll, static_cast<uint16_t>(static_cast<int32_t>(c->rollRate * 1.25f)));
  int ticks = 1;
  while (OM_IsLive(id) && ticks < 200) {
    _OM_DoAI(40);
    ++ticks;
  }
  // Removal asked at the 53rd tick, carried out at the start of the next.
  EXPECT_EQ(ticks, 54);
  EXPECT_EQ(list_[0].object.y, 838);
  EXPECT_EQ(list_[0].owner, OM_NO_OBJECT);
  EXPECT_EQ(ObjectsOf<CollapseData>(collapsingBuildingClass).size(), 0u);
  EXPECT_NE(list_[0].object.internal, nullptr) << "the record stays";
}

}  // namespace
