#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/objects/collision_fixture.h"

namespace {

using namespace coltest;  // the scenes' class, shapes, kinds and log
using coltest::log;
using qorfmt::CollisionBox;

// Sets an object's previous and current positions.
void Path(CollisionObject* c, qorfmt::Vec3 from, qorfmt::Vec3 to) {
  c->previousPosition[0] = from.x;
  c->previousPosition[1] = from.y;
  c->previousPosition[2] = from.z;
  _pelMoveTo(&c->game.object, to.x, to.y, to.z);
}

TEST_F(CollisionTest, PairsMeetWhereTheirSpheresComeClosestWithinTheTick) {
  PutShape("CUBE.3DW", BoxShape({100, 100, 100}));
  PutShape("THIN.3DW", BoxShape({10, 100, 100}));
  PutShape("DART.3DW", BoxShape({5, 5, 5}));
  // Volumes far wider than the radius (100): only the sphere test keeps
  // these apart.
  PutShape("BIG.3DW", BoxShape({50, 50, 50}, std::vector<CollisionBox>{{1, {0, 0, 0}, {500, 500, 500}}}, 100));
  const struct {
    const char* what;
    const char* shapeA;
    qorfmt::Vec3 from, to;
    const char* shapeB;
    bool contact;
  } cases[] = {
      {"standing, overlapping", "CUBE.3DW", {150, 0, 0}, {150, 0, 0}, "CUBE.3DW", true},
      {"standing, apart", "CUBE.3DW", {250, 0, 0}, {250, 0, 0}, "CUBE.3DW", false},
      {"standing, faces touching", "CUBE.3DW", {200, 0, 0}, {200, 0, 0}, "CUBE.3DW", false},
      {"through a thin box", "DART.3DW", {-1000, 0, 0}, {1000, 0, 0}, "THIN.3DW", true},
      {"beside a thin box", "DART.3DW", {-1000, 0, 300}, {1000, 0, 300}, "THIN.3DW", false},
      {"meeting after the tick", "BIG.3DW", {-900, 0, -900}, {-200, 0, -200}, "BIG.3DW", false},
      {"meeting before the tick", "BIG.3DW", {-200, 0, -200}, {-900, 0, -900}, "BIG.3DW", false},
      {"meeting within the tick", "BIG.3DW", {-900, 0, -900}, {0, 0, 0}, "BIG.3DW", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    CollisionObject* a = Mover("A", c.shapeA, kPlane, c.from);
    CollisionObject* b = Mover("B", c.shapeB, kPlane, {0, 0, 0});
    Path(a, c.from, c.to);
    EXPECT_EQ(colTestPair_(a, a->boundingRadius, b, b->boundingRadius), c.contact ? 1 : 0);
    EXPECT_EQ(log, (c.contact ? Log{"A>B", "B>A"} : Log{}));
    OM_DestroyObject_(a->game.owner);
    OM_DestroyObject_(b->game.owner);
  }
}

TEST_F(CollisionTest, BoxesAreSeparatedOnTheirOwnAxesAndParallelEdgesArePassedOver) {
  PutShape("CUBE.3DW", BoxShape({100, 100, 100}));
  CollisionObject* a = Mover("A", "CUBE.3DW", kPlane, {0, 0, 0});
  CollisionObject* b = Mover("B", "CUBE.3DW", kPlane, {0, 0, 0});
  const CollisionVolume box = {COL_VOLUME_BOX, {0, 0, 0}, {100, 100, 100}};
  const struct {
    int32_t x, z;
    uint16_t yaw;
    int32_t overlap;
  } cases[] = {
      // Aligned boxes: every cross-product axis is degenerate.
      {180, 180, 0, 1},
      {199, 0, 0, 1},
      {200, 0, 0, 0},
      // Turned by 45 degrees, the corner reaches 141 towards the other box.
      {150, 150, 8192, 1},
      {180, 180, 8192, 0},
      {240, 0, 8192, 1},
      {243, 0, 8192, 0},
  };
  const int32_t origin[3] = {0, 0, 0};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << ", " << c.z << " yaw " << c.yaw);
    _pelRotateTo(&b->game.object, 0, c.yaw, 0);
    const int32_t at[3] = {c.x, 0, c.z};
    EXPECT_EQ(colBoxesIntersect_(&a->game.object, origin, &box, &b->game.object, at, &box), c.overlap);
    EXPECT_EQ(colBoxesIntersect_(&b->game.object, at, &box, &a->game.object, origin, &box), c.overlap);
  }
}

