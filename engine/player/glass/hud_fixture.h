// Test helpers of the head-up display: a HUD on a small memory screen.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/player/glass/hud.h"
#include "engine/view/game_view.h"
#include "pel/fill/filler_fixture.h"
#include "testing/reference_image.h"

namespace hudtest {

// A HUD whose combiner is a square of 1000 units, 3266 in front of a camera
// at the origin looking along +z, so that the ladder's 2/7 of a unit spans
// 5 degrees; the design eye is the camera, and the screen is 208 x 160 with
// 490 pixels per unit of view tangent.
class HudTest : public filltest::FillerTest {
 protected:
  void SetUp() override {
    FillerTest::SetUp();
    Reset();
  }
  void Reset() {
    hudInit_(&hud_);
    std::memset(static_cast<void*>(&nav_), 0, sizeof nav_);
    dMatrixIdentity_(&nav_.eyeMatrix);
    std::memset(static_cast<void*>(&ils_), 0, sizeof ils_);
    hud_.navRecord = &nav_;
    hud_.ilsRecord = &ils_;
    const dVector origin{0, 0, 0};
    dispSetEye_(&hud_.context, &origin, 0, 0, 0);
    dispSetViewpoint_(&hud_.context, &origin);
    const int32_t corner[3] = {-500, 500, 3266}, cornerU[3] = {500, 500, 3266}, cornerV[3] = {-500, -500, 3266};
    hudSetPlane_(&hud_, corner, cornerU, cornerV, 3266.0);
    dispSetScreen_(&hud_.context, 104, 80, 490, 490);
    std::memset(static_cast<void*>(&jet_), 0, sizeof jet_);
    jet_.selectedStore = 30;
    std::memset(static_cast<void*>(&camera_), 0, sizeof camera_);
    camera_.frameDelta = 40;
  }

  // Draws the HUD in green on the screen of 1 or 4 bytes a pixel and
  // compares it with testdata/<name>8.png or <name>32.png.
  void DrawAndCompare(const char* name, int bytes) {
    hud_.hudColour = bytes == 1 ? 7 : 0x64FF64;
    ASSERT_TRUE(hudDraw_(&hud_, &jet_, &camera_));
    const std::string reference = std::string("engine/player/glass/testdata/") + name + (bytes == 1 ? "8" : "32") + ".png";
    if (bytes == 1) {
      qortest::Palette palette{};
      palette[7] = {100, 255, 100};
      EXPECT_TRUE(qortest::MatchesReference(qortest::CaptureScreen(palette), reference));
    } else {
      EXPECT_TRUE(qortest::MatchesReference(qortest::CaptureScreen32(), reference));
    }
  }

 public:
  HudRecord hud_;
  CockpitDisplayState nav_;
  LandingBombRecord ils_;
  PlayerData jet_;
  Camera camera_;
};

}  // namespace hudtest
