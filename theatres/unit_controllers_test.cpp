// The shared unit controllers with probe units and a probe player moved by
// the test: the border watch's checks, warnings, launches and recalls,
// detections, radar relays, target and attack groups, rescuers and the
// train controller.
#include <gtest/gtest.h>

#include "theatres/script_probes.h"
#include "theatres/unit_controllers.h"

namespace {

using namespace probes;
using qorfmt::ScriptBlockWriter;

// Large enough that both sides of the border, 100000 away from it, and the default border points
// at x = 0 and 2 * kMiddle stay at positive coordinates.
constexpr int32_t kMiddle = 0x1000000;

// Common ground for the tests below: the controller classes are registered and one probe stands in
// as owner, so what a controller reports can be read back from the messages that probe heard.
class UnitControllersTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    Register({&detMessageClass, &detActiveGroupClass, &samradarClass, &bordercheckClass, &PlaneKillerClass,
              &GrpAttkClass, &targetGroupClass, &attackGroupClass, &helpmeClass, &trainControllerClass});
    owner_ = Probe();
  }
  // The commands the owner heard, in order.
  std::vector<OM_Word> OwnerCommands() {
    // Only the code is kept. A test that also needs the second value or the sender has to read the
    // messages themselves.
    std::vector<OM_Word> codes;
    for (const Msg& m : To(owner_, OMSlot::Command)) codes.push_back(m.a);
    return codes;
  }
  ObjectId owner_ = OM_NO_OBJECT;
};

using Codes = std::vector<OM_Word>;

// ---- bordercheck ----

class BorderTest : public UnitControllersTest {
 protected:
  // A border along z = kMiddle; the watched probe starts on the inside
  // (z above the line, inside side 0).
  ObjectId Border(int32_t variant, std::vector<ObjectId> recall, std::vector<ObjectId> points = {}) {
    watched_ = Probe(unitProbe, kMiddle, kMiddle + 100000, OBJ_KIND_PLAYER | 4);
    interceptors_ = {Probe(), Probe()};
    // The interceptors start active so that a test can see the controller put them to sleep.
    for (ObjectId i : interceptors_) _OM_MakeActive(i);
    // No points given means a level border through x = 0 and x = 2 * kMiddle. A test that wants an
    // unusable line must therefore pass at least one point of its own.
    if (points.empty()) points = {Probe(unitProbe, 0, kMiddle), Probe(unitProbe, 2 * kMiddle, kMiddle)};
    // The block has no field names, so the order counts: variant, inside side, announce, then the
    // groups of interceptors, watched object, recall targets and border points, and the owner
    // last.
    return Script(bordercheckClass, ScriptBlockWriter()
                                        .Word(static_cast<uint32_t>(variant))
                                        .Word(0)
                                        .Word(1)
                                        .Group({interceptors_[0], interceptors_[1]})
                                        .Group({watched_})
                                        .Group(std::vector<uint32_t>(recall.begin(), recall.end()))
                                        .Group(std::vector<uint32_t>(points.begin(), points.end()))
                                        .Owner(owner_)
                                        .bytes());
  }
  // Moves z only, to 16677216 when across or 16877216 when inside. Nothing is sent to the
  // controller, which finds the new position at a later check.
  void Cross(bool across) { Object3D(watched_)->object.z = kMiddle + (across ? -100000 : 100000); }
  // Runs up to and including tick n (counted from the object's first tick).
  void RunTo(int n) {
    // The target is an absolute tick, so a call for a tick already reached does nothing. Ticks run
    // directly through Tick are not counted here.
    while (tick_ < n) {
      Tick();
      ++tick_;
    }
  }
  ObjectId watched_ = OM_NO_OBJECT;
  std::vector<ObjectId> interceptors_;
  int tick_ = 0;
};

