// Flight and aiming helpers: the terrain walk, the flight figures, the
// energy lookup, target tracks, the cone test and the object tests.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/objects/vector_maths.h"
#include "engine/units/effects/explosion2.h"
#include "engine/units/effects/fragment.h"
#include "engine/units/units_fixture.h"

namespace {

constexpr int32_t kCell = 65536;

// A flat map 1000 below the zero level with hills of height -5000 at grid
// points.
class TerrainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    map_.assign(512 * 512, 0);
    table_.assign(256, 1000);
    table_[1] = -5000;
    _HeightData = map_.data();
    _HeightTable = table_.data();
  }
  void TearDown() override {
    _HeightData = nullptr;
    _HeightTable = nullptr;
  }
  void Hill(int column, int row) { map_[size_t(row) * 512 + size_t(column)] = 1; }
  static std::vector<int32_t> Walk(int32_t ax, int32_t az, int32_t bx, int32_t bz, float most) {
    const int32_t a[3] = {ax, 0, az}, b[3] = {bx, 0, bz};
    int32_t out[3] = {-7, -7, -7};
    terrainHeightAlongLine_(a, b, out, most);
    return {out[0], out[1], out[2]};
  }

  std::vector<uint8_t> map_;
  std::vector<int32_t> table_;
};

TEST_F(TerrainTest, TheWalkFindsTheHighestGroundUpToItsMaximum) {
  const int32_t half = kCell / 2;
  Hill(5, 0);
  // Along x, the hill is first met in cell 4, entered one unit past its border.
  EXPECT_EQ(Walk(half, half, 9 * kCell + half, half, 0), (std::vector<int32_t>{4 * kCell + 1, -5000, half}));
  // Backwards, it is met in cell 5.
  EXPECT_EQ(Walk(9 * kCell + half, half, half, half, 0)[1], -5000);
  // A maximum of 3 cells stops short of it; every height met is 1000, so
  // the out point stays (0, 1, 0).
  EXPECT_EQ(Walk(half, half, 9 * kCell + half, half, 3.0f * kCell), (std::vector<int32_t>{0, 1, 0}));
  EXPECT_EQ(Walk(half, half, 9 * kCell + half, half, 5.0f * kCell)[1], -5000);
  // Start and end in one cell: only that cell.
  EXPECT_EQ(Walk(half, half, half + 100, half + 200, 0), (std::vector<int32_t>{0, 1, 0}));
  EXPECT_EQ(Walk(4 * kCell + 10, 10, 4 * kCell + 900, 800, 0), (std::vector<int32_t>{4 * kCell + 10, -5000, 10}));
}

// A shallow line reaches its last row long before its last column; the walk
// goes on along the row.
TEST_F(TerrainTest, AShallowLineIsWalkedToItsEnd) {
  const int32_t half = kCell / 2;
  Hill(9, 3);
  const std::vector<int32_t> found = Walk(half, half, 9 * kCell + half, 2 * kCell + half, 0);
  EXPECT_EQ(found[1], -5000);
  EXPECT_GE(found[0], 8 * kCell);
  EXPECT_GE(found[2], 2 * kCell);
}

TEST(FlightFigures, TurnsLoadsAndClimbs) {
  EXPECT_EQ(iflightTurnRadius_(500000, 0), 2000000);
  EXPECT_EQ(iflightTurnRadius_(1000000, 1000), 1043006);
  EXPECT_EQ(iflightTurnRadius_(1000000, 10), 2000000);
  EXPECT_FLOAT_EQ(fflightAltitudeSpeedChange_(1000.0f, 0), 0.0f);
  EXPECT_NEAR(fflightAltitudeSpeedChange_(1000.0f, 1), std::sqrt(803800.0) - 1000.0, 1e-3);
  EXPECT_NEAR(fflightAltitudeSpeedChange_(1000.0f, -1), std::sqrt(1196200.0) - 1000.0, 1e-3);

  EXPECT_EQ(iflightG_(500000, 0, 0, 0), 10) << "level flight is 1 g";
  EXPECT_EQ(iflightG_(500000, 0, 16384, 0), 0) << "no gravity term pointing straight up";
  // 2045554 x 601 / 10227772 = 120: sqrt(10² + 120²) = 120.4.
  EXPECT_EQ(iflightG_(2045554, 601, 0, 0), 120);
  EXPECT_EQ(iflightTurnRate_(0, 50, 0, 0), 0);
  // sqrt(120² - 10²) = 119; 32767 x 119 / (22 x 2045554 / 6867 = 6553) = 595.
  EXPECT_EQ(iflightTurnRate_(2045554, 120, 0, 0), 595);

  EXPECT_EQ(iflightRatio_(128, 192, 64), 32);
  EXPECT_EQ(iflightRatio_(-100, 192, 64), -82);
  EXPECT_EQ(iflightDivide64_(640, 128), 320);
  EXPECT_EQ(iflightDivide64_(-650, 128), -325);
}

