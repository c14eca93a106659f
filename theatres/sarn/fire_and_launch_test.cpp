// The Ethiopia and Rift Valley theatres' triggers driving probe units: the
// wake-on-fire site, the timed launches, the waypoint circuit, the escort
// group, the bomber's refuelling stop and the side switches.
#include <gtest/gtest.h>

#include <vector>

#include "engine/objects/collision.h"
#include "theatres/trigger_probes.h"

namespace {

using namespace triggers;
using qorfmt::ScriptBlockWriter;

// Runs each trigger class against probe objects and checks the exact messages it sends. A test
// writes a script block, whose words and groups must follow the order the trigger expects, creates
// the trigger with Script, then drives it with Tick (40 ms of game time each) or with From, which
// delivers a message under a chosen sender. What the probes receive gathers in heard, and
// comparisons cover order, sender and both message words, so heard is cleared between steps.
// Object ids are widened here for use as block and message words.
constexpr uint32_t W(ObjectId id) { return id; }

class FireAndLaunchTest : public TriggerTest {
 protected:
  // The list holds the class of every trigger scripted in this file, including those of the
  // fixtures derived from this one.
  void SetUp() override {
    TriggerTest::SetUp();
    Register({&ReturnFireClass, &detectimertakeoffClass, &Herc_interceptor_m10Class, &DelayedAttackClass,
              &circWyPntJrnyClass, &escortGroupClass, &bomber_refuelClass, &changeSideClass, &ilsteamClass});
  }
  // Searches filed by ReturnFire sit in the collision code's own list, not in the fixture, so they
  // are released before the base class tears down.
  void TearDown() override {
    colReleaseScanners_();
    TriggerTest::TearDown();
  }
};

// ---- ReturnFire ----

// The search filed last: its centre, radius word (units of 512), searcher
// and kinds.
struct Search {
  // Compared whole through the defaulted ==, so a wrong searcher or kind mask fails a test just as
  // a wrong position does.
  int32_t x, y, z;
  uint16_t radius512;
  ObjectId searcher;
  uint16_t kinds;
  bool operator==(const Search&) const = default;
};
// The newest scanner is reached backwards from the list head, and its radius word is read from the
// pitch field. There must be a scanner in the list, so callers first assert that the count is 1.
Search LastSearch() {
  const Scanner* s = col::scanners.previous;
  return {s->game.object.x, s->game.object.y, s->game.object.z, s->game.object.pitch, s->game.owner,
          colScannerTypeMask(s)};
}

TEST_F(FireAndLaunchTest, ReturnFireSearchesWhereTheSiteStoodAndAShotWakesTheGroupOnce) {
  const std::vector<ObjectId> sleepers = Probes(2);
  // Woken beforehand so that the check after the first tick shows the trigger putting them to
  // sleep.
  for (ObjectId id : sleepers) _OM_MakeActive(id);
  const ObjectId site = Probe(70000, 90000), owner = Probe(), aircraft = Probe(), missile = Probe();
  const ObjectId watch =
      Script(ReturnFireClass, ScriptBlockWriter().Word(0).Group(Ids(sleepers)).Group({W(site)}).Owner(W(owner)));
  Tick();  // PostCreate, then 40 ms of the countdown
  EXPECT_FALSE(Active(sleepers[0]) || Active(sleepers[1]));
  // The search below still expects x = 70000, which shows that the centre is stored at PostCreate
  // and not read from the site when the search is filed.
  Object3D(site)->object.x += 500000;  // moved after PostCreate
  // The tick above and these 24 calls make 25 steps of 40 ms, or 1000 ms. The next call reaches
  // 1040 ms and passes the 1024 ms limit.
  for (int i = 0; i < 24; ++i) OM_Send(watch, OMSlot::AI);
  EXPECT_EQ(colScannerCount(), 0) << "1024 ms not yet over";
  OM_Send(watch, OMSlot::AI);
  ASSERT_EQ(colScannerCount(), 1);
  // The block's radius word is 0, which selects the default of 50000; stored in units of 512 that
  // is 97, the remainder being dropped.
  EXPECT_EQ(LastSearch(), (Search{70000, -5000, 90000, 50000 >> 9, watch, 0x180}));
  // Emptying the list lets the next count show the second search alone.
  colReleaseScanners_();
  for (int i = 0; i < 25; ++i) OM_Send(watch, OMSlot::AI);
  EXPECT_EQ(colScannerCount(), 0);
  OM_Send(watch, OMSlot::AI);
  EXPECT_EQ(colScannerCount(), 1) << "every 1024 ms";

  // Aircraft found wake nothing; a missile (kind 7) wakes the group.
  Object3D(aircraft)->kind = 2;
  // The hit carries the address of the found 3D object, from which the trigger takes the kind; the
  // sender does not decide the outcome.
  From(aircraft, watch, OMSlot::AreaScanHit, reinterpret_cast<OM_Word>(Object3D(aircraft)));
  EXPECT_FALSE(Active(sleepers[0]) || Active(sleepers[1]));
  EXPECT_TRUE(Active(watch));
  // The extra flag checks that the kind is recognised with other bits set beside the 7.
  Object3D(missile)->kind = 7 | OBJ_KIND_GROUND_TEST;
  From(missile, watch, OMSlot::AreaScanHit, reinterpret_cast<OM_Word>(Object3D(missile)));
  EXPECT_TRUE(Active(sleepers[0]) && Active(sleepers[1]));
  EXPECT_FALSE(Active(watch)) << "no more searches";

  // Losses reach the owner as from the unit.
  heard.clear();
  // The trigger is benign by now but still forwards losses. The expected sender is the lost unit,
  // not the trigger.
  From(sleepers[1], watch, OMSlot::DestroyedReport, W(aircraft));
  EXPECT_EQ(heard, (std::vector<Heard>{{owner, OMSlot::DestroyedReport, W(aircraft), 0, sleepers[1]}}));
}

TEST_F(FireAndLaunchTest, ReturnFireWithoutASiteSearchesAtTheNullObjectsPosition) {
  // A non-zero first word replaces the default radius: 1000 >> 9 gives 1. Both groups are empty
  // and there is no owner.
  const ObjectId watch = Script(ReturnFireClass, ScriptBlockWriter().Word(1000).Group({}).Group({}).Owner(0xFFFF));
  Tick();
  for (int i = 0; i < 25; ++i) OM_Send(watch, OMSlot::AI);
  ASSERT_EQ(colScannerCount(), 1);
  const auto* null3D = reinterpret_cast<const GameObject3D*>(OM_Send(OM_NO_OBJECT, OMSlot::Get3DObject));
  const Search s = LastSearch();
  ASSERT_NE(null3D, nullptr);
  EXPECT_EQ((std::vector<int32_t>{s.x, s.y, s.z}),
            (std::vector<int32_t>{null3D->object.x, null3D->object.y, null3D->object.z}));
  EXPECT_EQ(s.radius512, 1000 >> 9);
}

// ---- detectimertakeoff and Herc_interceptor_m10 ----

TEST_F(FireAndLaunchTest, DetectorTimedLaunchesGoFirstAtOnceThenEveryInterval) {
  // Both timing words are 0: the first launch then comes on the first tick after the detection,
  // and the interval is 20480 ms.
  const std::vector<ObjectId> aircraft = Probes(2);
  const ObjectId detector = Probe(), stranger = Probe();
  // Made active so that the later check can show the detection switching it off.
  _OM_MakeActive(detector);
  const ObjectId launcher = Script(
      detectimertakeoffClass, ScriptBlockWriter().Word(0).Word(0).Group(Ids(aircraft)).Group({W(detector)}).Owner(0xFFFF));
  Tick();
  EXPECT_FALSE(Active(launcher)) << "benign until a detection";
  From(stranger, launcher, OMSlot::AreaScanHit, 0);
  EXPECT_FALSE(Active(launcher)) << "not one of its detectors";
  From(detector, launcher, OMSlot::AreaScanHit, 0);
  EXPECT_TRUE(Active(launcher));
  EXPECT_FALSE(Active(detector)) << "silenced";
  Tick();
  EXPECT_EQ(heard, (std::vector<Heard>{{aircraft[0], OMSlot::TakeOffMessage, 0, 0, launcher}}));
  heard.clear();
  // 512 ticks of 40 ms use up the interval without passing it. A launch needs the countdown below
  // 0, so it comes on tick 513.
  Tick(512);  // 20480 ms: the countdown reaches exactly 0
  EXPECT_TRUE(heard.empty());
  Tick();
  EXPECT_EQ(heard, (std::vector<Heard>{{aircraft[1], OMSlot::TakeOffMessage, 0, 0, launcher}}));
  // A further interval has to run out before the launcher finds nobody left and goes benign. The
  // size of 1 is the second launch, as heard was not cleared after it.
  Tick(513);
  EXPECT_FALSE(Active(launcher)) << "all launched";
  EXPECT_EQ(heard.size(), 1u);
}

TEST_F(FireAndLaunchTest, DetectorTimedLaunchesWithNoAircraftStopAfterTheDetection) {
  const ObjectId detector = Probe();
  const ObjectId launcher =
      Script(detectimertakeoffClass, ScriptBlockWriter().Word(0).Word(0).Group({}).Group({W(detector)}).Owner(0xFFFF));
  // The detection does activate the launcher; the first tick then finds nothing to launch and
  // makes it benign again.
  From(detector, launcher, OMSlot::AreaScanHit, 0);
  Tick();
  EXPECT_FALSE(Active(launcher));
  EXPECT_TRUE(heard.empty());
}

TEST_F(FireAndLaunchTest, TheInterceptorLaunchesAfterTheDefaultDelayAndWakesItsGroup) {
  const ObjectId interceptor = Probe();
  const std::vector<ObjectId> woken = Probes(2);
  for (ObjectId id : woken) _OM_MakeActive(id);
  const ObjectId launch = Script(Herc_interceptor_m10Class,
                                 ScriptBlockWriter().Word(0).Group({W(interceptor)}).Group(Ids(woken)).Owner(0xFFFF));
  Tick();
  EXPECT_FALSE(Active(woken[0]) || Active(woken[1]));
  // 184320 / 40 is 4608 ticks, less the one already run for PostCreate, which also counted 40 ms.
  // The launch comes on tick 4609, when the countdown drops below 0.
  Tick(184320 / 40 - 1);  // the countdown reaches exactly 0
  EXPECT_TRUE(heard.empty());
  Tick();
  EXPECT_EQ(heard, (std::vector<Heard>{{interceptor, OMSlot::TakeOffMessage, 0, 0, launch}}));
  EXPECT_TRUE(Active(woken[0]) && Active(woken[1]));
  // The trigger goes benign one tick after the launch, not in the same one.
  Tick();
  EXPECT_FALSE(Active(launch));
  EXPECT_EQ(heard.size(), 1u);
}

// ---- DelayedAttack ----

class DelayedAttackTest : public FireAndLaunchTest {
 protected:
  // Called by each test rather than by SetUp because the delay differs. A delay of 0 selects the
  // default of 30720 ms.
  void Make(int32_t delay) {
    attackers_ = Probes(3);
    targets_ = Probes(2);
    fallback_ = Probe();
    owner_ = Probe();
    attack_ = Script(DelayedAttackClass,
                     ScriptBlockWriter()
                         .Word(static_cast<uint32_t>(delay))
                         .Group(Ids(attackers_))
                         .Group(Ids(targets_))
                         .Group({W(fallback_)})
                         .Owner(W(owner_)),
                     false);
  }
  // The messages expected when the whole group is given one target, in group order because the
  // comparison depends on order.
  std::vector<Heard> ToAttackers(ObjectId target) const {
    std::vector<Heard> out;
    for (ObjectId id : attackers_) out.push_back({id, OMSlot::SetSecondaryTarget, W(target), 0, attack_});
    return out;
  }
  std::vector<ObjectId> attackers_, targets_;
  ObjectId fallback_ = 0, owner_ = 0, attack_ = 0;
};

TEST_F(DelayedAttackTest, TheCountdownStartsWhenEveryAttackerIsAirborne) {
  Make(80);
  EXPECT_FALSE(Active(attack_));
  From(attackers_[0], attack_, OMSlot::TakeOffComplete);
  // A take-off reported by an object outside the group must not count as the third attacker.
  From(owner_, attack_, OMSlot::TakeOffComplete);
  From(attackers_[1], attack_, OMSlot::TakeOffComplete);
  // 200 ms would be more than enough for the 80 ms delay, so silence here proves that the
  // countdown has not started.
  Tick(5);
  EXPECT_FALSE(Active(attack_)) << "one still on the ground";
  From(attackers_[1], attack_, OMSlot::FormationQuery);
  EXPECT_TRUE(heard.empty()) << "not started";
  From(attackers_[2], attack_, OMSlot::TakeOffComplete);
  EXPECT_TRUE(Active(attack_));
  Tick(2);  // 40, then 0 ms left: not yet
  EXPECT_TRUE(heard.empty());
  Tick();
  EXPECT_EQ(heard, ToAttackers(targets_[0]));
  EXPECT_FALSE(Active(attack_));
}

TEST_F(DelayedAttackTest, QueriesSkipDestroyedTargetsThenSendEveryoneToTheFallback) {
  Make(0);
  for (ObjectId id : attackers_) From(id, attack_, OMSlot::TakeOffComplete);
  // 768 ticks bring 30720 ms to exactly 0 and the next one sends the attack. The last tick is
  // spare and shows that the order is not repeated.
  Tick(30720 / 40 + 2);
  ASSERT_EQ(heard, ToAttackers(targets_[0]));
  heard.clear();
  OM_DestroyObject_(targets_[0]);
  // While a target lives, only the attacker that asks is answered. Once both are gone, a single
  // query redirects all three to the fallback.
  From(attackers_[1], attack_, OMSlot::FormationQuery);
  EXPECT_EQ(heard, (std::vector<Heard>{{attackers_[1], OMSlot::SetSecondaryTarget, W(targets_[1]), 0, attack_}}));
  heard.clear();
  OM_DestroyObject_(targets_[1]);
  From(attackers_[2], attack_, OMSlot::FormationQuery);
  EXPECT_EQ(heard, ToAttackers(fallback_));
  heard.clear();
  From(attackers_[0], attack_, OMSlot::DestroyedReport, W(owner_));
  EXPECT_EQ(heard, (std::vector<Heard>{{owner_, OMSlot::DestroyedReport, W(owner_), 0, attackers_[0]}}));
}

// ---- circWyPntJrny ----

TEST_F(FireAndLaunchTest, TheCircuitSendsEachUnitRoundFromItsOwnStart) {
  const std::vector<ObjectId> units = Probes(3), points = Probes(4);
  const ObjectId stranger = Probe(), elsewhere = Probe();
  // The first starts at the third point, the second at a point not on the
  // circuit, the third has no start.
  const ObjectId circuit = Script(
      circWyPntJrnyClass,
      ScriptBlockWriter().Group(Ids(units)).Group(Ids(points)).Group({W(points[2]), W(elsewhere)}).Owner(0xFFFF), false);
  // Reports a finished route for the unit and returns the point it is sent to next. With nothing
  // heard it returns OM_NO_OBJECT, so a failure does not index an empty vector.
  auto next = [&](ObjectId unit) {
    heard.clear();
    From(unit, circuit, OMSlot::RouteFinished);
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard.empty() ? OM_NO_OBJECT : heard[0].to, unit);
    return heard.empty() ? OM_NO_OBJECT : static_cast<ObjectId>(heard[0].a);
  };
  std::vector<ObjectId> first;
  // Starting at index 2 of 4, the steps go to 3, 0, 1 and 2: the place advances before the point
  // is sent, and wraps at the end.
  for (int i = 0; i < 4; ++i) first.push_back(next(units[0]));
  EXPECT_EQ(first, (std::vector<ObjectId>{points[3], points[0], points[1], points[2]}));
  EXPECT_EQ(next(units[1]), points[1]) << "no matching start: the first point";
  EXPECT_EQ(next(units[2]), points[1]) << "no start: the first point";
  // The first unit stood at index 2 again, so the stranger is sent to 3 and the first unit's own
  // next point becomes 0.
  EXPECT_EQ(next(stranger), points[3]) << "a stranger moves the first unit's place";
  EXPECT_EQ(next(units[0]), points[0]);
  OM_Send(circuit, OMSlot::Kill, 0);
}

