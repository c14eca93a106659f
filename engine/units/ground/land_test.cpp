// The Land vehicle: its attitude on the terrain, its driving, its turret and
// the targets it takes, its ramming and its end.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/units/ground/ground_fixture.h"

namespace {

using groundtest::GroundTest;
using groundtest::reports;

constexpr int32_t kCell = 65536;
constexpr double kPi = 3.14159265358979323846;

// The angle, in 16-bit units rounded to nearest, whose tangent is y / x.
int32_t Angle(double y, double x) { return static_cast<int32_t>(std::lround(std::atan2(y, x) * 32768.0 / kPi)); }

class LandTest : public GroundTest {
 protected:
  // One cell (column 100, row 100) a plane rising by xRise along x and by
  // zRise along z (negative rises: y grows downward).
  void PlaneCell(int32_t xRise, int32_t zRise) {
    table_[1] = xRise;
    table_[2] = zRise;
    table_[3] = xRise + zRise;
    Corner(101, 100, 1);
    Corner(100, 101, 2);
    Corner(101, 101, 3);
  }
};

// On a plane the vehicle takes the same attitude in both triangles of a
// cell: its nose follows the rise ahead (nose-up is negative pitch), its
// side the rise across.
TEST_F(LandTest, AttitudeFollowsThePlaneInBothTrianglesOfACell) {
  const struct {
    const char* name;
    int32_t xRise, zRise;
    uint16_t yaw;
  } cases[] = {
      {"rising ahead", 0, -16384, 0},
      {"falling ahead", 0, 16384, 0},
      {"rising to the right", -16384, 0, 0},
      {"rising ahead, heading east", -16384, 0, 0x4000},
      {"rising to the left, heading south", -16384, 0, 0x8000},
      {"both ways, heading north-east", -8000, 12000, 0x2000},
      {"steepest allowed", 32767, -32768, 0x6000},
  };
  const ObjectId id = NewLand(50 * kCell, 50 * kCell, OM_NO_OBJECT);
  pelObject& o = Hull(id);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlaneCell(c.xRise, c.zRise);
    const double s = std::sin(c.yaw * kPi / 32768), k = std::cos(c.yaw * kPi / 32768);
    const int32_t pitch = Angle(c.xRise * s + c.zRise * k, 65536);
    const int32_t roll = -Angle(c.xRise * k - c.zRise * s, 65536);
    for (auto [fx, fz] : {std::pair{100, 60000}, std::pair{60000, 100}, std::pair{30000, 30000}}) {
      SCOPED_TRACE(fx);
      _pelMoveTo(&o, 100 * kCell + fx, 0, 100 * kCell + fz);
      _pelRotateTo(&o, 0, c.yaw, 0);
      ASSERT_EQ(landAttitude_(&o), 1);
      EXPECT_NEAR(static_cast<int16_t>(o.pitch), pitch, 2);
      EXPECT_NEAR(static_cast<int16_t>(o.roll), roll, 2);
      EXPECT_EQ(o.yaw, c.yaw);
      // The hull lies on the ground: its forward and right axes rise as the
      // ground does along them (y grows downward).
      const int32_t* m = PELGETWORLDMATRIX(&o);
      const double ahead = c.xRise * s + c.zRise * k, across = c.xRise * k - c.zRise * s;
      EXPECT_NEAR(m[5] / 32767.0, ahead / std::hypot(ahead, 65536.0), 0.003);
      EXPECT_NEAR(m[3] / 32767.0, across / std::hypot(across, 65536.0), 0.02);
    }
  }
}

