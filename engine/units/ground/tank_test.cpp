// Tanks on generated routes: points followed both ways, the straight run
// without a route, a vanished end node, the four-tick phases, vehicles
// blocking each other, the deadlock sidestep, wreck zones and the zone
// table, categories, the fallback shape and the night lamps.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/sound/sound.h"
#include "engine/view/game_view.h"
#include "engine/units/ground/tank_fixture.h"
#include "platform/dsound.h"
#include "platform/dynlib.h"
#include "testing/test_window.h"

namespace {

using tanktest::Notice;
using tanktest::notices;
using tanktest::TankTest;

// The waypoints a vehicle drives to, in the order it takes them, and how
// near it came to each.
struct Trace {
  std::vector<std::array<int32_t, 2>> waypoints;
  std::vector<int64_t> nearest;
};
Trace Follow(ObjectId tank, int ticks, Trace trace = {}) {
  const auto data = [tank] { return static_cast<TankData*>(_OM_HandlerHeap[OM_HeapIndexOf(tank)].data); };
  const auto distance = [&](const std::array<int32_t, 2>& w) {
    const pelObject& o = data()->object->game.object;
    return std::abs(int64_t{o.x} - w[0]) + std::abs(int64_t{o.z} - w[1]);
  };
  const auto note = [&] {
    const std::array<int32_t, 2> w = {data()->waypoint[0], data()->waypoint[2]};
    if (trace.waypoints.empty() || trace.waypoints.back() != w) {
      trace.waypoints.push_back(w);
      trace.nearest.push_back(distance(w));
    }
  };
  note();
  for (int i = 0; i < ticks && data()->state != TANK_STOPPED; ++i) {
    _OM_DoAI(40);
    // The step that arrives takes the next waypoint at once: where it
    // arrived counts for the waypoint it was driving to.
    trace.nearest.back() = std::min(trace.nearest.back(), distance(trace.waypoints.back()));
    note();
  }
  return trace;
}

// The corners are gentle for the vehicles' turning circle: a waypoint
// inside it cannot be reached.
TEST_F(TankTest, ItFollowsTheRoutesPointsForwardsAndBackwards) {
  const ObjectId a = Node(100000, 100000), b = Node(104000, 126000);
  const std::vector<std::array<int32_t, 2>> points = {
      {100000, 100000}, {100000, 108000}, {104000, 116000}, {104000, 126000}};
  Link(a, b, points);
  for (bool forward : {true, false}) {
    SCOPED_TRACE(forward ? "forwards" : "backwards");
    notices.clear();
    const std::array<int32_t, 2> from = forward ? points.front() : points.back();
    const ObjectId tank = NewTank({.x = from[0], .z = from[1], .heading = forward ? 0 : 0x8000,
                                   .start = forward ? a : b, .end = forward ? b : a});
    EXPECT_EQ(Data(tank)->routeForward, forward ? 1 : 0);
    const Trace trace = Follow(tank, 4000);
    std::vector<std::array<int32_t, 2>> want = points;
    if (!forward) std::reverse(want.begin(), want.end());
    EXPECT_EQ(trace.waypoints, want);
    for (size_t i = 0; i < trace.nearest.size(); ++i) EXPECT_LT(trace.nearest[i], TANK_ARRIVED) << i;
    EXPECT_EQ(Data(tank)->state, TANK_STOPPED);
    EXPECT_EQ(notices, (std::vector<Notice>{{OMSlot::RouteFinished, controller_, 0}}));
    EXPECT_EQ(Body(tank).y, HeightAt(Body(tank).x, Body(tank).z));
    OM_DestroyObject_(tank);
  }
}

// No route between the nodes, or a route whose list holds no points: the
// vehicle drives straight to the end node, stops and reports once.
TEST_F(TankTest, WithoutARouteItDrivesStraightToTheEndNode) {
  for (bool emptyList : {false, true}) {
    SCOPED_TRACE(emptyList ? "a list of no points" : "no route");
    notices.clear();
    const ObjectId a = Node(100000, 100000), b = Node(106000, 103000);
    if (emptyList) Link(a, b, {});
    const ObjectId tank = NewTank({.start = a, .end = b});
    EXPECT_EQ(Data(tank)->state, TANK_FIND_ROUTE);
    Run(4);
    EXPECT_EQ(Data(tank)->state, TANK_DRIVE);
    Run(1500);
    EXPECT_EQ(Data(tank)->state, TANK_STOPPED);
    EXPECT_LT(Manhattan(Body(tank), 106000, 103000), 600) << "at the node, give or take its braking";
    EXPECT_EQ(Data(tank)->speed, 0);
    EXPECT_EQ(Count(OMSlot::RouteFinished, controller_), 1);
    OM_DestroyObject_(tank);
  }
}

TEST_F(TankTest, AVanishedEndNodeStopsItAtOnce) {
  const ObjectId a = Node(100000, 100000), b = Node(120000, 100000);
  OM_DestroyObject_(b);
  const ObjectId tank = NewTank({.start = a, .end = b});
  EXPECT_EQ(Data(tank)->endNode, OM_NO_OBJECT);
  Run(8);
  EXPECT_EQ(Data(tank)->state, TANK_STOPPED);
  EXPECT_EQ(Body(tank).x, 100000);
  EXPECT_TRUE(notices.empty()) << "a route never begun is not reported";
}

// The cycle of four starts at the vehicle's x: vehicles at x = 0 and 1 mod 4
// take their state steps on different ticks.
TEST_F(TankTest, VehiclesAtDifferentXStepOnDifferentTicks) {
  const ObjectId first = NewTank({.x = 100000}), second = NewTank({.x = 100001, .z = 200000}),
                 third = NewTank({.x = -99999, .z = 300000});
  std::set<int> steps[3];
  for (int tick = 1; tick <= 12; ++tick) {
    _OM_DoAI(40);
    const ObjectId ids[3] = {first, second, third};
    for (int i = 0; i < 3; ++i)
      if (Data(ids[i])->stepTime == 0) steps[i].insert(tick);
  }
  EXPECT_EQ(steps[0], (std::set<int>{4, 8, 12}));
  EXPECT_EQ(steps[1], (std::set<int>{3, 7, 11}));
  EXPECT_EQ(steps[2], (std::set<int>{3, 7, 11})) << "-99999 is 1 mod 4";
}

// Two vehicles driving at each other: each blocks the other and both stay
// in state 3, creeping at 200 as they steer round each other.
TEST_F(TankTest, TwoVehiclesBlockingEachOtherStayBlocked) {
  const ObjectId east = NewTank({.x = 100000, .heading = 0x4000, .shape = qorfmt::kT80File});
  const int32_t extent = Data(east)->extent;
  ASSERT_GT(extent, 300);
  const ObjectId west = NewTank({.x = 100000 + 3 * extent, .heading = 0xC000, .shape = qorfmt::kT80File});
  Run(4);
  OM_Send(east, OMSlot::SetTarget, static_cast<OM_Word>(Point(200000, 100000)));
  OM_Send(west, OMSlot::SetTarget, static_cast<OM_Word>(Point(0, 100000)));
  Run(12);
  for (int i = 0; i < 10; ++i) {
    Run(4);
    for (ObjectId id : {east, west}) {
      EXPECT_EQ(Data(id)->state, TANK_BLOCKED) << i;
      EXPECT_EQ(Data(id)->blocker, id == east ? west : east) << i;
      EXPECT_EQ(Data(id)->mutualBlock, 1) << i;
      EXPECT_EQ(Data(id)->targetSpeed, TANK_ZONE_SPEED) << i;
    }
  }
  // Both turn the same way round (to their own side) and get past each
  // other without meeting.
  int64_t closest = INT64_MAX;
  for (int i = 0; i < 1000; ++i) {
    _OM_DoAI(40);
    closest = std::min<int64_t>(closest, std::hypot(Body(west).x - Body(east).x, Body(west).z - Body(east).z));
  }
  EXPECT_GT(closest, extent);
  EXPECT_EQ(Data(east)->state, TANK_DRIVE);
  EXPECT_EQ(Data(west)->state, TANK_DRIVE);
  EXPECT_GT(Body(east).x, Body(west).x) << "past each other";
}

// Three vehicles each waiting for the next: after more than 15 s the chain
// of previous blockers leads back to each, and each turns 12000 aside,
// drives 2 x extent and resumes its route.
TEST_F(TankTest, ADeadlockLongerThan15SecondsSidestepsAndResumes) {
  const ObjectId probe = NewTank({.shape = qorfmt::kT80File});
  const int32_t e = Data(probe)->extent;
  OM_DestroyObject_(probe);
  // An equilateral triangle of side 3 x extent about (100000, 100000).
  const double side = 3.0 * e, r = side / std::sqrt(3.0);
  std::array<std::array<int32_t, 2>, 3> at;
  for (int i = 0; i < 3; ++i) {
    const double angle = 2 * M_PI * i / 3;
    at[i] = {100000 + static_cast<int32_t>(r * std::sin(angle)), 100000 + static_cast<int32_t>(r * std::cos(angle))};
  }
  ObjectId tanks[3];
  std::array<int32_t, 2> goals[3];
  for (int i = 0; i < 3; ++i) {
    const auto& next = at[(i + 1) % 3];
    goals[i] = {at[i][0] + 20 * (next[0] - at[i][0]), at[i][1] + 20 * (next[1] - at[i][1])};
    const auto heading = static_cast<uint16_t>(PELATAN(next[0] - at[i][0], next[1] - at[i][1]));
    tanks[i] = NewTank({.x = at[i][0], .z = at[i][1], .heading = heading, .shape = qorfmt::kT80File});
  }
  Run(4);
  for (int i = 0; i < 3; ++i) OM_Send(tanks[i], OMSlot::SetTarget, static_cast<OM_Word>(Point(goals[i][0], goals[i][1])));
  int blockedAt[3] = {-1, -1, -1}, sidestepAt[3] = {-1, -1, -1}, resumedAt[3] = {-1, -1, -1};
  for (int tick = 1; tick <= 1500; ++tick) {
    _OM_DoAI(40);
    for (int i = 0; i < 3; ++i) {
      const TankData* d = Data(tanks[i]);
      if (blockedAt[i] < 0 && d->state == TANK_BLOCKED) blockedAt[i] = tick;
      if (tick < 300) {
        EXPECT_NE(d->state, TANK_SIDESTEP) << tick;
      }
      if (tick == 300) {  // 12 s in
        EXPECT_EQ(d->state, TANK_BLOCKED);
        EXPECT_EQ(d->blocker, tanks[(i + 1) % 3]);
        EXPECT_EQ(d->mutualBlock, 0);
        EXPECT_EQ(d->speed, 0) << "waiting";
      }
      if (sidestepAt[i] < 0 && d->state == TANK_SIDESTEP) {
        sidestepAt[i] = tick;
        EXPECT_EQ(d->savedWaypoint[0], goals[i][0]);
        EXPECT_EQ(d->savedWaypoint[2], goals[i][1]);
        EXPECT_NEAR(std::hypot(d->waypoint[0] - at[i][0], d->waypoint[2] - at[i][1]), 2.0 * e, 5);
      }
      if (sidestepAt[i] > 0 && resumedAt[i] < 0 && !d->sidestep) {
        resumedAt[i] = tick;
        EXPECT_EQ(d->waypoint[0], goals[i][0]);
        EXPECT_EQ(d->waypoint[2], goals[i][1]);
      }
    }
  }
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // Blocked time runs from the last driving step, up to a cycle before
    // the vehicle found itself blocked; the check runs at a state step.
    EXPECT_NEAR((sidestepAt[i] - blockedAt[i]) * 40, 15000, 400);
    EXPECT_GT(resumedAt[i], sidestepAt[i]);
    EXPECT_GT(std::hypot(Body(tanks[i]).x - at[i][0], Body(tanks[i]).z - at[i][1]), 2.0 * e) << "on its way again";
  }
}

