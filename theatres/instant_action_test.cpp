// The instant-action scenario with probe units: the front end's set-up
// record handed out by the system object, the spawn controllers' budgets,
// ceilings and disposals, and the generators' pacing, searches and the
// blocks of the units they start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "theatres/instant_action.h"
#include "theatres/instant_support.h"
#include "engine/ai/plane.h"
#include "engine/objects/object_refs.h"
#include "engine/view/render/renderer_links.h"
#include "theatres/script_probes.h"

namespace {

using namespace probes;
using qorfmt::ScriptBlockWriter;

// The fixture registers the scenario's script classes so that the tests can build real controllers
// and generators from hand-written blocks, with probes in the place of the units and leaders
// around them. Messages are sent straight to the script under test, and the results are read from
// the log of what the probes heard, through Of and To, or from the script's instance data.
// GeneratorTest builds on this with an owner, an anchor and a sea map. Clearing heard between
// steps matters, because later checks count messages or take the first one.
class InstantActionTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    Register({&instantFatControllerClass, &instantPlayerManagerClass, &instantStartPointManagerClass,
              &instantcontrolClass, &instanttankcontrolClass, &instantshipcontrolClass, &instanttransportcontrolClass,
              &InstantTankActionClass, &InstantShipActionClass, &InstantHeliActionClass, &InstantPlaneActionClass,
              &InstantTransportActionClass, &InstantLaserActionClass});
  }
};

// A global counter, because the time-up callback is a plain function pointer without arguments and
// cannot carry state. It outlives a test, so the test that uses it sets it to 0 first.
int timeUpCalls = 0;
void TimeUp() { ++timeUpCalls; }

// ---- The scenario's set-up ----

TEST_F(InstantActionTest, CommandThirtyHandsEveryPartToItsLeader) {
  const ObjectId players[4] = {Probe(), Probe(), Probe(), Probe()};
  // Marker 0 is an ILS probe on the ground and marker 1 a plain unit 30000 up, as negative y is
  // height. The first leads to a start at speed 0, the second to one at speed 300.
  const ObjectId ilsMarker = Probe(ilsProbe, 5000, 6000), airMarker = Probe(unitProbe, 7000, 8000);
  Object3D(airMarker)->object.y = -30000;
  Object3D(ilsMarker)->object.yaw = 0x4000;
  const ObjectId kills = Probe(), describe = Probe();
  std::vector<ObjectId> spawn;
  for (int k = 0; k < 6; ++k) spawn.push_back(Probe());
  const ObjectId playerManager = Script(instantPlayerManagerClass,
                                        ScriptBlockWriter().Group({players[0], players[1], players[2], players[3]}).Owner(0).bytes());
  const ObjectId startPoints =
      Script(instantStartPointManagerClass, ScriptBlockWriter().Group({ilsMarker, airMarker}).Owner(0).bytes());
  // The order of the groups decides who gets which part: player manager, start points, kill
  // counter, the six spawn controllers, then the describer, ten in all as in
  // InstantFatControllerData.
  ScriptBlockWriter w;
  w.Group({playerManager}).Group({startPoints}).Group({kills});
  for (ObjectId s : spawn) w.Group({s});
  w.Group({describe}).Owner(0);
  const ObjectId fat = Script(instantFatControllerClass, w.bytes());
  EXPECT_EQ(OM_SystemObject, fat);
  // A second controller of the same mission stays unregistered.
  Script(instantFatControllerClass, w.bytes());
  EXPECT_EQ(OM_SystemObject, fat);

  // Player 2 has left the game.
  OM_DelayKillMe_(players[2], 0);
  // The kill is carried out by the tick, so player 2 is gone before the set-up arrives, although
  // its entry has a start record.
  Tick();
  heard.clear();

  // The angles test the widening from 16 to 32 bits: 0xFFFF must arrive as -1 and the heading
  // 0x8000 as -32768.
  InstantStartRecord inAir{1000, -20000, 3000, {0xFFFF, 0x8000, 1}, {}, 1};
  InstantStartRecord unused{9, 9, 9, {}, {}, 1};
  InstantActionSetup s{};
  s.entryCount = 40;  // more than the record holds: 16 are read
  // Kind 1 with a null address means no start position, so the entries past the four players ask
  // for nothing.
  for (InstantStartEntry& e : s.entries) e = {1, {}, 0};
  s.entries[0] = {1, {}, reinterpret_cast<uintptr_t>(&inAir)};
  s.entries[1] = {0, {}, 0};  // start point 0: the ILS marker
  s.entries[2] = {1, {}, reinterpret_cast<uintptr_t>(&unused)};
  s.entries[3] = {0, {}, 1};  // start point 1: in the air
  for (int k = 0; k < 6; ++k) s.spawn[k].total = 10 + k;
  s.timeLimit = -1;
  s.killLimit = {5, nullptr};
  EXPECT_EQ(OM_Send(fat, OMSlot::Command, INSTANT_SETUP, reinterpret_cast<OM_Word>(&s)), 1);

  const auto placed = Of(OMSlot::Command, INSTANT_REPOSITION);
  ASSERT_EQ(placed.size(), 3u);
  // The word numbers follow PlayerPlacement: x, y, z are words 3 to 5, the angles 6 to 8 with the
  // heading in 7, and the speed is word 12.
  auto expectPlaced = [&](const Msg& m, ObjectId player, int32_t x, int32_t y, int32_t z, int32_t heading, int32_t speed) {
    SCOPED_TRACE(player);
    EXPECT_EQ(m.to, player);
    EXPECT_EQ(static_cast<int32_t>(m.words[3]), x);
    EXPECT_EQ(static_cast<int32_t>(m.words[4]), y);
    EXPECT_EQ(static_cast<int32_t>(m.words[5]), z);
    EXPECT_EQ(static_cast<int32_t>(m.words[7]), heading);
    EXPECT_EQ(static_cast<int32_t>(m.words[12]), speed);
  };
  expectPlaced(placed[0], players[0], 1000, -20000, 3000, -32768, 300);
  EXPECT_EQ(static_cast<int32_t>(placed[0].words[6]), -1) << "angles are sign-extended";
  expectPlaced(placed[1], players[1], 5000, 0, 6000, 0x4000, 0);  // on the runway at the ILS marker
  expectPlaced(placed[2], players[3], 7000, -30000, 8000, 0, 300);

  for (int k = 0; k < 6; ++k) {
    const auto configured = To(spawn[k], OMSlot::Command, INSTANT_CONFIGURE);
    ASSERT_EQ(configured.size(), 1u) << k;
    // Addresses are compared here: the controller gets a pointer into the caller's record and not
    // a copy, so the record must live at least as long as the send.
    EXPECT_EQ(configured[0].b, reinterpret_cast<OM_Word>(&s.spawn[k]));
  }
  const auto limit = To(kills, OMSlot::Command, INSTANT_KILL_LIMIT);
  ASSERT_EQ(limit.size(), 1u);
  // The argument points at an InstantKillLimit, whose first word is the limit.
  EXPECT_EQ(reinterpret_cast<const OM_Word*>(limit[0].b)[0], 5);

  // All entries without start positions: nobody moves. A null record does
  // nothing at all.
  heard.clear();
  for (InstantStartEntry& e : s.entries) e = {1, {}, 0};
  EXPECT_EQ(OM_Send(fat, OMSlot::Command, INSTANT_SETUP, reinterpret_cast<OM_Word>(&s)), 1);
  EXPECT_TRUE(Of(OMSlot::Command, INSTANT_REPOSITION).empty());
  heard.clear();
  // A null record is answered 0, while the record without start positions above still got 1.
  EXPECT_EQ(OM_Send(fat, OMSlot::Command, INSTANT_SETUP, 0), 0);
  EXPECT_TRUE(heard.empty());

  // A start-point number past the markers leaves its record as it was and
  // still answers 1.
  InstantStartRecord record{1, 2, 3, {}, {}, 7};
  // There are two markers, numbered 0 and 1, so 2 is the first number out of range. The odd 7 in
  // airborne shows whether the record was touched.
  InstantStartPointQuery query{2, &record};
  EXPECT_EQ(OM_Send(startPoints, OMSlot::Command, INSTANT_START_POINT, reinterpret_cast<OM_Word>(&query)), 1);
  EXPECT_EQ(record.x, 1);
  EXPECT_EQ(record.airborne, 7u);
  for (OM_Word code : {INSTANT_PLACE_PLAYERS, INSTANT_START_POINT})
    EXPECT_EQ(OM_Send(code == INSTANT_PLACE_PLAYERS ? playerManager : startPoints, OMSlot::Command, code, 0), 0);
}

