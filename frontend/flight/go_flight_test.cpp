#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/controls/controls.h"
#include "engine/loader/loader.h"
#include "engine/player/cockpit/cockpit.h"
#include "engine/player/player_common.h"
#include "engine/player/player_jet.h"
#include "engine/view/game_view.h"
#include "engine/view/input/input_handler.h"
#include "engine/view/overlay/menus.h"
#include "pel/scene/maths.h"
#include "engine/view/render/renderer.h"
#include "frontend/program/go_startup.h"
#include "frontend/program/menu_input.h"
#include "frontend/flight/flight_fixture.h"
#include "frontend/flight/go_flight.h"
#include "frontend/common/go_program.h"
#include "frontend/program/quit_helper.h"
#include "frontend/shell/go_display.h"
#include "frontend/shell/go_neighbours.h"
#include "frontend/widgets/go_screens.h"
#include "pel/display/screen.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "testing/pel_fixture.h"
#include "testing/test_window.h"

namespace {

using flighttest::FakeNow;
using flighttest::g_now;

// --- A whole flight through the program --------------------------------------

struct FlightLog {
  int32_t start[3] = {};
  int32_t later[3] = {};
  bool cockpit = false;
  int hudPixels = 0;
  bool deviceClosed = false;
  bool jetGone = false;
  bool frontEndProc = false;
  int32_t screenAfter = -1;
  int32_t returnScreen = -1;
  uint16_t activeAfter = 0xFFFF;
};

void Position(int32_t (&out)[3]) {
  if (PlayerData* d = p_PlayerCommon_PlayerData_(goLocalPlayerId)) {
    out[0] = d->view.object.x;
    out[1] = d->view.object.y;
    out[2] = d->view.object.z;
  }
}

// Pixels of the HUD's colour in the upper three quarters of the frame just
// drawn (the panel fills the bottom): the combiner's symbols over the world.
int HudPixels() {
  PlayerData* d = p_PlayerCommon_PlayerData_(goLocalPlayerId);
  const auto* cockpit = static_cast<const CockpitRecord*>(p_PlayerCommon_NavRecord_(d));
  if (!cockpit || !pelScreen.pixels) return 0;
  const auto* pixels = reinterpret_cast<const uint32_t*>(pelScreen.pixels);
  int count = 0;
  for (uint32_t y = 0; y < pelScreen.height * 3 / 4; ++y)
    for (uint32_t x = 0; x < pelScreen.width; ++x)
      if (((pixels[y * pelScreen.pitch + x] ^ cockpit->hud.hudColour) & 0xFFFFFFu) == 0) ++count;
  return count;
}

// --- One flight drawn two ways ---------------------------------------------------

// The simulation as it stands after each idle tick: the jet's pose, its
// current waypoint and control word, and the library's random sequence.
struct DrawnFlight {
  int reachedAt = -1;  // the tick the jet's waypoint first moved on
  std::vector<uint64_t> states;
};

uint64_t SimulationState(const PlayerData* d) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  const pelObject& o = d->view.object;
  for (int64_t v : {int64_t{o.x}, int64_t{o.y}, int64_t{o.z}, int64_t{o.pitch}, int64_t{o.yaw}, int64_t{o.roll}})
    mix(static_cast<uint64_t>(v));
  mix(d->currentWaypoint);
  mix(d->controlWord);
  mix(PELGETRNDSEED());
  return h;
}

// A route whose second waypoint the jet has just flown past, and the way
// the flight is drawn: from the cockpit, or (outside) from outside at the
// lowest detail.
void RouteAndView(bool outside) {
  PlayerData* d = p_PlayerCommon_PlayerData_(goLocalPlayerId);
  if (!d) return;
  const int32_t* p = p_PlayerCommon_Position_(d);
  d->waypointCount = 3;
  d->currentWaypoint = 1;
  const int32_t route[3][3] = {{p[0] - 300000, p[1], p[2]}, {p[0] - 50000, p[1], p[2]}, {p[0] + 900000, p[1], p[2]}};
  std::memcpy(d->waypoints, route, sizeof route);
  if (outside) {
    bCamera_SelectMode_(goGameView.camera, CAMERA_ORBIT);
    rendererDetail.clouds = 0;
    rendererDetail.staticObjectsDistance = rendererDetail.movingObjectsDistance = 0;
    rendererDetail.shadowsDistance = rendererDetail.roadsDistance = 0;
  }
}

// --- An ejection through the program -------------------------------------------