TEST_F(FireAndLaunchTest, ACircuitWithoutUnitsOrPointsSendsNothing) {
  const ObjectId unit = Probe(), point = Probe();
  // The first block has no units and the second no points; either gap alone must keep the circuit
  // silent.
  for (const ScriptBlockWriter& block : {ScriptBlockWriter().Group({}).Group({W(point)}).Group({}).Owner(0xFFFF),
                                         ScriptBlockWriter().Group({W(unit)}).Group({}).Group({}).Owner(0xFFFF)}) {
    const ObjectId circuit = Script(circWyPntJrnyClass, block, false);
    From(unit, circuit, OMSlot::RouteFinished);
    OM_Send(circuit, OMSlot::Kill, 0);
  }
  EXPECT_TRUE(heard.empty());
}

// ---- escortGroup ----

TEST_F(FireAndLaunchTest, TheEscortGroupCountsJoinsAndFallsBack) {
  const ObjectId point = Probe(), escorted = Probe(), leader = Probe(), owner = Probe();
  const std::vector<ObjectId> escorts = Probes(3);
  const ObjectId group = Script(
      escortGroupClass, ScriptBlockWriter().Group({W(point)}).Group({W(escorted)}).Group(Ids(escorts)).Owner(W(owner)),
      false);
  // Escorts left.
  OM_DestroyObject_(escorts[2]);
  // Only the low 16 bits are compared, so the starting pattern in the upper half does not affect
  // the result.
  uint32_t count = 0xAAAA0000;
  // Command 4 writes the number of living escorts through its second word and returns 1. One of
  // three was destroyed, hence 2.
  EXPECT_EQ(From(escorts[0], group, OMSlot::Command, 4, reinterpret_cast<OM_Word>(&count)), 1u);
  EXPECT_EQ(count & 0xFFFF, 2u);
  EXPECT_EQ(From(escorts[0], group, OMSlot::Command, 4, 0), 0u) << "no out";
  EXPECT_EQ(From(escorts[0], group, OMSlot::Command, 5, 0), 0u);
  EXPECT_TRUE(heard.empty());

  // Whom to follow: the aircraft the escorted object names, else the
  // fallback point and the owner told.
  ProbeOf(escorted).named = leader;
  EXPECT_EQ(From(escorts[1], group, OMSlot::Command, 8, 0), 1u);
  EXPECT_EQ(heard, (std::vector<Heard>{{escorted, OMSlot::Command, 2, 0, group},
                                       {escorts[1], OMSlot::SetFormationLeader, W(leader), 0, group}}));
  heard.clear();
  ProbeOf(escorted).named = OM_NO_OBJECT;
  From(escorts[0], group, OMSlot::Command, 8, 0);
  // Order matters: the escorted object is asked first, then the escort is sent to the point, and
  // the owner is told last.
  EXPECT_EQ(heard, (std::vector<Heard>{{escorted, OMSlot::Command, 2, 0, group},
                                       {escorts[0], OMSlot::SetTarget, W(point), 0, group},
                                       {owner, OMSlot::Command, 9, 0, group}}));
  heard.clear();
  OM_DestroyObject_(escorted);
  // The command still returns 1 although nothing is sent, so the return value does not show
  // whether a leader was found.
  EXPECT_EQ(From(escorts[0], group, OMSlot::Command, 8, 0), 1u);
  EXPECT_TRUE(heard.empty()) << "the escorted object is gone";

  // Losses: nothing while escorts live; the last sends 0 then 9, and so
  // does every later report.
  From(escorts[0], group, OMSlot::DestroyedReport, 0);
  EXPECT_TRUE(heard.empty());
  // With the third escort destroyed at the start of the test, these two leave the group without a
  // living member.
  OM_DestroyObject_(escorts[0]);
  OM_DestroyObject_(escorts[1]);
  for (int again = 0; again < 2; ++again) {
    heard.clear();
    // The report comes from the owner, not an escort: the group looks at who is still alive and
    // not at the sender.
    From(owner, group, OMSlot::DestroyedReport, 0);
    EXPECT_EQ(heard, (std::vector<Heard>{{owner, OMSlot::Command, 0, 0, group}, {owner, OMSlot::Command, 9, 0, group}}));
  }
}

