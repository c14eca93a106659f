// pel_demo's scene drawn as the program draws it: the same set-up calls, the
// same content writer, the same frame, compared with reference pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "testing/reference_image.h"
#include "tools/demo_scene.h"
#include "testing/demo_scene_checks.h"

namespace {

// Library state is global and outlives a test, so the fixture resets it on both sides of each one.
// Nothing here calls GetParam(), which lets the unparameterised test below share the fixture.
class PelDemoScene : public ::testing::TestWithParam<int32_t> {
 protected:
  void SetUp() override {
    // A freshly loaded library, as the program starts with.
    _pelRestoreAll();
    _pelSetRenderFunctions(0);
    pelGenericFillerSaved = {};
  }
  void TearDown() override {
    // By now the test's local screen descriptor is out of scope, so the library's selected screen
    // is emptied.
    pelScreen = {};
    _pelRestoreAll();
  }
};

TEST_P(PelDemoScene, ShowsEveryShapeLitAndTextured) {
  const int32_t bits = GetParam();
  pelMemoryScreen screen{qortool::kPelDemoWidth, qortool::kPelDemoHeight, qortool::kPelDemoWidth,
                         qortool::kPelDemoHeight, nullptr, nullptr};
  qortool::SetUpPelDemo(bits, &screen);
  // Must come before the load, which finds its files by name in the current folder; the destructor
  // restores the former folder even when an assertion returns early.
  qortool::DemoContentFolder content;
  qortool::DemoScene scene;
  ASSERT_TRUE(qortool::LoadDemoScene(&scene));
  qortool::DrawPelDemoFrame(scene, 0);

  const std::string reference = "tools/testdata/pel_demo" + std::to_string(bits) + ".png";
  // An 8-bit screen holds palette indices, so its capture needs the scene's palette, and only
  // there are pixels counted by colour ramp.
  if (bits == 8) {
    demotest::ExpectEveryShape(demotest::RampPixels());
    EXPECT_TRUE(qortest::MatchesReference(qortest::CaptureScreen(demotest::PaletteOf(*scene.palette)), reference));
  } else {
    EXPECT_TRUE(qortest::MatchesReference(qortest::CaptureScreen32(), reference));
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, PelDemoScene, ::testing::Values(8, 32));

TEST_F(PelDemoScene, TheShapesTurnFromFrameToFrame) {
  pelMemoryScreen screen{qortool::kPelDemoWidth, qortool::kPelDemoHeight, qortool::kPelDemoWidth,
                         qortool::kPelDemoHeight, nullptr, nullptr};
  qortool::SetUpPelDemo(8, &screen);
  qortool::DemoContentFolder content;
  qortool::DemoScene scene;
  ASSERT_TRUE(qortool::LoadDemoScene(&scene));
  qortool::DrawPelDemoFrame(scene, 0);
  const std::map<int, int> first = demotest::RampPixels();
  // From frame 0 to 40 the jet's turn goes from 0 to 12000 and the tank's from 20000 to 23600.
  qortool::DrawPelDemoFrame(scene, 40);
  const std::map<int, int> later = demotest::RampPixels();
  demotest::ExpectEveryShape(later);
  EXPECT_NE(first.at(demotest::kJetRamp), later.at(demotest::kJetRamp)) << "the jet turns";
  EXPECT_NE(first.at(demotest::kTankRamp), later.at(demotest::kTankRamp)) << "the tank turns";
}

}  // namespace
