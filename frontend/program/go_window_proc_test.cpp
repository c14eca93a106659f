#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/loader/loader.h"
#include "engine/net/network.h"
#include "frontend/program/go_startup.h"
#include "frontend/common/go_program.h"
#include "frontend/widgets/go_boxes.h"
#include "frontend/shell/go_neighbours.h"
#include "frontend/widgets/go_widgets.h"
#include "frontend/shell/go_display.h"
#include "frontend/shell/shell_fixture.h"
#include "frontend/widgets/go_transition.h"
#include "platform/dynlib.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "platform/resources.h"
#include "platform/window.h"

namespace {

std::vector<int32_t> heard;  // the test screen's messages other than drawing

int32_t Listening(HWND, int32_t message, intptr_t, intptr_t) {
  if (message != GO_MSG_AFTER_DRAW) heard.push_back(message);
  return 0;
}
int32_t Credits(HWND, int32_t message, intptr_t, intptr_t) {
  if (message == GO_MSG_ACTIVATE) heard.push_back(-25);
  return 0;
}

LPARAM At(int x, int y) { return static_cast<LPARAM>((y << 16) | x); }

class WindowProc : public shelltest::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    heard.clear();
    goTypedBuffer[0] = '\0';
    goCheatMode = 0;
    goDefaultOptions();
    goFontLarge = large_;
    screen_ = goCreateScreen(40, 0, 0, 640, 480, MakeBackground(), Listening);
    goCreateScreen(GO_SCREEN_CREDITS, 0, 0, 640, 480, MakeBackground(), Credits);
    other_ = goCreateButton(screen_, 300, 300, 88, 22, &style_, "Other");
    button_ = goCreateButton(screen_, 100, 100, 88, 22, &style_, "Go");
    // A label lying over the button, newer than it.
    goCreateLabel(screen_, 90, 95, 120, 40, &style_, "over", GO_WHITE_TEXT, 5);
    goSetScreen(40);
    heard.clear();
  }
  void TearDown() override {
    goFontLarge = nullptr;
    ShellTest::TearDown();
  }
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return goWindowProc(window_.handle(), message, wParam, lParam);
  }
  int Commands() const { return static_cast<int>(std::count(heard.begin(), heard.end(), GO_MSG_COMMAND)); }
  void Type(const char* text) {
    for (const char* p = text; *p; ++p) Send(WM_CHAR, static_cast<unsigned char>(*p));
  }

  GoScreen* screen_ = nullptr;
  GoButton* button_ = nullptr;
  GoButton* other_ = nullptr;
};

TEST_F(WindowProc, AClickReachesTheButtonUnderALabelButNotOnItsBorder) {
  Send(WM_LBUTTONDOWN, MK_LBUTTON, At(100, 110));  // the left edge: outside
  EXPECT_EQ(goActiveWidget, nullptr);
  EXPECT_EQ(goMouse.buttons & GO_MOUSE_LEFT, GO_MOUSE_LEFT);
  Send(WM_LBUTTONUP, 0, At(100, 110));

  Send(WM_LBUTTONDOWN, MK_LBUTTON, At(101, 110));
  EXPECT_EQ(goActiveWidget, button_);
  EXPECT_EQ(screen_->focused, button_);
  Send(WM_LBUTTONUP, 0, At(101, 110));
  EXPECT_EQ(Commands(), 1);
  EXPECT_EQ(goMouse.previousX, 101);
  EXPECT_EQ(goMouse.buttons & GO_MOUSE_LEFT, 0);
}

TEST_F(WindowProc, AGreyedButtonTakesNoClickAndTheFocusStays) {
  screen_->focused = other_;
  button_->flags |= GO_WIDGET_GREYED;
  Send(WM_LBUTTONDOWN, MK_LBUTTON, At(120, 110));
  EXPECT_EQ(goActiveWidget, nullptr);
  EXPECT_EQ(screen_->focused, other_);
}

TEST_F(WindowProc, HeldEnterFiresTheFocusedButtonOnce) {
  screen_->focused = button_;
  goMouse.x = 5;
  goMouse.y = 6;
  Send(WM_KEYDOWN, VK_RETURN, 1);
  EXPECT_EQ(goActiveWidget, button_);
  Send(WM_KEYDOWN, VK_RETURN, 1 | (1 << 30));  // repeats
  Send(WM_KEYDOWN, VK_RETURN, 1 | (1 << 30));
  Send(WM_KEYUP, VK_RETURN, static_cast<LPARAM>(0xC0000001u));
  EXPECT_EQ(Commands(), 1);
  EXPECT_EQ(goMouse.x, 5);  // the pointer is put back
  EXPECT_EQ(goMouse.y, 6);

  // A focused widget without a mouse-down slot is skipped.
  button_->mouseDown = nullptr;
  goActiveWidget = nullptr;
  Send(WM_KEYDOWN, VK_RETURN, 1);
  EXPECT_EQ(goActiveWidget, nullptr);
}

