// The program as a player uses it: the pointer and the keys on the front
// end's screens and in flight, restarting a mission, and closing the window,
// all through the program's own start-up, main loop and SDL's events.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/objects/objects.h"
#include "engine/player/player_common.h"
#include "engine/view/game_view.h"
#include "engine/view/overlay/menus.h"
#include "engine/view/overlay/overlay_2d.h"
#include "frontend/app/go_flight.h"
#include "frontend/app/go_program.h"
#include "frontend/shell/go_display.h"
#include "frontend/shell/go_neighbours.h"
#include "frontend/shell/go_screens.h"
#include "platform/clock.h"
#include "platform/ddraw.h"
#include "platform/dynlib.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/registry.h"
#include "platform/window.h"
#include "testing/pel_fixture.h"
#include "testing/temp_dir.h"

namespace {

std::vector<std::string> boxes;
int BoxSink(const char* text, const char* caption, UINT) {
  boxes.push_back(std::string(caption ? caption : "") + ": " + (text ? text : ""));
  return IDOK;
}

DWORD g_now = 1000;
DWORD FakeNow() { return g_now; }

// The size of the SDL window that shows the program.
SDL_Point WindowSize() {
  SDL_Point size{0, 0};
  SDL_GetWindowSize(SDL_GetWindowFromID(plat::SdlWindowId(goWindow)), &size.x, &size.y);
  return size;
}

// The SDL window point at the middle of a 640 x 480 picture's pixel, worked
// out here from the window's size (the picture fills the window's height
// and is centred across it).
SDL_Point WindowPointOf(int x, int y) {
  const SDL_Point size = WindowSize();
  const int height = size.y, width = height * 4 / 3, left = (size.x - width) / 2;
  return SDL_Point{left + (2 * x + 1) * width / (2 * 640), (2 * y + 1) * height / (2 * 480)};
}

// A left click at an SDL window point, as SDL reports one.
void ClickAt(SDL_Point p) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = plat::SdlWindowId(goWindow);
  e.motion.x = p.x;
  e.motion.y = p.y;
  SDL_PushEvent(&e);
  e = SDL_Event{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = plat::SdlWindowId(goWindow);
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = SDL_PRESSED;
  e.button.clicks = 1;
  e.button.x = p.x;
  e.button.y = p.y;
  SDL_PushEvent(&e);
  e.type = SDL_MOUSEBUTTONUP;
  e.button.state = SDL_RELEASED;
  SDL_PushEvent(&e);
}

// The window closed by the desktop, as SDL reports it.
void CloseTheWindow() {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = plat::SdlWindowId(goWindow);
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&e);
}

void Key(HWND window, WPARAM key) {
  PostMessageA(window, WM_KEYDOWN, key, 1);
  PostMessageA(window, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
}

// The pixel the display shows at a point of the 640 x 480 picture.
uint32_t Shown(int x, int y) {
  std::vector<uint32_t> pixels;
  uint32_t width = 0, height = 0;
  if (!plat::LastShownFrame(&pixels, &width, &height) || x >= static_cast<int>(width) ||
      y >= static_cast<int>(height))
    return 0xDEADBEEF;
  return pixels[static_cast<size_t>(y) * width + static_cast<size_t>(x)] & 0xFFFFFF;
}

// The program's window procedure (the front end's, or the flight's once a
// flight has begun) with a script run beside it: on the front end the script
// runs on every message the test posts to itself, in flight on every idle
// tick (before the frame). When the flight ends the front end puts its own
// procedure back, and the script stops.
constexpr UINT kStep = WM_USER + 7;
WNDPROC g_inner = nullptr;
std::function<void(HWND, UINT)> g_script;
int g_ticks = 0;

LRESULT Scripted(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kStep && g_script) {
    g_script(window, message);
    return 0;
  }
  if (message == GO_MSG_IDLE_TICK) {
    ++g_ticks;
    g_now += goGameView.state == FlightEnd ? 250 : 40;
    if (g_script) g_script(window, message);
    if (g_ticks > 2000) SendMessageA(window, WM_DESTROY, 0, 0);  // never hang the run
  }
  return g_inner(window, message, wParam, lParam);
}

