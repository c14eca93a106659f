// Surface ships: their types and start states, speed and heading, sailing
// alone to a waypoint, ALL STOP, and what they answer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/objects/vector_maths.h"
#include "engine/units/ships/ships_fixture.h"

namespace {

using shiptest::ShipPlan;
using shiptest::ShipTest;

std::string TypeName(ObjectId ship) {
  const char* name = nullptr;
  EXPECT_EQ(OM_Send(ship, OMSlot::Command, 44, reinterpret_cast<OM_Word>(&name)), 1);
  return name ? name : "";
}

TEST_F(ShipTest, TheShapesTypePointGivesTheTypeAndItsFit) {
  const struct {
    int32_t shape;
    uint32_t unarmed;
    const char* name;
    int16_t hitPoints;
    uint8_t missiles;
    int32_t mainGun, aaGun;
  } cases[] = {
      {shiptest::kShipRef + 0, 0, "Freighter", 200, 0, 0, 0},
      {shiptest::kShipRef + 1, 0, "Cruiser", 600, 20, 1, 1},
      {shiptest::kShipRef + 2, 0, "Destroyer", 400, 6, 1, 1},
      {shiptest::kShipRef + 3, 0, "Fast Attack", 100, 0, 1, 1},
      {shiptest::kShipRef + 1, 1, "Cruiser", 600, 0, 0, 0},
      // A shape without a type point, or with one naming no type: a Freighter.
      {shiptest::kNoTypeRef, 0, "Freighter", 200, 0, 0, 0},
      {shiptest::kBadTypeRef, 0, "Freighter", 200, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shape);
    ShipPlan plan;
    plan.shape = c.shape;
    plan.unarmed = c.unarmed;
    plan.side = 3;
    plan.heading = 0x2345;
    const ObjectId id = NewShip(plan);
    EXPECT_EQ(TypeName(id), c.name);
    const ShipData* s = Ship(id);
    EXPECT_EQ(s->object->game.hitPoints, c.hitPoints);
    EXPECT_EQ(s->missilesLeft, c.missiles);
    EXPECT_EQ(s->mainGunPresent, c.mainGun);
    EXPECT_EQ(s->aaGunPresent, c.aaGun);
    EXPECT_EQ(s->object->game.kind, 1);
    EXPECT_EQ(s->object->game.side, 3);
    EXPECT_EQ(s->object->game.object.data, SHIP_DATA_AFLOAT);
    EXPECT_EQ(s->object->game.object.yaw, 0x2345);
    EXPECT_EQ(s->desiredHeading, 0x2345);
    EXPECT_EQ(s->airTarget, OM_NO_OBJECT);
    EXPECT_EQ(s->lock.target, OM_NO_OBJECT);
    EXPECT_EQ(s->lock.priority, 0);
  }
  EXPECT_EQ(OM_Send(1, OMSlot::Command, 44, 0), 0) << "no out word";
  const ObjectId ship = NewShip({});
  EXPECT_EQ(OM_Send(ship, OMSlot::Command, 45, 0), 0);
  EXPECT_EQ(std::string(ShipStateNames[SHIP_LONE]), "LONE SHIP");
  for (const char* name : ShipStateNames) EXPECT_EQ(std::strlen(name), 9u) << name;
}

TEST_F(ShipTest, StartStates) {
  const struct {
    uint32_t initial;
    uint8_t state;
    bool wakes;
    int32_t speed;
  } cases[] = {
      {0, SHIP_FORM_CORRECT, true, 12300}, {2, SHIP_LONE, true, 12300},     {1, SHIP_LEADER, true, 12300},
      {8, SHIP_ALL_STOP, false, 0},        {200, SHIP_FORM_CORRECT, true, 12300},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.initial);
    ShipPlan plan;
    plan.state = static_cast<uint8_t>(c.initial);
    plan.slot = 12;  // beyond the slot table: slot 0
    const ObjectId id = NewShip(plan);
    const ShipData* s = Ship(id);
    EXPECT_EQ(s->state, c.state);
    EXPECT_EQ(s->speed, c.speed);
    EXPECT_EQ(s->targetSpeed, c.speed);
    EXPECT_EQ(s->ownSlot, 0);
    ASSERT_NE(s->wake1, nullptr);
    ASSERT_NE(s->wake2, nullptr);
    EXPECT_EQ(s->wake1->parent != nullptr, c.wakes);
    EXPECT_EQ(s->wake2->parent != nullptr, c.wakes);
  }
}

// Speeds rise by 400 and fall by 800 per 1024 ms, never past the target.
TEST_F(ShipTest, SpeedFollowsItsTarget) {
  const ObjectId id = NewShip({});
  ShipData* s = Ship(id);
  Run(1);
  s->stateTimer = 30000;  // no state step meddles
  const struct {
    int32_t speed, target, after;
  } cases[] = {{1000, 5000, 1015}, {4990, 5000, 5000}, {5000, 1000, 4969}, {1010, 1000, 1000}, {700, 700, 700}};
  for (const auto& c : cases) {
    s->speed = c.speed;
    s->targetSpeed = c.target;
    Run(1, 40);
    EXPECT_EQ(s->speed, c.after) << c.speed << " to " << c.target;
  }
}

