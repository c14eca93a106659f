// The BomberFormation controller: set-up, the orders of its post-create,
// forming up, the route, targets, losses and leader succession, and the
// station geometry; and a formation of real bombers flying its first leg.
#include <set>
#include <tuple>

#include "engine/ai/bomber/bomber_fixture.h"
#include "engine/objects/object_refs.h"
#include "pel/core/bytes.h"
#include "pel/pel.h"

namespace {

using bombertest::BomberTest;
using bombertest::Received;
using bombertest::recorder;

class FormationTest : public BomberTest {
 protected:
  // A formation of recorders in the slots given, on a route of points.
  ObjectId Formation(const std::vector<int>& slots, int routePoints = 3, uint16_t kind = 0, uint16_t load = 0) {
    BomberFormationPlacement p{};
    for (uint32_t& m : p.members) m = OM_NO_OBJECT;
    for (uint32_t& r : p.route) r = OM_NO_OBJECT;
    for (int s : slots) members_[s] = p.members[s] = Recorder(nullptr, 6, 1);
    for (int i = 0; i < routePoints; ++i) route_[i] = p.route[i] = Recorder();
    target_ = p.target = Recorder();
    p.payloadKind = kind;
    p.payloadLoad = load;
    formation_ = qorai::CreateBomberFormation(p);
    return formation_;
  }
  BomberFormationData* F() { return F(formation_); }
  static BomberFormationData* F(ObjectId id) {
    return static_cast<BomberFormationData*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data);
  }
  bool Benign() const { return OM_HeapIndexOf(formation_) >= OM_BENIGN_BASE; }
  // What one receiver got, leaving out the queries.
  static std::vector<std::tuple<int, OM_Word, OM_Word>> To(ObjectId receiver) {
    std::vector<std::tuple<int, OM_Word, OM_Word>> out;
    for (const Received& r : recorder.log)
      if (r.receiver == receiver && r.slot != OMSlot::MyAIMode) out.emplace_back(r.slot, r.a, r.b);
    return out;
  }
  static OM_Word Low(ObjectId id) { return static_cast<OM_Word>(id & 0xFFFF); }

  ObjectId formation_ = OM_NO_OBJECT, target_ = OM_NO_OBJECT;
  ObjectId members_[BOMBER_FORM_MEMBERS] = {OM_NO_OBJECT, OM_NO_OBJECT, OM_NO_OBJECT, OM_NO_OBJECT,
                                            OM_NO_OBJECT, OM_NO_OBJECT, OM_NO_OBJECT, OM_NO_OBJECT,
                                            OM_NO_OBJECT, OM_NO_OBJECT, OM_NO_OBJECT, OM_NO_OBJECT};
  ObjectId route_[BOMBER_FORM_ROUTE] = {OM_NO_OBJECT, OM_NO_OBJECT, OM_NO_OBJECT, OM_NO_OBJECT, OM_NO_OBJECT,
                                        OM_NO_OBJECT, OM_NO_OBJECT, OM_NO_OBJECT, OM_NO_OBJECT};
};

// From a mission the words are references; the owner is nobody.
TEST_F(FormationTest, SetUpFromAMissionsReferences) {
  const ObjectId a = Recorder(), b = Recorder(), t = Recorder(), r = Recorder();
  ASSERT_EQ(OM_bCreateObjectRef_(101, a), 1);
  ASSERT_EQ(OM_bCreateObjectRef_(102, b), 1);
  ASSERT_EQ(OM_bCreateObjectRef_(103, t), 1);
  ASSERT_EQ(OM_bCreateObjectRef_(104, r), 1);
  uint8_t bytes[BOMBER_FORM_PLACEMENT_BYTES] = {};
  pelPut32(bytes, 103);
  pelPut32(bytes + 4, 101);
  pelPut32(bytes + 4 + 4 * 5, 102);
  pelPut32(bytes + 52 + 4, 104);
  pelPut32(bytes + 88, 0x1FF);
  pelPut32(bytes + 92, 0x10002);
  pelPut32(bytes + 96, 0x20007);
  formation_ = _OM_idCreateObject(bomberFormationClassId);
  OM_Send(formation_, OMSlot::Setup, reinterpret_cast<OM_Word>(bytes), 1);
  const BomberFormationData* f = F();
  EXPECT_EQ(f->target, t);
  EXPECT_EQ(f->members[0], a);
  EXPECT_EQ(f->members[5], b);
  EXPECT_EQ(f->members[1], OM_NO_OBJECT) << "reference 0 names nothing";
  EXPECT_EQ(f->route[1], r);
  EXPECT_EQ(f->kept, 0xFF);
  EXPECT_EQ(f->payloadKind, 2);
  EXPECT_EQ(f->payloadLoad, 7);
  EXPECT_EQ(f->memberCount, 0);
  EXPECT_EQ(f->owner, OM_NO_OBJECT);
}

