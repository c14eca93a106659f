// The Helicopter's set-up, orders, damage bands, collisions and flares.
#include <gtest/gtest.h>

#include "engine/ai/heli/helicopter_fixture.h"
#include "engine/units/effects/debris.h"
#include "engine/units/effects/explosion.h"
#include "engine/units/effects/smokegen.h"
#include "pel/pel.h"

namespace {

using namespace helitest;

// Heights grow downward, so standing on the ground means an origin 170 units less than the
// terrain's y; the wheel point then falls exactly on the surface.
constexpr int32_t kWheelDrop = 170;  // the shape's "M_WHEEL" lies this far below its origin

class HelicopterClassTest : public HeliTest {};

// One block is created twice with nothing but its state changed. In the first state the height
// comes from the terrain and the shape, in the second from the block, so the odd value -300000
// shows which source was used.
TEST_F(HelicopterClassTest, SetUpStandsOnTheTerrainInStateZeroAndFliesAtTheBlocksHeightOtherwise) {
  const int32_t x = 256 * kCell + 1234, z = 250 * kCell + 999;
  HelicopterBlock b = Block(x, z);
  b.position[1] = -300000;  // not read for a helicopter on the ground
  b.angles[0] = 100;
  b.angles[1] = 0x3000;
  b.angles[2] = 200;
  // This value and the flare count are deliberately too wide for where they end up: 0x12345
  // arrives as its low 16 bits, 0x2345, and 0x1FF as its low 8 bits, 0xFF. The 7 and 3 below fit
  // and arrive unchanged.
  b.evaluationPeriod = 0x12345;
  b.flareCount = 0x1FF;
  b.countermeasureCount = 7;
  b.gunEnable = 3;
  const ObjectId ground = Create(b);
  ASSERT_NE(ground, OM_NO_OBJECT);
  const HelicopterData* h = Data(ground);
  const GameObject3D& g = Game(ground);
  EXPECT_EQ(g.object.y, HeightAt(x, z) - kWheelDrop);
  EXPECT_EQ(g.object.x, x);
  EXPECT_EQ(g.object.z, z);
  EXPECT_EQ(g.object.data, 1u);
  EXPECT_EQ(g.kind, 0x15);
  EXPECT_EQ(g.side, 1);
  EXPECT_EQ(g.hitPoints, 70);
  EXPECT_EQ(h->armour, 2);
  EXPECT_EQ(h->state, HS_TAKE_OFF);
  EXPECT_EQ(h->evaluationPeriod, 0x2345);
  EXPECT_EQ(h->flareCount, 0xFF);
  EXPECT_EQ(h->countermeasureCount, 7);
  EXPECT_EQ(h->gunEnable, 3);
  EXPECT_EQ(h->maxSpeed, static_cast<int32_t>(qorai::kHelicopterMaxSpeed) * 510);
  EXPECT_EQ(h->controller, controller_);
  EXPECT_EQ(h->target, OM_NO_OBJECT);
  EXPECT_EQ(h->groundAttack, 0);
  // The wanted heading and yaw both start at the block's own yaw, so a new helicopter has no turn
  // to make before its first decision.
  EXPECT_EQ(h->desiredHeading, 0x3000);
  EXPECT_EQ(h->desiredYaw, 0x3000);
  EXPECT_EQ(h->pathAngles[0], 100);
  EXPECT_EQ(h->pathAngles[1], 0x3000);
  EXPECT_EQ(h->pathAngles[2], 200);
  EXPECT_EQ(h->searchStep, 1);
  EXPECT_EQ(h->thinkTimer, 0);
  EXPECT_EQ(h->speed, 0);
  // The largest unsigned 32-bit word means no enemy has been found yet. The field holds a squared
  // distance, and 4294967295 is one less than 65536 squared, so an enemy 65535 away still beats it
  // and one at 65536 does not.
  EXPECT_EQ(h->nearestEnemy, 0xFFFFFFFFu);
  EXPECT_EQ(h->obstacleTop, 0);
  // The rotors are found and marked; the gun sits at "F_GUN".
  ASSERT_NE(h->mainRotor, nullptr);
  ASSERT_NE(h->tailRotor, nullptr);
  // The mask tests the marking bit alone, leaving the other bits of data free to hold anything.
  EXPECT_EQ(h->mainRotor->data & 4, 4u);
  EXPECT_EQ(h->tailRotor->data & 4, 4u);
  EXPECT_EQ(h->gunStation.kind, WS_RAPID_GUN);
  EXPECT_EQ(h->gunStation.position[0], 0);
  EXPECT_EQ(h->gunStation.position[1], 90);
  EXPECT_EQ(h->gunStation.position[2], 420);
  EXPECT_EQ(h->gunStation.interval, 98);
  EXPECT_EQ(h->gunStation.damage, 5u);
  EXPECT_EQ(h->gunStation.projectileSpeed, 792000u);
  EXPECT_EQ(h->gun.owner, ground);
  // The paired limits differ in size, 16384 against 16382 and 5461 against 10923, so mixing up an
  // upper and a lower bound cannot pass unnoticed.
  EXPECT_EQ(h->gun.yawUpper, 16384);
  EXPECT_EQ(h->gun.yawLower, -16382);
  EXPECT_EQ(h->gun.pitchUpper, 5461);
  EXPECT_EQ(h->gun.pitchLower, -10923);
  EXPECT_EQ(h->gun.tolerance, 2000);
  EXPECT_EQ(h->gun.spread, 0.0f);

  b.state = HS_ROUTE;
  const ObjectId flying = Create(b);
  EXPECT_EQ(Body(flying).y, -300000);

  // Post-create: without a live home the fallback point is the start.
  Ticks(1);
  EXPECT_EQ(Data(flying)->fallback[0], x);
  EXPECT_EQ(Data(flying)->fallback[1], -300000);
  EXPECT_EQ(Data(flying)->fallback[2], z);
}

TEST_F(HelicopterClassTest, AHomeObjectGivesTheFallbackPoint) {
  const ObjectId home = Probe(100 * kCell, -7000, 120 * kCell, 3, 1);
  HelicopterBlock b = Block();
  b.home = home;
  const ObjectId id = Create(b);
  // The fallback point is filled in after creation, not during it, so a tick has to run before it
  // is read. All three coordinates come from the home object, its height of -7000 included.
  Ticks(1);
  EXPECT_EQ(Data(id)->fallback[0], 100 * kCell);
  EXPECT_EQ(Data(id)->fallback[1], -7000);
  EXPECT_EQ(Data(id)->fallback[2], 120 * kCell);
}

// A shape that is not there: no rotors, the gun at the origin, the origin on
// the ground, and every extent the steps and scans read is 0.
TEST_F(HelicopterClassTest, AHelicopterWithoutItsShapeFliesAsABarePoint) {
  HelicopterBlock b = Block();
  b.shape = planeShapeHandle_("NOSUCH.3DW");
  const ObjectId id = Create(b);
  ASSERT_NE(id, OM_NO_OBJECT);
  const HelicopterData* h = Data(id);
  EXPECT_EQ(h->mainRotor, nullptr);
  EXPECT_EQ(h->tailRotor, nullptr);
  // Without a wheel point there is no drop to subtract: the origin itself rests at terrain height,
  // where a shaped helicopter would be 170 units above it.
  EXPECT_EQ(Body(id).y, HeightAt(Body(id).x, Body(id).z));
  EXPECT_EQ(h->gunStation.position[1], 0);
  EXPECT_EQ(Helicopter_ShapeHeight(&Body(id)), 0);
  // In the air it flies its route, its look-ahead and scans reading no shape.
  b.state = HS_ROUTE;
  b.position[1] = -20000;
  const ObjectId flying = Create(b);
  Ticks(200);
  ASSERT_TRUE(OM_IsLive(flying));
  // Clearing the lowest bit accepts HS_SEARCH and the state numbered one above it, so the check
  // does not depend on which of the two the 200th tick happens to end in.
  EXPECT_EQ(Data(flying)->state & 0xFE, HS_SEARCH);
}

TEST_F(HelicopterClassTest, OrdersFromAController) {
  const ObjectId id = Airborne(256 * kCell, -20000, 256 * kCell, HS_SEARCH);
  HelicopterData* h = Data(id);
  const ObjectId point = Probe(260 * kCell, kFlatY, 256 * kCell, 3, 0);
  // Set beforehand so that the order can be seen to clear it; the same is done again before the
  // next order.
  h->groundAttack = 1;
  OM_Send(id, OMSlot::SetTarget, point);
  EXPECT_EQ(h->destination, point);
  EXPECT_EQ(h->groundAttack, 0);
  EXPECT_EQ(h->state, HS_ROUTE);

  h->groundAttack = 1;
  // A state unlike the one the previous order gave shows that this order changes the destination
  // and drops ground attack but leaves the current manoeuvre running. The same message without an
  // object is different: it sends the helicopter to land.
  h->state = HS_GUN_RUN;
  OM_Send(id, OMSlot::SetAttacker, controller_);
  EXPECT_EQ(h->destination, controller_);
  EXPECT_EQ(h->groundAttack, 0);
  EXPECT_EQ(h->state, HS_GUN_RUN);
  OM_Send(id, OMSlot::SetAttacker, OM_NO_OBJECT);
  EXPECT_EQ(h->state, HS_LAND);

  // Its direction is that of its horizontal motion.
  h->pathAngles[1] = 0x4000;
  // The array starts with ones so that an element left unwritten would fail the checks. A path yaw
  // of 0x4000 is a quarter turn, which puts the full length of 32767 on x and nothing on z; the
  // tolerance of 1 allows for rounding.
  int32_t d[3] = {1, 1, 1};
  OM_Send(id, OMSlot::MyDirection, reinterpret_cast<OM_Word>(d));
  EXPECT_NEAR(d[0], 32767, 1);
  EXPECT_EQ(d[1], 0);
  EXPECT_NEAR(d[2], 0, 1);
}

TEST_F(HelicopterClassTest, ASecondaryTargetSetsTheStateByItsKind) {
  const struct {
    const char* what;
    uint8_t kind, side;
    int16_t hitPoints;
    // The answer given when the helicopter reports a sighted enemy: 0 refuses the attack. A
    // refused building still moves it from searching to its route, unlike the ignored objects
    // further down, which leave it searching.
    OM_Word sighted;
    uint8_t state;  // from HS_SEARCH
  } cases[] = {
      {"enemy vehicle, attack allowed", 2, 0, 50, 1, HS_STAND_OFF},
      {"enemy building, attack refused", 3, 0, 50, 0, HS_ROUTE},
      {"enemy aircraft", 4, 0, 50, 1, HS_FIGHTER_THREAT},
      {"enemy helicopter", 5, 0, 50, 1, HS_HELI_DUEL},
      {"enemy missile", 7, 0, 50, 1, HS_MISSILE_EVADE},
      {"enemy effect", 9, 0, 50, 1, HS_SEARCH},
      {"friendly vehicle", 2, 1, 50, 1, HS_SEARCH},
      {"dead enemy vehicle", 2, 0, 0, 1, HS_SEARCH},
  };
  int32_t column = 100;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    column += 4;  // apart from the other cases' objects
    const ObjectId id = Airborne(column * kCell, -20000, 256 * kCell, HS_SEARCH);
    const ObjectId t = Probe((column + 1) * kCell, kFlatY, 256 * kCell, c.kind, c.side, c.hitPoints);
    enemySighted = c.sighted;
    OM_Send(id, OMSlot::SetSecondaryTarget, t);
    // The target and its 3D object are stored in all the cases, even for a friend or a dead enemy;
    // kind, side and hit points decide the state alone.
    EXPECT_EQ(Data(id)->target, t);
    EXPECT_EQ(Data(id)->target3D, Object3D(t));
    EXPECT_EQ(Data(id)->state, c.state);
  }
}

