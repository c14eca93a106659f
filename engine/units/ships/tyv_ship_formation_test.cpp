// Formation sailing: the leader and its orders through the controller,
// followers keeping station and turning on the leader's track, and the
// lone ship's zigzag under air attack.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/objects/vector_maths.h"
#include "engine/units/ships/ships_fixture.h"

namespace {

using shiptest::ShipPlan;
using shiptest::ShipTest;

constexpr int32_t kX = 10000000, kZ = 10000000;

class FormationTest : public ShipTest {
 protected:
  // A formation of ships in the given slots, the first the leader, sailing
  // north in a column; the controller names the leader first, then the
  // followers, and orders the speed (value x 256).
  std::vector<ObjectId> Formation(std::initializer_list<uint8_t> slots, int16_t speed, int type = SHIP_DESTROYER) {
    std::vector<ObjectId> ships;
    for (uint8_t slot : slots) {
      ShipPlan plan;
      plan.type = type;
      plan.slot = slot;
      plan.state = SHIP_FORM_CORRECT;
      plan.x = kX + ShipFormationSlots[slot].lateral;
      plan.z = kZ + ShipFormationSlots[slot].longitudinal * 3000;
      ships.push_back(NewShip(plan));
    }
    controller_ = NewConvoy({});
    auto* c = static_cast<shiptest::ConvoyData*>(_OM_HandlerHeap[OM_HeapIndexOf(controller_)].data);
    for (ObjectId s : ships) {
      c->ships[c->count++] = s;
      Ship(s)->controller = controller_;
    }
    for (ObjectId s : ships) OM_Send(s, OMSlot::SetFormationLeader, ships[0]);
    for (ObjectId s : ships) OM_Send(s, OMSlot::FormationOrder, 5, static_cast<uint16_t>(speed));
    return ships;
  }
  ObjectId controller_ = OM_NO_OBJECT;
};

// Without an ordered speed the leader and its followers slow to a stop; with
// one they sail at it.
TEST_F(FormationTest, TheLeaderWaitsForItsOrderedSpeed) {
  const std::vector<ObjectId> ships = Formation({0, 1}, 0);
  EXPECT_EQ(Ship(ships[0])->state, SHIP_LEADER);
  EXPECT_EQ(Ship(ships[1])->leader, ships[0]);
  OM_Send(ships[0], OMSlot::SetTarget, NewWaypoint(kX, kZ + 4000000));
  Run(600);
  EXPECT_EQ(Ship(ships[0])->speed, 0);
  EXPECT_LT(Ship(ships[1])->speed, 2000) << "only station corrections";
  for (ObjectId s : ships) OM_Send(s, OMSlot::FormationOrder, 5, 40);
  Run(800);
  EXPECT_EQ(Ship(ships[0])->orderedSpeed, 40 * 256);
  EXPECT_EQ(Ship(ships[0])->speed, 40 * 256);
}

// Without a waypoint a leader sails toward its attack target and stops
// closer than max(gun range / 2, 40000).
TEST_F(FormationTest, ALeaderStandsOffItsTargetByItsGunRange) {
  const struct {
    int type;
    int32_t distance;
    bool stops;
  } cases[] = {{SHIP_FAST_ATTACK, 39000, true},  {SHIP_FAST_ATTACK, 41000, false}, {SHIP_CRUISER, 299000, true},
               {SHIP_CRUISER, 301000, false},    {SHIP_FREIGHTER, 39000, true},    {SHIP_FREIGHTER, 41000, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.distance);
    const std::vector<ObjectId> ships = Formation({0}, 40, c.type);
    const ObjectId target = NewWaypoint(kX + c.distance, kZ);  // its own side: no scan takes it
    Ship(ships[0])->attackTarget = target;
    Run(1);
    EXPECT_EQ(Ship(ships[0])->targetSpeed, c.stops ? 0 : 40 * 256);
    OM_DelayKillMe_(ships[0], 0);
    OM_DelayKillMe_(target, 0);
    Run(1);
  }
}

// A formation turn: the leader's turn order comes back through the
// controller; the leader turns, a follower that is in formation takes a
// turn point on the leader's track, turns there at its slot's turn speed
// and rejoins; a follower correcting its station keeps doing so.
TEST_F(FormationTest, AFormationTurnsOnTheLeadersTrack) {
  const std::vector<ObjectId> ships = Formation({0, 1, 2}, 40);
  const ObjectId leader = ships[0], correcting = ships[1], turning = ships[2];
  Run(200);  // settled on its course north
  const ObjectId waypoint = NewWaypoint(kX + 4000000, Hull(leader).z + 200000);
  OM_Send(leader, OMSlot::SetTarget, waypoint);
  Ship(turning)->state = SHIP_IN_FORM;
  int ticks = 0;
  while (Got(controller_, OMSlot::FormationOrder).empty() && ticks++ < 20) Run(1);
  const auto orders = Got(controller_, OMSlot::FormationOrder);
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].sender, leader);
  EXPECT_EQ(orders[0].a, 1);
  const auto heading = static_cast<uint16_t>(orders[0].b);
  EXPECT_EQ(heading, Ship(leader)->formationHeading);
  EXPECT_EQ(Ship(leader)->state, SHIP_LEAD_TURN);
  EXPECT_EQ(Ship(leader)->desiredHeading, heading);
  // The follower in formation sails to the leader's position shifted by its
  // slot's lateral offset alone.
  const ShipData* t = Ship(turning);
  ASSERT_NE(t->turnPoint[0], 0);
  EXPECT_EQ(t->formationHeading, heading);
  EXPECT_NEAR(t->turnPoint[0], Hull(leader).x + ShipFormationSlots[2].lateral, 300);
  EXPECT_EQ(Ship(correcting)->turnPoint[0], 0);

  std::set<uint8_t> seen;
  int32_t turnSpeed = -1;
  for (int i = 0; i < 6000 && Ship(turning)->state != SHIP_FORM_CORRECT; ++i) {
    Run(1);
    seen.insert(Ship(turning)->state);
    if (Ship(turning)->state == SHIP_TURNING && turnSpeed < 0) turnSpeed = Ship(turning)->targetSpeed;
  }
  EXPECT_TRUE(seen.count(SHIP_TURNING) && seen.count(SHIP_IN_FORM));
  EXPECT_EQ(Ship(turning)->state, SHIP_FORM_CORRECT) << "rejoined";
  // The turn is to starboard, the slot to port: the outer ship goes faster.
  const int32_t ordered = 40 * 256;
  const auto r = static_cast<int64_t>(32767.0 * ordered * 0.000212206590789);
  EXPECT_EQ(turnSpeed, static_cast<int32_t>((r - ShipFormationSlots[2].lateral) * ordered / r));
  EXPECT_GT(turnSpeed, ordered);
  for (int i = 0; i < 3000 && Ship(leader)->state != SHIP_LEADER; ++i) Run(1);
  EXPECT_EQ(Ship(leader)->state, SHIP_LEADER) << "the lead turn ends";
  EXPECT_NEAR(static_cast<int16_t>(Hull(leader).yaw - heading), 0, 200);
}

