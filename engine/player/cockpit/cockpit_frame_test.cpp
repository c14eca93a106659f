// The cockpit drawn over a rendered frame through devsoft, as the game draws
// it: the demo scene in a full-screen mode, then the panel model with its
// needles, lamps, texture-drawn gauges and the moving map on the left MFD,
// and the HUD, at 8 and at 32 bits.
#include <gtest/gtest.h>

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
  const std::string mode = bits == 8 ? "640x480 (8 Bit)" : "640x480 (32 Bit)";
  pelDisplayMode* m = device_->header.modes;
  while (m && std::string(m->name) != mode) m = m->next;
  ASSERT_NE(m, nullptr);
  ASSERT_NE(device_->setDisplayMode(device_, m, scene.palette), nullptr);
  pelSurface* surface = device_->getScreenSurface(device_, nullptr);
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
  const std::string mode = bits == 8 ? "640x480 (8 Bit)" : "640x480 (32 Bit)";
  pelDisplayMode* m = device_->header.modes;
  while (m && std::string(m->name) != mode) m = m->next;
  ASSERT_NE(m, nullptr);
  ASSERT_NE(device_->setDisplayMode(device_, m, scene.palette), nullptr);
  pelSurface* surface = device_->getScreenSurface(device_, nullptr);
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

INSTANTIATE_TEST_SUITE_P(Depths, CockpitFrame, ::testing::Values(8, 32));

}  // namespace
}  // namespace softtest
