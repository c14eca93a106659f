#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/objects/collision_fixture.h"

namespace {

using namespace coltest;  // the scenes' class, shapes, kinds and log
using coltest::log;

TEST_F(CollisionTest, ObjectsAreTestedFromTheTickAfterTheyJoinInKeyOrder) {
  PutShape("CUBE.3DW", BoxShape({100, 100, 100}));
  // A scene run twice gives the same calls in the same order.
  auto scene = [&] {
    log.clear();
    Mover("B", "CUBE.3DW", kPlane, {1050, 0, 0});
    CollisionObject* a = Mover("A", "CUBE.3DW", kPlane, {1000, 0, 0});
    Mover("C", "CUBE.3DW", kPlane, {5000, 0, 0}, {-400, 0, 0});
    EXPECT_EQ(a->boundingRadius, 174);
    std::vector<Log> logs;
    for (int tick = 0; tick < 4; ++tick) {
      // L joins between the second and third passes.
      if (tick == 2) Mover("L", "CUBE.3DW", kPlane, {1000, 0, 0});
      log.clear();
      _OM_DoAI(40);
      logs.push_back(log);
    }
    return logs;
  };
  const std::vector<Log> first = scene();
  // Objects that joined before a pass wait for the next one. C comes toward
  // A and B by 400 a tick and stays far. The lower key comes first: A (x
  // 1000) before B (x 1050); L, with A's key, joined after A and is met
  // first.
  EXPECT_EQ(first, (std::vector<Log>{{},
                                     {"A>B", "B>A"},
                                     {"A>B", "B>A"},
                                     {"L>A", "A>L", "L>B", "B>L", "A>B", "B>A"}}));
  _OM_CleanUp(1);
  ASSERT_EQ(_OM_InitObjectManager(nullptr), 1);
  EXPECT_EQ(scene(), first);
}

TEST_F(CollisionTest, SweptIntervalsThatOnlyTouchAreNotTested) {
  // Radius 100, a volume box reaching far wider: only the sweep keeps the
  // objects apart.
  PutShape("WIDE.3DW", BoxShape({50, 50, 50}, std::vector<qorfmt::CollisionBox>{{1, {0, 0, 0}, {500, 50, 50}}}, 100));
  const struct {
    int32_t x;
    Log expected;
  } cases[] = {{200, {}}, {199, {"A>B", "B>A"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    log.clear();
    CollisionObject* a = Mover("A", "WIDE.3DW", kPlane, {0, 0, 0});
    CollisionObject* b = Mover("B", "WIDE.3DW", kPlane, {c.x, 0, 0});
    _OM_DoAI(40);
    _OM_DoAI(40);
    EXPECT_EQ(log, c.expected);
    OM_DestroyObject_(a->game.owner);
    OM_DestroyObject_(b->game.owner);
  }
}

TEST_F(CollisionTest, TheKindPairMatrixHoldsInBothOrders) {
  PutShape("CUBE.3DW", BoxShape({100, 100, 100}));
  const struct {
    uint8_t first, second;
    bool tested;
  } cases[] = {
      {kGroundUnit, kGroundUnit, false}, {kExplosion, kExplosion, false}, {kExplosion, kBeacon, false},
      {kBeacon, kBeacon, false},         {kBeacon, kGroundUnit, false},   {kBeacon, kPlane, true},
      {kBeacon, kMissile, true},         {kBeacon, 6, true},              {kBeacon, kBullet, true},
      {kGroundUnit, kExplosion, true},   {kGroundUnit, 3, true},          {kPlane, kPlane, true},
  };
  for (const auto& c : cases) {
    for (const bool swapped : {false, true}) {
      SCOPED_TRACE(::testing::Message() << int(c.first) << " and " << int(c.second) << (swapped ? " swapped" : ""));
      EXPECT_EQ(colKindPairSkipped_(c.first, c.second), c.tested ? 0 : 1);
      log.clear();
      CollisionObject* a = Mover("A", "CUBE.3DW", swapped ? c.second : c.first, {0, 0, 0});
      CollisionObject* b = Mover("B", "CUBE.3DW", swapped ? c.first : c.second, {50, 0, 0});
      _OM_DoAI(40);
      _OM_DoAI(40);
      EXPECT_EQ(log, (c.tested ? Log{"A>B", "B>A"} : Log{}));
      OM_DestroyObject_(a->game.owner);
      OM_DestroyObject_(b->game.owner);
    }
  }
}

TEST_F(CollisionTest, ProjectilesPassOverObjectsTheyNeverHit) {
  PutShape("CUBE.3DW", BoxShape({100, 100, 100}));
  CollisionObject* shielded = Mover("T", "CUBE.3DW", kPlane | OBJ_KIND_NO_PROJECTILES, {0, 0, 0});
  CollisionObject* open = Mover("O", "CUBE.3DW", kPlane, {3000, 0, 0});
  CollisionObject* bullet = Mover("P", "CUBE.3DW", kBullet, {-150, 0, 0});
  CollisionObject* bullet2 = Mover("Q", "CUBE.3DW", kBullet, {3050, 0, 0});
  MakeProjectile(bullet);
  MakeProjectile(bullet2);
  // The missile's sphere meets the bullet's, their boxes do not.
  Mover("M", "CUBE.3DW", kMissile, {150, 0, 0});
  _OM_DoAI(40);
  _OM_DoAI(40);
  // The missile is an object: it meets the shielded object. Projectiles meet
  // objects only, the projectile first; the shielded one never.
  EXPECT_EQ(log, (Log{"T>M", "M>T", "Q>O", "O>Q"}));
  EXPECT_NE(shielded->next, nullptr);
  EXPECT_NE(open->next, nullptr);
}

TEST_F(CollisionTest, GroundContactsComeFirstAndNeedNoOtherObject) {
  PutShape("CUBE.3DW", BoxShape({100, 100, 100}));
  landtest::Landscape& land = Land();
  land.SetLevel(0, 0);
  land.InstallHeights();  // flat ground at y 0

  // With no objects at all, a projectile asking for ground contact still
  // gets its test.
  CollisionObject* p = Mover("P", "CUBE.3DW", kBullet | OBJ_KIND_GROUND_TEST, {70000, -50, 70000});
  MakeProjectile(p);
  _OM_DoAI(40);
  _OM_DoAI(40);
  EXPECT_EQ(log, Log{"P>ground"});
  OM_DestroyObject_(p->game.owner);

  // Ground contacts of the objects sweep, in key order, before its pairs; a
  // ground unit does not take the terrain test; high above the ground
  // nothing is found.
  log.clear();
  Mover("A", "CUBE.3DW", kPlane | OBJ_KIND_GROUND_TEST, {70000, -10, 70000});
  Mover("B", "CUBE.3DW", kPlane, {70050, -10, 70000});
  Mover("C", "CUBE.3DW", kPlane | OBJ_KIND_GROUND_TEST, {70100, -10, 70000});
  Mover("G", "CUBE.3DW", kGroundUnit | OBJ_KIND_GROUND_TEST, {60000, -10, 70000});
  Mover("H", "CUBE.3DW", kPlane | OBJ_KIND_GROUND_TEST, {80000, -500, 70000});
  _OM_DoAI(40);
  _OM_DoAI(40);
  EXPECT_EQ(log, (Log{"A>ground", "C>ground", "A>B", "B>A", "A>C", "C>A", "B>C", "C>B"}));
}

TEST_F(CollisionTest, TheBoundingRadiusHoldsTheChildren) {
  int32_t parentNodes[4] = {100, 0, 0, 0}, childNodes[4] = {50, 0, 0, 0};
  CollisionObject parent{};
  pelObject child{};
  _pelCreateObject(&parent.game.object, PEL_KIND_INTERNAL_SHAPE, parentNodes);
  _pelCreateObject(&child, PEL_KIND_INTERNAL_SHAPE, childNodes);
  EXPECT_EQ(colBoundingRadius_(&parent.game.object), 100);
  // A child 500 away (300, 400) with extent 50 reaches 550.
  ASSERT_EQ(_pelAttachObject(&child, &parent.game.object, "C", 300, 400, 0, 0, 0, 0), 1);
  _colAddMe(&parent);
  EXPECT_EQ(parent.boundingRadius, 550);
  colRemoveMe_(&parent);
  _pelDestroyObject(&child);
  _pelDestroyObject(&parent.game.object);
}

TEST_F(CollisionTest, SortingKeepsEqualKeysInOrderAndRemovalKeepsTheWalkGoing) {
  // Equal keys: forward order kept; walking backward gives increasing keys.
  CollisionObject head{};
  head.next = head.previous = &head;
  std::vector<CollisionObject> objects(5);
  const int32_t xs[5] = {30, 10, 20, 10, 40};
  for (int i = 0; i < 5; ++i) {
    objects[i].game.object.x = xs[i];
    objects[i].previousPosition[0] = xs[i];
    col::Append(&head, &objects[i]);
  }
  colSortRing_(&head);
  std::vector<CollisionObject*> backward;
  for (CollisionObject* o = head.previous; o != &head; o = o->previous) backward.push_back(o);
  EXPECT_EQ(backward, (std::vector<CollisionObject*>{&objects[3], &objects[1], &objects[2], &objects[0], &objects[4]}));

  // A removed object keeps its backward link.
  colRemoveMe_(&objects[2]);
  EXPECT_EQ(objects[2].next, nullptr);
  EXPECT_EQ(objects[2].previous, &objects[0]);
  EXPECT_EQ(objects[0].next, &objects[1]);
  // Adding an object already in a ring only refreshes its radius.
  CollisionObject* first = head.next;
  _colAddMe(first);
  EXPECT_EQ(head.next, first);
  EXPECT_TRUE(col::Empty(&col::newObjects));
}

}  // namespace
