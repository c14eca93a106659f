#include "engine/player/glass/failures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/net/controls_services.h"
#include "engine/objects/message_table.h"
#include "engine/player/player_common.h"
#include "engine/view/game_view.h"
#include "engine/view/input/input_handler.h"
#include "engine/view/overlay/notify.h"
#include "pel/scene/maths.h"

namespace {

// A jet whose failures are spread; it is the local pilot's when its owner is
// the game view's local player, and the flight's game view carries a
// controls record for the requests.
class FailuresTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(static_cast<void*>(&jet_), 0, sizeof jet_);
    std::memset(static_cast<void*>(&object_), 0, sizeof object_);
    object_.owner = 5;
    jet_.object = &object_;
    std::memset(static_cast<void*>(&controls_), 0, sizeof controls_);
    std::memcpy(controls_.tag, "CTRLV1", 7);
    view_.controls = &controls_;
    GameView_FlightView = &view_;
    previousView_ = _p_GVInputHandler_ActivateGameView(&view_);
    GameView_LocalPlayerId = 5;
    UserNotify_Init_();
  }
  void TearDown() override {
    _p_GVInputHandler_ActivateGameView(previousView_);
    GameView_FlightView = nullptr;
    GameView_LocalPlayerId = 0xFFFF;
  }
  // The first seed from `from` whose next `draws` numbers modulo 35 are all
  // below 32, so that a hit makes all its draws.
  static uint32_t SeedWithoutAllSystems(int draws, uint32_t from = 1) {
    for (uint32_t seed = from;; ++seed) {
      PELINITRND(seed);
      bool ok = true;
      for (int i = 0; i < draws; ++i) ok = ok && PELRND() % 35 < 32;
      if (ok) return seed;
    }
  }
  static std::string Latest() {
    const char* text = p_UserNotify_LatestMessage_();
    return text ? text : "";
  }

  PlayerData jet_;
  GameObject3D object_;
  Controls controls_;
  GameView view_{};
  GameView* previousView_ = nullptr;
};

TEST_F(FailuresTest, DirectAndRequestedFailures) {
  // Direct: the flag and its companion bit.
  QorPlayer_FailSystem_(FAIL_GUN, jet_.failures, &jet_);
  QorPlayer_FailSystem_(FAIL_TARGETING, jet_.failures, &jet_);
  QorPlayer_FailSystem_(FAIL_IFF, jet_.failures, &jet_);
  EXPECT_EQ(jet_.failures[FAIL_GUN], 1u);
  EXPECT_EQ(jet_.failures[FAIL_TARGETING], 1u);
  EXPECT_EQ(jet_.changeWord, (1u << 0) | (1u << 5));
  EXPECT_EQ(jet_.controlWord, 0x80000000u);

  // Requested: only a selection bit of the local pilot's controls, no flag.
  QorPlayer_FailSystem_(FAIL_ENGINE, jet_.failures, &jet_);
  QorPlayer_FailSystem_(9, jet_.failures, &jet_);
  EXPECT_EQ(jet_.failures[FAIL_ENGINE], 0u);
  EXPECT_EQ(controls_.selections, (1u << 3) | (1u << 0));

  // The autopilot: bit 7 alone while it is off; engaged, also the two-bit
  // request field at 19.
  controls_.selections = 0;
  QorPlayer_FailSystem_(FAIL_AUTOPILOT, jet_.failures, &jet_);
  EXPECT_EQ(controls_.selections, 1u << 7);
  jet_.autopilot.apMode = 2;
  QorPlayer_FailSystem_(FAIL_AUTOPILOT, jet_.failures, &jet_);
  EXPECT_EQ(controls_.selections, (1u << 7) | (3u << 19));

  // Another machine's jet: a requested failure changes nothing here.
  controls_.selections = 0;
  object_.owner = 6;
  QorPlayer_FailSystem_(FAIL_FLY_BY_WIRE, jet_.failures, &jet_);
  EXPECT_EQ(controls_.selections, 0u);
  EXPECT_EQ(jet_.failures[FAIL_FLY_BY_WIRE], 0u);

  QorPlayer_ClearFailures_(jet_.failures);
  for (uint32_t flag : jet_.failures) EXPECT_EQ(flag, 0u);
}