struct EjectionLog {
  ObjectId jet = OM_NO_OBJECT;
  int ejectedAt = -1;            // first tick the jet's pilot is gone
  std::vector<ObjectId> followed;  // the camera's targets after the ejection, each once
  std::vector<int> modes;          // the camera's modes after the ejection, each change once
  int codeAt = -1;               // first tick the view holds the seat's code
  uint8_t code = 0;
  uint32_t outcome = 0;          // the jet's captured or rescued bit
  bool deviceClosed = false;
  int32_t screenAfter = -1;
};

// Escape (the eject key) twice, 3 s apart, then the flight runs on its own:
// the seat goes, its code reaches the view and the fade ends the flight.
void Eject(EjectionLog& e, int tick, HWND window) {
  const bool fading = goGameView.state >= FlightEjectEnd && goGameView.state <= FlightEjectRecovered;
  if (tick == 5) e.jet = goLocalPlayerId;
  if (tick == 10 || tick == 85) flighttest::Press(window, VK_ESCAPE);
  if (PlayerData* d = p_PlayerCommon_PlayerData_(e.jet); d && e.ejectedAt < 0 && (d->controlWord & PCW_EJECTED)) {
    e.ejectedAt = tick;
    e.outcome = d->controlWord & (PCW_CAPTURED | PCW_RESCUED);
  }
  if (e.ejectedAt >= 0 && e.codeAt < 0 && goGameView.camera) {
    const ObjectId target = Camera_idGetTarget_(goGameView.camera);
    if (target != e.jet && target != OM_NO_OBJECT &&
        (e.followed.empty() || e.followed.back() != target))
      e.followed.push_back(target);
    if (e.modes.empty() || e.modes.back() != goGameView.camera->mode) e.modes.push_back(goGameView.camera->mode);
  }
  if (fading && e.codeAt < 0) {
    e.codeAt = tick;
    e.code = goGameView.state;
  }
}

class ProgramFlight : public flighttest::FlightTest {
 protected:
  // The clock runs on from one flight to the next.
  ProgramFlight() : FlightTest(40, flighttest::Clock::kRunsOn) {}
};

TEST_F(ProgramFlight, FliesAGeneratedMissionOnTheSoftwareDeviceAndEndsThroughTheFade) {
  FlightLog flight;
  beforeFrame = [&flight](int tick, HWND) {
    if (tick == 2) Position(flight.start);
    if (tick == 12) {
      Position(flight.later);
      goGameView.state = FlightEnd;
    }
  };
  afterFrame = [&flight](int tick) {
    if (tick != 8) return;
    flight.cockpit = p_PlayerCommon_NavRecord_(p_PlayerCommon_PlayerData_(goLocalPlayerId)) != nullptr;
    flight.hudPixels = HudPixels();
  };
  atEnd = [&flight] {
    flight.deviceClosed = goRenderDevice == nullptr;
    flight.jetGone = !goIsLiveObject(goLocalPlayerId);
    flight.frontEndProc = true;
    flight.screenAfter = goCurrentScreen;
    flight.returnScreen = goReturnScreen;
    flight.activeAfter = OM_ActiveCount;
  };
  Fly("SARN-MAP.dll", "SARN.MIS");
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  EXPECT_STREQ(goPilot.Driver, "Software : DirectDraw");
  EXPECT_STREQ(goPilot.Resolution, "640x480 (32 Bit)");
  ASSERT_TRUE(ended);
  // The jet flew: its position changed between the frames.
  EXPECT_TRUE(flight.start[0] != flight.later[0] || flight.start[1] != flight.later[1] ||
              flight.start[2] != flight.later[2]);
  // The jet has its cockpit, and the frame seen from it shows the HUD.
  EXPECT_TRUE(flight.cockpit);
  EXPECT_GT(flight.hudPixels, 200);
  EXPECT_TRUE(flight.deviceClosed);
  EXPECT_TRUE(flight.jetGone);
  EXPECT_EQ(flight.activeAfter, 0);
  // A flight from the command line is flown as a training flight.
  EXPECT_EQ(flight.screenAfter, GO_SCREEN_TRAINING);
  EXPECT_EQ(flight.returnScreen, GO_SCREEN_TRAINING);
  // Twelve flying ticks, then twenty of fade and the end.
  EXPECT_GE(ticks, 30);
  EXPECT_LT(ticks, 40);
  EXPECT_EQ(goWindow, nullptr);
}