// A wreck on the route: the vehicle behind slows to 200 inside the wreck's
// zone, skips the waypoints inside it, steers round and finishes its route.
TEST_F(TankTest, AWrecksZoneSlowsFollowersAndSkipsItsWaypoints) {
  const ObjectId a = Node(100000, 100000), b = Node(100000, 130000);
  std::vector<std::array<int32_t, 2>> points;
  // One point inside the wreck's zone; none just before it, where the
  // vehicle, already steering in the zone, would not take it.
  for (int32_t z : {100000, 104000, 108000, 112000, 115000, 118000, 122000, 126000, 130000}) points.push_back({100000, z});
  Link(a, b, points);
  const ObjectId wreck = NewTank({.x = 100000, .z = 115000, .shape = qorfmt::kT80File});
  OM_Send(wreck, OMSlot::Damage, 0, 5000, 10, OM_NO_OBJECT);
  ASSERT_EQ(tankZoneCount_(), 1);
  const TankZone zone = tankZones_()[0];
  EXPECT_EQ(zone.maxX - zone.minX, 4 * Data(wreck)->extent);
  const ObjectId follower = NewTank({.x = 100000, .z = 100000, .start = a, .end = b});
  EXPECT_EQ(tankZoneCount_(), 0) << "a set-up empties the table";
  tankAddZone_(zone);
  bool slowed = false;
  int32_t fastestInZone = 0;
  Trace trace;
  for (int tick = 0; tick < 8000 && Data(follower)->state != TANK_STOPPED; ++tick) {
    trace = Follow(follower, 1, trace);
    const TankData* d = Data(follower);
    // What a state step in the zone chose.
    if (d->inZone && d->stepTime == 0 && d->state == TANK_BLOCKED) {
      slowed = true;
      fastestInZone = std::max(fastestInZone, d->targetSpeed);
    }
  }
  EXPECT_TRUE(slowed);
  EXPECT_EQ(fastestInZone, TANK_ZONE_SPEED);
  EXPECT_EQ(Data(follower)->state, TANK_STOPPED);
  EXPECT_EQ(Count(OMSlot::RouteFinished, controller_), 1);
  for (size_t i = 0; i < trace.waypoints.size(); ++i) {
    const auto& w = trace.waypoints[i];
    const int32_t p[3] = {w[0], 0, w[1]};
    if (p[0] >= zone.minX && p[0] <= zone.maxX && p[2] >= zone.minZ && p[2] <= zone.maxZ)
      EXPECT_GE(trace.nearest[i], TANK_ARRIVED) << "skipped, not reached: z " << w[1];
    else
      EXPECT_LT(trace.nearest[i], TANK_ARRIVED) << "reached: z " << w[1];
  }
  EXPECT_GT(Manhattan(Body(follower), 100000, 115000), Data(wreck)->extent) << "steered round the wreck";
}

