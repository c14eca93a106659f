// The TyvBomber at the airfield: take-off, the way to the runway and onto
// its approach, the glide path, touchdown, flare and roll-out, and taxiing.
#include <cmath>
#include <cstdlib>

#include "engine/ai/bomber/bomber_fixture.h"
#include "engine/objects/vector_maths.h"
#include "engine/units/weapons/flight_helpers.h"
#include "pel/fill/terrain.h"
#include "pel/pel.h"

namespace {

using bombertest::BomberTest;
using bombertest::recorder;

constexpr int32_t kBeacon[3] = {256 * qorai::kCell, qorai::kFlatY, 160 * qorai::kCell};

class AirfieldTest : public BomberTest {
 protected:
  void SetUp() override {
    BomberTest::SetUp();
    mission_ = Recorder();
    beacon_ = Recorder(kBeacon, 14);
  }
  // A bomber of the state at an offset from the beacon (a height above the
  // ground for y), heading north, with the beacon as runway and destination.
  ObjectId At(uint8_t state, int32_t dx, int32_t height, int32_t dz, int type = 2) {
    TyvBomberPlacement p = Placement(type, state);
    p.position[0] = kBeacon[0] + dx;
    p.position[2] = kBeacon[2] + dz;
    p.position[1] = HeightAt(p.position[0], p.position[2]) - height;
    p.runway = p.destination = beacon_;
    p.missionObject = mission_;
    const ObjectId id = Create(p);
    Data(id)->handlerTimer = 30000;
    return id;
  }
  static int32_t WheelDepth(ObjectId id) {
    int32_t wheel[3];
    return PELGETPOINTPOSITION(&Object(id), "L_WHEEL", wheel) ? wheel[1] : 100;
  }
  // Puts the wheels a height above the ground.
  static void Wheels(ObjectId id, int32_t height) {
    pelObject& o = Object(id);
    o.y = HeightAt(o.x, o.z) - WheelDepth(id) - height;
  }

