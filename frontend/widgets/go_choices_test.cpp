// Toggles, radio groups, pictures and tabs, driven through the window
// procedure.
#include "frontend/widgets/go_choices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/shell/go_neighbours.h"
#include "frontend/widgets/go_widgets.h"
#include "frontend/widgets/widget_fixture.h"
#include "platform/input.h"

namespace {

using shelltest::playedInterfaceSounds;
using shelltest::WidgetTest;

// Gives the toggle pictures one solid colour each, so that a single pixel tells which state is
// drawn.
class ChoicesTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    style_.pictures[GO_STYLE_CHECKBOX_OFF] = off_.data();
    style_.pictures[GO_STYLE_CHECKBOX_ON] = on_.data();
  }
  std::vector<uint32_t> off_ = std::vector<uint32_t>(14 * 14, 0xFF00FF00);  // green
  std::vector<uint32_t> on_ = std::vector<uint32_t>(14 * 14, 0xFFFF0000);   // red
};

// A toggle bound to 5 shows on; a press makes it 0, the next 1.
TEST_F(ChoicesTest, ATogglePressFlipsItsIntegerBetweenZeroAndOne) {
  // Both values count as on, but only 5 has bit 0 set, which separates the pressed flag from the
  // drawn state.
  int32_t five = 5, two = 2;
  GoToggle* t = goCreateToggleButton(screen_, 100, 100, 14, 14, &style_, &five);
  GoToggle* even = goCreateToggleButton(screen_, 200, 100, 14, 14, &style_, &two);
  GoToggle* own = goCreateToggleButton(screen_, 300, 100, 14, 14, &style_, nullptr);
  ShowScreen();
  EXPECT_TRUE(t->flags & GO_WIDGET_PRESSED) << "bit 0 of the value";
  EXPECT_FALSE(even->flags & GO_WIDGET_PRESSED);
  // The point lies in the middle of the 14-pixel toggle at 100. The display value has no alpha
  // byte, so 0xFFFF0000 is read back as 0xFF0000.
  EXPECT_EQ(Shown()[107 * 640 + 107], 0xFF0000u) << "on";

  Click(107, 107);
  EXPECT_EQ(five, 0);
  EXPECT_EQ(Shown()[107 * 640 + 107], 0x00FF00u) << "off";
  Click(107, 107);
  EXPECT_EQ(five, 1);
  // For a toggle this call returns the bound integer, which is the only way to read one that the
  // toggle owns.
  EXPECT_EQ(goGetWidgetText(t), 1);
  const auto heard = CommandsOf(t);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].q, 1);
  EXPECT_EQ(playedInterfaceSounds, (std::vector<std::string>{GO_SOUND_TOGGLE, GO_SOUND_TOGGLE}));

  Click(307, 107);
  EXPECT_EQ(goGetWidgetText(own), 1) << "an integer of its own, starting at 0";

  // Greyed: never pressed by the mouse, drawn with its greyed look.
  t->flags |= GO_WIDGET_GREYED;
  Click(107, 107);
  EXPECT_EQ(five, 1);
  // The press did not even make the greyed toggle the active widget.
  EXPECT_EQ(goActiveWidget, nullptr);
}

// Three options of height 15 with gaps of 10: 65 pixels tall; a press in a
// gap chooses nothing, a press on the chosen option reports again.
TEST_F(ChoicesTest, RadioOptionsAreBandsAndGapsChooseNothing) {
  int32_t value = 0;
  GoRadio* r = goCreateRadioButton(screen_, 100, 100, 80, 15, &style_, 10, 3, &value);
  ShowScreen();
  EXPECT_EQ(r->rectangle.bottom - r->rectangle.top, 65);
  // The bands run from 100 to 115, 125 to 140 and 150 to 165. The commands column is a running
  // total, so an unchanged number means that the press was ignored, and the second press at 130
  // still adds one.
  const struct {
    int32_t y, value;
    size_t commands;
  } presses[] = {
      {120, 0, 0},  // the first gap
      {125, 0, 0},  // the second band's top edge
      {130, 1, 1}, {130, 1, 2}, {155, 2, 3}, {110, 0, 4},
  };
  for (const auto& p : presses) {
    Click(150, p.y);
    EXPECT_EQ(value, p.value) << p.y;
    EXPECT_EQ(CommandsOf(r).size(), p.commands) << p.y;
  }
  // Six presses but four sounds: the two that hit no option are silent.
  EXPECT_EQ(playedInterfaceSounds.size(), 4u);
  EXPECT_EQ(playedInterfaceSounds.back(), GO_SOUND_RADIO);
  EXPECT_EQ(CommandsOf(r).back().q, 1);
  EXPECT_EQ(goGetWidgetText(r), 0);
}

// The picture is created after the button and covers it completely, so a press at 120, 110 lies
// inside both.
TEST_F(ChoicesTest, PicturesAreNeverHitAndTakeANewSizeOnlyWhenGivenOne) {
  GoButton* b = goCreateButton(screen_, 100, 100, 80, 20, &style_, "Under");
  GoPicture* p = goCreatePicture(screen_, 90, 90, 100, 40, nullptr);
  ShowScreen();
  EXPECT_EQ(p->picture, nullptr);
  Click(120, 110);
  EXPECT_EQ(CommandsOf(b).size(), 1u) << "the press went through the picture";
  EXPECT_TRUE(CommandsOf(p).empty());

  // A width of 0 keeps the old size of 100 by 40, yet the call succeeds and takes the new picture.
  EXPECT_EQ(goSetPicture(p, on_.data(), nullptr, 0, 30), 1);
  EXPECT_EQ(p->rectangle.right, 190);
  EXPECT_EQ(p->rectangle.bottom, 130);
  EXPECT_EQ(goSetPicture(p, on_.data(), nullptr, 14, 14), 1);
  // The left edge stays at 90, so a width of 14 puts the right edge at 104.
  EXPECT_EQ(p->rectangle.right, 104);
  EXPECT_EQ(p->rectangle.bottom, 104);
  EXPECT_EQ(p->drawing.right, 190) << "the drawing rectangle stays";
  EXPECT_EQ(p->picture, on_.data());
}

TEST_F(ChoicesTest, ATabReportsBeforeItsSoundAndTakesTheFocus) {
  GoWidget* first = goCreateTab(screen_, 10, 10, 100, 20);
  GoWidget* second = goCreateTab(screen_, 120, 10, 100, 20);
  ShowScreen();
  // Of the two tabs, the one created last holds the focus when the screen is shown.
  EXPECT_EQ(screen_->focused, second) << "tabs are in the focus cycle";
  Click(50, 20);
  ASSERT_EQ(CommandsOf(first).size(), 1u);
  EXPECT_EQ(CommandsOf(first)[0].q, 0);
  // Counts the sounds already played when the command arrived; a 1 here would mean that the order
  // in goTabDown had been swapped.
  EXPECT_EQ(CommandsOf(first)[0].soundsBefore, 0u) << "the message before the sound";
  EXPECT_EQ(playedInterfaceSounds, (std::vector<std::string>{GO_SOUND_TAB}));
  EXPECT_EQ(screen_->focused, first);
  // The click moved the focus to the first tab, so the Tab key has to bring it back to the second.
  Key(VK_TAB);
  EXPECT_EQ(screen_->focused, second);
  // A tab has no bound integer, and 0 is returned for it.
  EXPECT_EQ(goGetWidgetText(first), 0);
}

}  // namespace