// A rise of more than 32767 either way across one cell is too steep: the
// attitude stays as it was.
TEST_F(LandTest, ARiseBeyondOneHeightStepIsTooSteep) {
  const ObjectId id = NewLand(50 * kCell, 50 * kCell, OM_NO_OBJECT);
  pelObject& o = Hull(id);
  const struct {
    int32_t xRise, zRise;
    int32_t accepted;
  } cases[] = {{-32768, 0, 1}, {-32769, 0, 0}, {32767, 0, 1}, {32768, 0, 0},
               {0, -32768, 1}, {0, -32769, 0}, {0, 32767, 1}, {0, 32768, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.xRise << " " << c.zRise);
    PlaneCell(c.xRise, c.zRise);
    for (auto [fx, fz] : {std::pair{100, 60000}, std::pair{60000, 100}}) {
      _pelMoveTo(&o, 100 * kCell + fx, 0, 100 * kCell + fz);
      _pelRotateTo(&o, 123, 0x1000, 456);
      EXPECT_EQ(landAttitude_(&o), c.accepted);
      if (!c.accepted) EXPECT_EQ(std::tuple(o.pitch, o.yaw, o.roll), std::tuple(123, 0x1000, 456));
    }
  }
}

// The cells round the map's edge wrap: the last column's cell reads column 0.
TEST_F(LandTest, CellCornersWrapRoundTheMap) {
  const ObjectId id = NewLand(50 * kCell, 50 * kCell, OM_NO_OBJECT);
  pelObject& o = Hull(id);
  table_[1] = -16384;
  for (int32_t z = 0; z < PEL_HEIGHT_GRID; ++z) Corner(0, z, 1);
  _pelMoveTo(&o, 511 * kCell + 30000, 0, 200 * kCell + 100);
  _pelRotateTo(&o, 0, 0x4000, 0);
  ASSERT_EQ(landAttitude_(&o), 1);
  EXPECT_LT(static_cast<int16_t>(o.pitch), -2000) << "the ground rises toward column 0 ahead";
}

// Meeting a cell too steep to climb, the vehicle stays where it was and
// turns by t that tick.
TEST_F(LandTest, AtATooSteepCellItStaysAndTurnsByT) {
  table_[1] = -40000;
  Corner(102, 100, 1);
  Corner(102, 101, 1);
  const ObjectId id = NewLand(101 * kCell - 10, 100 * kCell + kCell / 2, OM_NO_OBJECT);
  pelObject& o = Hull(id);
  _pelRotateTo(&o, 0, 0x4000, 0);
  Run(1, 40);
  EXPECT_EQ(o.x, 101 * kCell - 10);
  EXPECT_EQ(o.z, 100 * kCell + kCell / 2);
  EXPECT_EQ(o.yaw, 0x4000 + 40);
  EXPECT_EQ(o.pitch, 0) << "level where it stands";
  EXPECT_EQ(o.roll, 0);
}

// Far from its destination the vehicle speeds up by 500 x t / 1024 a tick
// to at most 13000 and keeps to the ground.
TEST_F(LandTest, SpeedsUpToItsTopSpeedOnTheWayToItsDestination) {
  Ground(-5000);
  const ObjectId goal = NewDummy(50 * kCell, -5000, 90 * kCell);
  const ObjectId id = NewLand(50 * kCell, 50 * kCell, goal);
  int32_t expected = LAND_START_SPEED;
  for (int i = 0; i < 400; ++i) {
    Run(1, 40);
    expected = std::min(expected + 500 * 40 / 1024, LAND_TOP_SPEED);
    ASSERT_EQ(Land(id)->speed, expected) << i;
  }
  EXPECT_EQ(Land(id)->speed, LAND_TOP_SPEED);
  EXPECT_EQ(Hull(id).y, -5000);
  // Turned from its start heading toward the destination.
  const pelObject& o = Hull(id);
  EXPECT_NEAR(static_cast<int16_t>(o.yaw), PELATAN(50 * kCell - o.x, 90 * kCell - o.z), 1);
}

// Within 30000 of its goal it brakes by 1500 x t / 1024 a tick to a stop,
// never backing.
TEST_F(LandTest, BrakesToAStopNearItsDestinationAndNeverReverses) {
  const ObjectId goal = NewDummy(50 * kCell, 0, 50 * kCell + 20000);
  const ObjectId id = NewLand(50 * kCell, 50 * kCell, goal);
  pelObject& o = Hull(id);
  _pelRotateTo(&o, 0, 0, 0);
  int32_t speed = LAND_START_SPEED, z = o.z;
  for (int i = 0; i < 200; ++i) {
    Run(1, 40);
    speed = std::max(speed - 1500 * 40 / 1024, 0);
    ASSERT_EQ(Land(id)->speed, speed) << i;
    ASSERT_GE(o.z, z) << i;
    z = o.z;
  }
  EXPECT_EQ(Land(id)->speed, 0);
  EXPECT_LT(o.z, 50 * kCell + 20000);
}

