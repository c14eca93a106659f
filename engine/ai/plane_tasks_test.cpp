// The Plane's choice of its next task over what it has left: a target and
// the weapons for it, a leader, a destination, a controller, a home runway;
// and the behaviour a destination calls for.
#include <functional>

#include "engine/ai/plane_doubles.h"

namespace {

using aitest::CallsTo;
using aitest::MakeDouble;
using aitest::PlaneDoublesTest;

using TasksTest = PlaneDoublesTest;

// The objects a case may hand the aircraft.
struct World {
  // The ids are filled in after the aircraft exists and before a case's setup runs, so a hook can
  // copy them by value and use them later.
  ObjectId plane, air, ground, runway, bomber, waypoint, leader, formation, controller;
};

// Cases set only what they need, and planeNextTask_ takes the first option that holds: target,
// leader, destination, controller, first destination, home runway, then leaving. A change to that
// order shows up here as a wrong mode.
TEST_F(TasksTest, NextTask) {
  struct Case {
    const char* what;
    // Runs as the aircraft, just before planeNextTask_.
    std::function<void(PlaneData*, const World&)> give;
    int8_t mode;
    // Runs after the mode has been compared; null where the mode alone settles the case.
    std::function<void(const PlaneData*, const World&)> check;
  };
  // Empties what counts against an airborne target and leaves the ground stores as they are, so
  // the refusal comes from the kind of target and not from an aircraft with nothing aboard.
  auto noAirWeapons = [](PlaneData* d) { d->airMissileA.count = d->airMissileB.count = 0, d->gunRounds = 0; };
  const Case cases[] = {
      {"an aircraft to fight", [](PlaneData* d, const World& w) { d->target = w.air; }, PLANE_MODE_SELECT_ATTACK,
       nullptr},
      {"a ground target to attack", [](PlaneData* d, const World& w) { d->target = w.ground; },
       PLANE_MODE_ATTACK_RUN, nullptr},
      {"no weapon for it: home",
       [&](PlaneData* d, const World& w) {
         // With a live target, planeNextTask_ skips its own clearing of the target, so the cleared
         // target checked below has to come from the calls it makes, planeGoHome_ first.
         d->target = w.air;
         d->homeRunway = w.runway;
         noAirWeapons(d);
       },
       PLANE_MODE_ILS_APPROACH,
       [](const PlaneData* d, const World& w) {
         EXPECT_EQ(d->destination, w.runway);
         EXPECT_EQ(d->target, OM_NO_OBJECT);
       }},
      {"no weapon but a leader: rejoin",
       [&](PlaneData* d, const World& w) {
         d->target = w.air;
         d->homeRunway = w.runway;
         // planeGoHome_ still runs, but planeNextTask_ goes on to test the leader before the
         // destination, so formation wins over the runway.
         d->leader = w.leader;
         noAirWeapons(d);
       },
       PLANE_MODE_FORMATION_LEFT,
       [](const PlaneData* d, const World& w) {
         EXPECT_EQ(CallsTo(w.formation, OMSlot::FormationOrder).size(), 1u);
         EXPECT_EQ(d->stationOffset[0], 25000);
       }},
      {"the formation hands over a target",
       [](PlaneData*, const World& w) {
         aitest::QueryHook() = [w](ObjectId self) {
           // The target has to be set while the query is being handled: planeNextTask_ tests it
           // again as soon as the send returns.
           if (self == w.formation) OM_Send(w.plane, OMSlot::SetSecondaryTarget, w.air);
         };
       },
       PLANE_MODE_SELECT_ATTACK, nullptr},
      {"the controller hands over a target",
       [](PlaneData*, const World& w) {
         aitest::QueryHook() = [w](ObjectId self) {
           // The controller is asked second, and only because the formation's query left no live
           // target.
           if (self == w.controller) OM_Send(w.plane, OMSlot::SetSecondaryTarget, w.ground);
         };
       },
       PLANE_MODE_ATTACK_RUN, nullptr},
      {"back to the first target", [](PlaneData* d, const World& w) { d->firstTarget = w.air; },
       PLANE_MODE_SELECT_ATTACK, [](const PlaneData* d, const World& w) { EXPECT_EQ(d->target, w.air); }},
      {"a dead target is forgotten",
       [](PlaneData* d, const World& w) {
         // Both fields name the same object, so the fallback to the first target fails as well and
         // both are cleared.
         d->target = d->firstTarget = w.air;
         aitest::DoubleData_(w.air)->alive = 0;
       },
       PLANE_MODE_LEAVE,
       [](const PlaneData* d, const World&) {
         EXPECT_EQ(d->target, OM_NO_OBJECT);
         EXPECT_EQ(d->firstTarget, OM_NO_OBJECT);
       }},
      {"on to a waypoint", [](PlaneData* d, const World& w) { d->destination = w.waypoint; }, PLANE_MODE_TRANSIT,
       nullptr},
      {"escort a bomber", [](PlaneData* d, const World& w) { d->destination = w.bomber; }, PLANE_MODE_ESCORT,
       nullptr},
      {"approach a runway", [](PlaneData* d, const World& w) { d->destination = w.runway; },
       PLANE_MODE_ILS_APPROACH, [](const PlaneData* d, const World& w) { EXPECT_EQ(d->homeRunway, w.runway); }},
      {"the controller gives the next destination",
       [](PlaneData*, const World& w) {
         aitest::CommandHook() = [w](ObjectId, OM_Word code) {
           // Code 8 asks for the next destination. Once that is alive planeNextTask_ returns
           // without choosing a mode, so the mode compared is the one left after SetTarget was
           // handled.
           if (code == 8) OM_Send(w.plane, OMSlot::SetTarget, w.waypoint);
         };
       },
       PLANE_MODE_TRANSIT,
       [](const PlaneData*, const World& w) { EXPECT_EQ(CallsTo(w.controller, OMSlot::Command).size(), 1u); }},
      {"back to the first destination", [](PlaneData* d, const World& w) { d->firstDestination = w.bomber; },
       PLANE_MODE_ESCORT, [](const PlaneData* d, const World& w) { EXPECT_EQ(d->destination, w.bomber); }},
      {"home at last", [](PlaneData* d, const World& w) { d->homeRunway = w.runway; }, PLANE_MODE_ILS_APPROACH,
       [](const PlaneData* d, const World& w) { EXPECT_EQ(d->destination, w.runway); }},
      {"nothing left: leave", [](PlaneData*, const World&) {}, PLANE_MODE_LEAVE, nullptr},
      {"no leading oneself", [](PlaneData* d, const World& w) { d->leader = w.plane; }, PLANE_MODE_LEAVE, nullptr},
  };
  for (const Case& c : cases) {
    World w{};
    PlaneSetupBlock b = Block();
    // A live destination would be taken before the controller, the first destination or the home
    // runway was tried.
    b.destination = OM_NO_OBJECT;
    w.plane = Create(b);
    const pelObject& o = Object(w.plane);
    const int32_t ahead[3] = {o.x + 400000, o.y, o.z};
    // Lies at ground level, while the other position keeps the aircraft's own height;
    // bObjectAirborne_ decides between the two attacks.
    const int32_t onGround[3] = {o.x + 400000, qorai::kFlatY, o.z};
    w.air = MakeDouble(4, 2, ahead);
    w.ground = MakeDouble(2, 2, onGround);
    // Kinds 14 and 6 are the ones planeGoToDestination_ singles out, for approach and escort; the
    // waypoint's 0 falls through to transit.
    w.runway = MakeDouble(14, 1, onGround);
    w.bomber = MakeDouble(6, 1, ahead);
    w.waypoint = MakeDouble(0, 1, onGround);
    w.leader = MakeDouble(4, 1, ahead);
    w.formation = MakeDouble(0, 1, ahead);
    w.controller = MakeDouble(0, 1, ahead);
    PlaneData* d = Data(w.plane);
    // Set for all cases, so both queries have a receiver; without a hook they bring no target.
    d->formation = w.formation;
    d->controller = w.controller;
    // planeNextTask_ finds its data through planeMe() and compares the leader with OM_MyId, so it
    // must run as this aircraft.
    As(w.plane, [&](PlaneData*) {
      c.give(d, w);
      planeNextTask_();
    });
    EXPECT_EQ(d->mode, c.mode) << c.what;
    if (c.check) {
      SCOPED_TRACE(c.what);
      c.check(d, w);
    }
    // Hooks and the call log outlast a case. They are reset only after the check, which counts
    // logged calls.
    aitest::QueryHook() = nullptr;
    aitest::CommandHook() = nullptr;
    aitest::Calls().clear();
  }
}

// The attack of a target: in the air the attack choice, on the ground the
// attack run; nothing for a dead id or while committed.
TEST_F(TasksTest, AttackTarget) {
  const ObjectId id = Create(Block());
  const pelObject& o = Object(id);
  const int32_t ahead[3] = {o.x + 400000, o.y, o.z};
  const ObjectId air = MakeDouble(4, 2, ahead);
  As(id, [&](PlaneData* d) {
    d->target = air;
    // The target is alive and airborne in both calls, so the flag alone makes the first one return
    // early and keep the transit mode.
    d->steerFlags = PLANE_STEER_COMMITTED;
    planeAttackTarget_();
    EXPECT_EQ(d->mode, PLANE_MODE_TRANSIT);
    d->steerFlags = 0;
    planeAttackTarget_();
    EXPECT_EQ(d->mode, PLANE_MODE_SELECT_ATTACK);
  });
}

}  // namespace
