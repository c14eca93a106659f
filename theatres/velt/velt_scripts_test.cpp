// The Madagascar theatre's triggers and controllers driving probe units:
// the delayed wake-up, the gone-home check, the evacuation, the ambush, the
// retreating ship formation, the naval mission controller and the
// proximity trigger.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/objects/message_table.h"
#include "pel/scene/scene_fixture.h"
#include "theatres/trigger_probes.h"

namespace {

using namespace triggers;
using qorfmt::ScriptBlockWriter;

// Drives seven mission scripts through a fake world and checks which messages they send, in which
// order, and which objects they put to sleep or wake. A test makes probe units, builds a script
// from a parameter block whose words and groups must come in the order that script reads them,
// then advances it with Tick or sends it a message with From. What the probes receive piles up in
// heard, so tests clear it between steps to see one step alone. Each fixture's Make builds the
// cast for one script and keeps the ids for the expectations.
constexpr uint32_t W(ObjectId id) { return id; }

// ShowMessage then SpeakMessage of a message, to a target.
std::vector<Heard> Announced(ObjectId to, ObjectId from, std::initializer_list<int32_t> messages) {
  // Each message gives a pair, text before speech, and one pair ends before the next begins: {157,
  // 158} expects show 157, speak 157, show 158, speak 158. The pointers themselves go into the
  // message word, so a match means the same table entry, not merely equal text.
  std::vector<Heard> out;
  for (int32_t m : messages) {
    out.push_back({to, OMSlot::ShowMessage, reinterpret_cast<OM_Word>(stGetMessageString_(m)), 0, from});
    out.push_back({to, OMSlot::SpeakMessage, reinterpret_cast<OM_Word>(ftGetWAVFileName_(m)), 0, from});
  }
  return out;
}

class VeltScriptTest : public TriggerTest {
 protected:
  // The base fixture is set up before the classes are registered with it. A test that scripts
  // another class needs that class added to this list.
  void SetUp() override {
    TriggerTest::SetUp();
    Register({&timerActiveClass, &goneHomeClass, &GoChinookGoClass, &detectGoClass, &shipsretreatClass,
              &Mad3ContClass, &ZedriCPClass});
  }
};

// ---- timerActive ----

TEST_F(VeltScriptTest, TimerActiveHoldsThenWakesOnceTheDelayIsBelowZero) {
  const std::vector<ObjectId> held = Probes(2);
  // The members start awake, so finding them asleep after the first tick proves that the timer did
  // it.
  for (ObjectId id : held) _OM_MakeActive(id);
  // With 40 ms a tick, 100 ms runs 60, 20, -20. The first tick only puts the group to sleep and
  // takes nothing off the delay, so the wake-up comes on the fourth tick overall.
  const ObjectId timer = Script(timerActiveClass, ScriptBlockWriter().Word(100).Group(Ids(held)).Owner(0xFFFF));
  Tick();
  EXPECT_FALSE(Active(held[0]) || Active(held[1])) << "held on the first tick";
  Tick(2);  // 60, then 20 ms left
  EXPECT_FALSE(Active(held[0]) || Active(held[1]));
  EXPECT_TRUE(Active(timer));
  Tick();  // below 0 on the third countdown tick
  EXPECT_TRUE(Active(held[0]) && Active(held[1]));
  EXPECT_FALSE(Active(timer)) << "benign for good";
}

TEST_F(VeltScriptTest, TimerActiveWakingADeletedMemberReachesNobody) {
  const std::vector<ObjectId> held = Probes(2);
  // A delay of 0 still needs one countdown tick to fall below zero: the first tick holds the
  // group, the second wakes it.
  Script(timerActiveClass, ScriptBlockWriter().Word(0).Group(Ids(held)).Owner(0xFFFF));
  Tick();
  OM_DestroyObject_(held[1]);
  // The new probe is made between the hold and the wake-up, when a freed place can be reused. The
  // timer's stored id must then match nobody, or it would wake an object it never held.
  const ObjectId newcomer = Probe();  // may take the deleted member's place
  Tick();
  EXPECT_TRUE(Active(held[0]));
  EXPECT_FALSE(Active(newcomer));
}

// ---- goneHome ----

TEST_F(VeltScriptTest, GoneHomeCompletesOnceWhenTheWatchedAircraftIsSeenAfterTheTarget) {
  const ObjectId watched = Probe(), target = Probe(), stranger = Probe(), owner = Probe(), detector = Probe();
  // The groups are the watched aircraft, the target that must be gone first, and an empty third
  // one. Completion goes to the owner as Command 12.
  const ObjectId home = Script(goneHomeClass, ScriptBlockWriter()
                                                   .Group({W(watched)})
                                                   .Group({W(target)})
                                                   .Group({})
                                                   .Owner(W(owner)),
                               false);
  // A scan hit carries a pointer to the object seen, not its id, and the detector is the sender.
  auto seen = [&](ObjectId who) { From(detector, home, OMSlot::AreaScanHit, reinterpret_cast<OM_Word>(Object3D(who))); };
  seen(watched);
  EXPECT_TRUE(heard.empty()) << "the target stands";
  OM_DestroyObject_(target);
  seen(stranger);
  EXPECT_TRUE(heard.empty()) << "another aircraft";
  seen(watched);
  // The second sighting is sent on purpose: the expectation below holds a single Command, so a
  // repeat would fail it.
  seen(watched);
  EXPECT_EQ(heard, (std::vector<Heard>{{owner, OMSlot::Command, 12, 0, home}}));
}

TEST_F(VeltScriptTest, GoneHomeWithoutAWatchedAircraftNeverCompletes) {
  const ObjectId owner = Probe(), detector = Probe(), other = Probe();
  // With no target group either, nothing is left standing to hold completion back. The silence
  // must come from the empty watched group matching no object.
  const ObjectId home = Script(goneHomeClass, ScriptBlockWriter().Group({}).Group({}).Group({}).Owner(W(owner)), false);
  From(detector, home, OMSlot::AreaScanHit, reinterpret_cast<OM_Word>(Object3D(other)));
  EXPECT_TRUE(heard.empty());
}

// ---- GoChinookGo ----

class EvacuationTest : public VeltScriptTest {
 protected:
  // Transports and attackers are woken before the script exists, so that Dormant can show the
  // script put them to sleep. The objects that must fall are left as they were made, since only
  // their destruction matters.
  void Make(int32_t delay) {
    transports_ = Probes(2);
    attackers_ = Probes(2);
    mustFall_ = Probes(2);
    player_ = Probe();
    for (ObjectId id : transports_) _OM_MakeActive(id);
    for (ObjectId id : attackers_) _OM_MakeActive(id);
    evacuation_ = Script(GoChinookGoClass, ScriptBlockWriter()
                                               .Word(static_cast<uint32_t>(delay))
                                               .Group(Ids(transports_))
                                               .Group(Ids(attackers_))
                                               .Group(Ids(mustFall_))
                                               .Group({W(player_)})
                                               .Owner(0xFFFF));
  }
  // True only when no member of either group is awake; a single woken member makes it false.
  bool Dormant() const {
    for (const auto* g : {&transports_, &attackers_})
      for (ObjectId id : *g)
        if (Active(id)) return false;
    return true;
  }
  std::vector<ObjectId> transports_, attackers_, mustFall_;
  ObjectId player_ = 0, evacuation_ = 0;
};

TEST_F(EvacuationTest, BothGroupsStartWhenTheLastObjectFallsAndTheWarningFollowsTheDelay) {
  Make(400);
  Tick();
  EXPECT_TRUE(Dormant()) << "asleep from the first tick";
  OM_DestroyObject_(mustFall_[0]);
  // One of the two objects still stands, so extra ticks must neither wake a group nor use up the
  // delay.
  Tick(3);
  EXPECT_TRUE(Dormant()) << "one still stands";
  EXPECT_TRUE(heard.empty());
  OM_DestroyObject_(mustFall_[1]);
  // The tick that finds the last object gone wakes the groups and sends message 156. The 400 ms
  // delay starts counting on the tick after it.
  Tick();
  EXPECT_FALSE(Dormant());
  EXPECT_EQ(heard, Announced(player_, evacuation_, {156}));
  heard.clear();
  // Ten ticks of 40 ms bring 400 to exactly 0, which is not yet below zero. The eleventh makes it
  // -40, sends both closing messages and retires the script.
  Tick(10);
  EXPECT_TRUE(heard.empty()) << "the delay reaches exactly 0 on the 10th tick";
  Tick();
  EXPECT_EQ(heard, Announced(player_, evacuation_, {157, 158}));
  EXPECT_FALSE(Active(evacuation_));
}

TEST_F(EvacuationTest, AMessageTargetGoneFirstKeepsTheGroupsDormant) {
  Make(0);
  Tick();
  OM_DestroyObject_(player_);
  OM_DestroyObject_(mustFall_[0]);
  // The target and both objects are gone before the next tick, so the script meets both conditions
  // at once. The missing message target has to win: the script ends without waking anyone.
  OM_DestroyObject_(mustFall_[1]);
  Tick(3);
  EXPECT_TRUE(Dormant());
  EXPECT_FALSE(Active(evacuation_));
  EXPECT_TRUE(heard.empty());
}

TEST_F(VeltScriptTest, EvacuationWithoutAMessageTargetEndsOnItsFirstTick) {
  const ObjectId transport = Probe();
  _OM_MakeActive(transport);
  // The empty fourth group leaves no message target. The script still puts the transport to sleep
  // before it ends, so the transport stays dormant with nothing left to wake it.
  const ObjectId evacuation = Script(
      GoChinookGoClass, ScriptBlockWriter().Word(0).Group({W(transport)}).Group({}).Group({}).Group({}).Owner(0xFFFF));
  Tick();
  EXPECT_FALSE(Active(evacuation));
  EXPECT_FALSE(Active(transport));
  EXPECT_TRUE(heard.empty());
}

// ---- detectGo ----

TEST_F(VeltScriptTest, DetectGoPairsAttackersWithTargetsInTurnOnTheFirstHitOnly) {
  // Two attackers and three targets: attacker 0 gets target 0, attacker 1 gets target 1, and
  // target 2 stays unassigned.
  const std::vector<ObjectId> attackers = Probes(2), targets = Probes(3), stopped = Probes(2);
  const ObjectId detector = Probe();
  for (ObjectId id : stopped) _OM_MakeActive(id);
  const ObjectId ambush = Script(
      detectGoClass, ScriptBlockWriter().Group(Ids(attackers)).Group(Ids(targets)).Group(Ids(stopped)).Owner(0xFFFF),
      false);
  // The hit carries no object. Any scan hit springs the ambush, whatever was seen.
  From(detector, ambush, OMSlot::AreaScanHit, 0);
  EXPECT_EQ(heard, (std::vector<Heard>{{attackers[0], OMSlot::SetTarget, W(targets[0]), 0, ambush},
                                       {attackers[1], OMSlot::SetTarget, W(targets[1]), 0, ambush}}));
  EXPECT_FALSE(Active(stopped[0]) || Active(stopped[1]));
  heard.clear();
  From(detector, ambush, OMSlot::AreaScanHit, 0);
  EXPECT_TRUE(heard.empty());

  // More attackers than targets start the targets again; no targets give
  // nobody a target.
  const std::vector<ObjectId> three = Probes(3), one = Probes(1);
  // With three attackers and one target the target index wraps back to 0 each time, so all three
  // orders name the same object.
  heard.clear();
  From(detector, Script(detectGoClass, ScriptBlockWriter().Group(Ids(three)).Group(Ids(one)).Group({}).Owner(0xFFFF)),
       OMSlot::AreaScanHit, 0);
  EXPECT_EQ(Of(OMSlot::SetTarget).size(), 3u);
  for (const Heard& h : Of(OMSlot::SetTarget)) EXPECT_EQ(h.a, W(one[0]));
  heard.clear();
  const ObjectId lonely = Probe();
  _OM_MakeActive(lonely);
  // An empty target group must skip the pairing, as there is nothing to wrap around. The third
  // group is put to sleep all the same.
  From(detector, Script(detectGoClass, ScriptBlockWriter().Group(Ids(three)).Group({}).Group({W(lonely)}).Owner(0xFFFF)),
       OMSlot::AreaScanHit, 0);
  EXPECT_TRUE(heard.empty());
  EXPECT_FALSE(Active(lonely)) << "the stop still happens";
}

// ---- shipsretreat ----

class RetreatTest : public VeltScriptTest {
 protected:
  // Extents and speeds run in parallel, one pair per ship, so speeds needs at least as many
  // entries as extents. Each ship gets a shape file of its own, because the formation takes its
  // spacing from the loaded shapes.
  void Make(const std::vector<int32_t>& extents, const std::vector<int32_t>& speeds, size_t escortees = 2) {
    ships_.clear();
    for (size_t i = 0; i < extents.size(); ++i) {
      const std::string name = "SHIP" + std::to_string(i) + ".3DW";
      const std::vector<uint8_t> image = scenetest::ShapeImage(extents[i]);
      dir_.Write(name, std::string(image.begin(), image.end()));
      const ObjectId ship = Probe();
      ProbeOf(ship).speed = speeds[i];
      EXPECT_EQ(OM_bSetObjectShape_(&Object3D(ship)->object, name.c_str()), 1);
      ships_.push_back(ship);
    }
    escortees_ = Probes(static_cast<int>(escortees));
    route_ = Probes(3);
    owner_ = Probe();
    killer_ = Probe();
    formation_ = Script(shipsretreatClass, ScriptBlockWriter()
                                               .Group(Ids(ships_))
                                               .Group(Ids(escortees_))
                                               .Group(Ids(route_))
                                               .Owner(W(owner_)));
  }
  // Builds the same message for each listed ship, in list order and with the formation as sender.
  // The order counts, since expectations compare whole sequences.
  std::vector<Heard> ToShips(const std::vector<ObjectId>& who, int slot, OM_Word a, OM_Word b = 0) const {
    std::vector<Heard> out;
    for (ObjectId id : who) out.push_back({id, slot, a, b, formation_});
    return out;
  }
  std::vector<ObjectId> ships_, escortees_, route_;
  ObjectId owner_ = 0, killer_ = 0, formation_ = 0;
};

TEST_F(RetreatTest, SpacingFromTheLargestShipAndSpeedFromTheSlowestIn256ths) {
  Make({700, 260, 512}, {1000, 300, 600});
  Tick();
  // The largest extent, 700, gives 700 / 256 = 2, and the slowest speed, 300, gives 300 / 256 = 1,
  // both rounded down. Order 4 goes to all ships before order 5 goes to any.
  std::vector<Heard> expected = ToShips(ships_, OMSlot::FormationOrder, 4, 2);
  for (const Heard& h : ToShips(ships_, OMSlot::FormationOrder, 5, 1)) expected.push_back(h);
  EXPECT_EQ(Of(OMSlot::FormationOrder), expected);
}

TEST_F(RetreatTest, OrdersRouteAndANewLeader) {
  Make({300, 300, 300}, {600, 600, 600});
  Tick();
  heard.clear();
  // One ship refusing order 1 drops it for all; others always go out.
  ProbeOf(ships_[1]).orderAnswer = 0;
  // A single refusal must keep the order from the willing ships too, so that the formation doesn't
  // split. Once the ship agrees, the 7 is passed on unchanged.
  From(killer_, formation_, OMSlot::FormationOrder, 1, 7);
  EXPECT_TRUE(Of(OMSlot::FormationOrder).empty());
  ProbeOf(ships_[1]).orderAnswer = 1;
  heard.clear();
  From(killer_, formation_, OMSlot::FormationOrder, 1, 7);
  EXPECT_EQ(Of(OMSlot::FormationOrder), ToShips(ships_, OMSlot::FormationOrder, 1, 7));

  // The route, and order 3 at (and past) its end.
  heard.clear();
  // The route has three points and starts at index 0, so the first report sends the ships to point
  // 1 and the second to point 2. The third and fourth find no further point and give order 3 each
  // time.
  From(ships_[0], formation_, OMSlot::RouteFinished);
  EXPECT_EQ(heard, ToShips(ships_, OMSlot::SetTarget, W(route_[1])));
  From(ships_[0], formation_, OMSlot::RouteFinished);
  for (int again = 0; again < 2; ++again) {
    heard.clear();
    From(ships_[0], formation_, OMSlot::RouteFinished);
    EXPECT_EQ(heard, ToShips(ships_, OMSlot::FormationOrder, 3, 0));
  }

  // A non-leader sunk: nothing; the leader sunk: the next living leads.
  heard.clear();
  From(ships_[1], formation_, OMSlot::DestroyedReport, W(killer_));
  EXPECT_TRUE(heard.empty());
  // Ships are lost here by report alone; the probes still exist. The formation must remember that
  // ship 1 was reported lost, and so passes over it to ship 2, which is told to follow itself as
  // leader.
  From(ships_[0], formation_, OMSlot::DestroyedReport, W(killer_));
  EXPECT_EQ(heard, ToShips({ships_[2]}, OMSlot::SetFormationLeader, W(ships_[2])));
  heard.clear();
  From(killer_, formation_, OMSlot::SetSecondaryTarget, W(killer_));
  EXPECT_TRUE(heard.empty()) << "the only ship left leads";
  From(ships_[2], formation_, OMSlot::DestroyedReport, W(killer_));
  // Nothing is cleared since the last check, so this covers both the loss of the last leader,
  // which has no successor, and the order sent afterwards.
  From(killer_, formation_, OMSlot::FormationOrder, 2, 0);
  EXPECT_TRUE(heard.empty()) << "no ship left";
}

TEST_F(RetreatTest, GroupBLossesReachTheOwnerAndItsLastSendsTheShipsOn) {
  Make({300, 300}, {600, 600});
  Tick();
  heard.clear();
  // The owner receives the report with the lost escortee still as sender and the killer as its
  // argument, as if it had come directly.
  From(escortees_[0], formation_, OMSlot::DestroyedReport, W(killer_));
  EXPECT_EQ(heard, (std::vector<Heard>{{owner_, OMSlot::DestroyedReport, W(killer_), 0, escortees_[0]}}));
  heard.clear();
  From(escortees_[1], formation_, OMSlot::DestroyedReport, W(killer_));
  std::vector<Heard> expected = {{owner_, OMSlot::DestroyedReport, W(killer_), 0, escortees_[1]}};
  // No route report has arrived yet, so the ships are sent to the current point, index 0. The
  // owner hears of the loss before the ships get their target.
  for (const Heard& h : ToShips(ships_, OMSlot::SetTarget, W(route_[0]))) expected.push_back(h);
  EXPECT_EQ(heard, expected);
}

TEST_F(RetreatTest, GroupBExhaustedAtTheRoutesEndSendsNothing) {
  Make({300}, {600}, 1);
  Tick();
  // Four reports run past the end of the three-point route. When the last escortee then falls
  // there is no point left to send, and only the owner's report goes out.
  for (int i = 0; i < 4; ++i) From(ships_[0], formation_, OMSlot::RouteFinished);
  heard.clear();
  From(escortees_[0], formation_, OMSlot::DestroyedReport, W(killer_));
  EXPECT_EQ(heard, (std::vector<Heard>{{owner_, OMSlot::DestroyedReport, W(killer_), 0, escortees_[0]}}));
}

// ---- Mad3Cont ----

class NavalControllerTest : public VeltScriptTest {
 protected:
  // Without leaders the three receivers and the player's group are written empty, but they stay in
  // the block, because the groups after them are read by position.
  void Make(int32_t minimum, bool withLeaders = true) {
    enemyShips_ = Probes(2);
    fighters_ = Probes(2);
    friendlyShips_ = Probes(3);
    player_ = Probe();
    other_ = Probe();
    kills_ = Probe();
    objectives_ = Probe();
    describer_ = Probe();
    ScriptBlockWriter block;
    auto leader = [&](ObjectId id) { return withLeaders ? std::vector<uint32_t>{W(id)} : std::vector<uint32_t>{}; };
    block.Word(static_cast<uint32_t>(minimum))
        .Group(leader(kills_))
        .Group(leader(objectives_))
        .Group(leader(describer_))
        .Group(Ids(enemyShips_))
        .Group(Ids(fighters_))
        .Group(Ids(friendlyShips_))
        .Group(leader(player_))
        .Owner(0xFFFF);
    controller_ = Script(Mad3ContClass, block, false);
  }
  // Clears heard first, so an expectation that follows sees the effect of this one loss.
  void Lost(ObjectId who, ObjectId by) {
    heard.clear();
    From(who, controller_, OMSlot::DestroyedReport, W(by));
  }
  std::vector<Heard> Then(std::vector<Heard> a, const std::vector<Heard>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  // Reports carry the controller as sender, unlike relayed queries, which keep the asker.
  Heard Report(OM_Word code) const { return {objectives_, OMSlot::Command, code, 0, controller_}; }
  std::vector<ObjectId> enemyShips_, fighters_, friendlyShips_;
  ObjectId player_ = 0, other_ = 0, kills_ = 0, objectives_ = 0, describer_ = 0, controller_ = 0;
};

TEST_F(NavalControllerTest, CountsEachGroupAndReportsItsCompletionOnce) {
  Make(1);
  // The controller claims the global system object when it is created.
  EXPECT_EQ(OM_SystemObject, controller_);
  Lost(enemyShips_[0], other_);
  EXPECT_EQ(heard, Announced(player_, controller_, {41, 30}));
  Lost(enemyShips_[1], player_);
  // Message 6 comes first when the player made the kill. This loss empties the group of two, so
  // the closing messages follow, and report 11 goes out after all of them.
  EXPECT_EQ(heard, Then(Announced(player_, controller_, {6, 41, 42, 0}), {Report(11)}));
  Lost(fighters_[0], player_);
  EXPECT_EQ(heard, Announced(player_, controller_, {6, 24, 30}));
  Lost(fighters_[1], other_);
  EXPECT_EQ(heard, Then(Announced(player_, controller_, {24, 20, 1}), {Report(12)}));
  Lost(other_, player_);
  EXPECT_TRUE(heard.empty()) << "not watched";
  // Friendly ships: three, at least one to survive.
  Lost(friendlyShips_[0], other_);
  EXPECT_EQ(heard, Announced(player_, controller_, {40}));
  Lost(friendlyShips_[1], other_);
  EXPECT_EQ(heard, Announced(player_, controller_, {40}));
  // Three ships with a minimum of 1: two losses leave 1, which is still enough. The third leaves
  // 0, below the minimum, and brings message 3 and report 14.
  Lost(friendlyShips_[2], other_);
  EXPECT_EQ(heard, Then(Announced(player_, controller_, {40, 3}), {Report(14)}));
}

TEST_F(NavalControllerTest, AFriendlyShipSunkByThePlayerFailsAtOnceAndNothingCountsAfter) {
  // A minimum of 0 could never be missed by counting, so the failure below can only come from the
  // player being the killer.
  Make(0);
  Lost(friendlyShips_[0], player_);
  EXPECT_EQ(heard, Then(Announced(player_, controller_, {40, 3}), {Report(14)}));
  Lost(enemyShips_[0], player_);
  Lost(fighters_[0], player_);
  Lost(friendlyShips_[1], other_);
  EXPECT_TRUE(heard.empty());
}

TEST_F(NavalControllerTest, RelaysQueriesWithTheAskerKept) {
  Make(1);
  heard.clear();
  From(other_, controller_, OMSlot::Command, 37, 0);
  From(other_, controller_, OMSlot::Command, 38, 0);
  // Command 11 is one the controller sends but doesn't relay: it answers 0 and no probe hears it.
  EXPECT_EQ(From(other_, controller_, OMSlot::Command, 11, 0), 0u);
  From(other_, controller_, OMSlot::DescribeObject, W(other_));
  EXPECT_EQ(heard, (std::vector<Heard>{{kills_, OMSlot::Command, 37, 0, other_},
                                       {objectives_, OMSlot::Command, 38, 0, other_},
                                       {describer_, OMSlot::DescribeObject, W(other_), 0, other_}}));
  OM_Send(controller_, OMSlot::Kill, 0);
  EXPECT_EQ(OM_SystemObject, OM_NO_OBJECT) << "released by its Kill";
}

TEST_F(NavalControllerTest, EmptyLeaderGroupsReachNobody) {
  Make(1, false);
  Lost(enemyShips_[0], other_);
  // The second loss completes the enemy group, so its messages and report fall due here with
  // nobody to receive them.
  Lost(enemyShips_[1], other_);
  From(other_, controller_, OMSlot::Command, 37, 0);
  From(other_, controller_, OMSlot::DescribeObject, W(other_));
  EXPECT_TRUE(heard.empty());
}

// ---- ZedriCP ----

class ProximityTest : public VeltScriptTest {
 protected:
  // An empty groupB stands for the two default wingmen, so an empty second group can't be asked
  // for through this parameter. The first word is the range, 5000.
  void Make(std::vector<uint32_t> groupB = {}) {
    fighter_ = Probe();
    convoy_ = Probe();
    target_ = Probe();
    wingmen_ = Probes(2);
    if (groupB.empty()) groupB = Ids(wingmen_);
    trigger_ = Script(ZedriCPClass, ScriptBlockWriter()
                                        .Word(5000)
                                        .Group({W(fighter_)})
                                        .Group(groupB)
                                        .Group({W(convoy_)})
                                        .Group({W(target_)})
                                        .Owner(0xFFFF));
  }
  // Offsets are taken from the convoy, which stays where Probe put it. Height comes last and grows
  // downwards, so a negative dy lifts the fighter.
  void Place(int32_t dx, int32_t dz, int32_t dy) {
    GameObject3D* f = Object3D(fighter_);
    f->object.x = dx;
    f->object.z = dz;
    f->object.y = -5000 + dy;
  }
  ObjectId fighter_ = 0, convoy_ = 0, target_ = 0, trigger_ = 0;
  std::vector<ObjectId> wingmen_;
};

TEST_F(ProximityTest, TriggersStrictlyInsideTheRangeWhateverTheHeight) {
  Make();
  Place(3000, 4000, -900000);  // exactly 5000 across, high above
  Tick(3);
  EXPECT_TRUE(heard.empty());
  EXPECT_TRUE(Active(trigger_));
  // One unit less in z gives the root of 24,992,001, about 4999.2, just inside the range. The
  // height of 900,000 would put it far outside if it counted.
  Place(3000, 3999, -900000);  // 4999.2
  Tick();
  EXPECT_EQ(heard, (std::vector<Heard>{{fighter_, OMSlot::SetTarget, W(target_), 0, trigger_},
                                       {wingmen_[0], OMSlot::SetSecondaryTarget, W(convoy_), 0, trigger_},
                                       {wingmen_[1], OMSlot::SetSecondaryTarget, W(convoy_), 0, trigger_}}));
  EXPECT_FALSE(Active(trigger_));
  heard.clear();
  Tick(3);
  EXPECT_TRUE(heard.empty()) << "once";
}

TEST_F(ProximityTest, AWatchedObjectGoneFirstSleepsWithoutOrders) {
  Make();
  // The fighter is gone before the first tick, so there is no distance to measure. The trigger
  // must retire instead of ordering the wingmen.
  OM_DestroyObject_(fighter_);
  Tick();
  EXPECT_FALSE(Active(trigger_));
  EXPECT_TRUE(heard.empty());
}

TEST_F(VeltScriptTest, ProximityWithEmptyWatchedGroupsSleeps) {
  const ObjectId b = Probe();
  const ObjectId trigger =
      Script(ZedriCPClass, ScriptBlockWriter().Word(INT32_MAX).Group({}).Group({W(b)}).Group({}).Group({}).Owner(0xFFFF));
  Tick();
  EXPECT_FALSE(Active(trigger));
  EXPECT_TRUE(heard.empty());
}

}  // namespace