TEST(FlightFigures, EnergyLookupSkipsLayersBelowTheLastShortOne) {
  struct Case {
    int8_t layers[9];  // layers 9 down to 1 at the looked-up cell
    int32_t value;
    int32_t expected;
  };
  for (const Case& c : {
           Case{{0, 0, 0, 0, 0, 0, 0, 0, 0}, 5, 11},        // nothing reaches the value
           Case{{50, 0, 0, 0, 0, 0, 0, 0, 0}, 40, 90},      // 90 + 10 x 10 / 250
           Case{{100, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 93},      // 90 + 10 x 100 / 300
           Case{{10, 30, 0, 0, 0, 0, 0, 0, 0}, 30, 80},     // reached exactly
           Case{{10, 5, 60, 0, 0, 0, 0, 0, 0}, 50, 72},     // layer 8 below 10 is passed over
           Case{{10, 20, 15, 40, 0, 0, 0, 0, 0}, 30, 65},   // 60 + 10 x 10 / 20
           Case{{-120, -128, -110, 0, 0, 0, 0, 0, 127}, 126, 10},
       }) {
    std::vector<int8_t> table(ENERGY_TABLE_BYTES, 0);
    for (int k = 9; k >= 1; --k) table[size_t(k - 1) * 4096 + 3 * 64 + 5] = c.layers[9 - k];
    EXPECT_EQ(iflightEnergyLookup_(3, table.data(), c.value, 5), c.expected) << "value " << c.value;
  }
}

TEST(Random, UpToIncludesTheBound) {
  _pelInitRnd(12345);
  bool sawTop = false;
  for (int i = 0; i < 200; ++i) {
    const uint32_t r = iRandomUpTo_(6);
    EXPECT_LE(r, 6u);
    sawTop |= r == 6;
  }
  EXPECT_TRUE(sawTop);
  EXPECT_EQ(iRandomUpTo_(0), 0u);
}

class TrackTest : public unittest::UnitsTest {};

TEST_F(TrackTest, TheRingFillsThenDropsItsOldestFix) {
  const ObjectId target = NewOwner(100, 200, 300);
  unittest::OwnerData* t = Data(target);
  t->speed = 777;
  t->turnRate = 0x12345;
  t->direction[2] = 32767;
  TargetTrack track;
  aiTargetClear_(&track);
  EXPECT_EQ(track.target, OM_NO_OBJECT);
  struct Step {
    int32_t oldest, newest;
  };
  const Step steps[] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {0, 5}, {1, 0}};
  for (const Step& s : steps) {
    aiTargetTakeFix_(&track, target);
    EXPECT_EQ(track.oldest, s.oldest);
    EXPECT_EQ(track.newest, s.newest);
  }
  const TargetFix& fix = track.fixes[track.newest];
  EXPECT_EQ(fix.turnRate, 0x2345);
  EXPECT_EQ(fix.speed, 777);
  EXPECT_EQ(fix.age, 16);
  EXPECT_EQ(fix.position[2], 300);
  EXPECT_EQ(fix.direction[2], 32767);
  aiShiftTimers_(&track, 100);
  for (const TargetFix& f : track.fixes) EXPECT_EQ(f.age, 116);
}

