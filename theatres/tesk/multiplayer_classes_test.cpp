// The two-side mission controller, its objective watchers, the attack
// release, the target sharing and the interception, driven by probe units
// that log what they hear.
#include <gtest/gtest.h>

#include "engine/objects/class_registry.h"
#include "engine/objects/message_table.h"
#include "engine/view/game_view.h"
#include "theatres/script_classes.h"
#include "theatres/unit_probes.h"

namespace {

using namespace scriptprobe;

std::string Text(int32_t m) { return stGetMessageString_(m); }
std::string Sound(int32_t m) { return ftGetWAVFileName_(m); }

class MultiplayerTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    for (ObjectClass* c : {&MultiplayerControlClass, &Moroc_multi_planecheckClass, &Moroc_multi_TruckClass,
                           &Moroc_Multi_2_RwayDeadClass, &Moroc_Multi_2_PlanesDeadClass, &Moroc_multi_HomeClass,
                           &attackClass, &Moroc_multi_PlaneAttackClass, &FollowMeClass})
      OM_CreateClass_(c);
  }
  static Heard Shown(ObjectId to, int32_t m, ObjectId from) { return {to, OMSlot::ShowMessage, 0, from, Text(m)}; }
  static Heard Spoken(ObjectId to, int32_t m, ObjectId from) { return {to, OMSlot::SpeakMessage, 0, from, Sound(m)}; }
  static Heard Cmd(ObjectId to, OM_Word code, ObjectId from) { return {to, OMSlot::Command, code, from, ""}; }
  static Heard Sent(ObjectId to, int slot, OM_Word a, ObjectId from) { return {to, slot, a, from, ""}; }
};

// ---- MultiplayerControl ----

struct Sides {
  ObjectId both, bonusB, failB, secondaryA, keeperA, playerA, keeperB, playerB1, playerB2, describer, watcher1, watcher2,
      outsider;
};

TEST_F(MultiplayerTest, MultiplayerControlKeepsEachSidesObjectivesApart) {
  Sides s{};
  for (ObjectId* id : {&s.both, &s.bonusB, &s.failB, &s.secondaryA, &s.keeperA, &s.playerA, &s.keeperB, &s.playerB1,
                       &s.playerB2, &s.describer, &s.watcher1, &s.watcher2, &s.outsider})
    *id = Probe();
  using G = std::vector<uint32_t>;
  // Guards: side A's secondary unguarded, side B's bonus guarded.
  qorfmt::ScriptBlockWriter w;
  w.Word(0).Word(0).Word(0).Word(1);
  const G groups[16] = {{s.both}, {s.secondaryA}, {}, {}, {s.keeperA}, {s.playerA}, {s.both}, {}, {s.bonusB},
                        {s.failB}, {s.keeperB}, {s.playerB1, s.playerB2}, {}, {}, {s.describer},
                        {s.watcher1, s.watcher2}};
  for (const G& g : groups) w.Group(g);
  w.Owner(0xFFFF);
  const ObjectId mc = Script(MultiplayerControlClass, w);
  EXPECT_EQ(OM_SystemObject, mc);

  OM_Send(mc, OMSlot::PostCreate);
  EXPECT_EQ(Take(), (std::vector<Heard>{Cmd(s.keeperB, 13, mc)}));

  // A guarded bonus fails at its Notify: side B's players see text 5.
  From(s.bonusB, mc, OMSlot::Notify);
  EXPECT_EQ(Take(), (std::vector<Heard>{Shown(s.playerB1, 5, mc), Shown(s.playerB2, 5, mc), Cmd(s.keeperB, 49, mc)}));
  // Unguarded secondary of side A completes.
  From(s.secondaryA, mc, OMSlot::Notify);
  EXPECT_EQ(Take(), (std::vector<Heard>{Shown(s.playerA, 1, mc), Cmd(s.keeperA, 12, mc)}));
  // One member of both primary groups completes both sides' primaries.
  const std::vector<Heard> bothPrimaries = {Shown(s.playerA, 0, mc), Cmd(s.keeperA, 11, mc), Shown(s.playerB1, 0, mc),
                                            Shown(s.playerB2, 0, mc), Cmd(s.keeperB, 11, mc)};
  From(s.both, mc, OMSlot::Notify);
  EXPECT_EQ(Take(), bothPrimaries);
  // Side B fails; from then on it hears nothing, side A still does.
  From(s.failB, mc, OMSlot::Notify);
  EXPECT_EQ(Take(), (std::vector<Heard>{Shown(s.playerB1, 3, mc), Shown(s.playerB2, 3, mc), Cmd(s.keeperB, 14, mc)}));
  From(s.both, mc, OMSlot::Notify);
  EXPECT_EQ(Take(), (std::vector<Heard>{Shown(s.playerA, 0, mc), Cmd(s.keeperA, 11, mc)}));
  From(s.bonusB, mc, OMSlot::Notify);
  From(s.outsider, mc, OMSlot::Notify);
  EXPECT_TRUE(Take().empty());

  // The objectives query goes to the asker's side; from neither side it
  // answers 0 and goes nowhere, and a query without a block answers 0.
  ObjectiveQuery query{nullptr, s.playerB2};
  From(s.playerB2, mc, OMSlot::Command, GAMEVIEW_COMMAND_OBJECTIVES, reinterpret_cast<OM_Word>(&query));
  EXPECT_EQ(Take(), (std::vector<Heard>{Cmd(s.keeperB, 38, s.playerB2)}));
  query.player = s.playerA;
  From(s.playerA, mc, OMSlot::Command, GAMEVIEW_COMMAND_OBJECTIVES, reinterpret_cast<OM_Word>(&query));
  EXPECT_EQ(Take(), (std::vector<Heard>{Cmd(s.keeperA, 38, s.playerA)}));
  query.player = s.outsider;
  EXPECT_EQ(From(s.outsider, mc, OMSlot::Command, GAMEVIEW_COMMAND_OBJECTIVES, reinterpret_cast<OM_Word>(&query)), 0u);
  EXPECT_EQ(From(s.playerA, mc, OMSlot::Command, GAMEVIEW_COMMAND_OBJECTIVES, 0), 0u);
  EXPECT_EQ(From(s.playerA, mc, OMSlot::Command, 11, 0), 0u);
  EXPECT_TRUE(Take().empty());

  // An empty report target: destroyed reports still reach group 15, as
  // from the dying object.
  From(s.outsider, mc, OMSlot::DestroyedReport, s.playerA);
  EXPECT_EQ(Take(), (std::vector<Heard>{Sent(s.watcher1, OMSlot::DestroyedReport, s.playerA, s.outsider),
                                        Sent(s.watcher2, OMSlot::DestroyedReport, s.playerA, s.outsider)}));
  From(s.playerA, mc, OMSlot::DescribeObject, s.both);
  EXPECT_EQ(Take(), (std::vector<Heard>{Sent(s.describer, OMSlot::DescribeObject, s.both, s.playerA)}));

  Remove(mc);
  EXPECT_EQ(OM_SystemObject, OM_NO_OBJECT);
}

