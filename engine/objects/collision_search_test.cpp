#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/objects/collision_fixture.h"

namespace {

using namespace coltest;  // the scenes' class, shapes, kinds and log
using coltest::log;
using qorfmt::CollisionBox;

class SearchTest : public CollisionTest {
 protected:
  void SetUp() override {
    CollisionTest::SetUp();
    PutShape("CUBE.3DW", BoxShape({100, 100, 100}));
    // Shapes by their radius; their volumes do not matter to searches.
    PutShape("R100.3DW", BoxShape({10, 10, 10}, std::vector<CollisionBox>{}, 100));
    PutShape("R700.3DW", BoxShape({10, 10, 10}, std::vector<CollisionBox>{}, 700));
  }
};

TEST_F(SearchTest, ACubeSearchReportsWhatItsRoundedBoxReaches) {
  CollisionObject* r = Mover("R", "CUBE.3DW", kGroundUnit, {0, 0, 0});
  Mover("N4", "R100.3DW", kGroundUnit, {590, 0, 0});
  Mover("N2", "R700.3DW", kGroundUnit, {1200, 0, 0});
  Mover("N3", "R100.3DW", kGroundUnit, {1000, 0, 0});
  Mover("N1", "R100.3DW", kGroundUnit, {1200, 0, 0});
  // Ground units never meet each other: the log holds the searches only.
  _OM_DoAI(40);
  // Range 1000 sweeps with 1000 but tests 512 x (1000 >> 9) = 512 plus each
  // object's radius; the requester, of a kind the mask holds, is never
  // reported.
  ASSERT_EQ(lookInAreaForTypes_(nullptr, &r->game.object, 1000, 1 << kGroundUnit, nullptr), 1);
  EXPECT_EQ(colScannerCount(), 1);
  _OM_DoAI(40);
  EXPECT_EQ(log, (Log{"R?N4", "R?N2"}));
  EXPECT_EQ(colScannerCount(), 0);
  // Answered once: nothing in the next tick.
  log.clear();
  _OM_DoAI(40);
  EXPECT_EQ(log, Log{});

  // A box search about a given centre: half sizes below 512 round down to 0,
  // so only the objects' radii are left; a mask without the kind finds
  // nothing.
  const int32_t centre[3] = {1200, 0, 0};
  const int32_t halves[3] = {100, 100, 100};
  ASSERT_EQ(lookInAreaForTypesEx_(centre, r->game.owner, nullptr, -1, 1 << kGroundUnit, halves), 1);
  ASSERT_EQ(lookInAreaForTypesEx_(centre, r->game.owner, nullptr, -1, 1 << 5, halves), 1);
  _OM_DoAI(40);
  EXPECT_EQ(log, (Log{"R?N2", "R?N1"}));
}

TEST_F(SearchTest, BitThreeAlsoAsksForTheStaticScenery) {
  CollisionObject* r = Mover("R", "CUBE.3DW", kPlane, {kPatch + 100, 0, kPatch + 100});
  Mover("K", "CUBE.3DW", 3, {kPatch + 500, 0, kPatch + 100});
  Mover("P", "CUBE.3DW", kPlane, {kPatch + 600, -2000, kPatch + 100});
  // The scenery is tested with the stored half size (1000 >> 9 = 1) plus the
  // search's radius (1000), across every patch the box covers.
  Land().InstallStatics({{kPatch + 300, 0, kPatch + 300},
                         {kPatch - 800, 0, kPatch + 100},
                         {kPatch + 1500, 0, kPatch + 100},
                         {kPatch + 100, -1002, kPatch + 100}});
  NameStatics(4);
  _OM_DoAI(40);
  ASSERT_EQ(lookInAreaForTypes_(nullptr, &r->game.object, 1000, 1 << 3, nullptr), 1);
  _OM_DoAI(40);
  // Patch (0, 1) first: S0 is the object at x 65536 - 800; then patch (1, 1)
  // in array order; then the objects of kind 3.
  EXPECT_EQ(log, (Log{"R?S0", "R?S1", "R?K"}));
}

TEST_F(SearchTest, TheThousandAndFirstRequestIsRefused) {
  const int32_t centre[3] = {0, 0, 0};
  for (int32_t i = 0; i < COL_SCANNER_POOL; ++i)
    ASSERT_EQ(lookInAreaForTypesEx_(centre, OM_NO_OBJECT, nullptr, 1000, 0, nullptr), 1) << i;
  EXPECT_EQ(lookInAreaForTypesEx_(centre, OM_NO_OBJECT, nullptr, 1000, 0, nullptr), 0);
  _OM_DoAI(40);
  EXPECT_EQ(colScannerCount(), 0);
  EXPECT_EQ(lookInAreaForTypesEx_(nullptr, OM_NO_OBJECT, nullptr, 1000, 0, nullptr), 0) << "no centre";
  EXPECT_EQ(lookInAreaForTypesEx_(centre, OM_NO_OBJECT, nullptr, 1000, 0, nullptr), 1);
}

TEST(SegmentAndBox, TheSegmentMeetsTheBoxWhenItCrossesIt) {
  const CollisionVolume box = {COL_VOLUME_BOX, {0, 0, 0}, {100, 100, 100}};
  const struct {
    const char* what;
    int32_t p[3], q[3];
    int32_t hit;
  } cases[] = {
      {"an end inside", {0, 0, 0}, {500, 500, 500}, 1},
      {"both beyond one face", {200, 0, 0}, {300, 50, 0}, 0},
      {"straight through", {-200, 0, 0}, {200, 0, 0}, 1},
      {"across a corner", {-200, 150, 0}, {150, -200, 0}, 1},
      {"past a corner", {-200, 50, 0}, {50, 250, 0}, 0},
      {"through the box in all three", {-300, -200, -250}, {300, 200, 250}, 1},
      {"on a face", {-200, 100, 0}, {200, 100, 0}, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(colSegmentHitsBox_(&box, c.p, c.q), c.hit) << c.what;
  const int32_t corner[3] = {-101, 101, 0};
  EXPECT_EQ(colOutcode_(corner, &box), 1 | 8);
}

class LineOfSightTest : public CollisionTest {
 protected:
  void SetUp() override {
    CollisionTest::SetUp();
    // Flat at y 0; a ridge along grid column 10; a lone peak at grid point
    // (30, 30); the peaks reach y -5000.
    landtest::Landscape& land = Land();
    land.SetLevel(0, 0);
    land.SetLevel(1, -5000);
    for (int32_t row = 0; row < landtest::kSide; ++row) land.SetPoint(10, row, 1);
    land.SetPoint(30, 30, 1);
    land.InstallHeights();
    // A building 4000 units across (its volume counts at half size here).
    PutShape("BLOCK.3DW", BoxShape({2000, 2000, 2000}));
    land.InstallStatics({{20 * kPatch + 30000, -1000, 5 * kPatch + 30000, "BLOCK.3DW"}});
  }
};

TEST_F(LineOfSightTest, TheTerrainAndTheSceneryBlockTheLine) {
  const int32_t p = kPatch;
  const struct {
    const char* what;
    int32_t a[3], b[3];
    int32_t clear;
  } cases[] = {
      {"over flat ground", {5 * p, -1000, 5 * p}, {8 * p, -1000, 6 * p}, 1},
      {"through the ridge", {5 * p + 100, -1000, 5 * p}, {15 * p, -1000, 5 * p + 3000}, 0},
      {"through the ridge, backwards", {15 * p, -1000, 5 * p + 3000}, {5 * p + 100, -1000, 5 * p}, 0},
      {"over the ridge", {5 * p + 100, -6000, 5 * p}, {15 * p, -6000, 5 * p + 3000}, 1},
      {"an end under the ground", {5 * p, 100, 5 * p}, {15 * p, -1000, 5 * p}, 1},
      {"a negative x", {-1, -1000, 5 * p}, {3 * p, -1000, 5 * p}, 0},
      {"a negative z", {3 * p, -1000, 5 * p}, {3 * p, -1000, -1}, 0},
      {"through the building", {18 * p, -1000, 5 * p + 30000}, {22 * p, -1000, 5 * p + 30100}, 0},
      {"over the building", {18 * p, -3000, 5 * p + 30000}, {22 * p, -3000, 5 * p + 30100}, 1},
      {"along z beside the ridge", {3 * p + 100, -1000, 5 * p}, {3 * p + 100, -1000, 15 * p + 7}, 1},
      {"along z through the peak", {30 * p + 100, -1000, 28 * p}, {30 * p + 100, -1000, 32 * p}, 0},
      {"along z over the peak", {30 * p + 100, -6000, 28 * p}, {30 * p + 100, -6000, 32 * p}, 1},
      {"along the diagonals", {3 * p, -1000, 3 * p}, {8 * p, -1000, 8 * p}, 1},
      {"along the diagonals over the peak", {28 * p, -1000, 28 * p}, {32 * p, -1000, 32 * p}, 0},
      // Within one tile, across its diagonal, a ridge climbing to the peak:
      // at x = z = 35000 it stands at y -2670.
      {"across a diagonal under its ridge", {29 * p + 60000, -1000, 29 * p + 10000},
       {29 * p + 10000, -1000, 29 * p + 60000}, 0},
      {"across a diagonal over its ridge", {29 * p + 60000, -3000, 29 * p + 10000},
       {29 * p + 10000, -3000, 29 * p + 60000}, 1},
      {"within one diagonal band", {29 * p + 100, -1000, 29 * p + 20000}, {29 * p + 30000, -1000, 29 * p + 40000}, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(colLineOfSight_(c.a, c.b), c.clear) << c.what;
}

}  // namespace
