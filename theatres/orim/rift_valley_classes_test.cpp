// The Rift Valley library's watchers and triggers, its follow-the-stronger-
// side steering and its helicopter landings, driven by probe units that log
// what they hear and report as units do.
#include <gtest/gtest.h>

#include <climits>

#include "engine/objects/class_registry.h"
#include "engine/objects/message_table.h"
#include "theatres/script_classes.h"
#include "theatres/unit_probes.h"

namespace {

using namespace scriptprobe;

std::string Text(int32_t m) { return stGetMessageString_(m); }

class RiftValleyTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    for (ObjectClass* c : {&Moroc_multi_planes_deadClass, &test_for_lear_deathClass, &mm3_plane_deathClass,
                           &test_for_tgt_deathClass, &Planes_Dead_Obj_DoneClass, &MM3DetectClass, &hercdetectClass,
                           &WaitClass, &MM3FollowMeClass, &HeliLandClass})
      OM_CreateClass_(c);
  }
  static Heard Sent(ObjectId to, int slot, OM_Word a, ObjectId from) { return {to, slot, a, from, ""}; }
  static Heard Shown(ObjectId to, int32_t m, ObjectId from) { return {to, OMSlot::ShowMessage, 0, from, Text(m)}; }
  static size_t Notifies() { return Take(OMSlot::Notify).size(); }
  // A detector reports a found object (its 3D object) to a trigger.
  void Sees(ObjectId detector, ObjectId trigger, ObjectId found) {
    From(detector, trigger, OMSlot::AreaScanHit, reinterpret_cast<OM_Word>(ProbeOf(found).object3D));
  }
};

// ---- Destruction watchers ----

TEST_F(RiftValleyTest, DestructionWatchersSignalOrRelay) {
  const ObjectId owner = Probe(), a = Probe(), b = Probe(), stranger = Probe(), dying = Probe();
  // mm3_plane_death: one Notify per entry of A naming the killer.
  const ObjectId planeDeath = Script(mm3_plane_deathClass, qorfmt::ScriptBlockWriter().Group({a, b, a}).Owner(owner));
  for (const auto& [killer, notifies] : {std::pair{a, 2u}, {b, 1u}, {stranger, 0u}}) {
    From(dying, planeDeath, OMSlot::DestroyedReport, killer);
    EXPECT_EQ(Notifies(), notifies);
  }
  // test_for_lear_death: every report, the same object's again too.
  const ObjectId learDeath = Script(test_for_lear_deathClass, qorfmt::ScriptBlockWriter().Group({a}).Owner(owner));
  for (int i = 0; i < 2; ++i) {
    From(dying, learDeath, OMSlot::DestroyedReport, stranger);
    EXPECT_EQ(Take(), (std::vector<Heard>{Sent(owner, OMSlot::Notify, 0, learDeath)}));
  }
  // test_for_tgt_death: relayed to every member of B as from the dying object.
  const ObjectId tgtDeath = Script(test_for_tgt_deathClass, qorfmt::ScriptBlockWriter().Group({stranger}).Group({a, b}).Owner(owner));
  From(dying, tgtDeath, OMSlot::DestroyedReport, stranger);
  EXPECT_EQ(Take(), (std::vector<Heard>{Sent(a, OMSlot::DestroyedReport, stranger, dying),
                                        Sent(b, OMSlot::DestroyedReport, stranger, dying)}));
  const ObjectId nobody = Script(test_for_tgt_deathClass, qorfmt::ScriptBlockWriter().Group({a}).Group({}).Owner(owner));
  From(dying, nobody, OMSlot::DestroyedReport, stranger);
  EXPECT_TRUE(Take().empty());
  for (ObjectId s : {planeDeath, learDeath, tgtDeath, nobody}) Remove(s);
}