// Rectangles are {maxZ, maxX, minZ, minX}.
TEST_F(TankTest, ZonesMergeWhenTheyOverlapAndAFullTableStoresNoMore) {
  struct Case {
    const char* name;
    std::vector<TankZone> added;
    std::vector<TankZone> stored;
  };
  const std::vector<Case> cases = {
      {"apart", {{10, 10, 0, 0}, {30, 30, 20, 20}}, {{10, 10, 0, 0}, {30, 30, 20, 20}}},
      {"a corner inside", {{10, 10, 0, 0}, {15, 15, 5, 5}}, {{15, 15, 0, 0}}},
      {"bridging two", {{10, 10, 0, 0}, {10, 40, 0, 30}, {10, 32, 5, 8}}, {{10, 40, 0, 0}}},
      {"merged into a third", {{10, 10, 0, 0}, {50, 50, 40, 40}, {42, 42, 9, 9}}, {{50, 50, 0, 0}}},
      {"touching edges", {{10, 10, 0, 0}, {10, 20, 0, 10}}, {{10, 20, 0, 0}}},
      {"wholly around it (no corner inside)", {{10, 10, 5, 5}, {20, 20, 0, 0}}, {{10, 10, 5, 5}, {20, 20, 0, 0}}},
  };
  auto same = [](const TankZone& a, const TankZone& b) {
    return a.maxZ == b.maxZ && a.maxX == b.maxX && a.minZ == b.minZ && a.minX == b.minX;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tankClearZones_();
    for (const TankZone& z : c.added) tankAddZone_(z);
    ASSERT_EQ(tankZoneCount_(), static_cast<int32_t>(c.stored.size()));
    for (size_t i = 0; i < c.stored.size(); ++i) EXPECT_TRUE(same(tankZones_()[i], c.stored[i])) << i;
  }
  tankClearZones_();
  for (int32_t i = 0; i < 40; ++i) tankAddZone_({10, 100 * i + 10, 0, 100 * i});
  EXPECT_EQ(tankZoneCount_(), TANK_ZONE_MOST);
  // A rectangle merging with a stored one still finds room.
  tankAddZone_({5, 5, 0, 0});
  EXPECT_EQ(tankZoneCount_(), TANK_ZONE_MOST);
  EXPECT_TRUE(same(tankZones_()[TANK_ZONE_MOST - 1], {10, 10, 0, 0}));
}