TEST_F(WindowProc, EscapeReactivatesAndTabMovesTheFocus) {
  screen_->focused = button_;
  Send(WM_KEYDOWN, VK_ESCAPE, 1);
  EXPECT_EQ(heard, std::vector<int32_t>{GO_MSG_ACTIVATE});
  Send(WM_KEYDOWN, VK_TAB, 1);
  EXPECT_NE(screen_->focused, button_);
}

TEST_F(WindowProc, TheCheatCodeTypedTwiceTurnsCheatModeOnAndOff) {
  Type("xxVORMA");
  EXPECT_EQ(goCheatMode, 0);
  Type("K");
  EXPECT_EQ(goCheatMode, 1);
  EXPECT_STREQ(goTypedBuffer, "");
  Type("VORMAK");
  EXPECT_EQ(goCheatMode, 0);
  EXPECT_EQ(goCurrentScreen, 40);
}

TEST_F(WindowProc, CreditsTypedOpenTheCreditsThatReturnToTheMainMenu) {
  Type("CREDIT");
  EXPECT_EQ(goCurrentScreen, 40);
  EXPECT_EQ(goTypedChar(window_.handle(), 'S'), 1);
  EXPECT_EQ(goCurrentScreen, GO_SCREEN_CREDITS);
  EXPECT_EQ(goReturnScreen, GO_SCREEN_MAIN_MENU);
  EXPECT_EQ(heard.back(), -25);
}

// The pixels of the display's picture outside (or inside) an area that
// differ between two pictures.
int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, const RECT& area, bool inside) {
  if (a.size() != b.size() || a.size() != 640u * 480u) return -1;
  int n = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const bool in = x >= area.left && x < area.right && y >= area.top && y < area.bottom;
      if (in == inside && a[static_cast<size_t>(y) * 640 + x] != b[static_cast<size_t>(y) * 640 + x]) ++n;
    }
  return n;
}

// The window's client pixels, when its client area is 640 x 480.
std::vector<uint32_t> WindowPixels(HWND window) {
  std::vector<uint32_t> pixels;
  int width = 0, height = 0;
  plat::ReadWindowPixels(window, &pixels, &width, &height);
  return width == 640 && height == 480 ? pixels : std::vector<uint32_t>{};
}

// Switched away, the front end gives its display back: uncovered meanwhile,
// the window is painted with what it showed. A box opened while it is away
// comes up, once it is in front again, over the popup it belongs to, with
// the popup and the screen under it as they were around it; answered, the
// display is as before the switch.
TEST_F(WindowProc, ASwitchedAwayWindowIsPaintedWhenUncoveredAndItsBoxComesUpOverItsScreen) {
  GoBackground* background = MakeBackground();
  goScreenOKBox(window_.handle(), GO_MSG_CREATE, reinterpret_cast<intptr_t>(background),
                reinterpret_cast<intptr_t>(&style_));
  GoScreen* popup = goCreateScreen(41, 64, 165, 512, 150, background, Listening);
  goAddScreenPanel(popup, 64, 165, 512, 150, GO_PANEL_RAISED);
  goScreenTransition(40);
  goSetScreen(41);
  goScreenTransition(41);
  const std::vector<uint32_t> before = Shown();
  goRunning = 1;

  Send(WM_ACTIVATEAPP, FALSE);
  ASSERT_EQ(goWorkSurface, nullptr);
  Send(WM_PAINT);  // uncovered by the window in front
  EXPECT_EQ(Differing(WindowPixels(window_.handle()), before, RECT{}, false), 0) << "not painted";

  ASSERT_EQ(goMessageBox(window_.handle(), "Away", "Said while away"), 1);
  Send(WM_ACTIVATEAPP, TRUE);
  Send(WM_PAINT);  // as the new display mode asks
  const RECT box = goOKBoxState.screen->rectangle;
  ASSERT_LT(box.right - box.left, 512) << "the popup shows beside the box";
  const std::vector<uint32_t> shown = Shown();
  EXPECT_EQ(Differing(shown, before, box, false), 0) << "around the box";
  EXPECT_GT(Differing(shown, before, box, true), 1000) << "the box";

  Send(WM_KEYDOWN, VK_RETURN, 1);
  Send(WM_KEYUP, VK_RETURN, 0);
  EXPECT_EQ(goCurrentScreen, 41);
  EXPECT_EQ(Differing(Shown(), before, RECT{}, false), 0);
  goRunning = 0;
}

