#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "engine/loader/loader.h"
#include "engine/player/cockpit/cockpit.h"
#include "engine/view/game_view.h"
#include "pel/core/state.h"
#include "pel/io/io_test_fixture.h"
#include "testing/surface_format.h"
#include "testing/test_device.h"
#include "tools/formats/cockpit_shape.h"

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;

uint32_t LiveBlocks() { return pelState.allocCount - pelState.freeCount; }

// The test device open, files in a temporary folder, and 32-bit memory
// surfaces whose pixels tell where they were copied from: the gauge strip's
// pixel (x, y) holds x << 16 | y.
class GaugeTest : public iotest::IoTest {
 protected:
  void SetUp() override {
    IoTest::SetUp();
    device_ = qortest::OpenTestDevice();
    ASSERT_NE(device_, nullptr);
    strip_ = Surface(256, 256, 32);
    for (uint32_t y = 0; y < 256; ++y)
      for (uint32_t x = 0; x < 256; ++x) Set(strip_, x, y, x << 16 | y);
    panel_ = Surface(256, 256, 32);
    cockpit_ = std::make_unique<CockpitRecord>();
    data_ = std::make_unique<PlayerData>();
  }
  void TearDown() override {
    if (device_) pelCloseDevice(device_);
    IoTest::TearDown();
  }

  pelSurface* Surface(uint32_t width, uint32_t height, uint32_t depth) {
    pixels_.emplace_back(size_t(width) * height * depth / 8, 0);
    const auto target = reinterpret_cast<void*>(uintptr_t{0xAAAA0000} + pixels_.size());
    pelSurface* s = device_->getScreenSurface(device_, target);
    qortest::SetMemoryFormat(*s->header.modes, width, height, depth);
    s->pixels = pixels_.back().data();
    return s;
  }
  static uint32_t At(const pelSurface* s, int32_t x, int32_t y) {
    uint32_t v;
    std::memcpy(&v, s->pixels + size_t(y) * s->header.modes->pitch + size_t(x) * 4, 4);
    return v;
  }
  static void Set(pelSurface* s, uint32_t x, uint32_t y, uint32_t v) {
    std::memcpy(s->pixels + size_t(y) * s->header.modes->pitch + size_t(x) * 4, &v, 4);
  }
  // The strip row the panel pixel came from; -1 where nothing was copied.
  int32_t SourceRow(int32_t x, int32_t y) const {
    const uint32_t v = At(panel_, x, y);
    return v == 0 ? -1 : static_cast<int32_t>(v & 0xFFFF);
  }
  int32_t SourceColumn(int32_t x, int32_t y) const { return static_cast<int32_t>(At(panel_, x, y) >> 16); }

  pelDeviceRecord* device_ = nullptr;
  std::deque<std::vector<uint8_t>> pixels_;
  pelSurface* strip_ = nullptr;
  pelSurface* panel_ = nullptr;
  std::unique_ptr<CockpitRecord> cockpit_;
  std::unique_ptr<PlayerData> data_;
};