// An id that is not live is kept as the target and nothing is read through
// it: the stored 3D object and the state stay.
TEST_F(HelicopterClassTest, ASecondaryTargetThatIsNotLiveIsOnlyStored) {
  const ObjectId id = Airborne(256 * kCell, -20000, 256 * kCell, HS_HELI_DUEL);
  const ObjectId t = Probe(257 * kCell, kFlatY, 256 * kCell, 5, 0);
  OM_Send(id, OMSlot::SetSecondaryTarget, t);
  // The address is taken while the object is live and afterwards compared but never followed,
  // since the object behind it has been destroyed by then.
  const GameObject3D* stored = Data(id)->target3D;
  OM_DestroyObject_(t);
  ASSERT_FALSE(OM_IsLive(t));
  OM_Send(id, OMSlot::SetSecondaryTarget, t);
  EXPECT_EQ(Data(id)->target, t);
  EXPECT_EQ(Data(id)->target3D, stored);
  EXPECT_EQ(Data(id)->state, HS_HELI_DUEL);
  OM_Send(id, OMSlot::SetSecondaryTarget, OM_NO_OBJECT);
  EXPECT_EQ(Data(id)->target, OM_NO_OBJECT);
  EXPECT_EQ(Data(id)->state, HS_HELI_DUEL);
}

