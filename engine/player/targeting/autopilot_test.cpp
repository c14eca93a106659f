#include "engine/player/targeting/autopilot.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>

#include "engine/objects/class_registry.h"
#include "engine/objects/objects_fixture.h"
#include "engine/units/ground/ils.h"

namespace {

constexpr double kDegree = 3.1415926535898 / 180;

int8_t Byte(const uint32_t* record, int index) { return static_cast<int8_t>(record[0] >> (8 * index)); }

class AutopilotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    apReset_(&a_);
    std::memset(static_cast<void*>(&s_), 0, sizeof s_);
    std::memset(static_cast<void*>(&in_), 0, sizeof in_);
  }
  // One control step of the throttle law at an airspeed.
  void ThrottleStep(float knots, float target) {
    s_.trueAirspeedKnots = knots;
    a_.apStepTimer = 250;
    apThrottleLaw_(&a_, &s_, record_, target);
  }

  Autopilot a_;
  AircraftState s_;
  FlightInputs in_;
  uint32_t record_[3] = {0, 0, 0};
};

TEST_F(AutopilotTest, ThrottleLaw) {
  ThrottleStep(350, 400);
  EXPECT_EQ(Byte(record_, 0), 50) << "the first step sets 50 whatever the speed";
  ThrottleStep(350.5f, 400);  // accelerating slowly: +trunc(49.5)/2
  EXPECT_EQ(a_.apThrottle, 74);
  ThrottleStep(351, 400);
  EXPECT_EQ(a_.apThrottle, 98);
  ThrottleStep(351, 400);
  EXPECT_EQ(a_.apThrottle, 100) << "held to 100";

  // Between control steps the throttle is only written.
  a_.apStepTimer = 100;
  apThrottleLaw_(&a_, &s_, record_, 100);
  EXPECT_EQ(a_.apThrottle, 100);

  // 55 knots too fast: the airbrake goes out; within 10 knots it comes back in.
  ThrottleStep(455, 400);
  EXPECT_EQ(a_.apAirbrake, 1);
  EXPECT_EQ(record_[1], AP_AIRBRAKE_TOGGLE);
  record_[1] = 0;
  ThrottleStep(420, 400);
  EXPECT_EQ(a_.apAirbrake, 1);
  EXPECT_EQ(record_[1], 0u);
  ThrottleStep(408, 400);
  EXPECT_EQ(a_.apAirbrake, 0);
  EXPECT_EQ(record_[1], AP_AIRBRAKE_TOGGLE);
  EXPECT_GE(a_.apThrottle, 5);
}

TEST_F(AutopilotTest, RollAndHeadingLaws) {
  struct Roll {
    float error;
    int8_t roll;
  };
  for (const Roll r : {Roll{0.01f, 0}, Roll{0.05f, 6}, Roll{2.0f, 100}, Roll{-0.05f, -6}, Roll{-0.021f, -2}}) {
    s_.bank = r.error;
    apRollLaw_(&s_, record_, 0);
    EXPECT_EQ(Byte(record_, 1), r.roll) << r.error;
  }
  // A bank above half a turn counts from the other side.
  s_.bank = static_cast<float>(2 * 3.1415926535898 - 0.05);
  apRollLaw_(&s_, record_, 0);
  EXPECT_EQ(Byte(record_, 1), -6);

  struct Heading {
    double degrees;
    int8_t yaw;
    double bankDegrees;  // the bank the roll law aims for
  };
  s_.trueAirspeedKnots = 400;
  for (const Heading h : {Heading{5, 30, 0}, Heading{20, 50, -30}, Heading{45, 100, -60}, Heading{-20, -50, 30}}) {
    SCOPED_TRACE(h.degrees);
    apReset_(&a_);
    s_.heading = 1.0f;
    s_.bank = 0;
    apHeadingLaw_(&a_, &s_, record_, static_cast<float>(1.0 + h.degrees * kDegree), 0);
    EXPECT_EQ(Byte(record_, 3), h.yaw);
    // The roll law's command says which bank it steers for: 0 bank now
    // against the wanted bank.
    EXPECT_EQ(Byte(record_, 1), std::clamp(static_cast<int>(120 * (0 - h.bankDegrees * kDegree)), -100, 100));
  }
}

