// The Helicopter in flight: take-off, route, circling at its destination,
// landing, the controllers, the descent floor, the look-ahead, the contour
// steering, the body's tilt and the gun's target.
#include <gtest/gtest.h>

#include <set>

#include "engine/ai/heli/helicopter_fixture.h"
#include "engine/objects/vector_maths.h"
#include "pel/pel.h"

namespace {

using namespace helitest;

constexpr int32_t kCruise = 40800;
constexpr int32_t kClimbLimit = -32;  // of a 40 ms tick

class HelicopterFlightTest : public HeliTest {
 protected:
  // A waypoint object (not collidable) standing at a position.
  static ObjectId Waypoint(int32_t x, int32_t y, int32_t z) {
    const int32_t at[3] = {x, y, z};
    return qorai::CreateWaypoint(at);
  }
  // The first z north of z0 along column x where rising terrain meets the
  // look-ahead of a helicopter at height y (its vertical speed 0).
  static int32_t ConflictZ(ObjectId id, int32_t x, int32_t y, int32_t z0) {
    const int32_t twice = 2 * Helicopter_ShapeHeight(&Body(id));
    int32_t z = z0;
    while (!(int64_t{y} + 20 > int64_t{HeightAt(x, z)} + twice)) z += 16;
    return z;
  }
  // The north step of the look-ahead at cruise speed.
  static int32_t LookAheadStep() {
    int32_t u[3] = {0, 0, 0};
    const uint16_t north[3] = {0, 0, 0};
    PELPROJECTPOINT(u, north, 32767);
    return static_cast<int32_t>(int64_t{u[2]} * 204 * (kCruise / 10) / 8388608);
  }
  static int64_t Height(ObjectId id) { return int64_t{HeightAt(Body(id).x, Body(id).z)} - Body(id).y; }
};

// From the ground: straight up until 667 above it, then forward, and the
// route from 1333 up; then it cruises at its speed, over 1333 above the
// ground, toward its destination.
TEST_F(HelicopterFlightTest, ATakeOffClimbsVerticallyThenFliesTheRouteAtCruiseHeight) {
  const ObjectId dest = Waypoint(256 * kCell, kFlatY, 276 * kCell);
  HelicopterBlock b = Block(256 * kCell, 250 * kCell);
  b.destination = dest;
  const ObjectId id = Create(b);
  const int32_t x0 = Body(id).x, z0 = Body(id).z;
  bool moved = false, routed = false;
  int64_t routeHeight = 0;
  for (int i = 0; i < 250; ++i) {
    Ticks(1);
    const HelicopterData* h = Data(id);
    if (!moved && (Body(id).x != x0 || Body(id).z != z0)) {
      moved = true;
      EXPECT_GT(Height(id), 667) << "it rises vertically first";
      EXPECT_EQ(h->targetSpeed, 56100);
    }
    if (!routed && h->state != HS_TAKE_OFF) {
      routed = true;
      routeHeight = Height(id);
      EXPECT_TRUE(moved);
    }
    EXPECT_LE(h->verticalSpeed, 32);
    EXPECT_GE(h->verticalSpeed, kClimbLimit);
  }
  ASSERT_TRUE(routed);
  EXPECT_GT(routeHeight, 1333);
  EXPECT_LT(routeHeight, 2000);
  // Cruising: the speed swings about its target; north toward the waypoint.
  EXPECT_NEAR(Data(id)->speed, kCruise, 16 * kTick);
  EXPECT_GT(Height(id), 1333);
  EXPECT_LT(Height(id), 2500);
  EXPECT_EQ(Body(id).x, x0);
  EXPECT_GT(Body(id).z, z0 + 20000);
  EXPECT_EQ(CountOf(OMSlot::RouteFinished), 0);
}

// Within 50000 of its destination it reports RouteFinished at each route
// evaluation (every second one, the search between), may attack the ground
// from then on, and circles the point.
TEST_F(HelicopterFlightTest, AtItsDestinationItAlternatesRouteAndSearchAndCircles) {
  const int32_t dx = 256 * kCell, dz = 256 * kCell;
  const int32_t at[3] = {dx, kFlatY, dz};
  const ObjectId dest = Waypoint(dx, kFlatY, dz);
  const ObjectId id = Airborne(dx, kFlatY - 1500, dz - 40000);
  Data(id)->destination = dest;
  std::vector<uint8_t> evaluated;
  std::set<int> quadrants;
  int32_t farthest = 0;
  int routesNear = 0;  // route evaluations within 50000 of the point
  for (int i = 0; i < 2000; ++i) {
    const bool evaluates = Data(id)->thinkTimer <= 0;
    const int32_t before[3] = {Body(id).x, Body(id).y, Body(id).z};
    if (evaluates && Data(id)->state == HS_ROUTE && vectorDistanceXZ_(before, at) < 50000) ++routesNear;
    Ticks(1);
    if (evaluates) evaluated.push_back(Data(id)->state);
    const int32_t ex = Body(id).x - dx, ez = Body(id).z - dz;
    farthest = std::max({farthest, std::abs(ex), std::abs(ez)});
    if (i > 500) quadrants.insert((ex > 0) * 2 + (ez > 0));
  }
  ASSERT_GT(evaluated.size(), 100u);
  for (size_t i = 1; i < evaluated.size(); ++i) EXPECT_NE(evaluated[i], evaluated[i - 1]) << i;
  EXPECT_GT(routesNear, 60);
  EXPECT_EQ(CountOf(OMSlot::RouteFinished), routesNear);
  for (const Heard& r : heard)
    if (r.slot == OMSlot::RouteFinished) EXPECT_EQ(r.from, id);
  EXPECT_EQ(Data(id)->groundAttack, 1);
  EXPECT_EQ(quadrants.size(), 4u) << "it circles the point";
  EXPECT_LT(farthest, 60000);
}

// Landing far from the destination hands over to the take-off, which climbs
// out and flies the route again; near it the helicopter stops and sinks.
TEST_F(HelicopterFlightTest, LandingFarFromTheDestinationClimbsOutAgain) {
  const ObjectId dest = Waypoint(256 * kCell, kFlatY, 262 * kCell);
  const ObjectId id = Airborne(256 * kCell, kFlatY - 900, 256 * kCell, HS_LAND);
  Data(id)->destination = dest;
  Ticks(1);
  EXPECT_EQ(Data(id)->state, HS_TAKE_OFF);
  for (int i = 0; i < 200 && Data(id)->state == HS_TAKE_OFF; ++i) Ticks(1);
  EXPECT_EQ(Data(id)->state, HS_ROUTE);
  EXPECT_GT(Height(id), 1333);

  // Near: it stops, faces the point and is told to go down.
  const ObjectId near = Airborne(256 * kCell + 20000, kFlatY - 5000, 262 * kCell, HS_LAND);
  Data(near)->destination = dest;
  Data(near)->speed = 30000;
  Ticks(1);
  EXPECT_EQ(Data(near)->state, HS_LAND);
  EXPECT_EQ(Data(near)->targetSpeed, 0);
  EXPECT_EQ(Data(near)->desiredVerticalSpeed, 32) << "clamped from 5000 - 170";
  EXPECT_EQ(Data(near)->desiredHeading, static_cast<uint16_t>(-16384));
}

// Ordered down less than 2000 above its reference, a helicopter stops
// sinking between evaluations: the vertical speed gains 2 on an evaluation
// tick and decays again.
TEST_F(HelicopterFlightTest, TheDescentFloorHoldsBetweenEvaluations) {
  const ObjectId dest = Waypoint(256 * kCell, kFlatY, 256 * kCell);
  const ObjectId id = Airborne(256 * kCell, kFlatY - 1500, 256 * kCell, HS_LAND);
  Data(id)->destination = dest;
  std::vector<int32_t> w;
  for (int i = 0; i < 28; ++i) {
    Ticks(1);
    w.push_back(Data(id)->verticalSpeed);
  }
  // Evaluations on ticks 0, 14 and 28 of 500 ms at 40 ms ticks.
  const std::vector<int32_t> expected = {2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(w, expected);

  // Going down, nothing holds it.
  Data(id)->state = HS_GOING_DOWN;
  Ticks(40);
  EXPECT_EQ(Data(id)->verticalSpeed, 32);
}

TEST_F(HelicopterFlightTest, TheHeadingAndYawControllersRampDecayAndSnap) {
  const ObjectId id = Airborne(256 * kCell, -30000, 256 * kCell, HS_IDLE);
  HelicopterData* h = Data(id);
  Ticks(1);  // the first evaluation
  h->thinkTimer = 30000;
  h->desiredHeading = 0x2000;
  h->desiredYaw = static_cast<uint16_t>(-0x2000);
  std::vector<int16_t> heading, yaw;
  for (int i = 0; i < 400; ++i) {
    Ticks(1);
    heading.push_back(h->headingRate);
    yaw.push_back(h->yawRate);
  }
  EXPECT_EQ(heading[0], 100);
  EXPECT_EQ(heading[1], 200);
  EXPECT_EQ(yaw[0], -128);
  EXPECT_EQ(yaw[1], -256);
  // The rates end at 0 with the angles on their goals.
  EXPECT_EQ(h->headingRate, 0);
  EXPECT_EQ(h->yawRate, 0);
  EXPECT_EQ(h->pathAngles[1], 0x2000);
  EXPECT_EQ(Body(id).yaw, static_cast<uint16_t>(-0x2000));
  for (int16_t r : heading) EXPECT_LE(std::abs(r), 6400);
  for (int16_t r : yaw) EXPECT_LE(std::abs(r), 8192);
}

// The nose dips by a twentieth of the speed along the motion; flying
// sideways the body banks instead.
TEST_F(HelicopterFlightTest, TheBodyTiltsWithItsMotion) {
  const struct {
    uint16_t yawOffset;
    int32_t pitch, roll;
  } cases[] = {{0, 2040, 0}, {0x4000, 0, 2040}, {0x8000, -2040, 0}, {0xC000, 0, -2040}};
  int32_t column = 100;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.yawOffset);
    column += 4;  // apart from the other cases' helicopters
    const ObjectId id = Airborne(column * kCell, -30000, 256 * kCell, HS_IDLE, 0x1000);
    Ticks(1);
    HelicopterData* h = Data(id);
    h->thinkTimer = 30000;
    h->speed = h->targetSpeed = kCruise;
    h->desiredHeading = h->pathAngles[1];
    Body(id).yaw = h->desiredYaw = static_cast<uint16_t>(h->pathAngles[1] + c.yawOffset);
    Ticks(1);
    EXPECT_NEAR(static_cast<int16_t>(Body(id).pitch), c.pitch, 2);
    EXPECT_NEAR(static_cast<int16_t>(Body(id).roll), c.roll, 2);
    // The rotors turn: the main one in yaw, the tail one in pitch.
    const uint16_t mainYaw = h->mainRotor->yaw, tailPitch = h->tailRotor->pitch;
    Ticks(1);
    EXPECT_EQ(static_cast<uint16_t>(mainYaw - h->mainRotor->yaw), 32 * kTick - 1);
    EXPECT_EQ(static_cast<uint16_t>(tailPitch - h->tailRotor->pitch), 32 * kTick - 1);
  }
}