// Checks fall on ticks 513, 1026, 1539, ... (20480 ms of 40 ms ticks, each
// once the timer is below 0).
TEST_F(BorderTest, ACrossingIsWarnedThenInterceptedAndComingBackRecallsThem) {
  const ObjectId recall[2] = {Probe(), Probe()};
  Border(0, {recall[0], recall[1]});
  RunTo(2);
  EXPECT_FALSE(Active(interceptors_[0])) << "the interceptors wait unseen";
  RunTo(100);
  Cross(true);
  // 512 ticks of 40 ms use up exactly 20480 ms. That leaves the timer at 0, not yet below it, so
  // the crossing made after tick 100 is still unannounced.
  RunTo(512);
  EXPECT_TRUE(OwnerCommands().empty());
  RunTo(513);
  EXPECT_EQ(OwnerCommands(), (Codes{BORDER_WARNING}));
  // The launch runs on a delay of its own: it comes at tick 1025, 512 ticks or 20480 ms after the
  // warning at 513, and so one tick ahead of the check at 1026.
  RunTo(1024);
  EXPECT_TRUE(To(interceptors_[0], OMSlot::SetSecondaryTarget).empty());
  RunTo(1025);  // the tick before the next check
  EXPECT_EQ(OwnerCommands(), (Codes{BORDER_WARNING, BORDER_INTERCEPTORS, BORDER_INTERCEPTORS}));
  for (ObjectId i : interceptors_) {
    ASSERT_EQ(To(i, OMSlot::SetSecondaryTarget).size(), 1u);
    EXPECT_EQ(To(i, OMSlot::SetSecondaryTarget)[0].a, static_cast<OM_Word>(watched_));
  }
  RunTo(1026);
  EXPECT_TRUE(Active(interceptors_[1]));

  // Back: the welcome and the recall, each interceptor to its own target.
  Cross(false);
  // Without this the list below would still begin with the warning and launch codes of the first
  // crossing.
  heard.clear();
  RunTo(1539);
  EXPECT_EQ(OwnerCommands(), (Codes{BORDER_WELCOME}));
  for (int k = 0; k < 2; ++k) {
    ASSERT_EQ(To(interceptors_[k], OMSlot::SetTarget).size(), 1u);
    EXPECT_EQ(To(interceptors_[k], OMSlot::SetTarget)[0].a, static_cast<OM_Word>(recall[k]));
  }

  // After a long stay across, the next crossing launches on the check that
  // sees it.
  Cross(true);
  heard.clear();
  // The fourth check, 4 x 513. Warning and launch now arrive together, whereas the first crossing
  // had 512 ticks between them.
  RunTo(2052);
  EXPECT_EQ(OwnerCommands(), (Codes{BORDER_WARNING, BORDER_INTERCEPTORS, BORDER_INTERCEPTORS}));
}

// Variant 1 announces with its own pair of codes, BORDER_WELCOME_2 and BORDER_WARNING_2.
TEST_F(BorderTest, TheOtherVariantWarnsThreeTimesAtMostAndLeavingResetsTheCount) {
  Border(1, {Probe(), Probe()});
  Cross(true);
  // Five checks find the object across, yet only three may warn. The launch codes reach the same
  // owner, hence the filter below.
  RunTo(513 * 5);
  Codes warnings;
  for (OM_Word c : OwnerCommands())
    if (c == BORDER_WARNING_2) warnings.push_back(c);
  EXPECT_EQ(warnings.size(), 3u);
  Cross(false);
  heard.clear();
  // The sixth check sees the object inside and gives the welcome. The seventh sees it across again
  // and must warn, which it could not do if the count of three still stood.
  RunTo(513 * 6);
  Cross(true);
  RunTo(513 * 7);
  Codes announced;
  for (OM_Word c : OwnerCommands())
    if (c != BORDER_INTERCEPTORS) announced.push_back(c);
  EXPECT_EQ(announced, (Codes{BORDER_WELCOME_2, BORDER_WARNING_2}));
}

