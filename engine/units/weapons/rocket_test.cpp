/*
 * Drives rockets and salvos through their message handlers and checks their instance data, their
 * models and the blasts they leave. The object tests spawn with Fire or Salvo, move time on with
 * _OM_DoAI(ms) or hand over a contact with Touch, and read the outcome through D, O and Blasts. A
 * blast can be seen at once, but the spent object goes only at the next tick, so a dead id is
 * looked for after one more tick. The last test calls the prediction directly, without an object.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/units/effects_fixture.h"
#include "engine/units/weapons/rocket.h"
#include "pel/scene/maths.h"
#include "pel/scene/object.h"
#include "tools/formats/effect_content.h"
#include "tools/formats/weapon_content.h"

namespace {

using unittest::EffectsTest;

class RocketTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    // Set after the fixture's own set-up, so that rockets spawned here run rocketSetup_ whatever
    // that step left in the slot.
    rocketClass.handlers[OMSlot::Setup] = rocketSetup_;
    for (const auto& [name, bytes] : qorfmt::WeaponContentFiles()) Put(name, bytes);
    Ground(0);
    shooter_ = NewOwner();
  }
  // Neither the class nor the liveness of the id is checked: Data must match the object, and the
  // id must still be live.
  template <typename Data>
  static Data* D(ObjectId id) {
    return static_cast<Data*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data);
  }
  static pelObject& O(ObjectId id) { return Object3D(id)->object; }
  static std::vector<ExplosionData*> Blasts() { return unittest::ObjectsOf<ExplosionData>(explosionClass); }

  // y grows downward, so the rocket starts 50000 units above a ground at 0; yaw 0x4000, a quarter
  // turn, sends it along +x. The block's constant word carries the range, its damage word the
  // warhead, which gives the blast both its radius and its damage.
  ObjectId Fire(int32_t speed, int32_t range, int32_t warhead = 700) {
    RocketSetupBlock block{};
    block.position[0] = 1000000;
    block.position[1] = -50000;
    block.position[2] = 1000000;
    block.angles[1] = 0x4000;
    block.owner = shooter_;
    block.speed = speed;
    block.side = 3;
    block.constant = range;
    block.damage = static_cast<uint32_t>(warhead);
    return Spawn(rocketClassId, block);
  }
  // Angles of 0 send the salvo along +z. The initialiser is positional, so its values must keep
  // the field order of FfarSetupBlock.
  ObjectId Salvo(int32_t count, int32_t y = -50000, int32_t speed = 200000) {
    const FfarSetupBlock block = {shooter_, 1000000, y, 1000000, 0, 0, 0, speed, 2, 0, count};
    return Spawn(ffarClassId, block);
  }
  // The contact goes straight to the handler, so the positions of the two objects do not matter;
  // null stands for the ground.
  static void Touch(ObjectId id, GameObject3D* other) {
    OM_Send(id, OMSlot::Collision, reinterpret_cast<OM_Word>(other));
  }

  ObjectId shooter_ = 0;
};

// At the top speed with 50 ms ticks a rocket steps 1660; it bursts in the
// first tick that begins beyond its range, not at the range.
TEST_F(RocketTest, RocketBurstsOnlyBeyondItsRange) {
  const ObjectId rocket = Fire(ROCKET_TOP_SPEED, 3 * 1660);
  EXPECT_EQ(Object3D(rocket)->kind, 0x18);
  EXPECT_EQ(Object3D(rocket)->side, 3);
  // These ticks begin at distances 0, 1660, 3320 and 4980. The last equals the range but is not
  // beyond it, so the rocket still steps, to 6640, and the fifth tick bursts it.
  for (int tick = 1; tick <= 4; ++tick) {
    const int32_t before = D<RocketData>(rocket)->distance;
    _OM_DoAI(50);
    EXPECT_EQ(D<RocketData>(rocket)->distance - before, 1660) << tick;
    EXPECT_TRUE(Blasts().empty()) << tick;
  }
  // The library's sine table makes each step one unit short across.
  EXPECT_NEAR(O(rocket).x, 1000000 + 4 * 1660, 4);
  EXPECT_EQ(O(rocket).y, -50000) << "no drop";
  _OM_DoAI(50);
  ASSERT_EQ(Blasts().size(), 1u);
  const ExplosionData* blast = Blasts()[0];
  EXPECT_EQ(blast->radius, 700);
  EXPECT_EQ(blast->damage, 700);
  EXPECT_EQ(blast->strength, 4);
  EXPECT_EQ(blast->source, shooter_);
  EXPECT_EQ(blast->speed, ROCKET_TOP_SPEED);
  _OM_DoAI(50);
  EXPECT_FALSE(OM_IsLive(rocket));
  EXPECT_EQ(Blasts().size(), 1u);
}

TEST_F(RocketTest, RocketSpeedsUpToItsTopSpeed) {
  const ObjectId rocket = Fire(300000, 1000000);
  _OM_DoAI(40);
  EXPECT_EQ(D<RocketData>(rocket)->speed, 300000 + 40 * 20000 / 1024);
  // The range of 1000000 keeps the rocket flying: 61 ticks of at most 1660 units cover no more
  // than 101260.
  for (int i = 0; i < 60; ++i) {
    _OM_DoAI(50);
    ASSERT_LE(D<RocketData>(rocket)->speed, ROCKET_TOP_SPEED);
  }
  EXPECT_EQ(D<RocketData>(rocket)->speed, ROCKET_TOP_SPEED);
}

// Damage from its shooter is ignored; any other damage, or a contact with
// anything but the shooter's objects, bursts it once.
TEST_F(RocketTest, RocketContactsAndDamage) {
  const ObjectId rocket = Fire(100000, 100000);
  OM_Send(rocket, OMSlot::Damage, 0, 10, 2, shooter_);
  Touch(rocket, Object3D(shooter_));
  EXPECT_TRUE(Blasts().empty());
  const ObjectId other = NewTarget(0, 0, 0);
  OM_Send(rocket, OMSlot::Damage, 0, 10, 2, other);
  // The damage has already burst the rocket, which stays live until the next tick, so this contact
  // must find it spent.
  Touch(rocket, Object3D(other));
  EXPECT_EQ(Blasts().size(), 1u) << "one burst for a blast and a contact in one tick";

  Ground(-2000);
  const ObjectId low = Fire(100000, 100000);
  Touch(low, nullptr);
  EXPECT_EQ(O(low).y, -2000) << "put on the ground";
  EXPECT_EQ(Blasts().size(), 2u);
  _OM_DoAI(40);
  EXPECT_FALSE(OM_IsLive(rocket));
  EXPECT_FALSE(OM_IsLive(low));
}

TEST_F(RocketTest, SalvoShowsOneTwoOrFourRockets) {
  struct Case {
    int32_t count;
    std::vector<std::pair<std::string, std::pair<int32_t, int32_t>>> children;
  };
  const Case cases[] = {
      {1, {{"child1", {0, 0}}}},
      {2, {{"child1", {10, 0}}, {"child2", {-10, 0}}}},
      {3, {}},
      {4, {{"child1", {10, 10}}, {"child2", {10, -10}}, {"child3", {-10, 10}}, {"child4", {-10, -10}}}},
      {0, {}},
  };
  for (const Case& c : cases) {
    const ObjectId salvo = Salvo(c.count);
    pelObject& carrier = O(salvo);
    int children = 0;
    for (pelObject* child = carrier.firstChild; child; child = child->nextSibling) ++children;
    EXPECT_EQ(children, static_cast<int>(c.children.size())) << c.count;
    for (const auto& [name, at] : c.children) {
      const pelObject* child = PELFINDOBJECT(&carrier, name.c_str());
      ASSERT_NE(child, nullptr) << c.count << " " << name;
      EXPECT_EQ(child->x, at.first);
      EXPECT_EQ(child->y, at.second);
      EXPECT_EQ(child->z, 0);
    }
  }
}

// The salvo burns, drops, feeds its benign trail a point per tick, and at
// the end of its life lets the trail go and removes itself.
TEST_F(RocketTest, SalvoFliesFeedsItsTrailAndEnds) {
  // The height leaves room to fall for a whole life: by the prediction's formula 512 ticks of 40
  // ms drop ((513 x 512 / 2) x 40) >> 4 = 328320 units.
  const ObjectId salvo = Salvo(2, -5000000);
  FfarData* f = D<FfarData>(salvo);
  ASSERT_TRUE(OM_IsLive(f->trail));
  // Copied now, because the trail outlives the salvo and the salvo's data cannot be read once it
  // is gone.
  const ObjectId trail = f->trail;
  EXPECT_GE(OM_HeapIndexOf(trail), OM_BENIGN_BASE) << "benign while fed";
  _OM_DoAI(40);
  EXPECT_EQ(f->speed, 200000 + 40 * 1290960 / 1024);
  // Drop of the first tick: (1000 x (2 x 40 x 40 - 1600) / 2^20) >> 1 = 0.
  EXPECT_EQ(O(salvo).y, -5000000);
  EXPECT_GT(O(salvo).z, 1000000);
  const ContrailData* t = static_cast<ContrailData*>(_OM_HandlerHeap[OM_HeapIndexOf(trail)].data);
  EXPECT_EQ(t->lastPoint[2], O(salvo).z - 80) << "the carrier's contrail point";
  // At the first tick's gain of 50428 the speed passes 1219000 in the 21st tick; 31 have run after
  // this loop.
  for (int i = 0; i < 30; ++i) _OM_DoAI(40);
  EXPECT_EQ(f->speed, 1219000) << "top speed while burning";
  for (int i = 0; i < 40; ++i) _OM_DoAI(40);
  EXPECT_LT(f->speed, 1219000) << "slows after the burn";
  int ticks = 71;
  while (OM_IsLive(salvo) && ticks < 1000) {
    _OM_DoAI(40);
    ++ticks;
  }
  // Alive through age 20480 (tick 512); gone at the tick after the one past it.
  EXPECT_EQ(ticks, 514);
  ASSERT_TRUE(OM_IsLive(trail));
  EXPECT_LT(OM_HeapIndexOf(trail), OM_BENIGN_BASE) << "made active to fade";
}

TEST_F(RocketTest, SalvoContacts) {
  const ObjectId salvo = Salvo(4);
  for (uint8_t kind : {8, 10}) Touch(salvo, Object3D(NewTarget(0, 0, 0, kind)));
  Touch(salvo, Object3D(shooter_));
  EXPECT_TRUE(Blasts().empty());
  Touch(salvo, Object3D(NewTarget(0, 0, 0, 4)));
  const ObjectId ground = Salvo(1);
  Touch(ground, nullptr);
  ASSERT_EQ(Blasts().size(), 2u);
  for (const ExplosionData* b : Blasts()) {
    EXPECT_EQ(b->damage, 25);
    EXPECT_EQ(b->strength, 4);
    EXPECT_EQ(b->source, shooter_);
  }
  // Sorted so that the check does not depend on the order in which Blasts finds the two
  // explosions.
  std::vector<int32_t> radii = {Blasts()[0]->radius, Blasts()[1]->radius};
  std::sort(radii.begin(), radii.end());
  EXPECT_EQ(radii, (std::vector<int32_t>{150, 4096}));
  _OM_DoAI(40);
  EXPECT_FALSE(OM_IsLive(salvo));
  EXPECT_FALSE(OM_IsLive(ground));
}

TEST_F(RocketTest, PredictionAddsTheDropOfWholeTicks) {
  // The prediction counts whole ticks by this global, so it must be set before the call.
  OM_TickLength = 40;
  const uint16_t level[3] = {0, 0, 0};
  struct Case {
    int32_t t;
    int32_t dy;
  };
  // n = t / 40 whole ticks drop ((n + 1) n / 2 x 40) >> 4.
  for (const Case c : {Case{0, 0}, Case{39, 0}, Case{40, 2}, Case{80, 7}, Case{1000, 812}}) {
    int32_t p[3] = {100, -500, 200};
    ffarPredictPosition_(p, level, 1024000, c.t);
    // Along z at (1024000 / 10) >> 4 = 6400 per 64 ms, as the library's
    // sine table gives it.
    int32_t v[3] = {0, 0, 0};
    PELPROJECTPOINT(v, level, 6400);
    EXPECT_EQ(p[0], 100) << c.t;
    // The path along z follows t itself, not whole ticks: at t = 39 the rocket has moved on but
    // not yet dropped.
    EXPECT_EQ(p[2], 200 + static_cast<int32_t>(int64_t{v[2]} * c.t / 64)) << c.t;
    EXPECT_EQ(p[1], -500 + c.dy) << c.t;
  }
}

}  // namespace