// Post-create: each live member in slot order gets its formation, station,
// leader, target and first route point, and the payload when there is one;
// then the members flying in formation are laid on their stations.
TEST_F(FormationTest, PostCreateOrders) {
  Formation({0, 2}, 3, 1, 3);
  _OM_DoAI(40);
  EXPECT_EQ(F()->memberCount, 2);
  using T = std::tuple<int, OM_Word, OM_Word>;
  const int order = OMSlot::FormationOrder;
  const auto lead = To(members_[0]);
  ASSERT_GE(lead.size(), 7u);
  const std::vector<T> expectedLead = {T{order, 4, Low(formation_)},
                                       T{order, 3, 0},
                                       T{OMSlot::SetFormationLeader, members_[0], 0},
                                       T{order, 5, Low(target_)},
                                       T{order, 6, Low(route_[0])},
                                       T{order, 7, 1},
                                       T{order, 8, 3}};
  EXPECT_EQ(std::vector<T>(lead.begin(), lead.begin() + 7), expectedLead);
  const std::vector<T> expectedOther = {T{order, 4, Low(formation_)},
                                        T{order, 3, 2},
                                        T{OMSlot::SetFormationLeader, members_[0], 0},
                                        T{order, 5, Low(target_)},
                                        T{order, 6, Low(route_[0])},
                                        T{order, 7, 1},
                                        T{order, 8, 3},
                                        T{order, 9, 0}};
  EXPECT_EQ(To(members_[2]), expectedOther);
}

// No load, no payload orders, whatever the kind; a missing first route
// point is the target.
TEST_F(FormationTest, NoPayloadOrdersWithoutALoad) {
  Formation({0, 1}, 0, 2, 0);
  _OM_DoAI(40);
  for (const auto& [slot, code, value] : To(members_[1])) {
    if (slot != OMSlot::FormationOrder) continue;
    EXPECT_NE(code, 7);
    EXPECT_NE(code, 8);
    if (code == 6) {
      EXPECT_EQ(value, Low(target_));
    }
  }
}

// Members flying in formation are put on their stations at once, with the
// leader's angles; the others stay where they are.
TEST_F(FormationTest, LaysMembersOnTheirStations) {
  Formation({0, 1, 4});
  pelObject& lead = ObjectOf(members_[0]);
  lead.x = 5000000, lead.y = -300000, lead.z = 6000000;
  lead.pitch = 100, lead.yaw = 0x2000, lead.roll = 300;
  _OM_DoAI(40);
  for (int slot : {1, 4}) {
    int32_t station[3];
    bomberFormStationPoint_(members_[0], 0, static_cast<uint8_t>(slot), station);
    const pelObject& o = ObjectOf(members_[slot]);
    EXPECT_EQ(o.x, station[0]);
    EXPECT_EQ(o.y, station[1]);
    EXPECT_EQ(o.z, station[2]);
    EXPECT_EQ(o.yaw, 0x2000);
    EXPECT_EQ(o.roll, 300);
  }
  EXPECT_EQ(lead.x, 5000000) << "the leader is not moved";

  recorder = {};
  recorder.aiMode = BOMBER_LONE;
  Formation({0, 1});
  ObjectOf(members_[1]).x = 123;
  _OM_DoAI(40);
  EXPECT_EQ(ObjectOf(members_[1]).x, 123);
  for (const auto& [slot, code, value] : To(members_[1])) {
    EXPECT_FALSE(slot == OMSlot::FormationOrder && code == 9);
  }
}

// Formed up at once: benign from the first tick, and the lead bomber gets
// one code 10, with the first route point's id.
TEST_F(FormationTest, BenignOnTheFirstFormedTick) {
  Formation({0, 1, 2});
  for (int i = 0; i < 5; ++i) _OM_DoAI(40);
  EXPECT_TRUE(Benign());
  int tens = 0;
  for (const Received& r : Got(OMSlot::FormationOrder))
    if (r.a == 10) {
      ++tens;
      EXPECT_EQ(r.receiver, members_[0]);
      EXPECT_EQ(r.b, Low(route_[0]));
    }
  EXPECT_EQ(tens, 1);
}