TEST_F(MultiplayerTest, MultiplayerControlGuardsAtPostCreateInOrder) {
  const ObjectId keeperA = Probe(), keeperB = Probe(), secondaryB = Probe(), playerB = Probe();
  qorfmt::ScriptBlockWriter w;
  w.Word(1).Word(1).Word(1).Word(1);
  for (int g = 0; g < 16; ++g)
    w.Group(g == 4 ? std::vector<uint32_t>{keeperA}
            : g == 10 ? std::vector<uint32_t>{keeperB}
            : g == 7 ? std::vector<uint32_t>{secondaryB}
            : g == 11 ? std::vector<uint32_t>{playerB}
                      : std::vector<uint32_t>{});
  const ObjectId mc = Script(MultiplayerControlClass, w.Owner(0xFFFF));
  OM_Send(mc, OMSlot::PostCreate);
  EXPECT_EQ(Take(), (std::vector<Heard>{Cmd(keeperA, 12, mc), Cmd(keeperB, 12, mc), Cmd(keeperA, 13, mc),
                                        Cmd(keeperB, 13, mc)}));
  // A guarded secondary fails: text 4 and Command 48.
  From(secondaryB, mc, OMSlot::Notify);
  EXPECT_EQ(Take(), (std::vector<Heard>{Shown(playerB, 4, mc), Cmd(keeperB, 48, mc)}));
  // A second controller set up later leaves the first the system object.
  const ObjectId second = Script(MultiplayerControlClass, w);
  EXPECT_EQ(OM_SystemObject, mc);
  Remove(second);
}

// ---- The objective watchers ----