TEST_F(InstantActionTest, ReportsQueriesAndDescriptionsKeepTheirFirstSender) {
  const ObjectId kills = Probe(), describe = Probe(), victim = Probe();
  ScriptBlockWriter w;
  // The third group is the kill counter and the tenth the describer; the others stay empty, as the
  // relays need no more than these two.
  w.Group({}).Group({}).Group({kills});
  for (int k = 0; k < 6; ++k) w.Group({});
  w.Group({describe}).Owner(0);
  const ObjectId fat = Script(instantFatControllerClass, w.bytes());
  OM_Word described = 0;
  // From makes the victim the sender, so the checks can tell a relay that keeps the first sender
  // from one that puts the controller in its place.
  From(victim, [&] {
    OM_Send(fat, OMSlot::DestroyedReport, 0x1234);
    OM_Send(fat, OMSlot::Command, INSTANT_KILL_LISTS, 99);
    described = OM_Send(fat, OMSlot::DescribeObject, 0x4321);
  });
  const auto report = To(kills, OMSlot::DestroyedReport);
  ASSERT_EQ(report.size(), 1u);
  EXPECT_EQ(report[0].a, 0x1234);
  EXPECT_EQ(report[0].sender, victim);
  const auto query = To(kills, OMSlot::Command, INSTANT_KILL_LISTS);
  ASSERT_EQ(query.size(), 1u);
  EXPECT_EQ(query[0].sender, victim);
  EXPECT_EQ(query[0].b, 99);
  ASSERT_EQ(To(describe, OMSlot::DescribeObject).size(), 1u);
  EXPECT_EQ(To(describe, OMSlot::DescribeObject)[0].sender, victim);
  // The answer to the description request must travel back through the controller to the caller.
  EXPECT_EQ(described, 77);
  // Groups without members: their parts go to nobody, and nothing breaks.
  InstantActionSetup s{};
  // Sixteen zeroed entries ask for start point 0 though neither manager exists; the command must
  // still answer 1.
  s.entryCount = 16;
  s.timeLimit = -1;
  EXPECT_EQ(OM_Send(fat, OMSlot::Command, INSTANT_SETUP, reinterpret_cast<OM_Word>(&s)), 1);
}

