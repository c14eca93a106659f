/*
 * Feeds window messages to the front end and records the commands that come back through the
 * screen's handler. SetUp creates the screen with Recording as that handler, and ShowScreen makes
 * it current. Time stands still until Advance moves it; Advance dispatches nothing, so a test
 * passes the timer ids it returns to Tick itself.
 */
#include "frontend/widgets/widget_fixture.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "frontend/shell/go_display.h"
#include "frontend/shell/go_neighbours.h"
#include "frontend/widgets/go_transition.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "platform/window.h"

namespace shelltest {

std::vector<Command> WidgetTest::commands;
uint32_t WidgetTest::tick = 0;

namespace {

int32_t Recording(HWND window, int32_t message, intptr_t p, intptr_t q) {
  if (message == GO_MSG_COMMAND)
    WidgetTest::commands.push_back({reinterpret_cast<GoWidget*>(p), q, window != nullptr, playedInterfaceSounds.size()});
  return 0;
}

}  // namespace

void WidgetTest::SetUp() {
  ShellTest::SetUp();
  commands.clear();
  tick = 1000;
  // The lambda needs no capture because tick is static, so each later change to tick is seen at
  // the next reading.
  plat::SetTickSourceForTesting([]() -> DWORD { return tick; });
  background_ = MakeBackground();
  screen_ = goCreateScreen(kScreen, 0, 0, 640, 480, background_, Recording);
}

void WidgetTest::TearDown() {
  // The timers are killed while the window handle is still in use, before the base fixture is torn
  // down.
  KillTimer(window_.handle(), 0x1000000);
  KillTimer(window_.handle(), 0x2000000);
  plat::SetTickSourceForTesting(nullptr);
  ShellTest::TearDown();
}

void WidgetTest::ShowScreen() {
  goSetScreen(kScreen);
  goDrawScreen(kScreen, goBackSurface);
  goUpdate();
  // Drops whatever was recorded while the screen was set and drawn, so a test sees only the
  // commands its own input causes.
  commands.clear();
}

LRESULT WidgetTest::Send(UINT message, WPARAM wParam, LPARAM lParam) {
  return goWindowProc(window_.handle(), message, wParam, lParam);
}

void WidgetTest::Press(int32_t x, int32_t y) { Send(WM_LBUTTONDOWN, MK_LBUTTON, At(x, y)); }
void WidgetTest::Release(int32_t x, int32_t y) { Send(WM_LBUTTONUP, 0, At(x, y)); }
void WidgetTest::MoveTo(int32_t x, int32_t y, bool held) { Send(WM_MOUSEMOVE, held ? MK_LBUTTON : 0, At(x, y)); }
void WidgetTest::Key(UINT virtualKey) { Send(WM_KEYDOWN, virtualKey, 1); }

void WidgetTest::Type(const char* text) {
  // The cast keeps characters above 127 from being sign-extended: byte 0xE9 arrives as 233.
  for (const char* p = text; *p; ++p) Send(WM_CHAR, static_cast<unsigned char>(*p), 1);
}

void WidgetTest::Tick(uintptr_t timerId) { Send(WM_TIMER, timerId, 0); }

std::vector<uintptr_t> WidgetTest::Advance(uint32_t milliseconds) {
  tick += milliseconds;
  std::vector<uintptr_t> due;
  // The filter takes WM_TIMER alone, so other messages stay queued for later.
  MSG m;
  while (PeekMessageA(&m, window_.handle(), WM_TIMER, WM_TIMER, PM_REMOVE)) due.push_back(m.wParam);
  return due;
}

void WidgetTest::HoldForScreenshot() {
  const char* hold = std::getenv("QOR_HOLD_SCREEN_MS");
  if (!hold) return;
  ShowWindow(window_.handle(), SW_SHOW);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::atoi(hold));
  while (std::chrono::steady_clock::now() < until) {
    goUpdate();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

size_t WidgetTest::Paints() const { return window_.Seen(WM_PAINT).size(); }

std::vector<Command> WidgetTest::CommandsOf(const GoWidget* widget) const {
  std::vector<Command> out;
  for (const Command& c : commands)
    if (c.widget == widget) out.push_back(c);
  return out;
}

}  // namespace shelltest
