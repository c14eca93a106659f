// The unit controllers of airfields, circuits, formations and journeys,
// driving probe aircraft and ships: every order a probe hears is logged with
// its sender, and probes report to the controllers as units do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pel/scene/scene_fixture.h"
#include "theatres/flat_distance.h"
#include "theatres/mission_test_fixture.h"
#include "theatres/script_classes.h"

namespace {

// ---- Probes ----

struct Heard {
  ObjectId to;
  int slot;
  OM_Word a, b;
  ObjectId sender;
  bool operator==(const Heard&) const = default;
};
std::vector<Heard> heard;
void PrintTo(const Heard& h, std::ostream* os) {
  *os << "{to " << h.to << " slot " << h.slot << " (" << h.a << ", " << h.b << ") from " << h.sender << "}";
}

struct ProbeData {
  GameObject3D* object3D;
  int32_t speed;
  int32_t orderAnswer;  // its answer to OrderQuery
};

ProbeData& ProbeOf(ObjectId id) { return *static_cast<ProbeData*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data); }

template <int Slot>
OM_Word Log(OM_Word a, OM_Word b, OM_Word, OM_Word) {
  heard.push_back({OM_MyId, Slot, a, b, OM_SenderId});
  if (Slot == OMSlot::OrderQuery) return static_cast<ProbeData*>(OM_MyData)->orderAnswer;
  return 0;
}

// What a probe sends when told to (as the unit it stands for would).
struct Outgoing {
  ObjectId target;
  int slot;
  OM_Word a, b;
} outgoing;
constexpr OM_Word kSend = 900;

OM_Word ProbeCommand(OM_Word code, OM_Word a, OM_Word, OM_Word) {
  if (code == kSend) return OM_Send(outgoing.target, outgoing.slot, outgoing.a, outgoing.b);
  heard.push_back({OM_MyId, OMSlot::Command, code, a, OM_SenderId});
  return 0;
}

ObjectClass unitProbeClass = {
    .name = "TrafficProbe", .size = sizeof(ProbeData), .flags = 0, .init = [] {
      OM_InitFunctionTable_(&unitProbeClass);
      OM_Handler* h = unitProbeClass.handlers;
      h[OMSlot::TakeOffMessage] = Log<OMSlot::TakeOffMessage>;
      h[OMSlot::SetTarget] = Log<OMSlot::SetTarget>;
      h[OMSlot::SetSecondaryTarget] = Log<OMSlot::SetSecondaryTarget>;
      h[OMSlot::FormationOrder] = Log<OMSlot::FormationOrder>;
      h[OMSlot::SetFormationLeader] = Log<OMSlot::SetFormationLeader>;
      h[OMSlot::LeaderLost] = Log<OMSlot::LeaderLost>;
      h[OMSlot::OrderQuery] = Log<OMSlot::OrderQuery>;
      h[OMSlot::DestroyedReport] = Log<OMSlot::DestroyedReport>;
      h[OMSlot::LandingComplete] = Log<OMSlot::LandingComplete>;
      h[OMSlot::RouteFinished] = Log<OMSlot::RouteFinished>;
      h[OMSlot::BomberReport] = Log<OMSlot::BomberReport>;
      h[OMSlot::Command] = ProbeCommand;
      h[OMSlot::MySpeed] = [](OM_Word, OM_Word, OM_Word, OM_Word) -> OM_Word {
        return static_cast<ProbeData*>(OM_MyData)->speed;
      };
    }};

class TrafficTest : public missiontest::MissionTest {
 protected:
  void SetUp() override {
    MissionTest::SetUp();
    heard.clear();
    OM_CreateClass_(&unitProbeClass);
    for (ObjectClass* c : {&takeoffClass, &landtaxiClass, &awacClass, &bombwayformClass, &wayPointJourneyClass,
                           &shipwayformClass})
      OM_CreateClass_(c);
  }

  ObjectId Probe(int32_t x = 0, int32_t z = 0, int32_t speed = 0, int32_t orderAnswer = 1) {
    const ObjectId id = _OM_idCreateObject(unitProbeClass.id);
    ProbeData& p = ProbeOf(id);
    p.speed = speed;
    p.orderAnswer = orderAnswer;
    p.object3D->object.x = x;
    p.object3D->object.y = -5000;
    p.object3D->object.z = z;
    return id;
  }
  std::vector<ObjectId> Probes(int n) {
    std::vector<ObjectId> ids;
    for (int i = 0; i < n; ++i) ids.push_back(Probe());
    return ids;
  }