TEST_F(ProgramFlight, TwoEjectPressesThrowTheSeatClearAndTheFlightFadesOutOnItsCode) {
  EjectionLog e;
  beforeFrame = [&e](int tick, HWND window) { Eject(e, tick, window); };
  atEnd = [&e] {
    e.deviceClosed = goRenderDevice == nullptr;
    e.screenAfter = goCurrentScreen;
  };
  spareTicks = 1200;
  Fly("SARN-MAP.dll", "SARN.MIS");
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  ASSERT_NE(e.jet, OM_NO_OBJECT);
  // The first press only arms the seat; the second commits it.
  ASSERT_GT(e.ejectedAt, 85);
  EXPECT_LT(e.ejectedAt, 90);
  // The camera left the jet for the seat, then the pilot under his parachute.
  ASSERT_GE(e.followed.size(), 2u);
  EXPECT_NE(e.followed[0], e.followed.back());
  EXPECT_EQ(e.modes, (std::vector<int>{5, 4}));  // behind the seat, then round the parachute
  // The seat's code (captured or rescued, as the jet chose) reached the view.
  ASSERT_GT(e.codeAt, 0);
  EXPECT_EQ(e.code, e.outcome == PCW_CAPTURED ? FlightEjectCaptured : FlightEjectRecovered);
  EXPECT_TRUE(e.outcome == PCW_CAPTURED || e.outcome == PCW_RESCUED);
  // Then the five-second fade and the end of the flight.
  ASSERT_TRUE(ended);
  EXPECT_GE(ticks, e.codeAt + 18);
  EXPECT_LT(ticks, e.codeAt + 30);
  EXPECT_TRUE(e.deviceClosed);
  EXPECT_EQ(e.screenAfter, GO_SCREEN_TRAINING);
  EXPECT_EQ(goWindow, nullptr);
}

// What a machine draws never changes what it simulates: the same flight seen
// from the cockpit with its HUD at full detail and from outside at the
// lowest detail runs the same ticks, the jet's waypoint moving on alike.
TEST_F(ProgramFlight, AFlightDrawnTwoWaysSimulatesTheSame) {
  std::vector<DrawnFlight> runs;
  const RenderDetail detail = rendererDetail;
  for (bool outside : {false, true}) {
    DrawnFlight drawn;
    g_now = 1000;
    beforeFrame = [outside](int tick, HWND) {
      if (tick == 2) RouteAndView(outside);
    };
    afterFrame = [&drawn](int tick) {
      if (PlayerData* d = p_PlayerCommon_PlayerData_(goLocalPlayerId)) {
        drawn.states.push_back(SimulationState(d));
        if (drawn.reachedAt < 0 && tick > 2 && d->currentWaypoint == 2) drawn.reachedAt = tick;
      }
    };
    Fly("SARN-MAP.dll", "SARN.MIS", 0, "", "", 40);
    rendererDetail = detail;
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    ASSERT_TRUE(ended);
    runs.push_back(drawn);
  }
  ASSERT_EQ(runs[0].states.size(), runs[1].states.size());
  EXPECT_GT(runs[0].states.size(), 30u);
  for (size_t i = 0; i < runs[0].states.size(); ++i) ASSERT_EQ(runs[0].states[i], runs[1].states[i]) << "tick " << i + 1;
  EXPECT_GT(runs[0].reachedAt, 2) << "the jet's tick moved its waypoint on";
  EXPECT_EQ(runs[0].reachedAt, runs[1].reachedAt);
}

// --- A flight window in the background ------------------------------------------

// The picture another window leaves on the flight's window once it has gone
// from over it, and how many of the window's pixels show it.
constexpr uint32_t kOtherWindow = 0x00FF00FF;
void CoverWithOtherWindow(HWND window) {
  plat::DrawToWindow(window, [](plat::ClientPixels& p) {
    std::fill(p.pixels, p.pixels + static_cast<size_t>(p.width) * p.height, kOtherWindow);
  });
}
int OtherWindowPixels(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  int n = 0;
  for (int y = 0; y < client.bottom; ++y)
    for (int x = 0; x < client.right; ++x) n += plat::ReadWindowPixel(window, x, y) == kOtherWindow;
  return n;
}