TEST_F(BorderTest, WithoutAUsableLineNothingIsEverAcross) {
  // A vertical line: the slope is infinite and the side test follows the
  // floating-point rules; one border point: no line at all.
  for (bool vertical : {true, false}) {
    SCOPED_TRACE(vertical);
    heard.clear();
    // Each round sets up a new controller, and RunTo counts from that object's first tick.
    tick_ = 0;
    std::vector<ObjectId> points = {Probe(unitProbe, kMiddle, 0)};
    // Both points and the watched probe share x = kMiddle, so Cross moves the probe along the line
    // and not over it.
    if (vertical) points.push_back(Probe(unitProbe, kMiddle, 2 * kMiddle));
    const ObjectId b = Border(0, {}, points);
    Cross(true);
    RunTo(513 * 3);
    EXPECT_TRUE(OwnerCommands().empty());
    // The controller must be gone before the next round, or its checks would go on reporting to
    // the same owner. The kill is only a request, which the tick carries out.
    OM_DelayKillMe_(b, 0);
    Tick();
  }
}

TEST_F(BorderTest, TheRecallStopsAtTheShorterGroupAndReturnedInterceptorsVanish) {
  const ObjectId onlyRecall = Probe();
  // One recall target for two interceptors: the pairing goes by position, so the second
  // interceptor is left without an order.
  const ObjectId b = Border(0, {onlyRecall});
  Cross(true);
  // Both interceptors have been launched by now, at tick 1025, so there is something to recall at
  // the check on tick 1539.
  RunTo(1026);
  Cross(false);
  RunTo(1539);
  EXPECT_EQ(To(interceptors_[0], OMSlot::SetTarget).size(), 1u);
  EXPECT_TRUE(To(interceptors_[1], OMSlot::SetTarget).empty());
  // Sent in the interceptor's name, because the controller has to tell from the sender which one
  // has returned. Only that one is put to sleep.
  From(interceptors_[0], [&] { OM_Send(b, OMSlot::RouteFinished); });
  Tick();
  EXPECT_FALSE(Active(interceptors_[0]));
  EXPECT_TRUE(Active(interceptors_[1]));
  // The watched object gone: the watch ends.
  OM_DelayKillMe_(watched_, 0);
  Tick(2);
  EXPECT_FALSE(Active(b));
}

// ---- Detection and radar ----

TEST_F(UnitControllersTest, ADetectionOfTheWatchedSideTriggersOnce) {
  const ObjectId sleeper = Probe(), guarded = Probe();
  _OM_MakeActive(sleeper);
  // The two words are side 1 and report kind 1. Group A is to be put to sleep, and group B holds
  // the object that must stay alive.
  const ObjectId det = Script(detMessageClass, ScriptBlockWriter().Word(1).Word(1).Group({sleeper}).Group({guarded}).Owner(owner_).bytes());
  // The last argument is the side, so the first probe does not match the detector's side 1 and the
  // second does.
  const ObjectId ours = Probe(unitProbe, 0, 0, 4, 0), theirs = Probe(unitProbe, 0, 0, 4, 1);
  Tick();
  OM_Send(det, OMSlot::AreaScanHit, reinterpret_cast<OM_Word>(Object3D(ours)));
  EXPECT_TRUE(OwnerCommands().empty());
  OM_Send(det, OMSlot::AreaScanHit, reinterpret_cast<OM_Word>(Object3D(theirs)));
  // The same hit again: the detector has already triggered, so the owner still hears a single
  // code.
  OM_Send(det, OMSlot::AreaScanHit, reinterpret_cast<OM_Word>(Object3D(theirs)));
  EXPECT_EQ(OwnerCommands(), (Codes{29}));
  // Putting an object to sleep is a request too, and shows only after a tick.
  Tick();
  EXPECT_FALSE(Active(sleeper));
  // A report kind outside 0 to 3 announces nothing.
  heard.clear();
  // 0xFFFFFFFF reads as -1, which accepts any side, so the side 0 probe that was ignored above
  // triggers this detector.
  const ObjectId silent = Script(detMessageClass, ScriptBlockWriter().Word(0xFFFFFFFF).Word(7).Group({}).Group({guarded}).Owner(owner_).bytes());
  OM_Send(silent, OMSlot::AreaScanHit, reinterpret_cast<OM_Word>(Object3D(ours)));
  EXPECT_TRUE(OwnerCommands().empty());
  // The detection counts as used up even though its report kind, 7, had nothing to announce.
  EXPECT_EQ(Data<DetMessageData>(silent).triggered, 1);
  // The guarded object gone: the detector stops watching.
  OM_DelayKillMe_(guarded, 0);
  Tick(2);
  EXPECT_FALSE(Active(det));

  // detActiveGroup: group A asleep after its first tick, woken by the
  // detection, group B put to sleep.
  const ObjectId waking = Probe(), sleeping = Probe();
  _OM_MakeActive(waking);
  _OM_MakeActive(sleeping);
  const ObjectId wake = Script(detActiveGroupClass, ScriptBlockWriter().Word(0xFFFFFFFF).Group({waking}).Group({sleeping}).Owner(owner_).bytes());
  Tick(2);
  EXPECT_FALSE(Active(waking));
  EXPECT_FALSE(Active(wake));
  // The controller itself is asleep by now. It still has to handle the hit, since messages reach
  // an object that no longer ticks.
  OM_Send(wake, OMSlot::AreaScanHit, reinterpret_cast<OM_Word>(Object3D(ours)));
  Tick();
  EXPECT_TRUE(Active(waking));
  EXPECT_FALSE(Active(sleeping));
}