TEST_F(CollisionTest, DepthAndReachComeFromTheVolumes) {
  PutShape("CUBE.3DW", BoxShape({100, 100, 100}));
  PutShape("TWO.3DW", BoxShape({10, 10, 10},
                               std::vector<CollisionBox>{{1, {0, 0, 0}, {50, 50, 50}}, {1, {300, 80, -400}, {100, 50, 100}}},
                               40));
  PutShape("NONE.3DW", BoxShape({10, 10, 10}, std::vector<CollisionBox>{}, 40));
  CollisionObject* cube = Mover("C", "CUBE.3DW", kPlane, {0, 0, 0});
  CollisionObject* two = Mover("T", "TWO.3DW", kPlane, {0, 0, 0});
  CollisionObject* none = Mover("N", "NONE.3DW", kPlane, {0, 0, 0});
  // Depth counts each half size twice below the centre, through the world
  // matrix, whose unit is 32767: just short of 2 x 100 for the cube; for the
  // second box of TWO, 79 (80 turned) + just short of 2 x 50.
  EXPECT_EQ(colVolumesDepth_(cube), 199);
  EXPECT_EQ(colVolumesDepth_(two), 178);
  EXPECT_EQ(colVolumesDepth_(none), 79);  // one box of the radius, 40
  // Reach: the far corner of the second box, sqrt(400^2 + 500^2) = 640.3.
  EXPECT_EQ(colVolumesReach_(&two->game.object), 640);
  EXPECT_EQ(colVolumesReach_(&none->game.object), 56);  // one box of the extent, 40 x sqrt 2
}

// Landscapes with static scenery: flat ground at y 0.
class SceneryTest : public CollisionTest {
 protected:
  void SetUp() override {
    CollisionTest::SetUp();
    PutShape("CUBE.3DW", BoxShape({100, 100, 100}));
    Land().SetLevel(0, 0);
    Land().InstallHeights();
  }
  void Statics(const std::vector<landtest::StaticObject>& objects, std::map<std::pair<int, int>, int32_t> tops = {}) {
    Land().InstallStatics(objects, tops);
    colPatchCacheInit_();
    NameStatics(static_cast<int32_t>(objects.size()));
  }
};