struct Effects {
  std::vector<ExplosionData*> explosions;
  std::vector<SmokeGenData*> smoke;
};
// Callers take one snapshot before an action and one after it and compare the sizes, so effects
// left by earlier cases do not disturb the count. They also rely on the newest effect being last
// in its list.
Effects EffectsNow() {
  return {unittest::ObjectsOf<ExplosionData>(explosionClass), unittest::ObjectsOf<SmokeGenData>(smokegenClass)};
}

TEST_F(HelicopterClassTest, DamageBands) {
  const ObjectId system = _OM_idCreateObject(controllerClass.id);
  // Registering this object provides the second receiver of a destruction report. Without it the
  // counts of two below would not be met.
  OM_RegisterSystemObject_(system);
  const ObjectId attacker = Probe(0, 0, 0, 4, 0);
  const struct {
    const char* what;
    int16_t before;
    uint8_t state;
    // The armour is 2. A hit of at least that strength counts in full, one step weaker counts
    // half, two steps a quarter and three steps nothing: 20 at strength 1 and 40 at strength 0
    // both take 10 from 70, and 40 at -1 takes none.
    int32_t amount, strength;
    // The result is not held at zero: 200 taken from 30 is stored as -170, and anything from 0
    // down counts as destroyed.
    int16_t after;
    // What is left selects the reaction. From 60 up the attack is reported; from 20 to 59 it is
    // reported and a smoke trail starts; from 1 to 19 the helicopter goes down without a report,
    // unless it is already landing.
    int underAttack, smoke;
    uint8_t stateAfter;
    bool destroyed;
  } cases[] = {
      {"the armour takes all", 70, HS_ROUTE, 40, -1, 70, 0, 0, HS_ROUTE, false},
      {"a quarter at two below", 70, HS_ROUTE, 40, 0, 60, 1, 0, HS_ROUTE, false},
      {"60 left: reported, no smoke", 70, HS_ROUTE, 10, 2, 60, 1, 0, HS_ROUTE, false},
      {"half at one below", 70, HS_ROUTE, 20, 1, 60, 1, 0, HS_ROUTE, false},
      {"59 left: smoke", 70, HS_ROUTE, 11, 2, 59, 1, 1, HS_ROUTE, false},
      {"20 left: smoke", 70, HS_ROUTE, 50, 2, 20, 1, 1, HS_ROUTE, false},
      {"19 left: going down, silently", 70, HS_ROUTE, 51, 2, 19, 0, 0, HS_GOING_DOWN, false},
      {"19 left while landing: keeps landing", 70, HS_LAND, 51, 2, 19, 0, 0, HS_LAND, false},
      {"1 left", 2, HS_SEARCH, 1, 3, 1, 0, 0, HS_GOING_DOWN, false},
      {"0 left: destroyed", 70, HS_ROUTE, 70, 2, 0, 0, 0, HS_ROUTE, true},
      {"below 0: destroyed", 30, HS_ROUTE, 200, 5, -170, 0, 0, HS_ROUTE, true},
  };
  int32_t column = 100;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    heard.clear();
    column += 4;  // apart from the other cases' helicopters
    const Effects before = EffectsNow();
    const ObjectId id = Airborne(column * kCell, -20000, 256 * kCell, c.state);
    // A recognisable speed, looked for again in the explosion to show that the blast takes over
    // the helicopter's motion.
    Data(id)->speed = 12345;
    Game(id).hitPoints = c.before;
    OM_Send(id, OMSlot::Damage, reinterpret_cast<OM_Word>(&Game(id)), c.amount, c.strength, attacker);
    EXPECT_EQ(Game(id).hitPoints, c.after);
    EXPECT_EQ(Data(id)->state, c.stateAfter);
    EXPECT_EQ(CountOf(OMSlot::UnderAttack), c.underAttack);
    for (const Heard& r : heard)
      if (r.slot == OMSlot::UnderAttack) EXPECT_EQ(static_cast<ObjectId>(r.argument), attacker);
    const Effects after = EffectsNow();
    // The sizes are unsigned, so if a trail vanished between the two snapshots the difference
    // would wrap to a huge number and fail instead of passing as zero.
    EXPECT_EQ(after.smoke.size() - before.smoke.size(), static_cast<size_t>(c.smoke));
    if (c.smoke) {
      const SmokeGenData* s = after.smoke.back();
      EXPECT_EQ(s->follow, id);
      EXPECT_EQ(s->puffSize, 32);
      EXPECT_EQ(s->count, 4);
      EXPECT_EQ(s->rise, 8);
      EXPECT_EQ(s->interval, 100);
      EXPECT_EQ(s->object->hitPoints, 20000);
    }
    EXPECT_EQ(after.explosions.size() - before.explosions.size(), c.destroyed ? 1u : 0u);
    EXPECT_EQ(CountOf(OMSlot::DestroyedReport), c.destroyed ? 2 : 0);
    if (c.destroyed) {
      // The words of the blast: its place, the helicopter's speed, no
      // strength, no source, its extent, 50.
      const ExplosionData* x = after.explosions.back();
      EXPECT_EQ(x->object->game.object.x, Body(id).x);
      EXPECT_EQ(x->object->game.object.y, Body(id).y);
      EXPECT_EQ(x->speed, 12345);
      EXPECT_EQ(x->strength, 0);
      EXPECT_EQ(x->source, OM_NO_OBJECT);
      EXPECT_EQ(x->owner, id);
      EXPECT_EQ(x->radius, PELGETMAXEXTENT(&Body(id)));
      EXPECT_EQ(x->damage, 50);
      ASSERT_EQ(heard.size(), 2u);
      // The order matters as well as the number: the helicopter's own controller hears of the loss
      // first, then the registered system object.
      EXPECT_EQ(heard[0].to, controller_);
      EXPECT_EQ(heard[1].to, system);
      for (const Heard& r : heard) {
        EXPECT_EQ(static_cast<ObjectId>(r.argument), attacker);
        EXPECT_EQ(r.from, id);
      }
      // A second hit before the removal changes nothing.
      OM_Send(id, OMSlot::Damage, 0, 100, 5, attacker);
      EXPECT_EQ(EffectsNow().explosions.size(), after.explosions.size());
      EXPECT_EQ(CountOf(OMSlot::DestroyedReport), 2);
      Ticks(1);
      EXPECT_FALSE(OM_IsLive(id));
    }
  }
}