// ---- bomber_refuel ----

class RefuelTest : public FireAndLaunchTest {
 protected:
  void SetUp() override {
    FireAndLaunchTest::SetUp();
    bomber_ = Probe();
    second_ = Probes(2);
    goal_ = Probe();
    stand_ = Probe();
    onward_ = Probe();
    owner_ = Probe();
    // The groups stand in the order bomber, second group, goal, stand, onward point, then the
    // owner.
    refuel_ = Script(bomber_refuelClass, ScriptBlockWriter()
                                             .Group({W(bomber_)})
                                             .Group(Ids(second_))
                                             .Group({W(goal_)})
                                             .Group({W(stand_)})
                                             .Group({W(onward_)})
                                             .Owner(W(owner_)),
                     false);
  }
  // The owner hears code 11 when the objective is completed and 14 when it fails.
  Heard ToOwner(OM_Word code) const { return {owner_, OMSlot::Command, code, 0, refuel_}; }
  // Clears heard first and returns a copy, so each expectation sees just the messages caused by
  // its own step.
  std::vector<Heard> Step(ObjectId from, int slot) {
    heard.clear();
    From(from, refuel_, slot);
    return heard;
  }
  ObjectId bomber_ = 0, goal_ = 0, stand_ = 0, onward_ = 0, owner_ = 0, refuel_ = 0;
  std::vector<ObjectId> second_;
};

