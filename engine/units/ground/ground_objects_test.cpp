// Buildings and dummies: what their set-up reads from a mission's parameter
// words, and a building's indifference to damage.
#include <gtest/gtest.h>

#include "engine/objects/spatial_grid.h"
#include "engine/units/ground/ground_fixture.h"
#include <vector>

namespace {

using groundtest::GroundTest;

GameObject3D* Object3DOfId(ObjectId id) { return OM_Object3DOf(_OM_HandlerHeap[OM_HeapIndexOf(id)].data); }

// A mission's parameter words (zero-padded, as the loader hands them on).
std::vector<uint32_t> Words(std::initializer_list<uint32_t> words) {
  std::vector<uint32_t> w(words);
  w.resize(64, 0);
  return w;
}

ObjectId SetUpFromWords(uint16_t classId, const std::vector<uint32_t>& words) {
  const ObjectId id = _OM_idCreateObject(classId);
  OM_Send(id, OMSlot::Setup, reinterpret_cast<OM_Word>(words.data()), 1);
  return id;
}

TEST_F(GroundTest, ABuildingReadsItsPlaceYawSideAndShape) {
  const std::vector<uint32_t> words =
      Words({700000, static_cast<uint32_t>(-9000), 800000, 0x12000, 77, 0x105, groundtest::kBuildingRef});
  const ObjectId id = SetUpFromWords(buildingClassId, words);
  const GameObject3D* g = Object3DOfId(id);
  EXPECT_EQ(std::tuple(g->object.x, g->object.y, g->object.z), std::tuple(700000, -9000, 800000));
  EXPECT_EQ(std::tuple(g->object.pitch, g->object.yaw, g->object.roll), std::tuple(0, 0x2000, 0));
  EXPECT_EQ(g->side, 5);
  EXPECT_EQ(g->hitPoints, 100);
  EXPECT_EQ(g->kind, 3);
  EXPECT_EQ(g->object.flags & PEL_OBJECT_KIND_MASK, PEL_KIND_SHAPE);

  // Damage does nothing to it.
  _OM_MakeActive(id);
  OM_Send(id, OMSlot::Damage, reinterpret_cast<OM_Word>(g), 5000, 99, OM_NO_OBJECT);
  _OM_DoAI(40);
  _OM_DoAI(40);
  ASSERT_TRUE(OM_IsLive(id));
  EXPECT_EQ(Object3DOfId(id)->hitPoints, 100);
  // The scene renderer finds it in the spatial grid.
  bool gridded = false;
  const int32_t cell = (800000 >> GRID_COARSE_SHIFT) * GRID_COARSE_SIDE + (700000 >> GRID_COARSE_SHIFT);
  for (uint16_t i = gridCoarseHead(cell); i != GRID_NONE; i = gridEntry(i).next)
    gridded = gridded || gridEntry(i).object == &g->object;
  EXPECT_TRUE(gridded);
}

TEST_F(GroundTest, ADummyReadsItsPlaceOnlyAndStaysLevel) {
  const std::vector<uint32_t> words = Words({123456, static_cast<uint32_t>(-4000), 654321, 0x4000, 5});
  const ObjectId id = SetUpFromWords(dummyClass.id, words);
  const GameObject3D* g = Object3DOfId(id);
  EXPECT_EQ(std::tuple(g->object.x, g->object.y, g->object.z), std::tuple(123456, -4000, 654321));
  EXPECT_EQ(std::tuple(g->object.pitch, g->object.yaw, g->object.roll), std::tuple(0, 0, 0));
  EXPECT_EQ(g->object.flags & PEL_OBJECT_KIND_MASK, PEL_KIND_DUMMY);
  EXPECT_EQ(g->side, 0);
}

// A mission record may come without parameter bytes: the object stands at
// the origin, and a shape reference that names nothing leaves it bare.
TEST_F(GroundTest, RecordsWithoutParametersSetUpAtTheOrigin) {
  for (uint16_t classId : {buildingClassId, dummyClass.id, landClassId}) {
    const ObjectId id = _OM_idCreateObject(classId);
    OM_Send(id, OMSlot::Setup, 0, 1);
    const GameObject3D* g = Object3DOfId(id);
    EXPECT_EQ(std::tuple(g->object.x, g->object.y, g->object.z), std::tuple(0, 0, 0)) << classId;
    EXPECT_EQ(g->object.flags & PEL_OBJECT_KIND_MASK, PEL_KIND_DUMMY) << classId;
  }
}

// A Land vehicle from a mission resolves its destination's reference and
// its shape's string reference.
TEST_F(GroundTest, ALandVehicleFromAMissionResolvesItsReferences) {
  const ObjectId goal = NewDummy(1000, 0, 2000);
  OM_bCreateObjectRef_(31, goal);
  const std::vector<uint32_t> words =
      Words({9, 31, 300000, static_cast<uint32_t>(-100), 400000, 9, groundtest::kVehicleRef});
  const ObjectId id = SetUpFromWords(landClassId, words);
  const LandData* l = static_cast<LandData*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data);
  EXPECT_EQ(l->destination, goal);
  EXPECT_EQ(l->target, OM_NO_OBJECT);
  EXPECT_EQ(l->reportTo, OM_NO_OBJECT);
  EXPECT_EQ(l->speed, LAND_START_SPEED);
  const GameObject3D& g = l->object->game;
  EXPECT_EQ(std::tuple(g.object.x, g.object.y, g.object.z), std::tuple(300000, -100, 400000));
  EXPECT_EQ(std::tuple(g.object.pitch, g.object.yaw, g.object.roll), std::tuple(0, 8000, 0));
  EXPECT_EQ(g.hitPoints, 100);
  EXPECT_EQ(g.kind, 2);
  EXPECT_NE(PELFINDOBJECT(const_cast<pelObject*>(&g.object), "turret"), nullptr);
  EXPECT_EQ(l->object->previousPosition[0], 300000);
}

}  // namespace
