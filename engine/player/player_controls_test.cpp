/*
 * Feeds hand-built controls records to the player's control handler and checks what comes out: the
 * jet's inputs and flags, the record as the handler rewrote it, the tick blocks it queued and the
 * latest notice. A test first places the jet with Air() or Ground(), which also give it an empty
 * queue, then runs one or more records. Loops over independent cases place the jet again for each,
 * while tests of sequences build on what the previous run left behind. The afterburner flame is
 * stepped by direct calls instead, without the rest of the tick.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/controls/controls.h"
#include "engine/net/byte_queue.h"
#include "engine/net/controls_record.h"
#include "engine/objects/message_table.h"
#include "engine/player/player_common.h"
#include "engine/player/player_flight.h"
#include "engine/player/player_test_support.h"
#include "engine/view/game_view.h"
#include "engine/view/overlay/notify.h"

namespace {

constexpr ObjectId kJetId = 0x00030005;

// A controls record as the lockstep layer's queue holds it: word-aligned.
struct alignas(4) Rec : std::array<uint8_t, 12> {};

// A jet flown by the local player with a tick queue; records are built and
// handed to the handler as the lockstep layer hands them.
class ControlsTest : public playertest::JetTest {
 protected:
  void SetUp() override {
    JetTest::SetUp();
    GameView_LocalPlayerId = kJetId;
    UserNotify_Init_();
  }
  // The local player's id is global, so it is put back here; otherwise a later test would start
  // with this jet as the local player.
  void TearDown() override {
    if (queue_) ByteQueue_Destroy_(queue_);
    GameView_LocalPlayerId = OM_NO_OBJECT;
    JetTest::TearDown();
  }

  // Runs after the start call in Air() and Ground(). The old queue is destroyed first, so a test
  // may place the jet repeatedly and blocks from an earlier case never show up in the next.
  void Attach() {
    object_ = GameObject3D{};
    object_.owner = kJetId;
    d_->object = &object_;
    if (queue_) ByteQueue_Destroy_(queue_);
    d_->tickQueue = queue_ = ByteQueue_Create_(1024, 1024);
  }
  void Air() {
    StartInAir();
    Attach();
  }
  void Ground() {
    StartOnGround();
    Attach();
  }

  static Rec Record(int throttle, int ailerons, int elevators, int rudder, uint32_t switches = 0,
                                        uint32_t actions = 0) {
    // The casts keep the byte patterns: a throttle of 0xFF stays 0xFF, which the handler reads as
    // -1, no input, and negative stick values become signed bytes.
    Rec r{};
    net::WriteControlsTickRecord({static_cast<uint8_t>(throttle), static_cast<int8_t>(ailerons),
                                  static_cast<int8_t>(elevators), static_cast<int8_t>(rudder), switches, actions},
                                 r.data());
    return r;
  }
  // The handler rewrites the record in place, so a caller that keeps it can inspect what is left,
  // or run it again as the next tick of the same record.
  void Run(Rec& r, int32_t tick = 40) { QorPlayer_ControlHandler_(d_, tick, r.data(), 12); }
  // Inside this overload r is a named lvalue, so the call goes to the overload above and does not
  // recurse.
  void Run(Rec&& r, int32_t tick = 40) { Run(r, tick); }

  // The blocks queued so far, oldest first; the queue is emptied.
  std::vector<PlayerTickBlock> Blocks() {
    std::vector<PlayerTickBlock> blocks;
    while (uint8_t* entry = ByteQueue_Peek_(d_->tickQueue)) {
      EXPECT_EQ(ByteQueue_RecordLength_(entry), sizeof(PlayerTickBlock));
      PlayerTickBlock b;
      // The block is copied out before the pop, as the entry belongs to the queue.
      std::memcpy(&b, entry, sizeof b);
      blocks.push_back(b);
      ByteQueue_Pop_(entry);
    }
    return blocks;
  }

  static std::string Latest() {
    const char* text = p_UserNotify_LatestMessage_();
    // A std::string must not be built from a null pointer, so no message reads as an empty string.
    return text ? text : "";
  }

  GameObject3D object_{};
  ByteQueue* queue_ = nullptr;
};

constexpr uint32_t Bit(int n) { return 1u << n; }

TEST_F(ControlsTest, ThrottleByteSetsThrottleAndAfterburner) {
  struct Case {
    int byte;
    bool engineFailed;
    float throttle;
    int32_t stage;
  };
  // Above 100 the excess becomes the afterburner stage: 120 gives throttle 100 and stage 20. The
  // 0xFF case keeps the 55 and 3 set below, and a failed engine forces both to 0 whatever the byte
  // says.
  const Case cases[] = {
      {120, false, 100.0f, 20}, {100, false, 100.0f, 0}, {37, false, 37.0f, 0},
      {0, false, 0.0f, 0},      {0xFF, false, 55.0f, 3}, {80, true, 0.0f, 0},
  };
  for (const Case& c : cases) {
    Air();
    d_->inputs.throttle[0] = 55.0f;
    d_->inputs.boostStage[0] = 3;
    d_->failures[FAIL_ENGINE] = c.engineFailed;
    auto r = Record(c.byte, 10, 20, -30);
    Run(r);
    EXPECT_EQ(d_->inputs.throttle[0], c.throttle) << c.byte;
    EXPECT_EQ(d_->inputs.boostStage[0], c.stage) << c.byte;
    EXPECT_EQ(r[0], 0xFF) << "a throttle byte is used once";
    EXPECT_EQ(d_->inputs.rollInput, c.byte == 0xFF ? 0 : 10) << "without throttle there is no stick either";
  }
}

TEST_F(ControlsTest, ARecordOverTwoTicksActsItsOneShotPartsOnce) {
  Air();
  d_->state.trueAirspeedKnots = 250.0f;  // the gear comes down below 300 kt
  auto r = Record(50, 40, -20, 10, Bit(5) | Bit(6) | Bit(22) | Bit(4) | Bit(0) | Bit(25), 5u << 28);
  Run(r);
  EXPECT_EQ(d_->inputs.gearLever[0], 1);
  EXPECT_EQ(d_->wheelBrakes, 1);
  EXPECT_EQ(d_->inputs.ignition[0], 0);
  EXPECT_EQ(d_->inputs.rollInput, 40);
  EXPECT_TRUE(d_->controlWord & PCW_EJECT_ARMED);
  // The record left for the next tick: no throttle, no actions, only the
  // held buttons.
  const ControlsTickRecord left = net::ReadControlsTickRecord(r.data());
  // In this struct the field actions holds the record's switch word and selections its action
  // word.
  EXPECT_EQ(left.throttle, 0xFF);
  EXPECT_EQ(left.actions, Bit(0) | Bit(25));
  EXPECT_EQ(left.selections, 0u);

  d_->inputs.rollInput = 0;
  Run(r);
  EXPECT_EQ(d_->inputs.gearLever[0], 1) << "toggled once";
  EXPECT_EQ(d_->wheelBrakes, 1);
  // A second toggle would have set this to 4.
  EXPECT_EQ(d_->inputs.ignition[0], 0);
  EXPECT_EQ(d_->inputs.rollInput, 0) << "no throttle byte left: the stick waits for the next record";
  EXPECT_FALSE(d_->publishedFlags & PPF_NO_PILOT) << "one eject press, not two";
  const auto blocks = Blocks();
  ASSERT_EQ(blocks.size(), 2u) << "one block per call";
  EXPECT_EQ(blocks[0].actionWord >> 28, 5u) << "the wingman command goes to the tick";
  EXPECT_EQ(blocks[0].actionWord >> 24 & 15, 11u) << "gear down asks for master mode 11";
  EXPECT_EQ(blocks[1].actionWord, 0u);
  // Bits 5, 6 and 22 are consumed by the handler and bit 4 is taken out by the first eject press,
  // which leaves 0 and 25.
  EXPECT_EQ(blocks[0].switchWord, Bit(0) | Bit(25));
  EXPECT_EQ(blocks[1].time, 80u);
}

TEST_F(ControlsTest, EveryRecordRewritesToTheHeldButtons) {
  Air();
  // The autopilot request in bits 19 and 20 is left out: all ones there would be request 3, which
  // removes the pilot and would mask away the held buttons this test looks for.
  auto r = Record(30, 0, 0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu & ~(3u << 19));
  Run(r);
  const ControlsTickRecord left = net::ReadControlsTickRecord(r.data());
  EXPECT_EQ(left.throttle, 0xFF);
  EXPECT_EQ(left.actions, Bit(0) | Bit(1) | Bit(10) | Bit(23) | Bit(24) | Bit(25) | Bit(26));
  EXPECT_EQ(left.selections, 0u);
}

TEST_F(ControlsTest, TwoEjectPressesWithinEightSecondsEject) {
  // The second call's tick length serves as the time between the presses. The first press sets the
  // window to 0, so its own 40 ms do not count. At 8001 the window has run out: the handler
  // disarms, then takes the press as a new first one.
  for (int32_t gap : {7999, 8001}) {
    Air();
    Run(Record(0xFF, 0, 0, 0, Bit(4)));
    Run(Record(0xFF, 0, 0, 0, Bit(4)), gap);
    const bool ejected = gap <= 8000;
    EXPECT_EQ((d_->publishedFlags & PPF_NO_PILOT) != 0, ejected) << gap;
    EXPECT_EQ((d_->controlWord & PCW_EJECT_COMMITTED) != 0, ejected) << gap;
    EXPECT_TRUE(d_->controlWord & PCW_EJECT_ARMED) << gap << ": armed again when not ejected";
    const auto blocks = Blocks();
    EXPECT_EQ((blocks.back().switchWord & Bit(4)) != 0, ejected) << gap << ": the tick carries the ejection out";
  }
}

TEST_F(ControlsTest, LeavingAndReenteringTheMissionAreaNotifiesOnce) {
  Air();
  const std::string returning = stGetMessageString_(92), restored = stGetMessageString_(93);
  struct Step {
    int32_t x;
    uint8_t mode;
    std::string notice;
  };
  const Step steps[] = {
      {playertest::kMapMiddle, AP_OFF, ""},  {100, AP_RETURN, returning},
      {100, AP_RETURN, ""},          {playertest::kMapMiddle, AP_OFF, restored},
      {playertest::kMapMiddle, AP_OFF, ""},
  };
  for (const Step& s : steps) {
    // Emptied before each step, so that Latest() can only return a notice raised by that step's
    // run.
    UserNotify_Init_();
    // 100 lies below the area's low edge of 12 * 65536. The handler checks the position the jet
    // has when the call begins, so setting it here decides the step.
    d_->view.object.x = s.x;
    Run(Record(0xFF, 0, 0, 0));
    EXPECT_EQ(d_->autopilot.apMode, s.mode) << s.x;
    EXPECT_EQ(Latest(), s.notice) << s.x;
  }
}

TEST_F(ControlsTest, AutopilotRequestsAndTheNoPilotCommand) {
  Ground();
  Run(Record(0xFF, 0, 0, 0, 0, 1u << 19));
  EXPECT_EQ(d_->autopilot.apMode, AP_OFF);
  EXPECT_EQ(Latest(), stGetMessageString_(155)) << "not on the ground";

  Air();
  Run(Record(0xFF, 0, 0, 0, 0, 1u << 19));
  EXPECT_EQ(d_->autopilot.apMode, AP_LEVEL);
  // Either request switches a running autopilot off; only the next one, with it off, gets as far
  // as the beacon search.
  Run(Record(0xFF, 0, 0, 0, 0, 2u << 19));
  EXPECT_EQ(d_->autopilot.apMode, AP_OFF) << "a second request drops it";
  Run(Record(0xFF, 0, 0, 0, 0, 2u << 19));
  EXPECT_EQ(d_->autopilot.apMode, AP_OFF);
  EXPECT_EQ(Latest(), stGetMessageString_(96)) << "no beacon in range";

  // No pilot: the autopilot's fixed command flies the jet from the next tick
  // and the pilot's stick and switches are ignored.
  d_->stateBits |= PSB_NO_LANDSCAPE_COLLISIONS;
  Run(Record(0xFF, 0, 0, 0, 0, 3u << 19));
  EXPECT_EQ(d_->autopilot.apMode, AP_FIXED);
  EXPECT_TRUE(d_->publishedFlags & PPF_NO_PILOT);
  EXPECT_FALSE(d_->stateBits & PSB_NO_LANDSCAPE_COLLISIONS);
  // None of these values may reach the jet: with no pilot the handler first overwrites them with
  // the present inputs, then the autopilot writes its own command, which is what is expected
  // below.
  auto r = Record(90, 10, 10, 10, Bit(5));
  Run(r);
  EXPECT_EQ(d_->inputs.throttle[0], 0.0f);
  EXPECT_EQ(d_->inputs.rollInput, 30);
  EXPECT_EQ(d_->inputs.pitchInput, -100);
  EXPECT_EQ(d_->inputs.rudderInput, 50);
  EXPECT_EQ(d_->inputs.gearLever[0], 0) << "the gear switch is the pilot's";
}

TEST_F(ControlsTest, ActionBitsSetTheirFailures) {
  struct Case {
    int bit, failure;
    uint32_t control, change;
  };
  const Case cases[] = {
      {0, FAIL_AILERONS, 0, 0},        {1, FAIL_RUDDER, 0, 0},
      {2, FAIL_ELEVATORS, 0, 0},       {3, FAIL_ENGINE, Bit(26), 0},
      {4, FAIL_NOSE_GEAR, Bit(30), 0}, {5, FAIL_GEAR_LEG1, Bit(30), 0},
      {6, FAIL_GEAR_LEG2, Bit(30), 0}, {7, 26, 0, Bit(3)},
      {8, FAIL_FLY_BY_WIRE, Bit(28), 0}, {9, -1, 0, 0},
      {10, FAIL_AIRBRAKES, 0, Bit(7)}, {11, FAIL_FUEL_LEAK, Bit(27), 0},
      {12, FAIL_OXYGEN, Bit(29), 0},
  };
  for (const Case& c : cases) {
    Air();
    Run(Record(0xFF, 0, 0, 0, 0, Bit(c.bit)));
    // Every word is checked, so a request that sets a second failure is caught too. For bit 9 the
    // failure is -1, which matches no index, and all words must stay 0.
    for (int f = 0; f < PLAYER_FAILURE_WORDS; ++f)
      EXPECT_EQ(d_->failures[f], f == c.failure ? 1u : 0u) << "bit " << c.bit << " failure " << f;
    EXPECT_EQ(d_->controlWord, c.control) << c.bit;
    EXPECT_EQ(d_->changeWord, c.change) << c.bit;
  }
  // A failed aileron keeps its word; on the wheels a pushed stick counts as 0.
  Ground();
  d_->failures[FAIL_AILERONS] = 1;
  // The throttle must be a real value here, since with 0xFF the handler returns before it looks at
  // the stick.
  auto r = Record(0, 50, -40, 0);
  Run(r);
  EXPECT_EQ(d_->inputs.rollInput, 0);
  EXPECT_EQ(d_->inputs.pitchInput, 0);
  EXPECT_EQ(r[2], 0);
}

TEST_F(ControlsTest, UnconsciousPilotAndShortOrTicklessCalls) {
  Air();
  d_->unconscious = 1;
  d_->inputs.throttle[0] = 70.0f;
  // The handler replaces the throttle byte 20 with the present 70 and the stick with 5, -5, 5, and
  // of the switches only bit 31 survives.
  Run(Record(20, 100, 100, 100, Bit(4) | Bit(5) | Bit(31)));
  EXPECT_EQ(d_->inputs.throttle[0], 70.0f);
  EXPECT_EQ(d_->inputs.rollInput, 5);
  EXPECT_EQ(d_->inputs.pitchInput, -5);
  EXPECT_EQ(d_->inputs.rudderInput, 5);
  EXPECT_EQ(d_->inputs.gearLever[0], 0);
  EXPECT_FALSE(d_->controlWord & PCW_EJECT_ARMED) << "an unconscious pilot cannot eject";
  EXPECT_EQ(Blocks().back().switchWord, Bit(31));

  // A record shorter than 12 bytes is no input; a call without a tick (a game
  // message) changes nothing at all.
  Air();
  d_->inputs.throttle[0] = 33.0f;
  uint8_t shortRecord[8] = {90, 50, 50, 50, 0x20, 0, 0, 0};
  QorPlayer_ControlHandler_(d_, 40, shortRecord, 8);
  EXPECT_EQ(d_->inputs.throttle[0], 33.0f);
  EXPECT_EQ(d_->inputs.gearLever[0], 0);
  EXPECT_EQ(shortRecord[0], 90);
  // Even without usable input the tick runs and queues its block. This call also empties the queue
  // for the check at the end.
  EXPECT_EQ(Blocks().size(), 1u);
  const auto before = std::make_unique<PlayerData>(*d_);
  // The gear switch and the engine failure would each change the jet's data if the call were not
  // dropped at once.
  auto r = Record(90, 50, 50, 50, Bit(5), Bit(3));
  Run(r, 0);
  EXPECT_EQ(std::memcmp(before.get(), d_, sizeof *d_), 0);
  EXPECT_EQ(r[0], 90);
  EXPECT_TRUE(Blocks().empty());
}

// The current waypoint changes in the tick only: the pilot's step comes with
// the controls record and wraps round the route; on its own the waypoint
// moves on once the jet is past it along its leg and near it, never past the
// last.
TEST_F(ControlsTest, TheWaypointStepsInTheTickFromTheRecordAndOnReachingIt) {
  Air();
  const uint32_t next = CONTROLS_WAYPOINT_NEXT << CONTROLS_WAYPOINT_SHIFT;
  const uint32_t previous = CONTROLS_WAYPOINT_PREVIOUS << CONTROLS_WAYPOINT_SHIFT;
  d_->waypointCount = 0;
  d_->currentWaypoint = 1;
  // With a count of 0 the step is skipped, which also avoids a remainder by zero.
  Run(Record(0xFF, 0, 0, 0, 0, next));
  EXPECT_EQ(d_->currentWaypoint, 1) << "no route";
  EXPECT_FALSE(d_->controlWord & PCW_WAYPOINT_CHANGED);

  // A route far from the jet: only the pilot's steps move it.
  d_->waypointCount = 3;
  for (int i = 0; i < 3; ++i) d_->waypoints[i][0] = d_->waypoints[i][2] = 4000000 + 3000000 * i;
  std::vector<int> seen;
  // From waypoint 1 of 3: 2, then 3 wraps to 0, then -1 wraps to 2, 1 and 0. The handler adds the
  // count before the remainder so that stepping back from 0 stays in range.
  for (uint32_t step : {next, next, previous, previous, previous}) {
    Run(Record(0xFF, 0, 0, 0, 0, step));
    seen.push_back(d_->currentWaypoint);
  }
  EXPECT_EQ(seen, (std::vector<int>{2, 0, 2, 1, 0}));
  EXPECT_TRUE(d_->controlWord & PCW_WAYPOINT_CHANGED);

  // Waypoint 1 lies 50000 units behind the jet on a leg from waypoint 0
  // further behind: the jet is past it, and it moves on to 2.
  const int32_t* p = p_PlayerCommon_Position_(d_);
  d_->currentWaypoint = 1;
  // The leg is 250000 long and the jet 300000 along it, so it stands at about 1.2 legs, past the
  // end, and 50000 from the waypoint, within the 100000 limit.
  d_->waypoints[0][0] = p[0] - 300000, d_->waypoints[0][2] = p[2];
  d_->waypoints[1][0] = p[0] - 50000, d_->waypoints[1][2] = p[2];
  d_->waypoints[2][0] = p[0] - 40000, d_->waypoints[2][2] = p[2];
  Run(Record(0xFF, 0, 0, 0));
  EXPECT_EQ(d_->currentWaypoint, 2);
  EXPECT_FALSE(d_->controlWord & PCW_WAYPOINT_CHANGED);
  // Waypoint 2 counts as passed as well, 40000 behind on a leg of 10000, so only the check against
  // the last index holds it.
  Run(Record(0xFF, 0, 0, 0));
  EXPECT_EQ(d_->currentWaypoint, 2) << "never past the last";
}

TEST_F(ControlsTest, AfterburnerFlameRisesAndFallsInSixtyFourTicks) {
  Air();
  d_->state.engineSpeed[0] = 110.0f;
  d_->inputs.boostStage[0] = 2;
  // 63 steps of 4 give 252; the next would give 256 and is capped at 255. The ramp is taken from
  // the value before the step, so it is still 4 on the capping call and 0 on the one after.
  for (int tick = 0; tick < 63; ++tick) QorPlayer_AfterburnerFlame_(d_);
  EXPECT_EQ(d_->afterburnerFlame, 252);
  EXPECT_EQ(d_->flameRamp, 4);
  QorPlayer_AfterburnerFlame_(d_);
  EXPECT_EQ(d_->afterburnerFlame, 255);
  EXPECT_EQ(d_->engineLevel, 254) << "110 × 2.318181818181818 truncates";
  QorPlayer_AfterburnerFlame_(d_);
  EXPECT_EQ(d_->flameRamp, 0);
  d_->inputs.boostStage[0] = 0;
  d_->controlWord |= PCW_AFTERBURNER_LIGHT;
  // From 255, 63 steps leave 3 and the last is cut off at 0, still with a ramp of -4 because the
  // flame was above 0 before it.
  for (int tick = 0; tick < 64; ++tick) QorPlayer_AfterburnerFlame_(d_);
  EXPECT_EQ(d_->afterburnerFlame, 0);
  EXPECT_EQ(d_->flameRamp, -4);
  EXPECT_FALSE(d_->controlWord & PCW_AFTERBURNER_LIGHT);
}

}  // namespace