// While a member is still joining the lowest live member keeps turning
// (code 10 with its own id) every tick.
TEST_F(FormationTest, KeepsTickingWhileJoining) {
  recorder.aiMode = BOMBER_TAKE_OFF;
  Formation({1, 3});
  for (int i = 0; i < 4; ++i) _OM_DoAI(40);
  EXPECT_FALSE(Benign());
  const auto orders = Got(OMSlot::FormationOrder);
  int tens = 0;
  for (const Received& r : orders)
    if (r.a == 10) {
      ++tens;
      EXPECT_EQ(r.receiver, members_[1]);
      EXPECT_EQ(r.b, Low(members_[1]));
    }
  EXPECT_EQ(tens, 4);
  recorder.aiMode = BOMBER_IN_FORM;
  _OM_DoAI(40);
  _OM_DoAI(40);
  EXPECT_TRUE(Benign());
  EXPECT_EQ(Got(OMSlot::FormationOrder).back().b, Low(route_[0]));
}

TEST_F(FormationTest, WithoutMembersItOnlyGoesBenign) {
  Formation({});
  _OM_DoAI(40);
  _OM_DoAI(40);
  EXPECT_TRUE(Benign());
  EXPECT_TRUE(Got(OMSlot::FormationOrder).empty());
}

// Leg ends count only from the leader; points 1 to 8 follow, then 8 again;
// every live member from the leader's slot on gets each.
TEST_F(FormationTest, RouteAdvancesAndRepeatsItsLastPoint) {
  Formation({0, 2, 5}, 9);
  _OM_DoAI(40);
  recorder.log.clear();
  As(members_[2], [&] { OM_Send(formation_, OMSlot::RouteFinished); });
  EXPECT_TRUE(Got(OMSlot::SetTarget).empty());
  std::vector<ObjectId> sent;
  for (int leg = 1; leg <= 10; ++leg) {
    recorder.log.clear();
    As(members_[0], [&] { OM_Send(formation_, OMSlot::RouteFinished); });
    const auto targets = Got(OMSlot::SetTarget);
    ASSERT_EQ(targets.size(), 3u) << leg;
    EXPECT_EQ(targets[0].receiver, members_[0]);
    EXPECT_EQ(targets[2].receiver, members_[5]);
    sent.push_back(static_cast<ObjectId>(targets[0].a));
  }
  for (int leg = 1; leg <= 10; ++leg) {
    EXPECT_EQ(sent[leg - 1], route_[leg < 8 ? leg : 8]) << leg;
  }
}

// A target passes to the members after the leader's slot.
TEST_F(FormationTest, PassesTargetsToTheFollowers) {
  Formation({0, 2, 5});
  _OM_DoAI(40);
  recorder.log.clear();
  const ObjectId ground = Recorder();
  OM_Send(formation_, OMSlot::SetSecondaryTarget, ground);
  const auto got = Got(OMSlot::SetSecondaryTarget);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].receiver, members_[2]);
  EXPECT_EQ(got[1].receiver, members_[5]);
  EXPECT_EQ(got[0].a, static_cast<OM_Word>(ground));
}

// Losing the leader in slot 0 with slots 1 and 2 empty makes slot 3 the
// leader; every live member from there on hears it.
TEST_F(FormationTest, LeaderSuccession) {
  Formation({0, 3, 6});
  _OM_DoAI(40);
  recorder.log.clear();
  As(members_[0], [&] { OM_Send(formation_, OMSlot::DestroyedReport, OM_NO_OBJECT); });
  EXPECT_EQ(F()->leaderIndex, 3);
  EXPECT_EQ(F()->memberCount, 2);
  EXPECT_EQ(F()->members[0], OM_NO_OBJECT);
  const auto leaders = Got(OMSlot::SetFormationLeader);
  ASSERT_EQ(leaders.size(), 2u);
  EXPECT_EQ(leaders[0].receiver, members_[3]);
  EXPECT_EQ(leaders[1].receiver, members_[6]);
  EXPECT_EQ(leaders[0].a, static_cast<OM_Word>(members_[3]));
  EXPECT_TRUE(Got(OMSlot::FormationOrder).empty());

  // The next loss leaves one: it flies on alone.
  As(members_[6], [&] { OM_Send(formation_, OMSlot::DestroyedReport, OM_NO_OBJECT); });
  const auto orders = Got(OMSlot::FormationOrder);
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].receiver, members_[3]);
  EXPECT_EQ(orders[0].a, 2);
}

// A bomber leaving the group is taken off it and told who leads now.
TEST_F(FormationTest, LeaderLostTakesTheSenderOff) {
  Formation({0, 1, 2});
  _OM_DoAI(40);
  recorder.log.clear();
  As(members_[0], [&] { OM_Send(formation_, OMSlot::LeaderLost); });
  EXPECT_EQ(F()->leaderIndex, 1);
  EXPECT_EQ(F()->memberCount, 2);
  const auto leaders = Got(OMSlot::SetFormationLeader);
  ASSERT_EQ(leaders.size(), 3u);
  EXPECT_EQ(leaders.back().receiver, members_[0]);
  EXPECT_EQ(leaders.back().a, static_cast<OM_Word>(members_[1]));
}

