#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/objects/objects.h"
#include "engine/player/glass/hud_fixture.h"
#include "engine/player/stores/armament.h"
#include "engine/player/player_common.h"
#include "engine/player/player_neighbours.h"
#include "engine/units/weapons/missile.h"
#include "testing/reference_image.h"

namespace {

using hudtest::HudTest;

struct ScreenLine {
  int32_t x1, y1, x2, y2;
};

std::vector<ScreenLine> Lines(const DisplayContext& c) {
  std::vector<ScreenLine> out;
  const uint8_t* at = c.listBuffer;
  while (at < c.listWrite) {
    uint32_t kind;
    std::memcpy(&kind, at, 4);
    if ((kind & 0xFF) == DL_LINE) {
      ScreenLine l;
      std::memcpy(&l, at + 4, sizeof l);
      out.push_back(l);
      at += DL_LINE_BYTES;
    } else if ((kind & 0xFF) == DL_POLYGON) {
      uint32_t n;
      std::memcpy(&n, at + 4, 4);
      at += DL_POLYGON_HEAD_BYTES + DL_VERTEX_BYTES * n;
    } else if ((kind & 0xFF) == DL_COLOUR) {
      at += DL_COLOUR_BYTES;
    } else {
      ADD_FAILURE() << "unexpected record " << (kind & 0xFF);
      break;
    }
  }
  return out;
}

class HudCueTest : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    ASSERT_TRUE(bDispAllocList_(&hud_.context, 16384));
  }
  void TearDown() override {
    dispFreeList_(&hud_.context);
    HudTest::TearDown();
  }
  void Clear() {
    dispFreeList_(&hud_.context);
    ASSERT_TRUE(bDispAllocList_(&hud_.context, 16384));
  }
  DispScreenPoint Screen(double x, double y) const {
    const DispPoint2 p{x, y};
    DispScreenPoint s;
    dispToScreen_(&hud_.context, &p, &s);
    return s;
  }
  // A line between the two display points is in the list (either way round).
  bool HasLine(double ax, double ay, double bx, double by) const {
    const DispScreenPoint a = Screen(ax, ay), b = Screen(bx, by);
    auto near = [](const DispScreenPoint& p, int32_t x, int32_t y) {
      return std::abs(p.x - x) <= 2 && std::abs(p.y - y) <= 2;
    };
    for (const ScreenLine& l : Lines(hud_.context))
      if ((near(a, l.x1, l.y1) && near(b, l.x2, l.y2)) || (near(b, l.x1, l.y1) && near(a, l.x2, l.y2))) return true;
    return false;
  }
  void Waypoint(int i, int32_t x, int32_t z) {
    jet_.waypoints[i][0] = x;
    jet_.waypoints[i][2] = z;
  }
  // Three waypoints, flying the leg from the first (the origin) north to the
  // second, 2000000 away.
  void Route() {
    Waypoint(0, 0, 0);
    Waypoint(1, 0, 2000000);
    Waypoint(2, 3000000, 2000000);
    jet_.waypointCount = 3;
    jet_.currentWaypoint = 1;
  }
};

TEST_F(HudCueTest, TargetSymbolsBehindTheEyeAreLeftOut) {
  for (int32_t z : {100000, -100000}) {
    SCOPED_TRACE(z);
    Clear();
    jet_.sensors.cueTargetPosition[2] = z;
    jet_.sensors.cuePoint[2] = z;
    hudTargetBox_(&hud_, &jet_);
    hudLocatorCross_(&hud_, &jet_);
    hudTargetDiamond_(&hud_, &jet_);
    EXPECT_EQ(Lines(hud_.context).size(), z > 0 ? 4u + 4u + 4u : 0u);
  }
}

