// The PlaneFormation controller against recording member doubles: every
// message a member, target or the system object gets is written down as a
// short line ("order 3 7", "station 0 -500 -10000 by m0", "show WINGMAN
// ..."), so each test reads as the orders a flight is given.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/ai/plane_doubles.h"
#include "engine/ai/plane_fixture.h"
#include "engine/ai/plane_formation.h"
#include "engine/objects/object_refs.h"
#include "pel/core/bytes.h"
#include "pel/pel.h"

namespace {

using Lines = std::vector<std::string>;

struct MemberData {
  GameObject3D* object;
};

std::map<ObjectId, Lines>& Log() {
  static std::map<ObjectId, Lines> log;
  return log;
}
std::map<ObjectId, std::string>& Names() {
  static std::map<ObjectId, std::string> names;
  return names;
}

// A recorded id by name; "~name" when only its low 16 bits match a live
// object's (an id that did not survive the widening of an order).
std::string Name(ObjectId id) {
  if (const auto it = Names().find(id); it != Names().end()) return it->second;
  for (const auto& [k, v] : Names())
    if ((k & 0xFFFF) == (id & 0xFFFF) && OM_IsLive(k)) return "~" + v;
  return id == OM_NO_OBJECT ? "none" : std::to_string(id);
}

void Note(const std::string& line) { Log()[OM_MyId].push_back(line); }

ObjectClass& MemberClass() {
  static ObjectClass c = {.name = "FormationTestMember", .size = sizeof(MemberData), .flags = OCF_ZERO_DATA, .init = [] {
    ObjectClass& k = MemberClass();
    OM_InitFunctionTable_(&k);
    OM_Handler* h = k.handlers;
    h[OMSlot::FormationOrder] = [](OM_Word code, OM_Word a, OM_Word, OM_Word) -> OM_Word {
      const auto value = static_cast<int16_t>(a);
      // Ids travel in the order's 16 bits: codes 0, 1, 2 and 8 carry one.
      const bool id = code == 0 || code == 1 || code == 2 || code == 8;
      Note("order " + std::to_string(code) + " " +
           (id ? Name(static_cast<ObjectId>(static_cast<int32_t>(value))) : std::to_string(value)));
      return 0;
    };
    h[OMSlot::AttackOrder] = [](OM_Word leader, OM_Word offset, OM_Word mode, OM_Word) -> OM_Word {
      const auto* o = reinterpret_cast<const int32_t*>(offset);
      Note("station " + std::to_string(o[0]) + " " + std::to_string(o[1]) + " " + std::to_string(o[2]) + " by " +
           Name(static_cast<ObjectId>(leader)) + " mode " + std::to_string(mode));
      return 0;
    };
    h[OMSlot::SetTarget] = [](OM_Word id, OM_Word, OM_Word, OM_Word) -> OM_Word {
      Note("SetTarget " + Name(static_cast<ObjectId>(id)));
      return 0;
    };
    h[OMSlot::SetSecondaryTarget] = [](OM_Word id, OM_Word, OM_Word, OM_Word) -> OM_Word {
      Note("SetSecondaryTarget " + Name(static_cast<ObjectId>(id)));
      return 0;
    };
    h[OMSlot::BecomeWingman] = [](OM_Word id, OM_Word, OM_Word, OM_Word) -> OM_Word {
      Note("BecomeWingman " + Name(static_cast<ObjectId>(id)));
      return 0;
    };
    h[OMSlot::GoHome] = [](OM_Word, OM_Word, OM_Word, OM_Word) -> OM_Word {
      Note("GoHome");
      return 0;
    };
    h[OMSlot::DestroyedReport] = [](OM_Word id, OM_Word, OM_Word, OM_Word) -> OM_Word {
      Note("DestroyedReport " + Name(static_cast<ObjectId>(id)) + " from " + Name(OM_SenderId));
      return 0;
    };
    h[OMSlot::ShowMessage] = [](OM_Word text, OM_Word, OM_Word, OM_Word) -> OM_Word {
      Note(std::string("show ") + reinterpret_cast<const char*>(text));
      return 0;
    };
    h[OMSlot::SpeakMessage] = [](OM_Word file, OM_Word, OM_Word, OM_Word) -> OM_Word {
      Note(std::string("speak ") + (file ? reinterpret_cast<const char*>(file) : "(none)"));
      return 0;
    };
    h[OMSlot::Get3DObject] = classGetObject3D_;
    h[OMSlot::GetMain3DObject] = classGetMainObject_;
  }};
  return c;
}

class FormationTest : public aitest::PlaneTest {
 protected:
  void SetUp() override {
    PlaneTest::SetUp();
    Log().clear();
    Names().clear();
    memberClass_ = OM_CreateClass_(&MemberClass());
  }
  void TearDown() override {
    Log().clear();
    Names().clear();
    OM_SystemObject = OM_NO_OBJECT;
    PlaneTest::TearDown();
  }

  ObjectId Make(const std::string& name, uint8_t kind = 4) {
    const ObjectId id = _OM_idCreateObject(memberClass_);
    OM_Object3DOf(_OM_HandlerHeap[OM_HeapIndexOf(id)].data)->kind = kind;
    Names()[id] = name;
    return id;
  }
  // An id of the same slot whose object is gone.
  static ObjectId Stale(ObjectId id) { return id + 0x10000; }

