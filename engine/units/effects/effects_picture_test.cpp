// Pictures of the effects at 8 and 32 bits, drawn by the 3D library through
// each class's own drawing callback: a fireball with its smoke puffs and
// embers and a far trail drawn as lines; and from above a crater, sea
// ripples and a near trail drawn as a ribbon; the three kinds of tracer as
// fading lines; a smoke column and a bullet's splash.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/objects/class_registry.h"
#include "engine/units/effects_fixture.h"
#include "pel/fill/generic_filler.h"
#include "pel/fill/landscape.h"
#include "pel/scene/draw_list.h"
#include "pel/shape/draw_test_fixture.h"
#include "testing/reference_image.h"
#include "tools/formats/effect_content.h"
#include "engine/units/weapons/bullet.h"
#include "engine/units/effects/effect_drawing.h"
#include "engine/units/effects/smokegen.h"
#include "engine/units/effects/splash.h"

namespace {

qortest::Palette Greys() {
  qortest::Palette p{};
  for (int i = 0; i < 256; ++i) p[size_t(i)] = {uint8_t(i), uint8_t(i), uint8_t(i)};
  return p;
}

class EffectPictureTest : public drawtest::DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    for (const auto& [name, bytes] : qorfmt::EffectContentFiles()) Put(name, bytes);
    explosion2Textures.loaded = 0;
    ASSERT_EQ(_OM_InitObjectManager(&links_), 1);
    classInit_();
    OM_TickLength = 40;
    // Grey tables: a puff brightens what lies under it by its level, and so
    // does fire, twice as much.
    puff_.resize(256 * 256);
    fire_.resize(256 * 256);
    for (int row = 0; row < 256; ++row)
      for (int c = 0; c < 256; ++c) {
        puff_[size_t(row) * 256 + size_t(c)] = uint8_t(std::min(255, c + (row & 15) * 8));
        fire_[size_t(row) * 256 + size_t(c)] = uint8_t(std::min(255, c + (row & 15) * 16));
      }
    rendererEffectColourTables = {{puff_.data(), puff_.data()}, fire_.data(), puff_.data(), puff_.data()};
    // Shaded lines (the tracers) go through the current table.
    effects::SelectColourTable(puff_.data());
  }
  void TearDown() override {
    rendererEffectColourTables = {};
    pelLevelTable = nullptr;
    _OM_CleanUp(1);
    DrawTest::TearDown();
  }

  // The objects seen from the camera place, pitched down by the angle.
  void DrawAndCompare(const std::vector<ObjectId>& ids, const std::string& name, const int32_t* eye, uint16_t pitch) {
    for (const int bytes : {1, 4}) {
      Select(160, 120, bytes);
      rendererBitsPerPixel = bytes == 1 ? 8 : 32;
      // The depth's render functions with the generic filler over them.
      pelGenericFillerSaved = {};
      rendererRegisterLandscapeFillers_();
      _pelSetMyClipArea(0, 0, 159, 119);
      _pelCls();
      _pelZBCls();
      _pelClearObjects();
      pelObject* camera = _pelCreateCamera(0x7FFFFFFF, 100, 100);
      _pelMoveTo(camera, eye[0], eye[1], eye[2]);
      _pelRotateTo(camera, pitch, 0, 0);
      _pelSelectCamera(camera);
      // The scene renderer measures every object (its culling) before the frame.
      for (ObjectId id : ids) {
        PELGETMAXEXTENT(OM_p_GetViewObject_(id));
        _pelInsertObject(OM_p_GetViewObject_(id));
      }
      _pelDrawObjects();
      _pelDestroyObject(camera);
      const bool eightBit = bytes == 1;
      const qortest::Image picture = eightBit ? qortest::CaptureScreen(Greys()) : qortest::CaptureScreen32();
      EXPECT_TRUE(qortest::MatchesReference(picture, "engine/units/effects/testdata/" + name + (eightBit ? "8" : "32") + ".png"));
    }
  }

  OM_ModuleLinks links_{};
  std::vector<uint8_t> puff_, fire_;
};