TEST_F(AutopilotTest, PitchLawsAndTheirMends) {
  // The pitch-attitude hold resets first, then steers on control steps.
  apPitchHold_(&a_, &s_, record_, 0);
  EXPECT_EQ(a_.apPitchCommand, 0);
  s_.pitch = -0.1f;
  a_.apStepTimer = 250;
  apPitchHold_(&a_, &s_, record_, 0);
  EXPECT_EQ(Byte(record_, 2), 60);
  a_.apStepTimer = 100;
  s_.pitch = 0.5f;
  apPitchHold_(&a_, &s_, record_, 0);
  EXPECT_EQ(Byte(record_, 2), 60) << "held between control steps";

  // A turn takes the bank in degrees as its first pitch command.
  apTurnClimbHold_(&a_, &s_, record_, static_cast<float>(30 * kDegree), 0);
  EXPECT_EQ(Byte(record_, 2), 30);
  EXPECT_NEAR(a_.apTurnPitch, 30, 1e-4);

  // No airspeed, or a climb beyond the airspeed, gives no NaN.
  EXPECT_EQ(apClimbAngle_(10, 0), 0);
  EXPECT_NEAR(apClimbAngle_(1e6, 100), 3.1415926535898 / 2, 1e-9);
  EXPECT_EQ(apGlideClimbRate_(1000, 0, 150), 0);
  EXPECT_EQ(apGlideClimbRate_(1000, 5000, 0), 0);
  apReset_(&a_);
  s_.trueAirspeedKnots = 0;
  a_.apPitchCommand = 0;
  a_.apStepTimer = 250;
  apClimbHold_(&a_, &s_, record_, 50);
  EXPECT_FALSE(std::isnan(a_.apPitchCommand));
}

// The bank runs from 0 to 2 pi: a hair either side of level is level.
TEST_F(AutopilotTest, StabilisedTakesTheBankEitherSideOfLevel) {
  s_.trueAirspeedKnots = 400;
  const struct {
    float bank, pitch;
    int32_t stabilised;
  } cases[] = {{0.05f, 0, 1},  {static_cast<float>(2 * 3.1415926535898 - 0.05), 0, 1}, {0.2f, 0, 0},
               {static_cast<float>(2 * 3.1415926535898 - 0.2), 0, 0}, {0, 0.2f, 0}};
  for (const auto& c : cases) {
    s_.bank = c.bank;
    s_.pitch = c.pitch;
    EXPECT_EQ(apStabilised_(&s_), c.stabilised) << c.bank << " " << c.pitch;
  }
  s_.bank = 0;
  s_.trueAirspeedKnots = 150;
  EXPECT_EQ(apStabilised_(&s_), 0) << "too slow";
}

// Straight and level flight holds the climb rate with its wings within a
// quarter turn of level, on either side: sinking at 25 ft/s with the nose on
// the horizon, the first control step after the law's reset learns a trim
// of 25 ft/s x 0.001 nose up. Beyond a quarter turn it holds the pitch and
// learns nothing.
TEST_F(AutopilotTest, LevelFlightHoldsTheClimbRateWithTheWingsEitherSideOfLevel) {
  constexpr double kTurn = 2 * 3.1415926535898;
  const struct {
    double bank;
    float trim;
  } cases[] = {{0.01, -0.025f}, {kTurn - 0.01, -0.025f}, {1.4, -0.025f}, {kTurn - 1.4, -0.025f},
               {2.0, 0.0f},     {kTurn - 2.0, 0.0f}};
  const int32_t at[3] = {0, -100000, 0};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bank);
    apReset_(&a_);
    a_.apMode = AP_LEVEL;
    s_.trueAirspeedKnots = 400;
    s_.bank = static_cast<float>(c.bank);
    s_.pitch = 0.001f;
    s_.verticalSpeed = -25;
    // Engagement, the laws' reset, then ticks up to the next control step.
    for (int tick = 0; tick < 9; ++tick) apStep_(&a_, 40, &s_, &in_, at, 0xFFFF, 0, 0, record_);
    EXPECT_EQ(a_.apStepTimer, 250);
    EXPECT_NEAR(a_.apTrim, c.trim, 1e-6);
  }
}

