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
#include "frontend/program/go_startup.h"
#include "frontend/flight/go_flight.h"
#include "frontend/common/go_program.h"
#include "frontend/widgets/go_boxes.h"
#include "frontend/shell/go_display.h"
#include "frontend/shell/go_neighbours.h"
#include "frontend/widgets/go_screens.h"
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
    if (g_ticks > 600) {  // never hang the run
      SendMessageA(window, WM_DESTROY, 0, 0);
      return 0;
    }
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
    // The intro is other tests' subject: this user has seen it.
    uint8_t played = 1;
    goRegSetBinary(GO_REG_MAKER, GO_REG_TITLE, GO_REG_VERSION, "AVIPlayed", &played, 1);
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
    usermenu::ResetForTesting();  // a box left open by a program that was closed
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
        seen.titleBefore = Shown(320, 178);
        // The player switches to another program and back: the display
        // mode goes and comes back with new surfaces.
        SendMessageA(window, WM_ACTIVATEAPP, FALSE, 0);
        SendMessageA(window, WM_ACTIVATEAPP, TRUE, 0);
        PostMessageA(window, kStep, 0, 0);
        break;
      case 1:
        seen.titleAfterSwitch = Shown(320, 178);
        Key(window, VK_TAB);
        PostMessageA(window, kStep, 0, 0);
        break;
      case 2:
        seen.titleAfter = Shown(320, 178);
        // The pilots screen's "Okay" button lies at (476, 289), 88 x 22;
        // without a pilot it answers with a box.
        ClickAt(WindowPointOf(520, 300));
        PostMessageA(window, kStep, 0, 0);
        break;
      case 3:  // the click's messages come in behind this step
        PostMessageA(window, kStep, 0, 0);
        break;
      case 4:
        seen.screenAfterClick = goCurrentScreen;
        CloseTheWindow();
        PostMessageA(window, kStep, 0, 0);
        break;
      default:
        // The close asks whether to exit: Yes, once the question shows.
        if (goCurrentScreen == GO_SCREEN_YES_NO_BOX)
          ClickAt(WindowPointOf(270, 275));
        else if (seen.step < 60)
          PostMessageA(window, kStep, 0, 0);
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
  EXPECT_EQ(seen.screenAfterClick, GO_SCREEN_OK_BOX);
}

// --- In flight ---------------------------------------------------------------

void CtrlQ(HWND window) {
  PostMessageA(window, WM_KEYDOWN, VK_CONTROL, 1);
  PostMessageA(window, WM_KEYDOWN, 'Q', 1);
  PostMessageA(window, WM_KEYUP, 'Q', static_cast<LPARAM>(0xC0000001u));
  PostMessageA(window, WM_KEYUP, VK_CONTROL, static_cast<LPARAM>(0xC0000001u));
}

