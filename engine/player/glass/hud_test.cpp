/*
 * Checks the HUD functions through the HudRecord they share: start state, choice of elements,
 * blink clock, drawing and number formatting. The fixture tests set a few fields of hud_, jet_ or
 * camera_, call a function and read the result back, often from the element mask that MaskOf packs
 * into one integer. The picture test goes the whole way, from a reset record through a pose to a
 * drawn screen compared with its reference.
 */
#include "engine/player/glass/hud.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/player/glass/failures.h"
#include "engine/player/glass/hud_fixture.h"
#include "testing/reference_image.h"

namespace {

using hudtest::HudTest;

constexpr double kDegree = 3.14159265359 / 180;

// Byte i supplies bits 8i to 8i + 7, so element n ends up as bit n: bit 2 of byte 1 is element 10.
// Each byte is widened before the shift because shifts reach 40.
uint64_t MaskOf(const HudRecord& hud) {
  uint64_t m = 0;
  for (int i = 0; i < 6; ++i) m |= uint64_t{hud.elementMask[i]} << (8 * i);
  return m;
}

uint64_t Bit(int b) { return uint64_t{1} << b; }

TEST_F(HudTest, InitialStateAndPlacement) {
  HudRecord fresh;
  // Filled with a pattern rather than zeros, so a field hudInit_ left unwritten cannot match its
  // expected value by luck.
  std::memset(static_cast<void*>(&fresh), 0xA5, sizeof fresh);
  hudInit_(&fresh);
  EXPECT_EQ(fresh.mode, HUD_LND);
  EXPECT_EQ(fresh.declutterLevel, 3u);
  EXPECT_EQ(fresh.altitudeSource, 1);
  EXPECT_EQ(fresh.speedSource, 1);
  EXPECT_EQ(fresh.blinkHalfPeriod, 500);
  EXPECT_EQ(fresh.trailTarget, 0xFFFFu);
  EXPECT_EQ(MaskOf(fresh), Bit(HUD_BLINK));
  EXPECT_EQ(fresh.context.font, &dispDefaultFont);

  EXPECT_DOUBLE_EQ(hud_.ladderStep, 2.0 / 7.0);
  EXPECT_DOUBLE_EQ(hud_.context.windowXMax, 0.5);
  EXPECT_DOUBLE_EQ(hud_.context.windowYMin, -0.5);
}

TEST_F(HudTest, ElementsByModeLevelAndFailures) {
  // Each level keeps the elements of the levels below it.
  for (uint8_t mode = 1; mode <= 11; ++mode) {
    uint64_t below = 0;
    for (uint32_t level = 0; level <= 3; ++level) {
      hud_.mode = mode;
      hud_.declutterLevel = level;
      hudUpdateElements_(&hud_, &jet_);
      const uint64_t m = MaskOf(hud_) & ~uint64_t{0x3F};
      EXPECT_EQ(m & below, below) << "mode " << int{mode} << " level " << level;
      EXPECT_NE(m, below) << "every level adds something";
      EXPECT_NE(m & Bit(HUD_MODE), 0u) << "the mode name is always shown";
      below = m;
    }
  }
  struct Case {
    uint8_t mode;
    uint32_t level;
    int failed;  // -1 none
    uint64_t expected;
  };
  const Case cases[] = {
      {HUD_SNAP, 0, -1, Bit(10) | Bit(14) | Bit(16) | Bit(24) | Bit(27) | Bit(28) | Bit(42)},
      {HUD_NAV, 0, -1, Bit(14) | Bit(19) | Bit(21) | Bit(22)},
      {HUD_NAV, 7, -1, Bit(14) | Bit(19) | Bit(21) | Bit(22)},  // beyond 3: level 0
      {HUD_NAV, 3, FAIL_FLY_BY_WIRE, Bit(HUD_THROTTLE) | Bit(HUD_CONFIGURATION)},
      {HUD_LND, 0, FAIL_ILS, Bit(6) | Bit(8) | Bit(11) | Bit(14) | Bit(17) | Bit(21) | Bit(43)},
      {HUD_MSLS, 0, FAIL_RADAR, Bit(6) | Bit(8) | Bit(10) | Bit(12) | Bit(14) | Bit(42)},
      {HUD_MSLS, 0, FAIL_TARGETING, Bit(6) | Bit(8) | Bit(10) | Bit(14)},
      {0, 3, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << int{c.mode} << " level " << c.level << " failed " << c.failed);
    std::memset(jet_.failures, 0, sizeof jet_.failures);
    if (c.failed >= 0) jet_.failures[c.failed] = 1;
    hud_.mode = c.mode;
    hud_.declutterLevel = c.level;
    hudUpdateElements_(&hud_, &jet_);
    EXPECT_EQ(MaskOf(hud_) & ~uint64_t{0x3F}, c.expected);
  }

  // Only bits 0 to 5, 37, 44, 46 and 47 live on from frame to frame.
  std::memset(hud_.elementMask, 0xFF, sizeof hud_.elementMask);
  // Mode 0 selects no elements, as the last case above shows, so what survives of the all-ones
  // mask is exactly what the function preserves.
  hud_.mode = 0;
  hudUpdateElements_(&hud_, &jet_);
  EXPECT_EQ(MaskOf(hud_), 0x3Fu | Bit(37) | Bit(44) | Bit(46) | Bit(47));
}

TEST_F(HudTest, BlinkChangesEveryHalfSecondAtMostOncePerFrame) {
  const uint64_t on = MaskOf(hud_) & 1;
  // 499 stops one short of the half period of 500; the 1 added next reaches it, which flips the
  // bit and restarts the time at 0.
  camera_.frameDelta = 499;
  hudBlink_(&hud_, &camera_);
  EXPECT_EQ(MaskOf(hud_) & 1, on);
  camera_.frameDelta = 1;
  hudBlink_(&hud_, &camera_);
  EXPECT_NE(MaskOf(hud_) & 1, on);
  EXPECT_EQ(hud_.blinkTime, 0);
  camera_.frameDelta = 1700;  // a long frame still flips once
  hudBlink_(&hud_, &camera_);
  EXPECT_EQ(MaskOf(hud_) & 1, on);
  hudBlink_(&hud_, nullptr);  // no camera: no time
  EXPECT_EQ(hud_.blinkTime, 0);
}

// Drawing changes nothing of the jet: the advance request is cleared, the
// jet's tick moves the waypoint on.
TEST_F(HudTest, AdvanceRequestIsClearedAndTheJetLeftAlone) {
  jet_.waypointCount = 3;
  jet_.currentWaypoint = 1;
  jet_.controlWord = 1u << 25;
  hud_.elementMask[0] |= 1u << HUD_ADVANCE;
  ASSERT_TRUE(hudDraw_(&hud_, &jet_, &camera_));
  EXPECT_EQ(jet_.currentWaypoint, 1);
  EXPECT_EQ(MaskOf(hud_) & Bit(HUD_ADVANCE), 0u);
  EXPECT_EQ(jet_.controlWord & (1u << 25), 1u << 25);

  EXPECT_FALSE(hudDraw_(nullptr, &jet_, &camera_));
  // Turned away from the combiner: nothing is drawn, the blink clock ran.
  const dVector origin{0, 0, 0};
  // Half a turn of the eye puts the plane, at z 3266, behind it.
  dispSetEye_(&hud_.context, &origin, 0, 3.14159265359, 0);
  const int32_t corner[3] = {-500, 500, 3266}, cornerU[3] = {500, 500, 3266}, cornerV[3] = {-500, -500, 3266};
  hudSetPlane_(&hud_, corner, cornerU, cornerV, 3266.0);
  const int32_t before = hud_.blinkTime;
  EXPECT_FALSE(hudDraw_(&hud_, &jet_, &camera_));
  // This sum has to stay under the half period, or the clock would restart at 0.
  EXPECT_EQ(hud_.blinkTime, before + 40);
}

TEST(HudFormatNumber, Styles) {
  struct Case {
    int32_t value, style;
    const char* text;
  };
  // Styles 1 and 2 place one and two decimals; 3 has one decimal and at least two digits before
  // the point. Styles 4 and 7 pad to two and three digits, and 7 keeps the last three, so 1270
  // gives 270. Styles 5, 6 and 8 show the last one, two and four digits. INT32_MIN is included
  // because its magnitude does not fit an int32_t.
  const Case cases[] = {
      {5, 0, "5"},        {-40, 0, "-40"},    {115, 1, "11.5"},    {5, 1, "0.5"},       {-5, 1, "-0.5"},
      {0, 1, "0.0"},      {85, 2, "0.85"},    {7, 2, "0.07"},      {1234, 2, "12.34"},  {-5, 2, "-0.05"},
      {5, 3, "00.5"},     {55, 3, "05.5"},    {123, 3, "12.3"},    {7, 4, "07"},        {-7, 4, "-07"},
      {45, 7, "045"},     {1270, 7, "270"},   {1234, 5, "4"},      {-1234, 6, "34"},    {98765, 8, "8765"},
      {12, 9, ""},        {INT32_MIN, 0, "-2147483648"},
  };
  for (const Case& c : cases) {
    char buffer[32];
    // With no zero byte in the buffer beforehand, the text ends in the right place only if the
    // function writes the terminator itself.
    std::memset(buffer, 'x', sizeof buffer);
    const int32_t n = hudFormatNumber_(buffer, sizeof buffer, c.value, c.style);
    EXPECT_EQ(std::string(buffer), c.text) << c.value << " style " << c.style;
    EXPECT_EQ(n, static_cast<int32_t>(std::strlen(c.text)));
  }
  char small[4] = {'x', 'x', 'x', 'x'};
  // A buffer of one byte is left untouched, without even a terminator, so the 0 returned is the
  // only sign that it holds no string.
  EXPECT_EQ(hudFormatNumber_(small, 1, 5, 0), 0);
  EXPECT_EQ(small[0], 'x');
  EXPECT_EQ(hudFormatNumber_(small, 4, 123456, 0), 3);  // cut to the buffer
  EXPECT_EQ(std::string(small), "123");
}

// The pictures: the landing mode after set-up with captured ILS needles, NAV
// at level 3 in a banked climb, and the same with the fly-by-wire failed.
TEST_F(HudTest, ReferenceImages) {
  struct Case {
    const char* name;
    void (*pose)(HudTest* t);
  };
  const Case cases[] = {
      {"hud_landing", [](HudTest* t) {
         // Flags 1 and 2 are what cockpitIlsUpdate_ sets for a usable beacon and a jet inside the
         // cone. Writing them and the deviations directly lets the picture do without a beacon.
         t->ils_.ilsFlags = 3;
         t->ils_.localiserDeviation = -0.4;
         t->ils_.glideSlopeDeviation = 0.3;
         t->jet_.state.position[2] = 1200;
         t->jet_.state.trueAirspeedKnots = 150;
         // With alpha 8 and pitch 5 degrees the flight path points 3 degrees below the horizon, a
         // descent.
         t->jet_.state.alpha = static_cast<float>(8 * kDegree);
         t->jet_.state.pitch = static_cast<float>(5 * kDegree);
         t->jet_.state.normalLoadFactor = 1.0f;
         t->jet_.inputs.gearLever[0] = 1;
         t->jet_.inputs.throttle[0] = 62;
       }},
      {"hud_nav_climb", [](HudTest* t) {
         t->hud_.mode = HUD_NAV;
         t->jet_.state.position[2] = 12340;
         t->jet_.state.trueAirspeedKnots = 420;
         t->jet_.state.mach = 0.71f;
         t->jet_.state.pitch = static_cast<float>(12 * kDegree);
         t->jet_.state.alpha = static_cast<float>(3 * kDegree);
         t->jet_.state.bank = static_cast<float>(30 * kDegree);
         t->jet_.state.heading = static_cast<float>(47 * kDegree);
         t->jet_.state.normalLoadFactor = 1.6f;
         t->jet_.state.windSpeed = 12.5f;
         t->jet_.inputs.throttle[0] = 100;
         t->jet_.inputs.boostStage[0] = 2;
         t->nav_.waypointIndex = 2;
         t->nav_.waypointBearing = 60 * kDegree;
         t->nav_.waypointDistance = 1852000;
       }},
      {"hud_nav_fbw_failed", [](HudTest* t) {
         t->hud_.mode = HUD_NAV;
         // At level 3 this failure leaves only the throttle and configuration elements, as the
         // table in the elements test shows, so altitude and airspeed are set but select nothing.
         t->jet_.failures[FAIL_FLY_BY_WIRE] = 1;
         t->jet_.state.position[2] = 12340;
         t->jet_.state.trueAirspeedKnots = 420;
         t->jet_.inputs.throttle[0] = 85;
         t->jet_.inputs.gearLever[0] = 1;
         t->jet_.controlWord = 1u << 6;
       }},
  };
  for (const Case& c : cases) {
    for (int bytes : {1, 4}) {
      SCOPED_TRACE(::testing::Message() << c.name << " " << bytes);
      UseScreen(208, 160, bytes);
      // A pose sets only some fields, so without the reset the one before would show through.
      Reset();
      c.pose(this);
      DrawAndCompare(c.name, bytes);
    }
  }
}

}  // namespace