// Without a live destination or target the vehicle brakes to a stop on its
// own heading.
TEST_F(LandTest, WithNowhereToGoItStopsOnItsHeading) {
  const ObjectId id = NewLand(50 * kCell, 50 * kCell, OM_NO_OBJECT);
  Run(150, 40);
  EXPECT_EQ(Land(id)->speed, 0);
  EXPECT_EQ(Hull(id).yaw, 8000);
}

// The hull turns toward its goal by at most t a tick, at any tick length.
TEST_F(LandTest, TheHullTurnsByAtMostTATick) {
  for (int32_t t : {40, 25}) {
    SCOPED_TRACE(t);
    const ObjectId goal = NewDummy(90 * kCell, 0, 50 * kCell);
    const ObjectId id = NewLand(50 * kCell, 50 * kCell, goal);
    _pelRotateTo(&Hull(id), 0, 0, 0);
    for (int i = 1; i <= 100; ++i) {
      Run(1, t);
      ASSERT_EQ(Hull(id).yaw, i * t) << i;
    }
    OM_DelayKillMe_(id, 0);
    OM_DelayKillMe_(goal, 0);
    Run(1, t);
  }
}

// Turns are wrapped by 65535, one unit short of a turn: across the seam at
// half a turn the hull settles one unit short of the bearing.
TEST_F(LandTest, TurnsAcrossTheHalfTurnSeamWrapBy65535) {
  const ObjectId goal = NewDummy(50 * kCell - 6, 0, 50 * kCell - 20000);
  const int32_t bearing = PELATAN(-6, -20000);
  ASSERT_LT(bearing, -32700);
  for (int32_t start : {32740, bearing + 65536 + 3}) {
    SCOPED_TRACE(start);
    const ObjectId id = NewLand(50 * kCell, 50 * kCell, goal);
    pelObject& o = Hull(id);
    Land(id)->speed = 0;
    _pelRotateTo(&o, 0, start, 0);
    Run(1, 40);
    int32_t d = bearing - start;
    if (d < -32768) d += 65535;
    EXPECT_EQ(o.yaw, static_cast<uint16_t>(start + std::clamp(d, -40, 40)));
    Run(5, 40);
    EXPECT_EQ(o.yaw, static_cast<uint16_t>(bearing + 65536 - 1));
    OM_DelayKillMe_(id, 0);
    Run(1, 40);
  }
}

class LandTargetTest : public LandTest {
 protected:
  ObjectId Hostile(int32_t x, int32_t z, uint8_t kind = 2, uint8_t side = 1) {
    const ObjectId id = NewTarget(x, HeightAt(x, z), z, kind);
    Object3D(id)->side = side;
    return id;
  }
};

// The turret swings toward its target by at most 4t a tick while the hull
// turns by t; with the target gone it swings back toward 0 by 4t.
TEST_F(LandTargetTest, TheTurretFollowsItsTargetAndSwingsBack) {
  const ObjectId id = NewLand(50 * kCell, 50 * kCell, OM_NO_OBJECT);
  pelObject& o = Hull(id);
  pelObject* turret = PELFINDOBJECT(&o, "turret");
  ASSERT_NE(turret, nullptr);
  const ObjectId enemy = Hostile(50 * kCell + 400000, 50 * kCell);  // due east
  // New objects join the scans in the tick after they come.
  Run(2, 40);
  ASSERT_EQ(Land(id)->target, enemy);
  EXPECT_EQ(turret->yaw, 0);
  for (int i = 1; i <= 10; ++i) {
    Run(1, 40);
    ASSERT_EQ(turret->yaw, 160 * i) << i;
    ASSERT_EQ(o.yaw, 8000 + 40 * i) << i;
  }
  // Once the hull, too, has turned to the target, the turret settles on the
  // target's bearing.
  Run(300, 40);
  const pelObject& e = Object3D(enemy)->object;
  EXPECT_NEAR(static_cast<int16_t>(o.yaw + turret->yaw), PELATAN(e.x - o.x, e.z - o.z), 2);

  OM_DelayKillMe_(enemy, 0);
  const ObjectId goal = NewDummy(50 * kCell, 0, 50 * kCell + 400000);
  Land(id)->destination = goal;
  Run(1, 40);  // the target leaves
  _pelRotateTo(turret, 0, 1000, 0);
  int16_t yaw = 1000;
  while (yaw > 128) {
    Run(1, 40);
    const auto now = static_cast<int16_t>(turret->yaw);
    ASSERT_EQ(now, yaw - 160);
    yaw = now;
  }
  Run(5, 40);
  EXPECT_EQ(static_cast<int16_t>(turret->yaw), yaw) << "at rest inside -128 to 128";
}

