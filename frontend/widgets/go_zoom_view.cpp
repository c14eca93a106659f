// The zoom view: a rocker switch that changes an integer by one unit per
// period while it is held, with a start, a looping and an end sound.
#include <algorithm>

#include "frontend/shell/go_display.h"
#include "frontend/widgets/go_map.h"
#include "frontend/shell/go_memory.h"
#include "frontend/shell/go_neighbours.h"
#include "frontend/widgets/go_widget_support.h"
#include "platform/clock.h"
#include "platform/dsound.h"
#include "platform/messages.h"

namespace {

// Milliseconds per unit, since it divides differences of GetTickCount. At this rate the repeat
// timer runs every 200 / 4 = 50 ms.
constexpr int32_t kDefaultPeriod = 200;

// The looping sound, shared by every zoom view: one switch is held at a time.
IDirectSoundBuffer* g_loop = nullptr;

GoZoomView* Zoom(GoWidget* w) { return static_cast<GoZoomView*>(w); }

// The halved width is cut to a whole number: for a switch from 10 to 41 the centre is 10 + 31 / 2
// = 25.
int32_t Centre(const GoZoomView* z) { return z->rectangle.left + (z->rectangle.right - z->rectangle.left) / 2; }

// The direction from the pointer's side of the centre; on the centre it stays.
bool TakeDirection(GoZoomView* z) {
  const int32_t centre = Centre(z);
  if (goMouse.x == centre) return false;
  z->direction = goMouse.x > centre ? 1 : -1;
  return true;
}

// A failed status query counts as not playing.
bool Playing(IDirectSoundBuffer* b) {
  DWORD status = 0;
  return b->GetStatus(&status) == DS_OK && (status & DSBSTATUS_PLAYING);
}

void StopLoop() {
  if (g_loop && Playing(g_loop)) g_loop->Stop();
}

// Keeps the loop sounding, then adds the whole periods gone by since the last change, signed by
// the direction. With a period of 200, 450 ms give 2 units and the odd 50 ms are dropped. The
// command goes out even when value is null or did not change.
void Step(HWND window, GoZoomView* z) {
  if (!g_loop) {
    g_loop = goLoadInterfaceSound(GO_SOUND_ZOOM_MIDDLE);
    if (g_loop) g_loop->Play(0, 0, DSBPLAY_LOOPING);
  } else if (!Playing(g_loop)) {
    g_loop->Play(0, 0, DSBPLAY_LOOPING);
  }
  if (z->value) {
    const DWORD now = GetTickCount();
    // The unsigned subtraction stays right when the tick count wraps. The division needs a period
    // above zero, which goCreateZoomView sets.
    const int32_t units = static_cast<int32_t>((now - z->lastChange) / static_cast<uint32_t>(z->period));
    const int32_t before = *z->value;
    *z->value += units * z->direction;
    // While no full period has passed, lastChange stays put and short ticks add up: at 50 ms each,
    // the fourth gives a unit.
    if (*z->value != before) z->lastChange = now;
  }
  goSendCommand(window, z, 0);
  if (z->direction != 0 && z->map && z->map->draw) {
    goRedrawArea(z->map, z->map->rectangle);
    goUpdate();
  }
}

}  // namespace

GoZoomView* goCreateZoomView(GoScreen* screen, int32_t x, int32_t y, int32_t width, int32_t height,
                             const GoStyle* style, int32_t period, int32_t* value) {
  const RECT r{x, y, x + width, y + height};
  auto* z = static_cast<GoZoomView*>(goNewWidget(screen, GO_ZOOM_VIEW, r, r, sizeof(GoZoomView)));
  z->draw = goZoomViewDraw;
  z->mouseDown = goZoomViewDown;
  z->mouseUp = goZoomViewUp;
  z->mouseMove = goZoomViewMove;
  z->timer = goZoomViewTimer;
  z->value = value;
  // No period (or a meaningless one) is the default rate.
  z->period = period > 0 ? period : kDefaultPeriod;
  if (style) {
    z->decrementPicture = style->pictures[GO_STYLE_ROCKER_DECREMENT];
    z->offPicture = style->pictures[GO_STYLE_ROCKER_OFF];
    z->incrementPicture = style->pictures[GO_STYLE_ROCKER_INCREMENT];
    z->maskPicture = style->pictures[GO_STYLE_ROCKER_MASK];
  }
  return z;
}