TEST_F(GaugeTest, LayoutsAreReadFromThePanelModelsPoints) {
  for (const auto& [name, bytes] : qorfmt::CockpitFiles()) Put(name, bytes);
  CockpitRecord* c = cockpitCreate_();
  ASSERT_NE(c, nullptr);
  const qorfmt::CockpitGaugeTexels& g = qorfmt::CockpitGauges();
  const CockpitGaugeLayout& l = c->gauges;
  EXPECT_EQ(l.altimeter.pitch, g.altimeter.pitch);
  EXPECT_EQ(l.altimeter.stripWidth, g.altimeter.width);
  EXPECT_EQ(l.altimeter.windows[2][0], g.drums[2][0]);
  EXPECT_EQ(l.altimeter.height1, g.drumHeight);
  EXPECT_EQ(l.altimeter.height3, g.hundredsHeight);
  EXPECT_EQ(l.hsi.pitch, g.hsi.pitch);
  EXPECT_EQ(l.fuelFlow.pitch, g.fuelFlow.pitch);
  for (int i = 0; i < 6; ++i)
    for (int k = 0; k < 4; ++k) EXPECT_EQ(l.hsi.windows[i][k], g.hsiWindows[i][k]) << i << " " << k;
  EXPECT_EQ(l.fuelFlow.windows[1][3], g.flowWindows[1][3]);
  for (const auto& [tape, want] : {std::pair{&l.aoa, &g.aoa}, std::pair{&l.vvi, &g.vvi}}) {
    EXPECT_EQ(tape->stripLeft, want->left);
    EXPECT_EQ(tape->columnWidth, want->width);
    EXPECT_EQ(tape->centre, want->centre);
    EXPECT_EQ(tape->length, want->length);
    EXPECT_EQ(tape->windowHeight, want->window);
    EXPECT_EQ(tape->maxOffset, want->length - want->window);
  }
  EXPECT_EQ(l.vvi.scale, 0.036f);
  EXPECT_DOUBLE_EQ(l.vvi.outerScale, 0.017999999225139618);
  cockpitDestroy_(c);
}

TEST_F(GaugeTest, AltimeterDrumsRollAndWrap) {
  CockpitAltimeterLayout& l = cockpit_->gauges.altimeter;
  l = {10, 0, 8, 20, {{100, 10}, {120, 10}, {140, 10}}, 20, 30};
  struct Case {
    double feet;
    int32_t tenThousands, thousands, hundreds;  // strip rows at the windows' tops
  };
  const Case cases[] = {
      // 12950 ft: 1, then 2 rolling half a digit on (hundreds 9, tens 5),
      // and the hundreds drum at 20 x 95 / 10 - 6.
      {12950.0, 20, 50, 184},
      // 0 ft: the hundreds drum's -6 wraps to 10 digits on.
      {0.0, 0, 0, 194},
      // 99950 ft: both upper drums roll.
      {99950.0, 190, 190, 184},
  };
  for (const Case& k : cases) {
    std::fill(pixels_.back().begin(), pixels_.back().end(), 0);
    cockpitDrawAltimeterDrums_(cockpit_.get(), strip_, panel_, k.feet);
    EXPECT_EQ(SourceRow(100, 10), k.tenThousands) << k.feet;
    EXPECT_EQ(SourceRow(120, 10), k.thousands) << k.feet;
    EXPECT_EQ(SourceRow(140, 10), k.hundreds) << k.feet;
    EXPECT_EQ(SourceRow(140, 39), k.hundreds + 29) << k.feet;
    EXPECT_EQ(SourceRow(140, 40), -1) << "the hundreds window is 30 rows";
    EXPECT_EQ(SourceRow(120, 30), -1) << "the thousands window is 20 rows";
    EXPECT_EQ(SourceColumn(107, 10), 17);
    EXPECT_EQ(SourceRow(108, 10), -1);
  }
}

TEST_F(GaugeTest, VerticalSpeedTapeUsesTheOuterScaleBeyond2000FeetPerMinute) {
  CockpitTapeLayout& t = cockpit_->gauges.vvi;
  t = {40, 0, 8, 200, 350, 60, 20, 20, 330, 0.036f, 0.018f};
  struct Case {
    double feetPerSecond;
    int32_t offset;
  };
  const Case cases[] = {
      {0.0, 164},           // c - 36
      {50.0, 200 - 126},    // +3000 ft/min
      {-50.0, 200 + 52},    // -3000 ft/min: base + 71, not + 72
      {-1000.0 / 60.0, 199},  // inside: c - 36 + 35.99999845
      {1000.0, 0},          // clamped
  };
  for (const Case& k : cases) {
    std::fill(pixels_.back().begin(), pixels_.back().end(), 0);
    cockpitDrawVviTape_(cockpit_.get(), strip_, panel_, k.feetPerSecond);
    EXPECT_EQ(SourceRow(60, 20), k.offset) << k.feetPerSecond;
    EXPECT_EQ(SourceColumn(60, 20), 40) << k.feetPerSecond;
  }
}