TEST_F(InstantActionTest, TheTimeLimitCallsBackOnceAndStops) {
  ScriptBlockWriter w;
  for (int k = 0; k < 10; ++k) w.Group({});
  const ObjectId fat = Script(instantFatControllerClass, w.Owner(0).bytes());
  Tick(3);  // before the set-up: no limit, nothing happens
  InstantActionSetup s{};
  // At 40 ms a tick the time left runs 80, 40, 0, -40, and the callback comes on the third tick,
  // when it drops below 0.
  s.timeLimit = 80;
  s.timeUp = TimeUp;
  timeUpCalls = 0;
  OM_Send(fat, OMSlot::Command, INSTANT_SETUP, reinterpret_cast<OM_Word>(&s));
  Tick(2);  // 40, then 0: not below 0 yet
  EXPECT_EQ(timeUpCalls, 0);
  Tick();
  EXPECT_EQ(timeUpCalls, 1);
  Tick(5);
  EXPECT_EQ(timeUpCalls, 1);
  // The controller is asleep after the call, which fits the count staying at 1 over five more
  // ticks.
  EXPECT_FALSE(Active(fat));
  // Without a callback the countdown goes on and nothing happens.
  s.timeLimit = 0;
  s.timeUp = nullptr;
  const ObjectId quiet = Script(instantFatControllerClass, w.bytes());
  OM_Send(quiet, OMSlot::Command, INSTANT_SETUP, reinterpret_cast<OM_Word>(&s));
  // From 0 the first tick already passes below 0, so within three ticks the null callback has come
  // due and must have been skipped.
  Tick(3);
  EXPECT_TRUE(Active(quiet));
  EXPECT_EQ(timeUpCalls, 1);
}

// ---- Spawn controllers ----

qorfmt::Bytes ControllerBlock(int32_t ceiling, int32_t budget, const std::vector<ObjectId>& generators) {
  ScriptBlockWriter w;
  // Ceiling first, then budget. The casts let a negative ceiling be written as its 32-bit pattern.
  w.Word(static_cast<uint32_t>(ceiling)).Word(static_cast<uint32_t>(budget));
  w.Group(std::vector<uint32_t>(generators.begin(), generators.end()));
  return w.Owner(0).bytes();
}

TEST_F(InstantActionTest, ControllersGrantSpawnsUnderTheCeilingAndTheBudget) {
  const ObjectId g0 = Probe(), g1 = Probe();
  const ObjectId c = Script(instantcontrolClass, ControllerBlock(2, 3, {g0, g1}));
  ObjectId units[4] = {Probe(), Probe(), Probe(), Probe()};
  auto may = [&] { return OM_Send(c, OMSlot::Command, INSTANT_MAY_SPAWN); };
  // The command takes the address of an id, hence the reference parameter: the pointer refers to
  // the test's own variable and not to a copy local to the lambda.
  auto add = [&](ObjectId& u) { return OM_Send(c, OMSlot::Command, INSTANT_REGISTER_UNIT, reinterpret_cast<OM_Word>(&u)); };
  EXPECT_EQ(may(), 1);
  EXPECT_EQ(add(units[0]), 1);
  EXPECT_EQ(add(units[1]), 1);
  EXPECT_EQ(may(), 0) << "two alive at a ceiling of 2";
  // The pool is sized by the ceiling, so with two units registered there is no node left to hold a
  // third.
  EXPECT_EQ(add(units[2]), 0) << "no free node";
  // The dying unit is known by the sender, as the argument names no object. The second report
  // finds no live node for it, so alive goes from 2 to 1 and stays there.
  From(units[0], [&] { OM_Send(c, OMSlot::DestroyedReport, OM_NO_OBJECT); });
  From(units[0], [&] { OM_Send(c, OMSlot::DestroyedReport, OM_NO_OBJECT); });  // reported twice: counted once
  EXPECT_EQ(Data<InstantControlData>(c).alive, 1);
  EXPECT_EQ(may(), 1);
  EXPECT_EQ(add(units[2]), 1);
  EXPECT_EQ(may(), 0) << "the budget of 3 is spent";
  EXPECT_EQ(OM_Send(c, OMSlot::Command, INSTANT_REGISTER_UNIT, 0), 0);

  // The front end's block rebuilds the pool and configures each generator.
  InstantSpawnBlock block{5, 1, {}};
  EXPECT_EQ(OM_Send(c, OMSlot::Command, INSTANT_CONFIGURE, reinterpret_cast<OM_Word>(&block)), 1);
  // Generators are matched to entries by their position in the group, and get the entry's address
  // inside the block.
  EXPECT_EQ(To(g0, OMSlot::Command, INSTANT_GENERATOR_ENTRY)[0].b, reinterpret_cast<OM_Word>(&block.entries[0]));
  EXPECT_EQ(To(g1, OMSlot::Command, INSTANT_GENERATOR_ENTRY)[0].b, reinterpret_cast<OM_Word>(&block.entries[1]));
  // A unit of the old pool dying changes nothing.
  From(units[1], [&] { OM_Send(c, OMSlot::DestroyedReport, OM_NO_OBJECT); });
  // Rebuilding the pool set alive to 0 and forgot the two units still registered, so the report of
  // units[1] must not take the count to -1.
  EXPECT_EQ(Data<InstantControlData>(c).alive, 0);
  EXPECT_EQ(may(), 1);
  EXPECT_EQ(add(units[3]), 1);
  EXPECT_EQ(may(), 0);
  EXPECT_EQ(OM_Send(c, OMSlot::Command, INSTANT_CONFIGURE, 0), 0);

  // A ceiling below 0 counts as none; so does budget 0.
  for (auto [ceiling, budget] : {std::pair{-3, 5}, {0, 5}, {4, 0}}) {
    const ObjectId none = Script(instantcontrolClass, ControllerBlock(ceiling, budget, {}));
    EXPECT_EQ(OM_Send(none, OMSlot::Command, INSTANT_MAY_SPAWN), 0) << ceiling << " " << budget;
    ObjectId u = units[0];
    // With ceiling 4 and budget 0 the pool does have nodes, so registration is checked just for
    // the two cases without a pool.
    if (ceiling <= 0)
      EXPECT_EQ(OM_Send(none, OMSlot::Command, INSTANT_REGISTER_UNIT, reinterpret_cast<OM_Word>(&u)), 0) << "no node";
  }
}

