/*
 * Checks how screens choose their focus, become current, reach the display through transitions and
 * repaint single areas, and how buttons and labels behave on them. Handlers push each message they
 * get into the shared list heard, which the fixture empties before a test. A typical test builds a
 * screen with its widgets, makes it current with goSetScreen and, where it needs pixels, calls
 * goScreenTransition. It then compares return values, recorded messages, presented pictures and
 * played sounds.
 */
#include "frontend/widgets/go_screens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/shell/go_neighbours.h"
#include "frontend/widgets/go_transition.h"
#include "frontend/widgets/go_widgets.h"
#include "frontend/shell/shell_fixture.h"

namespace {

using shelltest::ShellTest;

// What the screen handlers of a test were told, in order.
struct Heard {
  int32_t screen, message;
  intptr_t p, q;
};
std::vector<Heard> heard;

// The id is a template argument because a handler is a plain function without state, so each
// instance can still say which screen it stood for.
template <int Id>
int32_t Recorder(HWND, int32_t message, intptr_t p, intptr_t q) {
  heard.push_back({Id, message, p, q});
  return 0;
}

class GoScreenTest : public ShellTest {
 protected:
  // heard lives outside the fixture, so without the clearing a test would also see the messages of
  // the one before it.
  void SetUp() override {
    ShellTest::SetUp();
    heard.clear();
    background_ = MakeBackground();
  }
  // Screens made here record 0 as their screen whatever their id is. A test that must tell screens
  // apart passes its own Recorder or lambda.
  GoScreen* Full(int32_t id) { return goCreateScreen(id, 0, 0, 640, 480, background_, Recorder<0>); }
  // Keeps the order of arrival, so a test can count one kind of message without depending on the
  // others sent in between.
  static std::vector<Heard> Messages(int32_t message) {
    std::vector<Heard> out;
    for (const Heard& h : heard)
      if (h.message == message) out.push_back(h);
    return out;
  }