TEST_F(AutopilotTest, ModesEngageAndSwitch) {
  EXPECT_FALSE(apIsOn_(&a_));
  EXPECT_EQ(a_.apBeacon, 0xFFFFu);
  EXPECT_TRUE(apMayStartReturn_(&a_));
  apStartReturn_(&a_);
  EXPECT_EQ(a_.apMode, AP_RETURN);
  EXPECT_FALSE(apMayStartReturn_(&a_));
  apStopReturn_(&a_);
  EXPECT_EQ(a_.apMode, AP_OFF);

  // The first step of a mode engages: gear and airbrake toggled if out,
  // the brake state taken, nothing else.
  a_.apMode = AP_LEVEL;
  s_.gearPosition[0] = 1.0f;
  in_.speedBrake = 40;
  const int32_t at[3] = {0, -100000, 0};
  apStep_(&a_, 40, &s_, &in_, at, 77, 1, 0, record_);
  EXPECT_EQ(a_.apEngaged, 1);
  EXPECT_EQ(a_.apBeacon, 77u);
  EXPECT_EQ(a_.apBrakes, 1);
  EXPECT_EQ(record_[1], AP_GEAR_TOGGLE | AP_AIRBRAKE_TOGGLE);
  EXPECT_EQ(record_[0], 0u);
  // The next runs a control step: throttle 50, wings levelled.
  s_.trueAirspeedKnots = 300;
  s_.bank = static_cast<float>(20 * kDegree);
  apStep_(&a_, 40, &s_, &in_, at, 77, 1, 0, record_);
  EXPECT_EQ(a_.apStepTimer, 250);
  EXPECT_EQ(Byte(record_, 0), 50);
  EXPECT_EQ(Byte(record_, 1), 41);

  // Mode 4 writes its fixed command every tick.
  a_.apMode = AP_FIXED;
  apStep_(&a_, 40, &s_, &in_, at, 77, 1, 0, record_);
  EXPECT_EQ(record_[0], 0x329C1E00u);
  EXPECT_EQ(Byte(record_, 1), 30);
  EXPECT_EQ(Byte(record_, 2), -100);
  EXPECT_EQ(Byte(record_, 3), 50);
}

class AutopilotBeaconTest : public omtest::ObjectsTest {
 protected:
  void TearDown() override {
    classInitTeams_();
    ObjectsTest::TearDown();
  }
};

TEST_F(AutopilotBeaconTest, AnEnemyBeaconEndsTheLanding) {
  const ObjectId beacon = _OM_idCreateObject(OM_CreateClass_(&ilsClass));
  IlsSetupBlock placed{0, 0, 400000, 0, 3000, 200000, OM_NO_OBJECT, 1};
  OM_Send(beacon, OMSlot::Setup, reinterpret_cast<OM_Word>(&placed), 0);
  classTeamAlliedTwoWay_(2, 1);
  Autopilot a;
  apReset_(&a);
  AircraftState s{};
  FlightInputs in{};
  uint32_t record[3] = {0, 0, 0};
  const int32_t at[3] = {0, -100000, 0};
  a.apMode = AP_LANDING;
  apStep_(&a, 40, &s, &in, at, beacon, 0, 2, record);  // engages
  ASSERT_EQ(a.apMode, AP_LANDING);
  EXPECT_TRUE(apBeaconUsable_(beacon, 1));
  EXPECT_TRUE(apBeaconUsable_(beacon, 2));
  teamRelations[2][1] = 1;  // the beacon's side turns hostile
  apStep_(&a, 40, &s, &in, at, beacon, 0, 2, record);
  EXPECT_EQ(a.apMode, AP_OFF);
  EXPECT_EQ(a.apThrottle, -999) << "reset";
  EXPECT_FALSE(apBeaconUsable_(0xFFFF, 1));
}