// The middle of the open menu's item with this message id, or (-1, -1).
SDL_Point MenuItemAt(int32_t messageId) {
  const usermenu::Menu& menu = usermenu::Current();
  if (menu.state != usermenu::ITEM_MENU || !menu.items) return SDL_Point{-1, -1};
  const int count = menu.items[0].count;
  for (int i = 0; i < count; ++i) {
    const MenuItem& item = menu.items[i];
    if (item.messageId == messageId && (item.flags & MENUITEM_LAID_OUT))
      return SDL_Point{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
  }
  return SDL_Point{-1, -1};
}

struct JetSeen {
  ObjectId id = OM_NO_OBJECT;
  int32_t x = 0, y = 0, z = 0;
  uint16_t active = 0;
};
JetSeen Jet() {
  JetSeen j;
  j.id = goLocalPlayerId;
  j.active = OM_ActiveCount;
  if (PlayerData* d = p_PlayerCommon_PlayerData_(goLocalPlayerId)) {
    j.x = d->view.object.x;
    j.y = d->view.object.y;
    j.z = d->view.object.z;
  }
  return j;
}

constexpr int32_t kRestartMission = 143;
constexpr int32_t kCancel = 115;

TEST_P(Player, ThePointerChoosesOnThePauseMenuRestartReloadsAndCancelLeavesNoCursor) {
  struct {
    JetSeen start, beforeRestart, restarted, later;
    int restartTick = -1;
    SDL_Point restartItem{-1, -1}, cancelItem{-1, -1};
    int32_t cursorX = -1, cursorY = -1, cursorShown = -1;
    int32_t cursorAfterCancel = -1;
    uint8_t stateAfterCancel = 0xFF;
    int lastTick = 0;
  } seen;
  g_script = [&seen](HWND window, UINT) {
    const int t = g_ticks;
    seen.lastTick = t;
    if (t == 2) seen.start = Jet();
    if (t == 6) CtrlQ(window);
    if (t == 9) {
      seen.restartItem = MenuItemAt(kRestartMission);
      ClickAt(WindowPointOf(seen.restartItem.x, seen.restartItem.y));
    }
    if (t == 10) {  // the pointer has moved over the item: the game's cursor is there
      seen.cursorX = gvcursor::Current().x;
      seen.cursorY = gvcursor::Current().y;
    }
    if (seen.restartTick < 0 && goGameView.state == FlightRestart) {
      seen.restartTick = t;
      seen.beforeRestart = Jet();
    }
    const int r = seen.restartTick;
    if (r < 0) return;
    if (t == r + 1) seen.restarted = Jet();
    if (t == r + 6) CtrlQ(window);
    if (t == r + 9) {
      seen.cursorShown = gvcursor::Current().visible;
      seen.cancelItem = MenuItemAt(kCancel);
      ClickAt(WindowPointOf(seen.cancelItem.x, seen.cancelItem.y));
    }
    if (t == r + 12) {
      seen.stateAfterCancel = goGameView.state;
      seen.cursorAfterCancel = gvcursor::Current().visible;
    }
    if (t == r + 20) {
      seen.later = Jet();
      CloseTheWindow();
    }
  };
  EXPECT_EQ(Run(true), 0);
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  // The pointer reached the menu's items where the picture shows them, and
  // the game's cursor is drawn where the pointer is.
  ASSERT_GE(seen.restartItem.x, 0);
  EXPECT_EQ(seen.cursorX, seen.restartItem.x);
  EXPECT_EQ(seen.cursorY, seen.restartItem.y);
  // Restart Mission reloaded the mission in place: a new jet at the start,
  // the world made anew, and the flight going on.
  ASSERT_GT(seen.restartTick, 9);
  EXPECT_LT(seen.restartTick, 14);
  EXPECT_TRUE(seen.beforeRestart.x != seen.start.x || seen.beforeRestart.z != seen.start.z) << "it had flown";
  EXPECT_EQ(seen.restarted.x, seen.start.x);
  EXPECT_EQ(seen.restarted.y, seen.start.y);
  EXPECT_EQ(seen.restarted.z, seen.start.z);
  EXPECT_EQ(seen.restarted.active, seen.start.active);
  EXPECT_EQ(seen.later.id, seen.restarted.id);
  EXPECT_TRUE(seen.later.x != seen.restarted.x || seen.later.z != seen.restarted.z) << "the jet flies again";
  // Cancel closed the menu with its cursor, and the flight resumed.
  EXPECT_EQ(seen.cursorShown, 1);
  ASSERT_GE(seen.cancelItem.x, 0);
  EXPECT_EQ(seen.stateAfterCancel, FlightFlying);
  EXPECT_EQ(seen.cursorAfterCancel, 0);
  // Closing the window ended the program.
  EXPECT_LT(seen.lastTick, seen.restartTick + 25);
}

TEST_P(Player, ClosingTheWindowOnThePauseMenuEndsTheProgram) {
  struct {
    uint8_t stateWhenClosed = 0xFF;
    int lastTick = 0;
  } seen;
  g_script = [&seen](HWND window, UINT) {
    seen.lastTick = g_ticks;
    if (g_ticks == 4) CtrlQ(window);
    if (g_ticks == 8) {
      seen.stateWhenClosed = goGameView.state;
      CloseTheWindow();
    }
  };
  EXPECT_EQ(Run(true), 0);
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  EXPECT_EQ(seen.stateWhenClosed, FlightPaused);
  EXPECT_LE(seen.lastTick, 9);
  EXPECT_EQ(goWindow, nullptr);
}

}  // namespace