TEST_F(RiftValleyTest, DeadAircraftCountedAtEachCheck) {
  // 5120 ms are 128 ticks; a countdown at exactly 0 waits one more.
  constexpr int kFirstCheck = 129, kPeriodTicks = 129;
  const struct {
    const char* what;
    int dead, deleted;     // of six aircraft: answering IsAlive 0, then deleted among those
    int setTarget;         // before the first check: 0 none, 1 a stranger, 2 B's leader, 3 C's leader
    bool emptyLeaders;     // groups B and C empty: their leaders read 0xFFFF
    int setTargetAfter;    // the same, between the first and the second check
    std::vector<int> checks;  // checks (1-based) that signal, within five
  } cases[] = {
      {"four dead, mode 0", 4, 0, 0, false, 0, {}},
      {"four dead, SetTarget names C's leader later", 4, 0, 0, false, 3, {2}},
      {"four dead, B's leader", 4, 0, 2, false, 0, {1}},
      {"four dead, a stranger", 4, 0, 1, false, 0, {}},
      {"three dead", 3, 0, 2, false, 0, {}},
      {"four dead, one deleted", 4, 1, 3, false, 0, {}},
      {"empty B and C", 4, 0, 1, true, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    heard.clear();
    const std::vector<ObjectId> aircraft = Probes(6);
    const ObjectId owner = Probe(), leaderB = Probe(), leaderC = Probe(), other = Probe(), stranger = Probe();
    for (int i = 0; i < c.dead; ++i) ProbeOf(aircraft[static_cast<size_t>(i)]).alive = 0;
    const std::vector<uint32_t> b = c.emptyLeaders ? std::vector<uint32_t>{} : std::vector<uint32_t>{leaderB, other};
    const std::vector<uint32_t> cc = c.emptyLeaders ? std::vector<uint32_t>{} : std::vector<uint32_t>{leaderC};
    const ObjectId watch = Script(Planes_Dead_Obj_DoneClass,
                                  qorfmt::ScriptBlockWriter().Word(7).Group(Ids(aircraft)).Group(b).Group(cc).Group({other}).Owner(owner));
    _OM_MakeActive(watch);
    for (int i = 0; i < c.deleted; ++i) OM_DestroyObject_(aircraft[static_cast<size_t>(i)]);
    const ObjectId names[] = {OM_NO_OBJECT, stranger, leaderB, leaderC};
    // The first tick starts it (PostCreate), then SetTarget may come.
    Ticks(1);
    if (c.setTarget) From(other, watch, OMSlot::SetTarget, names[c.setTarget]);
    std::vector<int> signalled;
    for (int tick = 2; tick <= kFirstCheck + 4 * kPeriodTicks; ++tick) {
      Ticks(1);
      if (tick == kFirstCheck + 1 && c.setTargetAfter) From(other, watch, OMSlot::SetTarget, names[c.setTargetAfter]);
      if (Notifies()) signalled.push_back(1 + (tick - kFirstCheck) / kPeriodTicks);
    }
    EXPECT_EQ(signalled, c.checks);
    Remove(watch);
  }
}

TEST_F(RiftValleyTest, PlanesDeadSignalsAtTheFirstCheckWithFourDead) {
  // Moroc_multi_planes_dead: four of five dead; the same with one of the
  // four deleted counts three.
  for (const bool oneDeleted : {false, true}) {
    SCOPED_TRACE(oneDeleted);
    heard.clear();
    const std::vector<ObjectId> aircraft = Probes(5);
    const ObjectId owner = Probe();
    for (int i = 0; i < 4; ++i) ProbeOf(aircraft[static_cast<size_t>(i)]).alive = 0;
    const ObjectId watch = Script(Moroc_multi_planes_deadClass, qorfmt::ScriptBlockWriter().Group(Ids(aircraft)).Owner(owner));
    OM_Send(watch, OMSlot::PostCreate);
    _OM_MakeActive(watch);
    if (oneDeleted) OM_DestroyObject_(aircraft[0]);
    std::vector<int> ticks;
    for (int tick = 1; tick <= 600; ++tick) {
      Ticks(1);
      if (Notifies()) ticks.push_back(tick);
    }
    EXPECT_EQ(ticks, oneDeleted ? std::vector<int>{} : std::vector<int>{129});
    Remove(watch);
  }
}

// ---- Detection triggers ----

TEST_F(RiftValleyTest, MM3DetectFiresOnceForTheWatchedObjectSeenByItsDetectors) {
  const ObjectId owner = Probe(), detector = Probe(), outsider = Probe(), watched = Probe(), other = Probe();
  const ObjectId detect = Script(MM3DetectClass, qorfmt::ScriptBlockWriter().Group({detector}).Group({watched, other}).Owner(owner));
  _OM_MakeActive(detect);
  Sees(outsider, detect, watched);  // a detector outside A
  Sees(detector, detect, other);    // another object
  From(detector, detect, OMSlot::AreaScanHit, 0);  // no object at all
  EXPECT_TRUE(Take().empty());
  Sees(detector, detect, watched);
  EXPECT_EQ(Take(), (std::vector<Heard>{Sent(owner, OMSlot::Notify, 0, detect)}));
  Sees(detector, detect, watched);
  EXPECT_TRUE(Take().empty());
  Ticks(1);
  EXPECT_FALSE(Active(detect));
  // An empty group B watches nothing.
  const ObjectId blind = Script(MM3DetectClass, qorfmt::ScriptBlockWriter().Group({detector}).Group({}).Owner(owner));
  Sees(detector, blind, watched);
  EXPECT_TRUE(Take().empty());
  Remove(detect);
  Remove(blind);
}

TEST_F(RiftValleyTest, HercdetectTellsItsOwnerOnce) {
  const ObjectId owner = Probe(), anyone = Probe(), watched = Probe(), other = Probe();
  const ObjectId detect = Script(hercdetectClass, qorfmt::ScriptBlockWriter().Group({other}).Group({watched}).Owner(owner));
  Sees(anyone, detect, other);
  EXPECT_TRUE(Take().empty());
  Sees(anyone, detect, watched);
  Sees(other, detect, watched);
  EXPECT_EQ(Take(), (std::vector<Heard>{Sent(owner, OMSlot::Command, 11, detect)}));
  const ObjectId blind = Script(hercdetectClass, qorfmt::ScriptBlockWriter().Group({other}).Group({}).Owner(owner));
  Sees(anyone, blind, watched);
  EXPECT_TRUE(Take().empty());
  Remove(detect);
  Remove(blind);
}

TEST_F(RiftValleyTest, WaitHoldsItsGroupUntilADetectorReports) {
  for (const bool placedActive : {true, false}) {
    SCOPED_TRACE(placedActive);
    const std::vector<ObjectId> sleepers = Probes(2);
    const ObjectId detector = Probe(), outsider = Probe();
    for (ObjectId id : {sleepers[0], sleepers[1], detector}) _OM_MakeActive(id);
    const ObjectId wait = Script(WaitClass, qorfmt::ScriptBlockWriter().Group(Ids(sleepers)).Group({detector}).Owner(0xFFFF));
    if (placedActive) _OM_MakeActive(wait);
    Ticks(2);
    // Placed active, the first tick puts group A and itself to sleep.
    EXPECT_EQ(Active(sleepers[0]), !placedActive);
    EXPECT_EQ(Active(sleepers[1]), !placedActive);
    EXPECT_FALSE(Active(wait));
    for (ObjectId id : sleepers) OM_MakeBenign_(id);
    Sees(outsider, wait, outsider);
    Ticks(1);
    EXPECT_FALSE(Active(sleepers[0]));
    // Each report from B wakes A again and puts B's first detector to sleep.
    for (int report = 0; report < 2; ++report) {
      for (ObjectId id : sleepers) OM_MakeBenign_(id);
      _OM_MakeActive(detector);
      Sees(detector, wait, outsider);
      Ticks(1);
      EXPECT_TRUE(Active(sleepers[0]) && Active(sleepers[1])) << report;
      EXPECT_FALSE(Active(detector)) << report;
    }
    Remove(wait);
  }
}

// ---- MM3FollowMe ----

class MM3FollowMeTest : public RiftValleyTest {
 protected:
  void SetUp() override {
    RiftValleyTest::SetUp();
    leader = Probe(0, -5000, 0);
    b = Probe(5000000, 0, 0);
    c = Probe(5000000, 0, 0);
    d = Probe(), e = Probe(), f = Probe(), g = Probe(), h = Probe(), owner = Probe();
  }
  ObjectId Start(std::vector<uint32_t> groupA, std::vector<uint32_t> groupD) {
    fm = Script(MM3FollowMeClass, qorfmt::ScriptBlockWriter()
                                      .Word(0)
                                      .Group(groupA)
                                      .Group({b})
                                      .Group({c})
                                      .Group(groupD)
                                      .Group({e})
                                      .Group({f})
                                      .Group({g})
                                      .Group({h})
                                      .Owner(owner));
    OM_Send(fm, OMSlot::PostCreate);
    _OM_MakeActive(fm);
    return fm;
  }
  // 10240 ms are 256 ticks; a countdown at exactly 0 waits one more.
  std::vector<Heard> Evaluate(int ticks = 257) {
    Ticks(ticks - 1);
    EXPECT_TRUE(Take().empty());
    Ticks(1);
    return Take();
  }
  std::vector<Heard> Orders(ObjectId destination) {
    return {Sent(leader, OMSlot::SetTarget, destination, fm), Sent(g, OMSlot::SetTarget, destination, fm)};
  }
  static std::vector<Heard> Plus(std::vector<Heard> a, const std::vector<Heard>& more) {
    a.insert(a.end(), more.begin(), more.end());
    return a;
  }
  ObjectId leader, b, c, d, e, f, g, h, owner, fm = OM_NO_OBJECT;
};

TEST_F(MM3FollowMeTest, TheSideWithMoreAircraftNearGetsTheAircraft) {
  Start({leader}, {d});
  // One of the second side 299999 away (truncated from the diagonal), none
  // of the first: to D's leader; the second side reads 151, the first 152.
  Place(c, 212132, -5000, 212132);
  EXPECT_EQ(Evaluate(), Plus(Orders(d), {Shown(c, 151, fm), Shown(b, 152, fm)}));
  // At exactly 300000 it is not counted: a tie, home, 153 to both.
  Place(c, 300000, -5000, 0);
  EXPECT_EQ(Evaluate(), Plus(Orders(f), {Shown(c, 153, fm), Shown(b, 153, fm)}));
  // The first side near: to E's leader, 151 to B first.
  Place(b, 0, 0, 1000);
  EXPECT_EQ(Evaluate(), Plus(Orders(e), {Shown(b, 151, fm), Shown(c, 152, fm)}));
  // The same majority on: orders every evaluation, the texts again only
  // once the 40960-ms message countdown has run out (below 0 at tick 1025
  // from the start, so the fourth evaluation, at tick 1028, announces
  // again; the next reset comes at tick 2050).
  EXPECT_EQ(Evaluate(), Plus(Orders(e), {Shown(b, 151, fm), Shown(c, 152, fm)}));
  EXPECT_EQ(Evaluate(), Orders(e));
  EXPECT_EQ(Evaluate(), Orders(e));
  // A deleted member is neither counted nor told.
  OM_DestroyObject_(b);
  EXPECT_EQ(Evaluate(), Plus(Orders(f), {Shown(c, 153, fm)}));
  // Destroyed reports go on to group H as from the dying object.
  From(c, fm, OMSlot::DestroyedReport, leader);
  EXPECT_EQ(Take(), (std::vector<Heard>{Sent(h, OMSlot::DestroyedReport, leader, c)}));
  // The leader deleted: nothing more.
  OM_DestroyObject_(leader);
  Ticks(2000);
  EXPECT_TRUE(Take().empty());
  Remove(fm);
}

TEST_F(MM3FollowMeTest, LandingEndsTheSteeringAndEmptyGroupsLeadNowhere) {
  Start({leader}, {d});
  From(leader, fm, OMSlot::LandingComplete);
  Ticks(2000);
  EXPECT_TRUE(Take().empty());
  EXPECT_FALSE(Active(fm));
  Remove(fm);
  // No led aircraft: nothing; an empty destination group gives 0xFFFF.
  Start({}, {d});
  Ticks(600);
  EXPECT_TRUE(Take().empty());
  Remove(fm);
  Place(c, 1000, 0, 0);
  Start({leader}, {});
  EXPECT_EQ(Evaluate(), Plus(Orders(OM_NO_OBJECT), {Shown(c, 151, fm), Shown(b, 152, fm)}));
  Remove(fm);
}

TEST_F(MM3FollowMeTest, SideTwoTurnsFriendOfBothOthers) {
  Start({leader}, {d});
  for (auto [a, z] : {std::pair{1, 2}, {2, 1}, {0, 2}, {2, 0}})
    EXPECT_EQ(classIsObjectEnemy_(static_cast<uint8_t>(a), static_cast<uint8_t>(z)), 0);
  Remove(fm);
}

// ---- HeliLand ----

class HeliLandTest : public RiftValleyTest {
 protected:
  ObjectId Start(const std::vector<ObjectId>& points, const std::vector<ObjectId>& landings,
                 const std::vector<ObjectId>& helicopters, std::vector<int32_t> stops) {
    qorfmt::ScriptBlockWriter w;
    w.Group(Ids(points)).Group(Ids(landings)).Group(Ids(helicopters)).Owner(0xFFFF);
    for (int32_t s : stops) w.Word(static_cast<uint32_t>(s));
    heli = Script(HeliLandClass, w);
    _OM_MakeActive(heli);
    return heli;
  }
  std::vector<Heard> SentTo(const std::vector<ObjectId>& helicopters, int slot, OM_Word a) {
    std::vector<Heard> out;
    for (ObjectId id : helicopters) out.push_back(Sent(id, slot, a, heli));
    return out;
  }
  ObjectId heli = OM_NO_OBJECT;
};

TEST_F(HeliLandTest, HelicoptersVisitEachPointWaitAndLandWhereMarked) {
  const std::vector<ObjectId> points = Probes(3), helicopters = Probes(2);
  Start(points, {points[1]}, helicopters, {1, 2, 0});
  Ticks(1);
  EXPECT_EQ(Take(), SentTo(helicopters, OMSlot::SetTarget, points[0]));
  // One lost on the way: the other's arrival ends the leg.
  From(helicopters[0], heli, OMSlot::DestroyedReport, 0);
  Ticks(10);
  From(helicopters[1], heli, OMSlot::RouteFinished);
  // A report while waiting is ignored.
  From(helicopters[1], heli, OMSlot::RouteFinished);
  // The stop of 1 s: 25 ticks, then one more at exactly 0.
  EXPECT_TRUE(Take().empty());
  Ticks(25);
  EXPECT_TRUE(Take().empty());
  Ticks(1);
  EXPECT_EQ(Take(), SentTo(helicopters, OMSlot::SetTarget, points[1]));
  // The second point is a landing point: SetAttacker(0xFFFF) to both, the
  // lost one too, at the arrival.
  From(helicopters[1], heli, OMSlot::RouteFinished);
  EXPECT_EQ(Take(), SentTo(helicopters, OMSlot::SetAttacker, 0xFFFF));
  Ticks(51);
  EXPECT_EQ(Take(), SentTo(helicopters, OMSlot::SetTarget, points[2]));
  // The last stop (0 s): at the next tick the object deletes itself without
  // a fourth order.
  From(helicopters[1], heli, OMSlot::RouteFinished);
  Ticks(3);
  EXPECT_TRUE(Take().empty());
  EXPECT_FALSE(Exists(heli));
}

TEST_F(HeliLandTest, AllLostAnySenderCompletesTheLeg) {
  const std::vector<ObjectId> points = Probes(2), helicopters = Probes(2);
  const ObjectId stranger = Probe();
  Start(points, {}, helicopters, {0, 0});
  Ticks(1);
  Take();
  for (ObjectId h : helicopters) From(h, heli, OMSlot::DestroyedReport, 0);
  From(stranger, heli, OMSlot::RouteFinished);
  Ticks(1);
  EXPECT_EQ(Take(), SentTo(helicopters, OMSlot::SetTarget, points[1]));
  Remove(heli);
}

TEST_F(HeliLandTest, StopTimesAndCursorsStayInRange) {
  // A stop of 3000000 s does not fit 32-bit milliseconds: held at the
  // largest value, so the helicopters stay (wrapped, it would go negative
  // and send them on at once).
  const std::vector<ObjectId> points = Probes(2), helicopters = Probes(1);
  Start(points, {}, helicopters, {3000000, 0});
  Ticks(1);
  Take();
  From(helicopters[0], heli, OMSlot::RouteFinished);
  Ticks(2000);
  EXPECT_TRUE(Take().empty());
  EXPECT_TRUE(Exists(heli));
  Remove(heli);
  // No points: the first tick deletes it, reports before it change nothing.
  Start({}, {}, helicopters, {});
  From(helicopters[0], heli, OMSlot::RouteFinished);
  From(helicopters[0], heli, OMSlot::RouteFinished);
  Ticks(3);
  EXPECT_TRUE(Take().empty());
  EXPECT_FALSE(Exists(heli));
}

}  // namespace
