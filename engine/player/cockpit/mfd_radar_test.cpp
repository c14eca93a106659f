// The radar and route pages: the two mappings, the horizon bars, the sweep
// markers, contacts and cursor on "GM", the locked target on "FTT", the
// route on "SAT".
#include <gtest/gtest.h>

#include <cmath>

#include "engine/player/cockpit/mfd.h"
#include "engine/player/cockpit/pages_fixture.h"

namespace {

using pagestest::Drawn;
using pagestest::HasSegment;
using pagestest::HasText;
using pagestest::PagesTest;

// Setting the eye far from the origin means that a mapping which left out the subtraction of the
// eye would fail these tests.
constexpr int32_t kCentre = 1 << 24;
constexpr double kPi = 3.14159265358979323846;

class RadarPageTest : public PagesTest {
 protected:
  void SetUp() override {
    PagesTest::SetUp();
    nav().eyePosition[0] = kCentre;
    nav().eyePosition[1] = -300000;
    nav().eyePosition[2] = kCentre;
  }
  // Offsets are from the eye. The height differs from the eye's on purpose of neither mapping:
  // both read just x and z.
  void Waypoint(int i, int32_t dx, int32_t dz) {
    jet_->waypoints[i][0] = kCentre + dx;
    jet_->waypoints[i][1] = -100000;
    jet_->waypoints[i][2] = kCentre + dz;
  }
  // Both strokes of the upturned T must be there: the stem rising from the point and the base
  // across it.
  bool Mark(const Drawn& d, double x, double y) {
    return HasSegment(d, x, y, x, y + 0.02) && HasSegment(d, x + 0.02, y, x - 0.02, y);
  }
};

TEST_F(RadarPageTest, RadarAndRouteMappingAtTwoRangesAndHeadings) {
  // One waypoint is drawn on all three pages, since GM and FTT share a mapping and SAT has its
  // own, centred on the jet at half the scale.
  struct Case {
    const char* what;
    int8_t range;
    float heading;
    int32_t dx, dz;
    double gmX, gmY;    // the waypoint's mark on "GM"
    double satX, satY;  // its label on "SAT"
  };
  // The second case traced: the 20-mile range is 3704000 units, so each offset is 0.25 of it.
  // Heading east, north lies to the left, which gives (-0.25, 0.25 - 0.5) on the radar pages and
  // (-0.125, 0.125) on the route map.
  const Case cases[] = {
      {"half the 5-mile range ahead", 0, 0.0f, 0, 463000, 0.0, 0.0, 0.0, 0.25},
      {"heading east, ahead and to the north", 2, static_cast<float>(kPi / 2), 926000, 926000, -0.25, -0.25, -0.125,
       0.125},
      {"heading east, a waypoint ahead", 2, static_cast<float>(kPi / 2), 1852000, 0, 0.0, 0.0, 0.0, 0.25},
      {"at 80 miles, heading north, to the right", 4, 0.0f, 3704000, 7408000, 0.25, 0.0, 0.125, 0.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Range, heading and waypoint are set afresh for each case, because the fixture's records
    // carry over from one pass to the next.
    nav().rangeIndex = c.range;
    jet_->state.heading = c.heading;
    jet_->waypointCount = 1;
    Waypoint(0, c.dx, c.dz);
    EXPECT_TRUE(Mark(DrawPage(MFD_PAGE_GM), c.gmX, c.gmY));
    EXPECT_TRUE(Mark(DrawPage(MFD_PAGE_FTT), c.gmX, c.gmY));
    EXPECT_TRUE(HasText(mfd().context, DrawPage(MFD_PAGE_SAT), mfdFont, 0, c.satX, c.satY, "D0"));
  }
}

TEST_F(RadarPageTest, RouteMapJoinsTheWaypointsInOrder) {
  jet_->waypointCount = 3;
  // The first waypoint is right under the jet and so at the map's centre. The others are 463000 /
  // (2 * 926000) = 0.25 away along each axis.
  Waypoint(0, 0, 0);
  Waypoint(1, 463000, 463000);
  Waypoint(2, -463000, 463000);
  const Drawn d = DrawPage(MFD_PAGE_SAT);
  EXPECT_TRUE(HasSegment(d, 0, 0, 0.25, 0.25));
  EXPECT_TRUE(HasSegment(d, 0.25, 0.25, -0.25, 0.25));
  EXPECT_FALSE(HasSegment(d, -0.25, 0.25, 0, 0)) << "the route is not closed";
  EXPECT_TRUE(HasText(mfd().context, d, mfdFont, 0, 0, 0, "D0"));
  EXPECT_TRUE(HasText(mfd().context, d, mfdFont, 0, 0.25, 0.25, "D1"));
  EXPECT_TRUE(HasText(mfd().context, d, mfdFont, 0, -0.25, 0.25, "D2"));

  // No waypoints: the title and the range label alone.
  jet_->waypointCount = 0;
  nav().rangeIndex = 3;
  const Drawn empty = DrawPage(MFD_PAGE_SAT);
  EXPECT_TRUE(HasText(mfd().context, empty, mfdFont, 0, -0.47, 0.44, "SAT"));
  EXPECT_TRUE(HasText(mfd().context, empty, mfdFont, 0, -0.47, -0.41, "40NM"));
  // Text is made of line strokes too, so the page is shown to be otherwise empty by matching its
  // line count to the strokes of the two texts.
  EXPECT_EQ(static_cast<int>(empty.lines.size()),
            pagestest::TextStrokes(mfd().context, mfdFont, 0, -0.47, 0.44, "SAT") +
                pagestest::TextStrokes(mfd().context, mfdFont, 0, -0.47, -0.41, "40NM"));
  EXPECT_TRUE(empty.polygons.empty());
}

TEST_F(RadarPageTest, HorizonBarsScopeAndSweepMarkers) {
  // Opposite signs make a swap of the two sweep axes show up, as the markers would land on the
  // wrong sides.
  jet_->sensors.sweepX = 1000;
  jet_->sensors.sweepY = -1000;
  const Drawn d = DrawPage(MFD_PAGE_GM);
  EXPECT_TRUE(HasText(mfd().context, d, mfdFont, 0, -0.47, 0.44, "GM"));
  EXPECT_TRUE(HasText(mfd().context, d, mfdFont, 0, -0.47, -0.41, "05NM"));
  // Level: bars on y = 0 with ticks hanging below their outer ends.
  EXPECT_TRUE(HasSegment(d, 0.25, 0, 0.05, 0));
  EXPECT_TRUE(HasSegment(d, -0.25, 0, -0.05, 0));
  EXPECT_TRUE(HasSegment(d, -0.25, 0, -0.25, -0.02));
  EXPECT_TRUE(HasSegment(d, 0.25, 0, 0.25, -0.02));
  // The scope's edges and the ends of its arcs.
  EXPECT_TRUE(HasSegment(d, 0, -0.47, -0.47, -0.201));
  EXPECT_TRUE(HasSegment(d, 0, -0.47, 0.47, -0.201));
  const double c30 = std::cos(kPi / 6), s30 = std::sin(kPi / 6);
  const double c45 = std::cos(kPi / 4), s45 = std::sin(kPi / 4);
  // The first chord of the inner arc, from 30 degrees to 45.
  EXPECT_TRUE(HasSegment(d, 0.25 * c30, -0.47 + 0.25 * s30, 0.25 * c45, -0.47 + 0.25 * s45));
  // Scale ticks: the middle one reaches further.
  EXPECT_TRUE(HasSegment(d, -0.246, -0.45, -0.246, -0.425));
  EXPECT_TRUE(HasSegment(d, 0, -0.45, 0, -0.413, 1e-3));
  EXPECT_TRUE(HasSegment(d, -0.45, 0, -0.413, 0, 1e-3));
  // The markers: two rectangles each, the azimuth one beyond the last tick.
  ASSERT_EQ(d.polygons.size(), 4u);
  const double a = 1000.0 / 2200.0, b = -a;
  const DispPoint2 expected[4][4] = {
      {{a - 0.025, -0.413}, {a + 0.025, -0.413}, {a + 0.025, -0.433}, {a - 0.025, -0.433}},
      {{a - 0.008, -0.413}, {a + 0.008, -0.413}, {a + 0.008, -0.453}, {a - 0.008, -0.453}},
      {{-0.413, b + 0.025}, {-0.413, b - 0.025}, {-0.433, b - 0.025}, {-0.433, b + 0.025}},
      {{-0.413, b + 0.008}, {-0.413, b - 0.008}, {-0.453, b - 0.008}, {-0.453, b + 0.008}},
  };
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(d.polygons[i].size(), 4u) << i;
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(d.polygons[i][k].x, expected[i][k].x, 1e-4) << i << " " << k;
      EXPECT_NEAR(d.polygons[i][k].y, expected[i][k].y, 1e-4) << i << " " << k;
    }
  }
  // Banked right: the right bar dips.
  jet_->state.bank = static_cast<float>(kPi / 6);
  const Drawn banked = DrawPage(MFD_PAGE_GM);
  EXPECT_TRUE(HasSegment(banked, 0.25 * c30, -0.25 * s30, 0.05 * c30, -0.05 * s30));
}