// An error of 20 with a turn rate of 70 snaps to the desired heading; from
// 21 on the ship turns at least at 72, at most at its maximum rate, and its
// rate changes by 2000 per 1024 ms.
TEST_F(ShipTest, HeadingSnapsOrTurnsWithinItsRates) {
  const ObjectId id = NewShip({});
  ShipData* s = Ship(id);
  pelObject& o = Hull(id);
  Run(1);
  s->speed = s->targetSpeed = 0;
  const struct {
    int32_t error;
    int16_t rate, maxRate;
    uint16_t heading;   // after one tick of 40 ms from 1000
    int16_t rateAfter;
  } cases[] = {
      {20, 70, 150, 1020, 0},          // snap
      {-20, -70, 150, 980, 0},
      {21, 70, 150, 1000 + 72 * 40 / 1024, 72},  // the least wanted rate, reached at once
      {21, 0, 150, 1000 + 72 * 40 / 1024, 72},
      {21, 0, 50, 1000 + 50 * 40 / 1024, 50},    // held to the maximum
      {3000, 0, 2000, 1000 + 78 * 40 / 1024, 78},  // the rate grows by 2000 x 40 / 1024 = 78
      {-3000, 0, 2000, 1000 - 78 * 40 / 1024, -78},
      {0, 100, 150, 1000 + 22 * 40 / 1024, 22},    // no error with a large rate: eased toward -72
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    s->stateTimer = 30000;
    _pelRotateTo(&o, 0, 1000, 0);
    s->desiredHeading = static_cast<uint16_t>(1000 + c.error);
    s->turnRate = c.rate;
    s->maxTurnRate = c.maxRate;
    Run(1, 40);
    EXPECT_EQ(o.yaw, c.heading);
    EXPECT_EQ(s->turnRate, c.rateAfter);
  }
}

// A lone ship sails at cruise speed to its waypoint, tells its controller it
// arrived and stops there: with nothing left to do it goes ALL STOP.
TEST_F(ShipTest, ALoneShipSailsToItsWaypointReportsAndStops) {
  const ObjectId controller = NewConvoy({});
  const ObjectId waypoint = NewWaypoint(10000000 + 120000, 10000000 + 160000);
  ShipPlan plan;
  plan.type = SHIP_FREIGHTER;
  plan.controller = controller;
  plan.waypoint = waypoint;
  const ObjectId id = NewShip(plan);
  ShipData* s = Ship(id);
  int ticks = 0;
  while (Got(controller, OMSlot::RouteFinished).empty() && ticks < 20000) {
    Run(1);
    ++ticks;
    ASSERT_LE(s->speed, 5700);
  }
  ASSERT_EQ(Got(controller, OMSlot::RouteFinished).size(), 1u);
  EXPECT_EQ(Got(controller, OMSlot::RouteFinished)[0].sender, id);
  EXPECT_EQ(s->waypoint, OM_NO_OBJECT);
  const pelObject& o = Hull(id);
  EXPECT_LT(vectorDistanceXZ_(&o.x, &Object3D(waypoint)->object.x), SHIP_ARRIVAL);
  EXPECT_EQ(o.y, 0) << "on the sea";
  // The next step finds nothing to do; the one after stops the ship.
  Run(13);
  EXPECT_EQ(s->state, SHIP_ALL_STOP);
  Run(13);
  EXPECT_EQ(s->targetSpeed, 0);
  EXPECT_TRUE(o.data & SHIP_DATA_STOPPED);
  Run(400);
  EXPECT_EQ(s->speed, 0);
}

// ALL STOP keeps the ship where it is until SetTarget gives it a waypoint:
// then it sails alone at cruise speed.
TEST_F(ShipTest, AllStopIsWokenBySetTarget) {
  ShipPlan plan;
  plan.state = SHIP_ALL_STOP;
  const ObjectId id = NewShip(plan);
  ShipData* s = Ship(id);
  const pelObject& o = Hull(id);
  Run(50);
  EXPECT_EQ(std::pair(o.x, o.z), std::pair(plan.x, plan.z));
  EXPECT_EQ(OM_Send(id, OMSlot::MySpeed), 0);
  const ObjectId waypoint = NewWaypoint(plan.x - 500000, plan.z);
  OM_Send(id, OMSlot::SetTarget, waypoint);
  EXPECT_EQ(s->state, SHIP_LONE);
  EXPECT_EQ(s->targetSpeed, 12300);
  Run(100);
  EXPECT_LT(o.x, plan.x);
  EXPECT_GT(OM_Send(id, OMSlot::MySpeed), 0);
}

TEST_F(ShipTest, WhatItAnswers) {
  ShipPlan plan;
  plan.state = SHIP_FORM_CORRECT;
  const ObjectId id = NewShip(plan);
  ShipData* s = Ship(id);
  s->speed = 777;
  s->turnRate = -33;
  EXPECT_EQ(OM_Send(id, OMSlot::MySpeed), 12300) << "the cruise speed in formation";
  EXPECT_EQ(OM_Send(id, OMSlot::MyTurnRate), -33);
  EXPECT_EQ(OM_Send(id, OMSlot::MyAIMode), SHIP_FORM_CORRECT);
  for (uint8_t state : {SHIP_LONE, SHIP_LEAVE_FORM, SHIP_ALL_STOP}) {
    s->state = state;
    EXPECT_EQ(OM_Send(id, OMSlot::MySpeed), 777) << int(state);
  }
  EXPECT_EQ(OM_Send(id, OMSlot::OrderQuery), 1);
  EXPECT_EQ(OM_Send(id, OMSlot::IsAlive), 1);
  _pelRotateTo(&Hull(id), 0, 0x4000, 0);
  int32_t forward[3] = {};
  OM_Send(id, OMSlot::MyDirection, reinterpret_cast<OM_Word>(forward));
  EXPECT_NEAR(forward[0], 32767, 2);
  EXPECT_NEAR(forward[2], 0, 2);
}

}  // namespace
