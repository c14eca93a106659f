// The NAV page: its clock and angle formats, range and endurance, the
// waypoint's place and the leg to it.
#include <gtest/gtest.h>

#include <string>

#include "engine/player/cockpit/mfd.h"
#include "engine/player/cockpit/pages_fixture.h"

namespace {

using pagestest::Drawn;
using pagestest::PagesTest;

// Checks both formatters without drawing a page. The clock drops part seconds, so 3723999 ms reads
// 01:02:03. Its return is a wrap flag and not a count of days: 0xFFFFFFFF ms is 49 days and
// 17:02:47, yet it returns 1.
TEST(NavFormats, ClocksWrapPastTwentyThreeHoursAndAnglesDropTheSign) {
  struct Clock {
    uint32_t ms;
    const char* text;
    int32_t wrapped;
  };
  const Clock clocks[] = {
      {0, "00:00:00", 0},          {3723999, "01:02:03", 0},   {86399999, "23:59:59", 0},
      {86400000, "00:00:00", 1},   {90061000, "01:01:01", 1},  {0xFFFFFFFFu, "17:02:47", 1},
  };
  for (const Clock& c : clocks) {
    char buffer[16];
    EXPECT_EQ(navFormatClock_(buffer, sizeof buffer, c.ms), c.wrapped) << c.ms;
    EXPECT_STREQ(buffer, c.text) << c.ms;
  }
  // Room for five characters and the terminator. The 0 returned still speaks of wrapping, so the
  // cut is not reported through it.
  char small[6];
  EXPECT_EQ(navFormatClock_(small, sizeof small, 3723000), 0);
  EXPECT_STREQ(small, "01:02") << "cut to the buffer";

  struct Angle {
    int32_t minutes;
    std::string text;
  };
  // The literals are split because a hex escape would take the digits of "30" into itself.
  // INT32_MIN has no positive int32_t counterpart, so its magnitude needs a wider or unsigned
  // type: 2147483648 minutes are 35791394 degrees and 8 minutes.
  const Angle angles[] = {
      {-90, "1\x02" "30\x01"},
      {90, "1\x02" "30\x01"},
      {0, "0\x02" "00\x01"},
      {605, "10\x02" "05\x01"},
      {INT32_MIN, "35791394\x02" "08\x01"},
  };
  for (const Angle& a : angles) {
    char buffer[24];
    EXPECT_EQ(navFormatAngle_(buffer, sizeof buffer, a.minutes), static_cast<int32_t>(a.text.size())) << a.minutes;
    EXPECT_EQ(std::string(buffer), a.text) << a.minutes;
  }
  char tiny[4];
  // The full text for 605 has six characters. The return is the length kept after the cut, not the
  // length wanted, which snprintf would give.
  EXPECT_EQ(navFormatAngle_(tiny, sizeof tiny, 605), 3);
  EXPECT_EQ(std::string(tiny), "10\x02");
}

class NavPageTest : public PagesTest {
 protected:
  void SetUp() override {
    // The base set-up has to come first, so that the values below replace whatever it leaves in
    // the jet and the navigation record.
    PagesTest::SetUp();
    jet_->flightModelType = 1;  // fuel flow as the flight model gives it
    jet_->state.totalFuel = 5000.0f;
    jet_->state.fuelFlow[0] = 2000.0f;
    jet_->state.trueAirspeedKnots = 400.0f;
    jet_->missionClock = 52200000;  // 14:30
    jet_->elapsedClock = 90000000;  // 25 hours
    jet_->currentWaypoint = 2;
    jet_->waypoints[2][0] = -90000;
    // Height is negative y. At 185200 units to the nautical mile one unit is a centimetre, so
    // 3050000 units are about 100066 feet, shown in thousands.
    jet_->waypoints[2][1] = -3050000;
    jet_->waypoints[2][2] = 90000;
    // World units times this are minutes of arc: 90000 becomes 90 minutes, or 1 degree 30.
    nav().mapScaleUnits[0] = nav().mapScaleUnits[1] = 0.001;
    nav().waypointDistance = 3704000;  // 20 nautical miles
    nav().waypointBearing = 1.0;
  }
  bool Left(const Drawn& d, double y, const std::string& text) {
    return pagestest::HasText(mfd().context, d, mfdFont, 1, -0.06, y, text);
  }
  bool Right(const Drawn& d, double y, const std::string& text) {
    return pagestest::HasText(mfd().context, d, mfdFont, 1, 0.46, y, text);
  }
};

TEST_F(NavPageTest, RangeEnduranceWaypointAndLeg) {
  const Drawn d = DrawPage(MFD_PAGE_NAV);
  EXPECT_TRUE(pagestest::HasText(mfd().context, d, mfdFont, 0, -0.47, 0.44, "NAV"));
  EXPECT_TRUE(Left(d, 0.2, "02:30:00 TR"));
  // 5000 of fuel at 2000 an hour lasts 2.5 hours, and 2.5 hours at 400 knots cover 1000 miles.
  EXPECT_TRUE(Left(d, 0.3, "1000 NM"));
  EXPECT_TRUE(Left(d, 0.0, "2 WP"));
  EXPECT_TRUE(Left(d, -0.1, "1\x02" "30\x01  N"));
  EXPECT_TRUE(Left(d, -0.2, "1\x02" "30\x01  W"));
  EXPECT_TRUE(Left(d, -0.3, "100  K"));
  EXPECT_TRUE(Left(d, -0.4, "5000 FL"));
  EXPECT_TRUE(Right(d, 0.3, "14:30:00 MT"));
  EXPECT_TRUE(Right(d, 0.2, "01:00:00 ET")) << "a clock past 23 hours shows its hours modulo 24";
  EXPECT_TRUE(Right(d, 0.0, "20 NM"));
  // The bearing is held in radians: 1.0 is 57.3 degrees, shown without its fraction.
  EXPECT_TRUE(Right(d, -0.1, "57  \x02"));
  EXPECT_TRUE(Right(d, -0.2, "8 KT")) << "20 miles in 2.5 hours";
  EXPECT_TRUE(Right(d, -0.3, "14:33:00 AT")) << "20 miles at 400 knots";
}

TEST_F(NavPageTest, HemisphereLettersByTheSignOfTheAngle) {
  struct Case {
    int32_t x, z;
    int32_t offsetX, offsetZ;
    const char *latitude, *longitude;
  };
  const Case cases[] = {
      {90000, -90000, 0, 0, "1\x02" "30\x01  S", "1\x02" "30\x01  E"},
      {0, 0, 0, 0, "0\x02" "00\x01  S", "0\x02" "00\x01  W"},  // zero is south and west
      {0, 0, 2400, 660, "11\x02" "00\x01  N", "40\x02" "00\x01  E"},  // the map's offsets, in minutes
  };
  for (const Case& c : cases) {
    // x gives the longitude and z the latitude. A result above zero minutes is east or north.
    jet_->waypoints[2][0] = c.x;
    jet_->waypoints[2][2] = c.z;
    // Despite the field's name these are added after the scaling: 0 * 0.001 + 2400 minutes is 40
    // degrees, and 660 minutes are 11.
    nav().mapScale[0] = c.offsetX;
    nav().mapScale[1] = c.offsetZ;
    const Drawn d = DrawPage(MFD_PAGE_NAV);
    EXPECT_TRUE(Left(d, -0.1, c.latitude)) << c.latitude;
    EXPECT_TRUE(Left(d, -0.2, c.longitude)) << c.longitude;
  }
}

TEST_F(NavPageTest, EndlessEnduranceAndArrival) {
  struct Case {
    const char* what;
    int8_t type;
    float fuel, flow, speed;
    double distance;
    const char *endurance, *range, *required, *arrival;
  };
  // Endurance of exactly 24 hours already counts as endless, and then no speed is required.
  // Distance is cut to whole miles first: 185199 units are 0 miles, so arrival is now, and
  // 2147483647 units are 11595 miles, which over 2.5 hours need 4638 knots. At 1 knot, 20 miles
  // take 20 hours, so 14:30 wraps to 10:30.
  const Case cases[] = {
      {"no fuel flow", 1, 5000, 0.5f, 400, 3704000, "INF TR", "INF NM", "0 KT", "14:33:00 AT"},
      {"the jet's own flow is scaled down", 0, 5000, 5, 400, 3704000, "INF TR", "INF NM", "0 KT", "14:33:00 AT"},
      {"24 hours", 1, 2400, 100, 400, 3704000, "INF TR", "INF NM", "0 KT", "14:33:00 AT"},
      {"beyond the 32-bit clock", 1, 1e6f, 1, 1, 3704000, "INF TR", "INF NM", "0 KT", "10:30:00 AT"},
      {"standing still", 1, 5000, 2000, 0, 3704000, "02:30:00 TR", "0 NM", "8 KT", "INF AT"},
      {"within a mile", 1, 5000, 2000, 400, 185199, "02:30:00 TR", "1000 NM", "0 KT", "14:30:00 AT"},
      {"a leg beyond the 32-bit clock", 1, 5000, 2000, 1, 2147483647.0, "02:30:00 TR", "2 NM", "4638 KT",
       "INF AT"},
      {"an empty tank", 1, 0, 2000, 400, 3704000, "00:00:00 TR", "0 NM", "0 KT", "14:33:00 AT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    jet_->flightModelType = c.type;
    jet_->state.totalFuel = c.fuel;
    jet_->state.fuelFlow[0] = c.flow;
    jet_->state.trueAirspeedKnots = c.speed;
    nav().waypointDistance = c.distance;
    const Drawn d = DrawPage(MFD_PAGE_NAV);
    EXPECT_TRUE(Left(d, 0.2, c.endurance));
    EXPECT_TRUE(Left(d, 0.3, c.range));
    EXPECT_TRUE(Right(d, -0.2, c.required));
    EXPECT_TRUE(Right(d, -0.3, c.arrival));
  }
  // Negative fuel is shown as zero, without a minus sign.
  jet_->state.totalFuel = -10.0f;
  EXPECT_TRUE(Left(DrawPage(MFD_PAGE_NAV), -0.4, "0 FL"));
}

}  // namespace