  qorai::RidgeLand land_;
  ObjectId mission_ = OM_NO_OBJECT, beacon_ = OM_NO_OBJECT;
};

// Taking off: onto the runway heading at taxi speed, then full power with
// the nose level up to 40240, rotating above it.
TEST_F(AirfieldTest, TakeOffLinesUpRollsAndRotates) {
  ObjectOf(beacon_).yaw = 0x4000;
  struct Case {
    uint16_t heading;
    int32_t speed;
    int32_t commanded;
    int16_t pitch, timer;
  };
  for (const Case& c : {Case{0x4000 + 40, 500, 960, 0, 128}, Case{0x4000 - 32, 500, 960, 0, 128},
                        Case{0x4000 + 31, 500, 128000, 0, 512}, Case{0x4000, 40240, 128000, 0, 512},
                        Case{0x4000, 40241, 128000, -1250, 512}}) {
    const ObjectId id = At(BOMBER_TAKE_OFF, 0, 0, 0);
    TyvBomberData* d = Data(id);
    Object(id).yaw = c.heading;
    d->speed = c.speed;
    d->handlerTimer = 512;
    As(id, [] { tyvBomberTakeOff_(); });
    EXPECT_EQ(d->commandedSpeed, c.commanded) << c.heading << " " << c.speed;
    EXPECT_EQ(d->desiredHeading, 0x4000);
    EXPECT_EQ(d->desiredPitch, c.pitch) << c.speed;
    EXPECT_EQ(d->handlerTimer, c.timer);
    EXPECT_EQ(d->turnLimit, 4096);
    EXPECT_EQ(d->state, BOMBER_TAKE_OFF);
  }
}

// Airborne means more than 6000 above the ground: the gear comes up, the
// bomber joins its leader, flies its route alone or goes home, and tells
// its mission object.
TEST_F(AirfieldTest, TakeOffEndsAbove6000) {
  ObjectOf(beacon_).yaw = 0;
  const ObjectId other = At(BOMBER_LEADER, 50000, 300000, 0);
  const int32_t far[3] = {kBeacon[0], kBeacon[1], kBeacon[2] + 900000};
  const ObjectId point = Recorder(far);
  struct Case {
    int32_t height;
    int leader;  // 0 none, 1 itself, 2 another
    bool toPoint;
    uint8_t state;
  };
  for (const Case& c : {Case{5900, 0, true, BOMBER_TAKE_OFF}, Case{6001, 1, false, BOMBER_LEADER},
                        Case{6001, 2, false, BOMBER_IN_FORM}, Case{6001, 0, true, BOMBER_LONE},
                        Case{6001, 0, false, BOMBER_GOTO_RUNWAY}}) {
    recorder.log.clear();
    const ObjectId id = At(BOMBER_TAKE_OFF, 0, 0, 0);
    TyvBomberData* d = Data(id);
    pelObject& o = Object(id);
    o.y = HeightAt(o.x, o.z) - c.height;
    d->speed = 45000;
    d->formationLeader = c.leader == 1 ? id : c.leader == 2 ? other : OM_NO_OBJECT;
    d->destination = c.toPoint ? point : beacon_;
    As(id, [] { tyvBomberTakeOff_(); });
    EXPECT_EQ(d->state, c.state) << c.height << " " << c.leader;
    const bool up = c.state != BOMBER_TAKE_OFF;
    EXPECT_EQ(d->rightGear->parent == nullptr, up);
    EXPECT_EQ(d->leftGear->parent == nullptr, up);
    EXPECT_EQ((o.data & BOMBER_ON_GROUND_MARK) == 0, up);
    const auto tookOff = Got(OMSlot::TakeOffComplete);
    ASSERT_EQ(tookOff.size(), up ? 1u : 0u);
    if (up) {
      EXPECT_EQ(tookOff[0].receiver, mission_);
    }
  }
}

// The whole take-off, tick by tick from a standstill 1000 off the runway
// heading: the pitch rate stays within 256, and TookOff comes once.
TEST_F(AirfieldTest, TakeOffFlown) {
  ObjectOf(beacon_).yaw = 0;
  const int32_t far[3] = {kBeacon[0], kBeacon[1], kBeacon[2] + 2000000};
  const ObjectId id = At(BOMBER_TAXYING, 0, 0, -400000);
  TyvBomberData* d = Data(id);
  d->destination = Recorder(far);
  d->handlerTimer = 0;
  Object(id).yaw = 1000;
  OM_Send(id, OMSlot::TakeOffMessage);
  EXPECT_EQ(d->state, BOMBER_TAKE_OFF);
  EXPECT_EQ(d->commandedSpeed, 960);
  int ticks = 0;
  bool alignedBeforeFullPower = true;
  while (d->state == BOMBER_TAKE_OFF && ticks++ < 3000) {
    _OM_DoAI(40);
    EXPECT_LE(std::abs(d->pitchRate), 256);
    if (d->commandedSpeed > 960 && std::abs(static_cast<int16_t>(Object(id).yaw)) >= 32) alignedBeforeFullPower = false;
  }
  EXPECT_EQ(d->state, BOMBER_LONE);
  EXPECT_TRUE(alignedBeforeFullPower);
  const pelObject& o = Object(id);
  EXPECT_GT(HeightAt(o.x, o.z) - o.y, 6000);
  for (int i = 0; i < 100; ++i) _OM_DoAI(40);
  EXPECT_EQ(Got(OMSlot::TakeOffComplete).size(), 1u);
}

// On the way to the runway: the bombs still aboard go first; straight into
// the approach cone or by way of the approach point, both only below 80120;
// the speed comes down in time for the approach point.
TEST_F(AirfieldTest, GotoRunway) {
  ObjectOf(beacon_).yaw = 0;
  int32_t back100[3] = {}, back240[3] = {};
  tyvBomberApproachOffset_(beacon_, back100, 100000);
  tyvBomberApproachOffset_(beacon_, back240, 240000);
  struct Case {
    const char* what;
    int32_t at[3];  // from the beacon
    uint16_t heading;
    int32_t speed;
    OM_Word granted;
    uint8_t state;
    bool asked;
  };
  const Case cases[] = {
      {"in the cone, pointing at the beacon", {back100[0], -back100[1], back100[2]}, 0, 80119, 1, BOMBER_LANDING, true},
      {"in the cone, too fast", {back100[0], -back100[1], back100[2]}, 0, 80120, 1, BOMBER_GOTO_RUNWAY, false},
      {"in the cone, refused", {back100[0], -back100[1], back100[2]}, 0, 80119, 0, BOMBER_GOTO_RUNWAY, true},
      {"in the cone, pointing away", {back100[0], -back100[1], back100[2]}, 0x4000, 80119, 1, BOMBER_GOTO_RUNWAY,
       true},
      {"beside the cone", {30000, -back100[1], back100[2]}, 0, 80119, 1, BOMBER_GOTO_RUNWAY, true},
      {"at the approach point", {0, -back240[1], back240[2]}, 0x4000, 80119, 0, BOMBER_LANDING, true},
      {"at the approach point, too fast", {0, -back240[1], back240[2]}, 0x4000, 80120, 0, BOMBER_GOTO_RUNWAY,
       false},
      {"at the approach point, 25000 high", {0, -back240[1] + 25000, back240[2]}, 0x4000, 80119, 0,
       BOMBER_GOTO_RUNWAY, true},
  };
  for (const Case& c : cases) {
    recorder.log.clear();
    recorder.ilsAnswer = c.granted;
    const ObjectId id = At(BOMBER_GOTO_RUNWAY, c.at[0], c.at[1], c.at[2]);
    TyvBomberData* d = Data(id);
    Object(id).yaw = c.heading;
    d->speed = c.speed;
    As(id, [] { tyvBomberGotoRunway_(); });
    EXPECT_EQ(d->state, c.state) << c.what;
    EXPECT_EQ(Got(OMSlot::IlsApproach).size(), c.asked ? 1u : 0u) << c.what;
  }
  // The bombs left go before landing; other loads stay.
  recorder.ilsAnswer = 0;
  const ObjectId bombs = At(BOMBER_GOTO_RUNWAY, 0, 300000, -900000);
  Data(bombs)->payloadLoad = 3;
  As(bombs, [] { tyvBomberGotoRunway_(); });
  EXPECT_EQ(Data(bombs)->dropTimer, 250);
  EXPECT_EQ(Data(bombs)->turnLimit, 2048);
  const ObjectId troops = At(BOMBER_GOTO_RUNWAY, 0, 300000, -900000);
  Data(troops)->payloadLoad = 3;
  Data(troops)->payloadKind = BOMBER_PAYLOAD_PARACHUTISTS;
  As(troops, [] { tyvBomberGotoRunway_(); });
  EXPECT_EQ(Data(troops)->dropTimer, 0);

  // Braking: a B17 at 110000 needs (110000 - 75000) / 16000 x 165000 =
  // 330000 to come down to the approach speed.
  for (const auto& [beyond, commanded] : {std::pair{340000, 86000}, std::pair{320000, 75000}}) {
    const ObjectId id = At(BOMBER_GOTO_RUNWAY, 0, -back240[1], back240[2] - beyond);
    Data(id)->speed = 110000;
    As(id, [] { tyvBomberGotoRunway_(); });
    EXPECT_EQ(Data(id)->commandedSpeed, commanded) << beyond;
  }
  // Without a runway beacon it goes home another way.
  const ObjectId lost = At(BOMBER_GOTO_RUNWAY, 0, 300000, -900000);
  Data(lost)->destination = Data(lost)->runway = OM_NO_OBJECT;
  As(lost, [] { tyvBomberGotoRunway_(); });
  EXPECT_EQ(Data(lost)->state, BOMBER_GO_AWAY);
}

// On the glide path: lined up (pitch within 512 of 2000, heading within 128
// of the runway's, less than 800 across it) the bomber lowers its gear and
// touches down.
TEST_F(AirfieldTest, LandingLinesUp) {
  ObjectOf(beacon_).yaw = 0;
  struct Case {
    int16_t pitch;
    uint16_t heading;
    int32_t across;
    uint8_t state;
  };
  for (const Case& c : {Case{2512, 0, 799, BOMBER_TOUCH_DOWN}, Case{2513, 0, 799, BOMBER_LANDING},
                        Case{1488, 0, 0, BOMBER_TOUCH_DOWN}, Case{1487, 0, 0, BOMBER_LANDING},
                        Case{2000, 128, 0, BOMBER_TOUCH_DOWN}, Case{2000, 129, 0, BOMBER_LANDING},
                        Case{2000, 65408, 0, BOMBER_TOUCH_DOWN}, Case{2000, 0, 800, BOMBER_LANDING},
                        Case{2000, 0, -799, BOMBER_TOUCH_DOWN}}) {
    const ObjectId id = At(BOMBER_LANDING, -c.across, 20000, -100000);
    TyvBomberData* d = Data(id);
    Object(id).pitch = static_cast<uint16_t>(c.pitch);
    Object(id).yaw = c.heading;
    As(id, [] { tyvBomberLanding_(); });
    EXPECT_EQ(d->state, c.state) << c.pitch << " " << c.heading << " " << c.across;
    EXPECT_EQ(d->commandedSpeed, 50000);
    EXPECT_EQ(d->handlerTimer, 128);
    const bool down = c.state == BOMBER_TOUCH_DOWN;
    EXPECT_EQ(d->rightGear->parent == &Object(id), down);
    EXPECT_EQ(d->leftGear->parent == &Object(id), down);
  }
  // Off the path the heading corrects twice as hard as in formation, and
  // above it the nose goes down, at most 2000.
  const ObjectId id = At(BOMBER_LANDING, -5000, 60000, -100000);
  As(id, [] { tyvBomberLanding_(); });
  const TyvBomberData* d = Data(id);
  EXPECT_EQ(d->desiredHeading, 2 * tyvBomberStationCorrection_(5000, PELSIN(1024 + 512), d->speed));
  EXPECT_EQ(d->desiredPitch, 2000);
}

// Touching down: to the touchdown point while it lies ahead; past it, the
// flare once the wheels are less than 1200 above the ground, stopping on
// them below 100, and taxiing with the Landed notices once stopped.
TEST_F(AirfieldTest, TouchDownFlareAndRollOut) {
  ObjectOf(beacon_).yaw = 0;
  const ObjectId ahead = At(BOMBER_TOUCH_DOWN, 0, 8000, -100000);
  Data(ahead)->speed = 50000;
  As(ahead, [] { tyvBomberTouchDown_(); });
  EXPECT_EQ(Data(ahead)->commandedSpeed, 31280);
  EXPECT_GT(Data(ahead)->desiredPitch, 0);
  EXPECT_LE(Data(ahead)->desiredPitch, 2000);
  EXPECT_EQ(Data(ahead)->state, BOMBER_TOUCH_DOWN);
  EXPECT_EQ(Data(ahead)->turnLimit, 512);

  struct Case {
    int32_t wheels;
    int32_t speed;
    uint8_t state;
    int16_t pitch;
  };
  for (const Case& c : {Case{1200, 30000, BOMBER_TOUCH_DOWN, 1500}, Case{1199, 30000, BOMBER_FLARE_UP, -1500},
                        Case{99, 30000, BOMBER_FLARE_UP, 0}, Case{99, 0, BOMBER_TAXYING, 0}}) {
    recorder.log.clear();
    const ObjectId id = At(BOMBER_TOUCH_DOWN, 0, 0, 20000);
    TyvBomberData* d = Data(id);
    Wheels(id, c.wheels);
    d->speed = c.speed;
    d->commandedSpeed = 31280;
    As(id, [] { tyvBomberTouchDown_(); });
    EXPECT_EQ(d->state, c.state) << c.wheels << " " << c.speed;
    EXPECT_EQ(d->desiredPitch, c.pitch) << c.wheels;
    EXPECT_EQ(d->handlerTimer, 128);
    if (c.wheels < 100) {
      EXPECT_EQ(d->commandedSpeed, 0);
      const pelObject& o = Object(id);
      EXPECT_EQ(o.y, HeightAt(o.x, o.z) - WheelDepth(id)) << "standing on its wheels";
    }
    const auto landed = Got(OMSlot::LandingComplete);
    ASSERT_EQ(landed.size(), c.state == BOMBER_TAXYING ? 2u : 0u);
    if (!landed.empty()) {
      EXPECT_EQ(landed[0].receiver, mission_);
      EXPECT_EQ(landed[1].receiver, beacon_);
    }
  }

  // Without the "L_WHEEL" point the wheels hang 100 below the origin.
  qorfmt::ShapeFile bare;
  bare.Point("TYPE", {{103, 0, 0}});
  bare.Level(0x7FFFFFFE).Box({-100, -100, -100}, {100, 100, 100}, {qorfmt::kMethodFlat, 0, {}});
  Put("NOWHEEL.3DW", bare);
  TyvBomberPlacement p = Placement(3, BOMBER_TOUCH_DOWN);
  p.shape = planeShapeHandle_("NOWHEEL.3DW");
  p.position[0] = kBeacon[0];
  p.position[2] = kBeacon[2] + 20000;
  p.runway = p.destination = beacon_;
  const ObjectId bare3 = Create(p);
  Object(bare3).y = HeightAt(Object(bare3).x, Object(bare3).z) - 100 - 1199;
  As(bare3, [] { tyvBomberTouchDown_(); });
  EXPECT_EQ(Data(bare3)->state, BOMBER_FLARE_UP);

  // A lost runway: home again, another way.
  const ObjectId lost = At(BOMBER_FLARE_UP, 0, 0, 20000);
  Data(lost)->destination = Data(lost)->runway = OM_NO_OBJECT;
  As(lost, [] { tyvBomberTouchDown_(); });
  EXPECT_EQ(Data(lost)->state, BOMBER_GOTO_RUNWAY);
}

// The flare in the tick: no vertical movement until the nose comes up, then
// the climb becomes a sink until the wheels touch.
TEST_F(AirfieldTest, FlareHoldsTheHeightUntilTheNoseIsUp) {
  const ObjectId id = At(BOMBER_FLARE_UP, 0, 0, 20000);
  TyvBomberData* d = Data(id);
  Wheels(id, 3000);
  d->speed = d->commandedSpeed = 30000;
  Object(id).pitch = 1500;
  d->desiredPitch = 1500;
  const int32_t y = Object(id).y;
  OM_Send(id, OMSlot::AI);
  EXPECT_EQ(Object(id).y, y);
  EXPECT_EQ(d->desiredPitch, 0);
  // Nose up: it sinks as far as it would have climbed.
  Object(id).pitch = static_cast<uint16_t>(-1500);
  d->pitchRate = 0;
  d->desiredPitch = -1500;
  OM_Send(id, OMSlot::AI);
  EXPECT_GT(Object(id).y, y);
  // On the ground: it stops there.
  Wheels(id, 50);
  const int32_t onGround = Object(id).y;
  d->desiredPitch = -1500;
  OM_Send(id, OMSlot::AI);
  EXPECT_EQ(Object(id).y, onGround);
  EXPECT_EQ(d->commandedSpeed, 0);
}

// Taxiing: slowly while turning, faster once pointing at its point, and
// stopping within 600 of it, telling the runway and then the mission.
TEST_F(AirfieldTest, TaxiesToItsPoint) {
  struct Case {
    int32_t dx, dz;
    int32_t commanded;
    bool arrived;
  };
  for (const Case& c : {Case{0, 599, 0, true}, Case{0, 601, 10000, false}, Case{30000, 1000, 960, false},
                        Case{2000, 20000, 10000, false}}) {
    recorder.log.clear();
    const ObjectId id = At(BOMBER_TAXYING, 0, 0, 0);
    TyvBomberData* d = Data(id);
    const int32_t at[3] = {Object(id).x + c.dx, Object(id).y, Object(id).z + c.dz};
    const ObjectId point = Recorder(at);
    OM_Send(id, OMSlot::AssignRunway, point);
    As(id, [] { tyvBomberTaxi_(); });
    EXPECT_EQ(d->commandedSpeed, c.commanded) << c.dx << " " << c.dz;
    EXPECT_EQ(d->taxiPoint == OM_NO_OBJECT, c.arrived);
    EXPECT_EQ(d->turnLimit, 4096);
    const auto done = Got(OMSlot::TaxiComplete);
    ASSERT_EQ(done.size(), c.arrived ? 2u : 0u);
    if (c.arrived) {
      EXPECT_EQ(done[0].receiver, beacon_);
      EXPECT_EQ(done[1].receiver, mission_);
    }
  }
  // Without a taxi point it stays where it is.
  const ObjectId id = At(BOMBER_TAXYING, 0, 0, 0);
  As(id, [] { tyvBomberTaxi_(); });
  EXPECT_EQ(Data(id)->commandedSpeed, 0);
}

}  // namespace