TEST_F(InstantActionTest, OnlySixteenGeneratorsAreConfigured) {
  std::vector<ObjectId> generators;
  // Two more than the 16 entries a spawn block holds; an entry for index 16 would lie past the end
  // of its array.
  for (int j = 0; j < 18; ++j) generators.push_back(Probe());
  ScriptBlockWriter w;
  w.Word(1).Word(1).Group(std::vector<uint32_t>(generators.begin(), generators.end()));
  const ObjectId c = Script(instantcontrolClass, w.Owner(0).bytes());
  InstantSpawnBlock block{};
  OM_Send(c, OMSlot::Command, INSTANT_CONFIGURE, reinterpret_cast<OM_Word>(&block));
  EXPECT_EQ(Of(OMSlot::Command, INSTANT_GENERATOR_ENTRY).size(), 16u);
  EXPECT_TRUE(To(generators[16], OMSlot::Command, INSTANT_GENERATOR_ENTRY).empty());
}

TEST_F(InstantActionTest, AnAskingUnitIsSentTheNearestAnchorTheFirstOfEqualsWinning) {
  const ObjectId g0 = Probe(), g1 = Probe(), g2 = Probe();
  // Seen from the origin, a0 and a1 are both 500000 away, with 300000 and 400000 as the two sides.
  // The anchor a2 would be nearest, but no generator names it.
  const ObjectId a0 = Probe(unitProbe, 300000, 400000), a1 = Probe(unitProbe, 400000, 300000);
  const ObjectId a2 = Probe(unitProbe, 0, 0);
  anchors = {{g0, a0}, {g1, a1}, {g2, OM_NO_OBJECT}};
  // g2 is first and has no anchor, so it must be passed over. g0 stands before g1, so a0 wins the
  // tie.
  const ObjectId c = Script(instantcontrolClass, ControllerBlock(4, 4, {g2, g0, g1}));
  const ObjectId asker = Probe();
  From(asker, [&] { OM_Send(c, OMSlot::FormationQuery); });
  ASSERT_EQ(To(asker, OMSlot::SetSecondaryTarget).size(), 1u);
  EXPECT_EQ(To(asker, OMSlot::SetSecondaryTarget)[0].a, static_cast<OM_Word>(a0));
  // One unit less in x brings a1 to about 499999.2, enough to beat 500000 even after truncation.
  Object3D(a1)->object.x -= 1;
  heard.clear();
  From(asker, [&] { OM_Send(c, OMSlot::FormationQuery); });
  EXPECT_EQ(To(asker, OMSlot::SetSecondaryTarget)[0].a, static_cast<OM_Word>(a1));
  // No anchor at all: nothing is sent.
  const ObjectId lonely = Script(instantcontrolClass, ControllerBlock(4, 4, {g2}));
  heard.clear();
  From(asker, [&] { OM_Send(lonely, OMSlot::FormationQuery); });
  EXPECT_TRUE(To(asker, OMSlot::SetSecondaryTarget).empty());
  (void)a2;
}

TEST_F(InstantActionTest, UnitsThatFinishTheirJobAreDisposedOf) {
  const ObjectId g = Probe(), anchor = Probe(unitProbe, 0x1000000, 0x1000000);
  anchors = {{g, anchor}};
  // Vehicles at the end of their road: just inside the reach turns back,
  // at the reach is removed.
  const ObjectId tanks = Script(instanttankcontrolClass, ControllerBlock(4, 9, {g}));
  // This vehicle is off by 1048575 on both axes, about 1482909 in a straight line, and still
  // counts as inside: the reach of 1048576 applies to each axis by itself.
  ObjectId near = Probe(unitProbe, 0x1000000 + 1048575, 0x1000000 - 1048575);
  ObjectId far = Probe(unitProbe, 0x1000000, 0x1000000 + 1048576);
  for (ObjectId* u : {&near, &far}) OM_Send(tanks, OMSlot::Command, INSTANT_REGISTER_UNIT, reinterpret_cast<OM_Word>(u));
  From(near, [&] { OM_Send(tanks, OMSlot::RouteFinished); });
  From(far, [&] { OM_Send(tanks, OMSlot::RouteFinished); });
  ASSERT_EQ(To(near, OMSlot::AssignRunway).size(), 1u);
  EXPECT_EQ(To(near, OMSlot::AssignRunway)[0].a, static_cast<OM_Word>(OM_NO_OBJECT));
  EXPECT_TRUE(To(far, OMSlot::AssignRunway).empty());
  // The count drops at once, while the object itself is gone after the next tick.
  EXPECT_EQ(Data<InstantControlData>(tanks).alive, 1);
  Tick();
  EXPECT_TRUE(OM_IsLive(near));
  EXPECT_FALSE(OM_IsLive(far));

  // Transports go once landed.
  const ObjectId transports = Script(instanttransportcontrolClass, ControllerBlock(2, 2, {g}));
  ObjectId transport = Probe();
  OM_Send(transports, OMSlot::Command, INSTANT_REGISTER_UNIT, reinterpret_cast<OM_Word>(&transport));
  From(transport, [&] { OM_Send(transports, OMSlot::LandingComplete); });
  EXPECT_EQ(Data<InstantControlData>(transports).alive, 0);
  Tick();
  EXPECT_FALSE(OM_IsLive(transport));

  // Ships wait; every 5 s those far from every anchor are removed.
  const ObjectId ships = Script(instantshipcontrolClass, ControllerBlock(4, 9, {g}));
  // The ship reach of 2097152 is inclusive and again taken per axis: exactly at it a ship stays,
  // one unit past it a ship goes.
  ObjectId stays = Probe(unitProbe, 0x1000000 + 2097152, 0x1000000 - 2097152);
  ObjectId goes = Probe(unitProbe, 0x1000000 + 2097153, 0x1000000);
  for (ObjectId* u : {&stays, &goes}) OM_Send(ships, OMSlot::Command, INSTANT_REGISTER_UNIT, reinterpret_cast<OM_Word>(u));
  Tick();  // active from here on: the check timer runs
  From(stays, [&] { OM_Send(ships, OMSlot::RouteFinished); });
  From(goes, [&] { OM_Send(ships, OMSlot::RouteFinished); });
  EXPECT_EQ(Data<InstantControlData>(ships).alive, 2) << "finished ships still count";
  // The check falls due at 5000 ms, which is 125 ticks. With the one tick above this makes 124, or
  // 4960 ms.
  Tick(123);  // 124 ticks of 40 ms: 40 ms short of the check
  EXPECT_EQ(Data<InstantControlData>(ships).alive, 2);
  Tick();
  EXPECT_EQ(Data<InstantControlData>(ships).alive, 1);
  // The ship near the anchor remains on the finished list and is the one still counted as alive.
  EXPECT_EQ(instantListCount(Data<InstantControlData>(ships).finished), 1);
  Tick();
  EXPECT_FALSE(OM_IsLive(goes));
  EXPECT_TRUE(OM_IsLive(stays));
}