// Switched away, the window shows at once what a lobby event changed (a
// button the event greys, a box it opens), painted as the display shows it
// once the window is in front again.
TEST_F(WindowProc, WhatALobbyEventChangesWhileSwitchedAwayIsPaintedIntoTheWindow) {
  goScreenOKBox(window_.handle(), GO_MSG_CREATE, reinterpret_cast<intptr_t>(MakeBackground()),
                reinterpret_cast<intptr_t>(&style_));
  goScreenTransition(40);
  const std::vector<uint32_t> before = Shown();
  goRunning = 1;
  Send(WM_ACTIVATEAPP, FALSE);
  ASSERT_EQ(goWorkSurface, nullptr);

  // An event the front end takes nothing from stands for one whose handling
  // changed the screen.
  other_->flags |= GO_WIDGET_GREYED;
  Send(WM_APP, GAMEINFOCHANGE, 0);
  EXPECT_EQ(goWorkSurface, nullptr) << "still switched away";
  const std::vector<uint32_t> greyed = WindowPixels(window_.handle());
  const RECT button = other_->rectangle;
  EXPECT_GT(Differing(greyed, before, button, true), 0) << "the greyed button";
  EXPECT_EQ(Differing(greyed, before, button, false), 0) << "the rest as it was";

  ASSERT_EQ(goMessageBox(window_.handle(), "Away", "Said while away"), 1);
  Send(WM_APP, GAMEINFOCHANGE, 0);
  const std::vector<uint32_t> boxed = WindowPixels(window_.handle());
  const RECT box = goOKBoxState.screen->rectangle;
  EXPECT_GT(Differing(boxed, greyed, box, true), 1000) << "the box";

  Send(WM_ACTIVATEAPP, TRUE);
  Send(WM_PAINT);  // as the new display mode asks
  EXPECT_EQ(Differing(Shown(), boxed, RECT{}, false), 0) << "in front as it was painted away";
  Send(WM_KEYDOWN, VK_RETURN, 1);
  Send(WM_KEYUP, VK_RETURN, 0);
  EXPECT_EQ(goCurrentScreen, 40);
  EXPECT_EQ(Differing(Shown(), greyed, RECT{}, false), 0) << "the box answered";
  goRunning = 0;
}

TEST_F(WindowProc, TheTypedBufferKeepsTheLast255Characters) {
  for (int i = 0; i < 300; ++i) Send(WM_CHAR, 'a' + i % 26);
  EXPECT_EQ(std::strlen(goTypedBuffer), 255u);
  EXPECT_EQ(goTypedBuffer[254], 'a' + 299 % 26);
}

TEST(Resources, TheUsersLanguageOrEnglish) {
  HMODULE data = LoadLibraryA("datafile_qor.dll");
  ASSERT_NE(data, nullptr);
  struct Case {
    LANGID language;
    int id;
    const char* text;
  } cases[] = {
      {0x0807, 357, "Ja"},           // German (Switzerland)
      {0x040A, 357, "Yes"},          // Spanish: English
      {0x0C0C, 358, "Non"},          // French (Canada)
      {0x0409, 15, "Madagascar|Rift Valley|Ethiopia|Morocco|"},
      {0x0407, 89, nullptr},         // empty in every language
      {0x0409, 5000, nullptr},       // no such block
  };
  for (const Case& c : cases) {
    plat::SetLanguageForTesting(c.language);
    const char* text = goGetString(data, c.id);
    if (c.text) {
      EXPECT_STREQ(text, c.text) << c.id;
    } else {
      EXPECT_EQ(text, nullptr) << c.id;
    }
  }
  plat::SetLanguageForTesting(0x0407);
  uint32_t bytes = 0;
  const auto* german = static_cast<const char*>(goFindFileResource(data, "TRAININGINFO.TXT", &bytes));
  ASSERT_NE(german, nullptr);
  EXPECT_NE(std::string(german, bytes).find("Landung"), std::string::npos);
  EXPECT_EQ(goFindFileResource(data, "NOSUCH.TGA", &bytes), nullptr);
  EXPECT_EQ(bytes, 0u);
  plat::SetLanguageForTesting(0);

  // The four fonts load at their cell sizes; "!" is two pixels wide in the
  // normal font.
  pelDataFileRecord record{};
  record.module = data;
  goDataFile = &record;
  goLoadFonts();
  struct Cells {
    GoFont* font;
    int32_t width, height;
  } cells[] = {{goFontLarge, 20, 22}, {goFontNormal, 16, 15}, {goFontSmall, 20, 13}, {goFontTiny, 14, 8}};
  for (const Cells& c : cells) {
    int32_t w = 0, h = 0;
    ASSERT_EQ(goFontCellSize(c.font, &w, &h), 1);
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
  }
  int32_t glyph = 0;  // "!" is the first glyph: its width is where the first marker stands
  while (goFontNormal->pixels[glyph] != GO_FONT_MARKER) ++glyph;
  EXPECT_EQ(glyph, 2);
  EXPECT_EQ(goTextWidth("!", goFontNormal), 3);  // and one pixel of spacing
  goDataFile = nullptr;
  goFontLarge = goFontNormal = goFontSmall = goFontTiny = nullptr;
  goFreeAll();
  FreeLibrary(data);
}

}  // namespace
