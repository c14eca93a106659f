// Test fixture of the widgets: a full-size test screen current on the
// display, whose handler records what the widgets tell it; messages go in
// through the front end's window procedure, and the tick source that the
// window's timers read is stepped by hand.
#pragma once

#include <cstdint>
#include <vector>

#include "frontend/shell/shell_fixture.h"
#include "platform/win32_types.h"

LRESULT goWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

namespace shelltest {

// A message 273 the test screen received.
struct Command {
  GoWidget* widget;
  intptr_t q;
  bool withWindow;
  size_t soundsBefore;  // interface sounds played before it came
};

class WidgetTest : public ShellTest {
 public:
  // What the test screen heard, oldest first.
  static std::vector<Command> commands;

 protected:
  static constexpr int32_t kScreen = 40;

  void SetUp() override;
  void TearDown() override;

  // Makes the test screen current and shows it; forgets what it heard.
  void ShowScreen();
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  static LPARAM At(int32_t x, int32_t y) { return static_cast<LPARAM>((y << 16) | x); }
  void Press(int32_t x, int32_t y);
  void Release(int32_t x, int32_t y);
  void Click(int32_t x, int32_t y) {
    Press(x, y);
    Release(x, y);
  }
  // A move with the left button held (or not).
  void MoveTo(int32_t x, int32_t y, bool held = true);
  void Key(UINT virtualKey);
  void Type(const char* text);
  void Tick(uintptr_t timerId);
  // Advances the tick source and returns the ids of the window's timers that
  // came due, each once, as the message queue hands them out.
  std::vector<uintptr_t> Advance(uint32_t milliseconds);
  // The WM_PAINT messages the widgets sent to the window so far.
  size_t Paints() const;
  // The 273 messages of one widget since the test began (or since Forget).
  std::vector<Command> CommandsOf(const GoWidget* widget) const;
  void Forget() { commands.clear(); }
  // With QOR_HOLD_SCREEN_MS set, keeps the window's picture on the display
  // that long, so a person (or a screenshot) can look at a test screen.
  void HoldForScreenshot();

  static uint32_t tick;
  GoScreen* screen_ = nullptr;
  GoBackground* background_ = nullptr;
};

}  // namespace shelltest