  // A controller built by code: its block holds ids.
  ObjectId Controller(ObjectClass& c, const qorfmt::ScriptBlockWriter& block) {
    const ObjectId id = _OM_idCreateObject(c.id);
    const qorfmt::Bytes bytes = block.bytes();
    OM_Send(id, OMSlot::Setup, reinterpret_cast<OM_Word>(bytes.data()), 0);
    return id;
  }

  // A unit reports to a controller, as itself.
  void From(ObjectId unit, ObjectId target, int slot, OM_Word a = 0, OM_Word b = 0) {
    outgoing = {target, slot, a, b};
    OM_Send(unit, OMSlot::Command, kSend);
  }
  OM_Word AnswerTo(ObjectId unit, ObjectId target, int slot) {
    outgoing = {target, slot, 0, 0};
    return OM_Send(unit, OMSlot::Command, kSend);
  }

  // Orders of one slot, in order.
  static std::vector<Heard> Of(int slot) {
    std::vector<Heard> out;
    for (const Heard& h : heard)
      if (h.slot == slot) out.push_back(h);
    return out;
  }
  static bool Active(ObjectId id) { return OM_HeapIndexOf(id) < OM_BENIGN_BASE; }
};

std::vector<uint32_t> Ids(const std::vector<ObjectId>& ids) { return {ids.begin(), ids.end()}; }

// ---- takeoff ----

