// Sliders and list sliders, driven through the window procedure with the
// repeat timer stepped by hand.
#include "frontend/widgets/go_sliders.h"

#include <gtest/gtest.h>

#include "frontend/shell/go_neighbours.h"
#include "frontend/widgets/widget_fixture.h"

namespace {

using shelltest::WidgetTest;

// Timer ids. kRepeat is the one a held slider starts and steps on; kCaret stands for another
// timer, whose tick goSliderTimer must decline by returning 0.
constexpr uintptr_t kCaret = 0x1000000;
constexpr uintptr_t kRepeat = 0x2000000;

class SliderTest : public WidgetTest {
 protected:
  // Shows the screen again after each creation, so a slider added halfway through a test can be
  // pressed like the first. List sliders don't go through here; their tests call ShowScreen
  // themselves.
  GoSlider* Slider(int32_t x, int32_t y, int32_t width, int32_t height, int32_t maximum, int32_t* value) {
    GoSlider* s = goCreateSlider(screen_, x, y, width, height, &style_, maximum, value);
    ShowScreen();
    return s;
  }
};

// 80 x 12 with maximum 16: a 12 x 12 thumb travelling 44 pixels.
TEST_F(SliderTest, TheThumbTravelsTheTrackAndEndsAtExactValues) {
  int32_t value = 0;
  GoSlider* s = Slider(100, 300, 80, 12, 16, &value);
  EXPECT_EQ(s->kind, GO_SLIDER_HORIZONTAL);
  EXPECT_EQ(s->thumb.left, 112);
  EXPECT_EQ(s->thumb.right, 124);
  EXPECT_EQ(s->thumb.top, 300);
  EXPECT_EQ(s->thumb.bottom, 312);
  EXPECT_FLOAT_EQ(s->ratio, 16.0f / 44.0f);

  // The press lies 6 pixels into the thumb, and the drag keeps that offset: a pointer at x puts
  // the thumb's left edge at x - 6, held within 112..156.
  Press(118, 306);
  EXPECT_TRUE(s->sliderFlags & GO_SLIDER_DRAGGING);
  EXPECT_TRUE(Advance(40).empty()) << "a press on the thumb drags, no repeat";
  // Pointer 136 gives thumb 130, 18 pixels of travel, and 18 * 16 / 44 = 6.5 truncates to 6.
  // Pointers 400 and 0 lie far outside the slider, so they check that both ends clamp to exactly
  // 16 and 0.
  const struct {
    int32_t x, thumb, value;
  } moves[] = {{400, 156, 16}, {136, 130, 6}, {0, 112, 0}, {150, 144, 11}};
  for (const auto& m : moves) {
    MoveTo(m.x, 306);
    EXPECT_EQ(s->thumb.left, m.thumb) << m.x;
    EXPECT_EQ(s->thumb.right, m.thumb + 12);
    EXPECT_EQ(value, m.value) << m.x;
  }
  EXPECT_EQ(CommandsOf(s).size(), 4u) << "one message a move";
  Release(150, 306);
  EXPECT_FALSE(s->sliderFlags & GO_SLIDER_DRAGGING);
  EXPECT_EQ(goGetWidgetText(s), 11);

  // A value given at creation places the thumb.
  int32_t six = 6;
  GoSlider* placed = Slider(100, 340, 80, 12, 16, &six);
  EXPECT_EQ(placed->thumb.left, 128) << "6 / (16 / 44) + 112, truncated";
}

TEST_F(SliderTest, AnArrowHeldRepeatsTenPixelsATickUntilTheEnd) {
  int32_t value = 0;
  GoSlider* s = Slider(100, 300, 80, 12, 16, &value);
  Press(174, 306);
  EXPECT_EQ(s->thumb.left, 112) << "nothing moves at the press";
  // Advance reports which timers came due without stepping the slider; the thumb first moves at
  // the Tick below.
  EXPECT_EQ(Advance(20), (std::vector<uintptr_t>{kRepeat}));
  // The fifth step would reach 162 but stops at 156, the last position. The sixth changes nothing
  // and still sends its message.
  const int32_t thumbs[] = {122, 132, 142, 152, 156, 156};
  for (int32_t t : thumbs) {
    Tick(kRepeat);
    EXPECT_EQ(s->thumb.left, t);
  }
  EXPECT_EQ(value, 16);
  EXPECT_EQ(CommandsOf(s).size(), 6u) << "every tick reports, moved or not";
  EXPECT_EQ(goSliderTimer(window_.handle(), s, kCaret), 0) << "not its timer";
  Release(174, 306);
  EXPECT_TRUE(Advance(100).empty()) << "mouse up stops the repeat";
  EXPECT_FALSE(s->flags & GO_WIDGET_PRESSED);

  Press(104, 306);
  Tick(kRepeat);
  // The first arrow steps back the same 10 pixels, from 156.
  EXPECT_EQ(s->thumb.left, 146);
  Release(104, 306);
}

// A press held on the track brings the thumb to the pointer in quarter
// steps, then turns into a drag.
TEST_F(SliderTest, TrackPagingTurnsIntoADrag) {
  int32_t value = 0;
  GoSlider* s = Slider(100, 300, 200, 12, 100, &value);  // track 112..288, page 41
  Press(250, 306);
  // A page is a quarter of the 164 pixels of travel, 41. From 235 a full page would overshoot to
  // 276, so the step ends at 244, which centres the 12-pixel thumb on pointer 250.
  const int32_t thumbs[] = {153, 194, 235, 244};
  for (int32_t t : thumbs) {
    Tick(kRepeat);
    EXPECT_EQ(s->thumb.left, t);
  }
  EXPECT_FALSE(s->sliderFlags & GO_SLIDER_DRAGGING);
  // Arriving under the pointer does not start the drag; it takes one more tick, which leaves the
  // thumb where it is. The drag then keeps the 6-pixel offset, so pointer 270 gives 264.
  Tick(kRepeat);
  EXPECT_TRUE(s->sliderFlags & GO_SLIDER_DRAGGING) << "the thumb is under the pointer";
  EXPECT_EQ(s->thumb.left, 244);
  MoveTo(270, 306);
  EXPECT_EQ(s->thumb.left, 264);
  Release(270, 306);

  // Vertical alike, towards the start.
  int32_t v = 0;
  GoSlider* tall = Slider(400, 100, 12, 200, 100, &v);
  EXPECT_EQ(tall->kind, GO_SLIDER_VERTICAL);
  goSetSliderRange(nullptr, tall, 100);
  // The thumb is placed by hand at the track's far end, 276..288, so that the press at 130 lies
  // before it and one page leads back to 235.
  tall->thumb.top = 276;
  tall->thumb.bottom = 288;
  Press(406, 130);
  Tick(kRepeat);
  EXPECT_EQ(tall->thumb.top, 235);
  Release(406, 130);
}

TEST_F(SliderTest, TheListSliderThumbIsTheTrackLessTheHiddenRows) {
  int32_t first = 7;
  GoSlider* s = goCreateListSlider(screen_, 100, 100, 12, 124, &style_, 30, &first);
  ShowScreen();
  EXPECT_EQ(s->kind, GO_LIST_SLIDER_VERTICAL);
  // Creating a list slider resets the caller's value: the 7 is not kept as a starting row.
  EXPECT_EQ(first, 0);
  // The height of 124 less two 12-pixel arrows leaves a track of 100, and 100 - 30 hidden rows
  // gives 70. The travel is then 30 pixels for 30 rows, hence the ratio of 1.
  EXPECT_EQ(s->thumb.bottom - s->thumb.top, 70);
  EXPECT_FLOAT_EQ(s->ratio, 1.0f);
  Press(106, 220);  // the second arrow
  Tick(kRepeat);
  EXPECT_EQ(first, 1) << "one row a tick";
  Release(106, 220);

  // With 120 hidden rows the thumb would be 100 - 120 = -20 pixels long, so the minimum of 3
  // applies. That leaves 97 pixels of travel, and a pixel now covers more than one row. The new
  // range also returns the thumb and the value to the start.
  EXPECT_EQ(goScrollThumb(nullptr, s, 120), 1);
  EXPECT_EQ(s->thumb.bottom - s->thumb.top, 3);
  EXPECT_FLOAT_EQ(s->ratio, 120.0f / 97.0f);
  EXPECT_EQ(s->thumb.top, 112);
  EXPECT_EQ(first, 0);
  Press(106, 113);
  MoveTo(106, 113 + 97);
  // The full 97 pixels must give exactly 120, with no row lost to float truncation. Halfway, 48 *
  // 120 / 97 = 59.4 truncates to 59.
  EXPECT_EQ(first, 120) << "the end is the hidden count";
  MoveTo(106, 113 + 48);
  EXPECT_EQ(first, static_cast<int32_t>(48 * (120.0f / 97.0f)));
  Release(106, 161);

  int32_t value = 5;
  GoSlider* plain = goCreateSlider(screen_, 200, 100, 12, 124, &style_, 10, &value);
  EXPECT_EQ(goScrollThumb(nullptr, plain, 3), 0) << "not a list slider";
  EXPECT_EQ(value, 5);
  EXPECT_EQ(goSetSliderRange(nullptr, s, 10), 1);
  EXPECT_EQ(s->maximum, 10);
}

TEST_F(SliderTest, ANewRangePutsTheThumbAtTheStartAndLimitKeepsPairsInOrder) {
  int32_t a = 50, b = 10, c = 0;
  GoSlider* sa = Slider(100, 100, 120, 12, 100, &a);
  GoSlider* sb = Slider(100, 130, 120, 12, 100, &b);
  GoSlider* tall = Slider(300, 100, 12, 120, 100, &c);
  // Raising b from 10 to 50 must also move B's thumb. Both sliders have the same length and
  // maximum, so equal values mean equal thumb positions.
  EXPECT_EQ(goLimitSlider(nullptr, sa, sb, 2), 1);
  EXPECT_EQ(b, 50);
  EXPECT_EQ(sb->thumb.left, sa->thumb.left) << "B's thumb follows its new value";
  b = 60;
  EXPECT_EQ(goLimitSlider(nullptr, sa, sb, 2), 1);
  EXPECT_EQ(b, 60) << "a higher B is left alone";
  EXPECT_EQ(goLimitSlider(nullptr, sa, sb, 1), 1);
  EXPECT_EQ(b, 50);
  EXPECT_EQ(goLimitSlider(nullptr, sa, tall, 2), 0) << "orientations differ";
  // Three calls succeeded on this pair, two of them changing b, and none sent a message for B.
  EXPECT_TRUE(CommandsOf(sb).empty());

  for (GoSlider* s : {sa, tall}) {
    EXPECT_EQ(goSetSliderRange(nullptr, s, 40), 1);
    EXPECT_EQ(*s->value, 0);
    // Both rectangles begin at 100 along their own axis, so after the 12-pixel arrow either thumb
    // starts at 112. The travel is 120 - 24 - 12 = 84 pixels.
    EXPECT_EQ(s->kind == GO_SLIDER_HORIZONTAL ? s->thumb.left : s->thumb.top, 112);
    EXPECT_FLOAT_EQ(s->ratio, 40.0f / 84.0f);
  }
}

TEST_F(SliderTest, ASquareSliderNeverMovesButReportsWhileHeld) {
  int32_t value = 3;
  GoSlider* s = Slider(100, 100, 20, 20, 10, &value);
  EXPECT_EQ(s->kind, 0u);
  Press(110, 110);
  for (int i = 0; i < 3; ++i) Tick(kRepeat);
  MoveTo(115, 115);
  EXPECT_EQ(value, 3);
  // Three ticks and one move make four messages, although the value stays 3.
  EXPECT_EQ(CommandsOf(s).size(), 4u);
  Release(115, 115);
  // The return of 0 says that no thumb was placed, yet the new maximum is stored.
  EXPECT_EQ(goSetSliderRange(nullptr, s, 5), 0);
  EXPECT_EQ(s->maximum, 5);
}

// No range, or a track no longer than the thumb: no division by zero, the
// thumb at the track's start and the value 0, whatever the pointer does.
TEST_F(SliderTest, RangesOfZeroOrLessAndShortTracksGiveValueZero) {
  // The values start at 9, outside what these sliders can show, so a 0 read later proves that the
  // slider wrote it.
  int32_t values[4] = {9, 9, 9, 9};
  GoSlider* noRange = Slider(100, 100, 80, 12, 0, &values[0]);
  GoSlider* negative = Slider(100, 130, 80, 12, -5, &values[1]);
  // 36 less two arrows leaves a 12-pixel track, exactly the thumb's length, so the travel is zero.
  // The tiny list slider below has a track of just 2 pixels, less than the usual 3-pixel minimum
  // thumb, and with no caller's integer it supplies its own.
  GoSlider* shortTrack = Slider(100, 160, 36, 12, 10, &values[2]);
  GoSlider* list = goCreateListSlider(screen_, 100, 190, 80, 12, &style_, -3, &values[3]);
  GoSlider* tiny = goCreateListSlider(screen_, 100, 220, 26, 12, &style_, 4, nullptr);
  ShowScreen();
  for (GoSlider* s : {noRange, negative, shortTrack, list, tiny}) {
    const int32_t y = s->rectangle.top + 6;
    EXPECT_EQ(s->thumb.left, s->rectangle.left + 12);
    // The same sequence runs on all five: press on the thumb, drag past both ends and back, then a
    // repeat tick in mid-drag. The thumb must never reach into either arrow.
    Press(s->thumb.left + 1, y);
    MoveTo(400, y);
    MoveTo(0, y);
    MoveTo(300, y);
    Tick(kRepeat);
    Release(300, y);
    EXPECT_EQ(*s->value, 0);
    EXPECT_GE(s->thumb.left, s->rectangle.left + 12);
    EXPECT_LE(s->thumb.right, s->rectangle.right - 12);
  }
  // Setting an empty range again on an existing slider succeeds and keeps the value at 0, as
  // creation does.
  EXPECT_EQ(goSetSliderRange(nullptr, noRange, 0), 1);
  EXPECT_EQ(values[0], 0);
  EXPECT_EQ(goScrollThumb(nullptr, list, 0), 1);
  EXPECT_EQ(values[3], 0);
}

}  // namespace
