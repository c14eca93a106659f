// The TyvBomber's states in the air: station keeping and falling out of a
// formation, leading and flying alone along the route and home, evading,
// and leaving the map.
#include <cmath>

#include "engine/ai/bomber/bomber_fixture.h"
#include "engine/objects/vector_maths.h"
#include "engine/units/weapons/flight_helpers.h"
#include "pel/pel.h"

namespace {

using bombertest::BomberTest;
using bombertest::recorder;

constexpr int32_t kX = 256 * qorai::kCell, kY = -300000, kZ = 160 * qorai::kCell;

class BomberStateTest : public BomberTest {
 protected:
  // A bomber of a state at a position, heading north.
  ObjectId At(uint8_t state, int32_t x, int32_t y, int32_t z) {
    TyvBomberPlacement p = Placement(2, state);
    p.position[0] = x;
    p.position[1] = y;
    p.position[2] = z;
    return Create(p);
  }
  // A leader flying north at the speed and turn rate, and a member of the
  // state at station 1 placed `offset` from its station.
  void Pair(uint8_t state, int32_t speed, int16_t turnRate, const int32_t* offset) {
    leader_ = At(BOMBER_LEADER, kX, kY, kZ);
    Data(leader_)->speed = speed;
    Data(leader_)->yawRate = turnRate;
    int32_t station[3];
    bomberFormStationPoint_(leader_, 0, 1, station);
    member_ = At(state, station[0] - offset[0], station[1] - offset[1], station[2] - offset[2]);
    TyvBomberData* m = Data(member_);
    m->formationLeader = leader_;
    m->station = 1;
    m->handlerTimer = 512;
  }
  void Run(ObjectId id, void (*handler)(void)) { As(id, handler); }

