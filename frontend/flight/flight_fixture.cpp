/*
 * Runs the whole program for a test by planting callbacks in it: a trace hook, a message box sink
 * and a tick source. Fly fills in the fly request and calls WinMain; when the flight begins,
 * TakeOver puts Flying in front of the flight's window procedure, and from then on each idle tick
 * moves the clock, runs the test's steps and is passed on. The callbacks are plain functions, so
 * they reach the running test through flying_, which SetUp sets before installing them and
 * TearDown clears after removing them.
 */
#include "frontend/flight/flight_fixture.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "engine/view/game_view.h"
#include "frontend/common/go_program.h"
#include "frontend/flight/go_flight.h"
#include "frontend/program/go_startup.h"
#include "frontend/program/quit_helper.h"
#include "frontend/shell/go_display.h"
#include "platform/clock.h"
#include "platform/dynlib.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/registry.h"
#include "platform/window.h"

namespace flighttest {

DWORD g_now = 1000;
DWORD FakeNow() { return g_now; }

void Key(HWND window, WPARAM key, bool down) {
  // Calls the flight's procedure directly, past the message queue, so the key has taken effect on
  // return. A release sets bits 30 and 31 of lParam, as Windows does: the key was down and is
  // going up.
  goFlightWindowProc(window, down ? WM_KEYDOWN : WM_KEYUP, key, down ? 0 : LPARAM(0xC0000000));
}
void Press(HWND window, WPARAM key) {
  Key(window, key, true);
  Key(window, key, false);
}

FlightTest* FlightTest::flying_ = nullptr;

void FlightTest::SetUp() {
  PelTest::SetUp();
  flying_ = this;
  plat::SetMessageBoxSink(KeepBox);
  plat::SetRegistryFolderForTesting(dir_.path().c_str());
  setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
  plat::SetTickSourceForTesting(FakeNow);
  goTraceHook = TakeOver;
  // The program runs in its folder, where the missions and flight models are.
  char here[4096];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  previous_ = here;
  ASSERT_EQ(chdir(plat::ProgramDir().c_str()), 0);
}

void FlightTest::TearDown() {
  goFlyRequest = GoFlyRequest{};
  goTraceHook = nullptr;
  plat::SetTickSourceForTesting(nullptr);
  plat::SetMessageBoxSink(nullptr);
  plat::SetRegistryFolderForTesting(nullptr);
  EXPECT_EQ(chdir(previous_.c_str()), 0);
  flying_ = nullptr;
  PelTest::TearDown();
}

bool FlightTest::Fly(const char* library, const char* mission, int number, const char* device, const char* mode,
                     int last) {
  ticks = 0;
  lastTick = last;
  ended = false;
  if (clock_ == Clock::kEachFlightAnew) g_now = 1000;
  MSG m;
  // Messages left by an earlier flight would otherwise reach this run's message loop.
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {}
  goFlyRequest = GoFlyRequest{};
  goFlyRequest.requested = 1;
  // The request was just zeroed, so copying at most size - 1 bytes leaves it terminated; a longer
  // name is cut.
  std::strncpy(goFlyRequest.library, library, sizeof goFlyRequest.library - 1);
  std::strncpy(goFlyRequest.missionFile, mission, sizeof goFlyRequest.missionFile - 1);
  goFlyRequest.number = number;
  std::strncpy(goFlyRequest.device, device, sizeof goFlyRequest.device - 1);
  std::strncpy(goFlyRequest.mode, mode, sizeof goFlyRequest.mode - 1);
  std::string line;
  EXPECT_EQ(WinMain(nullptr, nullptr, line.data(), SW_SHOW), 0);
  return ended;
}

// Each idle tick moves the clock by a frame while flying, by a quarter second
// while the view fades out (the flight's end, or an ejection's), so that the
// five-second fade takes twenty ticks.
LRESULT FlightTest::Flying(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  FlightTest& f = *flying_;
  const bool tick = message == GO_MSG_IDLE_TICK;
  auto stepping = [&f] { return f.lastTick == 0 || f.ticks < f.lastTick; };
  if (tick) {
    ++f.ticks;
    // Read before the steps run: a state set by beforeFrame changes the clock's step only from the
    // next tick.
    const uint8_t state = goGameView.state;
    const bool fading = state == FlightEnd || (state >= FlightEjectEnd && state <= FlightEjectRecovered);
    g_now += fading ? 250 : f.frameMs_;
    if (f.beforeFrame && stepping()) f.beforeFrame(f.ticks, window);
    if (f.ticks == f.lastTick) goGameView.state = FlightEnd;
    // With lastTick 0 and 400 spare ticks, the window is destroyed at tick 401.
    if (f.ticks > f.lastTick + f.spareTicks) SendMessageA(window, WM_DESTROY, 0, 0);  // never hang the run
  }
  const LRESULT result = goFlightWindowProc(window, message, wParam, lParam);
  if (tick && f.afterFrame && stepping()) f.afterFrame(f.ticks);
  // Checked after every message, since the handover shows only in the window's procedure being
  // goWindowProc again; ended makes it act once.
  if (!f.ended && GetWindowLongPtrA(window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(goWindowProc)) {
    f.ended = true;
    if (f.atEnd) f.atEnd();
    qortest::PostCloseAndAnswerYes(window);
  }
  return result;
}

void FlightTest::TakeOver(const char* text, intptr_t value) {
  if (std::strcmp(text, "goFlyFromCommandLine") == 0 && value == 1)
    SetWindowLongPtrA(goWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Flying));
}

int FlightTest::KeepBox(const char* text, const char* caption, UINT) {
  flying_->boxes.push_back(std::string(caption ? caption : "") + ": " + (text ? text : ""));
  return IDOK;
}

}  // namespace flighttest