TEST_F(RefuelTest, TheSecondGroupsRouteEndingFirstFailsAndClearsTheBomber) {
  EXPECT_EQ(Step(bomber_, OMSlot::LandingComplete),
            (std::vector<Heard>{{bomber_, OMSlot::AssignRunway, W(stand_), 0, refuel_}}));
  // Only the first member of the second group is sent to the goal, once the bomber has finished
  // taxiing.
  EXPECT_EQ(Step(bomber_, OMSlot::TaxiComplete), (std::vector<Heard>{{second_[0], OMSlot::SetTarget, W(goal_), 0, refuel_}}));
  EXPECT_TRUE(Step(goal_, OMSlot::RouteFinished).empty()) << "not of the second group";
  // A route ended by any member of the second group counts, not just its leader's. The bomber is
  // released before the owner hears of the failure.
  EXPECT_EQ(Step(second_[1], OMSlot::RouteFinished),
            (std::vector<Heard>{{bomber_, OMSlot::TakeOffMessage, 0, 0, refuel_}, ToOwner(14)}));
  EXPECT_EQ(Step(bomber_, OMSlot::TakeOffComplete), (std::vector<Heard>{{bomber_, OMSlot::SetTarget, W(onward_), 0, refuel_}}));
  EXPECT_TRUE(Step(second_[0], OMSlot::DestroyedReport).empty()) << "after the route's end";
  EXPECT_TRUE(Step(bomber_, OMSlot::DestroyedReport).empty());
}