TEST_F(UnitControllersTest, RadarsFeedTheirSitesWhichSeeTheRadarAsSender) {
  const ObjectId radar = Probe(), stranger = Probe(), sites[2] = {Probe(), Probe()}, target = Probe();
  // Group A holds the radars that are listened to, group B the sites that are fed.
  const ObjectId sam = Script(samradarClass, ScriptBlockWriter().Group({radar}).Group({sites[0], sites[1]}).Owner(owner_).bytes());
  const OM_Word hit = reinterpret_cast<OM_Word>(Object3D(target));
  From(stranger, [&] { OM_Send(sam, OMSlot::AreaScanHit, hit); });
  EXPECT_TRUE(Of(OMSlot::AreaScanHit).empty()) << "a radar outside group A is not heard";
  From(radar, [&] { OM_Send(sam, OMSlot::AreaScanHit, hit); });
  for (ObjectId s : sites) {
    ASSERT_EQ(To(s, OMSlot::AreaScanHit).size(), 1u);
    EXPECT_EQ(To(s, OMSlot::AreaScanHit)[0].a, hit);
    // The relay keeps the original sender: a site sees the radar, not the controller that passed
    // the hit on. The loss report below reaches the owner in the same way.
    EXPECT_EQ(To(s, OMSlot::AreaScanHit)[0].sender, radar);
  }
  From(sites[1], [&] { OM_Send(sam, OMSlot::DestroyedReport, 5); });
  ASSERT_EQ(To(owner_, OMSlot::DestroyedReport).size(), 1u);
  EXPECT_EQ(To(owner_, OMSlot::DestroyedReport)[0].sender, sites[1]);
}

TEST_F(UnitControllersTest, PlaneKillerRemovesThePartnersOfLivingMembers) {
  const ObjectId a0 = Probe(), a1 = Probe(), a2 = Probe(), b0 = Probe(), b1 = Probe();
  // Killed before the setup, so the controller meets a dead member at index 1. Pairs go by index:
  // a0 lives and b0 is removed, a1 is dead and b1 stays.
  OM_DelayKillMe_(a1, 0);
  Tick();
  Script(PlaneKillerClass, ScriptBlockWriter().Group({a0, a1, a2}).Group({b0, b1}).Owner(owner_).bytes());
  Tick(2);
  EXPECT_FALSE(OM_IsLive(b0));
  EXPECT_TRUE(OM_IsLive(b1));
  EXPECT_TRUE(OM_IsLive(a2)) << "A's third member has no partner";
}

