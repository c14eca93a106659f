// Laser designation markers: what they copy, how long they last and whom
// they tell when the designation ends.
#include <gtest/gtest.h>

#include <string>

#include "engine/units/ground/ground_fixture.h"
#include "engine/view/render/renderer_links.h"
#include "pel/core/memory.h"

namespace {

using groundtest::GroundTest;
using groundtest::Report;
using groundtest::reports;

class LaserTest : public GroundTest {
 protected:
  void SetUp() override {
    GroundTest::SetUp();
    reporter_ = NewRecorder();
    system_ = NewRecorder();
    OM_RegisterSystemObject_(system_);
  }
  void TearDown() override {
    for (GameObject3D& s : statics_)
      if (s.object.internal) _pelDestroyObject(&s.object);
    renderer_staticObjects = nullptr;
    renderer_staticObjectCount = 0;
    GroundTest::TearDown();
  }

  // A static list of three entries; entry 1 a building owned by owner.
  void Statics(ObjectId owner) {
    statics_.assign(3, GameObject3D{});
    GameObject3D& s = statics_[1];
    ASSERT_NE(_pelCreateObject(&s.object, PEL_KIND_SHAPE, "BLDGT.3DW"), nullptr);
    _pelMoveTo(&s.object, 3000000, -2000, 3100000);
    s.owner = owner;
    renderer_staticObjects = statics_.data();
    renderer_staticObjectCount = 3;
  }

  LaserDesignatedSetupBlock Block(ObjectId designated, uint32_t watched = LASER_NO_3D_OBJECT) const {
    return {1000000, 0, 1100000, 0x3000, 25, 2, 0, reporter_, designated, watched};
  }
  static LaserDesignatedData* Marker(ObjectId id) {
    return static_cast<LaserDesignatedData*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data);
  }
  static pelObject& MarkerObject(ObjectId id) { return Marker(id)->object->game.object; }
  ObjectId NewBuilding(int32_t x, int32_t y, int32_t z) {
    const BuildingSetupBlock b = {x, y, z, 0x1000, 0, 1, groundtest::kBuildingRef};
    return units::SpawnBenign(buildingClassId, b);
  }
  std::vector<Report> EndReports(ObjectId marker) const {
    return {{reporter_, OMSlot::DestroyedReport, marker, OM_NO_OBJECT},
            {system_, OMSlot::DestroyedReport, marker, OM_NO_OBJECT}};
  }

  ObjectId reporter_ = OM_NO_OBJECT, system_ = OM_NO_OBJECT;
  std::vector<GameObject3D> statics_;
};

// Set up on the ground with the block's heading, level, of kind 15; the
// shape and place of its designated object taken at the first tick start
// and kept from then on.
TEST_F(LaserTest, WearsTheDesignatedShapeWhereItStoodAndStaysThere) {
  Ground(-3000);
  const ObjectId building = NewBuilding(2000000, -3000, 2100000);
  const ObjectId marker = units::SpawnActive(laserDesignatedClassId, Block(building));
  const pelObject& o = MarkerObject(marker);
  EXPECT_EQ(std::tuple(o.x, o.y, o.z), std::tuple(1000000, -3000, 1100000));
  EXPECT_EQ(std::tuple(o.pitch, o.yaw, o.roll), std::tuple(0, 0x3000, 0));
  EXPECT_EQ(Marker(marker)->object->game.kind, 15);
  EXPECT_EQ(Marker(marker)->object->game.side, 2);
  EXPECT_EQ(Marker(marker)->object->game.hitPoints, 25);
  _OM_DoAI(40);
  EXPECT_EQ(std::tuple(o.x, o.y, o.z), std::tuple(2000000, -3000, 2100000));
  EXPECT_EQ(Marker(marker)->object->previousPosition[2], 2100000);
  ASSERT_EQ(o.flags & PEL_OBJECT_KIND_MASK, PEL_KIND_SHAPE);
  EXPECT_STREQ(PELMEMNAME(o.shape), PELMEMNAME(Object3D(building)->object.shape));
  EXPECT_GT(Marker(marker)->object->boundingRadius, 800) << "the collision lists know the shape's reach";

  _pelMoveTo(&Object3D(building)->object, 0, 0, 0);
  _OM_DoAI(40);
  EXPECT_EQ(std::tuple(o.x, o.y, o.z), std::tuple(2000000, -3000, 2100000));
  EXPECT_TRUE(OM_IsLive(marker));
  EXPECT_TRUE(reports.empty());
}