  qorai::RidgeLand land_;
  ObjectId leader_ = OM_NO_OBJECT, member_ = OM_NO_OBJECT;
};

// Far from its leader a member flies at full speed straight at it.
TEST_F(BomberStateTest, InFormFarFliesAtTheLeader) {
  const ObjectId leader = At(BOMBER_LEADER, kX + 90000, kY - 30000, kZ + 120000);
  const ObjectId member = At(BOMBER_IN_FORM, kX, kY, kZ);
  Data(member)->formationLeader = leader;
  Run(member, tyvBomberInForm_);
  const TyvBomberData* d = Data(member);
  EXPECT_EQ(d->commandedSpeed, 128000);
  EXPECT_EQ(d->turnLimit, 2048);
  EXPECT_EQ(d->desiredHeading, PELATAN(90000, 120000));
  EXPECT_EQ(d->desiredPitch, PELATAN(-30000, 150000));
  EXPECT_EQ(d->state, BOMBER_IN_FORM);
}

// Near its leader a member takes the leader's heading, pitch and speed and
// corrects toward its station: across with the heading, along with the
// speed, up and down with the pitch.
TEST_F(BomberStateTest, InFormNearKeepsStation) {
  struct Case {
    int32_t offset[3];  // station minus position
    int32_t leaderSpeed;
    int16_t turnRate;
    int32_t commanded;
    int16_t turnLimit, timer;
    bool heading, pitch;  // corrected
  };
  const Case cases[] = {
      {{0, 0, 500}, 86000, 1000, 86000, 1000, 512, false, false},                 // on station
      {{0, 0, 20000}, 86000, 0, 86000 + 18 * 800, 800, 128, false, false},         // behind: faster
      {{0, 0, -20000}, 86000, 0, 86000 - 18 * 800, 800, 128, false, false},        // ahead: slower
      {{0, 0, 90000}, 120000, 0, 128000, 800, 128, false, false},                  // at most the top speed
      {{5000, 0, 0}, 86000, 0, 86000, 1200, 128, true, false},                     // to port: turn
      {{5000, 0, 0}, 80000, 1000, 80000, 1612, 128, true, false},                  // the leader slower
      {{5000, 0, 0}, 0, 1000, 0, 800, 128, true, false},                           // a leader at a standstill
      {{0, 5000, 0}, 86000, 0, 86000, 800, 128, false, true},                      // above: down
  };
  for (const Case& c : cases) {
    Pair(BOMBER_IN_FORM, c.leaderSpeed, c.turnRate, c.offset);
    Run(member_, tyvBomberInForm_);
    const TyvBomberData* d = Data(member_);
    SCOPED_TRACE(testing::Message() << c.offset[0] << "," << c.offset[1] << "," << c.offset[2] << " at "
                                    << c.leaderSpeed);
    EXPECT_EQ(d->commandedSpeed, c.commanded);
    EXPECT_EQ(d->turnLimit, c.turnLimit);
    EXPECT_EQ(d->handlerTimer, c.timer);
    const int16_t turn = static_cast<int16_t>(tyvBomberStationCorrection_(c.offset[0], PELSIN(1536), 86000));
    EXPECT_EQ(d->desiredHeading, c.heading ? turn : 0);
    const int32_t dip = tyvBomberStationCorrection_(c.offset[1], PELSIN(1024), 86000) / 4;
    EXPECT_EQ(d->desiredPitch, c.pitch ? dip : 0);
    EXPECT_EQ(d->state, BOMBER_IN_FORM);
  }
}

TEST_F(BomberStateTest, InFormWithoutALeaderGoesToTheRunway) {
  const ObjectId id = At(BOMBER_IN_FORM, kX, kY, kZ);
  Run(id, tyvBomberInForm_);
  EXPECT_EQ(Data(id)->state, BOMBER_GOTO_RUNWAY);
}

// Leaving the formation: it slows to 40240 and is out once its station lies
// more than 30000 ahead, or once it is far from the leader.
TEST_F(BomberStateTest, LeaveFormSlowsAndFallsOut) {
  struct Case {
    int32_t behind;
    uint8_t state;
  };
  for (const Case& c : {Case{0, BOMBER_LEAVE_FORM}, Case{29999, BOMBER_LEAVE_FORM}, Case{30001, BOMBER_GOTO_RUNWAY},
                        Case{150000, BOMBER_GOTO_RUNWAY}}) {
    const int32_t offset[3] = {0, 0, c.behind};
    Pair(BOMBER_LEAVE_FORM, 86000, 0, offset);
    Run(member_, tyvBomberInForm_);
    EXPECT_EQ(Data(member_)->commandedSpeed, 40240) << c.behind;
    EXPECT_EQ(Data(member_)->state, c.state) << c.behind;
  }
}

// A route point within 5000 is done: reported to the mission object and
// the formation; farther, the bomber steers to it.
TEST_F(BomberStateTest, RouteLegs) {
  const ObjectId mission = Recorder();
  const ObjectId formation = Recorder();
  for (uint8_t state : {BOMBER_LONE, BOMBER_LEADER}) {
    for (int32_t distance : {4999, 5001}) {
      recorder.log.clear();
      const int32_t at[3] = {kX + distance, kY + 300000, kZ};
      const ObjectId point = Recorder(at);
      const ObjectId id = At(state, kX, kY, kZ);
      TyvBomberData* d = Data(id);
      d->missionObject = mission;
      d->formation = formation;
      d->destination = point;
      Run(id, tyvBomberFlyRoute_);
      EXPECT_EQ(d->commandedSpeed, 86000);
      EXPECT_EQ(d->turnLimit, state == BOMBER_LEADER ? 800 : 2048);
      EXPECT_EQ(d->desiredHeading, 0x4000) << "toward the point";
      const auto finished = Got(OMSlot::RouteFinished);
      if (distance < 5000) {
        EXPECT_EQ(d->destination, OM_NO_OBJECT);
        ASSERT_EQ(finished.size(), 2u);
        EXPECT_EQ(finished[0].receiver, mission);
        EXPECT_EQ(finished[1].receiver, formation);
        EXPECT_EQ(finished[1].sender, id);
      } else {
        EXPECT_EQ(d->destination, point);
        EXPECT_TRUE(finished.empty());
      }
    }
  }
}

// On a bomb run with nothing to drop the bomber clears its target and tells
// only its mission object; during a drop it only scans.
TEST_F(BomberStateTest, BombRunWithoutALoadAndDuringADrop) {
  const ObjectId mission = Recorder();
  const ObjectId formation = Recorder();
  const int32_t at[3] = {kX, kY + 300000, kZ + 400000};
  const ObjectId target = Recorder(at);
  const ObjectId id = At(BOMBER_LONE, kX, kY, kZ);
  TyvBomberData* d = Data(id);
  d->missionObject = mission;
  d->formation = formation;
  d->target = d->destination = target;
  Run(id, tyvBomberFlyRoute_);
  EXPECT_EQ(d->target, OM_NO_OBJECT);
  EXPECT_EQ(d->destination, target);
  ASSERT_EQ(Got(OMSlot::RouteFinished).size(), 1u);
  EXPECT_EQ(Got(OMSlot::RouteFinished)[0].receiver, mission);

  const int32_t near[3] = {kX + 1000, kY, kZ};
  d->destination = Recorder(near);
  d->dropTimer = 100;
  d->desiredHeading = 123;
  Run(id, tyvBomberFlyRoute_);
  EXPECT_NE(d->destination, OM_NO_OBJECT);
  EXPECT_EQ(d->desiredHeading, 123);
}

// With nowhere to go: home to the runway beacon, or off the map.
TEST_F(BomberStateTest, NoDestinationChecksTheRunway) {
  const int32_t at[3] = {kX, 0, kZ + 900000};
  const ObjectId beacon = Recorder(at, 14);
  const ObjectId id = At(BOMBER_LEADER, kX, kY, kZ);
  TyvBomberData* d = Data(id);
  d->runway = beacon;
  d->handlerTimer = 512;
  Run(id, tyvBomberFlyRoute_);
  EXPECT_EQ(d->destination, beacon);
  EXPECT_EQ(d->handlerTimer, 0);
  EXPECT_EQ(d->state, BOMBER_LEADER);
  d->destination = d->runway = OM_NO_OBJECT;
  Run(id, tyvBomberFlyRoute_);
  EXPECT_EQ(d->state, BOMBER_GO_AWAY);
}

// Home: near the approach point (240000 back along the runway, climbing
// about 11 degrees) the bomber asks the beacon; a lone bomber then goes to
// the runway, a leader leaves its formation first.
TEST_F(BomberStateTest, HomeApproach) {
  const ObjectId mission = Recorder();
  const ObjectId formation = Recorder();
  const int32_t at[3] = {kX, qorai::kFlatY, kZ + 600000};
  const ObjectId beacon = Recorder(at, 14);
  int32_t offset[3] = {};
  tyvBomberApproachOffset_(beacon, offset, 240000);
  EXPECT_NEAR(offset[2], -240000 * std::cos(2000 * 3.14159265 / 32768), 60);
  EXPECT_NEAR(offset[1], -240000 * std::sin(2000 * 3.14159265 / 32768), 60);
  EXPECT_EQ(offset[0], 0);
  struct Case {
    uint8_t state;
    int32_t fromPoint;  // south of the approach point
    OM_Word answer;
    uint8_t after;
  };
  for (const Case& c : {Case{BOMBER_LONE, 10000, 1, BOMBER_GOTO_RUNWAY}, Case{BOMBER_LONE, 10000, 0, BOMBER_LONE},
                        Case{BOMBER_LONE, 30000, 1, BOMBER_LONE}, Case{BOMBER_LEADER, 10000, 1, BOMBER_LEAVE_FORM}}) {
    recorder.log.clear();
    recorder.ilsAnswer = c.answer;
    const ObjectId id = At(c.state, at[0], at[1] + offset[1], at[2] + offset[2] - c.fromPoint);
    TyvBomberData* d = Data(id);
    d->missionObject = mission;
    d->formation = formation;
    d->destination = beacon;
    d->handlerTimer = 512;
    Run(id, tyvBomberFlyRoute_);
    EXPECT_EQ(d->state, c.after) << int(c.state) << " " << c.fromPoint << " " << c.answer;
    EXPECT_EQ(d->runway, beacon);
    const auto asked = Got(OMSlot::IlsApproach);
    ASSERT_EQ(asked.size(), c.fromPoint < 20000 ? 1u : 0u);
    if (!asked.empty()) {
      EXPECT_EQ(asked[0].a, static_cast<OM_Word>(beacon));
    }
    if (c.after == BOMBER_LEAVE_FORM) {
      const auto lost = Got(OMSlot::LeaderLost);
      ASSERT_EQ(lost.size(), 2u);
      EXPECT_EQ(lost[0].receiver, mission);
      EXPECT_EQ(lost[1].receiver, formation);
      EXPECT_EQ(d->formation, OM_NO_OBJECT);
    }
    if (c.after != c.state) {
      EXPECT_EQ(d->handlerTimer, 0);
    }
  }
}

// Evading: weaves 5000 either side of the course against its turn, and
// flies on alone once on the bomb run, without an attacker, or 200000 clear.
TEST_F(BomberStateTest, EvadeWeavesAndEnds) {
  const int32_t ahead[3] = {kX, 0, kZ + 1000000};
  const ObjectId point = Recorder(ahead);
  struct Case {
    int32_t attackerAt;  // 0: no attacker
    bool bombRun;
    uint16_t heading;
    int16_t desired, yawRate;
    uint8_t state;
    int16_t desiredAfter;
  };
  const Case cases[] = {
      {50000, false, 100, 0, 300, BOMBER_EVADE, -5000},     // the weave flown out: the other way
      {50000, false, 100, 0, -300, BOMBER_EVADE, 5000},
      {50000, false, 300, 0, 300, BOMBER_EVADE, 0},         // still weaving
      {199999, false, 100, 0, 300, BOMBER_EVADE, -5000},
      {200001, false, 100, 0, 300, BOMBER_LONE, 0},
      {0, false, 100, 0, 300, BOMBER_LONE, 0},
      {50000, true, 100, 0, 300, BOMBER_LONE, 0},
  };
  for (const Case& c : cases) {
    const ObjectId id = At(BOMBER_EVADE, kX, kY, kZ);
    TyvBomberData* d = Data(id);
    Object(id).yaw = c.heading;
    d->desiredHeading = c.desired;
    d->yawRate = c.yawRate;
    d->destination = point;
    if (c.bombRun) d->target = point;
    if (c.attackerAt) {
      const int32_t at[3] = {kX, kY, kZ - c.attackerAt};
      d->gunnerTarget = Recorder(at, 4, 2);
    }
    Run(id, tyvBomberEvade_);
    EXPECT_EQ(d->state, c.state) << c.attackerAt << " " << c.heading;
    EXPECT_EQ(d->desiredHeading, c.desiredAfter) << c.attackerAt << " " << c.heading;
    if (c.attackerAt > 200000) {
      EXPECT_EQ(d->gunnerTarget, OM_NO_OBJECT);
    }
    if (c.state == BOMBER_EVADE) {
      EXPECT_EQ(d->turnLimit, 2048);
    }
  }
  const ObjectId lost = At(BOMBER_EVADE, kX, kY, kZ);
  Run(lost, tyvBomberEvade_);
  EXPECT_EQ(Data(lost)->state, BOMBER_GO_AWAY);
}

// Leaving: toward the map's corner, and gone within 10000 of it, letting its
// trails fade.
TEST_F(BomberStateTest, GoAwayLeavesTheMap) {
  const ObjectId far = At(BOMBER_GO_AWAY, 400000, kY, 400000);
  Run(far, tyvBomberGoAway_);
  EXPECT_EQ(static_cast<uint16_t>(Data(far)->desiredHeading), static_cast<uint16_t>(PELATAN(-400000, -400000)));
  const ObjectId near = At(BOMBER_GO_AWAY, 9000, kY, 0);
  const ObjectId trails[2] = {Data(near)->leftContrail, Data(near)->rightContrail};
  Run(near, tyvBomberGoAway_);
  EXPECT_TRUE(OM_IsLive(near));
  _OM_DoAI(40);
  EXPECT_FALSE(OM_IsLive(near));
  EXPECT_TRUE(OM_IsLive(far));
  for (ObjectId t : trails) {
    ASSERT_TRUE(OM_IsLive(t));
    EXPECT_LT(OM_HeapIndexOf(t), OM_BENIGN_BASE) << "the trail fades on its own";
  }
}

}  // namespace