TEST_F(TrafficTest, TakeoffClearsEachAircraftInTurnAndThenStops) {
  const struct {
    int32_t delay, interval;
    std::vector<int> ticks;  // ticks of 40 ms on which the three are cleared
  } cases[] = {
      {500, 0, {13, 13 + 513, 13 + 1026}},  // interval 0 is 20480 ms; a timer at exactly 0 waits a tick
      {0, 100, {1, 4, 7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.delay);
    heard.clear();
    const std::vector<ObjectId> planes = Probes(3);
    const ObjectId takeoff =
        Controller(takeoffClass, qorfmt::ScriptBlockWriter().Word(static_cast<uint32_t>(c.delay)).Word(static_cast<uint32_t>(c.interval)).Group(Ids(planes)).Owner(0xFFFF));
    _OM_MakeActive(takeoff);
    std::vector<int> ticks;
    int lastTick = 0;
    for (int tick = 1; tick <= c.ticks.back() + 1100; ++tick) {
      const size_t before = heard.size();
      _OM_DoAI(40);
      for (size_t i = before; i < heard.size() && ticks.size() < planes.size(); ++i) {
        EXPECT_EQ(heard[i].to, planes[ticks.size()]);
        EXPECT_EQ(heard[i].sender, takeoff);
        ticks.push_back(tick);
      }
      if (!Active(takeoff)) break;
      lastTick = tick;
    }
    EXPECT_EQ(ticks, c.ticks);
    EXPECT_EQ(heard.size(), 3u);
    // One more interval after the last clearance it makes itself benign.
    EXPECT_EQ(lastTick, c.ticks.back() + (c.ticks[1] - c.ticks[0]));
  }
}

// ---- landtaxi ----

TEST_F(TrafficTest, LandtaxiLeadsFromWaypointToWaypointAndHandsEachSpotOnce) {
  const ObjectId w1 = Probe(0, 0), w2 = Probe(10000, 0), w3 = Probe(20000, 0), spot = Probe(30000, 5000);
  const ObjectId taxi = Controller(landtaxiClass, qorfmt::ScriptBlockWriter().Group({w1, w2, w3}).Group({spot}).Owner(0xFFFF));
  const ObjectId first = Probe(), second = Probe();
  auto at = [this](ObjectId plane, int32_t x, int32_t z) {
    ProbeOf(plane).object3D->object.x = x;
    ProbeOf(plane).object3D->object.z = z;
  };
  auto orders = [] {
    std::vector<ObjectId> targets;
    for (const Heard& h : Of(OMSlot::SetTarget)) targets.push_back(static_cast<ObjectId>(h.a));
    heard.clear();
    return targets;
  };

  From(first, taxi, OMSlot::LandingComplete);
  EXPECT_EQ(orders(), std::vector<ObjectId>{w1});
  const struct {
    int32_t x, z;
    std::vector<ObjectId> next;
  } legs[] = {
      {999, 0, {w2}},              // 999 away: at the waypoint
      {10000 + 600, 800, {}},      // exactly 1000 away from every waypoint
      {10000 + 706, 707, {w3}},    // 999.1, truncated to 999
      {20000 - 999, 0, {spot}},    // the last waypoint: to the parking spot
  };
  for (const auto& leg : legs) {
    at(first, leg.x, leg.z);
    From(first, taxi, OMSlot::RouteFinished);
    EXPECT_EQ(orders(), leg.next) << leg.x << ", " << leg.z;
  }
  // The second aircraft finds the only spot taken: it stops at the last
  // waypoint.
  From(second, taxi, OMSlot::LandingComplete);
  EXPECT_EQ(orders(), std::vector<ObjectId>{w1});
  at(second, 20000, 0);
  From(second, taxi, OMSlot::RouteFinished);
  EXPECT_TRUE(orders().empty());

  // Without taxi waypoints a landing leads nowhere.
  const ObjectId bare = Controller(landtaxiClass, qorfmt::ScriptBlockWriter().Group({}).Group({spot}).Owner(0xFFFF));
  From(first, bare, OMSlot::LandingComplete);
  From(first, bare, OMSlot::RouteFinished);
  EXPECT_TRUE(heard.empty());
}

// ---- awac ----

TEST_F(TrafficTest, AwacFliesTheCircuitRoundAndRound) {
  const ObjectId plane = Probe(), w1 = Probe(), w2 = Probe(), stranger = Probe();
  const ObjectId awac = Controller(awacClass, qorfmt::ScriptBlockWriter().Group({plane}).Group({w1, w2}).Owner(0xFFFF));
  From(plane, awac, OMSlot::RouteFinished);
  From(stranger, awac, OMSlot::RouteFinished);  // any sender moves it on
  From(plane, awac, OMSlot::RouteFinished);
  const std::vector<Heard> expected = {{plane, OMSlot::SetTarget, static_cast<OM_Word>(w1), 0, awac},
                                       {plane, OMSlot::SetTarget, static_cast<OM_Word>(w2), 0, awac},
                                       {plane, OMSlot::SetTarget, static_cast<OM_Word>(w1), 0, awac}};
  EXPECT_EQ(heard, expected);

  // An empty circuit or no aircraft: nothing is sent.
  heard.clear();
  for (auto groups : {std::vector<std::vector<uint32_t>>{{plane}, {}}, {{}, {w1}}}) {
    const ObjectId empty =
        Controller(awacClass, qorfmt::ScriptBlockWriter().Group(groups[0]).Group(groups[1]).Owner(0xFFFF));
    From(plane, empty, OMSlot::RouteFinished);
  }
  EXPECT_TRUE(heard.empty());
}

// ---- bombwayform ----

class FormationTest : public TrafficTest {
 protected:
  // A formation of n bombers on a route of two waypoints, its landing relay
  // and two report watchers.
  ObjectId Formation(int n) {
    bombers_ = Probes(n);
    route_ = Probes(2);
    landing_ = Probe();
    watchers_ = Probes(2);
    const ObjectId id = Controller(bombwayformClass, qorfmt::ScriptBlockWriter()
                                                         .Group(Ids(bombers_))
                                                         .Group(Ids(route_))
                                                         .Group({landing_})
                                                         .Group(Ids(watchers_))
                                                         .Owner(0xFFFF));
    _OM_MakeActive(id);
    return id;
  }
  // Who heard a slot, with the argument, by sender.
  std::vector<Heard> To(const std::vector<ObjectId>& who, int slot, OM_Word a, OM_Word b, ObjectId sender) {
    std::vector<Heard> out;
    for (ObjectId id : who) out.push_back({id, slot, a, b, sender});
    return out;
  }
  std::vector<ObjectId> bombers_, route_, watchers_;
  ObjectId landing_ = OM_NO_OBJECT;
};

TEST_F(FormationTest, PlacesFollowTheLivingCount) {
  const struct {
    int bombers;
    std::vector<OM_Word> places;
  } cases[] = {
      {3, {0, 0, 0}},
      {5, {1, 1, 1, 2, 2}},
      {7, {3, 3, 3, 2, 2, 2, 1}},
      {10, {3, 3, 3, 2, 2, 2, 1, 1, 1, 0}},  // past the ninth: place 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bombers);
    heard.clear();
    Formation(c.bombers);
    _OM_DoAI(40);
    std::vector<OM_Word> places;
    for (const Heard& h : Of(OMSlot::FormationOrder)) {
      EXPECT_EQ(h.to, bombers_[places.size()]);
      EXPECT_EQ(h.a, 1);
      places.push_back(h.b);
    }
    EXPECT_EQ(places, c.places);
  }
}

TEST_F(FormationTest, ApproachesAreSpacedUnlessALandingEndsTheWait) {
  const ObjectId formation = Formation(5);
  EXPECT_EQ(AnswerTo(bombers_[0], formation, OMSlot::IlsApproach), 1);
  for (int tick = 0; tick < 750; ++tick) _OM_DoAI(40);  // 30 s
  EXPECT_EQ(AnswerTo(bombers_[1], formation, OMSlot::IlsApproach), 0);
  heard.clear();
  From(bombers_[0], formation, OMSlot::LandingComplete);
  EXPECT_EQ(heard, To({landing_}, OMSlot::LandingComplete, 0, 0, bombers_[0])) << "relayed as from the bomber";
  EXPECT_EQ(AnswerTo(bombers_[1], formation, OMSlot::IlsApproach), 1);
  // Without a landing the wait runs out after 80 s.
  for (int tick = 0; tick < 1999; ++tick) _OM_DoAI(40);
  EXPECT_EQ(AnswerTo(bombers_[2], formation, OMSlot::IlsApproach), 0);
  _OM_DoAI(40);
  EXPECT_EQ(AnswerTo(bombers_[2], formation, OMSlot::IlsApproach), 1);
}

TEST_F(FormationTest, TheRouteMovesTheWholeFormationAndStaysAtItsEnd) {
  const ObjectId formation = Formation(3);
  const ObjectId stranger = Probe();
  _OM_DoAI(40);
  heard.clear();
  From(bombers_[1], formation, OMSlot::RouteFinished);
  EXPECT_EQ(heard, To(bombers_, OMSlot::SetTarget, static_cast<OM_Word>(route_[1]), 0, formation));
  for (int again = 0; again < 2; ++again) {
    heard.clear();
    From(bombers_[0], formation, OMSlot::RouteFinished);
    EXPECT_EQ(heard, To(bombers_, OMSlot::SetTarget, OM_NO_OBJECT, 0, formation)) << "the route used up";
  }
  // Another aircraft's finished route goes to the landing relay.
  heard.clear();
  From(stranger, formation, OMSlot::RouteFinished, 5);
  EXPECT_EQ(heard, To({landing_}, OMSlot::RouteFinished, 5, 0, stranger));
}

TEST_F(FormationTest, ALostLeaderIsFollowedByTheNextAndTheLastFliesAlone) {
  const ObjectId formation = Formation(4);
  const ObjectId killer = Probe(), target = Probe();
  _OM_DoAI(40);
  heard.clear();
  From(bombers_[0], formation, OMSlot::DestroyedReport, static_cast<OM_Word>(killer));
  std::vector<Heard> expected = To(watchers_, OMSlot::DestroyedReport, static_cast<OM_Word>(killer), 0, bombers_[0]);
  for (const Heard& h :
       To({bombers_[1], bombers_[2], bombers_[3]}, OMSlot::SetFormationLeader, static_cast<OM_Word>(bombers_[1]), 0, bombers_[0]))
    expected.push_back(h);
  EXPECT_EQ(heard, expected);

  // Secondary targets go to all but the leader.
  heard.clear();
  From(killer, formation, OMSlot::SetSecondaryTarget, static_cast<OM_Word>(target));
  EXPECT_EQ(heard, To({bombers_[2], bombers_[3]}, OMSlot::SetSecondaryTarget, static_cast<OM_Word>(target), 0, formation));

  // A dead bomber's second report changes nothing; the last one left gets
  // order 2 with place 0.
  From(bombers_[0], formation, OMSlot::DestroyedReport, static_cast<OM_Word>(killer));
  From(bombers_[2], formation, OMSlot::DestroyedReport, static_cast<OM_Word>(killer));
  heard.clear();
  From(bombers_[3], formation, OMSlot::LeaderLost);
  std::vector<Heard> last = To(watchers_, OMSlot::LeaderLost, 0, 0, bombers_[3]);
  last.push_back({bombers_[1], OMSlot::FormationOrder, 2, 0, formation});
  last.push_back({bombers_[3], OMSlot::SetFormationLeader, static_cast<OM_Word>(bombers_[1]), 0, formation});
  EXPECT_EQ(heard, last);

  // The leader, last of all, reports itself lost: no bomber leads.
  heard.clear();
  From(bombers_[1], formation, OMSlot::LeaderLost);
  EXPECT_EQ(Of(OMSlot::SetFormationLeader), To({bombers_[1]}, OMSlot::SetFormationLeader, OM_NO_OBJECT, 0, formation));
  heard.clear();
  From(killer, formation, OMSlot::SetSecondaryTarget, static_cast<OM_Word>(target));
  From(bombers_[1], formation, OMSlot::RouteFinished);  // no longer a living bomber: to the landing relay
  EXPECT_EQ(heard, To({landing_}, OMSlot::RouteFinished, 0, 0, bombers_[1]));

  // Bomber reports pass to the watchers unchanged.
  heard.clear();
  From(bombers_[1], formation, OMSlot::BomberReport, 77, 88);
  EXPECT_EQ(heard, To(watchers_, OMSlot::BomberReport, 77, 88, bombers_[1]));
}

// ---- wayPointJourney ----

TEST_F(TrafficTest, AJourneyGoesFromTheSecondWaypointAndThenTellsItsOwner) {
  const ObjectId owner = Probe(), unit1 = Probe(), unit2 = Probe(), w1 = Probe(), w2 = Probe();
  const struct {
    std::vector<uint32_t> route;
    std::vector<Heard> first;  // what the first finished route brings
  } cases[] = {
      {{w1, w2}, {{unit1, OMSlot::SetTarget, static_cast<OM_Word>(w2), 0, 0}, {unit2, OMSlot::SetTarget, static_cast<OM_Word>(w2), 0, 0}}},
      {{w1}, {{owner, OMSlot::Command, 7, 0, 0}}},  // fewer than two waypoints start at the end
      {{}, {{owner, OMSlot::Command, 7, 0, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.route.size());
    const ObjectId journey =
        Controller(wayPointJourneyClass, qorfmt::ScriptBlockWriter().Group({unit1, unit2}).Group(c.route).Owner(owner));
    heard.clear();
    From(unit1, journey, OMSlot::RouteFinished);
    std::vector<Heard> expected = c.first;
    for (Heard& h : expected) h.sender = journey;
    EXPECT_EQ(heard, expected);
    for (int again = 0; again < 2; ++again) {
      heard.clear();
      From(unit2, journey, OMSlot::RouteFinished);
      EXPECT_EQ(heard, (std::vector<Heard>{{owner, OMSlot::Command, 7, 0, journey}})) << "at every further report";
    }
    // A unit's destruction reaches the owner as from the unit.
    heard.clear();
    From(unit2, journey, OMSlot::DestroyedReport, 5);
    EXPECT_EQ(heard, (std::vector<Heard>{{owner, OMSlot::DestroyedReport, 5, 0, unit2}}));
  }
}

// ---- shipwayform ----

class ShipFormationTest : public TrafficTest {
 protected:
  // Ships with shapes of the given extents and the given speeds; the third
  // argument is each ship's answer to the turn query.
  ObjectId Ships(const std::vector<int32_t>& extents, const std::vector<int32_t>& speeds,
                 const std::vector<int32_t>& answers) {
    ships_.clear();
    for (size_t i = 0; i < extents.size(); ++i) {
      const std::string name = "SHIP" + std::to_string(i) + ".3DW";
      const std::vector<uint8_t> image = scenetest::ShapeImage(extents[i]);
      dir_.Write(name, std::string(image.begin(), image.end()));
      const ObjectId ship = Probe(0, 0, speeds[i], answers[i]);
      EXPECT_EQ(OM_bSetObjectShape_(&ProbeOf(ship).object3D->object, name.c_str()), 1);
      ships_.push_back(ship);
    }
    route_ = Probes(3);
    const ObjectId id = Controller(
        shipwayformClass, qorfmt::ScriptBlockWriter().Group(Ids(ships_)).Group(Ids(route_)).Owner(0xFFFF));
    _OM_MakeActive(id);
    return id;
  }
  std::vector<Heard> ToShips(const std::vector<ObjectId>& who, int slot, OM_Word a, OM_Word b, ObjectId sender) {
    std::vector<Heard> out;
    for (ObjectId id : who) out.push_back({id, slot, a, b, sender});
    return out;
  }
  std::vector<ObjectId> ships_, route_;
};

// Both go out in units of 256, truncated, as the ships multiply them back.
TEST_F(ShipFormationTest, SpacingFromTheLargestShipAndSpeedFromTheSlowest) {
  const ObjectId formation = Ships({30000, 90000, 60000}, {12300, 15000, 9000}, {1, 1, 1});
  _OM_DoAI(40);
  std::vector<Heard> expected = ToShips(ships_, OMSlot::FormationOrder, 4, 90000 / 256, formation);
  for (const Heard& h : ToShips(ships_, OMSlot::FormationOrder, 5, 9000 / 256, formation)) expected.push_back(h);
  EXPECT_EQ(Of(OMSlot::FormationOrder), expected);
}

TEST_F(ShipFormationTest, OrdersQueriesRouteAndANewLeader) {
  const ObjectId formation = Ships({300, 900, 600}, {25, 30, 12}, {1, 0, 1});
  const ObjectId target = Probe();
  _OM_DoAI(40);

  // Order 1 asks the ships in turn up to the first that answers 0 and
  // passes nothing on; order 2 reaches every ship.
  heard.clear();
  From(ships_[0], formation, OMSlot::FormationOrder, 1, 0x4000);
  EXPECT_EQ(heard, ToShips({ships_[0], ships_[1]}, OMSlot::OrderQuery, 0, 0, formation));
  heard.clear();
  From(ships_[0], formation, OMSlot::FormationOrder, 2, 0x2000);
  EXPECT_EQ(heard, ToShips(ships_, OMSlot::FormationOrder, 2, 0x2000, formation));

  // The route: the next waypoint, then order 3 at its end, every time.
  heard.clear();
  From(ships_[2], formation, OMSlot::RouteFinished);
  EXPECT_EQ(heard, ToShips(ships_, OMSlot::SetTarget, static_cast<OM_Word>(route_[1]), 0, formation));
  From(ships_[2], formation, OMSlot::RouteFinished);
  for (int again = 0; again < 2; ++again) {
    heard.clear();
    From(ships_[2], formation, OMSlot::RouteFinished);
    EXPECT_EQ(heard, ToShips(ships_, OMSlot::FormationOrder, 3, 0, formation));
  }

  // The leader sunk: the next ship leads, the survivors hear it; secondary
  // targets skip the new leader; nothing is relayed.
  heard.clear();
  From(ships_[0], formation, OMSlot::DestroyedReport, static_cast<OM_Word>(target));
  EXPECT_EQ(heard, ToShips({ships_[1], ships_[2]}, OMSlot::SetFormationLeader, static_cast<OM_Word>(ships_[1]), 0, formation));
  heard.clear();
  From(target, formation, OMSlot::SetSecondaryTarget, static_cast<OM_Word>(target));
  EXPECT_EQ(heard, ToShips({ships_[2]}, OMSlot::SetSecondaryTarget, static_cast<OM_Word>(target), 0, formation));

  // All sunk: nobody leads and nothing is sent.
  From(ships_[1], formation, OMSlot::DestroyedReport, 0);
  From(ships_[2], formation, OMSlot::DestroyedReport, 0);
  heard.clear();
  From(target, formation, OMSlot::FormationOrder, 2, 0);
  From(target, formation, OMSlot::SetSecondaryTarget, static_cast<OM_Word>(target));
  From(target, formation, OMSlot::RouteFinished);
  EXPECT_TRUE(heard.empty());
}

// Distances are taken flat and truncated, and stay defined across the map.
TEST(FlatDistance, IsHorizontalAndTruncated) {
  const int32_t a[3] = {0, 0, 0}, b[3] = {706, -900000, 707}, far[3] = {INT32_MAX, 0, INT32_MIN}, near[3] = {INT32_MIN, 0, INT32_MAX};
  EXPECT_EQ(Trainer_Escort_FlatDistance(a, b), 999);
  EXPECT_EQ(Trainer_Escort_FlatDistance(far, near), INT32_MAX);
}

}  // namespace
