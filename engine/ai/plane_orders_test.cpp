// The Plane's order and query handlers: which orders a dead or committed
// aircraft ignores, the formation orders with their 16-bit argument, the
// jump onto a leader's station and the station geometry.
#include "engine/ai/plane_doubles.h"
#include "engine/objects/engine_classes.h"

namespace {

using aitest::CallsTo;
using aitest::MakeDouble;
using aitest::PlaneDoublesTest;

class OrdersTest : public PlaneDoublesTest {
 protected:
  void SetUp() override {
    PlaneDoublesTest::SetUp();
    plane_ = Create(Block());
    const pelObject& o = Object(plane_);
    const int32_t ahead[3] = {o.x + 100000, o.y, o.z};
    other_ = MakeDouble(4, 1, ahead, 180000);
  }
  template <typename... A>
  void Order(int slot, A... args) {
    OM_Send(plane_, slot, static_cast<OM_Word>(args)...);
  }
  ObjectId plane_ = OM_NO_OBJECT, other_ = OM_NO_OBJECT;
};

// A dead aircraft takes no order at all.
TEST_F(OrdersTest, DeadAircraftIgnoresOrders) {
  PlaneData* d = Data(plane_);
  d->mode = PLANE_MODE_DEAD;
  const int32_t offset[3] = {1, 2, 3};
  Order(OMSlot::BecomeWingman, other_);
  Order(OMSlot::GoHome);
  Order(OMSlot::SetTarget, other_);
  Order(OMSlot::SetSecondaryTarget, other_);
  Order(OMSlot::LeaderLost);
  Order(OMSlot::FormationOrder, 3, 5);
  Order(OMSlot::FormationOrder, 2, other_);
  Order(OMSlot::AttackOrder, other_, reinterpret_cast<OM_Word>(offset), 24);
  Order(OMSlot::TakeOffMessage);
  EXPECT_EQ(d->mode, PLANE_MODE_DEAD);
  EXPECT_EQ(d->leader, OM_NO_OBJECT);
  EXPECT_EQ(d->target, OM_NO_OBJECT);
  EXPECT_EQ(d->destination, Block().destination);
  EXPECT_EQ(d->restraint, 0);
}

// Committed to a manoeuvre, the aircraft notes what it is given but keeps
// its task; free, it takes the task at once.
TEST_F(OrdersTest, CommittedAircraftKeepsItsTask) {
  PlaneData* d = Data(plane_);
  for (const bool committed : {true, false}) {
    SCOPED_TRACE(committed ? "committed" : "free");
    d->mode = PLANE_MODE_TRANSIT;
    d->steerFlags = committed ? PLANE_STEER_COMMITTED : 0;
    Order(OMSlot::BecomeWingman, other_);
    EXPECT_EQ(d->leader, other_);
    EXPECT_EQ(d->mode, committed ? PLANE_MODE_TRANSIT : PLANE_MODE_FORMATION_LEFT);
    d->mode = PLANE_MODE_TRANSIT;
    Order(OMSlot::SetSecondaryTarget, other_);
    EXPECT_EQ(d->target, other_);
    EXPECT_EQ(d->mode, committed ? PLANE_MODE_TRANSIT : PLANE_MODE_SELECT_ATTACK);
    d->mode = PLANE_MODE_TRANSIT;
    Order(OMSlot::LeaderLost);
    EXPECT_EQ(d->leader, OM_NO_OBJECT);
    EXPECT_EQ(d->mode, committed ? PLANE_MODE_TRANSIT : PLANE_MODE_SELECT_ATTACK) << "the next task";
  }
  // Going home takes no free test; a dead id is no order.
  d->homeRunway = other_;
  Order(OMSlot::GoHome);
  EXPECT_EQ(d->mode, PLANE_MODE_ILS_APPROACH);
  EXPECT_EQ(d->destination, other_);
  EXPECT_EQ(d->restraint, 2);
  Order(OMSlot::SetTarget, 0x7777);
  EXPECT_EQ(d->destination, other_);
}

// Orders that only a mode takes: take-off on the ground, the parking spot
// while taxiing, the attack order to a wingman.
TEST_F(OrdersTest, OrdersOfAMode) {
  PlaneData* d = Data(plane_);
  Order(OMSlot::TakeOffMessage);
  Order(OMSlot::AssignRunway, other_);
  const int32_t offset[3] = {-30000, 2000, -15000};
  Order(OMSlot::AttackOrder, other_, reinterpret_cast<OM_Word>(offset), PLANE_MODE_FORMATION_RIGHT);
  EXPECT_EQ(d->mode, PLANE_MODE_TRANSIT);
  EXPECT_EQ(d->parkingSpot, OM_NO_OBJECT);
  d->mode = PLANE_MODE_TAXI;
  Order(OMSlot::AssignRunway, other_);
  EXPECT_EQ(d->parkingSpot, other_);
  EXPECT_EQ(d->wantSpeed, 960);
  Order(OMSlot::TakeOffMessage);
  EXPECT_EQ(d->mode, PLANE_MODE_TAKE_OFF);
  EXPECT_EQ(d->wantSpeed, d->planeType->maxSpeed);
  d->mode = PLANE_MODE_FORMATION_LEFT;
  Order(OMSlot::AttackOrder, other_, reinterpret_cast<OM_Word>(offset), PLANE_MODE_FORMATION_RIGHT);
  EXPECT_EQ(d->mode, PLANE_MODE_FORMATION_RIGHT);
  EXPECT_EQ(d->leader, other_);
  EXPECT_EQ(d->stationOffset[0], -30000);
  EXPECT_EQ(d->restraint, 2);
}

// The argument's low 16 bits, sign-extended, are the id or value.
TEST_F(OrdersTest, FormationOrderCodes) {
  PlaneData* d = Data(plane_);
  Order(OMSlot::FormationOrder, 2, 0x12345);
  EXPECT_EQ(d->target, 0x2345u);
  Order(OMSlot::FormationOrder, 2, 0x18001);
  EXPECT_EQ(d->target, 0xFFFF8001u) << "sign-extended: no live object";
  Order(OMSlot::FormationOrder, 0, 7);
  EXPECT_EQ(d->formation, 7u);
  Order(OMSlot::FormationOrder, 1, 9);
  EXPECT_EQ(d->destination, 9u);
  Order(OMSlot::FormationOrder, 5, 125);
  EXPECT_EQ(d->formationSpacing, 12500);
  Order(OMSlot::FormationOrder, 3, 0x104);
  EXPECT_EQ(d->mode, 4);
  d->leader = other_;
  Order(OMSlot::FormationOrder, 4, 0);
  EXPECT_EQ(d->airspeed, 180000);
  EXPECT_EQ(d->wantSpeed, 180000);
  const int16_t pitch = d->wantPitch;
  Order(OMSlot::FormationOrder, 16, 0);
  EXPECT_EQ(d->wantPitch, pitch + 2000);
  EXPECT_EQ(d->behaviourTimer, 3072);
  Order(OMSlot::FormationOrder, 17, 5);
  Order(OMSlot::FormationOrder, 6, 5);
  EXPECT_EQ(d->mode, 4);
}

// The station turns with the leader's heading only.
TEST_F(OrdersTest, StationPoint) {
  const int32_t offset[3] = {25000, -5000, -20000};
  const int32_t leader[3] = {1000000, -200000, 3000000};
  struct Case {
    uint16_t angles[3];
    int32_t expected[3];
  };
  for (const Case& c : {Case{{0, 0, 0}, {1025000, -205000, 2980000}}, Case{{3000, 0, 9000}, {1025000, -205000, 2980000}},
                        Case{{0, 0x8000, 0}, {975000, -205000, 3020000}}}) {
    int32_t out[3];
    planeFormStationPoint_(offset, leader, c.angles, out);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[i], c.expected[i], 2) << i;
  }
}