// ---- Generators ----

constexpr int32_t kMiddle = 0x1000000;

qorfmt::Bytes GeneratorBlock(int32_t interval, int32_t mostNear, ObjectId anchor, ObjectId owner) {
  // The words must stand in the order the generators read them: interval in seconds, most near the
  // anchor, the anchor as a group of one, and the owner.
  return ScriptBlockWriter()
      .Word(static_cast<uint32_t>(interval))
      .Word(static_cast<uint32_t>(mostNear))
      .Group({anchor})
      .Owner(owner)
      .bytes();
}

// Adds what a generator needs: an owner to ask for permission and to register with, and an anchor
// at kMiddle on both axes. The sea codes are a global table, so they are cleared before and after
// a test, which makes land the starting state.
class GeneratorTest : public InstantActionTest {
 protected:
  void SetUp() override {
    InstantActionTest::SetUp();
    std::fill(std::begin(renderer_seaCodes), std::end(renderer_seaCodes), uint8_t{0});
    owner_ = Probe();
    anchor_ = Probe(unitProbe, kMiddle, kMiddle);
  }
  void TearDown() override {
    std::fill(std::begin(renderer_seaCodes), std::end(renderer_seaCodes), uint8_t{0});
    InstantActionTest::TearDown();
  }
  // The map cell under a position made land (code 0) or sea (code 2).
  static void SetSea(int32_t x, int32_t z, bool sea) {
    // Half a cell is added before the shift, so the position rounds to the nearest cell of 65536
    // units: kMiddle gives 256 and kMiddle + 786432 gives 268.
    const int32_t cx = (x + 0x8000) >> 16, cz = (z + 0x8000) >> 16;
    uint8_t& byte = renderer_seaCodes[(cz * RENDERER_MAP_PATCHES + cx) >> 2];
    // Four cells share a byte, two bits to a cell, and the lowest cell sits in the top bits. For
    // cx 268 the remainder is 0 and the shift 6; for 271 it is 3 and the shift 0.
    const int shift = 2 * (3 - (cx & 3));
    // The old code is masked out first, so sea can be turned back to land and the three neighbours
    // in the byte keep their codes.
    byte = static_cast<uint8_t>((byte & ~(3 << shift)) | (sea ? 2 << shift : 0));
  }
  std::vector<Msg> Spawned(int slot = OMSlot::Setup) { return Of(slot); }
  ObjectId owner_ = OM_NO_OBJECT, anchor_ = OM_NO_OBJECT;
};

// A road node with links to the given nodes.
struct Road {
  RoadNodeData data{};
  std::vector<RoadLink> links;
  // The vector gets its final size before addresses into it are taken; growing it later would
  // leave the next pointers dangling. A Road must not be copied either, as the copy's data.links
  // would still point into the original.
  Road(GameObject3D* o, std::vector<ObjectId> to) : links(to.size()) {
    data.object = o;
    data.linkCount = static_cast<int32_t>(to.size());
    for (size_t i = 0; i < to.size(); ++i) links[i] = {to[i], 1, nullptr, i + 1 < to.size() ? &links[i + 1] : nullptr};
    data.links = links.empty() ? nullptr : links.data();
  }
};