TEST_F(RadarPageTest, GroundMapContactsByFlagsAndPlaceAndTheCursor) {
  struct Case {
    const char* what;
    uint32_t flags;
    double z;
    int lines;  // added by the contact
  };
  // On this page the hidden flag marks the contacts to be drawn. A square and a diamond both add
  // four lines, so the segment checks further down have to tell them apart.
  const Case cases[] = {
      {"second list: square", MFD_CONTACT_HIDDEN, 0.2, 4},
      {"second list's target: diamond", MFD_CONTACT_HIDDEN | MFD_CONTACT_HIGHLIGHTED, 0.2, 4},
      {"first list: not on this page", MFD_CONTACT_IDENTIFIED | MFD_CONTACT_HIGHLIGHTED, 0.2, 0},
      {"level with the jet", MFD_CONTACT_HIDDEN, 0.0, 0},
      {"behind", MFD_CONTACT_HIDDEN, -0.1, 0},
  };
  // Taken before a contact is put in, so that the difference in line count is the contact's own.
  const size_t base = DrawPage(MFD_PAGE_GM).lines.size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mfd().contactCount = 1;
    // The last two numbers end the velocity line on the data link page. Here they add nothing, as
    // the line counts show.
    cockpit_->contacts[0] = {c.flags, 0.1, c.z, 0.2, 0.3};
    const Drawn d = DrawPage(MFD_PAGE_GM);
    EXPECT_EQ(d.lines.size(), base + static_cast<size_t>(c.lines));
    const double x = 0.2, y = 2 * c.z - 0.45;
    if (c.lines && (c.flags & MFD_CONTACT_HIGHLIGHTED)) {
      // The diamond reaches 0.02 from its centre, while the square's 0.02 is its full side and so
      // reaches 0.01.
      EXPECT_TRUE(HasSegment(d, x, y + 0.02, x + 0.02, y));
    } else if (c.lines) {
      EXPECT_TRUE(HasSegment(d, x - 0.01, y + 0.01, x + 0.01, y + 0.01));
    }
  }
  // The contact is taken away again so that the checks below see the cursor alone.
  mfd().contactCount = 0;

  SensorUnit& unit = jet_->sensors.units[0];
  unit.cursorX = 0.1;
  unit.cursorY = 0.2;
  // A cursor position by itself draws nothing until the manual flag is set.
  EXPECT_FALSE(HasSegment(DrawPage(MFD_PAGE_GM), -0.47, 0.2, 0.47, 0.2));
  unit.unitFlags = UNIT_MANUAL;
  const Drawn cursor = DrawPage(MFD_PAGE_GM);
  EXPECT_TRUE(HasSegment(cursor, -0.47, 0.2, 0.47, 0.2));
  EXPECT_TRUE(HasSegment(cursor, 0.1, -0.47, 0.1, 0.47));
  EXPECT_FALSE(HasSegment(DrawPage(MFD_PAGE_FTT), -0.47, 0.2, 0.47, 0.2)) << "FTT shows no manual cursor";
}