// A station-keeping follower settles on its station: for slot 1, 20000 to
// the leader's starboard and 30000 astern.
TEST_F(FormationTest, StationKeepingSettles) {
  const std::vector<ObjectId> ships = Formation({0, 1}, 40);
  OM_Send(ships[0], OMSlot::SetTarget, NewWaypoint(kX, kZ + 8000000));
  _pelMoveTo(&Hull(ships[1]), kX + 26000, 0, kZ - 38000);
  Run(4000);
  const pelObject& l = Hull(ships[0]);
  const pelObject& f = Hull(ships[1]);
  EXPECT_EQ(Ship(ships[1])->state, SHIP_FORM_CORRECT);
  EXPECT_NEAR(f.x, l.x + 20000, 1500);
  EXPECT_NEAR(f.z, l.z - 30000, 1500);
  EXPECT_NEAR(static_cast<int16_t>(f.yaw - l.yaw), 0, 900);
}

TEST_F(FormationTest, AFollowerWhoseLeaderDiesSailsAlone) {
  const std::vector<ObjectId> ships = Formation({0, 3}, 40);
  Run(20);
  OM_DelayKillMe_(ships[0], 0);
  Run(14);
  EXPECT_EQ(Ship(ships[1])->state, SHIP_LONE);
}

// The leader slot is one word for the whole class: a follower takes the
// slot of whichever ship made itself leader last, of any formation.
TEST_F(FormationTest, TheLeaderSlotIsSharedByEveryFormation) {
  const std::vector<ObjectId> first = Formation({4, 0}, 40);
  EXPECT_EQ(shipLeaderSlot, 4);
  EXPECT_EQ(Ship(first[1])->referenceSlot, 4);
  const std::vector<ObjectId> second = Formation({7, 5}, 40);
  EXPECT_EQ(Ship(second[1])->referenceSlot, 7);
  OM_Send(first[1], OMSlot::SetFormationLeader, first[0]);
  EXPECT_EQ(Ship(first[1])->referenceSlot, 7) << "the other formation's leader slot";
  // Ids that do not live are ignored.
  OM_Send(first[1], OMSlot::SetFormationLeader, 0x7777);
  EXPECT_EQ(Ship(first[1])->leader, first[0]);
}

// Under air attack, with its main gun not engaged and its goal farther than
// 30000, a lone ship zigzags 5000 either side of its course.
TEST_F(FormationTest, ALoneShipZigzagsUnderAirAttack) {
  ShipPlan plan;
  plan.type = SHIP_FAST_ATTACK;
  const int32_t goal[2] = {kX, kZ + 80000000};
  plan.waypoint = NewWaypoint(goal[0], goal[1]);
  const ObjectId id = NewShip(plan);
  ShipData* s = Ship(id);
  const pelObject& o = Hull(id);
  Run(30);
  EXPECT_EQ(s->desiredHeading, 0);
  // An aircraft keeps beside the ship, in its anti-aircraft gun's reach.
  const ObjectId aircraft = NewAircraft(o.x + 40000, 30000, o.z);
  std::set<uint16_t> wanted;
  int32_t h = 0;
  for (int i = 0; i < 2000; ++i) {
    _pelMoveTo(&Object3D(aircraft)->object, o.x + 40000, -30000, o.z);
    Run(1);
    if (i > 60) ASSERT_EQ(s->airTarget, aircraft) << i;
    h = PELATAN(goal[0] - o.x, goal[1] - o.z);
    wanted.insert(s->desiredHeading);
  }
  bool port = false, starboard = false;
  for (uint16_t w : wanted) {
    port = port || std::abs(static_cast<int16_t>(w - (h - 5000))) < 200;
    starboard = starboard || std::abs(static_cast<int16_t>(w - (h + 5000))) < 200;
  }
  EXPECT_TRUE(port && starboard);
  EXPECT_EQ(s->mainGunEngaged, 0);
  // Without the air target it holds its course again.
  OM_DelayKillMe_(aircraft, 0);
  Run(14);
  EXPECT_NEAR(static_cast<int16_t>(s->desiredHeading), PELATAN(goal[0] - o.x, goal[1] - o.z), 2);
}

}  // namespace