TEST_F(GeneratorTest, TheVehicleGeneratorSearchesOncePerIntervalAndStartsOnTheRoadFirst) {
  // A shape name is usable when its file exists. With this one file written, the vehicles made
  // here must be T80s.
  Write("T80_1.3DW", qorfmt::Bytes{1});
  const ObjectId start = Probe(roadNodeProbe, kMiddle + 1572864, kMiddle - 1572864);
  const ObjectId destination = Probe(roadNodeProbe, kMiddle + 4000000, kMiddle);
  Object3D(start)->object.yaw = 0x2345;
  // The start node links to the destination, which has no links of its own. Both records live on
  // the test's stack, and the roads map refers to them by address.
  Road startRoad(Object3D(start), {destination}), endRoad(Object3D(destination), {});
  roads = {{start, &startRoad.data}, {destination, &endRoad.data}};
  const ObjectId g = Script(InstantTankActionClass, GeneratorBlock(2, 3, anchor_, owner_));
  auto& d = Data<InstantTankActionData>(g);
  EXPECT_LT(d.countdown, 50) << "a random phase within one interval at 25 ticks a second";

  std::vector<int> searches;
  for (int tick = 0; tick < 200; ++tick) {
    Tick();
    // A search shows as pending after the tick that started it, so noting these tick numbers gives
    // the rhythm of the searches.
    if (d.searchPending) searches.push_back(tick);
  }
  EXPECT_EQ(d.placeCount, 2) << "both road nodes listed";
  ASSERT_GE(searches.size(), 3u);
  // The gap is one tick more than the 50 that make up two seconds.
  for (size_t i = 1; i < searches.size(); ++i) EXPECT_EQ(searches[i] - searches[i - 1], 51);
  // One vehicle per search (the one pending at the end has not spawned yet).
  const auto made = Of(OMSlot::Setup);
  EXPECT_EQ(made.size() + (d.searchPending ? 1 : 0), searches.size());
  EXPECT_EQ(registered.size(), made.size());
  ASSERT_FALSE(made.empty());
  const std::vector<uint32_t>& b = made[0].words;
  EXPECT_EQ(static_cast<int32_t>(b[0]), kMiddle + 1572864);
  EXPECT_EQ(static_cast<int32_t>(b[1]), kMiddle - 1572864);
  EXPECT_EQ(b[2], 0x2345u);
  // Word 3 is 5 and word 8 names a node for a start on the road. A ring start, in the next test,
  // has 0 and no object there.
  EXPECT_EQ(b[3], 5u);
  EXPECT_EQ(b[4], 2u);
  EXPECT_EQ(b[5], 255u);
  EXPECT_EQ(b[6], 1000u);
  EXPECT_EQ(b[7], 400u);
  EXPECT_EQ(b[8], start);
  EXPECT_EQ(b[9], destination);
  EXPECT_EQ(b[10], owner_);
  EXPECT_STREQ(OM_p_cGetStringFromRef_(static_cast<int32_t>(b[11])), "T80_1.3DW");
  EXPECT_TRUE(Active(registered[0])) << "made active";

  // Enough vehicles near: the search is spent without asking.
  heard.clear();
  while (!d.searchPending) Tick();
  // Setting the count by hand to mostNear, 3, closes the gate, and the owner is not even asked.
  d.near = 3;
  Tick();
  EXPECT_TRUE(Of(OMSlot::Command, INSTANT_MAY_SPAWN).empty());
}

TEST_F(GeneratorTest, RingPointsOnWaterOrNearAPlayerAreRefused) {
  Write("JEEP_1.3DW", qorfmt::Bytes{1});
  // A single road node: no road start, but a destination for ring starts.
  const ObjectId only = Probe(roadNodeProbe, kMiddle + 3000000, kMiddle);
  Road road(Object3D(only), {});
  roads = {{only, &road.data}};
  const ObjectId g = Script(InstantTankActionClass, GeneratorBlock(1, 9, anchor_, owner_));
  auto& d = Data<InstantTankActionData>(g);
  // Water everywhere but under the ring point east of the anchor; a player
  // near the one north of it, which is land too.
  std::fill(std::begin(renderer_seaCodes), std::end(renderer_seaCodes), uint8_t{0xAA});
  // The fill value 0xAA is code 2 in all four cells of a byte. The two points made land lie 786432
  // units, or 12 cells, from the anchor.
  SetSea(kMiddle + 786432, kMiddle, false);
  SetSea(kMiddle, kMiddle + 786432, false);
  // The player is 100 off the northern point on both axes, so that point is refused because of the
  // player and not because of water.
  const ObjectId player = Probe(unitProbe, kMiddle - 100, kMiddle + 786432 + 100, OBJ_KIND_PLAYER | 4);
  for (int i = 0; i < 3; ++i) {
    while (!d.searchPending) Tick();
    // The hit is sent by hand while the search is pending, so that the player is known to the
    // generator when the next tick looks for a start.
    OM_Send(g, OMSlot::AreaScanHit, reinterpret_cast<OM_Word>(Object3D(player)));
    Tick();
  }
  const auto made = Of(OMSlot::Setup);
  ASSERT_EQ(made.size(), 3u);
  for (const Msg& m : made) {
    EXPECT_EQ(static_cast<int32_t>(m.words[0]), kMiddle + 786432);
    EXPECT_EQ(static_cast<int32_t>(m.words[1]), kMiddle);
    EXPECT_EQ(m.words[3], 0u);
    EXPECT_EQ(m.words[8], OM_NO_OBJECT);
    EXPECT_EQ(m.words[9], only);
  }
  // The east point flooded too: every search is spent without a vehicle.
  SetSea(kMiddle + 786432, kMiddle, true);
  heard.clear();
  for (int i = 0; i < 2; ++i) {
    while (!d.searchPending) Tick();
    OM_Send(g, OMSlot::AreaScanHit, reinterpret_cast<OM_Word>(Object3D(player)));
    Tick();
  }
  // The owner was asked both times, so permission alone does not lead to a Setup when no ring
  // point can be used.
  EXPECT_EQ(Of(OMSlot::Command, INSTANT_MAY_SPAWN).size(), 2u);
  EXPECT_TRUE(Of(OMSlot::Setup).empty());
}