// A flight's window sent to the background and later uncovered (another
// window's picture left on it, then the display's request to paint) shows the
// picture the display showed last, on each device: a flight of one's own
// paused, or a shared one flying on undrawn for a few ticks. Back in front,
// the flight draws its frames again.
TEST_F(ProgramFlight, AFlightWindowUncoveredInTheBackgroundShowsItsLastPicture) {
  struct Case {
    const char* device;
    const char* mode;
    bool shared;
  };
  const Case kCases[] = {{"devsoft", "640x480 (8 Bit)", false},
                         {"devsofthalf", "640x480 (8 Bit)", true},
                         {"devaccel", "640x480 (16 Bit)", false}};
  constexpr int kBehind = 6, kUncovered = 9;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.device);
    std::vector<uint32_t> last;
    uint32_t width = 0, height = 0;
    int painted = 0, differing = -1, otherAfterFront = -1;
    beforeFrame = [&](int tick, HWND window) {
      if (tick == kBehind) {
        goGameView.multiplayer = c.shared ? 1 : 0;
        plat::LastShownFrame(&last, &width, &height);
        SendMessageA(window, WM_ACTIVATEAPP, FALSE, 0);
      }
      // A flight of one's own stands paused: its ticks stop until it is in
      // front again.
      if (tick != (c.shared ? kUncovered : kBehind)) return;
      CoverWithOtherWindow(window);
      SendMessageA(window, WM_PAINT, 0, 0);
      ++painted;
      differing = gotest::PixelsUnlike(gotest::ReadWindow(window), last, width, height);
      goGameView.multiplayer = 0;
      SendMessageA(window, WM_ACTIVATEAPP, TRUE, 0);
      CoverWithOtherWindow(window);
      SendMessageA(window, WM_PAINT, 0, 0);  // in front: a frame, not the kept picture
      otherAfterFront = OtherWindowPixels(window);
    };
    EXPECT_TRUE(Fly("SARN-MAP.dll", "SARN.MIS", 0, c.device, c.mode, kUncovered + 2));
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    ASSERT_EQ(painted, 1);
    EXPECT_EQ(differing, 0) << "window pixels not the last picture";
    EXPECT_GT(otherAfterFront, 0) << "in front, WM_PAINT draws a frame through the device, not into the window";
  }
}

TEST_F(ProgramFlight, AMissingLibraryShowsItsBoxOverTheLaunchingScreen) {
  goTraceHook = [](const char* text, intptr_t value) {
    if (std::strcmp(text, "goFlyFromCommandLine") == 0) {
      EXPECT_EQ(value, 0);
      EXPECT_EQ(goCurrentScreen, 0);  // the OK box
      qortest::PostCloseAndAnswerYes(goWindow);
    }
  };
  Fly("NOWHERE-MAP.dll", "SARN.MIS");
  ASSERT_EQ(boxes.size(), 0u);  // the front end's own box, not a system one
  EXPECT_EQ(goTheatreLibrary, nullptr);
}

// --- The parts on their own ----------------------------------------------------

class FlightParts : public qortest::PelTest {
 protected:
  void SetUp() override {
    PelTest::SetUp();
    OM_ModuleLinks links{};
    _OM_InitObjectManager(&links);
    plat::SetTickSourceForTesting(FakeNow);
    g_now = 1000;
  }
  void TearDown() override {
    plat::SetTickSourceForTesting(nullptr);
    goGameView = GameView{};
    _OM_CleanUp(1);
    PelTest::TearDown();
  }
};

TEST_F(FlightParts, TheStepLeadsTheClockByATenthAndTheLockstepRunsAFrameBehind) {
  uint32_t counter = 0;
  goSetFlightTimeCounter(&counter);
  goFrameClockStarted = 0;
  goFrameClock = g_now;
  std::vector<uint32_t> steps;
  std::vector<uint32_t> simulated;
  for (int i = 0; i < 4; ++i) {
    g_now += 20;
    const uint32_t before = counter;
    goFlightFrame();
    steps.push_back(counter - before);
    simulated.push_back(goTimeSimulated);
  }
  EXPECT_EQ(steps, (std::vector<uint32_t>{22, 19, 20, 20}));
  // The first frame hands the lockstep layer nothing.
  EXPECT_EQ(simulated, (std::vector<uint32_t>{0, 20, 40, 60}));
  EXPECT_EQ(counter, 81u);
  goSetFlightTimeCounter(nullptr);
  // Steady state: a frame 1 ms after the last gives 0, one 2 ms after gives 1.
  for (const auto& [gap, step] : {std::pair{1u, 0u}, std::pair{2u, 1u}}) {
    goFrameClockStarted = 0;
    goFrameClock = g_now;
    for (int i = 0; i < 4; ++i) {
      g_now += 20;
      goFlightFrame();
    }
    g_now += gap;
    const uint32_t before = goTimeHandedOut;
    goFlightFrame();
    EXPECT_EQ(goTimeHandedOut - before, step) << gap;
  }
}