TEST_F(GaugeTest, AngleOfAttackTapeRunsIntoTheNextColumn) {
  CockpitTapeLayout& t = cockpit_->gauges.aoa;
  // Strip at row 10: the tape's rows count from there once.
  t = {100, 10, 8, 300, 350, 20, 30, 60, 290, 412.5296f, 0.0f};
  // Angle 0: off = 300 - 30 = 270, tape row 280: the second column, row 24.
  cockpitDrawAoaTape_(cockpit_.get(), strip_, panel_, 0.0);
  EXPECT_EQ(SourceColumn(20, 30), 108);
  EXPECT_EQ(SourceRow(20, 30), 24);

  // 10 degrees: k = 71, off = 199, tape row 209: rows 209 to 255 of the
  // first column, the rest from the top of the second.
  std::fill(pixels_.back().begin(), pixels_.back().end(), 0);
  cockpitDrawAoaTape_(cockpit_.get(), strip_, panel_, 10.0 * kDegree);
  EXPECT_EQ(SourceColumn(20, 30), 100);
  EXPECT_EQ(SourceRow(20, 30), 209);
  EXPECT_EQ(SourceRow(20, 30 + 45), 254);
  const int32_t second = 30 + (255 - 209) + 1;
  EXPECT_EQ(SourceColumn(20, second), 108);
  EXPECT_EQ(SourceRow(20, second), 0);
  EXPECT_EQ(SourceRow(20, 30 + 60), -1) << "nothing below the window";
}

TEST_F(GaugeTest, GaugeCopiesStayInsideBothTextures) {
  // A strip and windows from a damaged model, past the textures' edges.
  CockpitAltimeterLayout& l = cockpit_->gauges.altimeter;
  l = {250, 0, 40, 20, {{-4, -2}, {240, 250}, {1000, 1000}}, 20, 30};
  cockpitDrawAltimeterDrums_(cockpit_.get(), strip_, panel_, 0.0);
  // Ten-thousands: cut at the panel's left and top and the strip's right.
  EXPECT_EQ(At(panel_, 0, 0), 254u << 16 | 2u);
  EXPECT_EQ(At(panel_, 1, 17), 255u << 16 | 19u);
  EXPECT_EQ(At(panel_, 2, 0), 0u);
  // Thousands: cut at the strip's right and the panel's bottom.
  EXPECT_EQ(At(panel_, 240, 250), 250u << 16 | 0u);
  EXPECT_EQ(At(panel_, 245, 255), 255u << 16 | 5u);
  EXPECT_EQ(At(panel_, 246, 250), 0u);
}

TEST_F(GaugeTest, HsiDigitsShowDistanceAndBearing) {
  CockpitDigitLayout& l = cockpit_->gauges.hsi;
  l.stripLeft = 0, l.stripTop = 5, l.stripWidth = 10, l.pitch = 16;
  for (int i = 0; i < 6; ++i) {
    const int32_t w[4] = {20 + 12 * i, 40, 30 + 12 * i, 56};
    std::memcpy(l.windows[i], w, sizeof w);
  }
  cockpit_->display.waypointDistance = 1234567.0;  // 6 nautical miles
  cockpit_->display.waypointBearing = 275.5 * kDegree;
  cockpit_->display.courseDeviation[0] = 500.0;
  cockpit_->display.courseDeviation[2] = 100.0;
  cockpitDrawHsi_(cockpit_.get(), data_.get(), strip_, panel_);
  const int32_t digits[6] = {0, 0, 6, 2, 7, 5};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(SourceRow(20 + 12 * i, 40), 5 + 16 * digits[i]) << i;
}