// The steering point along the leg from waypoint 0 (A) to waypoint 1 (B).
TEST_F(HudCueTest, SteeringPointFollowsTheLeg) {
  Route();
  nav_.waypointDistance = 500000;
  struct Case {
    const char* what;
    int32_t x, z;
    double sx, sz;
  };
  const double ahead = 500000 + std::sqrt(400000.0 * 400000.0 - 300000.0 * 300000.0);
  const Case cases[] = {
      {"far off the leg: the foot point", 600000, 500000, 0, 500000},
      {"near the leg: 400000 ahead", 300000, 500000, 0, ahead},
      {"far off, before A", 600000, -900000, 0, 0},
      {"far off, past B", 600000, 2500000, 0, 2000000},
      {"near, the circle beyond B", 100000, 1900000, 0, 2000000},
      {"near, just behind A: onto the leg", 100000, -350000, 0, -350000 + std::sqrt(400000.0 * 400000.0 - 1e10)},
      {"near, far behind A", 100000, -900000, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t own[3] = {c.x, 0, c.z};
    DispPoint2 s;
    navSteeringPoint_(&hud_, own, &jet_, &s);
    EXPECT_NEAR(s.x, c.sx, 1e-6);
    EXPECT_NEAR(s.y, c.sz, 1e-6);
    EXPECT_FALSE(bHudElement_(&hud_, HUD_ADVANCE));
  }
  // Near the leg at 300000 the point is on the 400000 circle.
  {
    const int32_t own[3] = {300000, 0, 500000};
    DispPoint2 s;
    navSteeringPoint_(&hud_, own, &jet_, &s);
    EXPECT_NEAR(std::hypot(s.x - own[0], s.y - own[2]), 400000, 1e-6);
  }

  // On the first waypoint the leg runs from waypoint 1 to waypoint 0.
  jet_.currentWaypoint = 0;
  const int32_t between[3] = {700000, 0, 1000000};
  DispPoint2 s;
  navSteeringPoint_(&hud_, between, &jet_, &s);
  EXPECT_NEAR(s.y, 1000000, 1e-6);

  // A leg whose two waypoints coincide steers to its end: no NaN.
  Waypoint(0, 5000, 7000);
  Waypoint(1, 5000, 7000);
  jet_.currentWaypoint = 1;
  for (int32_t x : {0, 5000, 900000}) {
    const int32_t own[3] = {x, 0, 7000};
    navSteeringPoint_(&hud_, own, &jet_, &s);
    EXPECT_EQ(s.x, 5000);
    EXPECT_EQ(s.y, 7000);
  }
}

// Past the waypoint and within 100000 of it the cue asks for the next one,
// which the HUD selects at the end of the frame.
// Past the waypoint and within reach the cue asks for the next one; the
// drawing leaves the jet's waypoint to the jet's own tick.
TEST_F(HudCueTest, PastTheWaypointWithinReachTheCueAsksForTheNext) {
  Route();
  jet_.view.object.z = 2050000;
  hud_.mode = HUD_NAV;
  const int32_t* own = p_PlayerCommon_Position_(&jet_);
  DispPoint2 steer;
  nav_.waypointDistance = 150000;
  navSteeringPoint_(&hud_, own, &jet_, &steer);
  EXPECT_FALSE(bHudElement_(&hud_, HUD_ADVANCE));
  nav_.waypointDistance = 50000;
  navSteeringPoint_(&hud_, own, &jet_, &steer);
  EXPECT_TRUE(bHudElement_(&hud_, HUD_ADVANCE));
  ASSERT_TRUE(hudDraw_(&hud_, &jet_, &camera_));
  EXPECT_EQ(jet_.currentWaypoint, 1);
}

// The release bar: at -0.45 beyond twice the blast radius, sliding to the
// pipper between R and 2R, above it (up to half a unit) within R.
TEST_F(HudCueTest, ReleaseBarHeight) {
  jet_.view.object.x = -1000;  // off the map: the ground ray reports nothing
  ils_.bombImpactHud[0] = 0.05;
  ils_.bombImpactHud[1] = -0.1;
  ils_.bombBlastRadius = 1000;
  struct Case {
    int32_t e;
    double y;
  };
  const Case cases[] = {{2001, -0.45}, {5000, -0.45}, {1500, -0.1 + (-0.35) * 0.5}, {2000, -0.45},
                        {1000, -0.1 + 0.5},  {400, -0.1 + 0.2}, {0, -0.1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.e);
    Clear();
    ils_.bombImpact[0] = -1000 + c.e;
    hudReleaseCue_(&hud_, &jet_);
    EXPECT_TRUE(HasLine(0.15, c.y, -0.05, c.y));
    EXPECT_TRUE(HasLine(0.15, c.y, 0.15, c.y + 0.03));
  }
  // Between R and 2R with the pipper below the floor, the bar stays at the floor.
  Clear();
  ils_.bombImpactHud[1] = -0.47;
  ils_.bombImpact[0] = -1000 + 1500;
  hudReleaseCue_(&hud_, &jet_);
  EXPECT_TRUE(HasLine(0.15, -0.45, -0.05, -0.45));
}

// Radar missiles get the large circle only; infrared ones the small circle
// with four ticks and, with a target, the range arc.
TEST_F(HudCueTest, SeekerCircleByMissileFamily) {
  jet_.selectedStore = 2;
  hudSeekerCircle_(&hud_, &jet_);
  const std::vector<ScreenLine> radar = Lines(hud_.context);
  EXPECT_EQ(radar.size(), 48u);
  EXPECT_TRUE(HasLine(0, 0.3, std::sin(2 * 3.14159265359 / 48) * 0.3, std::cos(2 * 3.14159265359 / 48) * 0.3));
  Clear();
  jet_.selectedStore = 7;
  hudSeekerCircle_(&hud_, &jet_);
  EXPECT_EQ(Lines(hud_.context).size(), 48u + 4u);
  EXPECT_TRUE(HasLine(0, 0.2 + 0.14, 0, 0.2 + 0.17));
}

bool operator==(const ScreenLine& a, const ScreenLine& b) {
  return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

// The missile scale's labels: the display range at index 4 reads "80"; the
// launch-envelope value 999 shows, 1000 and beyond show "-".
TEST_F(HudCueTest, MissileScaleLabels) {
  missileBuildTable_();
  jet_.selectedStore = 9;
  const int32_t row = static_cast<int32_t>(QorPlayer_MissileTypeOfStore_(9));
  const MissileType* type = missileTypeRow_(row);
  ASSERT_NE(type, nullptr);
  nav_.rangeIndex = 4;
  // Past the boost the value grows linearly with the range.
  const double v = type->maxSpeed / 10, a = type->thrust / 10;
  const double boost = v / a, boostDistance = a * boost / 2 * boost;
  auto rangeFor = [&](double value) { return boostDistance + (value - boost) * v; };
  auto textLines = [this](double y, const char* text) {
    Clear();
    const StrokeFont* previous = p_dispGetFont_(&hud_.context);
    dispSetFont_(&hud_.context, &hudLadderFont);
    dispText_(&hud_.context, 2, 0.17, y, text);
    dispSetFont_(&hud_.context, previous);
    return Lines(hud_.context);
  };
  auto shows = [](const std::vector<ScreenLine>& all, const std::vector<ScreenLine>& part) {
    for (const ScreenLine& l : part)
      if (std::find(all.begin(), all.end(), l) == all.end()) return false;
    return !part.empty();
  };
  struct Case {
    double value;
    const char* text;
  };
  for (const Case& c : {Case{999.5, "999"}, Case{1000.5, "-"}, Case{20.5, "20"}}) {
    SCOPED_TRACE(c.value);
    ASSERT_EQ(static_cast<int32_t>(missileLaunchEnvelope_(row, rangeFor(c.value), 0, 0)), static_cast<int32_t>(c.value));
    Clear();
    jet_.sensors.cueRange = rangeFor(c.value);
    hudMissileRangeScale_(&hud_, &jet_);
    const std::vector<ScreenLine> scale = Lines(hud_.context);
    EXPECT_TRUE(shows(scale, textLines(-0.22, c.text)));
    EXPECT_TRUE(shows(scale, textLines(0.12, "80")));
  }
  jet_.sensors.cueRange = rangeFor(1000.5);
  Clear();
  hudMissileRangeScale_(&hud_, &jet_);
  const std::vector<ScreenLine> dashed = Lines(hud_.context);
  EXPECT_FALSE(shows(dashed, textLines(-0.22, "1000")));
}

// A cue range short of the first stream point's distance puts the reticle
// between the boresight and that point; without a ranging target there is
// none.
TEST_F(HudCueTest, RangeReticleBeforeTheFirstStreamPoint) {
  OM_TickLength = 40;
  jet_.stations[0].projectileSpeed = 900000;
  for (HudOwnSample& s : hud_.history) {
    s.step = 16;
    s.angles[0] = static_cast<uint16_t>(-300);  // a little nose up: the stream stays on the combiner
  }
  hudBulletStream_(&hud_, &jet_);
  const size_t streamLines = Lines(hud_.context).size();
  EXPECT_EQ(streamLines, 34u);  // 35 points, the first one not joined

  Clear();
  jet_.sensors.units[1].unitFlags = UNIT_ACQUIRED;
  jet_.sensors.cueRange = 5000;
  hudBulletStream_(&hud_, &jet_);
  const std::vector<ScreenLine> lines = Lines(hud_.context);
  OM_TickLength = 0;
  ASSERT_EQ(lines.size(), streamLines + 30);
  // The reticle comes first; its inner circle starts 0.02 above its centre.
  // The stream's first line starts at the first point.
  const DispScreenPoint up = Screen(0, 0.02), origin = Screen(0, 0);
  const double cx = lines[0].x1 - (up.x - origin.x), cy = lines[0].y1 - (up.y - origin.y);
  const DispScreenPoint bore = Screen(0, hudBoresightY());
  const double px = lines[30].x1, py = lines[30].y1;
  // The centre lies on the segment from the boresight to the first point.
  const double cross = (px - bore.x) * (cy - bore.y) - (py - bore.y) * (cx - bore.x);
  const double length = std::hypot(px - bore.x, py - bore.y);
  ASSERT_GT(length, 20);
  EXPECT_LT(std::abs(cross) / length, 3.0);
  const double along = ((cx - bore.x) * (px - bore.x) + (cy - bore.y) * (py - bore.y)) / (length * length);
  EXPECT_GT(along, 0.0);
  EXPECT_LT(along, 1.0);
}

ObjectClass targetClass = {
    .name = "Target", .size = sizeof(void*), .flags = 0, .init = [] { OM_InitFunctionTable_(&targetClass); }};

// The pictures, with the object manager running for the targets.
class HudCuePictureTest : public HudTest {
 public:
  void SetUp() override {
    HudTest::SetUp();
    ASSERT_EQ(_OM_InitObjectManager(&links_), 1);
    targetClass_ = OM_CreateClass_(&targetClass);
    missileBuildTable_();
  }
  void TearDown() override {
    _OM_CleanUp(1);
    OM_TickLength = 0;
    HudTest::TearDown();
  }
  ObjectId Target(int32_t x, int32_t y, int32_t z, uint16_t yaw) {
    const ObjectId id = _OM_idCreateObject(targetClass_);
    _OM_MakeActive(id);
    pelObject& o = OM_Object3DOf(_OM_HandlerHeap[OM_HeapIndexOf(id)].data)->object;
    o.x = x;
    o.y = y;
    o.z = z;
    o.yaw = yaw;
    return id;
  }
  // The second sensor unit holds a target in view at a world point.
  void Acquire(int32_t x, int32_t y, int32_t z, uint16_t yaw) {
    const ObjectId id = Target(x, y, z, yaw);
    jet_.sensors.systemFlags = TARGETING_ACTIVE;
    SensorUnit& u = jet_.sensors.units[1];
    u.unitFlags = UNIT_ACQUIRED | UNIT_VISIBLE | UNIT_TRACKING;
    u.targetId = id;
    jet_.sensors.cueTargetPosition[0] = x;
    jet_.sensors.cueTargetPosition[1] = y;
    jet_.sensors.cueTargetPosition[2] = z;
    jet_.sensors.cuePoint[0] = x;
    jet_.sensors.cuePoint[1] = -y;
    jet_.sensors.cuePoint[2] = z;
    jet_.sensors.cueRange = std::sqrt(double(x) * x + double(y) * y + double(z) * z);
  }

  OM_ModuleLinks links_{};
  uint16_t targetClass_ = 0;
};

TEST_F(HudCuePictureTest, ReferenceImages) {
  struct Case {
    const char* name;
    void (*pose)(HudCuePictureTest* t);
  };
  const Case cases[] = {
      // NAV: the waypoint ahead and to the right, the jet beside its leg.
      {"hud_cue_nav", [](HudCuePictureTest* t) {
         t->hud_.mode = HUD_NAV;
         t->hud_.declutterLevel = 0;
         t->jet_.waypoints[1][0] = 150000;
         t->jet_.waypoints[1][1] = -60000;
         t->jet_.waypoints[1][2] = 1000000;
         t->jet_.waypointCount = 2;
         t->jet_.currentWaypoint = 1;
         t->jet_.view.object.x = 300000;
         t->jet_.view.object.z = 200000;
         t->nav_.eyePosition[0] = 300000;
         t->nav_.eyePosition[2] = 200000;
         t->nav_.waypointDistance = 800000;
       }},
      // CCIP: pipper below the nose, the release bar between R and 2R.
      {"hud_cue_ccip", [](HudCuePictureTest* t) {
         t->hud_.mode = HUD_CCIP;
         t->hud_.declutterLevel = 0;
         t->jet_.view.object.x = -1000;
         t->ils_.bombImpactHud[0] = 0.06;
         t->ils_.bombImpactHud[1] = -0.22;
         t->ils_.bombBlastRadius = 1000;
         t->ils_.bombImpact[0] = -1000 + 1400;
       }},
      // LCOS: the stream from a jet that was turning, the reticle at the
      // target's range, the box and the dashed trail.
      {"hud_cue_lcos", [](HudCuePictureTest* t) {
         t->hud_.mode = HUD_LCOS;
         t->hud_.declutterLevel = 0;
         OM_TickLength = 40;
         t->jet_.stations[0].projectileSpeed = 900000;
         for (int i = 0; i < HUD_HISTORY; ++i) {
           HudOwnSample& s = t->hud_.history[i];
           s.step = 16;
           s.angles[0] = static_cast<uint16_t>(-300);
           s.angles[1] = static_cast<uint16_t>(-(i % HUD_HISTORY) * 8);
         }
         t->hud_.historyIndex = 0;
         t->Acquire(-3000, -2500, 60000, 0x2000);
         t->hud_.trailTarget = t->jet_.sensors.units[1].targetId;
         t->hud_.trailCount = 6;
         t->hud_.trailIndex = 5;
         for (int i = 0; i < 6; ++i) {
           t->hud_.trail[i][0] = -3000 - 1200 * (6 - i);
           t->hud_.trail[i][1] = -2500 + 300 * (6 - i);
           t->hud_.trail[i][2] = 60000;
         }
       }},
      // MSLS: an infrared missile, the target's aspect pointer and range arc,
      // the scale at 80 miles with the envelope out of range ("-").
      {"hud_cue_msls", [](HudCuePictureTest* t) {
         t->hud_.mode = HUD_MSLS;
         t->hud_.declutterLevel = 0;
         t->jet_.selectedStore = 7;
         t->nav_.rangeIndex = 4;
         t->Acquire(-4000, -1000, 40000, 0x3000);
         t->jet_.sensors.cueRange = 1200000;
         t->jet_.sensors.cueClosure = -100000;
       }},
  };
  for (const Case& c : cases) {
    for (int bytes : {1, 4}) {
      SCOPED_TRACE(::testing::Message() << c.name << " " << bytes);
      UseScreen(208, 160, bytes);
      _OM_CleanUp(1);
      ASSERT_EQ(_OM_InitObjectManager(&links_), 1);
      targetClass_ = OM_CreateClass_(&targetClass);
      OM_TickLength = 0;
      Reset();
      c.pose(this);
      DrawAndCompare(c.name, bytes);
    }
  }
}

}  // namespace