TEST_F(FlightParts, DeactivationPausesAndActivationResumesAndRestartsAFade) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "QorFlightPartsTest";
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(0, "QorFlightPartsTest", "flight", 0, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  // No live aircraft: the end timer would start; mark it started already.
  goEndTimerStarted = 1;
  goGameView.state = FlightEnd;
  goFadeStart = 500;
  goFadeRunning = 1;
  goSetIdleTick(1);
  goFlightWindowProc(window, WM_ACTIVATEAPP, 0, 0);
  EXPECT_EQ(goGameView.state, FlightPaused);
  EXPECT_EQ(goIdleFlag, 0);
  g_now = 9000;
  goFlightWindowProc(window, WM_ACTIVATEAPP, 1, 0);
  EXPECT_EQ(goGameView.state, FlightFlying);
  EXPECT_EQ(goIdleFlag, 1);
  EXPECT_EQ(goFrameClock, 9000u);
  // A later end fade takes its full time.
  EXPECT_EQ(goFadeRunning, 0);
  // The end timer asks for the end.
  goFlightWindowProc(window, WM_TIMER, GO_END_TIMER, 0);
  EXPECT_EQ(goGameView.state, FlightEnd);
  EXPECT_EQ(goFlightWindowProc(window, WM_CLOSE, 0, 0), 0);
  goSetIdleTick(0);
  goEndTimerStarted = 0;
  DestroyWindow(window);
}

// The end fade's level runs from its first tick at every reading of the
// clock: 0 itself, and a start just before its sign bit or its wrap.
TEST_F(FlightParts, AnEndFadeRunsFromItsFirstTickAtEveryReadingOfTheClock) {
  qortest::TestWindow window;
  ASSERT_NE(window.handle(), nullptr);
  goEndTimerStarted = 1;  // no live aircraft: the end timer would start
  goFlightPaused = 1;     // the fade alone, no flight frames
  for (const DWORD start : {0u, 0x7FFFFF00u, 0xFFFFFF00u}) {
    goGameView.state = FlightEnd;
    std::vector<int> levels;
    for (const DWORD after : {0u, 250u, 2500u}) {
      g_now = start + after;
      goFlightWindowProc(window.handle(), GO_MSG_IDLE_TICK, 0, 0);
      levels.push_back(goGameView.fade);
    }
    EXPECT_EQ(levels, (std::vector<int>{0, 12, 128})) << start;
    goFadeRunning = 0;
  }
  goFlightPaused = 0;
  goEndTimerStarted = 0;
}

TEST_F(FlightParts, ALostAircraftStartsTheEndTimerOnce) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "QorFlightTimerTest";
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(0, "QorFlightTimerTest", "flight", 0, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  goLocalPlayerId = 0x00050007;  // names nothing live
  goEndTimerStarted = 0;
  goGameView.state = FlightFlying;
  goFlightWindowProc(window, WM_NULL, 0, 0);
  EXPECT_EQ(goEndTimerStarted, 1);
  EXPECT_EQ(goGameView.state, FlightAircraftLost);
  goGameView.state = FlightPaused;
  goFlightWindowProc(window, WM_NULL, 0, 0);
  EXPECT_EQ(goGameView.state, FlightPaused);  // set once per flight
  goFlightWindowProc(window, WM_TIMER, GO_END_TIMER, 0);
  EXPECT_EQ(goGameView.state, FlightEnd);
  KillTimer(window, GO_END_TIMER);
  goEndTimerStarted = 0;
  goLocalPlayerId = OM_NO_OBJECT;
  DestroyWindow(window);
}

TEST_F(FlightParts, ARestartInAMultiplayerFlightIsIgnored) {
  const ObjectId jet = 0x00020003;
  goLocalPlayerId = jet;
  for (const int32_t screen : {81, 85, 89, 90, 87}) {
    goReturnScreen = screen;
    goGameView.state = FlightRestart;
    EXPECT_EQ(goReloadMission(nullptr), 1) << screen;
    EXPECT_EQ(goGameView.state, FlightFlying) << screen;
    EXPECT_EQ(goLocalPlayerId, jet) << screen;  // nothing was reloaded
  }
  goReturnScreen = 0;
  goLocalPlayerId = OM_NO_OBJECT;
}