TEST_F(RefuelTest, EachSecondGroupLossAfterTheLandingCompletes) {
  Step(bomber_, OMSlot::LandingComplete);
  // Each loss sends its own 11, so the owner hears it twice for a group of two.
  EXPECT_EQ(Step(second_[0], OMSlot::DestroyedReport), (std::vector<Heard>{ToOwner(11)}));
  EXPECT_EQ(Step(second_[1], OMSlot::DestroyedReport), (std::vector<Heard>{ToOwner(11)}));
  // That path does not mark the objective complete: the route's end still fails.
  EXPECT_EQ(Step(second_[0], OMSlot::RouteFinished),
            (std::vector<Heard>{{bomber_, OMSlot::TakeOffMessage, 0, 0, refuel_}, ToOwner(14)}));
}

TEST_F(RefuelTest, ALossBeforeTheLandingCompletesAtTheLandingAndTheBombersLossThenSaysNothing) {
  EXPECT_TRUE(Step(second_[0], OMSlot::DestroyedReport).empty());
  // The earlier loss is remembered: the landing reports completion at once, and the bomber is not
  // given the stand.
  EXPECT_EQ(Step(bomber_, OMSlot::LandingComplete), (std::vector<Heard>{ToOwner(11)}));
  EXPECT_TRUE(Step(bomber_, OMSlot::DestroyedReport).empty()) << "complete";
  // With the objective complete, the route's end still releases the bomber but no longer sends 14,
  // unlike in the test above.
  EXPECT_EQ(Step(second_[0], OMSlot::RouteFinished), (std::vector<Heard>{{bomber_, OMSlot::TakeOffMessage, 0, 0, refuel_}}));
}

