// The single-player screens as a player meets them, through the whole
// program: the mission title, the briefing map zoomed in and out, the
// weapons page after a preset, the instant-action set-up's sliders and
// summary, Esc in an open drop-down of the PC set-up, each lesson's briefing
// and the instant-action debriefing of a flight with kills. The pictures are
// compared with references kept beside the test.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "frontend/common/go_program.h"
#include "frontend/common/go_screen_ids.h"
#include "frontend/missions/go_mission_info.h"
#include "frontend/pilots/go_pilot.h"
#include "frontend/program/menu_input.h"
#include "frontend/program/program_folder_fixture.h"
#include "frontend/program/quit_helper.h"
#include "frontend/screens/go_launch.h"
#include "frontend/screens/go_loadout.h"
#include "frontend/shell/go_display.h"
#include "frontend/widgets/go_map.h"
#include "frontend/widgets/go_screens.h"
#include "frontend/widgets/go_sliders.h"
#include "frontend/widgets/go_text_widgets.h"
#include "frontend/widgets/go_widget_support.h"
#include "platform/input.h"
#include "testing/reference_image.h"

namespace screens_flow {

using gotest::Click;
using gotest::Key;
using gotest::Press;
using gotest::Send;

constexpr int kBarY = 454, kSinglePlayerX = 10;
constexpr int kMenuButtonY = 264, kMissionsX = 126, kInstantX = 226, kTrainingX = 326;
constexpr int kNextX = 542, kSetupX = 117;
constexpr int32_t kScreenCampaignWeapons = 35, kScreenInstantDebrief = 51;

std::function<void(HWND)> script;
void RunScript(HWND window) {
  if (script) script(window);
  qortest::PostCloseAndAnswerYes(window);
}
int BoxSink(const char*, const char*, UINT) { return IDOK; }

// The widgets of a screen of one type, in the screen's list order (newest
// first).
template <class W>
std::vector<W*> All(int32_t screen, int32_t type) {
  std::vector<W*> out;
  GoScreen* s = goFindScreen(screen);
  for (GoWidget* w = s ? s->widgets : nullptr; w; w = w->next)
    if (w->type == type) out.push_back(static_cast<W*>(w));
  return out;
}

// The shown widget of a type whose rectangle holds a point of the screen.
template <class W>
W* Find(int32_t screen, int32_t type, int x, int y) {
  for (W* w : All<W>(screen, type))
    if ((w->flags & GO_WIDGET_SHOWN) && w->rectangle.left <= x && x < w->rectangle.right &&
        w->rectangle.top <= y && y < w->rectangle.bottom)
      return w;
  return nullptr;
}

std::string PanelText(const GoTextPanel* p) { return p && p->text ? p->text : ""; }

// Whether two shown pictures differ inside a rectangle of the display.
bool Differs(const qortest::Image& a, const qortest::Image& b, const RECT& r) {
  if (a.width != b.width || a.height != b.height || a.width <= 0) return true;
  for (int y = r.top; y < r.bottom && y < a.height; ++y)
    for (int x = r.left; x < r.right && x < a.width; ++x)
      for (int c = 0; c < 3; ++c) {
        const size_t i = (static_cast<size_t>(y) * a.width + x) * 3 + c;
        if (a.rgb[i] != b.rgb[i]) return true;
      }
  return false;
}

// The current screen drawn afresh and shown, then compared.
bool Shows(const char* reference) {
  goDrawScreen(goCurrentScreen, goBackSurface);
  goUpdate();
  return qortest::MatchesReference(gotest::Capture(), reference);
}

void NewPilotToSinglePlayer(HWND w) {
  ASSERT_EQ(goCurrentScreen, GO_SCREEN_PILOTS);
  gotest::TypeNewPilot(w, "Ace");
  ASSERT_EQ(goCurrentScreen, GO_SCREEN_MAIN_MENU);
  Press(w, kSinglePlayerX, kBarY);
  ASSERT_EQ(goCurrentScreen, GO_SCREEN_SINGLE_PLAYER);
}

class ScreensFlow : public gotest::ProgramFolderTest {
 protected:
  ScreensFlow() : ProgramFolderTest(BoxSink, RunScript) {}
  void TearDown() override {
    script = nullptr;
    ProgramFolderTest::TearDown();
  }
};

TEST_F(ScreensFlow, TheBriefingTitleKeepsItsSpacesAndTheMapZoomsPictureAndRouteTogether) {
  script = [](HWND w) {
    NewPilotToSinglePlayer(w);
    Press(w, kMissionsX, kMenuButtonY);
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_BRIEFING);
    ASSERT_NE(goCurrentCampaignMission, nullptr);
    EXPECT_STREQ(goCurrentCampaignMission->Title, "Morocco 1: Airfield Strike");
    EXPECT_TRUE(Shows("frontend/home/testdata/briefing_title.png"));
    GoMap* map = Find<GoMap>(GO_SCREEN_BRIEFING, GO_MAP, 400, 200);
    ASSERT_NE(map, nullptr);
    ASSERT_GE(goMapRouteLength(map), 2);
    // Zoomed in on the route's first waypoint and out to the whole map: the
    // waypoint stays on the same spot of the picture either way.
    const GoMapWaypoint first = map->route[0];
    map->centreX = first.x / 65536;
    map->centreY = 512 - first.y / 65536;
    map->zoom = 352;
    EXPECT_TRUE(Shows("frontend/home/testdata/briefing_map_in.png"));
    map->zoom = 0;
    EXPECT_TRUE(Shows("frontend/home/testdata/briefing_map_out.png"));
  };
  EXPECT_EQ(Run(), 0);
}