// A flight's window switched away and back by WM_ACTIVATEAPP in the orders
// and at the moments a player can: on the software device, its view drawn by
// frame requests as the idle tick makes them (no mission: the sky alone).
struct SwitchedFlight {
  HWND window = nullptr;
  SwitchedFlight() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "QorWindowSwitchTest";
    RegisterClassA(&wc);
    window = CreateWindowExA(0, "QorWindowSwitchTest", "flight", 0, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    goOpenRenderDevice(window, "Software : DirectDraw", "640x480 (32 Bit)");
    _bGAMEVIEWInitialiseFullScreenOnly(window, &goGameView);
    SetWindowLongPtrA(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(&goGameView));
    goEndTimerStarted = 1;  // no aircraft, and no end timer for it
  }
  ~SwitchedFlight() {
    // As the program's end gives them back: the device, then the view.
    usermenu::ResetForTesting();
    if (goRenderDevice) {
      goRenderDevice->setDisplayMode(goRenderDevice, nullptr, nullptr);
      pelCloseDevice(goRenderDevice);
    }
    goRenderDevice = nullptr;
    goRenderMode = nullptr;
    if (goGameView.camera) goGameView.camera->surface = nullptr;
    _p_GVInputHandler_ActivateGameView(nullptr);
    _GAMEVIEWDispose(&goGameView);
    goSetIdleTick(0);
    goEndTimerStarted = 0;
    DestroyWindow(window);
  }
  void Frame() const { _FSWindowProc(window, GO_MSG_IDLE_TICK, 16, 0); }
  void Message(UINT message, WPARAM wParam, LPARAM lParam = 0) const {
    goFlightWindowProc(window, message, wParam, lParam);
  }
  // The surface the view's camera holds: none, or one the device has.
  static bool HeldSurfaceLive() {
    const pelSurface* held = goGameView.camera->surface;
    for (const pelSurface* s = goRenderDevice->surfaces; s && held; s = s->next)
      if (s == held) return true;
    return held == nullptr;
  }
};

TEST_F(FlightParts, SwitchingTheWindowAwayAndBackNeverLeavesTheViewAFreedSurface) {
  const SwitchedFlight flight;
  ASSERT_NE(goRenderDevice, nullptr);
  ASSERT_NE(goRenderMode, nullptr);
  ASSERT_NE(goGameView.camera, nullptr);
  enum Moment { kFlying, kPauseMenu, kChatBox, kQuestionBox, kEndFade };
  const char* const kMoments[] = {"flying", "the pause menu", "the chat box", "the question box", "the end fade"};
  const std::pair<Moment, bool> kCases[] = {{kFlying, false}, {kPauseMenu, false},   {kEndFade, false},
                                            {kFlying, true},  {kChatBox, true},      {kQuestionBox, true},
                                            {kEndFade, true}};
  // A activates, 2 activates by a click, D deactivates; a frame is asked for
  // after each. The window is in front when the flight begins, so that each
  // order's first activation follows no deactivation, as for a window in
  // the background when its flight began.
  const char* const kOrders[] = {"A", "AA", "DA", "D2DA", "DDA", "ADDA"};
  for (const auto& [moment, network] : kCases) {
    for (const char* order : kOrders) {
      const std::string what = std::string(kMoments[moment]) + (network ? ", network, " : ", ") + order;
      usermenu::ResetForTesting();
      goGameView.multiplayer = network ? 1 : 0;
      goGameView.state = FlightFlying;
      GameView_WindowActive = 1;
      _p_GVInputHandler_ActivateGameView(&goGameView);
      flight.Frame();
      ASSERT_NE(goGameView.camera->surface, nullptr) << what;
      switch (moment) {
        case kPauseMenu:  // Ctrl+Q
          flight.Message(WM_KEYDOWN, VK_CONTROL, 1);
          flight.Message(WM_KEYDOWN, 'Q', 1);
          flight.Message(WM_KEYUP, 'Q', LPARAM(0xC0000001));
          flight.Message(WM_KEYUP, VK_CONTROL, LPARAM(0xC0000001));
          break;
        case kChatBox:  // Alt+M
          flight.Message(WM_SYSKEYDOWN, VK_MENU, 1 | 1 << 29);
          flight.Message(WM_SYSKEYDOWN, 'M', 1 | 1 << 29);
          flight.Message(WM_SYSKEYUP, 'M', LPARAM(0xE0000001));
          flight.Message(WM_SYSKEYUP, VK_MENU, LPARAM(0xC0000001));
          break;
        case kQuestionBox: flight.Message(0x8000, 16); break;  // a partner lost
        case kEndFade: goGameView.state = FlightEnd; break;
        case kFlying: break;
      }
      const int32_t box = usermenu::Current().state;
      if (moment == kPauseMenu || moment == kChatBox || moment == kQuestionBox) {
        ASSERT_NE(box, usermenu::NONE) << what;
      }
      flight.Frame();
      for (const char* m = order; *m; ++m) {
        const bool front = *m != 'D';
        flight.Message(WM_ACTIVATEAPP, front ? (*m == 'A' ? 1 : 2) : 0);
        // Each switch set or released the display mode, and the surfaces
        // went with it: the camera holds none (a freed one may share its
        // address with the new display's).
        EXPECT_EQ(goGameView.camera->surface, nullptr) << what << ", switch " << m - order + 1;
        // In front the frame draws on a surface of the display set; behind,
        // it draws nothing.
        flight.Frame();
        EXPECT_EQ(goGameView.camera->surface != nullptr, front) << what << ", the frame after switch " << m - order + 1;
        EXPECT_TRUE(SwitchedFlight::HeldSurfaceLive()) << what << ", the frame after switch " << m - order + 1;
      }
      // A box open before is open still.
      EXPECT_EQ(usermenu::Current().state, box) << what;
    }
  }
}