TEST_F(EffectPictureTest, FireballAndTrail) {
  PELINITRND(2024);
  const int32_t blast[3] = {1000000, -2500, 1000000};
  const ObjectId fireball = explosion2Spawn_(blast, nullptr, 7000, EXPLOSION2_BLAST);
  contrailSetParameters_(2, 32, 0);
  const int32_t start[3] = {990000, -6000, 990000};
  const ObjectId trail = _OM_idCreateObject(contrailClassId);
  OM_Send(trail, OMSlot::Setup, reinterpret_cast<OM_Word>(start), 0);
  for (int i = 0; i < 20; ++i) {
    const int32_t p[3] = {990000 + i * 900, -6000 + i * 150, 990000 + i * 400};
    OM_Send(trail, OMSlot::ContrailPoint, reinterpret_cast<OM_Word>(p), 255);
  }
  for (int tick = 0; tick < 12; ++tick) _OM_DoAI(40);
  const int32_t eye[3] = {1000000, -3000, 985000};
  DrawAndCompare({fireball, trail}, "effects", eye, 3000);
}

template <typename Block>
ObjectId Make(uint16_t classId, const Block& block) {
  const ObjectId id = _OM_idCreateObject(classId);
  OM_Send(id, OMSlot::Setup, reinterpret_cast<OM_Word>(&block), 0);
  _OM_MakeActive(id);
  return id;
}

TEST_F(EffectPictureTest, CraterRipplesAndRibbonFromAbove) {
  PELINITRND(77);
  const CraterBlock crater = {997000, 1001000, 2500};
  const ObjectId hole = Make(craterClassId, crater);
  const SeaRippleBlock rings = {1003500, 999000, 250, 3, 2000, 3, 300, 150};
  const ObjectId ripple = Make(seaRippleClassId, rings);
  contrailSetParameters_(2, 256, 0);
  const int32_t start[3] = {995000, -5000, 997000};
  const ObjectId trail = Make(contrailClassId, start);
  OM_MakeBenign_(trail);
  for (int tick = 0; tick < 12; ++tick) {
    const int32_t p[3] = {995000 + tick * 800, -5000, 997000 + tick * 150};
    OM_Send(trail, OMSlot::ContrailPoint, reinterpret_cast<OM_Word>(p), 255);
    _OM_DoAI(40);
  }
  const int32_t eye[3] = {1000000, -12000, 1000000};
  DrawAndCompare({hole, ripple, trail}, "ground_marks", eye, 16384);
}

// Ordinary, bright and long-range tracers crossing the view, three young
// ones and one a tick old, each a head line and segments fading back.
TEST_F(EffectPictureTest, FadingTracers) {
  struct Shot {
    int32_t y;
    uint32_t cannonLook, rocketLook;
  };
  std::vector<ObjectId> ids;
  auto fire = [&](const Shot& s) {
    BulletSetupBlock b{};
    b.owner = 0xFFFE;
    b.position[0] = 990000;
    b.position[1] = s.y;
    b.position[2] = 995000;
    b.angles[1] = 0x4000;
    b.speed = 800000;
    b.damage = 10;
    b.drawn = 1;
    b.life = 12000;
    b.cannonLook = s.cannonLook;
    b.rocketLook = s.rocketLook;
    ids.push_back(Make(bulletClassId, b));
  };
  for (const Shot& s : {Shot{-4200, 0, 0}, Shot{-3000, 0, 1}, Shot{-1800, 1, 0}}) fire(s);
  for (int tick = 0; tick < 2; ++tick) _OM_DoAI(40);
  fire({-3600, 0, 0});
  _OM_DoAI(40);
  const int32_t eye[3] = {1000000, -3000, 985000};
  DrawAndCompare(ids, "tracers", eye, 0);
}

// A column of smoke rising from a fixed place, and the spray of a bullet
// striking the ground beside it.
TEST_F(EffectPictureTest, SmokeColumnAndSplash) {
  PELINITRND(5);
  const SmokeGenBlock column = {1000000, -200, 1000000, 1, 300, 40, 0xFFFF, OM_NO_OBJECT, 60, 80};
  const ObjectId smoke = Make(smokegenClassId, column);
  for (int tick = 0; tick < 40; ++tick) _OM_DoAI(40);
  const SplashBlock spray = {1000800, -50, 996000, 0, -1000, 0};
  const ObjectId splash = Make(splashClassId, spray);
  for (int tick = 0; tick < 3; ++tick) _OM_DoAI(40);
  const int32_t eye[3] = {1000000, -2000, 990000};
  DrawAndCompare({smoke, splash}, "smoke_splash", eye, 2000);
}

}  // namespace