TEST_F(TrackTest, PredictionMovesTheOldestFixOnAndMeetsTheTargetHalfway) {
  const ObjectId target = NewOwner(0, 0, 100000);
  unittest::OwnerData* t = Data(target);
  t->speed = 1000000;
  t->direction[2] = 32768;
  TargetTrack track;
  aiTargetClear_(&track);
  aiTargetTakeFix_(&track, target);
  aiShiftTimers_(&track, 984);  // a second old
  // The target has flown on to 200000 and turned along x.
  _pelMoveTo(&Object(target)->object, 0, 0, 200000);
  t->direction[0] = 32768;
  t->direction[2] = 0;
  int32_t p[3], d[3];
  aiTargetPredict_(&track, p, d);
  // 100000 + 2 x 32768 x 1000000 x 1000 / 671088640, averaged with 200000.
  EXPECT_EQ(p[2], (197656 + 200000) / 2);
  EXPECT_EQ(d[0], 16384);
  EXPECT_EQ(d[2], 16384);

  // A turning target: its direction turns by rate x age / 1024.
  t->turnRate = 16384;
  aiTargetClear_(&track);
  aiTargetTakeFix_(&track, target);
  aiShiftTimers_(&track, 1024 - 16);
  OM_DestroyObject_(target);
  aiTargetPredict_(&track, p, d);
  EXPECT_NEAR(d[0], 0, 2) << "a quarter turn from x";
  EXPECT_NEAR(std::abs(d[2]), 32767, 2);
}

TEST_F(TrackTest, ConeAndObjectTests) {
  const ObjectId me = NewOwner(0, -1001, 0, 0, 1000, 0);
  classCurrentObject = Object(me);
  struct Cone {
    uint16_t pitch, yaw;
    int32_t expected;
  };
  for (const Cone& c : {Cone{0, 1000, 1}, Cone{0, 5095, 1}, Cone{0, 5096, 0}, Cone{61441, 1000, 1},
                        Cone{61440, 1000, 0}, Cone{0, 62441, 1}})
    EXPECT_EQ(bAnglesWithinMyCone_(c.pitch, c.yaw, 500, 500), c.expected) << c.pitch << " " << c.yaw;

  struct Kind {
    uint8_t kind;
    int32_t y;
    int32_t airborne, beacon;
  };
  for (const Kind& k : {Kind{5, -1001, 1, 0}, Kind{4 | OBJ_KIND_PLAYER, -1001, 1, 0}, Kind{6, -1000, 0, 0},
                        Kind{2, -5000, 0, 0}, Kind{14, -5000, 0, 1}}) {
    Object(me)->kind = k.kind;
    Object(me)->object.y = k.y;
    EXPECT_EQ(bObjectAirborne_(me), k.airborne) << int(k.kind);
    EXPECT_EQ(bIsILS_(me), k.beacon) << int(k.kind);
  }
  OM_DestroyObject_(me);
  EXPECT_EQ(bIsILS_(me), 0);
  EXPECT_EQ(bObjectAirborne_(me), 0);
  EXPECT_EQ(bIsILS_(OM_NO_OBJECT), 0);
}

TEST_F(TrackTest, AWreckExplodesAndScattersWithTheDyingObjectsVelocity) {
  const ObjectId plane = NewOwner(10, 20, 30);
  Data(plane)->speed = 5000;
  Data(plane)->direction[0] = 32767;
  Data(plane)->tick = [](unittest::OwnerData* self) {
    effectsSpawnWreck_(&self->object->object.x, 99);
  };
  _OM_DoAI(40);
  const auto effects = unittest::ObjectsOf<Explosion2Data>(explosion2Class);
  ASSERT_EQ(effects.size(), 1u);
  EXPECT_EQ(effects[0]->object->object.z, 30);
  EXPECT_DOUBLE_EQ(effects[0]->scale, 99 / 7500.0) << "the word after the position is the blast's size";
  EXPECT_EQ(Object(plane)->object.y, 20) << "the burst's ground point is its own";
  // Fourteen real fragments, each flying off at 1024 to 2047 plus an eighth
  // of the wreck's velocity.
  int32_t velocity[3];
  objectGetVelocity_(velocity, plane);
  EXPECT_NE(velocity[0], 0);
  const auto pieces = unittest::ObjectsOf<FragmentData>(fragmentClass);
  ASSERT_EQ(pieces.size(), 14u);
  for (const FragmentData* f : pieces) {
    double sum = 0;
    for (int i = 0; i < 3; ++i) {
      const double own = f->velocity[i] - (velocity[i] >> 3);
      sum += own * own;
    }
    EXPECT_GE(std::sqrt(sum), 1020.0);
    EXPECT_LE(std::sqrt(sum), 2051.0);
  }
}

}  // namespace