TEST_F(RefuelTest, TheBomberLostFails) {
  EXPECT_EQ(Step(bomber_, OMSlot::DestroyedReport), (std::vector<Heard>{ToOwner(14)}));
}

// ---- changeSide and ilsteam ----

TEST_F(FireAndLaunchTest, ChangeSideSwapsTheMainSidesOnly) {
  const std::vector<ObjectId> objects = Probes(4);
  // Sides 0 and 1 trade places while 3 stays as it is. The fourth object is destroyed before the
  // switch, so the group holds a dead member.
  const uint8_t sides[4] = {0, 1, 3, 1};
  for (int i = 0; i < 4; ++i) Object3D(objects[i])->side = sides[i];
  const ObjectId switcher = Script(changeSideClass, ScriptBlockWriter().Group(Ids(objects)).Owner(0xFFFF), false);
  OM_DestroyObject_(objects[3]);
  uint32_t out = 0x1234;
  EXPECT_EQ(From(objects[0], switcher, OMSlot::Command, 0, reinterpret_cast<OM_Word>(&out)), 0u);
  EXPECT_EQ(out, 0x1234u);
  EXPECT_EQ(Object3D(objects[0])->side, 1);
  EXPECT_EQ(Object3D(objects[1])->side, 0);
  EXPECT_EQ(Object3D(objects[2])->side, 3);
  // A different command code switches just as well, and the second switch restores the sides. The
  // loop covers the three living objects only.
  From(objects[0], switcher, OMSlot::Command, 77, 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Object3D(objects[i])->side, sides[i]) << i;
}

TEST_F(FireAndLaunchTest, IlsteamSwitchesEachBeaconOnceAfterLoading) {
  const std::vector<ObjectId> beacons = Probes(2);
  const ObjectId team = Script(ilsteamClass, ScriptBlockWriter().Group(Ids(beacons)).Owner(0xFFFF), false);
  // Three ticks give a repeated switch the chance to show; the exact list allows one message for
  // each beacon.
  Tick(3);
  EXPECT_EQ(heard, (std::vector<Heard>{{beacons[0], OMSlot::Command, 56, 0, team}, {beacons[1], OMSlot::Command, 56, 0, team}}));
}

}  // namespace
