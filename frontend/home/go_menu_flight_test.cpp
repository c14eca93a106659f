// Flights launched from the menus as a player launches them: the program
// run from its folder on the generated missions and the software device,
// driven by mouse and keyboard messages; each flight flies a few frames,
// ends, and lands on the screen that follows it. A new pilot who leaves the
// device alone flies on the device and mode the display set-up screen shows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/view/game_view.h"
#include "frontend/program/go_startup.h"
#include "frontend/flight/go_flight.h"
#include "frontend/home/go_home.h"
#include "frontend/screens/go_launch.h"
#include "frontend/common/go_program.h"
#include "frontend/program/menu_input.h"
#include "frontend/program/program_folder_fixture.h"
#include "frontend/program/quit_helper.h"
#include "frontend/widgets/go_boxes.h"
#include "frontend/shell/go_display.h"
#include "frontend/widgets/go_screens.h"
#include "frontend/widgets/go_text_widgets.h"
#include "platform/clock.h"
#include "platform/dynlib.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/window.h"
#include "testing/pel_fixture.h"
#include "testing/temp_dir.h"

namespace {

std::vector<std::string> boxes;
int BoxSink(const char* text, const char* caption, UINT) {
  boxes.push_back(std::string(caption ? caption : "") + ": " + (text ? text : ""));
  return IDOK;
}

// The menus run on the real clock; a flight, from its start on, on one that
// moves by whole frames with each idle tick.
DWORD now = 1000;
DWORD FakeNow() { return now; }

using gotest::At;
using gotest::Send;
using gotest::Click;
using gotest::Key;
using gotest::Type;
using gotest::Press;

// Places on the screens.
constexpr int kBarY = 454, kStartX = 276, kSinglePlayerX = 10;
constexpr int kMenuButtonY = 264, kMissionsX = 126, kInstantX = 226, kTrainingX = 326;
constexpr int kYesX = 226, kBoxY = 264;
constexpr int kSetupX = 117;  // "PC Setup" on the training screen's bar

// What a flight did.
struct Flight {
  int ticks = 0;
  bool began = false;
  bool ended = false;
  int32_t screenAfter = -1;
  uint32_t recordTime = 0;
  std::string device, mode;  // what the flight opened
  std::function<void(HWND)> after;  // what the player does once back in the menus
} flight;

std::function<void(HWND)> script;

LRESULT Flying(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == GO_MSG_IDLE_TICK) {
    ++flight.ticks;
    now += goGameView.state == FlightEnd ? 250 : 40;
    if (flight.ticks == 1) {
      if (goRenderDevice && goRenderDevice->header.name) flight.device = goRenderDevice->header.name;
      if (goRenderMode && goRenderMode->name) flight.mode = goRenderMode->name;
    }
    if (flight.ticks == 12) goGameView.state = FlightEnd;
    if (flight.ticks > 400) SendMessageA(window, WM_DESTROY, 0, 0);  // never hang the run
  }
  const LRESULT result = goFlightWindowProc(window, message, wParam, lParam);
  if (!flight.ended && GetWindowLongPtrA(window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(goWindowProc)) {
    flight.ended = true;
    flight.screenAfter = goCurrentScreen;
    if (flight.after) flight.after(window);
    qortest::PostCloseAndAnswerYes(window);
  }
  return result;
}

// Runs after a press that may have started a flight: watches it when it did.
void WatchIfFlying(HWND w) {
  if (GetWindowLongPtrA(w, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(goFlightWindowProc)) return;
  flight.began = true;
  now = GetTickCount();
  plat::SetTickSourceForTesting(FakeNow);
  SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Flying));
}

// The test's script; without a flight to watch, the program is closed.
void RunScript(HWND window) {
  if (script) script(window);
  if (!flight.began) qortest::PostCloseAndAnswerYes(window);
}

// The text shown by the display set-up screen's list whose left edge is at x:
// the device list, or the resolution list of the chosen device.
std::string ShownListText(int32_t x) {
  std::string text;
  for (const GoWidget* w = goFindScreen(GO_SCREEN_PC_SETUP)->widgets; w; w = w->next)
    if (w->type == GO_TEXT_LIST && (w->flags & GO_WIDGET_SHOWN) && w->rectangle.left >= x - 2 &&
        w->rectangle.left <= x + 2)
      text = static_cast<const GoTextList*>(w)->text;
  return text;
}