// The target is the nearest hostile ground vehicle in sight by |dx| + |dy| +
// |dz|; a hill hides one, its own side's never count, and other hostiles
// are reported to reportTo.
TEST_F(LandTargetTest, TakesTheNearestHostileVehicleInSight) {
  // A ridge along column 51 between the vehicle and the nearest one.
  table_[1] = -20000;
  for (int32_t z = 40; z < 60; ++z) Corner(51, z, 1);
  const ObjectId id = NewLand(50 * kCell, 50 * kCell, OM_NO_OBJECT);
  const ObjectId hidden = Hostile(52 * kCell, 50 * kCell);
  const ObjectId friendly = Hostile(48 * kCell, 50 * kCell, 2, 0);
  const ObjectId farther = Hostile(50 * kCell, 44 * kCell);
  const ObjectId nearer = Hostile(50 * kCell, 46 * kCell);
  const ObjectId aircraft = Hostile(49 * kCell, 49 * kCell, 4);
  Hostile(49 * kCell, 51 * kCell, 4, 0);  // a friendly aircraft: not reported
  const ObjectId reporter = NewRecorder();
  Land(id)->reportTo = reporter;
  Land(id)->speed = 0;
  Run(2, 40);
  EXPECT_EQ(Land(id)->target, nearer);
  EXPECT_EQ(Land(id)->targetDistance, 4 * kCell);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].receiver, reporter);
  EXPECT_EQ(reports[0].slot, OMSlot::EnemySighted);
  EXPECT_EQ(static_cast<ObjectId>(reports[0].argument), aircraft);
  (void)hidden, (void)friendly, (void)farther;
}

// Any damage at all removes the vehicle at the next tick start.
TEST_F(LandTargetTest, AnyDamageRemovesIt) {
  const ObjectId id = NewLand(50 * kCell, 50 * kCell, OM_NO_OBJECT);
  Run(1, 40);
  OM_Send(id, OMSlot::Damage, reinterpret_cast<OM_Word>(Land(id)->object), 0, 0, OM_NO_OBJECT);
  EXPECT_TRUE(OM_IsLive(id));
  Run(1, 40);
  EXPECT_FALSE(OM_IsLive(id));
}

// What it touches takes 200 at strength 10 from it; a shape without its
// turret drives all the same.
TEST_F(LandTargetTest, RamsWhatItTouchesAndDrivesWithoutATurret) {
  const ObjectId id = NewLand(50 * kCell, 50 * kCell, OM_NO_OBJECT, groundtest::kBareVehicleRef);
  ASSERT_EQ(PELFINDOBJECT(&Hull(id), "turret"), nullptr);
  const ObjectId aircraft = Hostile(50 * kCell + 100, 50 * kCell, 4);
  Hostile(50 * kCell + 200000, 50 * kCell);
  Run(3, 40);
  ASSERT_FALSE(unittest::hits.empty());
  EXPECT_EQ(unittest::hits[0].victim, aircraft);
  EXPECT_EQ(unittest::hits[0].amount, LAND_RAM_DAMAGE);
  EXPECT_EQ(unittest::hits[0].strength, LAND_RAM_STRENGTH);
  EXPECT_EQ(unittest::hits[0].source, id);
  EXPECT_NE(Hull(id).yaw, 8000) << "turning toward its target";
}

}  // namespace