TEST_F(MultiplayerTest, PollingWatchersSignalOnceAtTheirCheck) {
  const struct {
    ObjectClass* c;
    int members;
    std::vector<int> dead, deleted;
    int signalTick;  // 40-ms ticks; 0: never within 400 ticks
  } cases[] = {
      {&Moroc_multi_TruckClass, 5, {1, 3}, {}, 52},        // three alive of five: below four at 2048 ms
      {&Moroc_multi_TruckClass, 5, {1}, {}, 0},            // four alive
      {&Moroc_multi_TruckClass, 5, {}, {0, 4}, 52},        // deleted members are not alive
      {&Moroc_multi_planecheckClass, 2, {}, {0, 1}, 52},   // all deleted
      {&Moroc_multi_planecheckClass, 2, {0}, {}, 0},       // one alive
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.c->name);
    SCOPED_TRACE(&c - cases);
    heard.clear();
    const std::vector<ObjectId> members = Probes(c.members);
    const ObjectId owner = Probe();
    for (int i : c.dead) ProbeOf(members[static_cast<size_t>(i)]).alive = 0;
    const ObjectId watch = Script(*c.c, qorfmt::ScriptBlockWriter().Group(Ids(members)).Owner(owner));
    OM_Send(watch, OMSlot::PostCreate);
    _OM_MakeActive(watch);
    for (int i : c.deleted) OM_DestroyObject_(members[static_cast<size_t>(i)]);
    std::vector<int> signals;
    for (int tick = 1; tick <= 400; ++tick) {
      Ticks(1);
      for (const Heard& h : Take(OMSlot::Notify)) {
        EXPECT_EQ(h, Sent(owner, OMSlot::Notify, 0, watch));
        signals.push_back(tick);
      }
    }
    EXPECT_EQ(signals, c.signalTick ? std::vector<int>{c.signalTick} : std::vector<int>{});
    Remove(watch);
  }
}