// A shared flight's window switched away and back with Ctrl held or let go
// at every point a player can: pressed and released in front, held through
// the switches (the platform reports a key still held when the window comes
// back as pressed anew), or let go while the window is behind, its release
// reported after the window has gone or not at all. Back in front, with Ctrl
// up, Q alone asks for nothing; Ctrl+Q asks to leave the game, as it does
// before any switch.
TEST_F(FlightParts, CtrlHeldOrLetGoAcrossSwitchesThenCtrlQLeavesTheSharedFlight) {
  const SwitchedFlight flight;
  ASSERT_NE(goGameView.camera, nullptr);
  bControls_Initialise_(&goControls);
  goGameView.controls = &goControls;
  constexpr uint32_t kLeaveGame = 1u << 31;
  constexpr LPARAM kRelease = LPARAM(0xC0000001);
  // C Ctrl pressed, c Ctrl released, D deactivated, A activated.
  const char* const kOrders[] = {"Cc", "CDA", "CDAC", "CDcA", "CDDAc", "DCA", "CDADAC", "CcDA"};
  for (const char* order : kOrders) {
    SCOPED_TRACE(order);
    usermenu::ResetForTesting();
    goGameView.multiplayer = 1;
    goGameView.state = FlightFlying;
    GameView_WindowActive = 1;
    _p_GVInputHandler_ActivateGameView(&goGameView);
    flight.Frame();
    Controls_ClearRequestedActions_(&goControls);
    for (const char* m = order; *m; ++m) {
      if (*m == 'C') flight.Message(WM_KEYDOWN, VK_CONTROL, 1);
      if (*m == 'c') flight.Message(WM_KEYUP, VK_CONTROL, kRelease);
      if (*m == 'D' || *m == 'A') flight.Message(WM_ACTIVATEAPP, *m == 'A' ? 1 : 0);
      flight.Frame();
    }
    // Whatever Ctrl did, it is up now (its release, if any is still to come,
    // changes nothing).
    flight.Message(WM_KEYUP, VK_CONTROL, kRelease);
    flight.Message(WM_KEYDOWN, 'Q', 1);
    flight.Message(WM_KEYUP, 'Q', kRelease);
    EXPECT_EQ(goControls.requestedActions & kLeaveGame, 0u) << "Q alone";
    flight.Message(WM_KEYDOWN, VK_CONTROL, 1);
    flight.Message(WM_KEYDOWN, 'Q', 1);
    flight.Message(WM_KEYUP, 'Q', kRelease);
    flight.Message(WM_KEYUP, VK_CONTROL, kRelease);
    EXPECT_EQ(goControls.requestedActions & kLeaveGame, kLeaveGame) << "Ctrl+Q";
    EXPECT_EQ(goGameView.state, FlightFlying) << "a shared flight flies on until the leave reaches its tick";
  }
  goGameView.controls = nullptr;
  goGameView.multiplayer = 0;
}

// --- Results ---------------------------------------------------------------------

class Results : public ::testing::Test {
 protected:
  void SetUp() override {
    goResetCampaignMission(nullptr, &record_);
    goResetCampaignMission(nullptr, &next_);
    record_.Money = 1000;
    GameView_ExitStatus = LocalPlayerExitStatus{};
    GameView_ExitStatus.done = 1;
    goGameView.state = FlightEnd;
  }
  void TearDown() override {
    GameView_ExitStatus = LocalPlayerExitStatus{};
    goGameView = GameView{};
  }
  GoCampaignMission record_{}, next_{};
};

TEST_F(Results, ANullRecordStoresNothing) {
  EXPECT_EQ(goStoreMissionResult(&goGameView, 0, nullptr, nullptr, nullptr, &next_), 0);
}

