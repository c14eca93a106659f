// Sliders and list sliders: geometry, the thumb and its value, drawing, drag
// and the 20 ms repeat of presses held on the arrows or the track.
#include "frontend/widgets/go_sliders.h"

#include <algorithm>
#include <cmath>

#include "frontend/shell/go_display.h"
#include "frontend/shell/go_memory.h"
#include "frontend/shell/go_neighbours.h"
#include "frontend/widgets/go_widget_support.h"
#include "frontend/widgets/go_widgets.h"
#include "platform/messages.h"

namespace {

constexpr int32_t kSliderArrowStep = 10;  // pixels per repeat on an arrow
constexpr int32_t kListArrowStep = 1;     // one row at ratio 1
// The shortest thumb in pixels. When more is hidden than the track has room for, the thumb stops
// shrinking here and the ratio grows instead.
constexpr int32_t kShortestListThumb = 3;

// A square slider has kind 0 and so is neither a list slider nor vertical. The axis helpers then
// treat it as horizontal.
bool IsList(const GoSlider* s) { return (s->kind & (GO_LIST_SLIDER_HORIZONTAL | GO_LIST_SLIDER_VERTICAL)) != 0; }
bool IsVertical(const GoSlider* s) { return (s->kind & (GO_SLIDER_VERTICAL | GO_LIST_SLIDER_VERTICAL)) != 0; }

// Coordinates along the slider's axis.
LONG Start(const GoSlider* s, const RECT& r) { return IsVertical(s) ? r.top : r.left; }
LONG End(const GoSlider* s, const RECT& r) { return IsVertical(s) ? r.bottom : r.right; }
// Changes only the two edges along the axis and leaves the breadth as it was.
void SetAlong(const GoSlider* s, RECT& r, LONG start, LONG end) {
  if (IsVertical(s)) {
    r.top = start;
    r.bottom = end;
  } else {
    r.left = start;
    r.right = end;
  }
}
int32_t PointerAlong(const GoSlider* s) { return IsVertical(s) ? goMouse.y : goMouse.x; }

// The shorter side. It is also the side of the square arrows and the thumb length of a plain
// slider.
int32_t Breadth(const GoSlider* s) {
  return std::min(s->rectangle.right - s->rectangle.left, s->rectangle.bottom - s->rectangle.top);
}
// The track is what remains between the arrows. A vertical slider 12 wide and 58 high at y 100 has
// its track from 112 to 146, 34 pixels long.
int32_t TrackStart(const GoSlider* s) { return Start(s, s->rectangle) + Breadth(s); }
int32_t TrackEnd(const GoSlider* s) { return End(s, s->rectangle) - Breadth(s); }
int32_t TrackLength(const GoSlider* s) { return TrackEnd(s) - TrackStart(s); }
int32_t ThumbLength(const GoSlider* s) { return End(s, s->thumb) - Start(s, s->thumb); }

// Does not limit the position. Callers that take it from the pointer or a step run ClampAndValue
// afterwards.
void PlaceThumb(GoSlider* s, int32_t start, int32_t length) { SetAlong(s, s->thumb, start, start + length); }

// The slider's thumb for a value. Without travel or range (ratio 0) the thumb
// stays at the track's start; a position beyond the track is kept on it, so
// no value converts to an integer it cannot be.
int32_t SliderThumbStart(const GoSlider* s, int32_t value) {
  // The reverse of ClampAndValue: with a ratio of 0.5, value 4 stands 8 pixels behind the track's
  // start. The thumb must already have its length, because the last position depends on it.
  const int32_t first = TrackStart(s), last = TrackEnd(s) - ThumbLength(s);
  if (s->ratio <= 0.0f || last < first) return first;
  const float at = static_cast<float>(value) / s->ratio + static_cast<float>(Start(s, s->rectangle)) +
                   static_cast<float>(Breadth(s));
  // Catches negative values. Written as a negation so that a position that is not a number would
  // end here too and never reach the conversion.
  if (!(at >= static_cast<float>(first))) return first;
  if (at >= static_cast<float>(last)) return last;
  return static_cast<int32_t>(std::trunc(at));
}

// The slider's ratio: the maximum over the thumb's travel; 0 when there is no
// range or no travel.
void SetSliderRatio(GoSlider* s) {
  // The travel is the track less the plain slider's thumb, which is as long as the breadth: 34 -
  // 12 = 22 in the example above. A maximum of 11 then gives a ratio of 0.5.
  const int32_t travel = TrackLength(s) - Breadth(s);
  s->ratio = s->maximum > 0 && travel > 0 ? static_cast<float>(s->maximum) / static_cast<float>(travel) : 0.0f;
}

// Keeps the thumb on the track and writes the value it stands for.
void ClampAndValue(GoSlider* s) {
  const int32_t length = ThumbLength(s);
  const int32_t first = TrackStart(s), last = TrackEnd(s) - length;
  // std::clamp needs its lower limit not to exceed the upper one, so a track shorter than the
  // thumb is handled first.
  const int32_t start = last < first ? first : std::clamp<int32_t>(Start(s, s->thumb), first, last);
  PlaceThumb(s, start, length);
  int32_t value = 0;
  // At a ratio of 0.5, 7 pixels of travel give 3.5, cut to 3. The end position yields the maximum
  // directly, because a rounded product could be cut to one less. Without a ratio the value is 0.
  if (s->ratio > 0.0f && last >= first) {
    value = start == last ? s->maximum
                          : static_cast<int32_t>(std::trunc(static_cast<float>(start - first) * s->ratio));
  }
  *s->value = value;
}

// Call it after the value is written: the owner draws from that value, and the screen's handler
// may read it when the command arrives.
void RedrawAndNotify(HWND window, GoSlider* s) {
  goRedrawArea(s, s->rectangle);
  if (s->owner && s->owner->draw) goRedrawArea(s->owner, s->owner->drawing);
  goSendCommand(window, s, 0);
  goUpdate();
}

// Remembers how far the thumb's corner lies from the pointer, so the thumb does not jump when it
// is grabbed. With the thumb at 112 and the pointer at 115 the offset is -3, and a move to 125
// puts the thumb at 122.
void StartDrag(GoSlider* s) {
  s->sliderFlags |= GO_SLIDER_DRAGGING;
  s->grabX = s->thumb.left - goMouse.x;
  s->grabY = s->thumb.top - goMouse.y;
}

void Draw(GoSlider* s) {
  const GoBackground* background = s->screen ? s->screen->background : nullptr;
  RECT track = s->rectangle;
  // The track reaches one pixel into each arrow. A square slider keeps its whole rectangle as the
  // track.
  if (s->kind != 0) SetAlong(s, track, End(s, s->firstArrow) - 1, Start(s, s->secondArrow) + 1);
  goDrawPanelStyle(background, &track, GO_PANEL_THIN_SOFT);
  const int32_t b = Breadth(s);
  const RECT* arrows[2] = {&s->firstArrow, &s->secondArrow};
  const uint32_t* pictures[2] = {s->firstArrowPicture, s->secondArrowPicture};
  for (int i = 0; i < 2; ++i) {
    goDrawPanelStyle(background, arrows[i], GO_PANEL_THIN_RAISED);
    goDrawStylePicture(nullptr, pictures[i], GO_SCROLL_ARROW_SIZE, GO_SCROLL_ARROW_SIZE, arrows[i]->left,
                       arrows[i]->top, b, b);
  }
  // A square slider's thumb is empty and is not drawn.
  if (s->thumb.left < s->thumb.right && s->thumb.top < s->thumb.bottom)
    goDrawPanelStyle(background, &s->thumb, GO_PANEL_THIN_RAISED);
}

int32_t Down(HWND window, GoSlider* s) {
  s->flags |= GO_WIDGET_PRESSED;
  // A press on the thumb starts a drag and needs no timer, since the thumb then follows the
  // pointer's moves.
  if (goPointerInside(s->thumb)) {
    StartDrag(s);
    goRedrawAreaAndPresent(s, s->rectangle);
    return 1;
  }
  // Nothing moves at the press itself: the first step comes with the first
  // tick.
  SetTimer(window, GO_REPEAT_TIMER, GO_REPEAT_INTERVAL, nullptr);
  return 1;
}

int32_t Move(HWND window, GoSlider* s) {
  if (!(goMouse.buttons & GO_MOUSE_LEFT)) return 1;
  if (s->kind != 0) {
    // During a press held on an arrow or the track, moving the pointer does not shift the thumb.
    // Only the timer steps it.
    if (s->sliderFlags & GO_SLIDER_DRAGGING) {
      const int32_t start = IsVertical(s) ? goMouse.y + s->grabY : goMouse.x + s->grabX;
      PlaceThumb(s, start, ThumbLength(s));
    }
    // The pointer may have left the slider, so the thumb is brought back onto the track before its
    // value is taken.
    ClampAndValue(s);
  }
  RedrawAndNotify(window, s);
  return 1;
}

int32_t Timer(HWND window, GoSlider* s, uintptr_t timerId, int32_t arrowStep) {
  // Answers 0 for other timers, leaving the slider untouched.
  if (timerId != GO_REPEAT_TIMER) return 0;
  if (s->kind != 0) {
    const int32_t b = Breadth(s);
    const int32_t start = Start(s, s->thumb), length = ThumbLength(s);
    const int32_t pointer = PointerAlong(s);
    // A page is a quarter of the travel, 22 >> 2 = 5 pixels in the example above.
    const int32_t page = (TrackLength(s) - b) >> 2;
    // The parts of the track on either side of the thumb, taken from its place before this step.
    RECT before = s->rectangle, after = s->rectangle;
    SetAlong(s, before, End(s, s->firstArrow), start);
    SetAlong(s, after, start + length, Start(s, s->secondArrow));
    int32_t next = start;
    // Tested first, so that a thumb which arrived under the pointer in an earlier tick stops
    // stepping and follows the pointer from now on.
    if (goPointerInside(s->thumb)) {
      // The thumb has reached the pointer: the press becomes a drag.
      StartDrag(s);
    } else if (goPointerInside(s->firstArrow)) {
      next = start - arrowStep;
    } else if (goPointerInside(s->secondArrow)) {
      next = start + arrowStep;
    } else if (goPointerInside(before)) {
      // Steps a page towards the pointer but not past the place where half a breadth lies before
      // it. With the thumb at 134 and the pointer at 120 it goes to 129, 124 and 119, and the next
      // tick finds the pointer inside it.
      next = std::max(start - page, pointer - (b >> 1));
    } else if (goPointerInside(after)) {
      next = std::min(start + page, pointer - (b >> 1));
    }
    PlaceThumb(s, next, length);
    // A step may overshoot the track. From 130, an arrow step of 10 gives 140, which is brought
    // back to 134, the last place for a thumb of 12.
    ClampAndValue(s);
  }
  // Outside the test for kind, so a square slider also sends its command on each tick, with its
  // value unchanged.
  RedrawAndNotify(window, s);
  return 1;
}

int32_t Up(HWND window, GoSlider* s) {
  // Stopped whether or not this press started it: a press that turned into a drag still has its
  // timer running, and one that began on the thumb has none to stop.
  KillTimer(window, GO_REPEAT_TIMER);
  s->flags &= static_cast<uint8_t>(~GO_WIDGET_PRESSED);
  if (s->sliderFlags & GO_SLIDER_DRAGGING) {
    s->sliderFlags &= static_cast<uint8_t>(~GO_SLIDER_DRAGGING);
    s->grabX = s->grabY = 0;
  }
  // A list or text that handed the press to its scroll control takes the
  // pointer and the keys again.
  if (s->owner) goActiveWidget = s->owner;
  goUpdate();
  return 1;
}

GoSlider* NewSlider(GoScreen* screen, int32_t x, int32_t y, int32_t width, int32_t height, const GoStyle* style,
                    bool list, int32_t* value) {
  const RECT r{x, y, x + width, y + height};
  auto* s = static_cast<GoSlider*>(goNewWidget(screen, GO_SLIDER, r, r, sizeof(GoSlider)));
  // The longer side decides the direction. Equal sides set no kind, and the code for thumb and
  // value then passes the slider by.
  if (width > height) s->kind = list ? GO_LIST_SLIDER_HORIZONTAL : GO_SLIDER_HORIZONTAL;
  else if (height > width) s->kind = list ? GO_LIST_SLIDER_VERTICAL : GO_SLIDER_VERTICAL;
  const int32_t b = std::min(width, height);
  s->firstArrow = {x, y, x + b, y + b};
  s->secondArrow = IsVertical(s) ? RECT{x, y + height - b, x + b, y + height} : RECT{x + width - b, y, x + width, y + b};
  // The thumb spans the full breadth; its place along the axis is set by the
  // caller. A square slider has none, so a press on it always repeats.
  s->thumb = s->kind != 0 ? r : RECT{x, y, x, y};
  if (style && s->kind != 0) {
    s->firstArrowPicture = style->pictures[IsVertical(s) ? GO_STYLE_SCROLL_UP : GO_STYLE_SCROLL_LEFT];
    s->secondArrowPicture = style->pictures[IsVertical(s) ? GO_STYLE_SCROLL_DOWN : GO_STYLE_SCROLL_RIGHT];
  }
  // The caller's integer is written on every move and must outlive the slider. The scroll list
  // passes its firstRow this way. Without one the slider gets its own.
  s->value = value ? value : static_cast<int32_t*>(goAlloc(sizeof(int32_t)));
  return s;
}

}  // namespace