TEST_F(MultiplayerTest, CountingWatchersCountEachMemberOnce) {
  // The destroyed reports of aircraft and the hits of detectors count each
  // member once, and signal from the fourth on; the runway watcher signals
  // at every report of a member.
  const struct {
    ObjectClass* c;
    int slot;
    bool groupB;  // the counted members are group B (group A is read and unused)
    std::vector<int> reports;  // members reporting, in order (-1: an outsider)
    std::vector<int> signalled;  // indices into reports that signal
  } cases[] = {
      {&Moroc_Multi_2_PlanesDeadClass, OMSlot::DestroyedReport, false, {0, 0, 1, -1, 2, 1, 3, 4, 4}, {6, 7}},
      {&Moroc_multi_HomeClass, OMSlot::AreaScanHit, true, {0, 1, 1, 2, 3, 4}, {4, 5}},
      {&Moroc_Multi_2_RwayDeadClass, OMSlot::DestroyedReport, false, {0, -1, 0, 1}, {0, 2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.c->name);
    heard.clear();
    const std::vector<ObjectId> members = Probes(5);
    const ObjectId owner = Probe(), outsider = Probe(), unused = Probe();
    qorfmt::ScriptBlockWriter w;
    if (c.groupB) w.Group({unused});
    const ObjectId watch = Script(*c.c, w.Group(Ids(members)).Owner(owner));
    OM_Send(watch, OMSlot::PostCreate);
    std::vector<int> signalled;
    for (size_t i = 0; i < c.reports.size(); ++i) {
      const ObjectId from = c.reports[i] < 0 ? outsider : members[static_cast<size_t>(c.reports[i])];
      From(from, watch, c.slot, 0);
      if (!Take(OMSlot::Notify).empty()) signalled.push_back(static_cast<int>(i));
    }
    EXPECT_EQ(signalled, c.signalled);
    // The unused group A of the hit counter does not count.
    From(unused, watch, c.slot, 0);
    EXPECT_TRUE(Take(OMSlot::Notify).empty());
  }
}

// ---- attack ----

TEST_F(MultiplayerTest, AttackReleasesItsAircraftInTurnOnceADetectorHasSeen) {
  const std::vector<ObjectId> aircraft = Probes(2);
  const ObjectId detector = Probe(), other = Probe();
  _OM_MakeActive(detector);
  const ObjectId attack = Script(attackClass, qorfmt::ScriptBlockWriter().Group(Ids(aircraft)).Group({detector}).Owner(0xFFFF));
  _OM_MakeActive(attack);
  // A hit from outside group B does not arm.
  From(other, attack, OMSlot::AreaScanHit, 0);
  Ticks(1000);
  EXPECT_TRUE(Take().empty());
  EXPECT_TRUE(Active(detector));

  From(detector, attack, OMSlot::AreaScanHit, 0);
  std::vector<std::pair<int, ObjectId>> releases;
  int gone = 0;
  for (int tick = 1; tick <= 2000 && !gone; ++tick) {
    Ticks(1);
    for (const Heard& h : Take(OMSlot::TakeOffMessage)) {
      EXPECT_EQ(h.sender, attack);
      releases.push_back({tick, h.to});
    }
    if (tick == 5) From(detector, attack, OMSlot::AreaScanHit, 0);  // a second hit changes nothing
    if (!Exists(attack)) gone = tick;
  }
  EXPECT_FALSE(Active(detector));  // its scan has done its work
  // 30720 ms are 768 ticks; a countdown at exactly 0 waits one more. The
  // object asks to be deleted at the next expiry, and the object manager
  // deletes it at the start of the following tick.
  EXPECT_EQ(releases, (std::vector<std::pair<int, ObjectId>>{{1, aircraft[0]}, {770, aircraft[1]}}));
  EXPECT_EQ(gone, 770 + 769 + 1);
}

// ---- Moroc_multi_PlaneAttack ----

TEST_F(MultiplayerTest, PlaneAttackSharesTargetsInTurnAndFallsBack) {
  const struct {
    int attackers;
    std::vector<int> deletedAttackers, deletedTargets;
    std::vector<std::pair<int, int>> shared;  // attacker, target
  } cases[] = {
      {4, {}, {}, {{0, 0}, {1, 1}, {2, 0}, {3, 1}}},
      {3, {0}, {}, {{1, 0}, {2, 1}}},  // a deleted attacker is skipped
      {3, {}, {0}, {{0, 1}, {1, 1}, {2, 1}}},  // a deleted target is stepped over
      {2, {}, {0, 1}, {}},                     // no target: nobody gets one
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    heard.clear();
    const std::vector<ObjectId> attackers = Probes(c.attackers), targets = Probes(2);
    const ObjectId fallback = Probe();
    const ObjectId pa = Script(Moroc_multi_PlaneAttackClass, qorfmt::ScriptBlockWriter()
                                                                 .Group(Ids(attackers))
                                                                 .Group(Ids(targets))
                                                                 .Group({fallback})
                                                                 .Owner(0xFFFF));
    OM_Send(pa, OMSlot::PostCreate);
    _OM_MakeActive(pa);
    for (int i : c.deletedAttackers) OM_DestroyObject_(attackers[static_cast<size_t>(i)]);
    for (int i : c.deletedTargets) OM_DestroyObject_(targets[static_cast<size_t>(i)]);
    Ticks(3);  // one pass only
    std::vector<Heard> expected;
    for (auto [a, t] : c.shared)
      expected.push_back(Sent(attackers[static_cast<size_t>(a)], OMSlot::SetSecondaryTarget,
                              targets[static_cast<size_t>(t)], pa));
    EXPECT_EQ(Take(), expected);

    // An attacker that asks gets the first target standing, else the fallback.
    const ObjectId asker = attackers.back();
    From(asker, pa, OMSlot::FormationQuery);
    if (c.deletedTargets.size() == 2)
      EXPECT_EQ(Take(), (std::vector<Heard>{Sent(asker, OMSlot::SetTarget, fallback, pa)}));
    else
      EXPECT_EQ(Take(), (std::vector<Heard>{Sent(asker, OMSlot::SetSecondaryTarget,
                                                 targets[c.deletedTargets.empty() ? 0 : 1], pa)}));
    Remove(pa);
  }
}

// ---- FollowMe ----

class FollowMeTest : public MultiplayerTest {
 protected:
  void SetUp() override {
    MultiplayerTest::SetUp();
    follower = Probe(0, -5000, 0);
    leader = Probe(400000, -5000, 0);
    landing = Probe(2000000, 0, 0);
    destination = Probe(-2000000, 0, 0);
    owner = Probe();
  }
  ObjectId Start(int32_t arrival) {
    fm = Script(FollowMeClass, qorfmt::ScriptBlockWriter()
                                   .Word(static_cast<uint32_t>(arrival))
                                   .Group({follower})
                                   .Group({leader})
                                   .Group({landing})
                                   .Group({destination})
                                   .Owner(owner));
    OM_Send(fm, OMSlot::PostCreate);
    _OM_MakeActive(fm);
    // The landing place's position is taken now: moving it later changes nothing.
    Place(landing, 2000000, 0, 1);
    return fm;
  }
  // One evaluation: 10240 ms are 256 ticks, and one more for a countdown at 0.
  std::vector<Heard> Evaluate() {
    Ticks(256);
    EXPECT_TRUE(Take().empty());
    Ticks(1);
    return Take();
  }
  std::vector<Heard> Intercepted() {
    return {Sent(follower, OMSlot::SetTarget, landing, fm), Shown(leader, 82, fm), Spoken(leader, 82, fm),
            Shown(leader, 13, fm), Spoken(leader, 13, fm), Cmd(owner, 26, fm)};
  }
  ObjectId follower, leader, landing, destination, owner, fm = OM_NO_OBJECT;
};

TEST_F(FollowMeTest, TheLeaderWithinRangeTalksTheFollowerDownOnce) {
  Start(0);
  Place(leader, 300000, -5000, 0);  // exactly 300000: not close
  EXPECT_EQ(Evaluate(), (std::vector<Heard>{Sent(follower, OMSlot::SetTarget, destination, fm)}));
  // 299999.38 on the diagonal truncates to 299999.
  Place(leader, 212132, -5000, 212132);
  EXPECT_EQ(Evaluate(), Intercepted());
  // Still close: the order again, nothing else.
  EXPECT_EQ(Evaluate(), (std::vector<Heard>{Sent(follower, OMSlot::SetTarget, landing, fm)}));
  // Falling back: the follower's own course, Command 27 once.
  Place(leader, 0, -5000, 300001);
  EXPECT_EQ(Evaluate(), (std::vector<Heard>{Sent(follower, OMSlot::SetTarget, destination, fm), Cmd(owner, 27, fm)}));
  EXPECT_EQ(Evaluate(), (std::vector<Heard>{Sent(follower, OMSlot::SetTarget, destination, fm)}));
  // A new approach repeats the calls.
  Place(leader, 0, 290000, 0);
  EXPECT_EQ(Evaluate(), Intercepted());
  // Within the default arrival distance (0 in the block: 500000) over the
  // ground of the landing place, whatever the height.
  Place(follower, 1500001, -900000, 0);
  Place(leader, 1500001, -900000, 1000);
  EXPECT_EQ(Evaluate(), (std::vector<Heard>{Sent(follower, OMSlot::SetTarget, landing, fm), Cmd(owner, 28, fm)}));
  // Arrived: no more orders; landing then completes.
  EXPECT_TRUE(Evaluate().empty());
  From(follower, fm, OMSlot::LandingComplete);
  EXPECT_EQ(Take(), (std::vector<Heard>{Cmd(owner, 11, fm)}));
  Ticks(1);
  EXPECT_FALSE(Active(fm));
}

TEST_F(FollowMeTest, InterceptionAndArrivalInOneEvaluation) {
  Start(100000);
  Place(follower, 1900001, -5000, 0);
  Place(leader, 1900001, -5000, 5000);
  std::vector<Heard> expected = Intercepted();
  expected.push_back(Cmd(owner, 28, fm));
  EXPECT_EQ(Evaluate(), expected);
}

TEST_F(FollowMeTest, TheStoryEndsBadlyOrNotAtAll) {
  const struct {
    const char* what;
    int event;  // 0 lands before arriving, 1 shot by the leader, 2 shot by another, 3 leader deleted
    std::vector<OM_Word> commands;
  } cases[] = {
      {"lands early", 0, {14}},
      {"shot down by the leader", 1, {14}},
      {"shot down by another", 2, {}},
      {"the leader is gone", 3, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    heard.clear();
    Place(leader, 400000, -5000, 0);
    Start(0);
    const ObjectId other = Probe();
    switch (c.event) {
      case 0: From(follower, fm, OMSlot::LandingComplete); break;
      case 1: From(follower, fm, OMSlot::DestroyedReport, leader); break;
      case 2: From(follower, fm, OMSlot::DestroyedReport, other); break;
      case 3:
        OM_DestroyObject_(leader);
        From(follower, fm, OMSlot::DestroyedReport, other);
        Ticks(1);
        break;
    }
    std::vector<OM_Word> commands;
    for (const Heard& h : Take(OMSlot::Command)) commands.push_back(h.a);
    EXPECT_EQ(commands, c.commands);
    Ticks(600);
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(Active(fm));
    if (c.event == 3) leader = Probe(400000, -5000, 0);
    Remove(fm);
  }
}

TEST_F(FollowMeTest, SideTwoTurnsFriendOfBothOthers) {
  Start(0);
  EXPECT_EQ(classIsObjectEnemy_(2, 1), 0);
  EXPECT_EQ(classIsObjectEnemy_(1, 2), 0);
  EXPECT_EQ(classIsObjectEnemy_(0, 2), 0);
  EXPECT_EQ(classIsObjectEnemy_(2, 0), 0);
}

}  // namespace
