// The threat warning display: its rose in both colour schemes, where each
// emitter's symbol sits and which symbol it gets.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/player/cockpit/mfd.h"
#include "engine/player/cockpit/pages_fixture.h"
#include "pel/pel.h"

namespace {

using pagestest::Drawn;
using pagestest::HasSegment;
using pagestest::HasSymbol;
using pagestest::PagesTest;

// Checks the threat display by reading its draw list back as line segments, without rendering it.
// Each test places emitters around a jet fixed at the centre, draws, and then looks for expected
// segments or for a symbol routine's strokes at an expected point. The rose is there in every
// drawing, so line counts are compared with its fixed size to show what the emitters added.
// Emitters pile up in the track list until ClearEmitters is called, so the looping tests call it
// on each pass.
constexpr int32_t kCentre = 1 << 24;
constexpr double kPi = 3.14159265358979323846;
// The middle ring has 24 lines, the inner one 16, then come 4 axes and 20 ticks, 64 in all. The
// 32-line outer ring belongs to the flat scheme and is added where that is tested.
constexpr size_t kRoseLines = 24 + 16 + 4 + 20;

class ThreatTest : public PagesTest {
 protected:
  void SetUp() override {
    PagesTest::SetUp();
    PlaceJet(kCentre, -300000, kCentre);
  }
  // An emitter at an offset from the jet, tracked by the third sensor unit.
  ObjectId Emitter(int32_t dx, int32_t dz, uint8_t kind = 4, LockRecord* lock = nullptr) {
    // The height differs from the jet's by 50000 units, so each expected position also shows that
    // height plays no part.
    const ObjectId id = Object(kCentre + dx, -250000, kCentre + dz, kind);
    SensorUnit& unit = jet_->sensors.units[SENSOR_ANTI_RADIATION];
    // There is no check against the capacity here, so a test must not add more entries than the
    // array holds.
    TrackEntry& entry = unit.trackArray[unit.trackCount++];
    // ClearEmitters only resets the count, so a reused slot still holds its old id and lock
    // pointer until it is cleared here.
    entry = {};
    entry.id = id;
    entry.lock = lock;
    return id;
  }
  void ClearEmitters() { jet_->sensors.units[SENSOR_ANTI_RADIATION].trackCount = 0; }
  const DisplayContext& context() { return cockpit_->twi.context; }
};

TEST_F(ThreatTest, RoseInBothColourSchemes) {
  const Drawn own = DrawThreats();
  // Both colours are expected although no emitter is present, since the symbol colour is set
  // before the track list is looked at.
  EXPECT_EQ(own.colours, (std::vector<uint32_t>{0xFF008100u, 0xFF00FF00u}));
  EXPECT_EQ(own.lines.size(), kRoseLines);
  // Only the inner ring's 16 lines have both ends this close; an axis has just one. The extra
  // 0.0001 allows for rounding in the decoded list.
  EXPECT_EQ(pagestest::LinesNear(own, 0, 0, 0.1001), 16);
  EXPECT_TRUE(HasSegment(own, -0.5, 0, -0.1, 0));
  EXPECT_TRUE(HasSegment(own, 0, 0.5, 0, 0.1));
  // Ticks every 15 degrees, the 45-degree ones shorter, in all four quadrants.
  for (int k = 1; k <= 5; ++k) {
    // This k counts from 1, so 3 is the 45-degree tick, whose inner end lies at 0.366.
    const double t = k * kPi / 12, r = k == 3 ? 0.366 : 0.433;
    for (const auto& q : {std::pair{-1, 1}, std::pair{1, 1}, std::pair{1, -1}, std::pair{-1, -1}})
      EXPECT_TRUE(HasSegment(own, q.first * 0.5 * std::sin(t), q.second * 0.5 * std::cos(t),
                             q.first * r * std::sin(t), q.second * r * std::cos(t)))
          << k << " " << q.first << " " << q.second;
  }

  cockpit_->cockpitFlags = CKP_FLAT_STRAIGHT_AHEAD;
  cockpit_->twi.threatColour = 0x00ABCDEFu;
  // An emitter is added so that the colour check covers a symbol as well as the rose.
  Emitter(0, 500000);
  const Drawn flat = DrawThreats();
  EXPECT_EQ(flat.colours, (std::vector<uint32_t>{0x00ABCDEFu})) << "everything in the display's own colour";
  EXPECT_EQ(flat.lines.size(), kRoseLines + 32 + 4) << "the outer ring, and the emitter's dart";
  const double step = 2 * kPi / 32;
  // The ring starts at the top and its first line runs clockwise by 11.25 degrees, to about
  // (0.098, 0.490).
  EXPECT_TRUE(HasSegment(flat, 0, 0.5, 0.5 * std::sin(step), 0.5 * std::cos(step)));

  ThreatDisplayRecord fresh;
  threatDisplayInit_(&fresh);
  EXPECT_EQ(fresh.threatColour, 0xFFFF6464u);
}

// The fixed colours go to the screen as it takes them: converted on an 8-bit
// screen (the stand-in surface gives 7 for green and 9 for the rest),
// unchanged on a true-colour one; the message display's colour likewise.
TEST_F(ThreatTest, FixedColoursAsTheFramesScreenTakesThem) {
  // The fixed colours are converted only when the cockpit has a screen surface. The depth is then
  // changed between draws, and the colours must follow it.
  cockpit_->screenSurface = &surface_;
  format_.depth = 8;
  // The order is that of the calls: the rose's colour first, then the symbols'.
  EXPECT_EQ(DrawThreats().colours, (std::vector<uint32_t>{9u, 7u}));
  EXPECT_EQ(DrawMessage().colours, (std::vector<uint32_t>{9u}));
  cockpit_->cockpitFlags = CKP_FLAT_STRAIGHT_AHEAD;  // the game view converts the display's own colour
  EXPECT_EQ(DrawThreats().colours, (std::vector<uint32_t>{0xFFFF6464u}));
  format_.depth = 32;
  cockpit_->cockpitFlags = 0;
  EXPECT_EQ(DrawThreats().colours, (std::vector<uint32_t>{0xFF008100u, 0xFF00FF00u}));
  EXPECT_EQ(DrawMessage().colours, (std::vector<uint32_t>{0xFFFFC020u}));
}

TEST_F(ThreatTest, SymbolCentreByBearingAndLockLevel) {
  struct Case {
    const char* what;
    float heading;
    int32_t dx, dz;
    int8_t level;  // -1: no lock record
    double x, y;
  };
  const Case cases[] = {
      {"ahead, far", 0.0f, 0, 9000000, -1, 0.0, 0.4},
      {"ahead, near: range does not count", 0.0f, 0, 3000, -1, 0.0, 0.4},
      {"ahead, tracking", 0.0f, 0, 500000, 1, 0.0, 0.4},
      {"ahead, locked", 0.0f, 0, 500000, 2, 0.0, 0.2},
      {"ahead, missile in flight", 0.0f, 0, 500000, 3, 0.0, 0.2},
      {"to the right", 0.0f, 500000, 0, -1, 0.4, 0.0},
      {"behind to the left", 0.0f, -300000, -300000, -1, -0.4 / std::sqrt(2.0), -0.4 / std::sqrt(2.0)},
      {"heading east, east is ahead", static_cast<float>(kPi / 2), 500000, 0, 2, 0.0, 0.2},
      {"heading east, north is to the left", static_cast<float>(kPi / 2), 0, 500000, -1, -0.4, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearEmitters();
    jet_->state.heading = c.heading;
    // The track entry points at this local record, which is enough because the draw happens in the
    // same pass and ClearEmitters drops the entry at the start of the next.
    LockRecord lock{};
    lock.priority = c.level;
    lock.kind = 1;  // a fighter's radar: the dart
    Emitter(c.dx, c.dz, 4, c.level < 0 ? nullptr : &lock);
    const Drawn d = DrawThreats();
    // The dart has four lines, so an exact count rules out a second symbol or a stray line.
    EXPECT_EQ(d.lines.size(), kRoseLines + 4);
    EXPECT_TRUE(HasSymbol(context(), d, threatSymbolDart_, c.x, c.y));
  }
}

TEST_F(ThreatTest, SymbolByKindClassAndShapeName) {
  using Symbol = pagestest::SymbolRoutine;
  struct Case {
    const char* what;
    uint8_t kind;
    int radarClass;  // -1: no lock record
    const char* shape;
    Symbol symbol;   // null: none
  };
  const Case cases[] = {
      {"ship", 1, -1, nullptr, threatSymbolShip_},
      {"ship, whatever its class", 1, 4, nullptr, threatSymbolShip_},
      {"ground unit", 2, -1, nullptr, threatSymbolHookedCross_},
      {"ground unit, fighter class", 2, 1, nullptr, threatSymbolHookedCross_},
      {"SAM site", 2, 4, nullptr, threatSymbolZ_},
      {"fighter", 4, 1, nullptr, threatSymbolDart_},
      {"bomber", 4, 2, nullptr, threatSymbolTriangle_},
      {"aircraft without a record", 4, -1, nullptr, threatSymbolDart_},
      {"airborne warning", 4, -1, "awac.3dw", threatSymbolDiamond_},
      {"airborne warning, other class", 4, 3, "awac.3dw", threatSymbolDiamond_},
      {"airborne warning as a fighter", 4, 1, "awac.3dw", threatSymbolDart_},
      {"the name compares exactly", 4, -1, "AWAC.3DW", threatSymbolDart_},
      {"a longer name", 4, -1, "awac.3dw2", threatSymbolDart_},
      {"homing missile", 7, 3, nullptr, threatSymbolArrow_},
      {"missile", 7, -1, nullptr, threatSymbolDoubleArrow_},
      {"missile, other class", 7, 1, nullptr, threatSymbolDoubleArrow_},
      {"helicopter", 5, 1, nullptr, nullptr},
      {"bomber kind", 6, 2, nullptr, nullptr},
      {"kind 0", 0, -1, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearEmitters();
    LockRecord lock{};
    lock.kind = static_cast<uint8_t>(c.radarClass);
    // The extra bit 0x10 shows that the display masks the kind byte before choosing a symbol.
    const ObjectId id = Emitter(0, 500000, static_cast<uint8_t>(c.kind | 0x10), c.radarClass < 0 ? nullptr : &lock);
    void* shape = nullptr;
    if (c.shape) {
      shape = _pelMemAlloc(16);
      _pelMemSetName(shape, c.shape);
      Object3D(id)->object.shape = shape;
    }
    const Drawn d = DrawThreats();
    if (!c.symbol) {
      // A kind without a symbol must leave the bare rose, with no fallback mark.
      EXPECT_EQ(d.lines.size(), kRoseLines);
    } else {
      // Draws the rose alone as a baseline. The list is cleared only here, after d has been drawn
      // with the emitter in it.
      const Drawn alone = [&] {
        ClearEmitters();
        return DrawThreats();
      }();
      EXPECT_TRUE(HasSymbol(context(), d, c.symbol, 0.0, 0.4));
      EXPECT_GT(d.lines.size(), alone.lines.size());
    }
    if (shape) {
      // The object outlives this pass, so its pointer is cleared before the named block is freed.
      Object3D(id)->object.shape = nullptr;
      _pelMemFree(shape);
    }
  }
}

TEST_F(ThreatTest, DeadEmittersAndOnesOverheadAreSkipped) {
  const ObjectId gone = Emitter(0, 500000);
  Emitter(0, 0);  // right above the jet: no bearing
  SensorUnit& unit = jet_->sensors.units[SENSOR_ANTI_RADIATION];
  unit.trackArray[unit.trackCount++] = {OM_NO_OBJECT, 0, nullptr, 0, 0};
  // Destroyed after it was tracked, so its entry stays in the list with an id that is no longer
  // live.
  OM_DestroyObject_(gone);
  Emitter(500000, 0);
  const Drawn d = DrawThreats();
  // Four entries are in the list: a destroyed object, one with no horizontal offset, one with no
  // object at all, and the live one that adds the dart's four lines.
  EXPECT_EQ(d.lines.size(), kRoseLines + 4) << "only the live emitter to the right";
  EXPECT_TRUE(HasSymbol(context(), d, threatSymbolDart_, 0.4, 0.0));

  // Without the jet's own object there is nothing to measure from.
  jet_->object = nullptr;
  // The emitters are still tracked, yet the rose is drawn in full without them.
  EXPECT_EQ(DrawThreats().lines.size(), kRoseLines);
}

TEST_F(ThreatTest, SymbolShapes) {
  // The symbol routines are called directly here, so the test allocates the draw list they write
  // into.
  ASSERT_TRUE(bDispAllocList_(&cockpit_->twi.context, 8192));
  const DispPoint2 p{0.1, 0.2};
  threatSymbolShip_(&cockpit_->twi.context, &p);
  threatSymbolDoubleArrow_(&cockpit_->twi.context, &p);
  const Drawn d = pagestest::Decode(cockpit_->twi.context);
  ASSERT_EQ(d.lines.size(), 6u + 5u);
  EXPECT_TRUE(HasSegment(d, 0.1, 0.26, 0.1, 0.2));
  // The ship's keel: 0.1 plus and minus 0.03 across, 0.2 - 0.06 = 0.14 up.
  EXPECT_TRUE(HasSegment(d, 0.07, 0.14, 0.13, 0.14));
  EXPECT_TRUE(HasSegment(d, 0.12, 0.13, 0.1, 0.11));
  // The symbols are not clipped: one at the window's edge keeps its lines.
  dispFreeList_(&cockpit_->twi.context);
  // A fresh list, so that the decoded lines are the diamond's alone.
  ASSERT_TRUE(bDispAllocList_(&cockpit_->twi.context, 8192));
  // The right corner falls at 0.48 + 0.06 = 0.54, past the rim at 0.5, and must come back uncut.
  const DispPoint2 edge{0.48, 0.0};
  threatSymbolDiamond_(&cockpit_->twi.context, &edge);
  EXPECT_TRUE(HasSegment(pagestest::Decode(cockpit_->twi.context), 0.48, 0.06, 0.54, 0.0));
}

}  // namespace