// ---- Target and attack groups ----

TEST_F(UnitControllersTest, TargetGroupsHandOutTheirLivingTargets) {
  const ObjectId t[3] = {Probe(), Probe(), Probe()};
  // A period of 200 ms is five ticks of 40 ms.
  const ObjectId tg = Script(targetGroupClass, ScriptBlockWriter().Word(200).Group({t[0], t[1], t[2]}).Owner(owner_).bytes());
  OM_DelayKillMe_(t[1], 0);
  Tick();
  auto ask = [&](OM_Word code) {
    // A filler that is no expected answer, so a command that returns 1 without writing its result
    // is caught.
    ObjectId out = 0x12345678;
    EXPECT_EQ(OM_Send(tg, OMSlot::Command, code, reinterpret_cast<OM_Word>(&out)), 1);
    return out;
  };
  EXPECT_EQ(ask(UNIT_LAST_TARGET), t[2]);
  EXPECT_EQ(ask(UNIT_COUNT), 2u);
  // The dead t[1] is skipped, leaving t[0] as rank 0 and t[2] as rank 1. Repeated requests step
  // through the ranks and wrap at the living count of 2, giving 1, 0, 1.
  EXPECT_EQ(ask(UNIT_NEXT_TARGET), t[2]) << "rank 1";
  EXPECT_EQ(ask(UNIT_NEXT_TARGET), t[0]) << "rank 0";
  EXPECT_EQ(ask(UNIT_NEXT_TARGET), t[2]) << "rank 1";
  // With nowhere to write the result, these commands must return 0 and not write through the null
  // pointer.
  for (OM_Word code : {UNIT_LAST_TARGET, UNIT_NEXT_TARGET, UNIT_COUNT}) EXPECT_EQ(OM_Send(tg, OMSlot::Command, code, 0), 0);

  // All dead: the owner hears Command 0 one period later, once.
  OM_DelayKillMe_(t[0], 0);
  OM_DelayKillMe_(t[2], 0);
  // With the tick that removed t[1], this makes five ticks or 200 ms since the setup, and the
  // owner has still heard nothing.
  Tick(4);
  EXPECT_TRUE(OwnerCommands().empty());
  // An empty group still answers: ask expects a return of 1, and the result itself says that there
  // is no target.
  EXPECT_EQ(ask(UNIT_LAST_TARGET), OM_NO_OBJECT);
  EXPECT_EQ(ask(UNIT_NEXT_TARGET), OM_NO_OBJECT);
  // 800 ms cover several periods, so a report repeated in each of them would show up as extra
  // codes.
  Tick(20);
  EXPECT_EQ(OwnerCommands(), (Codes{UNIT_ALL_DEAD}));
}