// Code 8 puts the aircraft on its station, flying as the leader flies; the
// old contrails are let go to fade before new ones start there.
TEST_F(OrdersTest, JoinStationStartsNewContrails) {
  PlaneData* d = Data(plane_);
  d->leader = other_;
  for (int i = 0; i < 3; ++i) d->stationOffset[i] = i == 0 ? 25000 : 0;
  aitest::DoubleData_(other_)->object->object.yaw = 0x2000;
  const ObjectId oldLeft = d->contrails[0], oldRight = d->contrails[1];
  ASSERT_TRUE(OM_IsLive(oldLeft));
  Order(OMSlot::FormationOrder, 8, 0);
  const pelObject& l = aitest::DoubleData_(other_)->object->object;
  int32_t station[3];
  const uint16_t angles[3] = {l.pitch, l.yaw, l.roll};
  planeFormStationPoint_(d->stationOffset, &l.x, angles, station);
  EXPECT_EQ(Object(plane_).x, station[0]);
  EXPECT_EQ(Object(plane_).z, station[2]);
  EXPECT_EQ(Object(plane_).yaw, 0x2000);
  EXPECT_EQ(d->wantHeading, 0x2000);
  EXPECT_NE(d->contrails[0], oldLeft);
  EXPECT_TRUE(OM_IsLive(d->contrails[0]));
  _OM_DoAI(40);
  EXPECT_LT(OM_HeapIndexOf(oldLeft), OM_BENIGN_BASE) << "the old trail ticks, fading";
  EXPECT_LT(OM_HeapIndexOf(oldRight), OM_BENIGN_BASE);
  EXPECT_GE(OM_HeapIndexOf(d->contrails[0]), OM_BENIGN_BASE) << "the new one is fed by the aircraft";
}

TEST_F(OrdersTest, Queries) {
  PlaneData* d = Data(plane_);
  d->yawRate = -300;
  d->airspeed = 250000;
  d->mode = PLANE_MODE_EXTEND;
  EXPECT_EQ(OM_Send(plane_, OMSlot::MyTurnRate), -300);
  EXPECT_EQ(OM_Send(plane_, OMSlot::MySpeed), 250000);
  EXPECT_EQ(OM_Send(plane_, OMSlot::MyAIMode), PLANE_MODE_EXTEND);
  EXPECT_EQ(OM_Send(plane_, OMSlot::EnemySighted, other_), 0);
  int32_t forward[3] = {};
  OM_Send(plane_, OMSlot::MyDirection, reinterpret_cast<OM_Word>(forward));
  EXPECT_NEAR(forward[0], 32767, 2) << "flying east";
  EXPECT_EQ(forward[2], 0);
}

}  // namespace
