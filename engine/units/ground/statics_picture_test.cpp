// A collapsing building at 8 and 32 bits: a control tower destroyed and
// half sunk into the ground, tilted, drawn only above the ground at its
// foot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/objects/class_registry.h"
#include "engine/objects/engine_classes.h"
#include "engine/objects/object_refs.h"
#include "engine/units/ground/collapsing_building.h"
#include "engine/units/ground/static_objects.h"
#include "engine/view/render/renderer_links.h"
#include "pel/core/state.h"
#include "pel/fill/terrain.h"
#include "pel/shape/draw_test_fixture.h"
#include "pel/shape/remap.h"
#include "testing/reference_image.h"
#include "tools/formats/static_content.h"

namespace {

// Draws a collapsing tower halfway down and compares the picture with a stored one. SetUp loads
// the shapes, starts the object manager and points the engine's globals at the fixture's own
// shading table, level terrain and one-entry static list. The test creates a static, destroys it,
// ticks until it is half sunk and draws the record. TearDown ends the objects before it destroys
// the record's shape and clears the globals.
class CollapsePictureTest : public drawtest::DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    for (const auto& [name, bytes] : qorfmt::StaticContentFiles()) Put(name, bytes);
    ASSERT_EQ(_OM_InitObjectManager(&links_), 1);
    classInit_();
    OM_TickLength = 40;
    // Row r scales a colour by r / 255, so row 0 is black and row 255 leaves colours as they are:
    // colour 200 in row 128 gives 100.
    shading_.resize(256 * 256);
    for (int row = 0; row < 256; ++row)
      for (int c = 0; c < 256; ++c) shading_[size_t(row) * 256 + size_t(c)] = uint8_t(c * row / 255);
    pelState.gradientTables = shading_.data();
    heights_.assign(size_t{PEL_HEIGHT_GRID} * PEL_HEIGHT_GRID, 0);
    // Every height level maps to kGround, so the terrain is level at 700.
    table_.assign(PEL_HEIGHT_LEVELS, kGround);
    _HeightData = heights_.data();
    _HeightTable = table_.data();
    list_.assign(1, GameObject3D{});
    renderer_staticObjects = list_.data();
    renderer_staticObjectCount = 1;
  }
  void TearDown() override {
    _OM_CleanUp(1);
    if (list_[0].object.internal) _pelDestroyObject(&list_[0].object);
    renderer_staticObjects = nullptr;
    renderer_staticObjectCount = 0;
    _HeightData = nullptr;
    _HeightTable = nullptr;
    DrawTest::TearDown();
  }

  static constexpr int32_t kGround = 700;
  OM_ModuleLinks links_{};
  std::vector<uint8_t> shading_;
  std::vector<uint8_t> heights_;
  std::vector<int32_t> table_;
  std::vector<GameObject3D> list_;
};

TEST_F(CollapsePictureTest, AHalfSunkTiltedTowerIsCutAtItsFoot) {
  qortest::Palette grey{};
  pelPalette palette{};
  for (int i = 0; i < 256; ++i) {
    grey[size_t(i)] = {uint8_t(i), uint8_t(i), uint8_t(i)};
    palette.entries[i] = {uint8_t(i), uint8_t(i), uint8_t(i), 0};
  }
  const int32_t ref = OM_GetStringRef_(qorfmt::kTowerFile);
  OM_bCreateStringRef_(ref, qorfmt::kTowerFile);
  const ObjectId id = OM_idCreateObjectEx_(multiClassId, nullptr, 0);
  const MultiBlock b = {0, 50, 0, static_cast<uint32_t>(ref), 1, 250, kGround, 4200, 0, 9000, 0, OM_NO_OBJECT};
  OM_Send(id, OMSlot::Setup, reinterpret_cast<OM_Word>(&b), 0);
  pelObject& tower = list_[0].object;
  ASSERT_NE(tower.shape, nullptr);
  PELREMAPSHAPE(tower.shape, &palette);

  // The tilt rates of the collapse are random, so a fixed seed is needed for a picture that can be
  // compared.
  PELINITRND(5);
  OM_Send(id, OMSlot::Damage, reinterpret_cast<OM_Word>(&list_[0]), 1000, 10, OM_NO_OBJECT);
  _OM_DoAI(40);
  auto* c = static_cast<CollapseData*>(_OM_HandlerHeap[OM_HeapIndexOf(list_[0].owner)].data);
  ASSERT_EQ(c->object, &list_[0]);
  // Half the way down: sunk by 1200 of its 2400.
  while (tower.y - kGround < 1200) _OM_DoAI(40);
  // A collapse ends at three quarters of the height, here 1800, so at 1200 the object must still
  // be there.
  ASSERT_TRUE(OM_IsLive(list_[0].owner));
  AddLights(60, 195);
  DrawAndCompare({&tower}, grey, "engine/units/ground/testdata/collapse");
}

}  // namespace