class Player : public qortest::PelTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    PelTest::SetUp();
    boxes.clear();
    g_script = nullptr;
    g_ticks = 0;
    g_now = 1000;
    if (GetParam()) setenv("QOR_WINDOWED", "1", 1);
    plat::SetMessageBoxSink(BoxSink);
    plat::SetRegistryFolderForTesting(dir_.path().c_str());
    setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
    plat::SetTickSourceForTesting(FakeNow);
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    previous_ = here;
    ASSERT_EQ(chdir(plat::ProgramDir().c_str()), 0);
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {}
  }
  void TearDown() override {
    unsetenv("QOR_WINDOWED");
    goFlyRequest = GoFlyRequest{};
    goTraceHook = nullptr;
    g_script = nullptr;
    plat::SetTickSourceForTesting(nullptr);
    plat::SetMessageBoxSink(nullptr);
    plat::SetRegistryFolderForTesting(nullptr);
    EXPECT_EQ(chdir(previous_.c_str()), 0);
    PelTest::TearDown();
  }
  // Runs the program; the script takes over the window once the screens
  // exist (or, with a flight, once the flight has begun).
  int32_t Run(bool fly, int32_t mission = 0) {
    goFlyRequest = GoFlyRequest{};
    if (fly) {
      goFlyRequest.requested = 1;
      std::strcpy(goFlyRequest.library, "SARN-MAP.dll");
      std::strcpy(goFlyRequest.missionFile, "SARN.MIS");
      goFlyRequest.number = mission;
    }
    goTraceHook = [](const char* text, intptr_t value) {
      const bool frontEndReady = std::strcmp(text, "goSetupInterface 7") == 0 && !goFlyRequest.requested;
      const bool flying = std::strcmp(text, "goFlyFromCommandLine") == 0 && value == 1;
      if (!frontEndReady && !flying) return;
      g_inner = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrA(goWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Scripted)));
      if (frontEndReady) PostMessageA(goWindow, kStep, 0, 0);
    };
    std::string line;
    return WinMain(nullptr, nullptr, line.data(), SW_SHOW);
  }
  bool Windowed() const { return GetParam(); }

  qortest::TempDir dir_;
  std::string previous_;
};

INSTANTIATE_TEST_SUITE_P(FullScreenAndWindowed, Player, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Windowed" : "FullScreen";
                         });

TEST_P(Player, TabMovesTheFocusWithoutErasingTheScreenAndAClickReachesTheButton) {
  struct {
    int step = 0;
    SDL_Point window{0, 0};
    uint32_t titleBefore = 0, titleAfterSwitch = 0, titleAfter = 0;
    int32_t screenAfterClick = -1;
  } seen;
  g_script = [&seen](HWND window, UINT) {
    switch (seen.step++) {
      case 0:
        seen.window = WindowSize();
        seen.titleBefore = Shown(320, 60);
        // The player switches to another program and back: the display
        // mode goes and comes back with new surfaces.
        SendMessageA(window, WM_ACTIVATEAPP, FALSE, 0);
        SendMessageA(window, WM_ACTIVATEAPP, TRUE, 0);
        PostMessageA(window, kStep, 0, 0);
        break;
      case 1:
        seen.titleAfterSwitch = Shown(320, 60);
        Key(window, VK_TAB);
        PostMessageA(window, kStep, 0, 0);
        break;
      case 2:
        seen.titleAfter = Shown(320, 60);
        // The pilots screen's "Main Menu" button lies at (276, 400), 88 x 22.
        ClickAt(WindowPointOf(320, 411));
        PostMessageA(window, kStep, 0, 0);
        break;
      case 3:  // the click's messages come in behind this step
        PostMessageA(window, kStep, 0, 0);
        break;
      case 4:
        seen.screenAfterClick = goCurrentScreen;
        CloseTheWindow();
        break;
      default:
        break;
    }
  };
  EXPECT_EQ(Run(false), 0);
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  if (Windowed()) {
    EXPECT_EQ(seen.window.x, 640);
    EXPECT_EQ(seen.window.y, 480);
  } else {
    EXPECT_EQ(seen.window.x, 1024) << "the front end's 640 x 480 shown on a larger display";
    EXPECT_EQ(seen.window.y, 768);
  }
  EXPECT_NE(seen.titleBefore, 0u);
  EXPECT_EQ(seen.titleAfterSwitch, seen.titleBefore) << "the screen is drawn again on the new surfaces";
  EXPECT_EQ(seen.titleAfter, seen.titleBefore) << "the screen around the focused button stays";
  EXPECT_EQ(seen.screenAfterClick, GO_SCREEN_MAIN_MENU);
}

}  // namespace