// The last loss tells the owner and the system object, and the controller
// goes; a bomber it does not list is no loss (a mend: it was counted).
TEST_F(FormationTest, LastLossAndUnlistedSenders) {
  const ObjectId system = Recorder();
  OM_RegisterSystemObject_(system);
  Formation({4});
  _OM_DoAI(40);
  recorder.log.clear();
  const ObjectId stranger = Recorder();
  As(stranger, [&] { OM_Send(formation_, OMSlot::DestroyedReport, OM_NO_OBJECT); });
  As(stranger, [&] { OM_Send(formation_, OMSlot::LeaderLost); });
  EXPECT_EQ(F()->memberCount, 1);
  EXPECT_TRUE(recorder.log.empty());
  As(members_[4], [&] { OM_Send(formation_, OMSlot::DestroyedReport, OM_NO_OBJECT); });
  const auto reports = Got(OMSlot::DestroyedReport);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].receiver, system);
  EXPECT_EQ(reports[0].a, static_cast<OM_Word>(OM_NO_OBJECT));
  _OM_DoAI(40);
  EXPECT_FALSE(OM_IsLive(formation_));
}

// Station points: the offset between the two stations, moved out by a third
// of the leader's largest extent across and ahead, turned to its heading.
TEST_F(FormationTest, StationPoints) {
  qorfmt::ShapeFile shape;
  shape.maxExtent = 3000;
  shape.Level(0x7FFFFFFE).Box({-100, -100, -100}, {100, 100, 100}, {qorfmt::kMethodFlat, 0, {}});
  Put("EXTENT.3DW", shape);
  const int32_t at[3] = {1000000, -200000, 2000000};
  const ObjectId leader = Recorder(at, 6);
  ASSERT_EQ(OM_bSetObjectShape_(&ObjectOf(leader), "EXTENT.3DW"), 1);
  ASSERT_EQ(PELGETMAXEXTENT(&ObjectOf(leader)), 3000);
  struct Case {
    uint16_t heading;
    uint8_t a, b;
    int32_t offset[3];
  };
  const Case cases[] = {
      {0, 0, 1, {9000, 0, -7000}},
      {0, 0, 0, {1000, 0, 1000}},
      {0, 3, 1, {8000 - 2666 + 1000, -5000, 1000}},
      {0x4000, 0, 1, {-7000, 0, -9000}},
      {0x8000, 0, 2, {7000, 0, 7000}},
  };
  for (const Case& c : cases) {
    ObjectOf(leader).yaw = c.heading;
    int32_t out[3];
    bomberFormStationPoint_(leader, c.a, c.b, out);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(out[i] - at[i], c.offset[i], 2) << c.heading << " " << int(c.b) << " " << i;
    }
  }
  // A dead leader gives nothing.
  int32_t untouched[3] = {1, 2, 3};
  OM_DestroyObject_(leader);
  bomberFormStationPoint_(leader, 0, 1, untouched);
  EXPECT_EQ(untouched[0], 1);
}

// Stations past the table's nine each have a place of their own (a mend:
// the table was read past its end).
TEST_F(FormationTest, EveryStationHasAPlaceOfItsOwn) {
  std::set<std::tuple<int32_t, int32_t, int32_t>> places;
  for (int s = 0; s < 256; ++s) {
    int32_t o[3];
    bomberFormStationOffset_(static_cast<uint8_t>(s), o);
    EXPECT_TRUE(places.insert({o[0], o[1], o[2]}).second) << s;
    if (s < BOMBER_FORM_STATIONS)
      for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(o[i], bomberFormStations[s][i]);
      }
  }
}

// Real bombers: the formation flies its first leg, the leader reports it,
// and every member takes the next point.
TEST_F(FormationTest, BombersFlyTheirFirstLeg) {
  qorai::RidgeLand land;
  qorai::BomberEvents events;
  const qorai::BomberFlight flight = qorai::CreateBomberFlight(&events);
  int32_t ms = 0;
  while (ms < 150000 && F(flight.formation)->routeIndex == 0) {
    ms += 40;
    events.timeMs = ms;
    _OM_DoAI(40);
  }
  ASSERT_EQ(F(flight.formation)->routeIndex, 1) << "the first leg took too long";
  for (ObjectId b : flight.bombers) {
    EXPECT_EQ(Data(b)->destination, flight.route[1]);
  }
  ASSERT_EQ(events.lines.size(), 1u);
  EXPECT_NE(events.lines[0].find("route finished"), std::string::npos);
  EXPECT_EQ(Data(flight.bombers[0])->state, BOMBER_LEADER);
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(Data(flight.bombers[i])->state, BOMBER_IN_FORM);
  }
}

}  // namespace