GoSlider* goCreateSlider(GoScreen* screen, int32_t x, int32_t y, int32_t width, int32_t height, const GoStyle* style,
                         int32_t maximum, int32_t* value) {
  GoSlider* s = NewSlider(screen, x, y, width, height, style, false, value);
  s->draw = goSliderDraw;
  s->mouseDown = goSliderDown;
  s->mouseUp = goSliderUp;
  s->mouseMove = goSliderMove;
  s->timer = goSliderTimer;
  s->maximum = maximum;
  if (s->kind != 0) {
    // The order matters: the thumb first gets its length, then the ratio is set, and only then can
    // the thumb be placed for the value already stored. That value itself is not changed.
    PlaceThumb(s, TrackStart(s), Breadth(s));
    SetSliderRatio(s);
    PlaceThumb(s, SliderThumbStart(s, *s->value), Breadth(s));
  }
  return s;
}

GoSlider* goCreateListSlider(GoScreen* screen, int32_t x, int32_t y, int32_t width, int32_t height,
                             const GoStyle* style, int32_t hiddenCount, int32_t* value) {
  GoSlider* s = NewSlider(screen, x, y, width, height, style, true, value);
  s->draw = goListSliderDraw;
  s->mouseDown = goListSliderDown;
  s->mouseUp = goListSliderUp;
  s->mouseMove = goListSliderMove;
  s->timer = goListSliderTimer;
  s->maximum = hiddenCount;
  // Also sets the value to 0, so unlike a plain slider this one does not start from the value it
  // finds.
  goScrollThumb(nullptr, s, hiddenCount);
  return s;
}