// The autopilot judges the beacons as the mission placed them, never the
// live objects, which the world's ticks may change while a jet runs ahead of
// the world: a beacon turned to the other side, or destroyed, is still the
// one placed; an object of another class is no beacon.
TEST_F(AutopilotBeaconTest, OnlyThePlacedBeaconsCount) {
  const uint16_t ils = OM_CreateClass_(&ilsClass);
  const ObjectId beacon = _OM_idCreateObject(ils);
  IlsSetupBlock placed{0, 0, 400000, 0x4000, 3000, 200000, OM_NO_OBJECT, 1};
  OM_Send(beacon, OMSlot::Setup, reinterpret_cast<OM_Word>(&placed), 0);
  ASSERT_TRUE(apBeaconUsable_(beacon, 1));
  EXPECT_FALSE(apBeaconUsable_(beacon, 0)) << "placed on the enemy's side";
  OM_Send(beacon, OMSlot::Command, ILS_COMMAND_TOGGLE_SIDE);
  EXPECT_TRUE(apBeaconUsable_(beacon, 1)) << "turned in flight";
  OM_DestroyObject_(beacon);
  EXPECT_TRUE(apBeaconUsable_(beacon, 1)) << "destroyed in flight";
  const runway::PlacedBeacon* b = runway::FindPlacedBeacon(beacon);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ((std::array{b->position[0], b->position[2], int32_t{b->heading}}), (std::array{0, 400000, 0x4000}));

  const ObjectId other = Spawn(recorder_);
  EXPECT_FALSE(apBeaconUsable_(other, 1));
  // Each object-manager start sets the class up anew and forgets the beacons.
  OM_CreateClass_(&ilsClass);
  EXPECT_EQ(runway::FindPlacedBeacon(beacon), nullptr);
}

// Off the centre line the landing turns the jet back onto it, on the final
// (with the wings, however small the error) and on the roll-out (with the
// rudder, in the flare and from the first weight on the wheels, onto the
// line a short way ahead, not a point so far down the runway that the jet
// rolls on beside the line). The runway runs along +x; a jet north of it (+z) turns in with a
// rising heading: rudder and roll commands above 0.
TEST_F(AutopilotBeaconTest, OffTheCentreLineTheLandingTurnsBackOntoIt) {
  const ObjectId beacon = _OM_idCreateObject(OM_CreateClass_(&ilsClass));
  constexpr int32_t kLineZ = 400000;
  IlsSetupBlock placed{0, 0, kLineZ, 0x4000, 3000, 200000, OM_NO_OBJECT, 1};
  OM_Send(beacon, OMSlot::Setup, reinterpret_cast<OM_Word>(&placed), 0);
  constexpr float kEast = static_cast<float>(3.1415926535898 / 2);
  struct Case {
    const char* what;
    uint8_t stage;
    int32_t x, offset;  // along the runway from the beacon; north of the line
    float weight;       // on the wheels
    float turnedIn;     // degrees of heading towards the line
    int turn;           // the sign of the rudder and roll commands
  };
  const Case cases[] = {
      {"on the final, north", 2, -300000, 3000, 0, 0, 1},
      {"on the final, south", 2, -300000, -3000, 0, 0, -1},
      {"touching down, north", 4, 100000, 3000, 0.5f, 0, 1},
      {"touching down, south", 4, 100000, -3000, 0.5f, 0, -1},
      {"rolling, north, turned in a degree", 4, 100000, 3000, 1, 1, 1},
      {"rolling, south, turned in a degree", 4, 100000, -3000, 1, 1, -1},
      {"floating above the runway, north", 4, 100000, 3000, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Autopilot a;
    apReset_(&a);
    a.apMode = AP_LANDING;
    a.apEngaged = 1;
    a.apBeacon = beacon;
    a.apStage = c.stage;
    AircraftState s{};
    s.trueAirspeedKnots = 150;
    s.indicatedAirspeedKnots = 150;
    s.weightOnWheels = c.weight;
    s.heading = kEast + static_cast<float>((c.offset > 0 ? c.turnedIn : -c.turnedIn) * kDegree);
    FlightInputs in{};
    uint32_t record[3] = {0, 0, 0};
    const int32_t at[3] = {c.x, c.weight > 0 ? 0 : -3000, kLineZ + c.offset};
    apStep_(&a, 40, &s, &in, at, beacon, 1, 1, record);
    ASSERT_EQ(a.apStage, c.stage);
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    EXPECT_EQ(sign(Byte(record, 3)), c.turn) << "rudder " << int{Byte(record, 3)};
    if (c.stage == 2) {
      EXPECT_EQ(sign(Byte(record, 1)), c.turn) << "roll " << int{Byte(record, 1)};
    }
  }
}

}  // namespace