TEST_F(GeneratorTest, WithoutAShapeOrAUsableIntervalNothingIsSpawned) {
  // No vehicle shape exists: the draw gives up after trying each name once.
  const ObjectId other = Probe(roadNodeProbe, kMiddle + 3000000, kMiddle);
  Road road(Object3D(other), {});
  roads = {{other, &road.data}};
  const ObjectId g = Script(InstantTankActionClass, GeneratorBlock(1, 9, anchor_, owner_));
  // 80 ticks are 3.2 s, room for at least two searches at an interval of 1 s after a random first
  // wait.
  Tick(80);
  EXPECT_GE(Of(OMSlot::Command, INSTANT_MAY_SPAWN).size(), 2u);
  EXPECT_TRUE(Of(OMSlot::Setup).empty());

  // An interval of 0, from the file or the front end: no search, no spawn,
  // no division.
  Write("T72_1.3DW", qorfmt::Bytes{1});
  heard.clear();
  // The members are mostNear 9 and interval 0. Here g gets the zero by command, while h below has
  // it in its block.
  InstantSpawnEntry zero{9, 0};
  EXPECT_EQ(OM_Send(g, OMSlot::Command, INSTANT_GENERATOR_ENTRY, reinterpret_cast<OM_Word>(&zero)), 1);
  const ObjectId h = Script(InstantTankActionClass, GeneratorBlock(0, 9, anchor_, owner_));
  Tick(200);
  EXPECT_FALSE(Data<InstantTankActionData>(g).searchPending);
  EXPECT_FALSE(Data<InstantTankActionData>(h).searchPending);
  EXPECT_TRUE(Of(OMSlot::Command, INSTANT_MAY_SPAWN).empty());
  // A usable interval brings the searches back.
  InstantSpawnEntry one{9, 1};
  OM_Send(h, OMSlot::Command, INSTANT_GENERATOR_ENTRY, reinterpret_cast<OM_Word>(&one));
  Tick(60);
  EXPECT_FALSE(Of(OMSlot::Command, INSTANT_MAY_SPAWN).empty());
  // Commands that write through out do nothing with a null one.
  for (OM_Word code : {INSTANT_ANCHOR, INSTANT_GENERATOR_ENTRY}) EXPECT_EQ(OM_Send(h, OMSlot::Command, code, 0), 0);
  ObjectId anchor = 0;
  EXPECT_EQ(OM_Send(h, OMSlot::Command, INSTANT_ANCHOR, reinterpret_cast<OM_Word>(&anchor)), 1);
  EXPECT_EQ(anchor, anchor_);
  // The anchor destroyed: the generator is gone on its next tick.
  OM_DelayKillMe_(anchor_, 0);
  // The interval of g is still 0, so the check for a living anchor must not depend on searches.
  Tick(2);
  EXPECT_FALSE(OM_IsLive(g));
  EXPECT_FALSE(OM_IsLive(h));
}

TEST_F(GeneratorTest, AHelicopterIsSpawnedOnTheFirstTickAndSetUpByTheGenerator) {
  const ObjectId g = Script(InstantHeliActionClass, GeneratorBlock(30, 2, anchor_, owner_));
  // One tick is enough in spite of the 30 s interval, whereas the vehicle generator begins with a
  // random wait.
  Tick();
  const auto made = Of(OMSlot::Setup);
  ASSERT_EQ(made.size(), 1u);
  const ObjectId heli = made[0].to;
  const std::vector<uint32_t>& b = made[0].words;
  const uint32_t expected[11] = {255, 200, 0, 140, 16, 72, 1200, 20, 20, anchor_, OM_NO_OBJECT};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(b[i], expected[i]) << i;
  const int32_t dx = static_cast<int32_t>(b[11]) - kMiddle, dz = static_cast<int32_t>(b[13]) - kMiddle;
  // Either offset is 0 or 2097152 in one direction or the other, and both cannot be 0, which
  // leaves eight ring points.
  EXPECT_TRUE((dx == 0 || std::abs(dx) == 2097152) && (dz == 0 || std::abs(dz) == 2097152) && (dx || dz));
  EXPECT_EQ(b[17], owner_);
  EXPECT_STREQ(planeShapeName_(b[18]), "COBRA_1.3DW");
  // Its PostCreate runs once, by the generator, after the Setup; then the
  // anchor as its target, and the registration.
  Tick(2);
  const auto post = To(heli, OMSlot::PostCreate);
  // A second PostCreate on the two ticks after the Setup would fail here.
  ASSERT_EQ(post.size(), 1u);
  std::vector<int> order;
  // Kept are the messages to the helicopter and the commands to the owner, in the order heard.
  // Both 16 and 17 show as Command, because the slot alone is noted.
  for (const Msg& m : heard)
    if (m.to == heli || (m.to == owner_ && m.slot == OMSlot::Command)) order.push_back(m.slot);
  const std::vector<int> expectedOrder = {OMSlot::Command, OMSlot::Setup, OMSlot::PostCreate, OMSlot::SetSecondaryTarget,
                                          OMSlot::Command};
  // Further messages may follow the registration, so the expected order is compared as a prefix.
  ASSERT_GE(order.size(), expectedOrder.size());
  EXPECT_TRUE(std::equal(expectedOrder.begin(), expectedOrder.end(), order.begin()))
      << "16, Setup, PostCreate, target, 17: " << ::testing::PrintToString(order);
  EXPECT_EQ(To(heli, OMSlot::SetSecondaryTarget)[0].a, static_cast<OM_Word>(anchor_));
  ASSERT_EQ(registered.size(), 1u);
  EXPECT_EQ(registered[0], heli);
  EXPECT_TRUE(Active(heli));
  (void)g;
}

TEST_F(GeneratorTest, ATransportWithOneBeaconStartsInTheAirBoundForIt) {
  const ObjectId beacon = Probe(ilsProbe, kMiddle + 500000, kMiddle, 14);
  _OM_MakeActive(beacon);
  const ObjectId g = Script(InstantTransportActionClass, GeneratorBlock(1, 2, anchor_, owner_));
  auto& d = Data<InstantTankActionData>(g);
  Tick(30);
  EXPECT_EQ(d.placeCount, 1);
  const auto made = Of(OMSlot::Setup);
  ASSERT_EQ(made.size(), 1u);
  const std::vector<uint32_t>& b = made[0].words;
  EXPECT_EQ(b[0], 255u);
  // With one beacon there is no second one to start from, so words 2 and 11 name the same beacon
  // and the start comes from the ring.
  EXPECT_EQ(b[2], beacon);
  EXPECT_EQ(b[11], beacon);
  EXPECT_EQ(b[13], 4u) << "a ring start";
  // This ring is wider than the helicopter's, 3932160 units or 60 cells, and the start lies 65536
  // up.
  const int32_t dx = static_cast<int32_t>(b[4]) - kMiddle, dz = static_cast<int32_t>(b[6]) - kMiddle;
  EXPECT_TRUE((dx == 0 || std::abs(dx) == 3932160) && (dz == 0 || std::abs(dz) == 3932160) && (dx || dz));
  EXPECT_EQ(static_cast<int32_t>(b[5]), -65536);
  EXPECT_STREQ(planeShapeName_(b[16]), "C130_1.3DW");
  EXPECT_EQ(b[17], 100000u);
  // Cleared for take-off before it is registered.
  const ObjectId transport = made[0].to;
  // Finds the first matching message in the log. For Command just the registration counts, since
  // the request to spawn reaches the owner earlier and would spoil the comparison.
  auto at = [&](int slot, ObjectId to) {
    return std::find_if(heard.begin(), heard.end(), [&](const Msg& m) { return m.slot == slot && m.to == to && (slot != OMSlot::Command || m.a == INSTANT_REGISTER_UNIT); });
  };
  EXPECT_LT(at(OMSlot::TakeOffMessage, transport), at(OMSlot::Command, owner_));
}

