// The landing lesson flown through the whole program as a player flies it,
// headless on the software device: from the lesson's start the player
// selects the HUD's landing mode ("0"), sets 60% thrust (Shift+6) and asks
// for the landing autopilot ("L") every two seconds until it answers, then
// takes the hands off. The autopilot must take the jet through its stages to
// the stop: touchdown on the strip's first third with the gear down, the
// roll-out along the runway and the stop on the strip, the jet whole; at the
// stop, with the brakes on as the autopilot leaves them, the lesson asks
// only that they stay on and the engine go off: the pilot's one press of
// Shift+E does so, and the lesson congratulates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/objects/message_table.h"
#include "engine/player/player_common.h"
#include "engine/player/player_data.h"
#include "engine/view/overlay/notify.h"
#include "frontend/common/go_program.h"
#include "frontend/flight/flight_fixture.h"
#include "frontend/flight/go_flight.h"
#include "platform/input.h"
#include "tools/landscape/landscape.h"

namespace {

// Each idle tick hands the flight 500 ms: with one player the simulation
// runs them in ten ticks of 50 ms, and the lesson's minutes of flight cost
// few frames.
constexpr DWORD kFrameMs = 500;
constexpr int kFramesPerSecond = 1000 / kFrameMs;
constexpr int kLastFrame = 8 * 60 * kFramesPerSecond;

constexpr double kCell = 65536;

// Messages: the autopilot's answer, the lesson's advice on the ground and its verdicts.
constexpr int32_t kLandingMode = 95, kSetBrakes = 700, kKeepBrakesOn = 701, kLanded = 702, kRough = 703;

PlayerData* Jet() { return p_PlayerCommon_PlayerData_(goLocalPlayerId); }

// The lesson's airfield strip, in patches: the generated landscape's.
const qorland::Strip& Strip() {
  static const qorland::Strip strip = qorland::GenerateLandscape(qorland::TheatreCharacter("VELT")).strip;
  return strip;
}

bool OnStrip(const pelObject& o) {
  const double x = o.x / kCell, z = o.z / kCell;
  return x >= Strip().x0 && x <= Strip().x1 && z >= Strip().z0 && z <= Strip().z1;
}

using flighttest::Key;
using flighttest::Press;

class LandingLesson : public flighttest::FlightTest {
 protected:
  LandingLesson() : FlightTest(kFrameMs) {}
  // No sound device: the lesson paces its lines by their spoken sounds,
  // which play in real time, and this flight runs its minutes in seconds.
  // Without a device each block goes on in its own tick.
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "none", 1);
    FlightTest::SetUp();
  }
  void TearDown() override {
    FlightTest::TearDown();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
};

TEST_F(LandingLesson, TheLandingAutopilotTakesTheLessonsJetToAStopOnTheStrip) {
  std::set<std::string> shown;
  bool engaged = false, touched = false, gearDown = false, touchedOnStrip = false, stagesInOrder = true;
  bool stopped = false, stoppedOnStrip = false, whole = false, brakesOnAtStop = false;
  std::vector<std::string> linesAtStop;
  double stopHeading = 0;
  int lastStage = 0;
  float touchdownKnots = 0;
  double touchdownPatch = 0;
  beforeFrame = [&](int tick, HWND window) {
    PlayerData* d = Jet();
    if (!d || !d->object) return;
    // Every line the notifications have held.
    const usernotify::Ring& ring = usernotify::Current();
    for (int i = 0; i < ring.count && ring.first >= 0; ++i)
      shown.insert(reinterpret_cast<const char*>(ring.entries[(ring.first + i) % usernotify::RING_ENTRIES] + 1));
    if (tick == 5) Press(window, '0');
    if (tick == 6) {
      Key(window, VK_SHIFT, true);
      Press(window, '6');
      Key(window, VK_SHIFT, false);
    }
    if (!engaged && tick > 10 && tick % (2 * kFramesPerSecond) == 0) Press(window, 'L');
    engaged = engaged || d->autopilot.apMode == AP_LANDING;
    if (!engaged) return;
    // The stop lets go of the autopilot in the same tick.
    const int stage = d->autopilot.apMode == AP_LANDING ? d->autopilot.apStage : 5;
    // Stages 2 and 3 take turns as the jet crosses the centre line.
    stagesInOrder &= stage >= lastStage || (lastStage == 3 && stage == 2);
    lastStage = stage;
    if (!touched && d->state.weightOnWheels > 0) {
      touched = true;
      touchedOnStrip = OnStrip(d->object->object);
      touchdownPatch = d->object->object.x / kCell - Strip().x0;
      touchdownKnots = d->state.trueAirspeedKnots;
      gearDown = d->state.gearPosition[0] == 1 && d->state.gearPosition[1] == 1 && d->state.gearPosition[2] == 1;
    }
    // At the stop the engine is switched off, as the lesson asks; a few
    // seconds on the ground after it for the lesson's word.
    if (stage == 5 && !stopped) {
      stopped = true;
      stoppedOnStrip = OnStrip(d->object->object);
      stopHeading = d->state.heading * 180 / 3.14159265358979;
      whole = (d->stateBits & (PSB_CRASHED | PSB_GEAR_COLLAPSE)) == 0;
      brakesOnAtStop = d->wheelBrakes == 1;
      for (int i = 0; i < ring.count; ++i)
        linesAtStop.emplace_back(
            reinterpret_cast<const char*>(ring.entries[(ring.first + i) % usernotify::RING_ENTRIES] + 1));
      Key(window, VK_SHIFT, true);
      Press(window, 'E');
      Key(window, VK_SHIFT, false);
      lastTick = tick + 5 * kFramesPerSecond;
    }
  };
  EXPECT_TRUE(Fly("VELT-MAP.dll", "VELT-MAP.MIS", 8 /* the landing lesson */, "devsoft", "640x480 (8 Bit)",
                  kLastFrame));

  auto said = [&shown](int32_t id) {
    const char* text = stGetMessageString_(id);
    return text && shown.count(text) != 0;
  };
  ASSERT_TRUE(engaged) << "the autopilot never took the landing";
  EXPECT_TRUE(said(kLandingMode));
  EXPECT_TRUE(stagesInOrder);
  ASSERT_TRUE(stopped);
  EXPECT_TRUE(whole);
  EXPECT_TRUE(stoppedOnStrip);
  EXPECT_NEAR(stopHeading, 90.0, 10.0) << "rolled out along the runway, eastwards";
  ASSERT_TRUE(touched);
  EXPECT_TRUE(gearDown) << "on the wheels";
  EXPECT_TRUE(touchedOnStrip) << "touchdown " << touchdownPatch << " patches past the strip's western end";
  EXPECT_LT(touchdownPatch, (Strip().x1 - Strip().x0) / 3.0) << "in the strip's first third";
  std::printf("touchdown %.2f NM beyond the strip's western end (the ILS beacon) at %.0f kt\n",
              touchdownPatch * kCell / 185200, touchdownKnots);
  // The advice at the stop fits the brakes the autopilot left on.
  EXPECT_TRUE(brakesOnAtStop);
  auto atStop = [&linesAtStop](int32_t id) {
    return std::find(linesAtStop.begin(), linesAtStop.end(), stGetMessageString_(id)) != linesAtStop.end();
  };
  EXPECT_TRUE(atStop(kKeepBrakesOn)) << "the lesson's advice at the stop";
  EXPECT_FALSE(atStop(kSetBrakes)) << "to set brakes that are on";
  EXPECT_TRUE(said(kLanded));
  EXPECT_FALSE(said(kRough));
}

}  // namespace
