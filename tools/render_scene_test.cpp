// Frames of the scene renderer over a generated landscape, drawn as
// render_frame draws them, compared with reference pictures.
#include <gtest/gtest.h>

#include <string>

#include "testing/demo_scene_checks.h"
#include "testing/reference_image.h"
#include "tools/render_scene.h"

namespace {

constexpr int32_t kTile = 65536;

struct Pose {
  const char* name;
  qortool::RenderPose pose;
};

class RenderFrames : public ::testing::TestWithParam<int32_t> {};

TEST_P(RenderFrames, FixedPosesMatchTheirReferences) {
  const int32_t bits = GetParam();
  qortool::FrameRenderer renderer;
  std::string error;
  ASSERT_TRUE(renderer.Open("VELT", bits, 320, 240, &error)) << error;
  const std::array<int32_t, 3> buildings = renderer.BuildingsAt();
  const Pose poses[] = {
      {"level", {256 * kTile, -60000, 200 * kTile, 1200, 0, 0}},
  };
  for (const Pose& p : poses) {
    renderer.Render(p.pose);
    renderer.SelectFrame();
    const qortest::Image image =
        bits == 8 ? qortest::CaptureScreen(demotest::PaletteOf(renderer.palette())) : qortest::CaptureScreen32();
    EXPECT_TRUE(qortest::MatchesReference(
        image, std::string("tools/testdata/render_") + p.name + (bits == 8 ? "8" : "32") + ".png"))
        << p.name;
  }
  (void)buildings;
}

INSTANTIATE_TEST_SUITE_P(Depths, RenderFrames, ::testing::Values(8, 32));

}  // namespace