// The look-ahead, run from a helicopter flying north at cruise speed 1000
// above the flat land, with the hill or the map's edge k steps ahead.
TEST_F(HelicopterFlightTest, TheLookAheadClimbsStopsSteersOrTurnsBack) {
  const int32_t step = LookAheadStep();
  const int32_t y = kFlatY - 1000, x = kHillColumn * kCell + 3 * kCell;
  const int32_t south = (kHillRow - kHillRadius - 2) * kCell;
  const struct {
    const char* what;
    int32_t k;  // the step (1 to 10) that meets the terrain; 0 none
    bool high;  // the hill reaches above the ceiling and the helicopter flies there
    int32_t speedAfter;
    bool setsClimb, turned, reversed;  // sets the vertical speed, turns, reverses
  } cases[] = {
      {"the hill at step 3", 3, false, 0, true, false, false},
      {"the hill at step 5", 5, false, 0, true, false, false},
      {"the hill at step 6", 6, false, kCruise, true, false, false},
      {"the hill at step 10", 10, false, kCruise, true, false, false},
      {"the hill at step 11", 11, false, kCruise, false, false, false},
      {"above the ceiling, the peak at step 3", 3, true, 0, true, true, false},
      {"above the ceiling, the peak at step 4", 4, true, kCruise, false, true, false},
      {"the map's northern edge", 0, false, kCruise, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.high)
      for (int level = kFlatLevel + 1; level <= kHillLevel; ++level) table_[level] = -450000 - level * kStep;
    const int32_t height = c.high ? -440000 : y;
    const ObjectId id = Airborne(x, height, south, HS_IDLE);
    const int32_t z = c.k ? ConflictZ(id, x, height, south) - c.k * step + 8 : 33488896 - 3 * step - 8;
    _pelMoveTo(&Body(id), c.k ? x : 256 * kCell, height, z);
    HelicopterData* h = Data(id);
    h->speed = h->targetSpeed = kCruise;
    constexpr int32_t kUnset = 7777;
    h->desiredVerticalSpeed = kUnset;
    As(id, [](HelicopterData* d) { Helicopter_LookAhead(d); });
    EXPECT_EQ(h->targetSpeed, c.speedAfter);
    if (c.setsClimb) {
      // Up to the terrain ahead (less its extents), at most at the climb
      // limit; above the ceiling at the limit.
      EXPECT_LT(h->desiredVerticalSpeed, 20);
      EXPECT_GE(h->desiredVerticalSpeed, kClimbLimit);
      if (c.high) EXPECT_EQ(h->desiredVerticalSpeed, kClimbLimit);
    } else {
      EXPECT_EQ(h->desiredVerticalSpeed, kUnset);
    }
    EXPECT_EQ(h->desiredHeading != 0 && h->desiredHeading == h->desiredYaw, c.turned) << h->desiredHeading;
    EXPECT_EQ(h->desiredHeading == 0x8000 && h->desiredYaw == 0, c.reversed);
    for (int level = kFlatLevel + 1; level <= kHillLevel; ++level) table_[level] = -level * kStep;
    OM_DestroyObject_(id);
  }
}