TEST_F(SceneryTest, GroundAndSceneryContacts) {
  const int32_t x = 3 * kPatch + 30000, edge = 2 * kPatch;
  const struct {
    const char* what;
    std::vector<landtest::StaticObject> statics;
    std::map<std::pair<int, int>, int32_t> tops;
    uint8_t kind;
    qorfmt::Vec3 at;
    Log expected;
  } cases[] = {
      {"a ground unit on the ground meets the scenery, not the ground",
       {{x, -50, 3 * kPatch, "CUBE.3DW"}}, {}, kGroundUnit, {x + 50, -50, 3 * kPatch}, {"A>S0"}},
      {"an aircraft on the ground meets both", {{x, -50, 3 * kPatch, "CUBE.3DW"}}, {}, kPlane,
       {x + 50, -50, 3 * kPatch}, {"A>ground", "A>S0"}},
      {"above the first patch's top level, not the next one's",
       {{x, -2000, edge - 150, "CUBE.3DW"}, {x, -2000, edge + 50, "CUBE.3DW"}},
       {{{3, 1}, -1000}, {{3, 2}, -5000}}, kPlane, {x, -2000, edge - 50}, {"A>S1"}},
      {"reaching into the next patch", {{6 * kPatch + 10, -50, 3 * kPatch, "CUBE.3DW"}}, {}, kGroundUnit,
       {5 * kPatch + 65500, -50, 3 * kPatch}, {"A>S0"}},
      {"a road piece is not scenery", {{x, -50, 3 * kPatch, "CUBE.3DW", OM_NO_OBJECT, COL_KIND_SOFT}}, {},
       kGroundUnit, {x + 50, -50, 3 * kPatch}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    Statics(c.statics, c.tops);
    CollisionObject* a = Mover("A", "CUBE.3DW", c.kind | OBJ_KIND_GROUND_TEST, c.at);
    colTestGround_(a);
    EXPECT_EQ(log, c.expected);
    OM_DestroyObject_(a->game.owner);
    land_.reset();
    Land().SetLevel(0, 0);
    Land().InstallHeights();
  }
}

// The objects of every cell of a cache record, cell by cell, chain order.
std::vector<pelObject*> Contents(const PatchCacheRecord* r) {
  std::vector<pelObject*> all;
  for (const ColChainNode* head : r->cells)
    for (const ColChainNode* n = head; n; n = n->next) all.push_back(n->object);
  return all;
}

TEST_F(SceneryTest, ThePatchCacheKeepsTheSixteenMostRecentlyUsedPatches) {
  // Patches (i, 0) with i + 1 objects each, and (15, 15), which shares its
  // hash bucket with (0, 0).
  std::vector<landtest::StaticObject> statics;
  for (int32_t i = 0; i < 17; ++i)
    for (int32_t k = 0; k <= i; ++k) statics.emplace_back(i * kPatch + k * 3800, 0, k * 3000);
  statics.emplace_back(15 * kPatch + 100, 0, 15 * kPatch + 100);
  Statics(statics);

  std::vector<std::vector<pelObject*>> first;
  for (int32_t i = 0; i < 16; ++i) {
    const PatchCacheRecord* r = colPatchCacheGet_(i, 0);
    EXPECT_EQ(r->patchX, i);
    first.push_back(Contents(r));
    EXPECT_EQ(first.back().size(), static_cast<size_t>(i + 1));
  }
  // Patch (3, 0) holds objects 6 to 9, all in cell 0, the last pushed first.
  EXPECT_EQ(colPatchCacheGet_(3, 0)->cells[0]->object, &Land().statics()[9].object);
  colPatchCacheGet_(0, 0);  // now the most recent
  PatchCacheRecord* sixteen = colPatchCacheGet_(16, 0);  // evicts (1, 0), the least recent
  EXPECT_EQ(Contents(sixteen).size(), 17u);
  // A cached record keeps the cells it was filled with, a record filled again
  // sorts afresh: the first objects of (0, 0) and (1, 0) move to cell 15.
  pelObject& moved0 = Land().statics()[0].object;
  pelObject& moved1 = Land().statics()[1].object;
  moved0.x += 60000, moved0.z += 60000, moved1.x += 60000, moved1.z += 60000;
  EXPECT_EQ(colPatchCacheGet_(0, 0)->cells[0]->object, &moved0) << "still cached";
  const PatchCacheRecord* again = colPatchCacheGet_(1, 0);  // evicts (2, 0) and fills afresh
  EXPECT_EQ(again->patchX, 1);
  EXPECT_EQ(again->cells[15]->object, &moved1) << "filled again";
  moved0.x -= 60000, moved0.z -= 60000, moved1.x -= 60000, moved1.z -= 60000;
  // Filled again, a patch gives what its first fill gave.
  EXPECT_EQ(Contents(colPatchCacheGet_(2, 0)), first[2]);

  // Two patches of one bucket are both found.
  const PatchCacheRecord* shared = colPatchCacheGet_(15, 15);
  EXPECT_EQ(shared->patchZ, 15);
  EXPECT_EQ(colPatchCacheGet_(0, 0)->patchX, 0);
  EXPECT_EQ(colPatchCacheGet_(15, 15), shared);
}

TEST_F(SceneryTest, APatchBeyondTheChainPoolKeepsItsFirstObjects) {
  std::vector<landtest::StaticObject> statics;
  for (int32_t k = 0; k < 40; ++k) statics.emplace_back(k * 1000, 0, 1000);                // patch (0, 0)
  for (int32_t k = 0; k < 300; ++k) statics.emplace_back(kPatch + (k % 64) * 1000, 0, k * 200);  // (1, 0)
  Statics(statics);
  const PatchCacheRecord* small = colPatchCacheGet_(0, 0);
  EXPECT_EQ(Contents(small).size(), 40u);
  for (int run = 0; run < 2; ++run) {
    const PatchCacheRecord* big = colPatchCacheGet_(1, 0);
    const std::vector<pelObject*> kept = Contents(big);
    ASSERT_EQ(kept.size(), static_cast<size_t>(COL_CACHE_CHAIN_NODES));
    const std::set<pelObject*> keptSet(kept.begin(), kept.end());
    std::set<pelObject*> firstOnes;
    for (int32_t k = 0; k < COL_CACHE_CHAIN_NODES; ++k) firstOnes.insert(&Land().statics()[40 + k].object);
    EXPECT_EQ(keptSet, firstOnes);
    // The small patch was evicted to make room; asking for it again takes
    // the big patch's nodes back.
    EXPECT_EQ(Contents(colPatchCacheGet_(0, 0)).size(), 40u);
  }
}

}  // namespace