TEST_F(GeneratorTest, TheLaserDesignatesTheBuildingAtTheDrawnIndex) {
  OM_TickLength = 1000;  // one tick a second: a search on every tick without a pending one
  const ObjectId g = Script(InstantLaserActionClass, GeneratorBlock(1, 3, anchor_, owner_));
  auto& d = Data<InstantLaserActionData>(g);
  const ObjectId buildings[3] = {Probe(unitProbe, 1000, 2000, 3), Probe(unitProbe, 3000, 4000, 3),
                                 Probe(unitProbe, 5000, 6000, 3)};
  int designated = 0, rounds = 0;
  for (int round = 0; round < 12; ++round) {
    _OM_DoAI(1000);
    ASSERT_TRUE(d.searchPending);
    // The index is drawn when the search starts, before this search's hits arrive, so it rests on
    // the buildings counted earlier. This is why round 0 draws 0.
    const int32_t drawn = d.drawnIndex;
    // Hits are numbered in the order they are sent, so this order fixes which building an index
    // means.
    for (ObjectId b : buildings) OM_Send(g, OMSlot::AreaScanHit, reinterpret_cast<OM_Word>(Object3D(b)));
    if (round == 0) {
      EXPECT_EQ(drawn, 0) << "no buildings before the first search";
      EXPECT_EQ(d.target, nullptr);
      continue;
    }
    ++rounds;
    EXPECT_LT(drawn, 3);
    // Drawn over three buildings the index is 0, 1 or 2: 0 leaves the target null, and 2 picks the
    // second building, buildings[1].
    EXPECT_EQ(d.target, drawn ? Object3D(buildings[drawn - 1]) : nullptr);
    // Cleared so that a Setup found after the next tick belongs to this round's target.
    heard.clear();
    _OM_DoAI(1000);
    const auto made = Of(OMSlot::Setup);
    ASSERT_EQ(made.size(), drawn ? 1u : 0u);
    if (drawn) {
      ++designated;
      EXPECT_EQ(static_cast<int32_t>(made[0].words[0]), Object3D(buildings[drawn - 1])->object.x);
      EXPECT_EQ(made[0].words[5], 255u);
      EXPECT_EQ(made[0].words[7], owner_);
      EXPECT_EQ(made[0].words[8], buildings[drawn - 1]);
      EXPECT_EQ(made[0].words[9], 0xFFFFFFFFu) << "not a static of the map";
    }
    // The buildings are reported after the second tick as well, so that the next draw is again
    // made over three.
    for (ObjectId b : buildings) OM_Send(g, OMSlot::AreaScanHit, reinterpret_cast<OM_Word>(Object3D(b)));
  }
  // The 11 counted rounds have to show both outcomes, a designation and an empty draw.
  EXPECT_GT(designated, 0);
  EXPECT_LT(designated, rounds) << "index 0 designates nothing";
}

TEST_F(GeneratorTest, AShipNeedsTwoGenerationPointsAndAClaim) {
  const ObjectId p0 = Probe(genPointProbe, kMiddle + 1000000, kMiddle, 1), p1 = Probe(genPointProbe, kMiddle - 1000000, kMiddle, 1);
  const ObjectId g = Script(InstantShipActionClass, GeneratorBlock(1, 2, anchor_, owner_));
  auto& d = Data<InstantShipActionData>(g);
  // Waits for state 1, delivers the given points by hand and then runs two ticks, because the
  // points get a tick of their own before the generator may spawn.
  auto search = [&](std::vector<ObjectId> points) {
    while (d.state != 1) Tick();
    for (ObjectId p : points) OM_Send(g, OMSlot::AreaScanHit, reinterpret_cast<OM_Word>(Object3D(p)));
    Tick(2);  // the points' own tick, then the spawn
  };
  search({p0});
  EXPECT_EQ(To(p0, OMSlot::AI).size(), 1u);
  EXPECT_TRUE(Of(OMSlot::Setup).empty()) << "one point is not enough";
  // From here p0 answers 0 and so turns the claim down. As the checks below show, a point that
  // refuses a start still serves as the destination.
  answers[p0] = 0;  // p0 refuses ships
  search({p0, p1});
  const auto made = Of(OMSlot::Setup);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(static_cast<int32_t>(made[0].words[4]), kMiddle - 1000000) << "starts at the point that accepts";
  EXPECT_EQ(made[0].words[2], p0) << "bound for the other";
  EXPECT_EQ(made[0].words[8], owner_);
  EXPECT_STREQ(OM_p_cGetStringFromRef_(static_cast<int32_t>(made[0].words[9])), "IOWA_1.3DW");
  EXPECT_EQ(made[0].words[11], 6u);
}

}  // namespace