TEST_F(TankTest, CategoriesComeFromTheShapeName) {
  const std::pair<const char*, uint8_t> cases[] = {
      {"T80_1.3dw", TANK_TRACKED},     {"t72_1.3DW", TANK_TRACKED},    {"ZSU23_1.3dw", TANK_TRACKED},
      {"MRLS_1.3dw", TANK_TRACKED},    {"SHFR_1.3DW", TANK_TRACKED},   {"JEEP_1.3DW", TANK_LIGHT_WHEELED},
      {"humvee_1.3dw", TANK_LIGHT_WHEELED}, {"truck1_1.3dw", TANK_LORRY}, {"ARTIC3_1.3DW", TANK_LORRY},
      {"BARECAR.3DW", TANK_LORRY},     {"T80_1.3dwx", TANK_LORRY},     {"", TANK_LORRY},
  };
  for (const auto& [name, category] : cases) EXPECT_EQ(tankCategory_(name), category) << name;
}

// Heard through the sound manager on the test sink with the sound tests'
// libraries: each vehicle runs its engine, and of the three that drive to a
// stop only the lorry plays its stop sound.
TEST_F(TankTest, OnlyLorriesPlayTheStopSound) {
  qortest::TestWindow window;
  const std::string programDir = plat::ProgramDir();
  plat::SetProgramDirForTesting(programDir + "/sound_tests");
  plat::UseSoundSinkForTesting(true);
  ASSERT_EQ(smSoundInit_(), SM_INIT_OK);
  ASSERT_EQ(smSelectWindow_(window.handle()), 1);
  // The listener stands among the vehicles: a one-shot out of its range has
  // ended before it began.
  pelObject ear{};
  Camera listener{};
  listener.pelCamera = PELINITOBJECT(&ear);
  _pelMoveTo(&ear, 120000, 0, 102000);
  smAttachMike_(&listener);
  struct SoundOff {
    std::string dir;
    ~SoundOff() {
      smAttachMike_(nullptr);
      smDestroySounds_();
      smSoundClose_();
      smClearSoundClasses_();
      smFreeSoundLibrary_();
      plat::UseSoundSinkForTesting(false);
      plat::SetProgramDirForTesting(dir);
    }
  } soundOff{programDir};
  for (uint8_t c : {TANK_SOUND_TRACKED_ENGINE, TANK_SOUND_LORRY_ENGINE, TANK_SOUND_LORRY_STOP, TANK_SOUND_LIGHT_ENGINE})
    smRequestSoundClass_(c);
  smLoadSoundClasses_();

  const ObjectId a = Node(100000, 100000), b = Node(100000, 103000);
  const char* shapes[] = {qorfmt::kTruckFile, qorfmt::kJeepFile, qorfmt::kT80File};
  ObjectId tanks[3];
  for (int i = 0; i < 3; ++i) tanks[i] = NewTank({.x = 100000 + 20000 * i, .start = a, .end = b, .shape = shapes[i]});
  // Only the lorry on a route: the others drive there by SetTarget.
  OM_Send(tanks[1], OMSlot::SetTarget, static_cast<OM_Word>(Point(120000, 103000)));
  OM_Send(tanks[2], OMSlot::SetTarget, static_cast<OM_Word>(Point(140000, 103000)));
  for (ObjectId id : tanks) {
    ASSERT_NE(Data(id)->engineSound, nullptr);
    EXPECT_EQ(smIsSoundPlaying_(Data(id)->engineSound), 1u);
  }
  EXPECT_NE(Data(tanks[0])->stopSound, nullptr);
  EXPECT_EQ(Data(tanks[1])->stopSound, nullptr);
  EXPECT_EQ(Data(tanks[2])->stopSound, nullptr);
  bool stopHeard[3] = {};
  int32_t wasMoving[3] = {};
  for (int tick = 0; tick < 2000; ++tick) {
    _OM_DoAI(40);
    for (int i = 0; i < 3; ++i) {
      const TankData* d = Data(tanks[i]);
      if (wasMoving[i] && d->speed == 0 && d->stopSound) stopHeard[i] = smIsSoundPlaying_(d->stopSound) == 1;
      wasMoving[i] = d->speed;
    }
  }
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Data(tanks[i])->state, TANK_STOPPED) << i;
  EXPECT_TRUE(stopHeard[0]) << "the lorry";
  EXPECT_FALSE(stopHeard[1]);
  EXPECT_FALSE(stopHeard[2]);
}

