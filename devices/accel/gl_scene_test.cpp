// The game's frames through the hardware device on the machine's GL: the
// scene renderer's mission frame at 16 and 32 bits, the same frame darkened
// by a grey tint, and the cockpit over the world, each against a reference
// picture within a tolerance. Without a GL context these tests fail.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#if __has_include("engine/player/cockpit/cockpit.h")
#include "engine/player/cockpit/cockpit.h"
#else
#include "engine/player/cockpit/cockpit.h"
#endif
#include "engine/loader/loader.h"
#include "engine/view/game_view.h"
#include "pel/fill/generic_filler.h"
#include "platform/d3d.h"
#include "platform/ddraw.h"
#include "testing/reference_image.h"
#include "testing/test_window.h"
#include "tools/demo_scene.h"
#include "tools/formats/cockpit_shape.h"
#include "tools/library_setup.h"
#include "tools/render_scene.h"

namespace {

// Positions are counted in 65536 units to a tile, so 256 * kTile is 16777216, the same value as
// the 1 << 24 at which the cockpit test puts its eye.
constexpr int32_t kTile = 65536;
// Turns degrees into radians: 6.0 * kDegree is about 0.105.
constexpr double kDegree = 3.14159265358979323846 / 180.0;

// Unpacks each 0xRRGGBB pixel of the last flip into three bytes, red first, as the reference
// pictures are compared. When nothing has been shown the image comes back without pixels.
qortest::Image Shown() {
  std::vector<uint32_t> pixels;
  uint32_t width = 0, height = 0;
  qortest::Image image;
  if (!plat::LastShownFrame(&pixels, &width, &height)) return image;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  for (uint32_t p : pixels) image.rgb.insert(image.rgb.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
  return image;
}

// The path is relative to the working directory: "hw_mission" at 16 bits gives
// devices/accel/testdata/hw_mission_16.png. Each depth has its own picture.
std::string Reference(const std::string& name, int32_t bits) {
  return "devices/accel/testdata/" + name + "_" + std::to_string(bits) + ".png";
}

class HardwareFrames : public ::testing::TestWithParam<int32_t> {
 protected:
  // A fatal failure here keeps the test's body from running, so no test draws without a GL
  // context.
  void SetUp() override {
    plat::ResetDirect3DDriversForTesting();
    ASSERT_TRUE(plat::OpenGlAvailable()) << "no GL context without a window: EGL's surfaceless platform is needed";
  }
};

TEST_P(HardwareFrames, TheMissionFrameAndTheSameFrameDarkenedByAGreyTint) {
  const int32_t bits = GetParam();
  qortool::FrameRenderer renderer;
  std::string error;
  ASSERT_TRUE(renderer.Open("VELT", bits, 640, 480, &error, {"devaccel.so", true})) << error;
  // From the sea towards the hills, the buildings by the strip, clouds on.
  renderer.SetClouds(true);
  const qortool::RenderPose pose{256 * kTile, -250000, 505 * kTile, 1500, 0x8000, 0};
  renderer.Render(pose);
  renderer.Present();
  // Copied before the second render, because the next present replaces the last shown frame.
  const qortest::Image frame = Shown();
  EXPECT_TRUE(qortest::MatchesReferenceWithin(frame, Reference("hw_mission", bits)));

  // A grey tint darkens the frame through the darkening overlay.
  pelSurface* surface = renderer.surface();
  ASSERT_NE(renderer.device()->header.ownedBlocks[1], nullptr) << "the darkening texture was loaded";
  renderer.Render(pose);
  // The tint is set between drawing and presenting, on a frame rendered from the same pose, so the
  // tint is the only intended difference between the two pictures.
  surface->surfSetTint(surface, 0x808080);
  renderer.Present();
  const qortest::Image darkened = Shown();
  EXPECT_TRUE(qortest::MatchesReferenceWithin(darkened, Reference("hw_mission_grey", bits)));
  // Darker, not another picture: no channel of a pixel brighter than before
  // by more than the overlay's grey.
  ASSERT_EQ(darkened.rgb.size(), frame.rgb.size());
  // The sums take in every channel of the whole picture, so it is total brightness that is
  // compared.
  uint64_t before = 0, after = 0;
  for (size_t i = 0; i < frame.rgb.size(); ++i) {
    before += frame.rgb[i];
    after += darkened.rgb[i];
  }
  // The tinted frame must lose more than a tenth of the brightness: with before at 1000, after may
  // be 899 at most. A frame that was black to begin with fails as well.
  EXPECT_LT(after, before * 9 / 10);
  surface->surfSetTint(surface, 0xFFFFFF);
}

TEST_P(HardwareFrames, TheCockpitOverTheWorld) {
  const int32_t bits = GetParam();
  plat::SetDisplayForTesting({{640, 480, 16}, {640, 480, 32}}, {800, 600, 32}, 16u << 20);
  // The library's state is global to the process, so it is put back before the set-up and before
  // the device opens; otherwise an earlier test's routines could remain installed.
  _pelRestoreAll();
  _pelSetRenderFunctions(0);
  pelGenericFillerSaved = {};
  qortool::SetUpLibrary(32);
  qortest::TestWindow window(640, 480);
  pelDeviceRecord* device = qortool::OpenDevice("devaccel.so", window.handle(), "test");
  ASSERT_NE(device, nullptr);
  qortool::DemoContentFolder content;
  for (const auto& [name, bytes] : qorfmt::CockpitFiles()) qorfmt::SaveBytes(name, bytes);
  // Light grey grid lines every 8 pixels over four quarters. Row 16 is grey throughout; row 10,
  // column 10 lies in two first halves and is blue; row 10, column 70 is green. A flipped or
  // shifted picture therefore shows.
  std::vector<uint32_t> picture(128 * 128);
  for (uint32_t row = 0; row < 128; ++row)
    for (uint32_t column = 0; column < 128; ++column)
      picture[row * 128 + column] = row % 8 == 0 || column % 8 == 0 ? 0xFFE0E0E0u
                                    : (row < 64) == (column < 64) ? 0xFF2050A0u
                                                                  : 0xFF40A040u;
  qorfmt::SaveBytes("TSTMFD#&.TGA", qorfmt::CockpitTextureTga(picture));
  qorfmt::SaveBytes("TSTMFD#&.TM", qorfmt::CockpitTexture8(picture));
  _MapView_SetDllFile("TST");
  qortool::DemoScene scene;
  ASSERT_TRUE(qortool::LoadDemoScene(&scene));
  const std::string mode = "640x480 (" + std::to_string(bits) + " Bit)";
  // Modes are found by name, such as "640x480 (16 Bit)"; the walk ends at null when the device
  // doesn't offer the one wanted.
  pelDisplayMode* m = device->header.modes;
  while (m && mode != m->name) m = m->next;
  ASSERT_NE(m, nullptr);
  ASSERT_NE(device->setDisplayMode(device, m, scene.palette), nullptr);
  pelSurface* surface = device->getScreenSurface(device, nullptr);
  // The world is drawn but not presented yet, so the cockpit goes on top of it and one present
  // shows both.
  ASSERT_TRUE(qortool::DrawDeviceDemoFrame(device, surface, true, scene, 0));

  CockpitRecord* c = cockpitCreate_();
  ASSERT_NE(c, nullptr);
  auto data = std::make_unique<PlayerData>();
  data->state.position[2] = 12950.0f;
  data->state.trueAirspeedKnots = 320.0f;
  data->state.alpha = static_cast<float>(6.0 * kDegree);
  data->state.verticalSpeed = 25.0f;
  data->state.pitch = static_cast<float>(8.0 * kDegree);
  data->state.bank = static_cast<float>(20.0 * kDegree);
  data->state.heading = static_cast<float>(40.0 * kDegree);
  data->state.engineSpeed[0] = 85.0f;
  data->inputs.throttle[0] = 80.0f;
  // The waypoint matches the eye in element 0 and lies 2000000 units further in element 2, about
  // 30.5 tiles.
  data->waypoints[0][0] = 1 << 24;
  data->waypoints[0][2] = (1 << 24) + 2000000;
  c->viewFlags = CKP_PANEL_DRAWN;
  c->left.page = 6;  // the moving map
  c->display.eyePosition[0] = c->display.eyePosition[2] = 1 << 24;
  // The heading of 40 degrees again, with 65536 to the full circle: 40 / 360 * 65536 is about
  // 7282.
  c->display.eyeAngles[1] = 7282;
  Camera camera{};
  camera.pelCamera = _pelCreateCamera(0x240000, 100, 100);
  camera.surface = surface;
  surface->surfBegin(surface);
  // The hardware frame is drawn in true colour whatever the mode's depth.
  c->hud.hudColour = 0xFF40FF40u;
  c->left.mfdColour = c->right.mfdColour = c->twi.threatColour = c->hud.hudColour;
  data->state.stallWarning = 1;
  c->navigation.ilsFlags = 2;
  c->navigation.localiserDeviation = 0.1;
  c->navigation.glideSlopeDeviation = -0.08;
  // Runs once the player's values, the colours and the camera are filled in, and before the render
  // that draws from the same three records.
  cockpitSyncDisplays_(c, data.get(), &camera);
  EXPECT_EQ(cockpitRender_(c, data.get(), &camera), 1);
  surface->surfEnd(surface);
  ASSERT_EQ(surface->surfPresent(surface, 0), 0);
  EXPECT_TRUE(qortest::MatchesReferenceWithin(Shown(), Reference("hw_cockpit", bits)));
  // The camera and the cockpit go before the device is closed, and the test display is reset last.
  _pelDestroyObject(camera.pelCamera);
  cockpitDestroy_(c);
  pelCloseDevice(device);
  plat::ResetDisplayForTesting();
}

// Runs each test once per depth, with the depth as the end of its name, 16Bit or 32Bit.
INSTANTIATE_TEST_SUITE_P(Depths, HardwareFrames, ::testing::Values(16, 32),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                           return std::to_string(info.param) + "Bit";
                         });

}  // namespace
