// The training screen (97): the current lesson's briefing, objectives and
// picture, the lesson cursor and the Start that flies it.
#include <cstring>
#include <string>

#include "frontend/screens/go_launch.h"
#include "frontend/common/go_program.h"
#include "frontend/common/go_screen_parts.h"
#include "frontend/widgets/go_choices.h"
#include "frontend/shell/go_display.h"
#include "frontend/shell/go_memory.h"
#include "frontend/shell/go_pictures.h"
#include "platform/cursor.h"

using namespace goparts;

namespace {

// Create loads all five, in this order, into the same index of t.pictures.
constexpr const char* kPictures[5] = {"TAKEOFF.TGA", "LANDING.TGA", "NAVIGATION.TGA", "ESCORT.TGA", "TARGET.TGA"};

// There is a single instance: Create fills it, and the later messages and the two goShowTraining
// functions read it. It owns the pictures, which are released with goFree.
struct Training {
  GoScreen* screen;
  GoButton *mainMenu, *setup, *start, *previous, *next;
  TextTabs tabs;
  GoPicture* picture;
  const uint32_t* pictures[5];
  const uint32_t* shown;  // the lesson's own picture, loaded for it
} t;

// Puts a and b in place of the first two "%s" of format. A null text counts as empty, and a format
// with fewer marks just takes fewer texts.
std::string Replace2(std::string format, const char* a, const char* b) {
  const std::string first = a ? a : "", second = b ? b : "";
  if (size_t at = format.find("%s"); at != std::string::npos) {
    format.replace(at, 2, first);
    // The second search starts behind the inserted text, so a "%s" inside a is left alone. With
    // "1: %s 2: %s" and a = "x%s", at is 3 and the search resumes at 6.
    if (size_t next = format.find("%s", at + first.size()); next != std::string::npos)
      format.replace(next, 2, second);
  }
  return format;
}

// Brings buttons, texts and picture in line with goCurrentTrainingMission. It does not draw, so a
// caller that changes the lesson on a visible page must repaint afterwards.
void Refresh(HWND window) {
  goUpdateTrainingButtons(t.previous, t.next);
  goShowTrainingTexts(window, t.tabs.description, t.tabs.objectives);
  goShowTrainingPicture(window, t.picture, goTrainingIndex);
}

}  // namespace

// Returns 0 without a current lesson and then leaves both panels as they were. Either panel may be
// null and is skipped.
int32_t goShowTrainingTexts(HWND window, GoWidget* description, GoWidget* objectives) {
  const GoMissionInfo* m = goCurrentTrainingMission;
  if (!m) return 0;
  // The objectives need both texts. If one is missing the panel is emptied, so nothing stays
  // behind from the lesson shown before.
  const std::string text =
      m->PrimaryObjective && m->SecondaryObjective ? Replace2(Text(223), m->PrimaryObjective, m->SecondaryObjective)
                                                   : std::string();
  if (objectives) goTextPanelSetText(window, objectives, text.c_str());
  if (description) goTextPanelSetText(window, description, m->MissionDescription ? m->MissionDescription : "");
  return 1;
}

// Takes the picture from goCurrentTrainingMission and ignores the index passed in, so the current
// lesson must be set before the call.
int32_t goShowTrainingPicture(HWND, GoWidget* widget, int32_t) {
  if (!widget) return 0;
  auto* picture = static_cast<GoPicture*>(widget);
  // Each loaded lesson picture is owned by t.shown and freed before the next one takes its place.
  // Without a lesson or a screenshot it stays null, and the widget is given null.
  if (t.shown) goFree(t.shown);
  t.shown = nullptr;
  const GoMissionInfo* m = goCurrentTrainingMission;
  if (m && m->Screenshot) t.shown = goLoadPicture(m->Screenshot, 269, 269);
  goSetPicture(picture, t.shown, nullptr, 269, 269);
  return 1;
}