  // Members m0 to m3, targets t0 to t3 and route points r0 to r3, made live.
  void MakeAll(uint8_t leaderKind = 4) {
    for (int i = 0; i < 4; ++i) {
      m_[i] = Make("m" + std::to_string(i), i == 0 ? leaderKind : 4);
      t_[i] = Make("t" + std::to_string(i));
      r_[i] = Make("r" + std::to_string(i));
    }
  }

  PlaneFormationPlacement Placement(uint32_t task, uint32_t shape = PLANE_FORM_ASTERN) const {
    PlaneFormationPlacement p{};
    for (int i = 0; i < 4; ++i) {
      p.members[i] = m_[i];
      p.targets[i] = t_[i];
      p.route[i] = r_[i];
    }
    p.task = task;
    p.shape = shape;
    p.owner = owner_;
    return p;
  }

  // Creates the controller from a placement in code, runs its post-create
  // and forgets what the members were told.
  ObjectId Form(const PlaneFormationPlacement& p, bool postCreate = true, bool forget = true) {
    uint8_t bytes[PLANE_FORM_PLACEMENT_BYTES];
    planeFormWritePlacement_(&p, bytes);
    form_ = _OM_idCreateObject(planeFormationClassId);
    Names()[form_] = "F";
    OM_Send(form_, OMSlot::Setup, reinterpret_cast<OM_Word>(bytes), 0);
    if (postCreate) OM_Send(form_, OMSlot::PostCreate);
    if (forget) Log().clear();
    return form_;
  }
  PlaneFormationData* F() const {
    return static_cast<PlaneFormationData*>(_OM_HandlerHeap[OM_HeapIndexOf(form_)].data);
  }

  // Sends a message to the controller as the sender would, in its frame.
  void From(ObjectId sender, int slot, OM_Word a = 0, OM_Word b = 0) {
    *++OM_FrameTop = {_OM_HandlerHeap[OM_HeapIndexOf(sender)].data, sender};
    OM_MyId = sender;
    OM_Send(form_, slot, a, b);
    --OM_FrameTop;
    OM_MyId = OM_FrameTop->id;
  }
  void Order(ObjectId sender, int32_t code, int32_t argument) { From(sender, OMSlot::FormationOrder, code, argument); }

  Lines Got(ObjectId id) { return Log()[id]; }

