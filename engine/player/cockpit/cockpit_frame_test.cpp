// The cockpit drawn over a rendered frame through devsoft, as the game draws
// it: the demo scene in a full-screen mode, then the panel model with its
// needles, lamps, texture-drawn gauges and the moving map on the left MFD,
// and the HUD, at 8 and at 32 bits.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "devices/software/software_fixture.h"
#include "engine/player/cockpit/cockpit.h"
#include "engine/view/game_view.h"
#include "testing/demo_scene_checks.h"
#include "testing/reference_image.h"
#include "tools/demo_scene.h"
#include "tools/formats/cockpit_shape.h"
#include "tools/formats/instrument_colours.h"
#include "tools/formats/pel_formats.h"
#include "tools/library_setup.h"

namespace softtest {
namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;

class CockpitFrame : public SoftwareDevice, public ::testing::WithParamInterface<int32_t> {
 protected:
  void SetUp() override {
    SoftwareDevice::SetUp();
    _pelRestoreAll();
    _pelSetRenderFunctions(0);
    pelGenericFillerSaved = {};
    qortool::SetUpLibrary(GetParam());
  }
  // The device's 640x480 screen at the test's depth, set with the scene's
  // palette; nullptr (a failure recorded) when the mode cannot be set.
  pelSurface* Screen640x480(const qortool::DemoScene& scene) {
    const std::string mode = GetParam() == 8 ? "640x480 (8 Bit)" : "640x480 (32 Bit)";
    pelDisplayMode* m = device_->header.modes;
    while (m && std::string(m->name) != mode) m = m->next;
    if (!m || !device_->setDisplayMode(device_, m, scene.palette)) {
      ADD_FAILURE() << "no " << mode << " mode";
      return nullptr;
    }
    return device_->getScreenSurface(device_, nullptr);
  }
};

TEST_P(CockpitFrame, GaugesLampsAndMapOverTheWorld) {
  const int32_t bits = GetParam();
  Open("devsoft.so");
  device_->choosePixelFormat(device_, bits);
  qortool::DemoContentFolder content;
  for (const auto& [name, bytes] : qorfmt::CockpitFiles()) qorfmt::SaveBytes(name, bytes);
  // A map picture of four coloured quarters with a grid.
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
  // Like every mission palette, the frame's palette holds the instrument
  // colours that the panel's 8-bit textures are made of.
  for (size_t i = 0; i < qorfmt::kInstrumentColours.size(); ++i) {
    const qorfmt::InstrumentColour& k = qorfmt::kInstrumentColours[i];
    scene.palette->entries[size_t(qorfmt::kInstrumentFirst) + i] = {k.red, k.green, k.blue, 0};
  }
  pelSurface* surface = Screen640x480(scene);
  ASSERT_NE(surface, nullptr);
  ASSERT_TRUE(qortool::DrawDeviceDemoFrame(device_, surface, true, scene, 0));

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
  data->waypoints[0][0] = 1 << 24;
  data->waypoints[0][2] = (1 << 24) + 2000000;
  c->viewFlags = CKP_PANEL_DRAWN;
  c->left.page = 6;
  c->display.eyePosition[0] = c->display.eyePosition[2] = 1 << 24;
  c->display.eyeAngles[1] = 7282;  // 40 degrees

  Camera camera{};
  // The game view's camera range. The library compares each axis of an
  // object's offset from the camera against the range in 32 bits, so a range
  // of 0x7FFFFFFF would leave out every part placed right of, below or ahead
  // of the eye, and only the panel model itself, at the camera, would be drawn.
  camera.pelCamera = _pelCreateCamera(0x240000, 100, 100);
  camera.surface = surface;
  surface->surfBegin(surface);
  // The colours the game view gives the displays.
  c->hud.hudColour = surface->surfColourToPixel(surface, 0xFF40FF40u);
  c->left.mfdColour = c->right.mfdColour = c->twi.threatColour = c->hud.hudColour;
  data->state.stallWarning = 1;  // a lit lamp
  // On an ILS approach: the ADI's localiser and glide-slope bars show.
  c->navigation.ilsFlags = 2;
  c->navigation.localiserDeviation = 0.1;
  c->navigation.glideSlopeDeviation = -0.08;
  cockpitSyncDisplays_(c, data.get(), &camera);
  EXPECT_EQ(cockpitRender_(c, data.get(), &camera), 1);
  // Every part of the panel, the ILS bars, throttle and stick with them,
  // lies in the view the panel was drawn with.
  for (int i = 0; i < COCKPIT_PARTS; ++i) EXPECT_NE(_pelGetViewPosition(c->parts[i], nullptr), nullptr) << "part " << i;
  surface->surfBegin(surface);

  const std::string reference = "engine/player/cockpit/testdata/cockpit" + std::to_string(bits) + ".png";
  if (bits == 8) EXPECT_TRUE(qortest::MatchesReference(qortest::CaptureScreen(demotest::PaletteOf(*scene.palette)), reference));
  else EXPECT_TRUE(qortest::MatchesReference(qortest::CaptureScreen32(), reference));
  _pelDestroyObject(camera.pelCamera);
  cockpitDestroy_(c);
}

// Panel pictures of 16 x 16 texels, true colour only: the 8-bit textures are
// their copies. Drawing the panel model and copying the gauges into them
// stays inside the texture blocks.
TEST_P(CockpitFrame, SmallPanelPicturesDrawInsideTheirTextures) {
  const int32_t bits = GetParam();
  Open("devsoft.so");
  device_->choosePixelFormat(device_, bits);
  qortool::DemoContentFolder content;
  qorfmt::TgaImage small;
  small.width = small.height = 16;
  small.pixels.assign(16 * 16, 0xFF806040u);
  for (const auto& [name, bytes] : qorfmt::CockpitFiles()) {
    const bool picture = name == qorfmt::kCockpitGaugesTga || name == qorfmt::kCockpitPanel2Tga ||
                         name == qorfmt::kCockpitPanel5Tga;
    if (name.ends_with(".TM")) continue;
    qorfmt::SaveBytes(name, picture ? qorfmt::WriteTga(small) : bytes);
  }

  qortool::DemoScene scene;
  ASSERT_TRUE(qortool::LoadDemoScene(&scene));
  pelSurface* surface = Screen640x480(scene);
  ASSERT_NE(surface, nullptr);

  CockpitRecord* c = cockpitCreate_();
  ASSERT_NE(c, nullptr);
  if (bits == 8) _pelRemapAllShapes(scene.palette);
  auto data = std::make_unique<PlayerData>();
  data->state.position[2] = 12950.0f;
  data->state.alpha = static_cast<float>(6.0 * kDegree);
  c->viewFlags = CKP_PANEL_DRAWN;
  Camera camera{};
  camera.pelCamera = _pelCreateCamera(0x240000, 100, 100);
  camera.surface = surface;
  surface->surfBegin(surface);
  cockpitSyncDisplays_(c, data.get(), &camera);
  EXPECT_EQ(cockpitRender_(c, data.get(), &camera), 1);
  for (int which : {CKP_TEX_GAUGES, CKP_TEX_PANEL2, CKP_TEX_PANEL5}) {
    pelSurface* texture = cockpitPanelTexture_(c, which, surface);
    ASSERT_NE(texture, nullptr) << which;
    EXPECT_EQ(texture->header.modes->height, 256u) << "a whole texture, the picture followed by zeros";
  }
  surface->surfEnd(surface);
  _pelDestroyObject(camera.pelCamera);
  cockpitDestroy_(c);
}

// The attitude indicator read as a pilot reads it: the share of its ball
// that shows sky, and on which side of the ball, as the jet pitches and
// banks. Level, the horizon halves the ball behind the aircraft symbol;
// ten degrees nose up or down turn a tenth of the ball's face between sky
// and ground; a bank of 30 degrees tilts the horizon as the world's horizon
// tilts in the flight picture, higher on the left, so the ball's left half
// shows less sky than its right.
TEST_P(CockpitFrame, AttitudeIndicatorShowsPitchAndBank) {
  const int32_t bits = GetParam();
  Open("devsoft.so");
  device_->choosePixelFormat(device_, bits);
  qortool::DemoContentFolder content;
  for (const auto& [name, bytes] : qorfmt::CockpitFiles()) qorfmt::SaveBytes(name, bytes);
  qortool::DemoScene scene;
  ASSERT_TRUE(qortool::LoadDemoScene(&scene));
  pelSurface* surface = Screen640x480(scene);
  ASSERT_NE(surface, nullptr);
  CockpitRecord* c = cockpitCreate_();
  ASSERT_NE(c, nullptr);
  if (bits == 8) _pelRemapAllShapes(scene.palette);
  auto data = std::make_unique<PlayerData>();
  c->viewFlags = CKP_PANEL_DRAWN;
  Camera camera{};
  camera.pelCamera = _pelCreateCamera(0x240000, 100, 100);
  camera.surface = surface;

  struct Reading {
    double sky = 0, skyLeft = 0, skyRight = 0;  // shares of the classified pixels
  };
  auto read = [&](double pitch, double bank) {
    Reading r;
    data->state.pitch = static_cast<float>(pitch * kDegree);
    data->state.bank = static_cast<float>((bank < 0 ? bank + 360 : bank) * kDegree);
    surface->surfBegin(surface);
    EXPECT_EQ(cockpitRender_(c, data.get(), &camera), 1);
    // Where the ball lies on the screen, from its view position and size.
    pelObject* ball = c->parts[CKP_ADI_SPHERE];
    const int32_t* v = _pelGetViewPosition(ball, nullptr);
    EXPECT_NE(v, nullptr);
    if (!v || v[2] <= 0) return r;
    const double cx = 320 + double(pelState.focalScaleX) * v[0] / v[2];
    const double cy = 240 + double(pelState.focalScaleY) * v[1] / v[2];
    const double radius = double(pelState.focalScaleY) * _pelGetMaxExtent(ball) / v[2];
    EXPECT_GT(radius, 8.0);
    surface->surfBegin(surface);
    const qortest::Image im = bits == 8 ? qortest::CaptureScreen(demotest::PaletteOf(*scene.palette))
                                        : qortest::CaptureScreen32();
    surface->surfEnd(surface);
    int sky[2] = {0, 0}, ground[2] = {0, 0};
    for (int y = int(cy - radius); y <= int(cy + radius); ++y)
      for (int x = int(cx - radius); x <= int(cx + radius); ++x) {
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > radius * radius * 0.8) continue;
        const uint8_t* p = &im.rgb[(size_t(y) * im.width + x) * 3];
        const int red = p[0], blue = p[2], side = x < cx ? 0 : 1;
        if (blue - red >= 40) ++sky[side];
        else if (red - blue >= 15) ++ground[side];
      }
    const int total = sky[0] + sky[1] + ground[0] + ground[1];
    EXPECT_GT(total, radius * radius) << "the ball in sight";
    if (total == 0) return r;
    r.sky = double(sky[0] + sky[1]) / total;
    r.skyLeft = double(sky[0]) / std::max(1, sky[0] + ground[0]);
    r.skyRight = double(sky[1]) / std::max(1, sky[1] + ground[1]);
    return r;
  };
  const Reading level = read(0, 0), up = read(10, 0), down = read(-10, 0), banked = read(0, 30),
                steep = read(60, 0);
  EXPECT_NEAR(level.sky, 0.5, 0.04) << "level: the horizon across the middle";
  EXPECT_NEAR(level.skyLeft, level.skyRight, 0.04) << "level: not tilted";
  EXPECT_GT(up.sky, level.sky + 0.07) << "nose up shows more sky";
  EXPECT_LT(down.sky, level.sky - 0.07) << "nose down shows more ground";
  EXPECT_GT(steep.sky, 0.9) << "60 degrees nose up: nearly all sky";
  EXPECT_NEAR(banked.sky, 0.5, 0.04) << "banked level: still halved";
  EXPECT_LT(banked.skyLeft, banked.skyRight - 0.2) << "banked: the horizon higher on the left";
  _pelDestroyObject(camera.pelCamera);
  cockpitDestroy_(c);
}

INSTANTIATE_TEST_SUITE_P(Depths, CockpitFrame, ::testing::Values(8, 32));

}  // namespace
}  // namespace softtest