TEST_F(GaugeTest, FuelFlowDrums) {
  CockpitDigitLayout& l = cockpit_->gauges.fuelFlow;
  l.stripLeft = 1, l.stripTop = 0, l.stripWidth = 10, l.pitch = 16;
  const int32_t w[2][4] = {{20, 40, 30, 56}, {40, 40, 50, 56}};
  std::memcpy(l.windows, w, sizeof w);
  data_->state.fuelFlow[0] = 0.0f;
  cockpitDrawFuelFlow_(cockpit_.get(), data_.get(), strip_, panel_);
  EXPECT_EQ(SourceRow(20, 40), 0);
  EXPECT_EQ(SourceRow(40, 40), 157) << "-3 wraps ten digits on";
}

// Needles, spheres and controls on a cockpit built from the generated model.
class CockpitPartsTest : public iotest::IoTest {
 protected:
  void SetUp() override {
    IoTest::SetUp();
    for (const auto& [name, bytes] : qorfmt::CockpitFiles()) Put(name, bytes);
    c_ = cockpitCreate_();
    ASSERT_NE(c_, nullptr);
  }
  void TearDown() override {
    cockpitDestroy_(c_);
    IoTest::TearDown();
  }
  pelObject* Part(int i) const { return c_->parts[i]; }

  CockpitRecord* c_ = nullptr;
  std::unique_ptr<PlayerData> data_ = std::make_unique<PlayerData>();
};

TEST_F(CockpitPartsTest, AirspeedNeedleFollowsItsScale) {
  const struct {
    float knots;
    int16_t bank;
  } cases[] = {{0, 0}, {50, -4095}, {100, -8191}, {125, -12287}, {300, -34587 + 65536},
               {899, 43}, {900, 0}, {1500, 0}, {-10, 819}};
  for (const auto& k : cases) {
    data_->state.trueAirspeedKnots = k.knots;
    cockpitUpdateAirspeedNeedle_(c_, data_.get());
    EXPECT_EQ(static_cast<int16_t>(Part(CKP_AIRSPEED_NEEDLE)->roll), k.bank) << k.knots;
  }
  data_->state.position[2] = 250.0f;
  cockpitUpdateAltimeterNeedle_(c_, data_.get());
  EXPECT_EQ(static_cast<int16_t>(Part(CKP_ALTIMETER_NEEDLE)->roll), -16384);
}

TEST_F(CockpitPartsTest, StandbySphereStopsAt75Degrees) {
  data_->state.pitch = static_cast<float>(80.0 * kDegree);
  data_->state.bank = static_cast<float>(30.0 * kDegree);
  cockpitUpdateAttitude_(c_, data_.get());
  EXPECT_EQ(static_cast<int16_t>(Part(CKP_ADI_SPHERE)->pitch), -14563);
  EXPECT_EQ(static_cast<int16_t>(Part(CKP_SAI_SPHERE)->pitch), -13652);
  EXPECT_EQ(static_cast<int16_t>(Part(CKP_ADI_INDICATOR)->roll), -5461);
  EXPECT_EQ(Part(CKP_SAI_INDICATOR)->roll, Part(CKP_ADI_INDICATOR)->roll);
  data_->state.pitch = static_cast<float>(-80.0 * kDegree);
  cockpitUpdateAttitude_(c_, data_.get());
  EXPECT_EQ(static_cast<int16_t>(Part(CKP_SAI_SPHERE)->pitch), 13652);
}

TEST_F(CockpitPartsTest, IlsPointersShowOnlyWhileLive) {
  pelObject* localiser = Part(CKP_ADI_LOCALISER);
  pelObject* glideSlope = Part(CKP_ADI_GLIDESLOPE);
  cockpitUpdateAttitude_(c_, data_.get());
  EXPECT_EQ(localiser->parent, nullptr);
  EXPECT_EQ(glideSlope->parent, nullptr);
  c_->navigation.ilsFlags = 3;
  c_->navigation.localiserDeviation = 0.5;
  c_->navigation.glideSlopeDeviation = -0.25;
  for (int frame = 0; frame < 2; ++frame) {
    cockpitUpdateAttitude_(c_, data_.get());
    EXPECT_EQ(localiser->parent, Part(CKP_ADI));
    EXPECT_EQ(glideSlope->parent, Part(CKP_ADI));
    EXPECT_EQ(localiser->x, 150);
    EXPECT_EQ(glideSlope->y, -75);
  }
  // Pointers left detached are released with the cockpit.
  c_->navigation.ilsFlags = 1;
  cockpitUpdateAttitude_(c_, data_.get());
  cockpitDestroy_(c_);
  const uint32_t before = LiveBlocks();
  c_ = cockpitCreate_();
  cockpitUpdateAttitude_(c_, data_.get());
  cockpitDestroy_(c_);
  EXPECT_EQ(LiveBlocks(), before);
  c_ = cockpitCreate_();
}