  uint16_t memberClass_ = 0;
  ObjectId m_[4] = {OM_NO_OBJECT, OM_NO_OBJECT, OM_NO_OBJECT, OM_NO_OBJECT};
  ObjectId t_[4] = {OM_NO_OBJECT, OM_NO_OBJECT, OM_NO_OBJECT, OM_NO_OBJECT};
  ObjectId r_[4] = {OM_NO_OBJECT, OM_NO_OBJECT, OM_NO_OBJECT, OM_NO_OBJECT};
  ObjectId owner_ = OM_NO_OBJECT;
  ObjectId form_ = OM_NO_OBJECT;
};

TEST_F(FormationTest, PlacementRoundTripsWordByWord) {
  PlaneFormationPlacement p{};
  for (uint32_t i = 0; i < 4; ++i) p.members[i] = 0x101 + i, p.targets[i] = 0x201 + i, p.route[i] = 0x301 + i;
  p.task = 0x1203;
  p.shape = 0x3405;
  p.owner = 0x77;
  uint8_t bytes[PLANE_FORM_PLACEMENT_BYTES];
  planeFormWritePlacement_(&p, bytes);
  EXPECT_EQ(pelGet32(bytes + 0), 0x101u);
  EXPECT_EQ(pelGet32(bytes + 16), 0x201u);
  EXPECT_EQ(pelGet32(bytes + 32), 0x301u);
  EXPECT_EQ(pelGet32(bytes + 48), 0x1203u);
  EXPECT_EQ(pelGet32(bytes + 52), 0x3405u);
  EXPECT_EQ(pelGet32(bytes + 56), 0x77u);
  PlaneFormationPlacement q{};
  planeFormReadPlacement_(bytes, &q);
  EXPECT_EQ(std::memcmp(&p, &q, sizeof p), 0);
}

// References from a mission resolve through the reference table; one the
// mission does not hold leaves its slot empty and uncounted.
TEST_F(FormationTest, SetupResolvesReferencesAndCountsMembers) {
  MakeAll();
  ASSERT_EQ(OM_bCreateObjectRef_(461, m_[0]), 1);
  ASSERT_EQ(OM_bCreateObjectRef_(462, m_[1]), 1);
  ASSERT_EQ(OM_bCreateObjectRef_(463, m_[2]), 1);
  ASSERT_EQ(OM_bCreateObjectRef_(470, r_[0]), 1);
  PlaneFormationPlacement p{};
  p.members[0] = 461, p.members[1] = 462, p.members[2] = 463, p.members[3] = 999;
  p.targets[0] = 999;
  p.route[0] = 470;
  p.task = 0x100;  // low byte: task 0
  p.shape = 0x204;
  p.owner = 999;
  uint8_t bytes[PLANE_FORM_PLACEMENT_BYTES];
  planeFormWritePlacement_(&p, bytes);
  form_ = _OM_idCreateObject(planeFormationClassId);
  OM_Send(form_, OMSlot::Setup, reinterpret_cast<OM_Word>(bytes), 1);
  const PlaneFormationData* f = F();
  EXPECT_EQ(f->members[0], m_[0]);
  EXPECT_EQ(f->members[2], m_[2]);
  EXPECT_EQ(f->members[3], OM_NO_OBJECT);
  EXPECT_EQ(f->targets[0], OM_NO_OBJECT);
  EXPECT_EQ(f->route[0], r_[0]);
  EXPECT_EQ(f->owner, OM_NO_OBJECT);
  EXPECT_EQ(f->memberCount, 3);
  EXPECT_EQ(f->inFormation[2], 1);
  EXPECT_EQ(f->inFormation[3], 0);
  EXPECT_EQ(f->task, 0);
  EXPECT_EQ(f->shape, 4);
  EXPECT_EQ(f->spacing, 100);
  OM_CleanObjectRefs_();
}

// Post-create: announce, the task's first orders, shape and snap, in order.
TEST_F(FormationTest, PostCreateOrdersByTask) {
  struct Case {
    uint32_t task;
    bool liveTarget, liveRoute;
    Lines leader, member1, member3;
  };
  const Lines snap1 = {"order 5 100", "order 3 24", "station 0 -500 -10000 by m0 mode 24", "order 8 F", "order 4 0"};
  const Lines snap3 = {"order 5 100", "order 3 24", "station 0 -3000 -60000 by m0 mode 24", "order 8 F", "order 4 0"};
  auto with = [](Lines head, const Lines& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  const Case cases[] = {
      {0, true, true, {"order 0 F", "order 2 t0", "order 3 7", "order 5 100"}, with({"order 0 F", "order 2 t0"}, snap1),
       with({"order 0 F", "order 2 t0"}, snap3)},
      {0, false, true, {"order 0 F", "order 1 r0", "order 3 7", "order 5 100"}, with({"order 0 F", "order 1 r0"}, snap1),
       with({"order 0 F", "order 1 r0"}, snap3)},
      {1, true, true, {"order 0 F", "order 2 t0", "order 3 18", "order 5 100"}, with({"order 0 F", "order 2 t0"}, snap1),
       with({"order 0 F", "order 2 t0"}, snap3)},
      {2, true, true, {"order 0 F", "order 1 r0", "order 3 7", "order 2 t0", "order 5 100"},
       with({"order 0 F", "order 1 r0", "order 2 t0"}, snap1), with({"order 0 F", "order 1 r0", "order 2 t0"}, snap3)},
      {2, true, false, {"order 0 F", "SetSecondaryTarget t0", "order 2 t0", "order 5 100"},
       with({"order 0 F", "order 2 t0"}, snap1), with({"order 0 F", "order 2 t0"}, snap3)},
      // Task 3 shares the live targets out: t0 is gone, so m0 gets t1, m1 t2,
      // m2 t3 and m3 nothing.
      {3, false, true, {"order 0 F", "order 1 r0", "order 3 7", "order 2 t1", "order 5 100"},
       with({"order 0 F", "order 1 r0", "order 2 t2"}, snap1), with({"order 0 F", "order 1 r0"}, snap3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("task " + std::to_string(c.task) + (c.liveTarget ? " target" : "") + (c.liveRoute ? " route" : ""));
    MakeAll();
    PlaneFormationPlacement p = Placement(c.task);
    if (!c.liveTarget) p.targets[0] = Stale(t_[0]);
    if (!c.liveRoute) p.route[0] = Stale(r_[0]);
    Form(p, true, false);
    EXPECT_EQ(Got(m_[0]), c.leader);
    EXPECT_EQ(Got(m_[1]), c.member1);
    EXPECT_EQ(Got(m_[3]), c.member3);
    Log().clear();
  }
}

// A jet with the player bit leads: task 4, spacing 200, no task orders.
TEST_F(FormationTest, PlayerLedFlight) {
  MakeAll(OBJ_KIND_PLAYER | 4);
  Form(Placement(PLANE_FORM_TASK_PATROL), true, false);
  EXPECT_EQ(F()->task, PLANE_FORM_TASK_PLAYER);
  EXPECT_EQ(F()->spacing, 200);
  EXPECT_EQ(Got(m_[0]), (Lines{"order 0 F", "order 5 200"}));
  EXPECT_EQ(Got(m_[2]), (Lines{"order 0 F", "order 5 200", "order 3 24", "station 0 -1000 -40000 by m0 mode 24",
                                "order 8 F", "order 4 0"}));
}

// Two members start in shape 7: spacing and mode, no stations, whatever the
// mission says; a later shape order gives member 1 its station.
TEST_F(FormationTest, TwoMemberFlightFliesAsAPair) {
  MakeAll();
  PlaneFormationPlacement p = Placement(PLANE_FORM_TASK_PATROL, PLANE_FORM_ECHELON_PORT);
  p.members[2] = p.members[3] = OM_NO_OBJECT;
  Form(p, true, false);
  EXPECT_EQ(F()->shape, PLANE_FORM_PAIR);
  EXPECT_EQ(Got(m_[1]), (Lines{"order 0 F", "order 2 t0", "order 5 100", "order 3 24", "order 8 F", "order 4 0"}));
  Log().clear();
  Order(m_[0], 9, 100);
  EXPECT_EQ(Got(m_[1]), (Lines{"order 5 100", "order 3 24", "station 10000 -500 0 by m0 mode 24"}));
}

TEST_F(FormationTest, StationOffsetsByShape) {
  const int32_t d = 3700;
  struct Case {
    int32_t shape;
    std::vector<std::vector<int32_t>> stations;  // members 1 to 3; empty: none
  };
  const Case cases[] = {
      {0, {{d, -500, 0}, {2 * d, -1000, 0}, {6 * d, -3000, 0}}},
      {1, {{-d, -500, 0}, {-2 * d, -1000, 0}, {-6 * d, -3000, 0}}},
      {2, {{d, 0, d}, {-d, 0, d}, {}}},
      {3, {{0, -500, -d}, {0, -1000, -2 * d}, {0, -3000, -6 * d}}},
      {4, {{d, -500, -d}, {2 * d, -1000, -2 * d}, {6 * d, -3000, -6 * d}}},
      {5, {{-d, -500, -d}, {-2 * d, -1000, -2 * d}, {-6 * d, -3000, -6 * d}}},
      {6, {{}, {}, {}}},
      {7, {{}, {}, {}}},
  };
  for (const Case& c : cases)
    for (int member = 1; member <= 3; ++member) {
      SCOPED_TRACE("shape " + std::to_string(c.shape) + " member " + std::to_string(member));
      int32_t out[3] = {};
      const auto& want = c.stations[member - 1];
      ASSERT_EQ(planeFormStationOffset_(c.shape, member, d, out), !want.empty());
      if (!want.empty()) {
        EXPECT_EQ((std::vector<int32_t>{out[0], out[1], out[2]}), want);
      }
    }
  // Shape 2 through the controller: members 1 and 2 only, flags or not.
  MakeAll();
  Form(Placement(PLANE_FORM_TASK_PATROL));
  F()->inFormation[1] = 0;
  Order(m_[0], 11, 37);
  EXPECT_EQ(Got(m_[1]), (Lines{"station 3700 0 3700 by m0 mode 24"}));
  EXPECT_EQ(Got(m_[2]), (Lines{"order 5 37", "order 3 24", "station -3700 0 3700 by m0 mode 24"}));
  EXPECT_EQ(Got(m_[3]), (Lines{"order 5 37", "order 3 24"}));
  EXPECT_EQ(Got(m_[0]), (Lines{"order 5 37"}));
}

// A task-0 flight over four live points goes 1, 2, 3 and back to 0; with
// two live points it starts over at the second leg end. Only the leader
// advances the route.
TEST_F(FormationTest, RouteAdvancesFromTheLeaderOnly) {
  MakeAll();
  Form(Placement(PLANE_FORM_TASK_PATROL));
  From(m_[1], OMSlot::RouteFinished);
  EXPECT_EQ(F()->routeIndex, 0);
  EXPECT_TRUE(Log().empty() || Got(m_[0]).empty());
  Lines leader;
  for (int leg = 0; leg < 4; ++leg) From(m_[0], OMSlot::RouteFinished);
  EXPECT_EQ(Got(m_[0]), (Lines{"SetTarget r1", "SetTarget r2", "SetTarget r3", "SetTarget r0"}));
  EXPECT_EQ(Got(m_[2]), (Lines{"order 1 r1", "order 1 r2", "order 1 r3", "order 1 r0"}));

  Log().clear();
  PlaneFormationPlacement p = Placement(PLANE_FORM_TASK_PATROL);
  p.route[2] = Stale(r_[2]);
  Form(p);
  From(m_[0], OMSlot::RouteFinished);
  From(m_[0], OMSlot::RouteFinished);
  EXPECT_EQ(Got(m_[0]), (Lines{"SetTarget r1", "SetTarget r0"}));
  EXPECT_EQ(F()->routeIndex, 0);
}

// At the route's end tasks 2 and 3 attack the first live target (task 3
// only with live members) or go home without one; tasks 1 and 4 do nothing.
TEST_F(FormationTest, RouteEndByTask) {
  struct Case {
    uint32_t task;
    bool targets;
    Lines leader, member3;
  };
  const Case cases[] = {
      {2, true, {"SetSecondaryTarget t1"}, {"SetSecondaryTarget t1"}},
      {3, true, {"SetSecondaryTarget t1"}, {}},
      {2, false, {"GoHome"}, {"GoHome"}},
      {3, false, {"GoHome"}, {}},
      {1, true, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("task " + std::to_string(c.task));
    MakeAll();
    PlaneFormationPlacement p = Placement(c.task);
    for (int i = 1; i < 4; ++i) p.route[i] = Stale(r_[i]);
    p.targets[0] = Stale(t_[0]);
    if (!c.targets)
      for (uint32_t& t : p.targets) t = OM_NO_OBJECT;
    Form(p);
    // Member 3 goes; task 2 still sends to its slot (the record shows the
    // message reaching the stale id's null object, so nothing is logged).
    OM_DestroyObject_(m_[3]);
    From(m_[0], OMSlot::RouteFinished);
    EXPECT_EQ(Got(m_[0]), c.leader);
    EXPECT_EQ(Got(m_[2]), c.leader);
    Log().clear();
  }
}

TEST_F(FormationTest, TargetsQueryAddAndShare) {
  MakeAll();
  PlaneFormationPlacement p = Placement(PLANE_FORM_TASK_PLAYER);
  p.targets[0] = Stale(t_[0]);
  p.targets[1] = Stale(t_[1]);
  Form(p);
  From(m_[1], OMSlot::FormationQuery);
  EXPECT_EQ(Got(m_[1]), (Lines{"SetSecondaryTarget t2"}));
  // Sightings in a player's flight fill the free slots; with four live
  // targets a new one is dropped.
  const ObjectId a = Make("a"), b = Make("b"), c = Make("c");
  From(m_[1], OMSlot::EnemySighted, a);
  From(m_[1], OMSlot::EnemySighted, b);
  From(m_[1], OMSlot::EnemySighted, c);
  EXPECT_EQ((std::vector<ObjectId>(F()->targets, F()->targets + 4)), (std::vector<ObjectId>{a, b, t_[2], t_[3]}));
  OM_DestroyObject_(t_[2]);
  OM_DestroyObject_(t_[3]);
  OM_DestroyObject_(a);
  OM_DestroyObject_(b);
  Log().clear();
  From(m_[2], OMSlot::FormationQuery);
  EXPECT_EQ(Got(m_[2]), (Lines{"GoHome"}));
}

TEST_F(FormationTest, NextTargetStarts) {
  MakeAll();
  PlaneFormationPlacement p = Placement(PLANE_FORM_TASK_PATROL);
  p.targets[1] = Stale(t_[1]);
  Form(p);
  // Run as the controller.
  *++OM_FrameTop = {F(), form_};
  OM_MyData = F();
  const int32_t want[][2] = {{-1, 0}, {0, 0}, {1, 2}, {3, 3}, {4, -1}, {5, 0}, {200, 0}};
  for (const auto& w : want) EXPECT_EQ(planeFormNextTarget_(w[0]), w[1]) << "start " << w[0];
  --OM_FrameTop;
  OM_MyData = OM_FrameTop->data;
}

// A member's chosen target: the leader takes the flight with it (task 3:
// each to its own), section 2's leader takes its wingman in task 4.
TEST_F(FormationTest, MembersChosenTarget) {
  MakeAll();
  Form(Placement(PLANE_FORM_TASK_STRIKE));
  From(m_[0], OMSlot::SetSecondaryTarget, t_[2]);
  EXPECT_EQ(F()->inFormation[0], 0);
  EXPECT_EQ(Got(m_[0]), (Lines{"order 5 0"}));
  EXPECT_EQ(Got(m_[3]), (Lines{"order 5 0", "SetSecondaryTarget t2"}));
  // Its orders are ignored from then on.
  Log().clear();
  Order(m_[0], 12, 100);
  EXPECT_TRUE(Got(m_[1]).empty());

  Log().clear();
  Form(Placement(PLANE_FORM_TASK_SPLIT));
  From(m_[0], OMSlot::SetSecondaryTarget, t_[2]);
  EXPECT_EQ(Got(m_[1]), (Lines{"order 5 0", "SetSecondaryTarget none"}));
  Log().clear();
  From(m_[2], OMSlot::SetSecondaryTarget, t_[2]);
  EXPECT_TRUE(Log().empty() || Got(m_[3]).empty());

  MakeAll(OBJ_KIND_PLAYER | 4);
  Form(Placement(PLANE_FORM_TASK_PATROL));
  From(m_[2], OMSlot::SetSecondaryTarget, t_[1]);
  EXPECT_EQ(Got(m_[3]), (Lines{"order 5 0", "SetSecondaryTarget t1"}));
  EXPECT_TRUE(Got(m_[1]).empty());
}

// The leader's sighting splits the flight to attack (code 18, not voiced);
// a member's sighting does not pass the leader test.
TEST_F(FormationTest, SightingSplitsTheFlight) {
  MakeAll();
  Form(Placement(PLANE_FORM_TASK_PATROL));
  const ObjectId enemy = Make("enemy");
  From(m_[2], OMSlot::EnemySighted, enemy);
  EXPECT_TRUE(Log().empty() || Got(m_[0]).empty());
  From(m_[0], OMSlot::EnemySighted, enemy);
  EXPECT_EQ(F()->inFormation[0], 0);
  EXPECT_EQ(Got(m_[0]), (Lines{"order 5 0", "SetSecondaryTarget enemy"}));
  EXPECT_EQ(Got(m_[1]), (Lines{"BecomeWingman m0"}));
  EXPECT_EQ(Got(m_[2]), (Lines{"order 5 0", "SetSecondaryTarget enemy"}));
  EXPECT_EQ(Got(m_[3]), (Lines{"BecomeWingman m2"}));
  // Later sightings and orders change nothing.
  Log().clear();
  From(m_[0], OMSlot::EnemySighted, enemy);
  Order(m_[0], 12, 100);
  EXPECT_TRUE(Got(m_[0]).empty() && Got(m_[1]).empty());
}

TEST_F(FormationTest, SpacingBounds) {
  MakeAll(OBJ_KIND_PLAYER | 4);
  Form(Placement(PLANE_FORM_TASK_PATROL));
  struct Step {
    int32_t code;
    int16_t from, to;
  };
  const Step steps[] = {{6, 100, 66}, {6, 66, 50}, {6, 50, 50}, {7, 100, 150}, {7, 150, 225},
                        {7, 225, 337}, {7, 337, 500},              {7, 500, 500}};
  for (const Step& s : steps) {
    F()->spacing = s.from;
    Log().clear();
    Order(m_[0], s.code, 0);
    EXPECT_EQ(F()->spacing, s.to) << "code " << s.code << " from " << s.from;
    EXPECT_EQ(Got(m_[1]).front(), "order 5 " + std::to_string(s.to));
  }
  EXPECT_EQ(Got(m_[0]).front(), "show LOOSEN UP THE FORMATION");
}

// A shape order for the shape and spacing in force is voiced, nothing more;
// codes 11 and 15 are never voiced and always applied.
TEST_F(FormationTest, ShapeOrders) {
  MakeAll(OBJ_KIND_PLAYER | 4);
  Form(Placement(PLANE_FORM_TASK_PATROL));
  Order(m_[0], 12, 100);
  EXPECT_EQ(F()->shape, PLANE_FORM_ASTERN);
  EXPECT_EQ(F()->spacing, 100);
  EXPECT_EQ(Got(m_[0]).at(0), "show GO INTO LINE ASTERN FORMATION");
  EXPECT_EQ(Got(m_[0]).at(1), "speak line1.wav");
  EXPECT_EQ(Got(m_[1]).size(), 3u) << "re-formed at spacing 100";
  Log().clear();
  Order(m_[0], 12, 100);
  EXPECT_EQ(Got(m_[0]), (Lines{"show GO INTO LINE ASTERN FORMATION", "speak line1.wav"}));
  EXPECT_TRUE(Got(m_[1]).empty());
  Log().clear();
  Order(m_[0], 13, 100);
  EXPECT_EQ(F()->shape, PLANE_FORM_ECHELON_STARBOARD);
  EXPECT_EQ(Got(m_[3]).back(), "station 60000 -3000 -60000 by m0 mode 24");
  Log().clear();
  Order(m_[0], 15, 80);
  EXPECT_EQ(F()->shape, PLANE_FORM_FREE);
  EXPECT_EQ(F()->spacing, 80);
  EXPECT_EQ(Got(m_[0]), (Lines{"order 5 80"}));
  // Codes outside 5 to 23 from the leader, and 8, 16, 22, 23, do nothing.
  Log().clear();
  for (const int32_t code : {0, 3, 4, 8, 16, 22, 23, 24, 43}) Order(m_[0], code, 100);
  EXPECT_TRUE(Log().empty());
}

// Code 17 in a player's flight: voiced, members 1 and 2 answer and rejoin,
// member 3 rejoins silently; the flight re-forms at the order's argument
// and keeps its spacing.
TEST_F(FormationTest, AbortAndRejoin) {
  MakeAll(OBJ_KIND_PLAYER | 4);
  Form(Placement(PLANE_FORM_TASK_PATROL));
  F()->inFormation[1] = F()->inFormation[2] = F()->inFormation[3] = 0;
  Order(m_[0], 17, 0);
  EXPECT_EQ(Got(m_[0]), (Lines{"show ABORT AND REJOIN FORMATION", "speak abort1.wav", "show WILCO WINGMAN ",
                                "speak wilco.wav", "show ROGER SECTION 2 LEADER ", "speak roger.wav", "order 5 0"}));
  EXPECT_EQ(F()->inFormation[3], 1);
  EXPECT_EQ(F()->spacing, 200);
  EXPECT_EQ(Got(m_[3]), (Lines{"order 5 0", "order 3 24", "station 0 -3000 0 by m0 mode 24"}));

  // Outside a player's flight it only re-forms.
  MakeAll();
  Form(Placement(PLANE_FORM_TASK_PATROL));
  F()->inFormation[1] = 0;
  Order(m_[0], 17, 40);
  EXPECT_EQ(F()->inFormation[1], 0);
  EXPECT_EQ(Got(m_[0]), (Lines{"order 5 40"}));
}

TEST_F(FormationTest, EngageOrders) {
  struct Case {
    int32_t code;
    bool liveTarget;
    uint32_t draw;  // bit 0 of the next PELRND
    Lines leader, member1, member2, member3;
  };
  const Case cases[] = {
      {19, false, 0,
       {"show BREAK AND ENGAGE MY TARGET", "speak break1.wav", "show NO JOY, TARGET NOT SEEN WINGMAN ",
        "speak notseen1.wav", "show NO JOY, TARGET NOT SEEN SECTION 2 LEADER ", "speak notseen1.wav"},
       {}, {}, {}},
      {21, true, 1,
       {"show WINGMAN BREAK AND ENGAGE MY TARGET", "speak break1.wav", "show ENGAGING TARGET WINGMAN ",
        "speak target1.wav"},
       {"order 5 0", "order 16 0", "SetSecondaryTarget t"}, {}, {}},
      {20, true, 0,
       {"show SECTION 2 LEADER BREAK AND ENGAGE MY TARGET", "speak break1.wav",
        "show BREAKING AND ENGAGING SECTION 2 LEADER ", "speak break2.wav"},
       {}, {"order 5 0", "SetSecondaryTarget t"}, {"BecomeWingman m2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("code " + std::to_string(c.code));
    MakeAll(OBJ_KIND_PLAYER | 4);
    Form(Placement(PLANE_FORM_TASK_PATROL));
    // The order carries the target's low 16 bits; a dead target is a slot
    // that holds no object.
    const ObjectId t = c.liveTarget ? Make("t") : 0x7FF0;
    aitest::NextDrawWhere([&](uint32_t r) { return (r & 1) == c.draw; });
    Order(m_[0], c.code, static_cast<int16_t>(t & 0xFFFF));
    EXPECT_EQ(Got(m_[0]), c.leader);
    EXPECT_EQ(Got(m_[1]), c.member1);
    EXPECT_EQ(Got(m_[2]), c.member2);
    EXPECT_EQ(Got(m_[3]), c.member3);
    EXPECT_EQ(F()->inFormation[1], c.member1.empty() ? 1 : 0);
    Log().clear();
  }
}

TEST_F(FormationTest, MemberReportsAreVoicedInAPlayersFlightOnly) {
  MakeAll(OBJ_KIND_PLAYER | 4);
  Form(Placement(PLANE_FORM_TASK_PATROL));
  const ObjectId stranger = Make("x");
  Order(m_[1], 28, 0);
  Order(m_[3], 35, 0);
  Order(stranger, 27, 0);
  Order(m_[2], 24, 0);
  Order(m_[2], 44, 0);
  EXPECT_EQ(Got(m_[0]), (Lines{"show FOX ONE WINGMAN ", "speak fox1.wav", "show DROPPING BOMBS SECTION 2 WINGMAN ",
                                "speak drop1.wav", "show A MISSILE HAS BEEN FIRED AT ME ", "speak missile2.wav"}));
  // The death cry by the draw's low bits; none when they are clear.
  struct Cry {
    uint32_t bits;
    const char* file;
  };
  for (const Cry& c : {Cry{1, "death1.wav"}, Cry{2, "aaargh.wav"}, Cry{4, "down.wav"}, Cry{8, "eject"}, Cry{0, ""}}) {
    Log().clear();
    aitest::NextDrawWhere([&](uint32_t r) { return (r & 15) == c.bits; });
    Order(m_[1], 43, 0);
    if (*c.file) {
      EXPECT_EQ(Got(m_[0]).back(), std::string("speak ") + c.file) << c.bits;
    } else {
      EXPECT_TRUE(Got(m_[0]).empty());
    }
  }
  // Not a player's flight: reports are dropped.
  MakeAll();
  Form(Placement(PLANE_FORM_TASK_PATROL));
  Order(m_[1], 28, 0);
  EXPECT_TRUE(Got(m_[0]).empty());
}

TEST_F(FormationTest, ChatterTextAndCallSigns) {
  MakeAll(OBJ_KIND_PLAYER | 4);
  Form(Placement(PLANE_FORM_TASK_PATROL));
  *++OM_FrameTop = {F(), form_};
  OM_MyData = F();
  OM_MyId = form_;
  EXPECT_EQ(planeFormSpeakerName_(m_[0]), -1);
  EXPECT_EQ(planeFormSpeakerName_(m_[1]), 45);
  EXPECT_EQ(planeFormSpeakerName_(m_[3]), 47);
  EXPECT_EQ(planeFormSpeakerName_(t_[0]), -1);
  EXPECT_EQ(planeFormSpeakerName_(OM_NO_OBJECT), -1);
  planeFormChatter_(1, m_[2], 58);
  planeFormChatter_(0, m_[2], 58);
  planeFormChatter_(0, t_[0], 58);
  OM_DestroyObject_(m_[3]);
  EXPECT_EQ(planeFormSpeakerName_(m_[3]), -1);
  --OM_FrameTop;
  OM_MyData = OM_FrameTop->data;
  OM_MyId = OM_FrameTop->id;
  EXPECT_EQ(Got(m_[0]), (Lines{"show SECTION 2 LEADER ENGAGING TARGET ", "speak target1.wav",
                                "show ENGAGING TARGET SECTION 2 LEADER ", "speak target1.wav",
                                "show ENGAGING TARGET ", "speak target1.wav"}));
  // The line ends within 256 bytes, trailing blanks and all.
  char out[PLANE_FORM_CHATTER_BYTES + 8];
  std::memset(out, 'x', sizeof out);
  const std::string a(200, 'a'), b(100, 'b');
  planeFormJoin_(out, a.c_str(), b.c_str());
  EXPECT_EQ(std::string(out), a + std::string(55, 'b'));
  EXPECT_EQ(out[PLANE_FORM_CHATTER_BYTES], 'x');
  const std::string c(300, 'c');
  planeFormJoin_(out, c.c_str(), "d");
  EXPECT_EQ(std::string(out), std::string(255, 'c'));
  planeFormJoin_(out, "WINGMAN ", "  ");
  EXPECT_EQ(std::string(out), "WINGMAN   ");
}

// Losses in a flight the mission leads: the lost member leaves the list,
// the later ones move up, and the flight re-forms when the lost slot's flag
// was set; at two members the shape becomes 7.
TEST_F(FormationTest, MemberLossReforms) {
  struct Case {
    int lost;
    bool flag;
    std::vector<int> left;  // members by index into m_
    bool reformed;
  };
  const Case cases[] = {
      {0, true, {1, 2, 3}, true},
      {2, true, {0, 1, 3}, true},
      {3, false, {0, 1, 2}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("lost " + std::to_string(c.lost));
    MakeAll();
    Form(Placement(PLANE_FORM_TASK_PATROL));
    F()->inFormation[c.lost] = c.flag;
    From(m_[c.lost], OMSlot::DestroyedReport, OM_NO_OBJECT);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(F()->members[i], m_[c.left[i]]);
    EXPECT_EQ(F()->members[3], OM_NO_OBJECT);
    EXPECT_EQ(F()->inFormation[3], 0);
    EXPECT_EQ(F()->memberCount, 3);
    EXPECT_EQ(F()->shape, PLANE_FORM_ASTERN);
    EXPECT_EQ(!Got(F()->members[1]).empty(), c.reformed);
    Log().clear();
  }
  // Down to two: shape 7, so the re-forming gives no stations.
  MakeAll();
  Form(Placement(PLANE_FORM_TASK_PATROL));
  From(m_[3], OMSlot::DestroyedReport, OM_NO_OBJECT);
  Log().clear();
  From(m_[1], OMSlot::DestroyedReport, OM_NO_OBJECT);
  EXPECT_EQ(F()->shape, PLANE_FORM_PAIR);
  EXPECT_EQ(Got(m_[2]), (Lines{"order 5 100", "order 3 24"}));
}

// A player's flight keeps its slots; the leader's place passes on.
TEST_F(FormationTest, PlayerFlightLosses) {
  struct Case {
    std::vector<int> dead;  // members gone before the loss
    int lost;
    std::vector<int> after;  // members by index into m_, -1 empty
  };
  const Case cases[] = {
      {{}, 0, {1, -1, 2, 3}},
      {{1}, 0, {2, 1, 3, -1}},
      // Nobody to take the lead: the lost leader's slot is let go.
      {{1, 2}, 0, {-1, 1, 2, 3}},
      {{}, 1, {0, -1, 2, 3}},
      {{}, 2, {0, 1, 3, -1}},
      {{}, 3, {0, 1, 2, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("lost " + std::to_string(c.lost));
    MakeAll(OBJ_KIND_PLAYER | 4);
    Form(Placement(PLANE_FORM_TASK_PATROL));
    for (int d : c.dead) OM_DestroyObject_(m_[d]);
    From(m_[c.lost], OMSlot::DestroyedReport, OM_NO_OBJECT);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(F()->members[i], c.after[i] < 0 ? OM_NO_OBJECT : m_[c.after[i]]) << i;
    EXPECT_EQ(F()->task, PLANE_FORM_TASK_PLAYER);
    EXPECT_EQ(F()->memberCount, 3);
    EXPECT_TRUE(Got(m_[3]).empty()) << "no re-forming";
    Log().clear();
  }
}

// A report from a non-member, or a second one for the same loss, changes
// nothing; the last loss tells the owner and the system object and removes
// the controller.
TEST_F(FormationTest, LossesCountOnlyListedMembersOnce) {
  MakeAll();
  owner_ = Make("owner");
  const ObjectId system = Make("system");
  OM_RegisterSystemObject_(system);
  OM_SystemObject = system;
  PlaneFormationPlacement p = Placement(PLANE_FORM_TASK_PATROL);
  p.members[2] = p.members[3] = OM_NO_OBJECT;
  Form(p);
  const ObjectId stranger = Make("x");
  for (int i = 0; i < 3; ++i) From(stranger, OMSlot::DestroyedReport, OM_NO_OBJECT);
  EXPECT_EQ(F()->memberCount, 2);
  EXPECT_EQ(F()->members[0], m_[0]);
  From(m_[1], OMSlot::DestroyedReport, OM_NO_OBJECT);
  From(m_[1], OMSlot::DestroyedReport, OM_NO_OBJECT);
  EXPECT_EQ(F()->memberCount, 1);
  EXPECT_EQ(F()->members[0], m_[0]);
  EXPECT_TRUE(Got(owner_).empty());
  From(m_[0], OMSlot::DestroyedReport, OM_NO_OBJECT);
  From(m_[0], OMSlot::DestroyedReport, OM_NO_OBJECT);
  EXPECT_EQ(Got(owner_), (Lines{"DestroyedReport none from F"}));
  EXPECT_EQ(Got(system), (Lines{"DestroyedReport none from F"}));
  EXPECT_EQ(F()->memberCount, 0);
  _OM_DoAI(40);
  EXPECT_FALSE(OM_IsLive(form_));
}

}  // namespace