// The meaning of p and q depends on the message: on create they are background and style, on
// activate a zero q means leaving, and on a command p is the widget that was used.
int32_t goScreenTraining(HWND window, int32_t message, intptr_t p, intptr_t q) {
  switch (message) {
    case GO_MSG_CREATE: {
      const auto* style = reinterpret_cast<const GoStyle*>(q);
      // Forgets all earlier pointers without freeing them, so a destroy has to come before a
      // second create.
      t = Training{};
      GoScreen* s = t.screen = goCreateScreen(GO_SCREEN_TRAINING, 0, 0, GO_DISPLAY_WIDTH, GO_DISPLAY_HEIGHT,
                                              reinterpret_cast<GoBackground*>(p), goScreenTraining);
      goAddScreenPanel(s, 0, 0, 640, 26, GO_PANEL_RAISED);
      goAddScreenPanel(s, 0, 450, 640, 30, GO_PANEL_RAISED);
      goAddScreenPanel(s, 20, 59, 600, 360, GO_PANEL_RAISED);
      // The tab spans y 40 to 61 and so overlaps the page panel, which starts at 59, by two
      // pixels. With its open bottom the two look like one sheet.
      goAddScreenPanel(s, 20, 40, 100, 21, GO_PANEL_OPEN_BOTTOM);
      AddLowTabPanels(s, &t.tabs);
      goAddScreenPanel(s, 40, 99, 270, 300, GO_PANEL_RAISED);
      goAddScreenPanel(s, 47, 106, 256, 286, GO_PANEL_SUNKEN_DARK);
      AddTallTabPanels(s, &t.tabs);
      // Leaves a frame of three pixels around the 269 by 269 picture placed at 330, 110.
      goAddScreenPanel(s, 327, 107, 275, 275, GO_PANEL_SUNKEN_DARK);
      Label(s, 20, 42, 100, 18, style, 304, kBright, 5);
      t.mainMenu = Button(s, 10, style, 178);
      t.setup = Button(s, 117, style, 229);
      t.start = Button(s, 276, InFont(style, goFontLarge), 288);
      t.previous = Button(s, 435, style, 250);
      t.next = Button(s, 542, style, 207);
      CreateTextTabs(s, style, &t.tabs, 280);
      for (int i = 0; i < 5; ++i) t.pictures[i] = goLoadPicture(kPictures[i], 269, 269);
      t.picture = goCreatePicture(s, 330, 110, 269, 269, style);
      // Stands in until the first activation, when Refresh puts the lesson's own picture here.
      goSetPicture(t.picture, t.pictures[0], nullptr, 269, 269);
      return 1;
    }
    case GO_MSG_DESTROY:
      // The pointers are cleared as they are freed, so a repeated destroy frees nothing twice.
      for (const uint32_t*& picture : t.pictures) {
        if (picture) goFree(picture);
        picture = nullptr;
      }
      if (t.shown) goFree(t.shown);
      t.shown = nullptr;
      return 0;
    case GO_MSG_ACTIVATE:
      if (q == 0) {
        GoTo(GO_SCREEN_MAIN_MENU);
        return 0;
      }
      if (t.screen) t.screen->focused = t.start;
      Refresh(window);
      return 0;
    case GO_MSG_AFTER_DRAW: {
      if (!goCurrentTrainingMission || !goCurrentTrainingMission->Title) return 0;
      // Covers the same area as the raised panel along the top. The title has no label widget and
      // is therefore drawn anew after each draw of the screen.
      static const RECT bar{0, 0, 640, 26};
      goDrawText(goCurrentTrainingMission->Title, &bar, goFontLarge, kBright, 5);
      return 0;
    }
    case GO_MSG_COMMAND: {
      const auto* w = reinterpret_cast<GoWidget*>(p);
      if (w == t.mainMenu) {
        GoTo(GO_SCREEN_MAIN_MENU);
      } else if (w == t.setup) {
        goReturnScreen = GO_SCREEN_TRAINING;
        GoTo(GO_SCREEN_PC_SETUP);
      } else if (w == t.start) {
        goSavePilot(&goPilot);
        // ShowCursor lowers a counter and returns its new value, and the cursor disappears only
        // below zero. From a counter of 1 the calls return 0 and then -1, which ends the loop.
        while (ShowCursor(FALSE) >= 0) {
        }
        // Read before GoTo switches to the loading screen, so that the flight's return leads to
        // this page.
        goReturnScreen = goCurrentScreen;
        GoTo(GO_SCREEN_LOADING);
        goStartTraining(window ? window : goWindow, 1, 0);
      } else if (w == t.previous || w == t.next) {
        GoMissionInfo* to = goCurrentTrainingMission
                                ? (w == t.previous ? goCurrentTrainingMission->Previous : goCurrentTrainingMission->Next)
                                : nullptr;
        // At either end of the lesson list there is no neighbour, and lesson, index and display
        // stay unchanged.
        if (!to) return 0;
        goCurrentTrainingMission = to;
        // Index and mission pointer must move together, as Refresh uses both.
        goTrainingIndex += w == t.previous ? -1 : 1;
        Refresh(window);
        Repaint(window);
      } else if (PageTab(&t.tabs, w)) {
        Repaint(window);
      }
      return 0;
    }
    default: return 0;
  }
}