TEST_F(Results, OutcomeBitsAndAircraftLost) {
  struct Case {
    uint8_t killed, ejected, down, lost, captured;
    uint32_t low3;
    uint32_t planesLost;
  } cases[] = {
      {0, 1, 0, 0, 0, 4, 1},  // ejected and safe: aircraft lost
      {1, 1, 0, 0, 0, 5, 1},  // ejected and killed
      {0, 1, 0, 0, 1, 6, 1},  // ejected and captured
      {1, 0, 1, 0, 0, 5, 1},  // down and killed: the aircraft is lost too
      {1, 0, 0, 0, 0, 1, 0},  // killed, the aircraft not down
      {0, 0, 0, 1, 0, 4, 1},
      {0, 0, 0, 0, 1, 2, 0},
      {0, 0, 1, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    LocalPlayerExitStatus& s = GameView_ExitStatus;
    s.jetLost = c.killed, s.outcomeFlagA = c.ejected, s.down = c.down, s.outcomeFlagB = c.lost, s.outcomeFlagC = c.captured;
    record_.Flags |= 7;  // earlier outcome bits are replaced
    EXPECT_EQ(goStoreMissionResult(&goGameView, 0, nullptr, nullptr, &record_, nullptr), 1);
    EXPECT_EQ(record_.Flags & 7u, c.low3) << int(c.killed) << int(c.ejected) << int(c.down) << int(c.lost);
    EXPECT_EQ(record_.PlanesLost, c.planesLost);
    EXPECT_TRUE(record_.Flags & GO_MISSION_NOT_COMPLETED);
  }
}

TEST_F(Results, APassedMissionCarriesTheMoneyAndAddsTheRewardsClamped) {
  GoMissionInfo description{};
  char title[] = "Next", primary[] = "2000 dollars", secondary[] = "300", bonus[] = "a medal";
  description.PrimaryReward = primary;
  description.SecondaryReward = secondary;
  description.BonusReward = bonus;
  GoMissionInfo nextDescription{};
  nextDescription.Title = title;
  nextDescription.WaypointCount = 0;
  LocalPlayerExitStatus& s = GameView_ExitStatus;
  s.primaryComplete = 1, s.secondaryComplete = 1, s.bonusComplete = 1;
  goArmamentTable[0].configuration.pylons[4] = ArmamentPylon{1, 29, {}};
  EXPECT_EQ(goStoreMissionResult(&goGameView, 0, &description, &nextDescription, &record_, &next_), 1);
  EXPECT_FALSE(record_.Flags & GO_MISSION_NOT_COMPLETED);
  EXPECT_EQ(record_.Flags & 0x70u, 0x70u);
  EXPECT_STREQ(next_.Title, "Next");
  EXPECT_EQ(next_.Money, 1000 + 2000 + 300);  // the bonus text holds no number
  EXPECT_EQ(next_.Armament[4 * 8], 1);
  EXPECT_EQ(next_.Armament[4 * 8 + 4], 29);

  // Recovered after ejecting: 150000 less. Money stays in its 32-bit range.
  SetUp();
  goGameView.state = FlightEjectRecovered;
  s.primaryComplete = 1;
  EXPECT_EQ(goStoreMissionResult(&goGameView, 0, &description, &nextDescription, &record_, &next_), 1);
  EXPECT_EQ(next_.Money, 1000 - 150000 + 2000);
  SetUp();
  record_.Money = 2147483000;
  char huge[] = "99999999999999999999";
  description.PrimaryReward = huge;
  s.primaryComplete = 1;
  EXPECT_EQ(goStoreMissionResult(&goGameView, 0, &description, &nextDescription, &record_, &next_), 1);
  EXPECT_EQ(next_.Money, 2147483647);

  // Failed although the primary objective was done: not completed, but the
  // earned secondary reward is still paid into the next record.
  SetUp();
  next_.Money = 5;
  s.primaryComplete = 1, s.missionFailed = 1, s.secondaryComplete = 1;
  description.PrimaryReward = primary;
  EXPECT_EQ(goStoreMissionResult(&goGameView, 0, &description, &nextDescription, &record_, &next_), 1);
  EXPECT_TRUE(record_.Flags & GO_MISSION_NOT_COMPLETED);
  EXPECT_EQ(next_.Money, 5 + 2000 + 300);
}

// --- Loading progress ---------------------------------------------------------------

TEST(LoadingProgress, DrawsNothingUnlessTheLoadingScreenIsCurrent) {
  const int32_t screen = goCurrentScreen;
  goCurrentScreen = 17;
  goLoadingDrawn = 7;
  EXPECT_EQ(goLoadingProgress(50), 0);
  EXPECT_EQ(goLoadingDrawn, 7);
  goCurrentScreen = screen;
}

TEST(LoadingProgress, ColoursModulateChannelByChannel) {
  EXPECT_EQ(goModulateColour(0xFF804020, 0x00FFFFFF), 0x00804020u);
  EXPECT_EQ(goModulateColour(0xFF804020, 0x00808080), 0x00402010u);
  EXPECT_EQ(goModulateColour(0xFFFFFFFF, 0), 0u);
}

}  // namespace
