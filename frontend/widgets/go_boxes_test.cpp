/*
 * Drives the two modal boxes through their show functions and their buttons' own handlers, then
 * checks rectangles, focus, texts and the messages that reach the screen which asked. The fixture
 * creates both boxes and makes an asking screen, number 5, current; that screen's handler appends
 * what it hears to a shared list, which has to be emptied before messages are counted. A box must
 * be answered before the next one can be shown, because both show functions refuse while one is
 * current. The last test compares the whole display with a stored picture instead.
 */
#include "frontend/widgets/go_boxes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/shell/go_neighbours.h"
#include "frontend/widgets/go_transition.h"
#include "frontend/shell/shell_fixture.h"
#include "platform/system.h"
#include "testing/reference_image.h"

namespace {

using shelltest::ShellTest;

struct Heard {
  int32_t message;
  intptr_t p, q;
};
// Global because the screen handler is a plain function without access to the fixture; it outlives
// a test, so SetUp empties it.
std::vector<Heard> asking;

// What the asking screen hears besides its after-draw messages.
int32_t AskingScreen(HWND, int32_t message, intptr_t p, intptr_t q) {
  // After-draw messages are dropped so that the exact message counts below do not depend on how
  // often the screen is drawn.
  if (message != GO_MSG_AFTER_DRAW) asking.push_back({message, p, q});
  return 0;
}

class GoBoxTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    asking.clear();
    background_ = MakeBackground();
    goScreenOKBox(window_.handle(), GO_MSG_CREATE, reinterpret_cast<intptr_t>(background_),
                  reinterpret_cast<intptr_t>(&style_));
    goScreenYesNoBox(window_.handle(), GO_MSG_CREATE, reinterpret_cast<intptr_t>(background_),
                     reinterpret_cast<intptr_t>(&style_));
    // The number 5 keeps clear of 0 and 1, which the boxes occupy, and is what goCurrentScreen
    // must return to after an answer.
    screen_ = goCreateScreen(5, 0, 0, 640, 480, background_, AskingScreen);
    goSetScreen(5);
    // Completes the entry into screen 5. A box shown before this would wait for the screen instead
    // of being drawn.
    goScreenTransition(5);
    // Drops whatever the handler heard while the screen was entered, so that tests start from an
    // empty list.
    asking.clear();
  }

  // Presses and releases a button with the pointer inside it, as a click or
  // Enter does.
  static void Press(GoWidget* w) {
    // One pixel in from the corner keeps the pointer off the edge. The handlers are called
    // directly, with no window and without the window procedure.
    goMouse.x = w->rectangle.left + 1;
    goMouse.y = w->rectangle.top + 1;
    w->mouseDown(nullptr, w);
    w->mouseUp(nullptr, w);
  }
  // A text of the given width in the normal font ("W" 12, "!" 4).
  std::string OfWidth(int width) {
    // Whole W's first, then the remainder in steps of 4, so the width must be a multiple of 4: 100
    // gives eight W's (96) and one "!".
    std::string s(static_cast<size_t>(width / 12), 'W');
    for (int rest = width % 12; rest > 0; rest -= 4) s += '!';
    EXPECT_EQ(goTextWidth(s.c_str(), normal_), width);
    return s;
  }

  GoBackground* background_ = nullptr;
  GoScreen* screen_ = nullptr;
};

