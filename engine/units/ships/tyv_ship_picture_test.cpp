// A sinking ship at 8 and 32 bits: a Fast Attack craft destroyed, listing
// and settling, half under the sea and cut at its surface.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/objects/class_registry.h"
#include "engine/objects/engine_classes.h"
#include "engine/objects/object_refs.h"
#include "engine/units/ships/tyv_ship.h"
#include "engine/units/spawn.h"
#include "pel/shape/draw_test_fixture.h"
#include "pel/shape/object_draw.h"
#include "pel/shape/remap.h"
#include "testing/reference_image.h"
#include "tools/formats/ship_shapes.h"

namespace {

class SinkingPictureTest : public drawtest::DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    for (const auto& [name, bytes] : qorfmt::ShipShapeFiles()) Put(name, bytes);
    ASSERT_EQ(_OM_InitObjectManager(&links_), 1);
    classInit_();
    OM_TickLength = 40;
    OM_bCreateStringRef_(1, qorfmt::ShipFile(SHIP_FAST_ATTACK));
    // Grey levels: index i is grey i; a row of the shading table scales
    // every index by its row.
    for (int i = 0; i < 256; ++i) {
      palette_.entries[i] = {uint8_t(i), uint8_t(i), uint8_t(i), 0};
      greys_[size_t(i)] = {uint8_t(i), uint8_t(i), uint8_t(i)};
    }
    shading_.resize(256 * 256);
    for (int row = 0; row < 256; ++row)
      for (int c = 0; c < 256; ++c) shading_[size_t(row) * 256 + size_t(c)] = uint8_t(c * row / 255);
    pelState.gradientTables = shading_.data();
  }
  void TearDown() override {
    _pelSetForcedDetail(0);
    OM_CleanStringRefs_();
    _OM_CleanUp(1);
    DrawTest::TearDown();
  }

  // The ship's object seen from a camera above the sea, at 160 x 120 and at
  // 8 and 32 bits, against testdata/<name>8.png and <name>32.png.
  void DrawAndCompare(pelObject* ship, const std::string& name) {
    AddLights(60, 195);
    for (const int bytes : {1, 4}) {
      Select(160, 120, bytes);
      _pelSetMyClipArea(0, 0, 159, 119);
      _pelCls();
      _pelZBCls();
      _pelClearObjects();
      pelObject* camera = _pelCreateCamera(1000000, 100, 100);
      _pelMoveTo(camera, 0, -1500, -4200);
      _pelRotateTo(camera, 3000, 0, 0);
      _pelSelectCamera(camera);
      for (pelObject* light : lights_) _pelInsertObject(light);
      _pelInsertObject(ship);
      _pelDrawObjects();
      const qortest::Image picture = bytes == 1 ? qortest::CaptureScreen(greys_) : qortest::CaptureScreen32();
      EXPECT_TRUE(qortest::MatchesReference(picture, "engine/units/ships/testdata/" + name + (bytes == 1 ? "8" : "32") + ".png"));
      _pelDestroyObject(camera);
    }
  }

  OM_ModuleLinks links_{};
  pelPalette palette_{};
  qortest::Palette greys_{};
  std::vector<uint8_t> shading_;
};

TEST_F(SinkingPictureTest, AListingShipHalfUnderTheSeaIsCutAtItsSurface) {
  const ShipSetupBlock block = {0, OM_NO_OBJECT, OM_NO_OBJECT, 0, 0, 0, 0, 0x2800, OM_NO_OBJECT, 1, OM_NO_OBJECT,
                                SHIP_ALL_STOP, 0};
  const ObjectId id = units::SpawnActive(tyvShipClassId, block);
  ASSERT_NE(id, OM_NO_OBJECT);
  auto* s = static_cast<ShipData*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data);
  _OM_DoAI(40);
  OM_Send(id, OMSlot::Damage, reinterpret_cast<OM_Word>(s->object), 1000, 10, OM_NO_OBJECT);
  s->stateTimer = 0;
  // The first seed whose draw lists the ship to starboard.
  uint32_t seed = 1;
  for (;; ++seed) {
    _pelInitRnd(seed);
    const uint32_t r = PELRND() & 1023;
    if (r >= 5 && r < 250 && (r & 1)) break;
  }
  _pelInitRnd(seed);
  _OM_DoAI(40);
  ASSERT_EQ(s->doomMode, 3);
  for (int i = 0; i < 140; ++i) _OM_DoAI(40);
  pelObject& o = s->object->game.object;
  EXPECT_GT(o.y, 200) << "sunk about to its deck";
  EXPECT_GT(static_cast<int16_t>(o.roll), 2500);
  _pelRemapAllShapes(&palette_);
  _pelSetForcedDetail(1);  // the finest level, as a near camera would see it
  DrawAndCompare(&o, "sinking");
}

}  // namespace