TEST_F(UnitControllersTest, AttackGroupsFeedTheirAttackersAndReportTheirEnd) {
  const ObjectId target = Probe(), attackers[2] = {Probe(), Probe()};
  // The target group reports to the same owner. Its period of 1000 ms, 25 ticks, keeps its own
  // UNIT_ALL_DEAD out of the codes checked during the few ticks run here.
  const ObjectId tg = Script(targetGroupClass, ScriptBlockWriter().Word(1000).Group({target}).Owner(owner_).bytes());
  const ObjectId ag = Script(attackGroupClass, ScriptBlockWriter().Group({tg}).Group({attackers[0], attackers[1]}).Owner(owner_).bytes());
  // The target comes back to the asking attacker as a separate SetSecondaryTarget message, not as
  // the return value.
  From(attackers[0], [&] { OM_Send(ag, OMSlot::FormationQuery); });
  ASSERT_EQ(To(attackers[0], OMSlot::SetSecondaryTarget).size(), 1u);
  EXPECT_EQ(To(attackers[0], OMSlot::SetSecondaryTarget)[0].a, static_cast<OM_Word>(target));
  OM_Send(ag, OMSlot::Command, UNIT_ATTACK_ALL, 0);
  EXPECT_EQ(To(attackers[1], OMSlot::SetSecondaryTarget).size(), 1u);
  ObjectId count = 0;
  EXPECT_EQ(OM_Send(ag, OMSlot::Command, UNIT_COUNT, reinterpret_cast<OM_Word>(&count)), 1);
  // The attackers are counted, not the single target of the provider.
  EXPECT_EQ(count, 2u);

  // The target gone: an asking attacker makes the owner hear Command 1.
  OM_DelayKillMe_(target, 0);
  Tick();
  heard.clear();
  From(attackers[0], [&] { OM_Send(ag, OMSlot::FormationQuery); });
  EXPECT_EQ(OwnerCommands(), (Codes{UNIT_TARGETS_GONE}));
  // Attackers dying: 0 and 1 once none is left, again at each later report.
  heard.clear();
  OM_DelayKillMe_(attackers[0], 0);
  Tick();
  From(attackers[0], [&] { OM_Send(ag, OMSlot::DestroyedReport, 0); });
  EXPECT_TRUE(OwnerCommands().empty());
  OM_DelayKillMe_(attackers[1], 0);
  Tick();
  // The owner is not an attacker. What counts is that no attacker is left alive, not who sent the
  // report.
  From(owner_, [&] { OM_Send(ag, OMSlot::DestroyedReport, 0); });
  From(owner_, [&] { OM_Send(ag, OMSlot::DestroyedReport, 0); });
  EXPECT_EQ(OwnerCommands(), (Codes{UNIT_ALL_DEAD, UNIT_TARGETS_GONE, UNIT_ALL_DEAD, UNIT_TARGETS_GONE}));

  // Without a provider nobody is asked.
  const ObjectId lone = Probe();
  const ObjectId empty = Script(attackGroupClass, ScriptBlockWriter().Group({}).Group({lone}).Owner(owner_).bytes());
  heard.clear();
  From(lone, [&] { OM_Send(empty, OMSlot::FormationQuery); });
  // The order still counts as handled and returns 1, though without a provider nobody gets a
  // message.
  EXPECT_EQ(OM_Send(empty, OMSlot::Command, UNIT_ATTACK_ALL, 0), 1);
  EXPECT_EQ(heard.size(), 0u);
}

TEST_F(UnitControllersTest, GrpAttkAnswersWithTheFirstLivingTarget) {
  const ObjectId t[3] = {Probe(), Probe(), Probe()}, asker = Probe();
  const ObjectId g = Script(GrpAttkClass, ScriptBlockWriter().Group({t[0], t[1], t[2]}).Group({}).Owner(owner_).bytes());
  OM_DelayKillMe_(t[0], 0);
  Tick();
  // The id is still valid here, so a check of the id alone would pick t[1]. The unit's own answer
  // rules it out, and t[2] is chosen.
  answers[t[1]] = 0;  // dying: its IsAlive says no
  From(asker, [&] { OM_Send(g, OMSlot::FormationQuery); });
  ASSERT_EQ(To(asker, OMSlot::SetSecondaryTarget).size(), 1u);
  EXPECT_EQ(To(asker, OMSlot::SetSecondaryTarget)[0].a, static_cast<OM_Word>(t[2]));
}

