/*
 * Tests four kinds of gun and launcher sites by sending them messages and running whole ticks,
 * then looking at their data and at what they caused. The helpers of the fixture class fill a
 * setup block and spawn a site at kX, kZ, and the tests read its state through DataOf pointers.
 * Setup results can be read at once, while scanning, aiming and firing need ticks. Rounds, hits
 * and messages collect in shared lists, so a test clears a list before a part whose entries it
 * counts from zero. Removal is deferred, so a destroyed site stays readable until the next tick.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/objects/vector_maths.h"
#include "engine/units/ground/aa_base_gun.h"
#include "engine/units/ground/gun_placement.h"
#include "engine/units/ground/sites_fixture.h"
#include "engine/units/ground/tyv_flak.h"
#include "engine/units/ground/weapon_base.h"
#include "engine/units/weapons/weapons.h"
#include "pel/scene/maths.h"

namespace {

using sitetest::kBomber;
using sitetest::kFighter;
using sitetest::kHelicopter;
using sitetest::messages;
using unittest::bullets;
using unittest::hits;
using unittest::ObjectsOf;

// 40 * 65536 is 2621440, so aircraft that tests park at the origin lie far beyond the 100000 reach
// given to the guns and are not found by their scans.
constexpr int32_t kX = 40 * 65536, kZ = 40 * 65536;

class GunSitesTest : public sitetest::SitesTest {
 protected:
  // The zone's x and z are left at 0, which Setup replaces by the gun's own position. A zoneY of 0
  // likewise selects a default height, which depends on halfHeight.
  TyvFlakSetupBlock Flak(int32_t zoneY, int32_t halfHeight, int32_t accuracy = 100, ObjectId linked = OM_NO_OBJECT) {
    return {1, {kX, 0, kZ}, {0, zoneY, 0}, halfHeight, 100000, static_cast<uint32_t>(Ref(qorfmt::kFlakGunFile)),
            linked, accuracy, 30, 10000};
  }
  ObjectId NewFlak(const TyvFlakSetupBlock& b) { return units::SpawnActive(tyvFlakClassId, b); }
  ObjectId NewAAGun(int32_t range = 100000, uint32_t side = 1) {
    const AASetupBlock b = {{kX, 0, kZ}, range, side, {0, 0}, static_cast<uint32_t>(Ref(qorfmt::kAAGunFile))};
    return units::SpawnActive(aaBaseGunClassId, b);
  }
  // Takes a reference number, not an object id: the placement's Setup resolves it even for blocks
  // built in code. The caller must register the controller with OM_bCreateObjectRef_ first.
  ObjectId NewPlacement(uint32_t controllerRef) {
    const GunPlacementSetupBlock b = {{kX, 0, kZ}, 1, 500, 77, 600000, controllerRef, 0, 20,
                                      static_cast<uint32_t>(Ref(qorfmt::kGunPlacementFile))};
    return units::SpawnActive(gunPlacementClassId, b);
  }
  // The y of 12345 is there to be overridden: the site is expected at terrain height whatever its
  // block says.
  ObjectId NewLauncher(ObjectId target, uint32_t passive = 0, ObjectId controller = OM_NO_OBJECT,
                       const char* shape = qorfmt::kLauncherSiteFile) {
    const WeaponBaseSetupBlock b = {{kX, 12345, kZ}, {0, 0}, target, passive, controller, static_cast<uint32_t>(Ref(shape))};
    return units::SpawnActive(weaponBaseClassId, b);
  }
  static GameObject3D* Object3D(ObjectId id) { return OM_Object3DOf(_OM_HandlerHeap[OM_HeapIndexOf(id)].data); }
  // Damage and scan messages name an object by the address of its GameObject3D, not by its id.
  static OM_Word Hit(ObjectId id) { return reinterpret_cast<OM_Word>(Object3D(id)); }
  // Tests that expect one explosion compare this with a count taken just before the event.
  static size_t Blasts() { return ObjectsOf<ExplosionData>(explosionClass).size(); }
};

using TyvFlakTest = GunSitesTest;

TEST_F(TyvFlakTest, TheZoneIsClampedBetween20000And1000000AboveTheGun) {
  // Heights are negative upward, so the limits are y -20000 and -1000000. The default centre is
  // minus the half height: 200000 gives -400000 to 0, cut to -400000 to -20000, hence centre
  // -210000 and half 190000. A half height of -100000 puts the default centre at +100000, below
  // the gun, and the zone collapses to -20000. With -500000 and 800000 both ends are cut, leaving
  // -1000000 to -20000.
  const struct {
    const char* what;
    int32_t zoneY, halfHeight, centre, half;
  } cases[] = {
      {"the default zone", 0, 200000, -210000, 190000},
      {"wholly below 20000: flat at 20000", -5000, 1000, -20000, 0},
      {"a negative half height: its default lies below the gun", 0, -100000, -20000, 0},
      {"spanning both limits", -500000, 800000, -510000, 490000},
      {"wholly above the ceiling: flat at its own bottom", -3000000, 100000, -2900000, 0},
      {"inside", -300000, 100000, -300000, 100000},
  };
  for (const auto& c : cases) {
    const TyvFlakData* f = DataOf<TyvFlakData>(NewFlak(Flak(c.zoneY, c.halfHeight)));
    EXPECT_EQ(f->zoneCentre[1], c.centre) << c.what;
    EXPECT_EQ(f->zoneHalf[1], c.half) << c.what;
    EXPECT_EQ(f->zoneCentre[0], kX);
    EXPECT_EQ(f->zoneCentre[2], kZ);
    EXPECT_EQ(f->zoneHalf[0], 100000);
  }
  // A nonzero zone x is kept instead of the gun's position, and a negative half width counts by
  // its size, for x and z alike.
  TyvFlakSetupBlock b = Flak(0, 200000);
  b.zone[0] = 123;
  b.halfWidth = -7000;
  const TyvFlakData* f = DataOf<TyvFlakData>(NewFlak(b));
  EXPECT_EQ(f->zoneCentre[0], 123);
  EXPECT_EQ(f->zoneHalf[0], 7000);
  EXPECT_EQ(f->zoneHalf[2], 7000);
  EXPECT_EQ(f->object->game.hitPoints, 10);
  EXPECT_EQ(f->object->game.side, 1);
  EXPECT_EQ(f->object->game.kind, 2);
}

TEST_F(TyvFlakTest, AccuracyIsClampedIntoItsRange) {
  const struct {
    int32_t percent;
    // The percentage becomes a fraction between 0 and 1; INT32_MIN checks that the most extreme
    // input still ends at 0.
    float accuracy;
  } cases[] = {{-5, 0.0f}, {0, 0.0f}, {50, 0.5f}, {100, 1.0f}, {150, 1.0f}, {INT32_MIN, 0.0f}};
  for (const auto& c : cases)
    EXPECT_EQ(DataOf<TyvFlakData>(NewFlak(Flak(0, 1000, c.percent)))->accuracy, c.accuracy) << c.percent;
}

TEST_F(TyvFlakTest, GunsStartOutOfStepByTheirIds) {
  for (int i = 0; i < 4; ++i) {
    const ObjectId id = NewFlak(Flak(0, 1000));
    // The low two bits of the id pick a first delay of 0, 256, 512 or 768 ms, so guns created one
    // after another do not scan in the same tick.
    EXPECT_EQ(DataOf<TyvFlakData>(id)->scanCountdown, static_cast<int32_t>(id & 3) * 256);
  }
}

// The first aircraft of a scan stays its target unless a large one follows;
// the last large one wins; friends and other kinds are ignored.
TEST_F(TyvFlakTest, AScanPrefersLargeAircraft) {
  const ObjectId flak = NewFlak(Flak(0, 100000));
  TyvFlakData* f = DataOf<TyvFlakData>(flak);
  const ObjectId a = NewCraft(0, 0, 0, kFighter), b = NewCraft(0, 0, 0, kHelicopter);
  const ObjectId big1 = NewCraft(0, 0, 0, kBomber), big2 = NewCraft(0, 0, 0, kBomber);
  const ObjectId friendBomber = NewCraft(0, 0, 0, kBomber, 1), lorry = NewCraft(0, 0, 0, 0x12);
  // The steps run on one gun, so each expectation builds on the target left by the step before.
  // The fighter sent again after big1 must not win the gun back, and the friendly bomber at the
  // end must not displace big2 although it is large.
  const struct {
    ObjectId hit;
    ObjectId target;
  } steps[] = {{friendBomber, OM_NO_OBJECT}, {lorry, OM_NO_OBJECT}, {a, a},      {b, a},
               {big1, big1},                 {a, big1},              {big2, big2}, {friendBomber, big2}};
  // The message is sent directly and no tick runs, so the gun's own scan cannot interfere.
  for (const auto& s : steps) {
    OM_Send(flak, OMSlot::AreaScanHit, Hit(s.hit));
    EXPECT_EQ(f->target, s.target);
  }
}

// Aimed with the lead point (or, without an intercept, the target itself),
// scattered by three draws in x, y, z order, timed by the distance.
TEST_F(TyvFlakTest, ABurstIsAimedScatteredAndTimedByTheDistance) {
  // The second speed is more than the shell can catch, so no lead point exists and the gun has to
  // fall back on the aircraft's present position.
  const struct {
    const char* what;
    int32_t speed;
  } cases[] = {{"standing", 0}, {"outrunning the shell", 900000}};
  for (const auto& c : cases) {
    const ObjectId flak = NewFlak(Flak(0, 200000));
    TyvFlakData* f = DataOf<TyvFlakData>(flak);
    const ObjectId craft = NewCraft(kX + 20000, -100000, kZ + 30000);
    Craft(craft)->speed = c.speed;
    Craft(craft)->direction[2] = 32767;  // flying away along z
    Ticks(1);  // active
    // Setting the target and a countdown of one 40 ms tick by hand makes the gun fire on the next
    // tick, without waiting for two scans.
    f->target = craft;
    f->scanCountdown = 40;
    // The three draws are made here first and the seed is then put back, so that the gun draws the
    // same numbers. Nothing else may draw in between. The high half of a draw maps 0 to +4000 and
    // 65535 to -3999.
    const uint32_t seed = PELGETRNDSEED();
    int32_t scatter[3];
    for (int32_t& s : scatter) s = 4000 - static_cast<int32_t>(((PELRND() >> 16) * 8000u) >> 16);
    PELINITRND(seed);
    Ticks(1);
    const int32_t expected[3] = {kX + 20000 + scatter[0], -100000 + scatter[1], kZ + 30000 + scatter[2]};
    if (c.speed == 0) {
      EXPECT_EQ(std::vector<int32_t>(f->bursts[0], f->bursts[0] + 3), std::vector<int32_t>(expected, expected + 3))
          << c.what;
    } else {
      EXPECT_EQ(std::vector<int32_t>(f->bursts[0], f->bursts[0] + 3), std::vector<int32_t>(expected, expected + 3))
          << c.what << ": the target itself";
    }
    const int32_t gun[3] = {kX, 0, kZ};
    // The timer is the flight time in ms. Without scatter the distance is about 106301, which
    // gives 2721 ms.
    const auto timer = static_cast<int32_t>(vectorDistance_(gun, f->bursts[0]) * 0.0256);
    EXPECT_EQ(f->burstTimers[0], timer);
    // It goes off on the tick that leaves 40 ms or less.
    const size_t before = Blasts();
    const size_t effects = ObjectsOf<Explosion2Data>(explosion2Class).size();
    int ticks = 0;
    while (Blasts() == before && ticks < 200) Ticks(1), ++ticks;
    // The division rounds up. A timer of 2721 has 41 ms left after 67 ticks, still too much, and
    // goes off on the 68th with 1 ms left: (2721 - 40 + 39) / 40 = 68.
    EXPECT_EQ(ticks, (timer - 40 + 39) / 40) << c.what;
    const ExplosionData* blast = ObjectsOf<ExplosionData>(explosionClass).back();
    EXPECT_EQ(blast->object->game.object.x, f->bursts[0][0]);
    EXPECT_EQ(blast->radius, 10000);
    EXPECT_EQ(blast->damage, 30);
    EXPECT_EQ(blast->source, flak);
    EXPECT_EQ(ObjectsOf<Explosion2Data>(explosion2Class).size(), effects + 1);
    // A timer of 0 marks the burst's slot as free again.
    EXPECT_EQ(f->burstTimers[0], 0);
    // Gun and aircraft are removed, and a tick is run to carry that out, so that the next case
    // does not meet them.
    OM_DelayKillMe_(flak, 0);
    OM_DelayKillMe_(craft, 0);
    Ticks(1);
  }
}

// One burst per scan at the target of the previous scan; with four shells in
// the air the fifth scan fires nothing but still rescans.
TEST_F(TyvFlakTest, NoFifthBurstWhileFourAreInTheAir) {
  const ObjectId flak = NewFlak(Flak(0, 600000));
  TyvFlakData* f = DataOf<TyvFlakData>(flak);
  // At about 900000 away a shell flies some 23000 ms, longer than the 12480 ms of the six rounds
  // below, so no slot becomes free during the test. The height still lies inside the zone, whose
  // top is cut at -1000000.
  const ObjectId craft = NewCraft(kX, -900000, kZ + 1000);
  const auto running = [&] {
    return std::count_if(std::begin(f->burstTimers), std::end(f->burstTimers), [](int32_t t) { return t > 0; });
  };
  std::vector<long> perScan;
  for (int scan = 0; scan < 6; ++scan) {
    Ticks(52);  // a little over 2048 ms
    perScan.push_back(running());
  }
  // The first scan merely finds the aircraft, so the count starts at 0; it then grows by one per
  // scan and stays at 4 once the slots are used up.
  EXPECT_EQ(perScan, (std::vector<long>{0, 1, 2, 3, 4, 4}));
  EXPECT_EQ(f->target, craft) << "rescanned";
  EXPECT_EQ(Blasts(), 0u);
}

TEST_F(TyvFlakTest, TheBurstHurtsTheAircraft) {
  const ObjectId flak = NewFlak(Flak(0, 200000));
  const ObjectId craft = NewCraft(kX + 5000, -60000, kZ);
  hits.clear();
  // One scan period finds the aircraft and the next fires. The shell then needs about 1541 ms for
  // a distance of some 60200, which fits well into the 60 extra ticks of 40 ms.
  Ticks(52 * 2 + 60);
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits[0].victim, craft);
  EXPECT_EQ(hits[0].amount, 30);
  EXPECT_EQ(hits[0].strength, 2);
  EXPECT_EQ(hits[0].source, flak);
}

TEST_F(TyvFlakTest, DestroyedThroughItsArmourItExplodesAndReports) {
  const ObjectId linked = NewCraft(0, 0, 0);
  const ObjectId system = NewCraft(0, 0, 0);
  // An ordinary test aircraft plays the system object, so that the report sent to it lands in
  // messages. It is released at the end so that it does not stay registered after the test.
  OM_RegisterSystemObject_(system);
  const ObjectId flak = NewFlak(Flak(0, 1000, 100, linked));
  const ObjectId shooter = NewCraft(0, 0, 0);
  // Strength 0 lets a quarter of the 12 through, so 3 of the 10 hit points are lost.
  OM_Send(flak, OMSlot::Damage, 0, 12, 0, shooter);  // a quarter
  EXPECT_EQ(Object3D(flak)->hitPoints, 7);
  const size_t before = Blasts();
  // Strength 1 lets half of the 14 through, which takes the remaining 7. Reaching exactly 0
  // destroys this gun, and the second hit in the same tick must not add another explosion or
  // report.
  OM_Send(flak, OMSlot::Damage, 0, 14, 1, shooter);  // a half
  OM_Send(flak, OMSlot::Damage, 0, 14, 1, shooter);
  ASSERT_EQ(Blasts(), before + 1);
  const ExplosionData* blast = ObjectsOf<ExplosionData>(explosionClass).back();
  EXPECT_EQ(blast->radius, 2000);
  EXPECT_EQ(blast->damage, 40);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].receiver, linked);
  EXPECT_EQ(messages[1].receiver, system);
  EXPECT_EQ(messages[1].word, static_cast<OM_Word>(shooter));
  Ticks(1);
  EXPECT_FALSE(OM_IsLive(flak));
  OM_ReleaseSystemObject_(system);
}

using AAGunTest = GunSitesTest;

TEST_F(AAGunTest, SetUpWithItsCradleAndGun) {
  const ObjectId gun = NewAAGun();
  const AAGunData* a = DataOf<AAGunData>(gun);
  EXPECT_EQ(a->object->game.hitPoints, 1);
  EXPECT_EQ(a->object->game.kind, 2);
  EXPECT_EQ(a->spare, 100);
  EXPECT_EQ(a->range, 100000);
  ASSERT_NE(a->gun.turret, nullptr);
  ASSERT_NE(a->gun.barrel, nullptr);
  EXPECT_EQ(a->gun.turret, PELFINDOBJECT(&a->object->game.object, "cradle"));
  // The barrel is looked up beneath the cradle, not from the root of the shape.
  EXPECT_EQ(a->gun.barrel, PELFINDOBJECT(a->gun.turret, "gun"));
  EXPECT_EQ(a->station.kind, WS_RAPID_GUN);
  EXPECT_EQ(a->station.damage, 4u);
  EXPECT_EQ(a->station.interval, 100);
  EXPECT_EQ(a->station.projectileSpeed, 450000u);
  EXPECT_EQ(a->gun.tolerance, 2000);
  // The expected spread is one minus an accuracy of 0.8.
  EXPECT_FLOAT_EQ(a->gun.spread, 1.0f - 0.8f);
}

// A plain side comparison: any other side is engaged, allies too; fixed-wing
// aircraft only; the last one delivered wins.
TEST_F(AAGunTest, EngagesTheLastAircraftOfAnyOtherSide) {
  // Sides 1 and 2 are made allies to show that the alliance is not consulted: the craft of side 2
  // is still engaged.
  classTeamAlliedTwoWay_(1, 2);
  const ObjectId gun = NewAAGun(100000, 1);
  const AAGunData* a = DataOf<AAGunData>(gun);
  const ObjectId own = NewCraft(0, 0, 0, kFighter, 1), ally = NewCraft(0, 0, 0, kFighter, 2);
  // Both belong to a foreign side and are still passed over, so it is their kind that rules them
  // out; of the three kinds used here just kFighter is engaged.
  const ObjectId heli = NewCraft(0, 0, 0, kHelicopter, 0), bomber = NewCraft(0, 0, 0, kBomber, 0);
  const ObjectId enemy = NewCraft(0, 0, 0, kFighter, 0);
  const struct {
    ObjectId hit, target;
  } steps[] = {{own, OM_NO_OBJECT}, {heli, OM_NO_OBJECT}, {bomber, OM_NO_OBJECT}, {ally, ally}, {enemy, enemy},
               {ally, ally}};
  for (const auto& s : steps) {
    OM_Send(gun, OMSlot::AreaScanHit, Hit(s.hit));
    EXPECT_EQ(a->gun.target, s.target);
  }
}

TEST_F(AAGunTest, ScansAtOnceThenEverySecondAndLetsGoBeyondItsRange) {
  const ObjectId gun = NewAAGun(100000, 1);
  const AAGunData* a = DataOf<AAGunData>(gun);
  // The first active tick already scans and starts the 1000 ms countdown. The aircraft is created
  // after that, so it has to wait for the next scan.
  Ticks(1);
  EXPECT_EQ(a->scanCountdown, 1000);
  const ObjectId craft = NewCraft(kX + 20000, -30000, kZ + 20000);
  // 25 ticks of 40 ms use up the 1000 ms exactly, and the target appears on the tick after.
  Ticks(25);
  EXPECT_EQ(a->gun.target, OM_NO_OBJECT);
  Ticks(1);
  EXPECT_EQ(a->gun.target, craft);
  // Firing while on target: rounds of the station's kind leave. The pitch
  // arc (-1, 0) does not cross 0, so the barrel swings the long way up to
  // an aircraft above.
  Ticks(300);
  ASSERT_FALSE(bullets.empty());
  EXPECT_EQ(bullets[0].owner, gun);
  EXPECT_EQ(bullets[0].damage, 4u);
  EXPECT_EQ(bullets[0].speed, 450000u);
  EXPECT_EQ(bullets[0].life, 3000);
  // Neither axis exceeds the range of 100000, but the true distance is about 113137, so this also
  // shows that the range is not tested axis by axis.
  Move(craft, kX + 80000, -80000, kZ);
  Ticks(1);
  EXPECT_EQ(a->gun.target, OM_NO_OBJECT);
}

TEST_F(AAGunTest, TakesRawDamageAndDiesBelowZeroWithoutReports) {
  const ObjectId system = NewCraft(0, 0, 0);
  OM_RegisterSystemObject_(system);
  const ObjectId gun = NewAAGun();
  // The gun starts with 1 hit point and strength 0 does not reduce the loss, unlike with the flak
  // gun. It is left at exactly 0 and lives on; the next hit takes it to -1 and destroys it.
  OM_Send(gun, OMSlot::Damage, 0, 1, 0, system);
  EXPECT_EQ(Object3D(gun)->hitPoints, 0);
  Ticks(1);
  ASSERT_TRUE(OM_IsLive(gun));
  const size_t before = Blasts();
  OM_Send(gun, OMSlot::Damage, 0, 1, 0, system);
  OM_Send(gun, OMSlot::Damage, 0, 1, 0, system);
  ASSERT_EQ(Blasts(), before + 1);
  EXPECT_EQ(ObjectsOf<ExplosionData>(explosionClass).back()->radius, 2000);
  EXPECT_EQ(ObjectsOf<ExplosionData>(explosionClass).back()->damage, 40);
  // A system object is registered, so a report to it would have been recorded here.
  EXPECT_TRUE(messages.empty());
  Ticks(1);
  EXPECT_FALSE(OM_IsLive(gun));
  OM_ReleaseSystemObject_(system);
}

TEST_F(AAGunTest, GunsDamageWhatRunsIntoThem) {
  const ObjectId craft = NewCraft(0, 0, 0);
  ASSERT_EQ(OM_bCreateObjectRef_(40, craft), 1);
  for (ObjectId site : {NewAAGun(), NewPlacement(40)}) {
    hits.clear();
    OM_Send(site, OMSlot::Collision, Hit(craft));
    // A collision without an object must do nothing, which is why one hit is expected from the two
    // messages.
    OM_Send(site, OMSlot::Collision, 0);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].victim, craft);
    EXPECT_EQ(hits[0].amount, 900);
    EXPECT_EQ(hits[0].strength, 10);
    EXPECT_EQ(hits[0].source, site);
  }
}

using GunPlacementTest = GunSitesTest;

// Idle, it asks its controller for work every tick; given a target it fires
// its station's rounds at it.
TEST_F(GunPlacementTest, AsksForWorkUntilGivenATargetAndThenFires) {
  const ObjectId controller = NewCraft(0, 0, 0);
  ASSERT_EQ(OM_bCreateObjectRef_(41, controller), 1);
  const ObjectId placement = NewPlacement(41);
  const GunPlacementData* p = DataOf<GunPlacementData>(placement);
  EXPECT_EQ(p->controller, controller);
  EXPECT_EQ(p->station.kind, WS_GUN);
  EXPECT_EQ(p->station.position[1], -500);
  EXPECT_EQ(p->gun.tolerance, 100);
  // The block's spreadPercent of 20 arrives as 0.2 and is taken from one, giving 0.8.
  EXPECT_FLOAT_EQ(p->gun.spread, 1.0f - 0.2f);
  ASSERT_NE(p->gun.barrel, nullptr);
  Ticks(5);
  // One request per tick: the asking is not held back while the controller stays silent.
  EXPECT_EQ(MessagesTo(controller, OMSlot::RouteFinished), 5u);
  const ObjectId craft = NewCraft(kX + 30000, -20000, kZ + 40000);
  SendAs(controller, placement, OMSlot::SetSecondaryTarget, craft);
  messages.clear();
  // 400 ticks are 16 seconds, which leaves the gun time to swing onto the aircraft before it
  // fires.
  Ticks(400);
  EXPECT_EQ(MessagesTo(controller, OMSlot::RouteFinished), 0u);
  ASSERT_FALSE(bullets.empty());
  EXPECT_EQ(bullets[0].damage, 77u);
  EXPECT_EQ(bullets[0].speed, 600000u);
  EXPECT_EQ(bullets[0].life, 12000);
  EXPECT_EQ(bullets[0].burst, 1u);
  OM_DelayKillMe_(craft, 0);
  // The aircraft is already gone when the placement acts in the first of these ticks, so both
  // ticks bring a request.
  Ticks(2);
  EXPECT_EQ(MessagesTo(controller, OMSlot::RouteFinished), 2u) << "idle again once the target is gone";
}

TEST_F(GunPlacementTest, OnlyAHitAbove100CountsAndItDestroys) {
  const ObjectId controller = NewCraft(0, 0, 0);
  const ObjectId system = NewCraft(0, 0, 0);
  OM_RegisterSystemObject_(system);
  ASSERT_EQ(OM_bCreateObjectRef_(42, controller), 1);
  const ObjectId placement = NewPlacement(42);
  const size_t before = Blasts();
  // An amount of exactly 100 is ignored even at strength 10, while 101 at strength 0 destroys: the
  // amount alone decides.
  OM_Send(placement, OMSlot::Damage, 0, 100, 10, system);
  Ticks(1);
  EXPECT_TRUE(OM_IsLive(placement));
  messages.clear();
  OM_Send(placement, OMSlot::Damage, 0, 101, 0, system);
  // This arrives before the placement is removed and must be ignored, or the explosion and both
  // reports would be counted twice.
  OM_Send(placement, OMSlot::Damage, 0, 500, 0, system);
  ASSERT_EQ(Blasts(), before + 1);
  EXPECT_EQ(ObjectsOf<ExplosionData>(explosionClass).back()->radius, 3000);
  EXPECT_EQ(ObjectsOf<ExplosionData>(explosionClass).back()->damage, 3000);
  EXPECT_EQ(MessagesTo(controller, OMSlot::DestroyedReport), 1u);
  EXPECT_EQ(MessagesTo(system, OMSlot::DestroyedReport), 1u);
  Ticks(1);
  EXPECT_FALSE(OM_IsLive(placement));
  OM_ReleaseSystemObject_(system);
}

using WeaponBaseTest = GunSitesTest;

// The rail rises by 5 units a millisecond until it passes 45 degrees, the
// site turns a unit a millisecond toward the target, and raised and aimed it
// launches once.
TEST_F(WeaponBaseTest, TheLauncherRisesTurnsAndFiresOnce) {
  Ground(-3000);
  const ObjectId target = NewCraft(kX + 10000, -20000, kZ + 60000);
  const ObjectId site = NewLauncher(target);
  WeaponBaseData* w = DataOf<WeaponBaseData>(site);
  pelObject& o = w->object->game.object;
  EXPECT_EQ(o.y, -3000) << "on the ground";
  pelObject* frame = PELFINDOBJECT(&o, "frame");
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(w->station.kind, WS_DUMMY);
  ASSERT_EQ(w->station.userCounter, 1);
  // PELALIGN yields the pitch and yaw from the site to the target; the yaw, in towards[1], is what
  // the site should turn to.
  uint16_t towards[2];
  PELALIGN(towards, &o.x, &Object3D(target)->object.x);
  int ticks = 0;
  std::vector<int16_t> pitches;
  // The launch uses up the counter and ends the loop; the limit of 2000 ticks keeps a launcher
  // that never fires from hanging the test.
  while (w->station.userCounter > 0 && ticks < 2000) {
    Ticks(1);
    ++ticks;
    if (pitches.size() < 3) pitches.push_back(static_cast<int16_t>(frame->pitch));
  }
  // 5 units a millisecond make 200 per 40 ms tick, negative because nose-up pitch is negative.
  EXPECT_EQ(pitches, (std::vector<int16_t>{-200, -400, -600}));
  EXPECT_EQ(w->station.userCounter, 0);
  // A full circle is 65536 units, so 45 degrees is 8192. In steps of 200 the rail first passes it
  // at -8200, on the 41st tick.
  EXPECT_LT(static_cast<int16_t>(frame->pitch), -8191);
  // Subtracting in 16 bits and reading the result as signed gives the short way round: a yaw of 10
  // against 65530 differs by 16, not by 65520.
  EXPECT_LE(std::abs(static_cast<int16_t>(static_cast<uint16_t>(o.yaw - towards[1]))), 500);
  // Spent, it stays as it is.
  const uint16_t yaw = o.yaw, pitch = frame->pitch;
  // The target jumps to the other side of the site, so a launcher still tracking it would have to
  // turn.
  Move(target, kX - 60000, -20000, kZ);
  Ticks(50);
  EXPECT_EQ(o.yaw, yaw);
  EXPECT_EQ(frame->pitch, pitch);
  EXPECT_TRUE(unittest::missiles.empty()) << "a kind-9 station launches nothing";
}

TEST_F(WeaponBaseTest, APassiveSiteNeverActsAndTargetsMustLive) {
  const ObjectId target = NewCraft(kX + 10000, -20000, kZ + 60000);
  const ObjectId passive = NewLauncher(target, 1);
  pelObject& o = DataOf<WeaponBaseData>(passive)->object->game.object;
  Ticks(100);
  EXPECT_EQ(PELFINDOBJECT(&o, "frame")->pitch, 0);
  EXPECT_EQ(o.yaw, 0);
  // Not passive but without a target: the rail must stay down here too.
  const ObjectId idle = NewLauncher(OM_NO_OBJECT);
  WeaponBaseData* w = DataOf<WeaponBaseData>(idle);
  Ticks(20);
  EXPECT_EQ(PELFINDOBJECT(&w->object->game.object, "frame")->pitch, 0);
  // An id that names no live object is stored as no target; the live one sent afterwards sets the
  // rail moving on the next tick.
  OM_Send(idle, OMSlot::SetSecondaryTarget, 0x4321FFFE);
  EXPECT_EQ(w->station.target, OM_NO_OBJECT);
  OM_Send(idle, OMSlot::SetSecondaryTarget, target);
  EXPECT_EQ(w->station.target, target);
  Ticks(1);
  EXPECT_NE(PELFINDOBJECT(&w->object->game.object, "frame")->pitch, 0);
}

// A shape without a frame launches once it faces its target; facing it at
// exactly the edge of the tolerance counts as aimed.
TEST_F(WeaponBaseTest, WithoutAFrameOrAtTheEdgeOfItsAimTheLauncherFires) {
  const ObjectId target = NewCraft(kX + 60000, -20000, kZ + 60000);
  const ObjectId site = NewLauncher(target, 0, OM_NO_OBJECT, qorfmt::kSamSiteFile);
  WeaponBaseData* w = DataOf<WeaponBaseData>(site);
  pelObject& o = w->object->game.object;
  uint16_t towards[2];
  PELALIGN(towards, &o.x, &Object3D(target)->object.x);
  // Exactly 500 units off is the widest error that still counts as aimed. The site therefore fires
  // in a single tick and keeps its yaw instead of turning closer.
  o.yaw = static_cast<uint16_t>(towards[1] + 500);
  Ticks(1);
  EXPECT_EQ(w->station.userCounter, 0);
  EXPECT_EQ(o.yaw, static_cast<uint16_t>(towards[1] + 500));
}

TEST_F(WeaponBaseTest, DestroyedByAnyLossItExplodesAndReports) {
  const ObjectId controller = NewCraft(0, 0, 0);
  const ObjectId system = NewCraft(0, 0, 0);
  OM_RegisterSystemObject_(system);
  const ObjectId site = NewLauncher(OM_NO_OBJECT, 0, controller);
  // Setup leaves the hit points at 0, so the smallest loss takes them below zero and destroys the
  // site.
  EXPECT_EQ(Object3D(site)->hitPoints, 0) << "as the object system made it";
  const size_t before = Blasts();
  OM_Send(site, OMSlot::Damage, 0, 1, 0, system);
  OM_Send(site, OMSlot::Damage, 0, 1, 0, system);
  ASSERT_EQ(Blasts(), before + 1);
  // The radius follows the size of the site's shape. The object can still be read here because its
  // removal waits for the next tick.
  EXPECT_EQ(ObjectsOf<ExplosionData>(explosionClass).back()->radius, PELGETMAXEXTENT(&Object3D(site)->object));
  EXPECT_EQ(ObjectsOf<ExplosionData>(explosionClass).back()->damage, 500);
  EXPECT_EQ(MessagesTo(controller, OMSlot::DestroyedReport), 1u);
  EXPECT_EQ(MessagesTo(system, OMSlot::DestroyedReport), 1u);
  Ticks(1);
  EXPECT_FALSE(OM_IsLive(site));
  OM_ReleaseSystemObject_(system);
}

}  // namespace
