// The MFD frame: the dispatcher's colour, the damage page's boxes, the data
// link's rose and contact symbols, and the stores page.
#include "engine/player/cockpit/mfd.h"

#include <gtest/gtest.h>

#include "engine/player/cockpit/pages_fixture.h"

namespace {

using pagestest::Drawn;
using pagestest::HasSegment;
using pagestest::HasText;
using pagestest::PagesTest;

// The colour is chosen before the page is drawn. The flat scheme takes the display's own colour
// and succeeds even without a surface. Otherwise the surface's pixel depth decides, and a camera
// with no surface makes mfdDraw_ return 0.
TEST_F(PagesTest, DispatcherColourBySchemeAndSurface) {
  struct Case {
    const char* what;
    bool flat;
    bool surface;
    bool format;
    uint32_t depth;
    int32_t result;
    uint32_t colour;
  };
  // Depths 32 and 16 both keep the full green value. At depth 8 the result is the surface's
  // conversion, 7 in this fixture. Depth 0 and a missing format both give colour 0 and still count
  // as success.
  const Case cases[] = {
      {"flat: the display's own colour", true, false, false, 0, 1, 0x00123456u},
      {"32-bit screen: green as it is", false, true, true, 32, 1, 0xFF00FF00u},
      {"16-bit screen: green as it is", false, true, true, 16, 1, 0xFF00FF00u},
      {"8-bit screen: the surface converts", false, true, true, 8, 1, 7u},
      {"format 0", false, true, true, 0, 1, 0u},
      {"no pixel format", false, true, false, 0, 1, 0u},
      {"no surface", false, false, false, 0, 0, 0u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mfd().mfdColour = 0x00123456u;
    cockpit_->cockpitFlags = c.flat ? uint32_t{CKP_FLAT_STRAIGHT_AHEAD} : 0u;
    format_.depth = c.depth;
    // A null modes pointer stands for a surface that has no pixel format, which is a different
    // case from having no surface.
    surface_.header.modes = c.format ? &format_ : nullptr;
    camera_.surface = c.surface ? &surface_ : nullptr;
    mfd().page = MFD_PAGE_DMG;
    // The list is allocated again for each case, so the single colour record counted below belongs
    // to this pass.
    ASSERT_TRUE(bDispAllocList_(&mfd().context, 8192));
    EXPECT_EQ(mfdDraw_(cockpit_.get(), &mfd(), jet_.get(), &camera_), c.result);
    const Drawn d = pagestest::Decode(mfd().context);
    if (c.result == 0) {
      EXPECT_EQ(d.records, 0u) << "nothing is drawn";
    } else {
      ASSERT_FALSE(d.colours.empty());
      EXPECT_EQ(d.colours[0], c.colour);
      // The whole page is drawn in one colour, set once at its start.
      EXPECT_EQ(d.colours.size(), 1u);
    }
  }
  // A page beyond 6 draws nothing but the colour.
  Reset();
  const Drawn none = DrawPage(7);
  EXPECT_EQ(none.records, 1u);
  EXPECT_EQ(none.colours.size(), 1u);
}

TEST_F(PagesTest, DamagePageBoxesTheLabelOfEachFailureBit) {
  // The values index the words array below, so the two must stay in the same order.
  enum Word { CONTROL, CHANGE, TARGETING };
  struct Case {
    const char* label;
    Word word;
    int bit;
    double x, y;
  };
  // Fifteen labels in three columns 0.32 apart and five rows 0.15 apart. Six read the control
  // word, eight the change word and one the sensors' system flags.
  const Case cases[] = {
      {"ENG", CONTROL, 26, -0.375, 0.3},  {"RDR", TARGETING, 1, -0.055, 0.3}, {"AP", CHANGE, 3, 0.265, 0.3},
      {"FUL", CONTROL, 27, -0.375, 0.15}, {"WPN", CONTROL, 31, -0.055, 0.15}, {"ECM", CHANGE, 4, 0.265, 0.15},
      {"FCS", CONTROL, 28, -0.375, 0.0},  {"GUN", CHANGE, 0, -0.055, 0.0},    {"IFF", CHANGE, 5, 0.265, 0.0},
      {"OXG", CONTROL, 29, -0.375, -0.15}, {"EXP", CHANGE, 1, -0.055, -0.15}, {"ILS", CHANGE, 6, 0.265, -0.15},
      {"LGR", CONTROL, 30, -0.375, -0.3}, {"RWR", CHANGE, 2, -0.055, -0.3},   {"SPB", CHANGE, 7, 0.265, -0.3},
  };
  const Drawn clear = DrawPage(MFD_PAGE_DMG);
  EXPECT_TRUE(HasText(mfd().context, clear, mfdFont, 0, -0.47, 0.44, "DMG"));
  for (const Case& c : cases) EXPECT_TRUE(HasText(mfd().context, clear, mfdFont, 0, c.x, c.y, c.label)) << c.label;
  // Bits that no label reads box nothing.
  jet_->controlWord = ~0xFC000000u;
  jet_->changeWord = ~0xFFu;
  jet_->sensors.systemFlags = ~2u;
  EXPECT_EQ(DrawPage(MFD_PAGE_DMG).lines.size(), clear.lines.size());

  uint32_t* words[3] = {&jet_->controlWord, &jet_->changeWord, &jet_->sensors.systemFlags};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Clearing the three words first leaves a single failure bit set, so exactly one box of four
    // lines may appear.
    for (uint32_t* w : words) *w = 0;
    *words[c.word] = 1u << c.bit;
    const Drawn d = DrawPage(MFD_PAGE_DMG);
    EXPECT_EQ(d.lines.size(), clear.lines.size() + 4);
    // The box has a fixed size and is placed from the label's origin. For "ENG" at (-0.375, 0.3)
    // it spans -0.395 to -0.255 across and 0.26 to 0.34 up.
    const double l = c.x - 0.02, r = c.x + 0.12, t = c.y + 0.04, b = c.y - 0.04;
    EXPECT_TRUE(HasSegment(d, l, t, r, t));
    EXPECT_TRUE(HasSegment(d, r, t, r, b));
    EXPECT_TRUE(HasSegment(d, r, b, l, b));
    EXPECT_TRUE(HasSegment(d, l, b, l, t));
  }
  for (uint32_t* w : words) *w = ~0u;
  EXPECT_EQ(DrawPage(MFD_PAGE_DMG).lines.size(), clear.lines.size() + 15 * 4) << "every label boxed";
}

TEST_F(PagesTest, DataLinkRoseLabelsAndContactSymbols) {
  const Drawn empty = DrawPage(MFD_PAGE_JTIDS);
  EXPECT_TRUE(HasText(mfd().context, empty, mfdFont, 0, -0.47, 0.44, "JTIDS"));
  EXPECT_TRUE(HasText(mfd().context, empty, mfdFont, 0, -0.47, -0.41, "05NM"));
  EXPECT_TRUE(HasSegment(empty, -0.45, 0, 0.45, 0));
  EXPECT_TRUE(HasSegment(empty, 0, -0.45, 0, 0.45));
  // Taking the lines near the centre from those in the wider radius leaves 38: 36 chords of the
  // outer circle and the two axes, whose ends at 0.45 lie beyond the inner radius.
  EXPECT_EQ(pagestest::LinesNear(empty, 0, 0, 0.4501) - pagestest::LinesNear(empty, 0, 0, 0.2251), 36 + 2)
      << "the outer circle and the two axes";
  EXPECT_EQ(pagestest::LinesNear(empty, 0, 0, 0.2251), 24) << "the inner circle";
  nav().rangeIndex = 2;
  EXPECT_TRUE(HasText(mfd().context, DrawPage(MFD_PAGE_JTIDS), mfdFont, 0, -0.47, -0.41, "20NM"));
  nav().rangeIndex = 0;

  struct Case {
    const char* what;
    uint32_t flags;
    bool unidentified;  // the identification failure
    double x, z;
    int circle;      // lines of the highlight circle
    bool heading;    // the velocity line
    bool square;     // the plain square
    size_t polygons; // filled square 1, star 3
  };
  // The flag values are 1 identified, 2 friendly, 4 hidden and 8 highlighted. When identification
  // fails, a contact becomes a plain square without a velocity line, even if hidden or identified,
  // though a highlight keeps its circle. The point (0.3, 0.35) is 0.461 from the centre, just
  // outside the circle of 0.45.
  const Case cases[] = {
      {"unidentified", 0, false, 0.1, 0.2, 0, true, true, 0},
      {"identified hostile: star", 1, false, 0.1, 0.2, 0, true, false, 3},
      {"identified friendly: filled square", 3, false, 0.1, 0.2, 0, true, false, 1},
      {"friendly bit alone: plain square", 2, false, 0.1, 0.2, 0, true, true, 0},
      {"hidden", 4 | 1, false, 0.1, 0.2, 0, false, false, 0},
      {"highlighted", 8 | 1, false, 0.1, 0.2, 12, true, false, 3},
      {"highlighted but hidden", 8 | 4, false, 0.1, 0.2, 0, false, false, 0},
      {"identification failed", 1, true, 0.1, 0.2, 0, false, true, 0},
      {"identification failed, hidden", 4, true, 0.1, 0.2, 0, false, true, 0},
      {"identification failed, highlighted", 8 | 3, true, 0.1, 0.2, 12, false, true, 0},
      {"outside the outer circle", 1, false, 0.3, 0.35, 0, false, false, 0},
      {"outside, identification failed", 0, true, 0.3, 0.35, 0, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Bit 5 of the change word is the one the damage page labels "IFF".
    jet_->changeWord = c.unidentified ? 1u << 5 : 0;
    const size_t base = DrawPage(MFD_PAGE_JTIDS).lines.size();
    mfd().contactCount = 1;
    // The last pair is the end point of the velocity line, not an offset from the contact.
    cockpit_->contacts[0] = {c.flags, c.x, c.z, c.x + 0.05, c.z + 0.1};
    const Drawn d = DrawPage(MFD_PAGE_JTIDS);
    // Put back to zero so that the next pass measures its base without a contact.
    mfd().contactCount = 0;
    const size_t expected = base + static_cast<size_t>(c.circle) + (c.heading ? 1 : 0) + (c.square ? 4 : 0);
    EXPECT_EQ(d.lines.size(), expected);
    EXPECT_EQ(HasSegment(d, c.x, c.z, c.x + 0.05, c.z + 0.1), c.heading);
    EXPECT_EQ(HasSegment(d, c.x - 0.01, c.z + 0.01, c.x + 0.01, c.z + 0.01), c.square);
    EXPECT_EQ(d.polygons.size(), c.polygons);
    if (c.circle) {
      // The highlight circle has radius 0.024 and starts at the top. Twelve chords make 30 degrees
      // each, or 0.5236 radians.
      EXPECT_TRUE(HasSegment(d, c.x, c.z + 0.024, c.x + 0.024 * std::sin(0.5235987756),
                             c.z + 0.024 * std::cos(0.5235987756)));
    }
  }
}

TEST_F(PagesTest, StarAndDiamondShapes) {
  ASSERT_TRUE(bDispAllocList_(&mfd().context, 8192));
  // A point off the centre, so that a symbol drawn about the origin would fail.
  const DispPoint2 p{0.1, -0.1};
  mfdStarSymbol_(&mfd(), &p);
  mfdTargetDiamond_(&mfd(), &p);
  const Drawn d = pagestest::Decode(mfd().context);
  ASSERT_EQ(d.polygons.size(), 3u);
  for (const auto& triangle : d.polygons) EXPECT_EQ(triangle.size(), 3u);
  // The star's top point is 0.024 above its centre. Its lowest points are 0.024 * cos(36 degrees)
  // = 0.0194 below, as on an upright five-pointed star.
  double top = -1, bottom = 1;
  for (const auto& triangle : d.polygons)
    for (const DispPoint2& v : triangle) top = std::max(top, v.y), bottom = std::min(bottom, v.y);
  EXPECT_NEAR(top, -0.1 + 0.024, 1e-4);
  EXPECT_NEAR(bottom, -0.1 - 0.0194164078649976, 1e-4);
  ASSERT_EQ(d.lines.size(), 4u);
  // The two upper sides are checked, each between points 0.02 from the centre.
  EXPECT_TRUE(HasSegment(d, 0.1, -0.08, 0.12, -0.1));
  EXPECT_TRUE(HasSegment(d, 0.08, -0.1, 0.1, -0.08));
}

TEST_F(PagesTest, StoresPageBoxesTheJettisonSelectionAndCountsRounds) {
  // Where each station's name is centred. Stations 0 and 8, 1 and 7 and so on mirror each other
  // about station 4 in the middle.
  const double xs[9] = {-0.36, -0.29, -0.22, -0.15, 0.0, 0.15, 0.22, 0.29, 0.36};
  const double ys[9] = {-0.14, 0.02, 0.18, 0.34, 0.0, 0.34, 0.18, 0.02, -0.14};
  ArmamentPylon* pylons = jet_->armament.configuration.pylons;
  // The first number is the quantity shown under the name and the second is the store's type. An
  // unknown type such as 200 gets dashes for a name, but its quantity of 2 is still drawn.
  pylons[0] = {1, 8, {}};
  pylons[2] = {3, 14, {}};
  pylons[4] = {1, 28, {}};
  pylons[8] = {2, 200, {}};  // no such store
  // The box is fitted to the name, 0.04 wider than its text, and its centre is 0.03 below the
  // name's position so that it takes in the quantity at 0.06 below. Checking the top and left
  // sides is enough to tell whether it was drawn.
  const auto boxed = [&](const Drawn& d, int i, const char* name) {
    const double w = dDispTextWidth_(&mfd().context, name) + 0.04;
    const double cy = ys[i] - 0.03;
    return HasSegment(d, xs[i] - w / 2, cy + 0.07, xs[i] + w / 2, cy + 0.07) &&
           HasSegment(d, xs[i] - w / 2, cy - 0.07, xs[i] - w / 2, cy + 0.07);
  };
  const char* names[9] = {"AIM9M", "----", "AGM65G", "----", "FUEL", "----", "----", "----", "----"};

  const Drawn none = DrawPage(MFD_PAGE_ARM);
  EXPECT_TRUE(HasText(mfd().context, none, mfdFont, 0, -0.47, 0.44, "ARM"));
  for (int i = 0; i < 9; ++i) {
    EXPECT_TRUE(HasText(mfd().context, none, mfdFont, 2, xs[i], ys[i], names[i])) << i;
    EXPECT_FALSE(boxed(none, i, names[i])) << i;
  }
  EXPECT_TRUE(HasText(mfd().context, none, mfdFont, 2, xs[2], ys[2] - 0.06, "3"));
  EXPECT_TRUE(HasText(mfd().context, none, mfdFont, 2, xs[8], ys[8] - 0.06, "2"));
  EXPECT_TRUE(HasText(mfd().context, none, mfdFont, 2, -0.25, -0.34, "GUN 510"));
  EXPECT_TRUE(HasText(mfd().context, none, mfdFont, 2, -0.25, -0.42, "CHAFF 25"));
  EXPECT_TRUE(HasText(mfd().context, none, mfdFont, 2, 0.25, -0.34, "JETT NONE"));
  EXPECT_TRUE(HasText(mfd().context, none, mfdFont, 2, 0.25, -0.42, "FLARE 25"));

  // The selection counts stations from zero while the label counts from one, so 2 reads "JETT 3"
  // and boxes the station at index 2.
  jet_->jettisonSelection = 2;
  const Drawn one = DrawPage(MFD_PAGE_ARM);
  EXPECT_TRUE(HasText(mfd().context, one, mfdFont, 2, 0.25, -0.34, "JETT 3"));
  for (int i = 0; i < 9; ++i) EXPECT_EQ(boxed(one, i, names[i]), i == 2) << i;

  // 10 selects the whole load: all nine stations are boxed, including those whose name is dashes.
  jet_->jettisonSelection = 10;
  // A negative round count is shown as unlimited instead of as a number.
  jet_->stations[0].rounds = -1;
  const Drawn all = DrawPage(MFD_PAGE_ARM);
  EXPECT_TRUE(HasText(mfd().context, all, mfdFont, 2, 0.25, -0.34, "JETT ALL"));
  EXPECT_TRUE(HasText(mfd().context, all, mfdFont, 2, -0.25, -0.34, "GUN INF"));
  for (int i = 0; i < 9; ++i) EXPECT_TRUE(boxed(all, i, names[i])) << i;

  jet_->jettisonSelection = 11;  // beyond the labels: no label, no box
  const Drawn beyond = DrawPage(MFD_PAGE_ARM);
  EXPECT_TRUE(HasText(mfd().context, beyond, mfdFont, 2, 0.25, -0.34, "JETT "));
  for (int i = 0; i < 9; ++i) EXPECT_FALSE(boxed(beyond, i, names[i])) << i;
}

}  // namespace