TEST_F(RadarPageTest, TrackPageShowsTheLockedTargetUntilItIsGone) {
  SensorUnit& unit = jet_->sensors.units[0];
  const Drawn unlocked = DrawPage(MFD_PAGE_FTT);
  EXPECT_TRUE(HasText(mfd().context, unlocked, mfdFont, 0, -0.47, 0.44, "FTT"));

  // 1000000 units away across the ground, far below: 5.3 miles.
  const ObjectId target = Object(kCentre + 600000, 500000, kCentre + 800000);
  unit.unitFlags = UNIT_LOCKED;
  unit.targetId = target;
  DispPoint2 point{9, 9};
  EXPECT_EQ(mfdLockedTargetPoint_(&mfd(), jet_.get(), target, &point), 53);
  // The fixture starts on the 5-mile range, 926000 units, and the point is mapped as on the radar
  // pages.
  EXPECT_NEAR(point.x, 600000.0 / 926000.0, 1e-9);
  EXPECT_NEAR(point.y, 800000.0 / 926000.0 - 0.5, 1e-9);
  // A longer range moves the symbol but leaves the text at 5.3, since the text comes from the
  // distance and not from the scale.
  nav().rangeIndex = 1;  // 10 miles
  const Drawn locked = DrawPage(MFD_PAGE_FTT);
  const double x = 600000.0 / 1852000.0, y = 800000.0 / 1852000.0 - 0.5;
  EXPECT_TRUE(HasText(mfd().context, locked, mfdFont, 1, 0.47, -0.44, "5.3"));
  EXPECT_TRUE(HasSegment(locked, x, y + 0.02, x + 0.02, y));
  EXPECT_TRUE(HasSegment(locked, -0.47, y, 0.47, y));
  EXPECT_TRUE(HasSegment(locked, x, -0.47, x, 0.47));

  // The unit keeps its lock and its target id, so the page has to cope with an id that no longer
  // finds an object.
  OM_DestroyObject_(target);
  DispPoint2 untouched{9, 9};
  EXPECT_EQ(mfdLockedTargetPoint_(&mfd(), jet_.get(), target, &untouched), -1);
  // The 9 put in beforehand proves that a failed lookup does not write to the point.
  EXPECT_EQ(untouched.x, 9);
  const Drawn vanished = DrawPage(MFD_PAGE_FTT);
  unit.unitFlags = 0;
  const Drawn cleared = DrawPage(MFD_PAGE_FTT);
  // The first page was drawn with the lock flag still set and the second without it, so equal
  // counts mean a stale lock adds no lines.
  EXPECT_EQ(vanished.lines.size(), cleared.lines.size()) << "no symbol and no range text";
}

}  // namespace