int32_t goSetSliderRange(HWND window, GoSlider* slider, int32_t maximum) {
  if (!slider) return 0;
  // List sliders change the thumb's length with the range, so they take their own path.
  if (IsList(slider)) return goScrollThumb(window, slider, maximum);
  slider->maximum = maximum;
  if (slider->kind == 0) return 0;
  // The new ratio would make the old position stand for another value, so value and thumb both go
  // back to the start. Nothing is drawn and no command is sent, which is left to the caller.
  SetSliderRatio(slider);
  *slider->value = 0;
  PlaceThumb(slider, TrackStart(slider), Breadth(slider));
  return 1;
}

int32_t goScrollThumb(HWND, GoSlider* slider, int32_t hiddenCount) {
  if (!slider || !IsList(slider)) return 0;
  slider->maximum = hiddenCount;
  const int32_t track = std::max(0, TrackLength(slider));
  // The thumb gives up one pixel for each hidden row, so one pixel of travel is one row. A track
  // of 34 with 10 hidden rows has a thumb of 24 and a ratio of 1.
  int32_t length = track - hiddenCount;
  slider->ratio = 1.0f;
  if (hiddenCount <= 0) {
    // Nothing hidden (a list or text whose control is not shown): the thumb
    // fills the track and the value stays 0.
    length = track;
    slider->ratio = 0.0f;
  } else if (length < kShortestListThumb) {
    length = kShortestListThumb;
    // With 100 hidden rows on a track of 34, the thumb stays at 3 and travels 31 pixels, so each
    // pixel stands for 100 / 31, about 3.2 rows.
    if (track > kShortestListThumb) {
      slider->ratio = static_cast<float>(hiddenCount) / static_cast<float>(track - kShortestListThumb);
    } else {
      length = track;  // no room to travel
      slider->ratio = 0.0f;
    }
  }
  PlaceThumb(slider, TrackStart(slider), length);
  *slider->value = 0;
  return 1;
}

