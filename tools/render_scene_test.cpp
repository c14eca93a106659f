// Frames of the scene renderer over a generated landscape, drawn as
// render_frame draws them, compared with reference pictures.
#include <gtest/gtest.h>

#include <string>

#include "engine/view/sky_clouds.h"
#include "pel/fill/terrain.h"
#include "testing/demo_scene_checks.h"
#include "testing/reference_image.h"
#include "tools/render_scene.h"

namespace {

constexpr int32_t kTile = 65536;

struct Pose {
  const char* name;
  qortool::RenderPose pose;
};

class RenderFrames : public ::testing::TestWithParam<int32_t> {
 protected:
  static void Expect(qortool::FrameRenderer& renderer, int32_t bits, const Pose& p) {
    renderer.Render(p.pose);
    renderer.SelectFrame();
    const qortest::Image image =
        bits == 8 ? qortest::CaptureScreen(demotest::PaletteOf(renderer.palette())) : qortest::CaptureScreen32();
    EXPECT_TRUE(qortest::MatchesReference(
        image, std::string("tools/testdata/render_") + p.name + (bits == 8 ? "8" : "32") + ".png"))
        << p.name;
  }
};

TEST_P(RenderFrames, FixedPosesMatchTheirReferences) {
  const int32_t bits = GetParam();
  qortool::FrameRenderer renderer;
  std::string error;
  ASSERT_TRUE(renderer.Open("VELT", bits, 320, 240, &error)) << error;
  // Among the buildings beside the strip: low over the strip, looking past
  // the row.
  const std::array<int32_t, 3> b = renderer.BuildingsAt();
  const int32_t ground = HeightAt(b[0] + 2 * kTile, b[2] - 3 * kTile / 2);
  const Pose poses[] = {
      {"level", {256 * kTile, -250000, 505 * kTile, 1500, 0x8000, 0}},  // from the sea towards the hills
      {"dive", {20 * kTile, -600000, 100 * kTile, 0x3000, 0x4000, 0}},
      {"bank", {150 * kTile, -300000, 400 * kTile, 1000, 0x4000, 0x2AAB}},  // 60 degrees
      {"corner", {kTile, -200000, kTile, 2000, 0x2000, 0}},
      {"statics", {b[0] + 2 * kTile, ground - 20000, b[2] - 3 * kTile / 2, 2000, 0xE980, 0}},
      {"below_ground", {256 * kTile, 1000, 505 * kTile, 0, 0x8000, 0}},
  };
  for (const Pose& p : poses) Expect(renderer, bits, p);
}

// The cloud layer seen from below, from above and from inside (the haze
// alone), the sun with its lens flare, and the moon at night.
TEST_P(RenderFrames, CloudsSunAndMoonMatchTheirReferences) {
  const int32_t bits = GetParam();
  qortool::FrameRenderer renderer;
  std::string error;
  ASSERT_TRUE(renderer.Open("VELT", bits, 320, 240, &error)) << error;
  renderer.SetClouds(true);
  const int32_t top = cloudTopHeight, base = cloudBaseHeight;
  ASSERT_LT(top, base) << "the top lies higher (smaller y)";
  const std::array<uint16_t, 2> sun = renderer.TowardsSun();
  const Pose poses[] = {
      {"clouds_below", {200 * kTile, base + 20000, 300 * kTile, 0xF400, 0x2000, 0}},
      {"clouds_above", {200 * kTile, top - 30000, 300 * kTile, 0x0C00, 0x2000, 0}},
      {"clouds_inside", {200 * kTile, (top + base) / 2, 300 * kTile, 0, 0x2000, 0}},
  };
  for (const Pose& p : poses) Expect(renderer, bits, p);
  renderer.SetClouds(false);
  const Pose sunPose{"sun", {200 * kTile, -300000, 300 * kTile, static_cast<uint16_t>(sun[0] + 0x300),
                             static_cast<uint16_t>(sun[1] + 0x500), 0}};
  Expect(renderer, bits, sunPose);
  EXPECT_NE(rendererSunX, SUN_NOT_SEEN) << "the sun is in view";
  renderer.SetNight(true);
  Expect(renderer, bits, {"moon", sunPose.pose});
  renderer.SetNight(false);
}

INSTANTIATE_TEST_SUITE_P(Depths, RenderFrames, ::testing::Values(8, 32));

}  // namespace