// Along a slope the course turns to the contour nearer to the travel: west
// or east along it when heading up it, none when already along it (nor
// when heading straight down it).
TEST_F(HelicopterFlightTest, TheContourSteeringTurnsAlongTheSlope) {
  // A slope rising to the north over row 100.
  for (int z = 101; z < PEL_HEIGHT_GRID; ++z)
    for (int x = kSeaColumns; x < PEL_HEIGHT_GRID; ++x) grid_[z * PEL_HEIGHT_GRID + x] = 30;
  const int32_t p[3] = {200 * kCell + 5, -10000, 100 * kCell + 5};
  const struct {
    const char* what;
    int32_t vx, vz;
    uint16_t turn;
  } cases[] = {{"north, up the slope: west", 0, 3000, static_cast<uint16_t>(-16384)},
               {"north-east: east", 2000, 2000, 8192},
               {"north-west: west", -2000, 2000, static_cast<uint16_t>(-8192)},
               {"east, along it", 3000, 0, 0},
               {"west, along it", -3000, 0, 0},
               {"south, straight down it", 0, -3000, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ObjectId id = Airborne(200 * kCell, -10000, 100 * kCell, HS_IDLE, 0x1111);
    const int32_t v[3] = {c.vx, 0, c.vz};
    As(id, [&](HelicopterData* d) { Helicopter_SteerAlongContour(d, p, v); });
    EXPECT_EQ(static_cast<uint16_t>(Data(id)->desiredHeading - 0x1111), c.turn);
    EXPECT_EQ(static_cast<uint16_t>(Data(id)->desiredYaw - 0x1111), c.turn);
    OM_DestroyObject_(id);
  }
}

// The gun record hears of the target only while the fire flag of the last
// evaluation holds and the target lives; a target dying in between is not
// told to it (whatever it aims at stays) until the next evaluation hands it
// none.
TEST_F(HelicopterFlightTest, TheGunIsToldOfTheTargetOnlyWhileItMayFire) {
  const ObjectId id = Airborne(256 * kCell, -30000, 256 * kCell, HS_IDLE);
  const ObjectId target = Probe(256 * kCell, -25000, 256 * kCell + 40000, 2, 0);
  const ObjectId other = Probe(250 * kCell, -25000, 256 * kCell, 2, 0);
  Ticks(1);
  HelicopterData* h = Data(id);
  h->thinkTimer = 30000;
  h->target = target;
  h->gun.target = other;
  Ticks(1);
  EXPECT_EQ(h->gun.target, OM_NO_OBJECT) << "no fire flag: told none";
  h->fireFlag = 1;
  Ticks(1);
  EXPECT_EQ(h->gun.target, target);
  OM_DelayKillMe_(target, 0);
  h->gun.target = other;
  Ticks(2);
  ASSERT_FALSE(OM_IsLive(target));
  EXPECT_EQ(h->gun.target, other) << "not told of the dead target";
  h->thinkTimer = 0;
  Ticks(1);
  EXPECT_EQ(h->fireFlag, 0);
  EXPECT_EQ(h->gun.target, OM_NO_OBJECT);
}

}  // namespace