// The OK box is 40 pixels wider than its wider string and centred on x 320: the 160-pixel text
// gives 220 to 420, the 20-pixel caption 290 to 350. The Yes/No box does not shrink as far,
// staying 196 wide for the short strings.
TEST_F(GoBoxTest, BoxesAreSizedToTheirTexts) {
  struct Case {
    int captionWidth, textWidth;
    LONG okLeft, okRight, yesNoLeft, yesNoRight;
  } cases[] = {
      {100, 160, 220, 420, 220, 420},
      {20, 8, 290, 350, 222, 418},
  };
  for (const Case& c : cases) {
    const std::string caption = OfWidth(c.captionWidth), text = OfWidth(c.textWidth);
    ASSERT_EQ(goMessageBox(window_.handle(), caption.c_str(), text.c_str()), 1);
    EXPECT_EQ(goCurrentScreen, GO_SCREEN_OK_BOX);
    EXPECT_EQ(goOKBoxState.screen->rectangle.left, c.okLeft);
    EXPECT_EQ(goOKBoxState.screen->rectangle.right, c.okRight);
    EXPECT_EQ(goOKBoxState.titleBar->rectangle.left, c.okLeft + 2);
    // The same bottom edge is expected in both cases, because either text fits on one line and the
    // box grows downwards only for wrapped lines.
    EXPECT_EQ(goOKBoxState.frame->rectangle.bottom, 290);
    Press(goOKBoxState.buttons[0]);
    EXPECT_EQ(goCurrentScreen, 5);

    ASSERT_EQ(goYesNoBox(window_.handle(), caption.c_str(), text.c_str()), 1);
    EXPECT_EQ(goYesNoBoxState.screen->rectangle.left, c.yesNoLeft);
    EXPECT_EQ(goYesNoBoxState.screen->rectangle.right, c.yesNoRight);
    // Answering closes the box; left open, it would make the next round's goMessageBox return 0.
    Press(goYesNoBoxState.buttons[0]);
  }
  // 147 wide: the left edge 226 stays, the right one widens.
  const std::string odd = "[B![B" + std::string(11, 'W') + "!.";
  ASSERT_EQ(goTextWidth(odd.c_str(), normal_), 147);
  goYesNoBox(window_.handle(), odd.c_str(), "");
  EXPECT_EQ(goYesNoBoxState.screen->rectangle.left, 226);
  EXPECT_EQ(goYesNoBoxState.screen->rectangle.right, 418);

  // Too long a text is cut to what fits the display.
  Press(goYesNoBoxState.buttons[0]);
  // 90 times 12 is 1080 pixels, well over the limit of 600. The label checked below holds the
  // first line only.
  const std::string long_(90, 'W');
  goMessageBox(window_.handle(), "Device", long_.c_str());
  EXPECT_LE(goTextWidth(goOKBoxState.text->text, normal_), GO_BOX_TEXT_LIMIT);
  EXPECT_GE(goOKBoxState.screen->rectangle.left, 0);
  EXPECT_LE(goOKBoxState.screen->rectangle.right, 640);
}

TEST_F(GoBoxTest, OkReturnsToTheAskingScreen) {
  // Message 6 that is not a show request (a screen change) shows nothing.
  goScreenOKBox(nullptr, GO_MSG_ACTIVATE, 5, 1);
  EXPECT_EQ(goCurrentScreen, 5);
  // Still null because no box has been shown in this test, so a text here would mean that the
  // activation had been taken for a show request.
  EXPECT_EQ(goOKBoxState.text->text, nullptr);

  // The pointer shows for the box even when it was hidden.
  while (ShowCursor(FALSE) >= 0) {}
  ASSERT_EQ(goMessageBox(window_.handle(), "Caption", "Text"), 1);
  // ShowCursor returns the count after its own decrement, so 0 means the box had raised the count
  // from below zero to 1.
  EXPECT_EQ(ShowCursor(FALSE), 0);
  EXPECT_EQ(goOKBoxState.screen->focused, goOKBoxState.buttons[0]);
  EXPECT_STREQ(goOKBoxState.buttons[0]->text, "Okay");
  EXPECT_TRUE(asking.empty()) << "the asking screen hears nothing while the box shows";
  EXPECT_EQ(goPopupDimmed, 1);

  // A second box is refused and the first stays.
  EXPECT_EQ(goMessageBox(window_.handle(), "Other", "Box"), 0);
  // The refusal holds across the two kinds of box, not just for a second OK box.
  EXPECT_EQ(goYesNoBox(window_.handle(), "Other", "Box"), 0);
  EXPECT_STREQ(goOKBoxState.text->text, "Text");
  EXPECT_EQ(goCurrentScreen, GO_SCREEN_OK_BOX);
  // Esc does nothing on the OK box, and making it current through goSetScreen
  // is never a show request.
  goReactivateScreen();
  EXPECT_EQ(goCurrentScreen, GO_SCREEN_OK_BOX);

  Press(goOKBoxState.buttons[0]);
  EXPECT_EQ(goCurrentScreen, 5);
  ASSERT_EQ(asking.size(), 1u);
  EXPECT_EQ(asking[0].message, GO_MSG_ACTIVATE);
  // For an activation p matches the number of the box just left: 0 here, 1 after the Yes/No box.
  EXPECT_EQ(asking[0].p, 0);
  EXPECT_EQ(asking[0].q, 1);
  EXPECT_EQ(goPopupDimmed, 0);
}