TEST_F(ScreensFlow, TheWeaponsPageAfterAPresetAndTheListThatRemembersIt) {
  script = [](HWND w) {
    NewPilotToSinglePlayer(w);
    Press(w, kMissionsX, kMenuButtonY);
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_BRIEFING);
    Click(w, 170, 50);  // the Weapons & Fuel tab
    ASSERT_EQ(goCurrentScreen, kScreenCampaignWeapons);
    GoTextList* presets = Find<GoTextList>(kScreenCampaignWeapons, GO_TEXT_LIST, 500, 390);
    ASSERT_NE(presets, nullptr);
    EXPECT_STREQ(presets->text, "Clear");
    // Open the list and pick "Missiles", its second row.
    Click(w, 597, 394);
    const int rowHeight = goCellHeight(presets->font) - 1;
    Click(w, 450, presets->listArea.top + rowHeight + rowHeight / 2);
    EXPECT_STREQ(presets->text, "Missiles");
    EXPECT_TRUE(Shows("frontend/home/testdata/weapons_missiles.png"));
    // Away to the briefing and back: the list still names the preset.
    Click(w, 70, 50);
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_BRIEFING);
    Click(w, 170, 50);
    ASSERT_EQ(goCurrentScreen, kScreenCampaignWeapons);
    EXPECT_STREQ(presets->text, "Missiles");
  };
  EXPECT_EQ(Run(), 0);
}

TEST_F(ScreensFlow, TheBackgroundTextFollowsTheEnemyForcesSliders) {
  script = [](HWND w) {
    NewPilotToSinglePlayer(w);
    Press(w, kInstantX, kMenuButtonY);
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_INSTANT_SETUP);
    GoTextPanel* summary = Find<GoTextPanel>(GO_SCREEN_INSTANT_SETUP, GO_TEXT_PANEL, 100, 200);
    ASSERT_NE(summary, nullptr);
    ASSERT_NE(PanelText(summary).find("Planes: 4 (4 on map)"), std::string::npos) << PanelText(summary);
    GoSlider* planes = Find<GoSlider>(GO_SCREEN_INSTANT_SETUP, GO_SLIDER, 440, 297);
    ASSERT_NE(planes, nullptr);
    // The thumb dragged to the end of the "Max on map" track: the total
    // follows it up, and the text says so at once.
    const qortest::Image before = gotest::Capture();
    const int y = (planes->thumb.top + planes->thumb.bottom) / 2;
    const int x = (planes->thumb.left + planes->thumb.right) / 2;
    Send(w, WM_MOUSEMOVE, 0, gotest::At(x, y));
    Send(w, WM_LBUTTONDOWN, MK_LBUTTON, gotest::At(x, y));
    for (int dx = 10; dx <= 80; dx += 10) Send(w, WM_MOUSEMOVE, MK_LBUTTON, gotest::At(x + dx, y));
    Send(w, WM_LBUTTONUP, 0, gotest::At(x + 80, y));
    EXPECT_EQ(goPilot.InstantAction.NumberOfPlanes, 16);
    EXPECT_EQ(goPilot.InstantAction.TotalPlanes, 16);
    EXPECT_NE(PanelText(summary).find("Planes: 16 (16 on map)"), std::string::npos) << PanelText(summary);
    // And the display shows it during the drag, without a repaint of the
    // screen: the summary's lines and the total's thumb have changed there.
    const qortest::Image after = gotest::Capture();
    EXPECT_TRUE(Differs(before, after, summary->rectangle)) << "the summary on the display";
    GoSlider* planesTotal = Find<GoSlider>(GO_SCREEN_INSTANT_SETUP, GO_SLIDER, 530, 297);
    ASSERT_NE(planesTotal, nullptr);
    EXPECT_TRUE(Differs(before, after, planesTotal->rectangle)) << "the total's thumb on the display";
    // The ships' total dragged to nothing takes the row out of the text.
    GoSlider* ships = Find<GoSlider>(GO_SCREEN_INSTANT_SETUP, GO_SLIDER, 530, 397);
    ASSERT_NE(ships, nullptr);
    const int sx = (ships->thumb.left + ships->thumb.right) / 2, sy = (ships->thumb.top + ships->thumb.bottom) / 2;
    Send(w, WM_MOUSEMOVE, 0, gotest::At(sx, sy));
    Send(w, WM_LBUTTONDOWN, MK_LBUTTON, gotest::At(sx, sy));
    for (int dx = 10; dx <= 60; dx += 10) Send(w, WM_MOUSEMOVE, MK_LBUTTON, gotest::At(sx - dx, sy));
    Send(w, WM_LBUTTONUP, 0, gotest::At(sx - 60, sy));
    EXPECT_EQ(goPilot.InstantAction.TotalShips, 0);
    EXPECT_EQ(PanelText(summary).find("Ships:"), std::string::npos) << PanelText(summary);
  };
  EXPECT_EQ(Run(), 0);
}