// A shared flight flies on while its window is in the background, with no
// game view active or with another view active: a hit on the local pilot's
// jet still asks for its failures through the flight's controls, so the
// failures reach every machine as they would with the window in front.
TEST_F(FailuresTest, RequestsGoThroughTheFlightsControlsWhicheverViewIsActive) {
  GameView other{};
  for (GameView* active : {static_cast<GameView*>(nullptr), &other}) {
    SCOPED_TRACE(active ? "another view active" : "no view active");
    _p_GVInputHandler_ActivateGameView(active);
    controls_.selections = 0;
    QorPlayer_FailSystem_(FAIL_ENGINE, jet_.failures, &jet_);
    QorPlayer_FailSystem_(FAIL_FLY_BY_WIRE, jet_.failures, &jet_);
    EXPECT_EQ(controls_.selections, (1u << 3) | (1u << 8));
  }
  // No flight set up: nothing to ask through, and nothing breaks.
  GameView_FlightView = nullptr;
  controls_.selections = 0;
  QorPlayer_FailSystem_(FAIL_ENGINE, jet_.failures, &jet_);
  EXPECT_EQ(controls_.selections, 0u);
}

TEST_F(FailuresTest, AHitMakesAmountOverTenPlusTwoDraws) {
  struct Case {
    int32_t amount;
    int draws;
  };
  for (const Case c : {Case{1, 2}, Case{9, 2}, Case{10, 3}, Case{19, 3}, Case{25, 4}}) {
    SCOPED_TRACE(c.amount);
    const uint32_t seed = SeedWithoutAllSystems(c.draws);
    PELINITRND(seed);
    QorPlayer_ClearFailures_(jet_.failures);
    QorPlayer_DamageSystems_(jet_.failures, c.amount, &jet_);
    const uint32_t after = PELGETRNDSEED();
    PELINITRND(seed);
    for (int i = 0; i < c.draws; ++i) PELRND();
    EXPECT_EQ(after, PELGETRNDSEED());
    EXPECT_EQ(jet_.failures[FAIL_ALL], 0u);
  }
}

TEST_F(FailuresTest, AllSystemsByAmountOrByDraw) {
  // 0 and -1 change nothing and draw nothing.
  PELINITRND(77);
  QorPlayer_DamageSystems_(jet_.failures, 0, &jet_);
  QorPlayer_DamageSystems_(jet_.failures, -1, &jet_);
  EXPECT_EQ(PELGETRNDSEED(), 77u);
  for (uint32_t flag : jet_.failures) EXPECT_EQ(flag, 0u);
  EXPECT_EQ(Latest(), "");

  // -999 fails every direct system, requests the others, and tells the pilot.
  QorPlayer_DamageSystems_(jet_.failures, -999, &jet_);
  EXPECT_EQ(jet_.failures[FAIL_ALL], 1u);
  EXPECT_EQ(jet_.failures[33], 1u);
  EXPECT_EQ(jet_.failures[FAIL_RADAR], 1u);
  EXPECT_EQ(jet_.failures[FAIL_ENGINE], 0u);  // requested, set when the record plays
  EXPECT_EQ(jet_.missionClock, 0u) << "flag 33 has its own word";
  EXPECT_NE(controls_.selections & (1u << 3), 0u);
  EXPECT_EQ(Latest(), stGetMessageString_(FAIL_ALL_MESSAGE));

  // A draw of 32 or more fails all and ends the hit at once.
  QorPlayer_ClearFailures_(jet_.failures);
  uint32_t seed = 1;
  for (;; ++seed) {
    PELINITRND(seed);
    if (PELRND() % 35 >= 32) break;
  }
  PELINITRND(seed);
  UserNotify_Init_();
  QorPlayer_DamageSystems_(jet_.failures, 50, &jet_);
  EXPECT_EQ(jet_.failures[FAIL_ALL], 1u);
  const uint32_t after = PELGETRNDSEED();
  PELINITRND(seed);
  PELRND();
  EXPECT_EQ(after, PELGETRNDSEED()) << "one draw only";
  EXPECT_EQ(Latest(), stGetMessageString_(FAIL_ALL_MESSAGE));
}

TEST_F(FailuresTest, AnAlreadyFailedSystemTellsNothing) {
  // Find a seed whose first draw is a direct system with a message, fail it
  // first, then hit: its message does not come again.
  uint32_t seed = 1;
  uint32_t r = 0;
  for (;; ++seed) {
    PELINITRND(seed);
    r = PELRND() % 35;
    const uint32_t second = PELRND() % 35;
    if ((r == FAIL_GUN || r == FAIL_RADAR || r == FAIL_THREAT_WARNING) && second < 32 &&
        (second == r || second == 3 || second == 4 || (second >= 15 && second <= 23) || second >= 27))
      break;  // the second draw tells nothing either
  }
  jet_.failures[r] = 1;
  PELINITRND(seed);
  QorPlayer_DamageSystems_(jet_.failures, 1, &jet_);
  EXPECT_EQ(Latest(), "");
}

}  // namespace