// The activation must come before the answer, so that the handler gets the answer when its screen
// is current again and may show another box. Esc and Enter both count as No, Enter because the
// focus starts there.
TEST_F(GoBoxTest, YesNoAnswersAfterTheAskingScreenIsBack) {
  struct Case {
    const char* how;
    intptr_t answer;
  } cases[] = {{"Yes", 1}, {"No", 0}, {"Esc", 0}, {"Enter", 0}};
  for (const Case& c : cases) {
    asking.clear();
    ASSERT_EQ(goYesNoBox(window_.handle(), "Question", "Sure?"), 1) << c.how;
    EXPECT_EQ(goYesNoBoxState.screen->focused, goYesNoBoxState.buttons[1]) << "the focus starts on No";
    const std::string how = c.how;
    if (how == "Yes") Press(goYesNoBoxState.buttons[0]);
    if (how == "No") Press(goYesNoBoxState.buttons[1]);
    // The same call leaves the OK box standing; here it closes the box with answer 0.
    if (how == "Esc") goReactivateScreen();
    if (how == "Enter") Press(goYesNoBoxState.screen->focused);
    EXPECT_EQ(goCurrentScreen, 5) << c.how;
    ASSERT_EQ(asking.size(), 2u) << c.how;
    EXPECT_EQ(asking[0].message, GO_MSG_ACTIVATE);
    EXPECT_EQ(asking[0].p, 1);
    EXPECT_EQ(asking[1].message, GO_MSG_ANSWER);
    EXPECT_EQ(asking[1].p, c.answer) << c.how;
  }
  // No box may be shown over the Yes/No box either.
  goYesNoBox(window_.handle(), "Question", "Sure?");
  EXPECT_EQ(goMessageBox(window_.handle(), "Other", "Box"), 0);
  EXPECT_EQ(goYesNoBox(window_.handle(), "Other", "Box"), 0);
  EXPECT_STREQ(goYesNoBoxState.caption->text, "Question");
}

// A test screen of every panel style, labels in the four fonts with markup,
// normal, pressed and greyed buttons, and an OK box over it.
TEST_F(GoBoxTest, TestScreenMatchesItsReferenceImage) {
  GoScreen* s = goCreateScreen(8, 0, 0, 640, 480, background_, AskingScreen);
  const int32_t styles[] = {GO_PANEL_RAISED,    GO_PANEL_RAISED_SHADED, GO_PANEL_THIN_RAISED, GO_PANEL_THIN_SOFT,
                            GO_PANEL_SUNKEN_DARK, GO_PANEL_SUNKEN,       GO_PANEL_OPEN_BOTTOM};
  // Seven panels 88 pixels apart: the last runs from 538 to 618 and still fits the 640-pixel
  // screen.
  for (int i = 0; i < 7; ++i) goAddScreenPanel(s, 10 + i * 88, 10, 80, 60, styles[i]);
  goAddScreenPanel(s, 10, 80, 620, 240, GO_PANEL_RAISED);
  // Copies of the fixture's style that differ from it in the font alone.
  GoStyle large = style_, small = style_, tiny = style_;
  large.font = large_;
  small.font = small_;
  tiny.font = tiny_;
  goCreateLabel(s, 20, 90, 600, 24, &large, "Large [Bbold[B and [Iitalic[I", 0xFFD0CC82, 0);
  goCreateLabel(s, 20, 120, 600, 16, &style_, "Normal [CFFFF8800orange[R and [Bbold [Iboth[R plain", 0xFFFFFFFF, 0);
  goCreateLabel(s, 20, 140, 600, 14, &small, "Small text, centred", 0xFFFFFFFF, 5);
  goCreateLabel(s, 20, 160, 600, 10, &tiny, "TINY TEXT 0123456789 [[brackets]", 0xFFFF8800, 0);
  goCreateLabel(s, 20, 180, 200, 60, &style_, "Wrapped words in a narrow label over lines", 0xFFD0CC82, 16);
  goCreateLabel(s, 420, 180, 200, 20, &style_, "Right", 0xFFFFFFFF, 2);
  GoButton* greyed = goCreateButton(s, 250, 280, 100, 24, &style_, "Greyed");
  greyed->flags |= GO_WIDGET_GREYED;
  GoButton* pressed = goCreateButton(s, 140, 280, 100, 24, &style_, "Pressed");
  goCreateButton(s, 30, 280, 100, 24, &style_, "Normal");
  goSetScreen(8);
  // The flag alone gives the pressed look, without a mouse message. It has to be set before the
  // box takes the screen as its backdrop.
  pressed->flags |= GO_WIDGET_PRESSED;
  goScreenTransition(8);
  ASSERT_EQ(goMessageBox(window_.handle(), "Message", "An OK box over the test screen"), 1);

  const qortest::Image image = qortest::ImageFromXrgb(Shown(), 640, 480);
  // Three bytes per pixel; a wrong size stops the test before the comparison.
  ASSERT_EQ(image.rgb.size(), 640u * 480 * 3);
  EXPECT_TRUE(qortest::MatchesReference(image, "frontend/widgets/testdata/test_screen.png"));
}

}  // namespace