TEST_F(HelicopterClassTest, EveryHitInTheSmokeBandAddsASmokeTrail) {
  const ObjectId id = Airborne(256 * kCell, -20000, 256 * kCell);
  Game(id).hitPoints = 55;
  // Strength 2 matches the armour, so each hit takes its full 4 points: 55 falls to 51, 47 and 43,
  // all between 20 and 59. The trails add up; an existing one does not hold back the next.
  for (int i = 0; i < 3; ++i) OM_Send(id, OMSlot::Damage, 0, 4, 2, OM_NO_OBJECT);
  EXPECT_EQ(Game(id).hitPoints, 43);
  EXPECT_EQ(EffectsNow().smoke.size(), 3u);
}

TEST_F(HelicopterClassTest, CollisionsWithTheGroundTheSeaAndOtherObjects) {
  const ObjectId system = _OM_idCreateObject(controllerClass.id);
  OM_RegisterSystemObject_(system);
  const struct {
    const char* what;
    int32_t column;
    // Added directly to the terrain's y: 10 puts the origin under the surface, -1 just clear of it
    // and -5000 well above, where the ground plays no part in a ramming case.
    int32_t belowGround;  // units under the terrain (negative: above it)
    uint8_t state;
    bool ram;
    bool crashes;
    int rammed;
  } cases[] = {
      {"under the terrain: crash", 256, 10, HS_ROUTE, false, true, 0},
      {"just above the terrain", 256, -1, HS_ROUTE, false, false, 0},
      {"in the sea", 20, 10, HS_GOING_DOWN, false, false, 0},
      {"under the terrain while taking off", 256, 10, HS_TAKE_OFF, false, false, 0},
      {"under the terrain while landing", 256, 10, HS_LAND, false, false, 0},
      {"ramming an object", 256, -5000, HS_ROUTE, true, false, 1},
      {"ramming while landing", 256, -5000, HS_LAND, true, false, 0},
  };
  int32_t row = 100;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    heard.clear();
    row += 4;  // apart from the other cases' helicopters
    const size_t blasts = EffectsNow().explosions.size();
    const int32_t x = c.column * kCell + 777, z = row * kCell;
    const ObjectId id = Airborne(x, HeightAt(x, z) + c.belowGround, z, c.state);
    const ObjectId other = Probe(x, kFlatY, z, 2, 0);
    // The other object exists in all the cases but is named in the message only for a ramming. A
    // zero word leaves just the helicopter's own position to be judged against the ground.
    OM_Send(id, OMSlot::Collision, c.ram ? reinterpret_cast<OM_Word>(Object3D(other)) : 0);
    EXPECT_EQ(CountOf(OMSlot::Damage), c.rammed);
    if (c.rammed) {
      EXPECT_EQ(heard[0].to, other);
      EXPECT_EQ(heard[0].argument, 200 * 100 + 1);  // 200 at strength 1
      EXPECT_EQ(heard[0].from, id);
    }
    // Ramming costs the helicopter nothing: the damage goes to the object it hit, and its own 70
    // points stay whole. A crash takes them to 0 at once.
    EXPECT_EQ(Game(id).hitPoints, c.crashes ? 0 : 70);
    const std::vector<ExplosionData*> after = EffectsNow().explosions;
    EXPECT_EQ(after.size() - blasts, c.crashes ? 1u : 0u);
    EXPECT_EQ(CountOf(OMSlot::DestroyedReport), c.crashes ? 2 : 0);
    if (c.crashes) {
      // A crash differs from being shot down: the blast names the helicopter as its source and
      // does 100 damage instead of 50, and the reports name no attacker.
      EXPECT_EQ(after.back()->source, id);
      EXPECT_EQ(after.back()->damage, 100);
      for (const Heard& r : heard)
        if (r.slot == OMSlot::DestroyedReport) EXPECT_EQ(static_cast<ObjectId>(r.argument), OM_NO_OBJECT);
    }
    Ticks(1);
    EXPECT_EQ(OM_IsLive(id), !c.crashes);
  }
}