TEST_F(ScreensFlow, EscInAnOpenDropDownClosesTheListNotTheScreen) {
  script = [](HWND w) {
    NewPilotToSinglePlayer(w);
    Press(w, kInstantX, kMenuButtonY);
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_INSTANT_SETUP);
    Press(w, kSetupX, kBarY);
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_PC_SETUP);
    GoTextList* devices = Find<GoTextList>(GO_SCREEN_PC_SETUP, GO_TEXT_LIST, 100, 115);
    ASSERT_NE(devices, nullptr);
    const std::string chosen = devices->text;
    Click(w, devices->arrowArea.left + 3, devices->arrowArea.top + 3);
    ASSERT_TRUE(devices->flags & GO_WIDGET_PRESSED) << "the list opens";
    Key(w, VK_ESCAPE);
    EXPECT_EQ(goCurrentScreen, GO_SCREEN_PC_SETUP);
    EXPECT_FALSE(devices->flags & GO_WIDGET_PRESSED) << "Esc closes the list";
    EXPECT_EQ(devices->text, chosen);
    EXPECT_EQ(goActiveWidget, nullptr);
    // With the list closed, Esc is the screen's own "back" again.
    Key(w, VK_ESCAPE);
    EXPECT_EQ(goCurrentScreen, GO_SCREEN_INSTANT_SETUP);
  };
  EXPECT_EQ(Run(), 0);
}

TEST_F(ScreensFlow, EachLessonHasItsOwnBriefingAndPicture) {
  script = [](HWND w) {
    NewPilotToSinglePlayer(w);
    Press(w, kTrainingX, kMenuButtonY);
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_TRAINING);
    const char* const names[5] = {"takeoff", "landing", "navigation", "escort", "air_to_air"};
    std::vector<std::string> briefings;
    for (int lesson = 0; lesson < 5; ++lesson) {
      ASSERT_NE(goCurrentTrainingMission, nullptr);
      std::vector<GoTextPanel*> panels = All<GoTextPanel>(GO_SCREEN_TRAINING, GO_TEXT_PANEL);
      ASSERT_EQ(panels.size(), 2u);
      std::string texts;
      for (GoTextPanel* p : panels) texts += PanelText(p) + "|";
      EXPECT_EQ(texts.find("A lesson over"), std::string::npos) << texts;
      EXPECT_EQ(texts.find("Objective:\n  0"), std::string::npos) << texts;
      briefings.push_back(texts);
      EXPECT_TRUE(Shows((std::string("frontend/home/testdata/lesson_") + names[lesson] + ".png").c_str()));
      Press(w, kNextX, kBarY);
    }
    for (size_t i = 1; i < briefings.size(); ++i) EXPECT_NE(briefings[i], briefings[i - 1]);
  };
  EXPECT_EQ(Run(), 0);
}

TEST_F(ScreensFlow, TheInstantActionDebriefingListsTheKills) {
  script = [](HWND w) {
    NewPilotToSinglePlayer(w);
    Press(w, kInstantX, kMenuButtonY);
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_INSTANT_SETUP);
    // The record as the end of a flight leaves it: 21 minutes 7 seconds in
    // the air, two MiG-19s, a tank and a structure down.
    GoCampaignMission& record = goPilot.InstantAction.InstantRecord;
    record.FlightTime = (21 * 60 + 7) * 1000;
    record.Results[13] = 2;
    record.Results[36] = 1;
    record.Results[0] = 1;
    goSetScreen(GO_SCREEN_INSTANT_SETUP);  // activated again: the tab shows
    Click(w, 270, 50);  // the Debriefing tab, shown now that there was a flight
    ASSERT_EQ(goCurrentScreen, kScreenInstantDebrief);
    GoTextPanel* kills = Find<GoTextPanel>(kScreenInstantDebrief, GO_TEXT_PANEL, 400, 300);
    ASSERT_NE(kills, nullptr);
    EXPECT_NE(PanelText(kills).find("2 MiG-19 Farmers"), std::string::npos) << PanelText(kills);
    EXPECT_TRUE(Shows("frontend/home/testdata/instant_debriefing.png"));
  };
  EXPECT_EQ(Run(), 0);
}

}  // namespace screens_flow
