/*
 * Drives the effect classes through the object manager, by spawn call or Setup message and then by
 * ticks, and checks their instance data against worked numbers. Most timings assume 40 ms ticks,
 * and rates are given per 1024 ms, so a rate r adds r * 40 / 1024 in one tick. World y grows
 * downwards, so a height above the ground is a smaller y. An effect that has ended is still live
 * after the tick that ends it and goes at the next, which is why many tests run two ticks before
 * they expect it gone. The later tests replace the library's kind filler with a recorder and check
 * the sprites that the draw callbacks hand over.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/units/effects_fixture.h"
#include "engine/units/effects/explosion2_internal.h"
#include "engine/view/render/shadows.h"
#include "pel/display/screen.h"
#include "tools/formats/effect_content.h"
#include "pel/fill/generic_filler.h"
#include "pel/raster/render_functions.h"
#include "pel/scene/draw_list.h"
#include "pel/scene/maths.h"

namespace {

using unittest::EffectsTest;
using unittest::ObjectsOf;

// Fixture for the particle effects. E reads the instance data straight from the handler heap and
// makes no check, so it is for ids that are still live: a destroyed object has no heap index.
class Explosion2Test : public EffectsTest {
 protected:
  static Explosion2Data* E(ObjectId id) {
    return static_cast<Explosion2Data*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data);
  }
};

// Each death spawn's variant picks a kind, which decides the effect's scale,
// its particle array and its emitters.
TEST_F(Explosion2Test, DeathSpawnsPickTheirKindsAndNeedALiveObject) {
  using Spawn = ObjectId (*)(ObjectId, const int32_t*, int32_t, int32_t);
  struct Case {
    Spawn spawn;
    int32_t variant;
    double scale;
    int32_t capacity, count;
    Explosion2ParticleFn emitter;
  };
  // The rows with variants 7, 9 and 5 cover values outside 0 to 2. Aircraft and ships then behave
  // as for variant 0, while a bomber falls back to variant 1, the medium smoke.
  const Case cases[] = {
      {explosion2SpawnAircraftDeath_, 0, 1, 30, 2, particleEmitTrailFire_},
      {explosion2SpawnAircraftDeath_, 1, 2, 30, 2, particleEmitTrailFire_},
      {explosion2SpawnAircraftDeath_, 2, 3, 30, 2, particleEmitTrailFire_},
      {explosion2SpawnAircraftDeath_, 7, 1, 30, 2, particleEmitTrailFire_},
      {explosion2SpawnBomberDeath_, 0, 1, 100, 1, particleEmitSmokeSmall_},
      {explosion2SpawnBomberDeath_, 1, 1, 100, 1, particleEmitSmokeMedium_},
      {explosion2SpawnBomberDeath_, 2, 1, 100, 1, particleEmitSmokeLarge_},
      {explosion2SpawnBomberDeath_, 9, 1, 100, 1, particleEmitSmokeMedium_},
      {explosion2SpawnShipDeath_, 0, 1, 30, 1, particleEmitRisingFire_},
      {explosion2SpawnShipDeath_, 1, 2, 30, 1, particleEmitRisingFire_},
      {explosion2SpawnShipDeath_, 2, 3, 30, 1, particleEmitRisingFire_},
      {explosion2SpawnShipDeath_, 5, 1, 30, 1, particleEmitRisingFire_},
  };
  const ObjectId plane = NewOwner(50000, -20000, 70000);
  const int32_t offset[3] = {0, -100, 0};
  for (const Case& c : cases) {
    const ObjectId id = c.spawn(plane, offset, c.variant, 40000);
    ASSERT_TRUE(OM_IsLive(id));
    const Explosion2Data* e = E(id);
    EXPECT_EQ(e->scale, c.scale) << c.variant;
    EXPECT_EQ(e->capacity, c.capacity);
    EXPECT_EQ(e->count, c.count);
    EXPECT_EQ(e->particles[0].emitter, c.emitter);
    EXPECT_EQ(e->particles[0].life, 40000);
    EXPECT_EQ(e->object->object.y, -20100) << "placed at the object plus the offset";
    EXPECT_EQ(e->object->kind, 0x1A);
  }
  // From here the id is stale. Each spawn has to notice that and return OM_NO_OBJECT before it
  // creates anything, so the number of effects must stay the same too.
  OM_DestroyObject_(plane);
  const size_t before = ObjectsOf<Explosion2Data>(explosion2Class).size();
  EXPECT_EQ(explosion2SpawnAircraftDeath_(plane, offset, 0, 1000), OM_NO_OBJECT);
  EXPECT_EQ(explosion2SpawnBomberDeath_(plane, offset, 0, 1000), OM_NO_OBJECT);
  EXPECT_EQ(explosion2SpawnShipDeath_(plane, offset, 0, 1000), OM_NO_OBJECT);
  EXPECT_EQ(ObjectsOf<Explosion2Data>(explosion2Class).size(), before);
}

// The three entries checked fit one formula: column k holds (0.91 + 0.01 k) to the power of tick /
// 16. Row 16 is thus the plain factor, and row 32 column 3 is 0.94 squared.
TEST_F(Explosion2Test, TheDragTableAndItsRowPerTick) {
  EXPECT_NEAR(Explosion2DragTable[16][0], 0.91, 1e-12);
  EXPECT_NEAR(Explosion2DragTable[16][7], 0.98, 1e-12);
  EXPECT_NEAR(Explosion2DragTable[32][3], 0.94 * 0.94, 1e-12);
  const int32_t at[3] = {100000, -50000, 100000};
  const ObjectId id = explosion2Spawn_(at, nullptr, 7500, EXPLOSION2_BLAST);
  // A tick of 150 ms must use row 100, the same row as a tick of 100. The lengths are out of order
  // so that a row left from the previous update would show.
  for (int32_t tick : {40, 150, 100, 1}) {
    OM_TickLength = tick;
    OM_Send(id, OMSlot::AI);
    EXPECT_EQ(explosion2DragRow, Explosion2DragTable[tick > 100 ? 100 : tick]) << tick;
  }
}

// With 40 ms ticks each ember's timer reads 41, 81, 121, 161 on its first
// updates: it puffs on the third and then on every fourth.
TEST_F(Explosion2Test, EmbersPuffOnTheirThirdUpdateThenEveryFourth) {
  const int32_t at[3] = {100000, -50000, 100000};
  PELINITRND(99);
  const ObjectId id = explosion2Spawn_(at, nullptr, 7500, EXPLOSION2_BLAST);
  Explosion2Data* e = E(id);
  ASSERT_EQ(e->count, 12) << "fireball, smoke and ten embers";
  EXPECT_EQ(e->scale, 1.0);
  EXPECT_EQ(e->particles[2].emitTimer, 41);
  // All ten embers puff in the same update, so the count goes from 12 to 22 on the third and to 32
  // on the seventh. The numbers also rely on no particle fading out within these eight updates.
  const int32_t expected[] = {12, 12, 22, 22, 22, 22, 32, 32};
  for (int32_t count : expected) {
    OM_Send(id, OMSlot::AI);
    EXPECT_EQ(e->count, count);
  }
  // New particles are appended, so index 12 is the first puff, right behind the fireball, the
  // smoke and the ten embers.
  const Explosion2Particle& puff = e->particles[12];
  EXPECT_EQ(puff.space, PARTICLE_ORIGIN);
  EXPECT_EQ(puff.draw, particleDrawPuff_);
  EXPECT_EQ(puff.levelRate, -307);
  // An ember of the ground blast flies upward.
  const ObjectId ground = explosion2Spawn_(at, nullptr, 60, EXPLOSION2_GROUND_BLAST);
  // Indices 2 to 11 are the embers. Up is negative y, so each must have a vertical speed of
  // -192000 or beyond.
  for (int i = 2; i < 12; ++i) EXPECT_LE(E(ground)->particles[i].vy, -192000);
}

TEST_F(Explosion2Test, AFadedParticleGoesAtTheNextUpdateAndAnEmptyEffectGoes) {
  const int32_t at[3] = {100000, -50000, 100000};
  const int32_t drift[3] = {16, 0, 0};
  const ObjectId id = explosion2SpawnBulletHit_(at, drift, 0);
  Explosion2Data* e = E(id);
  ASSERT_EQ(e->count, 1);
  EXPECT_EQ(e->particles[0].size, 800);
  EXPECT_EQ(e->moving, 1);
  // Sets up a fade that overshoots in one tick: the level falls by 102400 * 40 / 1024 = 4000 from
  // 1100, below zero. That update sets the age to the full life but keeps the particle, and the
  // following update takes it out.
  e->particles[0].level = 1100;
  e->particles[0].levelRate = -102400;
  OM_Send(id, OMSlot::AI);
  EXPECT_EQ(e->count, 1);
  EXPECT_EQ(e->particles[0].age, e->particles[0].life);
  // The position is kept in sixteenths of a unit. The drift of 16 becomes 256 sixteenths, which
  // moves the effect by 256 * 40 / 1024 = 10 in this tick, from 1600000 to 1600010.
  EXPECT_EQ(e->position16[0], at[0] * 16 + 256 * 40 / 1024);
  OM_Send(id, OMSlot::AI);
  EXPECT_EQ(e->count, 0);
  _OM_DoAI(40);
  _OM_DoAI(40);
  EXPECT_FALSE(OM_IsLive(id));
  // A full array drops what is added to it.
  const ObjectId burst = explosion2SpawnBurst_(at, drift, 1);
  Explosion2Data* b = E(burst);
  EXPECT_EQ(b->scale, 6.0);
  ASSERT_EQ(b->count, 3);
  // The particle handed in is one of the array's own. The three particles already fill the array,
  // so the count must not pass 3.
  explosion2AddParticle_(b, &b->particles[0], nullptr);
  EXPECT_EQ(b->count, 3);
}

TEST_F(Explosion2Test, AnAttachedWreckGoesWithItsAircraft) {
  const ObjectId plane = NewOwner(50000, -20000, 70000);
  const int32_t offset[3] = {};
  const ObjectId id = explosion2SpawnAircraftDeath_(plane, offset, 2, 40000);
  _OM_DoAI(40);
  EXPECT_GT(explosion2Extent_(&E(id)->object->object), 0);
  OM_DestroyObject_(plane);
  // No tick has run since the aircraft was destroyed, so the extent callback itself has to look at
  // the owner. The effect's object is still live here and goes with the ticks below.
  EXPECT_EQ(explosion2Extent_(&E(id)->object->object), 0) << "nothing is drawn for a dead aircraft";
  _OM_DoAI(40);
  _OM_DoAI(40);
  EXPECT_FALSE(OM_IsLive(id));
}

// A ground blast leaves rings on water; on land a crater when it is larger
// than 100.
TEST_F(Explosion2Test, AGroundBlastMarksTheGround) {
  Ground(-2000);
  struct Case {
    bool sea;
    int32_t size;
    size_t ripples, craters;
  };
  // Sizes 100 and 102 lie on either side of the crater limit. The sea case is much larger but must
  // leave rings and no crater.
  for (const Case& c : {Case{true, 400, 1, 0}, Case{false, 100, 0, 0}, Case{false, 102, 0, 1}}) {
    const size_t ripples = ObjectsOf<SeaRippleData>(seaRippleClass).size();
    const size_t craters = ObjectsOf<CraterData>(craterClass).size();
    // Sea and land cases use different places, so the water marked for the first case does not lie
    // under the other two. The height of -1000 is below the ground at -2000, yet the effect must
    // end up at -2300, 300 above the ground.
    const int32_t at[3] = {c.sea ? 3 << 16 : 9 << 16, -1000, 5 << 16};
    if (c.sea) Sea(at[0], at[2]);
    const ObjectId id = explosion2Spawn_(at, nullptr, c.size, EXPLOSION2_GROUND_BLAST);
    EXPECT_EQ(E(id)->object->object.y, -2300);
    EXPECT_EQ(ObjectsOf<SeaRippleData>(seaRippleClass).size() - ripples, c.ripples) << c.size;
    EXPECT_EQ(ObjectsOf<CraterData>(craterClass).size() - craters, c.craters) << c.size;
  }
  const SeaRippleData* ripple = ObjectsOf<SeaRippleData>(seaRippleClass).back();
  // Radius and width are kept in sixteenths. No tick has run, so all three rings are still to
  // come.
  EXPECT_EQ(ripple->startRadius, 100 * 16);
  EXPECT_EQ(ripple->width, 51 * 16);
  EXPECT_EQ(ripple->remaining, 3);
}

TEST_F(Explosion2Test, RandomVectorsKeepTheirLength) {
  for (int i = 0; i < 20; ++i) {
    int32_t v[3];
    explosion2RandomVector_(384000, v);
    // Allows 0.2 percent, 768 units here, for rounding in the integer vector.
    EXPECT_NEAR(std::hypot(v[0], v[1], v[2]), 384000, 384000 * 0.002);
  }
}

// Fixture for the blasts. A blast takes as its owner the object whose tick creates it, so
// BlastFrom runs the spawn inside the creator's AI message instead of calling Spawn directly.
class BlastTest : public EffectsTest {
 protected:
  static ExplosionData* X(ObjectId id) {
    return static_cast<ExplosionData*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data);
  }
  // A blast created by the creator's own tick.
  ObjectId BlastFrom(ObjectId creator, int32_t radius, int32_t y = -50000, int32_t speed = 0) {
    // Block and result are static so that the lambda below can reach them without a capture.
    static ExplosionSpawnBlock block;
    static ObjectId made;
    block = {{500000, y, 500000}, 0, 0, 0, speed, 3, 777, radius, 120};
    Data(creator)->tick = [](unittest::OwnerData*) { made = Spawn(explosionClassId, block); };
    OM_Send(creator, OMSlot::AI);
    // Without this, each later tick of the creator would make another blast.
    Data(creator)->tick = nullptr;
    return made;
  }
};

TEST_F(BlastTest, DamageInTheFirstContactTickOnly) {
  const ObjectId creator = NewOwner(0, -50000, 0);
  const ObjectId id = BlastFrom(creator, 5000);
  EXPECT_EQ(X(id)->owner, creator);
  const ObjectId a = NewTarget(0, 0, 0, 4), b = NewTarget(0, 0, 0, 7), late = NewTarget(0, 0, 0, 2),
                 bomb = NewTarget(0, 0, 0, 8), effect = NewTarget(0, 0, 0, 10);
  // Sends the collision message by hand, so the test decides which object touches the blast and in
  // which tick.
  auto touch = [&](GameObject3D* other) { OM_Send(id, OMSlot::Collision, reinterpret_cast<OM_Word>(other)); };
  _OM_DoAI(40);
  touch(Object(creator));
  touch(Object3D(bomb));
  touch(Object3D(effect));
  EXPECT_TRUE(unittest::hits.empty()) << "the creator, projectiles and effects are spared";
  // Both touches fall in the same tick and both must hurt. After the next tick the blast is spent,
  // so the touch by the third target adds no hit.
  touch(Object3D(a));
  touch(Object3D(b));
  _OM_DoAI(40);
  touch(Object3D(late));
  ASSERT_EQ(unittest::hits.size(), 2u);
  EXPECT_EQ(unittest::hits[0].victim, a);
  EXPECT_EQ(unittest::hits[1].victim, b);
  EXPECT_EQ(unittest::hits[1].amount, 120);
  EXPECT_EQ(unittest::hits[1].strength, 3);
  EXPECT_EQ(unittest::hits[1].source, 777u);
}

TEST_F(BlastTest, SoundClassRollsByRadius) {
  const ObjectId creator = NewOwner(0, -50000, 0);
  // A large blast draws no number; a small one draws one.
  PELINITRND(1234);
  // Uses the random stream as a probe. If a spawn draws nothing, the next number after reseeding
  // is still this one; if it draws, the stream has moved on and the next number differs.
  const uint32_t first = PELRND();
  PELINITRND(1234);
  BlastFrom(creator, 12000);
  EXPECT_EQ(PELRND(), first);
  PELINITRND(1234);
  BlastFrom(creator, 500);
  EXPECT_NE(PELRND(), first);
}

TEST_F(BlastTest, ItRisesToTheGroundDriftsCastsAShadowAndWaitsForItsSound) {
  Ground(-1000);
  const ObjectId creator = NewOwner(0, -50000, 0);
  // Starts at y 0, which is 1000 below the ground, with all angles zero, so the drift is along z.
  const ObjectId id = BlastFrom(creator, 3000, 0, 10240);
  _OM_DoAI(40);
  const pelObject& o = X(id)->object->game.object;
  EXPECT_EQ(o.y, -1000) << "lifted out of the ground";
  EXPECT_NEAR(o.z, 500000 + 40, 1) << "drifts along its angles";
  // One tick takes an eighth off the speed: 10240 becomes 8960.
  EXPECT_EQ(X(id)->speed, 10240 * 7 / 8);
  ASSERT_EQ(shadowTable.count, 1);
  EXPECT_EQ(shadowTable.newest->size, 3) << "frame 0: 15 - 2 x 6";
  EXPECT_EQ(shadowTable.newest->radius, 3000);
  // Together with the tick above this makes 101 ticks, or 4040 ms. The blast must still be live
  // then and gone two ticks later.
  for (int i = 1; i < 101; ++i) _OM_DoAI(40);
  EXPECT_TRUE(OM_IsLive(id)) << "4000 ms of sound";
  _OM_DoAI(40);
  _OM_DoAI(40);
  EXPECT_FALSE(OM_IsLive(id));
}

// Fixture for the trails. NewTrail passes the first point with Setup, and Feed adds further points
// at full level 255, expecting the message to be answered with 1.
class TrailTest : public EffectsTest {
 protected:
  static ContrailData* T(ObjectId id) {
    return static_cast<ContrailData*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data);
  }
  static ObjectId NewTrail(int32_t x) {
    const int32_t first[3] = {x, -1000, 0};
    const ObjectId id = _OM_idCreateObject(contrailClassId);
    OM_Send(id, OMSlot::Setup, reinterpret_cast<OM_Word>(first), 0);
    return id;
  }
  static void Feed(ObjectId id, int32_t x) {
    const int32_t p[3] = {x, -1000, 0};
    EXPECT_EQ(OM_Send(id, OMSlot::ContrailPoint, reinterpret_cast<OM_Word>(p), 255), 1);
  }
};

TEST_F(TrailTest, PointsFillSlotsAndTheHeadMovesEveryPointsPerSlot) {
  struct Case {
    int32_t a, b, width, perSlot;
  };
  // The width is the product of the two parameters, such as 2 * 8 = 16, and the points per slot
  // are the first one. A zero second parameter gives the width 256. The first row makes no call
  // and so tests the defaults. The range is expected to be CONTRAIL_RANGE in each row, although
  // the calls pass 12345.
  for (const Case& c : {Case{0, 0, 256, 8}, Case{1, 2, 2, 1}, Case{2, 8, 16, 2}, Case{8, 0, 256, 8}}) {
    if (c.a || c.b) contrailSetParameters_(c.a, c.b, 12345);
    const ObjectId id = NewTrail(0);
    ContrailData* t = T(id);
    EXPECT_EQ(t->width, c.width);
    EXPECT_EQ(t->pointsPerSlot, c.perSlot);
    EXPECT_EQ(t->range, CONTRAIL_RANGE);
    EXPECT_EQ(t->object->kind, 9);
    for (int32_t k = 0; k < CONTRAIL_POINTS; ++k) EXPECT_GE(contrailPointLevel_(t, k), 15) << "unfed: nothing shows";
    // With 8 points per slot, points 1 to 8 keep the head at 1, 9 to 16 at 2 and 17 to 24 at 3.
    // Points that share a slot overwrite each other, so the head ends with the last one fed, x =
    // 2400.
    for (int32_t n = 1; n <= 3 * c.perSlot; ++n) {
      Feed(id, n * 100);
      EXPECT_EQ(t->head, 1 + (n - 1) / c.perSlot) << n;
    }
    EXPECT_EQ(t->points[t->head][0], 3 * c.perSlot * 100);
    EXPECT_EQ(t->halfWidths[t->head][1], c.width / 2);
    // Drawing levels run the other way from fed levels: a fresh point at 255 reads 0, and 15 or
    // more shows nothing.
    EXPECT_EQ(contrailPointLevel_(t, 0), 0);
    // The texture scroll advances by 2 for each point: 24 points give 48.
    EXPECT_EQ(t->scroll, 6 * c.perSlot % 256);
  }
  // A trail made without a call takes the defaults again.
  EXPECT_EQ(T(NewTrail(0))->width, 256);
}

TEST_F(TrailTest, ABenignTrailKeepsItsPointsAndAReleasedOneDiesAfter2048Ms) {
  const ObjectId id = NewTrail(0);
  Feed(id, 100);
  for (int i = 0; i < 60; ++i) _OM_DoAI(40);
  EXPECT_EQ(T(id)->levels[T(id)->head], 255) << "benign: no ageing";
  _OM_MakeActive(id);
  // 51 ticks of 40 ms and one of 8 make exactly 2048 ms, which is still within the limit. The
  // level loses 1 for each 8 ms, so 5 a tick and 1 at the end, which takes it from 255 to -1. One
  // more millisecond passes the limit.
  for (int i = 0; i < 51; ++i) _OM_DoAI(40);
  _OM_DoAI(8);
  ASSERT_TRUE(OM_IsLive(id));
  EXPECT_EQ(T(id)->idleTime, 2048);
  EXPECT_EQ(T(id)->levels[T(id)->head], 255 - 51 * 5 - 1);
  _OM_DoAI(1);
  ASSERT_TRUE(OM_IsLive(id)) << "removed at the next tick start";
  _OM_DoAI(1);
  EXPECT_FALSE(OM_IsLive(id));
}

class GroundMarkTest : public EffectsTest {};

TEST_F(GroundMarkTest, ACraterFollowsTheTerrainAndGoesWhenACornerIsOnWater) {
  // A slope: each grid column one step lower.
  for (int x = 0; x < PEL_HEIGHT_GRID; ++x)
    for (int z = 0; z < PEL_HEIGHT_GRID; ++z) heights_[z * PEL_HEIGHT_GRID + x] = static_cast<uint8_t>(x);
  // Turns each step of the height map into 100 units upwards, so the ground rises along x.
  for (int i = 0; i < PEL_HEIGHT_LEVELS; ++i) table_[i] = -100 * i;
  const CraterBlock land = {20 << 16, 20 << 16, 30000};
  const ObjectId id = Spawn(craterClassId, land);
  const auto* c = static_cast<CraterData*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data);
  EXPECT_EQ(c->object->hitPoints, 30000);
  EXPECT_EQ(c->object->kind, 0x0A);
  for (const auto& corner : c->corners) {
    // The corners lie one unit above the terrain, and their distance from the centre is the half
    // diagonal of a square with half side 30000, about 42426.
    EXPECT_EQ(corner[1], HeightAt(corner[0], corner[2]) - 1);
    EXPECT_NEAR(std::hypot(corner[0] - land.x, corner[2] - land.z), 30000 * std::sqrt(2.0), 4);
  }
  EXPECT_NE(c->corners[0][1], c->corners[2][1]) << "each corner has its own height";
  _OM_DoAI(40);
  _OM_DoAI(40);
  EXPECT_TRUE(OM_IsLive(id));

  // The centre on land, one corner over water.
  const CraterBlock shore = {40 << 16, 40 << 16, 30000};
  // Predicts where the crater's last corner will fall. The first random number gives the angle,
  // and the corner (30000, -30000) is turned by it with sines scaled by 32768. The same seed is
  // set again before the spawn, since this draw has used up the number.
  PELINITRND(0x5EED1234);
  const int32_t a = static_cast<int32_t>(PELRND() & 0x7FFF);
  const int32_t cornerX = shore.x + static_cast<int32_t>((int64_t{30000} * PELCOS(a) - int64_t{-30000} * PELSIN(a)) >> 15);
  const int32_t cornerZ = shore.z + static_cast<int32_t>((int64_t{30000} * PELSIN(a) + int64_t{-30000} * PELCOS(a)) >> 15);
  Sea(cornerX, cornerZ);
  // The centre has to stay on land, or the removal would not prove that a single corner over water
  // is enough.
  ASSERT_FALSE(rendererIsSea_(shore.x, shore.z));
  PELINITRND(0x5EED1234);
  const ObjectId wet = Spawn(craterClassId, shore);
  const auto* w = static_cast<CraterData*>(_OM_HandlerHeap[OM_HeapIndexOf(wet)].data);
  EXPECT_TRUE(rendererIsSea_(w->corners[3][0], w->corners[3][2]));
  _OM_DoAI(40);
  _OM_DoAI(40);
  EXPECT_FALSE(OM_IsLive(wet));
}

TEST_F(GroundMarkTest, RipplesComeAtTheIntervalFadeAndGoAtNight) {
  const SeaRippleBlock block = {100000, 100000, 250, 3, 2000, 3, 50, 26};
  const ObjectId id = Spawn(seaRippleClassId, block);
  auto* s = static_cast<SeaRippleData*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data);
  EXPECT_EQ(s->object->object.y, 100);
  std::vector<int> born;
  int32_t seen = 0;
  for (int tick = 1; tick <= 15; ++tick) {
    _OM_DoAI(40);
    // The count cancels out, which leaves 3 - remaining, the rings born so far. A ring that fades
    // away therefore cannot hide a birth.
    if (s->count + (3 - s->remaining - s->count) > seen) born.push_back(tick);
    seen = 3 - s->remaining;
  }
  // Six ticks make 240 ms, short of the interval of 250, so a new ring comes every seventh tick
  // after the first.
  EXPECT_EQ(born, (std::vector<int>{1, 8, 15}));
  // The first ring is born in tick 1 and grows in the 14 ticks after it, by 1250 sixteenths each:
  // 800 + 17500 = 18300.
  EXPECT_EQ(s->rings[0].radius, 50 * 16 + 14 * (2000 * 16 * 40 / 1024));

  // Fade 3 lasts 5120 ms: 128 updates of 120 level units.
  const SeaRippleBlock one = {100000, 100000, 250, 1, 2000, 3, 50, 26};
  const ObjectId single = Spawn(seaRippleClassId, one);
  auto* r = static_cast<SeaRippleData*>(_OM_HandlerHeap[OM_HeapIndexOf(single)].data);
  _OM_DoAI(40);
  ASSERT_EQ(r->count, 1);
  // The level climbs as the ring fades. After these updates it is 15240, and the next one brings
  // it to 15360, where the ring is removed. The object follows a tick later because no ring
  // remains to be born.
  for (int i = 0; i < 127; ++i) _OM_DoAI(40);
  EXPECT_EQ(r->count, 1);
  EXPECT_EQ(r->rings[0].level, 127 * 120);
  _OM_DoAI(40);
  EXPECT_EQ(r->count, 0);
  _OM_DoAI(40);
  EXPECT_FALSE(OM_IsLive(single));

  // Night: gone at the first tick, never shown.
  renderer_nightFlag = 1;
  const ObjectId dark = Spawn(seaRippleClassId, block);
  _OM_DoAI(40);
  EXPECT_EQ(static_cast<SeaRippleData*>(_OM_HandlerHeap[OM_HeapIndexOf(dark)].data)->count, 0);
  _OM_DoAI(40);
  EXPECT_FALSE(OM_IsLive(dark));
}

}  // namespace

namespace {

// The sprites an effect hands to the kind filler: kind, shade offset and
// texture at the moment of drawing.
struct Sprite {
  // The shade has to be copied during the call, because the effect puts the old offset back when
  // its draw ends.
  int32_t kind;
  uint8_t shade;
  const void* texture;
  int32_t width;
};
std::vector<Sprite> sprites;

// Stands in for the library's kind filler. It reads the current kind polygon and draws nothing.
int32_t RecordSprite(pelVertex*, uint32_t, int32_t, int32_t) {
  const pelKindPolygon* r = pelCurrentKindPolygon;
  sprites.push_back({r->kind, pelShadeOffset, r->source, r->width});
  return 1;
}

// Fixture for the draw callbacks. The camera stands at z 80000, so effects at z 100000 are 20000
// in front of it and those at 60000 are behind.
class EffectDrawTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    // The classes load their textures again, now that the files exist.
    for (const auto& [name, bytes] : qorfmt::EffectContentFiles()) Put(name, bytes);
    // Clearing the flag makes the class init below load the textures again. The files must have
    // been put in place before that.
    explosion2Textures.loaded = 0;
    explosion2Class.init();
    explosionClass.init();
    screen_ = {320, 200, 320, 200, nullptr, nullptr};
    _pelSelectMemoryScreen(&screen_);
    _pelSetMyClipArea(0, 0, 319, 199);
    camera_ = _pelCreateCamera(0x7FFFFFFF, 100, 100);
    _pelMoveTo(camera_, 100000, -50000, 80000);
    _pelSelectCamera(camera_);
    // The filler table is global, so the old entry is kept here and put back in TearDown for the
    // tests that follow.
    saved_ = _pelrender_function.rasteriseKindPoly;
    _pelrender_function.rasteriseKindPoly = RecordSprite;
    sprites.clear();
  }
  void TearDown() override {
    _pelrender_function.rasteriseKindPoly = saved_;
    _PolygonHardwareOverride = 0;
    rendererDetail.lights = 0;
    _pelDestroyObject(camera_);
    EffectsTest::TearDown();
  }
  static Explosion2Data* E(ObjectId id) {
    return static_cast<Explosion2Data*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data);
  }
  // Draws the effect as the library would, with the shade offset at 77.
  static void Draw(ObjectId id) {
    pelObject* o = &E(id)->object->object;
    // The extent callback runs first, as the scene renderer measures an object before it draws it.
    explosion2Extent_(o);
    // 77 lies outside the shades from 0 to 15 that the sprites use, so an offset left behind by
    // the draw would show.
    pelShadeOffset = 77;
    sprites.clear();
    explosion2Draw_(o);
    EXPECT_EQ(pelShadeOffset, 77) << "the shade offset comes back";
  }

  pelMemoryScreen screen_{};
  pelObject* camera_ = nullptr;
  pelRasteriseFn saved_ = nullptr;
};

TEST_F(EffectDrawTest, FireAndPuffSpritesBySurfaceAndDetail) {
  const int32_t at[3] = {100000, -50000, 100000};
  const ObjectId id = explosion2Spawn_(at, nullptr, 7500, EXPLOSION2_BLAST);
  _OM_DoAI(40);
  struct Case {
    int32_t hardware, depth, lights;
    int32_t fireKind;
    uint8_t fireShade;
    bool puffShadeInverted;
  };
  // Kind 1 is expected just for 8 bits without lights in software; lights, 32 bits or hardware
  // give kind 3. In hardware the shades count the other way, 15 - 9 = 6.
  for (const Case& c : {Case{0, 8, 0, 1, 9, false}, Case{0, 8, 1, 3, 9, false}, Case{0, 32, 0, 3, 9, false},
                        Case{1, 32, 0, 3, 6, true}}) {
    _PolygonHardwareOverride = c.hardware;
    rendererBitsPerPixel = c.depth;
    rendererDetail.lights = c.lights;
    Draw(id);
    ASSERT_GE(sprites.size(), 2u) << "fireball and smoke; the embers are too small from here";
    EXPECT_EQ(sprites[0].kind, c.fireKind);
    EXPECT_EQ(sprites[0].shade, c.fireShade);
    EXPECT_EQ(sprites[0].texture, reinterpret_cast<const void*>(explosion2Textures.textures[0]));
    EXPECT_EQ(sprites[1].kind, 12);
    // The puff starts at 10240 and loses 256 * 40 / 1024 = 10 in the one tick, which leaves 10230,
    // or level 9 after the whole-number division.
    const uint8_t level = (10240 - 256 * 40 / 1024) / 1024;
    EXPECT_EQ(sprites[1].shade, c.puffShadeInverted ? 15 - level : level);
    EXPECT_EQ(sprites[1].texture, explosion2PuffTexture);
  }
  rendererBitsPerPixel = 8;
  // Behind the camera nothing is drawn.
  const int32_t behind[3] = {100000, -50000, 60000};
  const ObjectId back = explosion2Spawn_(behind, nullptr, 7500, EXPLOSION2_BLAST);
  Draw(back);
  EXPECT_TRUE(sprites.empty());
}

TEST_F(EffectDrawTest, TheBlastSpriteGrowsFromKind1ToKind3) {
  rendererBitsPerPixel = 8;  // at 8 bits the sprite's kind follows its size
  const ObjectId creator = NewOwner(0, -50000, 0);
  ExplosionSpawnBlock block = {{100000, -50000, 100000}, 0, 0, 0, 0, 2, 1, 100, 10};
  for (int32_t radius : {1000, 8000}) {
    block.radius = radius;
    const ObjectId id = Spawn(explosionClassId, block);
    _OM_DoAI(40);
    pelObject* o = &static_cast<ExplosionData*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data)->object->game.object;
    sprites.clear();
    pelShadeOffset = 5;
    explosionDraw_(o);
    EXPECT_EQ(pelShadeOffset, 5);
    ASSERT_EQ(sprites.size(), 1u);
    // The expected kind comes from the width that was recorded, not from the radius: up to 128
    // pixels wide the sprite is kind 1, beyond that kind 3.
    EXPECT_EQ(sprites[0].kind, sprites[0].width > 128 ? 3 : 1) << radius;
  }
  (void)creator;
}

}  // namespace