// A source without a shape leaves the marker bare, and it still marks the
// place.
TEST_F(LaserTest, ASourceWithoutAShapeLeavesTheMarkerBare) {
  const ObjectId dummy = NewDummy(500000, -700, 600000);
  const ObjectId marker = units::SpawnActive(laserDesignatedClassId, Block(dummy));
  _OM_DoAI(40);
  const pelObject& o = MarkerObject(marker);
  EXPECT_EQ(o.flags & PEL_OBJECT_KIND_MASK, PEL_KIND_DUMMY);
  EXPECT_EQ(std::tuple(o.x, o.y, o.z), std::tuple(500000, -700, 600000));
  _OM_DoAI(40);
  EXPECT_TRUE(OM_IsLive(marker));
}

// Dead at the first tick start: the post-create handler removes it, and an
// active marker's tick still reports to the reporter, then the system object.
TEST_F(LaserTest, ADesignatedObjectDeadAtTheFirstTickEndsIt) {
  for (bool active : {true, false}) {
    SCOPED_TRACE(active);
    reports.clear();
    const ObjectId target = NewRecorder();
    const ObjectId marker = active ? units::SpawnActive(laserDesignatedClassId, Block(target))
                                   : units::SpawnBenign(laserDesignatedClassId, Block(target));
    OM_DelayKillMe_(target, 0);
    _OM_DoAI(40);
    EXPECT_EQ(reports, active ? EndReports(marker) : std::vector<Report>{});
    _OM_DoAI(40);
    EXPECT_FALSE(OM_IsLive(marker));
    EXPECT_EQ(reports.size(), active ? 2u : 0u) << "told once";
  }
}

// A designation on a particular 3D object ends when that object changes
// hands, although its old owner lives on.
TEST_F(LaserTest, AWatched3DObjectChangingHandsEndsIt) {
  const ObjectId target = NewRecorder();
  Statics(target);
  const ObjectId marker = units::SpawnActive(laserDesignatedClassId, Block(target, 1));
  ASSERT_EQ(Marker(marker)->designated3D, &statics_[1]);
  _OM_DoAI(40);
  _OM_DoAI(40);
  const pelObject& o = MarkerObject(marker);
  EXPECT_EQ(std::tuple(o.x, o.y, o.z), std::tuple(3000000, -2000, 3100000));
  EXPECT_EQ(o.flags & PEL_OBJECT_KIND_MASK, PEL_KIND_SHAPE);
  EXPECT_TRUE(reports.empty());

  statics_[1].owner = NewRecorder();
  _OM_DoAI(40);
  EXPECT_EQ(reports, EndReports(marker));
  _OM_DoAI(40);
  EXPECT_FALSE(OM_IsLive(marker));
  EXPECT_TRUE(OM_IsLive(target));
}

// From a mission the ids are references and no particular 3D object is
// watched; in code the handle names a static by its index, or none.
TEST_F(LaserTest, WhatTheBlockNamesFromAMissionAndFromCode) {
  const ObjectId target = NewRecorder();
  Statics(target);
  OM_bCreateObjectRef_(21, target);
  OM_bCreateObjectRef_(22, reporter_);
  const struct {
    int32_t fromMission;
    uint32_t designated, reporter, watched;
    GameObject3D* expected;
  } cases[] = {
      {1, 21, 22, 1, nullptr},
      {0, target, reporter_, 1, &statics_[1]},
      {0, target, reporter_, 3, nullptr},
      {0, target, reporter_, LASER_NO_3D_OBJECT, nullptr},
  };
  for (const auto& c : cases) {
    LaserDesignatedSetupBlock b = Block(c.designated, c.watched);
    b.reporter = c.reporter;
    const ObjectId marker = _OM_idCreateObject(laserDesignatedClassId);
    OM_Send(marker, OMSlot::Setup, reinterpret_cast<OM_Word>(&b), c.fromMission);
    EXPECT_EQ(Marker(marker)->designated, target);
    EXPECT_EQ(Marker(marker)->reporter, reporter_);
    EXPECT_EQ(Marker(marker)->designated3D, c.expected);
  }
}

// Area scans for kind 15 find the marker.
TEST_F(LaserTest, AnAreaScanForKind15FindsIt) {
  const ObjectId building = NewBuilding(2000000, 0, 2100000);
  const ObjectId marker = units::SpawnActive(laserDesignatedClassId, Block(building));
  _OM_DoAI(40);
  const ObjectId searcher = NewRecorder();
  const int32_t centre[3] = {2050000, 0, 2050000};
  reports.clear();
  ASSERT_NE(lookInAreaForTypesEx_(centre, searcher, nullptr, 200000, 1 << 15, nullptr), 0);
  _OM_DoAI(40);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].slot, OMSlot::AreaScanHit);
  EXPECT_EQ(reinterpret_cast<GameObject3D*>(reports[0].argument)->owner, marker);
}

}  // namespace