  GoBackground* background_ = nullptr;
};

TEST_F(GoScreenTest, FocusWalksTabsAndButtonsAndWrapsAround) {
  GoScreen* s = Full(5);
  GoButton* oldest = goCreateButton(s, 10, 10, 50, 20, &style_, "1");
  goCreateLabel(s, 10, 40, 50, 20, &style_, "label", 0xFFFFFFFF, 0);
  GoButton* middle = goCreateButton(s, 10, 70, 50, 20, &style_, "2");
  GoButton* newest = goCreateButton(s, 10, 100, 50, 20, &style_, "3");
  // Greyed before goSetScreen picks the focus, so the choice falls on the next newest widget that
  // can take it, middle.
  newest->flags |= GO_WIDGET_GREYED;

  goSetScreen(5);
  EXPECT_EQ(s->focused, middle) << "the newest eligible widget";
  struct Step {
    int32_t forward;
    GoWidget* focus;
  } steps[] = {{1, oldest}, {1, middle}, {0, oldest}, {0, middle}};
  // With the label and the greyed button passed over, two widgets remain and a move either way
  // leads from one to the other. Two moves each way therefore include a wrap in both directions.
  for (const Step& step : steps) {
    EXPECT_EQ(goFocusNext(s, step.forward), 1);
    EXPECT_EQ(s->focused, step.focus);
  }

  // A hidden widget keeps the focus until the next move, which passes it by.
  goHideWidget(middle);
  EXPECT_EQ(s->focused, middle);
  goFocusNext(s, 1);
  EXPECT_EQ(s->focused, oldest);
  goFocusNext(s, 1);
  EXPECT_EQ(s->focused, oldest) << "the only eligible widget keeps it";

  // A screen without widgets reports 0 and keeps a null focus.
  GoScreen* empty = Full(6);
  EXPECT_EQ(goFocusNext(empty, 1), 0);
  EXPECT_EQ(empty->focused, nullptr);
}

TEST_F(GoScreenTest, OneButtonBeforeLabelsKeepsTheFocus) {
  GoScreen* s = Full(5);
  goCreateLabel(s, 10, 40, 50, 20, &style_, "a", 0xFFFFFFFF, 0);
  GoButton* only = goCreateButton(s, 10, 10, 50, 20, &style_, "1");
  goSetScreen(5);
  ASSERT_EQ(s->focused, only);
  // The search has to pass the label in both directions and come back to the button it started
  // from, not end with no focus.
  for (int32_t forward : {1, 0}) {
    goFocusNext(s, forward);
    EXPECT_EQ(s->focused, only);
  }
}

TEST_F(GoScreenTest, ActivationComesBeforeTheNewIdAndAreaRedrawsWaitForIt) {
  Full(5);
  goCreateScreen(7, 0, 0, 640, 480, background_, [](HWND, int32_t message, intptr_t p, intptr_t q) -> int32_t {
    heard.push_back({7, message, p, q});
    // A switch sends q 1 and a reactivation q 0. The check is limited to the switch, because only
    // then is 7 not yet the current id and an area redraw of it answers 0.
    if (message == GO_MSG_ACTIVATE && q == 1) {
      EXPECT_EQ(goDrawWidget(goFindScreen(7), goBackSurface, nullptr), 0);
    }
    return 0;
  });
  goSetScreen(5);
  // Drops what making screen 5 current sent, so heard[0] is the first message of the switch to 7.
  heard.clear();
  goSetScreen(7);
  ASSERT_EQ(Messages(GO_MSG_ACTIVATE).size(), 1u);
  EXPECT_EQ(heard[0].screen, 7);
  EXPECT_EQ(heard[0].p, 5) << "the previous id";
  EXPECT_EQ(heard[0].q, 1);
  EXPECT_EQ(goCurrentScreen, 7);

  // The current screen is activated again with its own id as the previous one, so p is 7 here and
  // not 5.
  goReactivateScreen();
  EXPECT_EQ(heard.back().p, 7);
  EXPECT_EQ(heard.back().q, 0) << "Esc";
  goSetScreen(-1);
  EXPECT_EQ(goCurrentScreen, -1);
}

TEST_F(GoScreenTest, TransitionRevealsTheNewScreenInFourPresents) {
  Full(5);
  goSetScreen(5);
  keepFrames = true;
  ASSERT_EQ(goScreenTransition(5), 1);
  EXPECT_EQ(Presents(), 4);
  EXPECT_EQ(shelltest::playedInterfaceSounds, (std::vector<std::string>{GO_SOUND_SCREEN}));
  ASSERT_EQ(frames.size(), 4u);
  // The ordered 2 x 2 pattern: (0,0), then (1,1), (1,0), (0,1).
  const size_t corners[4] = {0, 641, 1, 640};
  // A pixel's index is y * 640 + x, so 641 is (1,1) and 640 is (0,1). After pass 1, for example, 0
  // and 641 show the new screen while 1 and 640 are still black.
  for (size_t pass = 0; pass < 4; ++pass)
    for (size_t c = 0; c < 4; ++c)
      EXPECT_EQ(frames[pass][corners[c]] != 0, c <= pass) << "pass " << pass << " pixel " << corners[c];

  // Black for a negative id, in four presents with the sound.
  frames.clear();
  shelltest::playedInterfaceSounds.clear();
  ASSERT_EQ(goScreenTransition(-1), 1);
  // The count of presents runs on from the first transition, 4 + 4, while the list of sounds was
  // cleared and holds one.
  EXPECT_EQ(Presents(), 8);
  EXPECT_EQ(shelltest::playedInterfaceSounds.size(), 1u);
  for (uint32_t p : frames.back()) ASSERT_EQ(p, 0u);
  EXPECT_NE(frames.front()[641], 0u) << "the first pass leaves three quarters of the old picture";

  // An id no screen has leaves the picture but still plays the sound.
  ASSERT_EQ(goScreenTransition(99), 1);
  // Not cleared since the black transition, so the second entry belongs to the unknown id.
  EXPECT_EQ(shelltest::playedInterfaceSounds.size(), 2u);
  for (uint32_t p : frames.back()) ASSERT_EQ(p, 0u);
}

TEST_F(GoScreenTest, WithTheBackBufferInSystemMemoryTheScreenIsShownAtOnce) {
  // Set before the display mode is set up again. The transition then takes one present and no
  // sound in place of four with one.
  plat::SetBackBufferInSystemMemoryForTesting(true);
  ASSERT_EQ(goSetDisplayMode(window_.handle(), 640, 480, 16), 1);
  Full(5);
  goSetScreen(5);
  ASSERT_EQ(goScreenTransition(5), 1);
  EXPECT_EQ(Presents(), 1);
  EXPECT_TRUE(shelltest::playedInterfaceSounds.empty());
  EXPECT_NE(Shown()[0], 0u);

  goReleaseSurfaces();
  EXPECT_EQ(goScreenTransition(5), 0) << "no surfaces while inactive";
}

TEST_F(GoScreenTest, PopupsDarkenTheDisplayOnce) {
  Full(5);
  // The popups cover (200,200) to (300,250) and (400,300) to (500,350) and do not overlap. The
  // sample at (10,10) lies outside both, the one at (210,210) inside the first.
  GoScreen* first = goCreateScreen(11, 200, 200, 100, 50, background_, Recorder<11>);
  goCreateScreen(12, 400, 300, 100, 50, background_, Recorder<12>);
  goSetScreen(5);
  goScreenTransition(5);
  const uint32_t lit = Shown()[10 * 640 + 10];
  const uint32_t litInside = Shown()[210 * 640 + 210];
  ASSERT_NE(lit, 0u);

  goSetScreen(11);
  goScreenTransition(11);
  const uint32_t dimmed = Shown()[10 * 640 + 10];
  // Compares the lowest byte alone, so that a single colour channel decides and not the packed
  // value of several.
  EXPECT_LT(dimmed & 0xFF, lit & 0xFF);
  EXPECT_EQ(goPopupDimmed, 1);
  EXPECT_EQ(Shown()[210 * 640 + 210], litInside) << "the popup's own area shows its background";

  goSetScreen(12);
  goScreenTransition(12);
  EXPECT_EQ(Shown()[10 * 640 + 10], dimmed) << "a second popup is not darkened again";
  EXPECT_EQ(Shown()[210 * 640 + 210], litInside) << "the first popup stays as it was";

  // An area redraw of a popup repaints its background, no darkening.
  goSetScreen(11);
  EXPECT_EQ(goDrawWidget(first, goBackSurface, nullptr), 1);
  // The flag is cleared by the switch itself, before any transition has drawn the full screen.
  goSetScreen(5);
  EXPECT_EQ(goPopupDimmed, 0) << "a full screen clears it";
}

TEST_F(GoScreenTest, AreaRedrawsKeepPanelStripsInsideTheArea) {
  GoScreen* s = Full(5);
  goAddScreenPanel(s, 100, 100, 50, 50, GO_PANEL_RAISED);
  goSetScreen(5);
  goScreenTransition(5);
  // Paint a marker beside the panel in the back surface, then redraw an area
  // touching the panel only along its right edge.
  SetPixel(goBackSurface, 152, 120, 0x1234);
  // The panel ends at x 150, where this area begins, so they share an edge and no width, and
  // goRectsOverlap still counts that. The marker at x 152 is the first column past the area's
  // right edge.
  const RECT touching{150, 100, 152, 150};
  EXPECT_TRUE(goRectsOverlap(&s->panels->rectangle, &touching));
  EXPECT_EQ(goDrawWidget(s, goBackSurface, &touching), 1);
  EXPECT_EQ(Pixel(goBackSurface, 152, 120), 0x1234) << "nothing outside the area changes";

  RECT a{0, 0, 10, 10};
  const RECT b{5, -5, 20, 8};
  // The first rectangle is cut down in place: left max(0, 5), top max(0, -5), right min(10, 20),
  // bottom min(10, 8).
  EXPECT_EQ(goClipRect(&a, &b), 1);
  EXPECT_EQ(a.left, 5);
  EXPECT_EQ(a.top, 0);
  EXPECT_EQ(a.right, 10);
  EXPECT_EQ(a.bottom, 8);
  EXPECT_EQ(goClipRect(&a, nullptr), 0);
  // Starts at x 11, one past the right edge of a at 10, so the two do not even touch.
  const RECT far{11, 0, 20, 5};
  EXPECT_EQ(goRectsOverlap(&a, &far), 0);
}

// Pressing, dragging out and back, releasing: the sounds follow the look,
// and one release inside sends message 273 once and then notifies.
TEST_F(GoScreenTest, ButtonsFollowThePointerAndFireOnceWhenReleasedInside) {
  GoScreen* s = goCreateScreen(5, 0, 0, 640, 480, background_, Recorder<5>);
  GoButton* b = goCreateButton(s, 100, 100, 80, 20, &style_, "Go");
  // Static, because the notify lambda captures nothing and can reach only such a variable. It
  // outlives the test body, hence the clearing.
  static std::vector<std::string> order;
  order.clear();
  b->notify = [](HWND, intptr_t argument, GoWidget*) -> int32_t {
    order.push_back("notify " + std::to_string(argument));
    return 1;
  };
  b->notifyArgument = 42;
  goSetScreen(5);
  heard.clear();

  auto pointer = [](int32_t x, int32_t y) {
    goMouse.x = x;
    goMouse.y = y;
  };
  // The button handlers take no coordinates but read goMouse, so the pointer has to be placed
  // before each call.
  pointer(120, 110);
  goMouse.buttons = GO_MOUSE_LEFT;
  goButtonDown(nullptr, b);
  // Set by hand because the handlers are called directly here. The release is expected to set it
  // back to null.
  goActiveWidget = b;
  EXPECT_TRUE(b->flags & GO_WIDGET_PRESSED);
  pointer(300, 300);
  goButtonMove(nullptr, b);
  EXPECT_FALSE(b->flags & GO_WIDGET_PRESSED);
  pointer(101, 101);
  goButtonMove(nullptr, b);
  EXPECT_TRUE(b->flags & GO_WIDGET_PRESSED);
  goMouse.buttons = 0;
  goButtonUp(nullptr, b);
  EXPECT_EQ(shelltest::playedInterfaceSounds,
            (std::vector<std::string>{GO_SOUND_SELECT_DOWN, GO_SOUND_SELECT_UP, GO_SOUND_SELECT_DOWN,
                                      GO_SOUND_SELECT_UP}));
  const std::vector<Heard> commands = Messages(GO_MSG_COMMAND);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].p, reinterpret_cast<intptr_t>(b));
  EXPECT_EQ(commands[0].q, 0);
  EXPECT_EQ(order, (std::vector<std::string>{"notify 42"}));
  EXPECT_EQ(goActiveWidget, nullptr);

  // Released on the very edge pixel: outside, nothing sent.
  shelltest::playedInterfaceSounds.clear();
  // The pointer is still at (101,101), inside the button. The move to x 100 then puts it on the
  // left edge, and since heard was not cleared, the count of 1 means no further command.
  goButtonDown(nullptr, b);
  pointer(100, 110);
  goButtonUp(nullptr, b);
  EXPECT_EQ(Messages(GO_MSG_COMMAND).size(), 1u);
  EXPECT_EQ(shelltest::playedInterfaceSounds, (std::vector<std::string>{GO_SOUND_SELECT_DOWN, GO_SOUND_SELECT_UP}));

  // Moves without the left button do nothing.
  goButtonMove(nullptr, b);
  EXPECT_FALSE(b->flags & GO_WIDGET_PRESSED);
}