TEST_F(CockpitPartsTest, ControlsStayStillUnderTheAutopilot) {
  pelObject* lever = Part(CKP_LEFT_ARM);
  pelObject* stick = Part(CKP_RIGHT_ARM);
  data_->inputs.throttle[0] = 50.0f;
  data_->inputs.rollInput = 41;
  data_->inputs.pitchInput = -20;
  data_->autopilot.apMode = 1;
  const int32_t was[4] = {lever->y, lever->z, stick->x, stick->z};
  cockpitUpdateControls_(c_, data_.get());
  EXPECT_EQ((std::vector<int32_t>{lever->y, lever->z, stick->x, stick->z}),
            (std::vector<int32_t>{was[0], was[1], was[2], was[3]}));
  data_->autopilot.apMode = 0;
  const int32_t leverX = lever->x, stickY = stick->y;
  cockpitUpdateControls_(c_, data_.get());
  EXPECT_EQ(lever->x, leverX);
  EXPECT_EQ(lever->y, 3320);
  EXPECT_EQ(lever->z, -200);
  EXPECT_EQ(stick->x, 2420);
  EXPECT_EQ(stick->y, stickY);
  EXPECT_EQ(stick->z, 460);
}

TEST_F(CockpitPartsTest, DialsAndLamps) {
  data_->state.engineSpeed[0] = 50.0f;
  data_->afterburnerFlame = 10;
  data_->state.engineTemperatureA[0] = 500.0f;
  cockpitUpdateDials_(c_, data_.get());
  EXPECT_EQ(static_cast<int16_t>(Part(CKP_DIAL1)->roll), -22344);
  EXPECT_EQ(static_cast<int16_t>(Part(CKP_DIAL2)->roll), -14342);
  EXPECT_EQ(static_cast<int16_t>(Part(CKP_DIAL3)->roll), -20450);
  data_->state.engineSpeed[0] = 100.0f;
  cockpitUpdateDials_(c_, data_.get());
  EXPECT_EQ(static_cast<int16_t>(Part(CKP_DIAL3)->roll), static_cast<int16_t>(-28000 - 24575));

  // Without power only the always-shown lamp (2) glows; with it the launch
  // lamp (1) follows a launch in the threat list.
  LockRecord launch{1, 2, 3, 1, nullptr};
  data_->sensors.locksOnMe = &launch;
  c_->hud.elementMask[0] = 0;
  cockpitUpdateLamps_(c_, data_.get());
  for (int i = 0; i < COCKPIT_LAMPS; ++i)
    EXPECT_EQ(c_->lamps[i].glow->parent, i == 2 ? c_->display.shape : nullptr) << i;
  c_->hud.elementMask[0] = 1;
  cockpitUpdateLamps_(c_, data_.get());
  EXPECT_EQ(c_->lamps[1].glow->parent, c_->display.shape);
  launch.priority = 2;
  cockpitUpdateLamps_(c_, data_.get());
  EXPECT_EQ(c_->lamps[1].glow->parent, nullptr);
  EXPECT_EQ(c_->lamps[2].glow->parent, c_->display.shape);
  data_->sensors.locksOnMe = nullptr;
}

}  // namespace