TEST_F(UnitControllersTest, RescuersAreSentOnlyForTheEnemysKill) {
  const ObjectId protectedUnit = Probe(), rescuers[2] = {Probe(), Probe()}, enemy = Probe(), other = Probe();
  const ObjectId h = Script(helpmeClass, ScriptBlockWriter().Group({protectedUnit}).Group({rescuers[0], rescuers[1]}).Group({enemy}).Owner(owner_).bytes());
  // The argument names the killer and the sender is the loss. Both must fit before the rescuers
  // go: here the sender does but the killer does not, and the second report below is the reverse.
  From(protectedUnit, [&] { OM_Send(h, OMSlot::DestroyedReport, other); });
  EXPECT_EQ(To(owner_, OMSlot::DestroyedReport).size(), 1u) << "relayed all the same";
  EXPECT_EQ(To(owner_, OMSlot::DestroyedReport)[0].sender, protectedUnit);
  EXPECT_TRUE(Of(OMSlot::SetSecondaryTarget).empty());
  From(other, [&] { OM_Send(h, OMSlot::DestroyedReport, enemy); });
  EXPECT_TRUE(Of(OMSlot::SetSecondaryTarget).empty()) << "not a protected object";
  From(protectedUnit, [&] { OM_Send(h, OMSlot::DestroyedReport, enemy); });
  for (ObjectId r : rescuers) EXPECT_EQ(To(r, OMSlot::SetSecondaryTarget).size(), 1u);
  // The enemy dead: nothing happens at all.
  OM_DelayKillMe_(enemy, 0);
  Tick();
  heard.clear();
  From(protectedUnit, [&] { OM_Send(h, OMSlot::DestroyedReport, enemy); });
  EXPECT_TRUE(heard.empty()) << "neither relayed nor acted on";
}

// ---- The train ----

class TrainTest : public UnitControllersTest {
 protected:
  // Builds a fresh train and replaces cars_, engines_ and system_, so afterwards the helpers reach
  // only the latest train. Without engines given it gets one.
  ObjectId Train(int cars, std::vector<ObjectId> engines = {}) {
    cars_.clear();
    for (int i = 0; i < cars; ++i) cars_.push_back(Probe());
    if (engines.empty()) engines = {Probe()};
    engines_ = engines;
    system_ = Probe();
    // The controller also reports to the system object, so a probe has to take that place for the
    // report to be seen.
    OM_ReleaseSystemObject_(OM_SystemObject);
    OM_RegisterSystemObject_(system_);
    return Script(trainControllerClass, ScriptBlockWriter()
                                            .Group(std::vector<uint32_t>(cars_.begin(), cars_.end()))
                                            .Group(std::vector<uint32_t>(engines_.begin(), engines_.end()))
                                            .Owner(owner_)
                                            .bytes());
  }
  // The codes and values the car heard.
  std::vector<std::pair<OM_Word, OM_Word>> CarHeard(int i) {
    std::vector<std::pair<OM_Word, OM_Word>> out;
    for (const Msg& m : To(cars_[static_cast<size_t>(i)], OMSlot::Command)) out.push_back({m.a, m.b});
    return out;
  }
  std::vector<ObjectId> cars_, engines_;
  ObjectId system_ = OM_NO_OBJECT;
};

using Heard = std::vector<std::pair<OM_Word, OM_Word>>;

