// A flight flown through the whole program, as a player flies one from the
// command line: WinMain started with a fly request, from the program's folder
// (where the missions, flight models and libraries are), on a registry and a
// runtime folder of the test's own, every message box answered OK and kept,
// on a clock that moves only with the flight's idle ticks. The test's steps
// run at each tick, before and after its frame; the flight is ended at its
// last tick or by the steps, and once the front end has its window back the
// program is closed as a person closes it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/win32_types.h"
#include "testing/pel_fixture.h"
#include "testing/temp_dir.h"

namespace flighttest {

// The program's clock in these tests, in milliseconds, and its reading.
extern DWORD g_now;
DWORD FakeNow();

// A key pressed (down) or let go in flight, as the flight's window gets it;
// and a key pressed and let go.
void Key(HWND window, WPARAM key, bool down);
void Press(HWND window, WPARAM key);

// Where a flight's clock starts.
enum class Clock {
  kEachFlightAnew,  // at 1000 ms, each flight
  kRunsOn,          // where the last flight left it (1000 ms at the program's start)
};

class FlightTest : public qortest::PelTest {
 protected:
  // frameMs: the time each flying tick hands the flight.
  explicit FlightTest(DWORD frameMs = 40, Clock clock = Clock::kEachFlightAnew)
      : frameMs_(frameMs), clock_(clock) {}
  void SetUp() override;
  void TearDown() override;

  // Flies a mission of a theatre library on a device in a display mode (""
  // for the pilot's) until its tick `last` ends it (0: until the steps end
  // it), then closes the program, which must end with 0. True when the
  // flight handed the window back to the front end.
  bool Fly(const char* library, const char* mission, int number = 0, const char* device = "",
           const char* mode = "", int last = 0);

  // The steps, at each idle tick before the last one (at every tick of a
  // flight without one): before the frame, and after it.
  std::function<void(int tick, HWND window)> beforeFrame;
  std::function<void(int tick)> afterFrame;
  // What the test looks at once the front end has its window back, before
  // the program is closed.
  std::function<void()> atEnd;
  // The tick that ends the flight; the steps may move it.
  int lastTick = 0;
  // The ticks the run may go on past the last before the window is
  // destroyed, so that a flight that never ends never hangs the run.
  int spareTicks = 400;
  // The ticks flown, and whether the front end has its window back.
  int ticks = 0;
  bool ended = false;
  // The message boxes shown, "caption: text".
  std::vector<std::string> boxes;

 private:
  // The flight's window procedure while the test flies it, and the trace
  // hook that hands the window to it as the flight begins.
  static LRESULT Flying(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static void TakeOver(const char* text, intptr_t value);
  static int KeepBox(const char* text, const char* caption, UINT type);
  static FlightTest* flying_;

  const DWORD frameMs_;
  const Clock clock_;
  qortest::TempDir dir_;
  std::string previous_;
};

}  // namespace flighttest