namespace {

// The moving map, painted from a 128-texel map picture whose texel (column,
// row) holds column << 8 | row. The test device, like the software device,
// describes the picture's texture as 256 x 256.
class MapTest : public GaugeTest {
 protected:
  void SetUp() override {
    GaugeTest::SetUp();
    qorfmt::TgaImage picture;
    picture.width = picture.height = kSide;
    picture.topLeft = true;
    for (uint32_t row = 0; row < kSide; ++row)
      for (uint32_t column = 0; column < kSide; ++column) picture.pixels.push_back(Texel(column, row));
    Put("TSTMFD#&.TGA", qorfmt::WriteTga(picture));
    _MapView_SetDllFile("tst");
  }
  void TearDown() override {
    _MapView_SetDllFile("");
    GaugeTest::TearDown();
  }
  static constexpr uint32_t kSide = 128;
  static constexpr int32_t kMiddle = 1 << 24;
  static constexpr uint32_t kBlack = 0xFF000000u;
  static uint32_t Texel(uint32_t column, uint32_t row) { return kBlack | column << 8 | row; }
};

TEST_F(MapTest, HeadingUpAroundTheJet) {
  pelSurface* panel = panel_;
  MapView_DrawMap_(panel, 0, 0, 128, 128, kMiddle, kMiddle, 0, 926000, 16);
  // The centre pixel is the jet's place (the picture's texel 64 less the
  // single-precision steps' rounding).
  EXPECT_EQ(At(panel, 64, 64), Texel(63, 63));
  // North up: the top rows further north (smaller picture rows), columns
  // run east; the half width spans 926000 units, 14 cells, 3.5 texels.
  EXPECT_EQ(At(panel, 64, 16), Texel(63, 61));
  EXPECT_EQ(At(panel, 16, 64), Texel(61, 63));
  EXPECT_EQ(At(panel, 64, 127), Texel(63, 67));
  // Rounded corners inside the picture; nothing beyond its 128 x 128.
  EXPECT_EQ(At(panel, 0, 0) & 0xFFFFFFu, 0u);
  EXPECT_EQ(At(panel, 127, 127) & 0xFFFFFFu, 0u);
  for (int32_t i = 0; i < 129; ++i) {
    EXPECT_EQ(At(panel, 128, i), 0u) << i;
    EXPECT_EQ(At(panel, i, 128), 0u) << i;
  }

  // A quarter turn (heading east): the top of the map is east.
  MapView_DrawMap_(panel, 0, 0, 128, 128, kMiddle, kMiddle, 16384, 926000, 16);
  EXPECT_EQ(At(panel, 64, 16), Texel(66, 63));
  EXPECT_EQ(At(panel, 16, 64) & 0xFF00u, 64u << 8) << "north on the left";
  EXPECT_LT(At(panel, 16, 64) & 0xFFu, 63u);
}

TEST_F(MapTest, TheWholeLandscapeFitsThePicture) {
  // The picture's corner texels lie at the landscape's corners: the
  // north-west one and the south-east one.
  MapView_DrawMap_(panel_, 0, 0, 128, 128, 2000, (1 << 25) - 2000, 0, 926000, 0);
  EXPECT_EQ(At(panel_, 64, 64), Texel(0, 0));
  MapView_DrawMap_(panel_, 0, 0, 128, 128, (1 << 25) - 2000, 2000, 0, 926000, 0);
  EXPECT_EQ(At(panel_, 64, 64), Texel(127, 127));
}

TEST_F(MapTest, AnEightBitPanelReadsThePicturesIndices) {
  // The 8-bit form: 128 rows of 128 palette indices, index (column + 3 row)
  // mod 256, in a texture the device describes as 256 x 256.
  std::vector<uint8_t> indices;
  for (uint32_t row = 0; row < kSide; ++row)
    for (uint32_t column = 0; column < kSide; ++column) indices.push_back(static_cast<uint8_t>(column + 3 * row));
  Put("TSTMFD#&.TM", qorfmt::WriteTm(indices));
  device_->choosePixelFormat(device_, 8);
  _pelSetBitsPerPixel(8);
  pelSurface* panel = Surface(256, 256, 8);
  MapView_DrawMap_(panel, 0, 0, 128, 128, kMiddle, kMiddle, 0, 926000, 16);
  const auto at = [&](int32_t x, int32_t y) { return panel->pixels[size_t(y) * 256 + size_t(x)]; };
  EXPECT_EQ(at(64, 64), uint8_t(63 + 3 * 63));
  EXPECT_EQ(at(64, 16), uint8_t(63 + 3 * 61));
  EXPECT_EQ(at(16, 64), uint8_t(61 + 3 * 63));
  EXPECT_EQ(at(0, 0), 0) << "rounded corner";
  EXPECT_EQ(at(128, 64), 0) << "beyond the map";
  _pelSetBitsPerPixel(32);
}

TEST_F(MapTest, BeyondTheLandscapeIsBlack) {
  MapView_DrawMap_(panel_, 0, 0, 128, 128, 200000, kMiddle, 0, 926000, 16);
  EXPECT_EQ(At(panel_, 20, 64), kBlack) << "west of the map";
  EXPECT_NE(At(panel_, 100, 64), kBlack);
  MapView_DrawMap_(panel_, 0, 0, 128, 128, kMiddle, (1 << 25) - 1000, 0, 926000, 16);
  EXPECT_EQ(At(panel_, 64, 20), kBlack) << "north of the map";
  EXPECT_NE(At(panel_, 64, 100), kBlack);
  // At the southern edge the picture's last row is read.
  MapView_DrawMap_(panel_, 0, 0, 128, 128, 200000, 0, 0, 926000, 16);
  EXPECT_EQ(At(panel_, 100, 63), Texel(2, 127));
  EXPECT_EQ(At(panel_, 100, 100), kBlack) << "south of the map";
}

TEST_F(MapTest, AHalfSizeTextureGetsAHalfSizeMap) {
  pelSurface* small = Surface(128, 128, 32);
  small->header.flags |= DEV_SURFACE_TEXTURE;
  MapView_DrawMap_(small, 0, 0, 128, 128, kMiddle, kMiddle, 0, 926000, 16);
  EXPECT_EQ(At(small, 32, 32), Texel(64, 63));
  EXPECT_EQ(At(small, 0, 0) & 0xFFFFFFu, 0u);
  EXPECT_NE(At(small, 8, 0), kBlack) << "corner radius 8";
  EXPECT_EQ(At(small, 64, 32), 0u);
  EXPECT_EQ(At(small, 32, 64), 0u);
  small->header.flags &= ~DEV_SURFACE_TEXTURE;  // released as the memory surface it is
}

TEST_F(MapTest, NothingWithoutPictureRangeOrTexture) {
  _MapView_SetDllFile("xyz");
  MapView_DrawMap_(panel_, 0, 0, 128, 128, kMiddle, kMiddle, 0, 926000, 16);
  _MapView_SetDllFile("tst");
  MapView_DrawMap_(panel_, 0, 0, 128, 128, kMiddle, kMiddle, 0, 0, 16);
  MapView_DrawMap_(nullptr, 0, 0, 128, 128, kMiddle, kMiddle, 0, 926000, 16);
  EXPECT_EQ(At(panel_, 64, 64), 0u);
}

}  // namespace