TEST_F(TrainTest, ALostCarHaltsAndWrecksTheCarsBehindIt) {
  const ObjectId t = Train(5);
  From(cars_[1], [&] { OM_Send(t, OMSlot::DestroyedReport, 0x77); });
  EXPECT_TRUE(CarHeard(0).empty());
  // The value depends on the distance behind the lost car, not on the place in the train: rank 1
  // gives (7 - 1) x 12 / 6 = 12, rank 2 gives 10, rank 3 gives 8.
  EXPECT_EQ(CarHeard(2), (Heard{{TRAIN_HALT_BEHIND, 0}, {TRAIN_WRECK, 12}}));
  EXPECT_EQ(CarHeard(3), (Heard{{TRAIN_HALT_BEHIND, 0}, {TRAIN_WRECK, 10}}));
  EXPECT_EQ(CarHeard(4), (Heard{{TRAIN_HALT_BEHIND, 0}, {TRAIN_WRECK, 8}}));
  // The lost car and the three behind it. The train counts as stopped from half its cars on, 5 >>
  // 1 = 2, so 4 is enough.
  EXPECT_EQ(Data<TrainControllerData>(t).wrecked, 4);
  // Stopped: the report goes on to the owner and then the system object.
  ASSERT_EQ(To(owner_, OMSlot::DestroyedReport).size(), 1u);
  EXPECT_EQ(To(owner_, OMSlot::DestroyedReport)[0].a, 0x77);
  // Unlike the radar relay, the train reports under its own id. The argument it was given is
  // passed on unchanged.
  EXPECT_EQ(To(owner_, OMSlot::DestroyedReport)[0].sender, t);
  EXPECT_EQ(To(system_, OMSlot::DestroyedReport).size(), 1u);

  // Ten cars losing the last: nobody behind it, and not stopped.
  heard.clear();
  // One wrecked car is short of 10 >> 1 = 5, so the loss stays with the controller.
  const ObjectId long_ = Train(10);
  From(cars_[9], [&] { OM_Send(long_, OMSlot::DestroyedReport, 0); });
  EXPECT_TRUE(Of(OMSlot::Command).empty());
  EXPECT_TRUE(To(owner_, OMSlot::DestroyedReport).empty());
  // Seven cars from the front: the first five behind are wrecked, 12 down to 4.
  heard.clear();
  // Eight cars with the first one lost leave seven behind it. The wreck orders end at rank 5, so
  // cars 6 and 7 are only halted.
  const ObjectId seven = Train(8);
  From(cars_[0], [&] { OM_Send(seven, OMSlot::DestroyedReport, 0); });
  const OM_Word values[5] = {12, 10, 8, 6, 4};
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(CarHeard(i), (Heard{{TRAIN_HALT_BEHIND, 0}, {TRAIN_WRECK, values[i - 1]}}));
  for (int i = 6; i <= 7; ++i) EXPECT_EQ(CarHeard(i), (Heard{{TRAIN_HALT_BEHIND, 0}}));
}

TEST_F(TrainTest, ALostEngineStopsTheWholeTrainAndItsRouteEndHaltsIt) {
  const ObjectId t = Train(2);
  // The sender is not in the engines' mask, so the handler returns before it sends anything.
  From(cars_[0], [&] { OM_Send(t, OMSlot::RouteFinished); });
  EXPECT_TRUE(Of(OMSlot::Command).empty()) << "a car's route end changes nothing";
  From(engines_[0], [&] { OM_Send(t, OMSlot::RouteFinished); });
  EXPECT_EQ(CarHeard(0), (Heard{{TRAIN_ROUTE_END, 0}}));
  EXPECT_EQ(CarHeard(1), (Heard{{TRAIN_ROUTE_END, 0}}));
  heard.clear();
  From(engines_[0], [&] { OM_Send(t, OMSlot::DestroyedReport, 3); });
  // When an engine is lost the ranks count from the front of the train, so the first car gets 12
  // and the second 10.
  EXPECT_EQ(CarHeard(0), (Heard{{TRAIN_HALT_ALL, 0}, {TRAIN_WRECK, 12}}));
  EXPECT_EQ(CarHeard(1), (Heard{{TRAIN_HALT_ALL, 0}, {TRAIN_WRECK, 10}}));
  // The stopped mark is set before the reporting step of the same call, so the loss that stops the
  // train is itself reported.
  EXPECT_EQ(To(owner_, OMSlot::DestroyedReport).size(), 1u);
  EXPECT_EQ(To(system_, OMSlot::DestroyedReport).size(), 1u);
  // Stopped once, every later loss is reported on.
  heard.clear();
  // The last car has nobody behind it, so this loss brings no further orders. Handling a loss
  // never clears the stopped mark; only Create and Setup do.
  From(cars_[1], [&] { OM_Send(t, OMSlot::DestroyedReport, 4); });
  EXPECT_EQ(To(owner_, OMSlot::DestroyedReport).size(), 1u);
}

}  // namespace