// A pilot and a game typed on the pilots screen, then the main menu.
void NewPilot(HWND w) {
  ASSERT_EQ(goCurrentScreen, GO_SCREEN_PILOTS);
  gotest::TypeNewPilot(w, "Ace");
  ASSERT_EQ(goCurrentScreen, GO_SCREEN_MAIN_MENU);
  ASSERT_TRUE(gotest::ChooseSoftwareDevice()) << "no software device at 640x480";
  Press(w, kSinglePlayerX, kBarY);
  ASSERT_EQ(goCurrentScreen, GO_SCREEN_SINGLE_PLAYER);
}

class MenuFlight : public gotest::ProgramFolderTest {
 protected:
  MenuFlight() : ProgramFolderTest(BoxSink, RunScript) {}
  void SetUp() override {
    ProgramFolderTest::SetUp();
    boxes.clear();
    flight = Flight{};
  }
  void TearDown() override {
    script = nullptr;
    plat::SetTickSourceForTesting(nullptr);
    ProgramFolderTest::TearDown();
  }
};

TEST_F(MenuFlight, ACampaignMissionFromItsBriefingFliesAndCountsItsTime) {
  script = [](HWND w) {
    NewPilot(w);
    Press(w, kMissionsX, kMenuButtonY);
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_BRIEFING);
    ASSERT_NE(goCurrentCampaignMission, nullptr);
    EXPECT_GT(goPilot.Campaign[0].WaypointCount, 1u);
    // No stores loaded: the question first, then Yes flies.
    Press(w, kStartX, kBarY);
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_YES_NO_BOX);
    Press(w, kYesX, kBoxY);
    WatchIfFlying(w);
  };
  flight.after = [](HWND) { flight.recordTime = goPilot.Campaign[0].FlightTime; };
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  ASSERT_TRUE(flight.began);
  ASSERT_TRUE(flight.ended);
  EXPECT_EQ(flight.screenAfter, 38);  // the campaign debriefing
  EXPECT_GT(flight.recordTime, 0u);
}

TEST_F(MenuFlight, ALessonFliesAndEndsBackOnTheTrainingScreen) {
  script = [](HWND w) {
    NewPilot(w);
    Press(w, kTrainingX, kMenuButtonY);
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_TRAINING);
    ASSERT_NE(goCurrentTrainingMission, nullptr);
    Press(w, kStartX, kBarY);
    WatchIfFlying(w);
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  ASSERT_TRUE(flight.began);
  ASSERT_TRUE(flight.ended);
  EXPECT_EQ(flight.screenAfter, GO_SCREEN_TRAINING);
}

TEST_F(MenuFlight, InstantActionWithNoStoresAsksThenFliesWithItsSetUp) {
  script = [](HWND w) {
    NewPilot(w);
    Press(w, kInstantX, kMenuButtonY);
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_INSTANT_SETUP);
    goPilot.InstantAction.TimeLimit = 1;
    goPilot.InstantAction.Time = 7;
    Press(w, kStartX, kBarY);
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_YES_NO_BOX);
    Press(w, kYesX, kBoxY);
    WatchIfFlying(w);
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  ASSERT_TRUE(flight.began);
  ASSERT_TRUE(flight.ended);
  EXPECT_EQ(flight.screenAfter, 51);  // the instant-action debriefing
  ASSERT_NE(goInstantSetup, nullptr);
  const auto* setup = static_cast<const InstantActionSetup*>(goInstantSetup);
  EXPECT_EQ(setup->timeLimit, 7 * 60000);
  EXPECT_NE(goPilot.InstantAction.InstantRecord.FlightTime, 0u);
}

// A new pilot leaves the device alone: the display set-up screen, opened
// from the training screen, shows the device and mode the table gives it
// (on this machine the hardware device), and the lesson started next opens
// just that device in just that mode.
TEST_F(MenuFlight, ANewPilotFliesOnTheDeviceAndModeTheSetUpScreenShows) {
  static std::string shownDevice, shownMode;
  shownDevice.clear();
  shownMode.clear();
  script = [](HWND w) {
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_PILOTS);
    gotest::TypeNewPilot(w, "Wren");
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_MAIN_MENU);
    Press(w, kSinglePlayerX, kBarY);
    Press(w, kTrainingX, kMenuButtonY);
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_TRAINING);
    Press(w, kSetupX, kBarY);
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_PC_SETUP);
    shownDevice = ShownListText(41);
    shownMode = ShownListText(426);
    Key(w, VK_ESCAPE);
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_TRAINING);
    Press(w, kStartX, kBarY);
    WatchIfFlying(w);
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  ASSERT_TRUE(flight.began);
  EXPECT_TRUE(flight.ended);
  EXPECT_FALSE(shownDevice.empty());
  EXPECT_NE(shownMode.find("640x480"), std::string::npos) << shownMode;
  EXPECT_EQ(flight.device, shownDevice);
  EXPECT_EQ(flight.mode, shownMode);
}

}  // namespace