namespace {

TEST_F(CockpitPartsTest, LibraryCameraSitsAtTheEyeOrTheLookPosition) {
  pelObject* camera = _pelCreateCamera(0x7FFFFFFF, 100, 100);
  ASSERT_NE(camera, nullptr);
  const uint16_t ahead[3] = {0, 0, 0};
  const uint16_t turned[3] = {1000, 2000, 300};
  c_->viewOffset = 300;  // eye step 3
  cockpitPlaceLibraryCamera_(c_, camera, ahead);
  EXPECT_EQ((std::vector<int32_t>{camera->x, camera->y, camera->z}), (std::vector<int32_t>{0, 96, 300}));
  cockpitPlaceLibraryCamera_(c_, camera, turned);
  EXPECT_EQ((std::vector<int32_t>{camera->x, camera->y, camera->z}), (std::vector<int32_t>{0, 0, 0}));
  EXPECT_EQ((std::vector<int32_t>{camera->pitch, camera->yaw, camera->roll}), (std::vector<int32_t>{1000, 2000, 0}));
  c_->lookIndex = 5;
  cockpitPlaceLibraryCamera_(c_, camera, ahead);
  EXPECT_EQ((std::vector<int32_t>{camera->x, camera->y, camera->z}), (std::vector<int32_t>{0, 1800, 1300}));
  EXPECT_EQ(camera->pitch, 10000);
  _pelDestroyObject(camera);
}

// The frame over the test device, with the cockpit built from the model.
class FrameTest : public GaugeTest {
 protected:
  void SetUp() override {
    GaugeTest::SetUp();
    for (const auto& [name, bytes] : qorfmt::CockpitFiles()) Put(name, bytes);
    c_ = cockpitCreate_();
    ASSERT_NE(c_, nullptr);
    camera_.pelCamera = _pelCreateCamera(0x7FFFFFFF, 100, 100);
    camera_.surface = panel_;
  }
  void TearDown() override {
    _pelDestroyObject(camera_.pelCamera);
    cockpitDestroy_(c_);
    GaugeTest::TearDown();
  }
  CockpitRecord* c_ = nullptr;
  Camera camera_{};
};

TEST_F(FrameTest, LookingDownMovesTheMfdFaceEdges) {
  // Flat displays: the pages are drawn without the panel model.
  c_->cockpitFlags = CKP_DISPLAYS_ENABLED | CKP_FLAT_DISPLAYS;
  c_->lookIndex = 5;
  const int32_t x = camera_.pelCamera->x;
  EXPECT_EQ(cockpitRender_(c_, data_.get(), &camera_), 1);
  EXPECT_EQ(c_->left.context.windowXMax, 0.3);
  EXPECT_EQ(c_->right.context.windowXMin, -0.3);
  EXPECT_EQ(camera_.pelCamera->x, x) << "the library camera is put back";
}

// J's display switch puts the height above the ground on the HUD's
// altimeter (its letter "R"), and off again the barometric altitude ("B").
TEST_F(FrameTest, TheFirstDisplaySwitchPutsTheGroundHeightOnTheHudAltimeter) {
  c_->cockpitFlags = CKP_HUD_SHOWN;
  for (int press = 0; press < 3; ++press) {
    SCOPED_TRACE(press);
    EXPECT_EQ(cockpitRender_(c_, data_.get(), &camera_), 1);
    EXPECT_EQ(c_->hud.altitudeSource, press % 2 == 0 ? 1 : 0);
    cockpitToggleDisplaySwitch_(c_, 0);
  }
  cockpitToggleDisplaySwitch_(c_, 1);  // the second switch leaves the altimeter alone
  EXPECT_EQ(cockpitRender_(c_, data_.get(), &camera_), 1);
  EXPECT_EQ(c_->hud.altitudeSource, 0);
}

TEST_F(FrameTest, TheHudDesignEyeFollowsTheEyeStep) {
  c_->cockpitFlags = CKP_HUD_SHOWN;
  c_->viewOffset = 300;  // eye step 3
  cockpitPlaceDisplays_(c_, &camera_, data_.get());
  EXPECT_EQ(c_->hud.context.viewpoint.x, 0.0);
  EXPECT_EQ(c_->hud.context.viewpoint.y, -96.0);
  EXPECT_EQ(c_->hud.context.viewpoint.z, 300.0);
  // Looking elsewhere the design eye is the cockpit origin.
  c_->lookIndex = 5;
  cockpitPlaceDisplays_(c_, &camera_, data_.get());
  EXPECT_EQ(c_->hud.context.viewpoint.y, 0.0);
  EXPECT_EQ(c_->hud.context.viewpoint.z, 0.0);
}

}  // namespace