// A shape that cannot be loaded shows as the T80 and takes its damage row.
TEST_F(TankTest, AShapeThatFailsShowsTheT80) {
  const ObjectId tank = NewTank({.shape = "NOSUCH.3DW"});
  const pelObject& o = Body(tank);
  ASSERT_EQ(o.flags & PEL_OBJECT_KIND_MASK, PEL_KIND_SHAPE);
  EXPECT_STREQ(PELMEMNAME(o.shape), "T80_1.3DW");
  EXPECT_EQ(Data(tank)->object->game.hitPoints, 100);
  EXPECT_EQ(Data(tank)->armour, 4);
  EXPECT_EQ(Data(tank)->soundCategory, TANK_TRACKED);
}

TEST_F(TankTest, AtNightTheLampIsLit) {
  for (int night : {0, 1}) {
    renderer_nightFlag = night;
    for (const char* shape : {qorfmt::kTruckFile, qorfmt::kJeepFile, qorfmt::kT80File}) {
      const ObjectId tank = NewTank({.shape = shape});
      pelObject* lamp = PELFINDOBJECT(&Body(tank), "LAMP");
      ASSERT_NE(lamp, nullptr) << shape;
      EXPECT_EQ((lamp->data & TANK_LAMP_LIT) != 0, night == 1) << shape;
      EXPECT_EQ(Body(tank).data & TANK_LAMP_LIT, 0u) << "the lamp, not the vehicle";
    }
    // A shape without the part is unaffected.
    const ObjectId bare = NewTank({.shape = "BARECAR.3DW"});
    EXPECT_EQ(PELFINDOBJECT(&Body(bare), "LAMP"), nullptr);
    EXPECT_EQ(Body(bare).data & TANK_LAMP_LIT, 0u);
  }
}

}  // namespace
