/*
 * Checks bullets and splashes by spawning them through the object manager and reading their data
 * blocks back. Fire fills a setup block and spawns a bullet, Touch sends it a collision message
 * directly, and _OM_DoAI advances time by the given milliseconds. Damage dealt is read from
 * unittest::hits, and bursts are found as live explosion objects. Heights are negative above the
 * ground, because y grows downward.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/units/weapons/bullet.h"
#include "engine/units/effects_fixture.h"
#include "engine/units/effects/splash.h"
#include "pel/scene/maths.h"

namespace {

using unittest::EffectsTest;

class BulletTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    bulletClass.handlers[OMSlot::Setup] = bulletSetup_;
    Ground(0);
  }
  // Goes straight from the id to its heap slot with no check that the object is live, so call it
  // only before the bullet ends.
  static BulletData* B(ObjectId id) { return static_cast<BulletData*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data); }
  static SplashData* S(ObjectId id) { return static_cast<SplashData*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data); }
  ObjectId Fire(ObjectId shooter, int32_t life, uint32_t explosive = 0, int32_t y = -10000, uint16_t pitch = 0) {
    BulletSetupBlock block{};
    block.owner = shooter;
    block.position[1] = y;
    block.angles[0] = pitch;
    block.speed = 102400;
    block.damage = 25;
    block.burst = explosive;
    block.life = life;
    return Spawn(bulletClassId, block);
  }
  // A null object stands for contact with the terrain.
  static void Touch(ObjectId bullet, GameObject3D* other) {
    OM_Send(bullet, OMSlot::Collision, reinterpret_cast<OM_Word>(other));
  }
};

TEST_F(BulletTest, LifetimeDefaultsAndEnds) {
  const ObjectId shooter = NewOwner();
  const ObjectId a = Fire(shooter, 0), b = Fire(shooter, -5), c = Fire(shooter, 100);
  EXPECT_EQ(B(a)->lifetime, 2048);
  EXPECT_EQ(B(b)->lifetime, 2048);
  EXPECT_EQ(B(c)->lifetime, 100);
  // Speed 102400 flies 10 units a ms: velocity 1280 per 128 ms.
  EXPECT_NEAR(std::abs(B(c)->velocity[0]) + std::abs(B(c)->velocity[2]), 1280, 1);
  // Three ticks bring the age to 120, past the lifetime of 100, yet the bullet must still be live;
  // the fourth removes it.
  for (int i = 0; i < 3; ++i) _OM_DoAI(40);
  EXPECT_TRUE(OM_IsLive(c)) << "120 ms is past 100 only at the third tick's end";
  _OM_DoAI(40);
  EXPECT_FALSE(OM_IsLive(c));
  EXPECT_TRUE(OM_IsLive(a));
}

TEST_F(BulletTest, HitsOnceAndSparesItsShooterAndProjectiles) {
  const ObjectId shooter = NewOwner();
  const ObjectId bullet = Fire(shooter, 1000);
  const ObjectId first = NewTarget(0, 0, 0), second = NewTarget(0, 0, 0), bomb = NewTarget(0, 0, 0, 8),
                 blast = NewTarget(0, 0, 0, 10);
  // The ignored contacts come first: had one of them spent the damage, the later hit on the first
  // target would be missing.
  Touch(bullet, Object(shooter));
  Touch(bullet, Object3D(bomb));
  Touch(bullet, Object3D(blast));
  EXPECT_TRUE(unittest::hits.empty());
  Touch(bullet, Object3D(first));
  Touch(bullet, Object3D(second));
  ASSERT_EQ(unittest::hits.size(), 1u);
  EXPECT_EQ(unittest::hits[0].victim, first);
  EXPECT_EQ(unittest::hits[0].amount, 25);
  EXPECT_EQ(unittest::hits[0].strength, 2);
  EXPECT_EQ(unittest::hits[0].source, shooter);
  EXPECT_TRUE(OM_IsLive(bullet)) << "a plain bullet flies on";
  _OM_DoAI(40);
  EXPECT_TRUE(OM_IsLive(bullet));
}

TEST_F(BulletTest, DropGrowsWithAge) {
  const ObjectId bullet = Fire(NewOwner(), 5000, 0, -100000);
  const pelObject& o = B(bullet)->object->game.object;
  int32_t last = o.y, lastDrop = 0;
  for (int i = 0; i < 20; ++i) {
    _OM_DoAI(40);
    const int32_t drop = o.y - last;
    EXPECT_GE(drop, lastDrop);
    lastDrop = drop;
    last = o.y;
  }
  // After 20 ticks of 40 ms the age is 800: 800 >> 3 is 100, times 40 is 4000, and >> 7 gives 31
  // units for the last tick.
  EXPECT_EQ(lastDrop, ((800 >> 3) * 40) >> 7);
}

TEST_F(BulletTest, GroundSkipsAgeEightTimesAndRegroundEachTime) {
  Ground(-500);
  const ObjectId shooter = NewOwner();
  const ObjectId bullet = Fire(shooter, 2000, 0, -400);
  BulletData* b = B(bullet);
  pelObject& o = b->object->game.object;
  for (int round = 0; round < 2; ++round) {
    const int32_t age = b->age;
    Touch(bullet, nullptr);
    EXPECT_EQ(o.y, -500) << "put back on the ground";
    // The 280 ms added here and the 40 ms of an ordinary tick make eight ticks' worth.
    EXPECT_EQ(b->age, age + 7 * 40);
    _pelMoveTo(&o, o.x, -400, o.z);
  }
  // Above the ground the terrain contact does nothing.
  _pelMoveTo(&o, o.x, -600, o.z);
  const int32_t age = b->age;
  Touch(bullet, nullptr);
  EXPECT_EQ(o.y, -600);
  EXPECT_EQ(b->age, age);
}

TEST_F(BulletTest, AnExplosiveBulletBurstsAtItsFirstHit) {
  const ObjectId shooter = NewOwner();
  const ObjectId bullet = Fire(shooter, 1000, 1);
  Touch(bullet, Object3D(NewTarget(0, 0, 0)));
  // Only 40 of the 1000 ms pass, so it is the hit and not the lifetime that ends the bullet.
  _OM_DoAI(40);
  EXPECT_FALSE(OM_IsLive(bullet));
  const auto blasts = unittest::ObjectsOf<ExplosionData>(explosionClass);
  ASSERT_EQ(blasts.size(), 1u);
  const ExplosionData* x = blasts[0];
  EXPECT_EQ(x->source, shooter);
  EXPECT_EQ(x->strength, 4);
  EXPECT_EQ(x->radius, 25);
  EXPECT_EQ(x->damage, 0) << "the hit spent the damage";
}

// Splash droplets draw their spreads in the order vx, vy, vz, within the
// bounds; the splash lives 500 ms.
TEST_F(BulletTest, SplashSpreadsAndLivesHalfASecond) {
  PELINITRND(99);
  const SplashBlock block = {100, -200, 300, 0, -1000, 0};
  const ObjectId id = Spawn(splashClassId, block);
  // Seeding again with the same value replays the draws the spawn made, so the loop must draw in
  // the same order.
  PELINITRND(99);
  const SplashData* s = S(id);
  for (const SplashDroplet& d : s->droplets) {
    const int32_t rx = static_cast<int32_t>(PELRND() >> 16), ry = static_cast<int32_t>(PELRND() >> 16),
                  rz = static_cast<int32_t>(PELRND() >> 16);
    // With a 16-bit draw the product shifts down to 0 to 4999, so the velocity runs from 2500 to
    // -2499.
    EXPECT_EQ(d.velocity[0], 2500 - ((rx * 5000) >> 16));
    EXPECT_EQ(d.velocity[1], -1000 + 250 - ((ry * 500) >> 16));
    EXPECT_EQ(d.velocity[2], 2500 - ((rz * 5000) >> 16));
    EXPECT_EQ(d.position[1], -200);
  }
  const int32_t v = s->droplets[0].velocity[0];
  _OM_DoAI(32);
  EXPECT_EQ(s->droplets[0].position[0], 100 + v / 100);
  // 32 + 11 * 40 is 472 ms, still under 500; the two ticks after that reach 552.
  for (int i = 0; i < 11; ++i) _OM_DoAI(40);
  EXPECT_TRUE(OM_IsLive(id)) << "480 ms";
  _OM_DoAI(40);
  _OM_DoAI(40);
  EXPECT_FALSE(OM_IsLive(id));
}

}  // namespace