// A helicopter going down meets the ground in the collision pass.
TEST_F(HelicopterClassTest, GoingDownEndsInTheGround) {
  const int32_t x = kHillColumn * kCell, z = (kHillRow - 10) * kCell;
  const ObjectId id = Airborne(x, kFlatY - 800, z, HS_GOING_DOWN);
  // The bound of 3000 ticks makes a helicopter that never comes down fail the test rather than
  // hang it.
  for (int i = 0; i < 3000 && OM_IsLive(id); ++i) Ticks(1);
  EXPECT_FALSE(OM_IsLive(id));
  // Exactly one blast shows that meeting the ground is not handled a second time before the
  // helicopter is removed.
  EXPECT_EQ(EffectsNow().explosions.size(), 1u);
}

TEST_F(HelicopterClassTest, FlaresGoInPairs) {
  const ObjectId id = Airborne(256 * kCell, -20000, 256 * kCell, HS_ROUTE, 0x1000);
  HelicopterData* h = Data(id);
  // A roll other than zero makes the mirrored pitch of the two flares visible: 300 for the first
  // and -300 for the second, which is 65236 as an unsigned 16-bit angle.
  Body(id).roll = 300;
  const struct {
    // A single remaining flare still yields a pair, and the count stops at 0 instead of wrapping
    // round to 255. At 0 nothing is released.
    uint8_t before, after;
    size_t released;
  } cases[] = {{20, 18, 2}, {2, 0, 2}, {1, 0, 2}, {0, 0, 0}};
  // No tick runs between the cases, so earlier flares stay in the list. The running total gives
  // its expected length and puts the newest pair at its last two places.
  size_t total = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.before));
    h->flareCount = c.before;
    As(id, [](HelicopterData* d) { Helicopter_ReleaseFlares(d); });
    EXPECT_EQ(h->flareCount, c.after);
    total += c.released;
    const std::vector<DebrisData*> flares = unittest::ObjectsOf<DebrisData>(debrisClass);
    ASSERT_EQ(flares.size(), total);
    if (!c.released) continue;
    const pelObject& first = flares[total - 2]->object->game.object;
    const pelObject& second = flares[total - 1]->object->game.object;
    EXPECT_EQ(flares[total - 2]->object->game.kind, 0x1C);
    // The pair leaves almost a quarter turn to either side of the heading. From 4096 the first
    // flies at 20479; the second comes to -12287, which wraps to 53249.
    EXPECT_EQ(first.yaw, 0x1000 + 16383);
    EXPECT_EQ(second.yaw, static_cast<uint16_t>(0x1000 - 16383));
    EXPECT_EQ(first.pitch, 300);
    EXPECT_EQ(second.pitch, static_cast<uint16_t>(-300));
    EXPECT_EQ(first.x, Body(id).x);
    EXPECT_NE(first.shape, nullptr) << "the flare's shape loads";
    EXPECT_EQ(flares[total - 1]->owner, id);
  }
  // Twenty flares make ten releases.
  h->flareCount = 20;
  int releases = 0;
  // The loop ends only because a release lowers the count whenever it is above 0; one that left it
  // unchanged would keep this running for ever.
  for (; h->flareCount; ++releases) As(id, [](HelicopterData* d) { Helicopter_ReleaseFlares(d); });
  EXPECT_EQ(releases, 10);
}

}  // namespace