TEST_F(GoScreenTest, LabelsAndButtonsKeepTheirOwnTexts) {
  GoScreen* s = Full(5);
  // A writable array, changed after the label is made, shows that the label holds its own copy.
  char text[] = "first";
  GoLabel* label = goCreateLabel(s, 0, 0, 100, 20, &style_, text, 0xFFFFFFFF, 0);
  text[0] = 'X';
  EXPECT_STREQ(reinterpret_cast<const char*>(goGetWidgetText(label)), "first");
  // A null text removes the label's text, and drawing the label must still succeed without one.
  label->setText(nullptr, label, nullptr);
  EXPECT_EQ(label->text, nullptr);
  EXPECT_EQ(goLabelDraw(label), 1);
  GoLabel* empty = goCreateLabel(s, 0, 0, 100, 20, &style_, nullptr, 0xFFFFFFFF, 0);
  EXPECT_EQ(goGetWidgetText(empty), 0);
  GoButton* b = goCreateButton(s, 0, 0, 10, 10, nullptr, "no style");
  EXPECT_EQ(b->font, nullptr);
  EXPECT_EQ(goGetWidgetText(b), 0);
  b->setText(nullptr, b, "changed");
  EXPECT_STREQ(b->text, "changed");
  // New widgets go to the head of the screen's list, so next leads to older ones and previous to
  // newer ones.
  EXPECT_EQ(s->widgets, b) << "newest first";
  EXPECT_EQ(b->next, empty);
  EXPECT_EQ(empty->previous, b);
}

}  // namespace