int32_t goZoomViewDraw(GoWidget* widget) {
  GoZoomView* z = Zoom(widget);
  const uint32_t* picture = z->direction > 0 ? z->incrementPicture : z->direction < 0 ? z->decrementPicture : z->offPicture;
  const RECT& r = z->rectangle;
  goDrawStylePicture(picture, z->maskPicture, GO_ROCKER_WIDTH, GO_ROCKER_HEIGHT, r.left, r.top, r.right - r.left,
                     r.bottom - r.top);
  return 1;
}

int32_t goZoomViewDown(HWND window, GoWidget* widget) {
  GoZoomView* z = Zoom(widget);
  z->flags |= GO_WIDGET_PRESSED;
  if (TakeDirection(z)) goPlaySound(GO_SOUND_ZOOM_START);
  goRedrawAreaAndPresent(z, z->rectangle);
  // Backdating by one period makes the Step below find at least one whole unit, so even a short
  // click off the centre counts at once.
  z->lastChange = GetTickCount() - static_cast<uint32_t>(z->period);
  Step(window, z);
  // Periods below 4 would divide to 0, so the interval is held at 1 ms or more.
  SetTimer(window, GO_REPEAT_TIMER, static_cast<UINT>(std::max(z->period / 4, 1)), nullptr);
  return 1;
}

int32_t goZoomViewMove(HWND, GoWidget* widget) {
  GoZoomView* z = Zoom(widget);
  if (!(goMouse.buttons & GO_MOUSE_LEFT)) return 1;
  if (goPointerInside(z->rectangle)) {
    z->flags |= GO_WIDGET_PRESSED;
    TakeDirection(z);
  } else if (z->flags & GO_WIDGET_PRESSED) {
    // Dragging off the switch only pauses it: the timer goes on and its next tick stops the sound,
    // while dragging back in sets the flag again and stepping resumes.
    z->direction = 0;
    z->flags &= static_cast<uint8_t>(~GO_WIDGET_PRESSED);
  }
  goRedrawAreaAndPresent(z, z->rectangle);
  return 1;
}

int32_t goZoomViewTimer(HWND window, GoWidget* widget, uintptr_t timerId) {
  GoZoomView* z = Zoom(widget);
  if (timerId != GO_REPEAT_TIMER || !(z->flags & GO_WIDGET_PRESSED)) {
    // The buffer is kept, so Step can start it again.
    StopLoop();
    return timerId == GO_REPEAT_TIMER ? 1 : 0;
  }
  Step(window, z);
  return 1;
}

int32_t goZoomViewUp(HWND window, GoWidget* widget) {
  GoZoomView* z = Zoom(widget);
  // The end sound needs a loop that is still playing, so a release after the loop has stopped
  // outside the switch is silent. Clearing the pointer makes the next hold load a new buffer.
  if (g_loop) {
    if (Playing(g_loop)) {
      g_loop->Stop();
      goPlaySound(GO_SOUND_ZOOM_END);
    }
    g_loop->Release();
    g_loop = nullptr;
  }
  if (z->flags & GO_WIDGET_PRESSED) {
    z->direction = 0;
    z->flags &= static_cast<uint8_t>(~GO_WIDGET_PRESSED);
    goSendCommand(window, z, 0);
    goRedrawAreaAndPresent(z, z->rectangle);
  }
  // Done whatever the pressed flag says, because dragging off clears that flag while the timer
  // still runs.
  KillTimer(window, GO_REPEAT_TIMER);
  return 1;
}