// Holds b against a and never changes a: bit 2 keeps b from falling below a, bit 1 from rising
// above it, and both together make them equal. Only two plain sliders of the same direction
// qualify.
int32_t goLimitSlider(HWND, GoSlider* a, GoSlider* b, int32_t flags) {
  if (!a || !b || a->kind != b->kind || (a->kind != GO_SLIDER_HORIZONTAL && a->kind != GO_SLIDER_VERTICAL)) return 0;
  const int32_t before = *b->value;
  if ((flags & 2) && *b->value < *a->value) *b->value = *a->value;
  if ((flags & 1) && *b->value > *a->value) *b->value = *a->value;
  // The thumb is placed anew only when the value had to change. Several pixels can stand for one
  // value, so placing it each time would pull a dragged thumb away from the pointer.
  if (*b->value != before) PlaceThumb(b, SliderThumbStart(b, *b->value), ThumbLength(b));
  return 1;
}

int32_t goSliderDraw(GoWidget* widget) {
  Draw(static_cast<GoSlider*>(widget));
  return 1;
}
int32_t goListSliderDraw(GoWidget* widget) {
  Draw(static_cast<GoSlider*>(widget));
  return 1;
}
// Plain and list sliders share these handlers. They differ in the ratio and thumb length set
// beforehand and in the arrow step passed to Timer.
int32_t goSliderDown(HWND window, GoWidget* widget) { return Down(window, static_cast<GoSlider*>(widget)); }
int32_t goListSliderDown(HWND window, GoWidget* widget) { return Down(window, static_cast<GoSlider*>(widget)); }
int32_t goSliderUp(HWND window, GoWidget* widget) { return Up(window, static_cast<GoSlider*>(widget)); }
int32_t goListSliderUp(HWND window, GoWidget* widget) { return Up(window, static_cast<GoSlider*>(widget)); }
int32_t goSliderMove(HWND window, GoWidget* widget) { return Move(window, static_cast<GoSlider*>(widget)); }
int32_t goListSliderMove(HWND window, GoWidget* widget) { return Move(window, static_cast<GoSlider*>(widget)); }
int32_t goSliderTimer(HWND window, GoWidget* widget, uintptr_t timerId) {
  return Timer(window, static_cast<GoSlider*>(widget), timerId, kSliderArrowStep);
}
// The step is in pixels, so once the thumb has reached its shortest length a single step moves the
// list by more than one row.
int32_t goListSliderTimer(HWND window, GoWidget* widget, uintptr_t timerId) {
  return Timer(window, static_cast<GoSlider*>(widget), timerId, kListArrowStep);
}
