// The front end's window procedure: pointer state, clicks to the widget under
// the pointer, keys to the widget holding the input or to the screen's focus,
// typed words, the display mode following activation, lobby events (drawn
// into the window while it is switched away), and the idle tick.
#include <cstring>

#include "engine/net/network.h"
#include "frontend/program/go_startup.h"
#include "frontend/common/go_program.h"
#include "frontend/lobby/go_net.h"
#include "frontend/flight/go_flight.h"
#include "frontend/home/go_home.h"
#include "frontend/screens/go_launch.h"
#include "frontend/screens/go_loadout.h"
#include "frontend/missions/go_mission_info.h"
#include "frontend/pilots/go_pilot.h"
#include "frontend/widgets/go_boxes.h"
#include "frontend/shell/go_cd.h"
#include "frontend/shell/go_display.h"
#include "frontend/shell/go_neighbours.h"
#include "frontend/widgets/go_transition.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "platform/window.h"

namespace {

constexpr int32_t kCampaignRuns = 40;

bool Shown(const GoWidget* w) { return w && (w->flags & GO_WIDGET_SHOWN); }
bool Usable(const GoWidget* w, const void* slot) { return slot && Shown(w); }
bool StrictlyInside(const RECT& r, int32_t x, int32_t y) {
  return r.left < x && x < r.right && r.top < y && y < r.bottom;
}

GoScreen* Current() { return goFindScreen(goCurrentScreen); }

int32_t SendToCurrent(HWND window, int32_t message, intptr_t p, intptr_t q) {
  GoScreen* s = Current();
  return s && s->handler ? s->handler(window, message, p, q) : 0;
}

// Redraws the rectangle as created of a widget, one pixel wider on every side
// (the focus frame).
void RedrawFocusArea(GoScreen* screen, const GoWidget* w) {
  if (!w) return;
  const RECT r{w->rectangle.left - 1, w->rectangle.top - 1, w->rectangle.right + 1, w->rectangle.bottom + 1};
  goDrawWidget(screen, goBackSurface, &r);
}

void MouseDown(HWND window) {
  goMouse.buttons |= GO_MOUSE_LEFT;
  GoWidget* active = goActiveWidget;
  const int32_t before = goCurrentScreen;
  if (Usable(active, reinterpret_cast<void*>(active ? active->firstChanceMouseDown : nullptr)) &&
      active->firstChanceMouseDown(window, active))
    return;
  goActiveWidget = nullptr;
  // The press ended an edit whose screen answered with another screen (a
  // box saying what became of the typed text): the press was meant for the
  // screen it left, not for whatever of the new one lies under the pointer.
  if (goCurrentScreen != before) return;
  GoScreen* screen = Current();
  if (!screen || !StrictlyInside(screen->rectangle, goMouse.x, goMouse.y)) return;
  GoWidget* hit = nullptr;
  for (GoWidget* w = screen->widgets; w; w = w->next) {
    // Labels and pictures never catch a click, also over another widget.
    if (w->type == GO_LABEL || w->type == GO_PICTURE || !Shown(w)) continue;
    // An edit field is hit anywhere on the box it draws: its frame is part
    // of the line the pilot sees.
    const RECT& area = w->type == GO_EDIT_FIELD ? w->drawing : w->rectangle;
    if (StrictlyInside(area, goMouse.x, goMouse.y)) {
      hit = w;
      break;
    }
  }
  if (hit && (hit->flags & GO_WIDGET_GREYED)) return;
  // The focus goes where the click lands. Only tabs and push buttons hold
  // it; a click on anything else, or on nothing, takes it from the button
  // that had it, so that Enter cannot press a button the pilot has moved
  // away from (Leave under a chat line, say).
  GoWidget* previous = screen->focused;
  const bool focusable = hit && hit->mouseDown && (hit->type == GO_TAB || hit->type == GO_PUSH_BUTTON);
  if (focusable || previous) {
    screen->focused = focusable ? hit : nullptr;
    RedrawFocusArea(screen, previous);
    if (focusable) RedrawFocusArea(screen, hit);
    goUpdate();
  }
  if (!hit || !hit->mouseDown) return;
  hit->mouseDown(window, hit);
  goActiveWidget = hit;
}

void KeyDown(HWND window, WPARAM key, LPARAM lParam) {
  GoWidget* active = goActiveWidget;
  if (Usable(active, reinterpret_cast<void*>(active ? active->key : nullptr))) {
    if (key == VK_SHIFT) goMouse.buttons |= GO_MOUSE_SHIFT;
    active->key(window, active, static_cast<int32_t>(key));
    return;
  }
  GoScreen* screen = Current();
  switch (key) {
    case VK_TAB: goFocusNext(screen, (goMouse.buttons & GO_MOUSE_SHIFT) ? 0 : 1); break;
    case VK_RETURN: {
      if (lParam & (1 << 30)) return;  // held down: fire once
      GoWidget* focused = screen ? screen->focused : nullptr;
      // A focused widget without a mouse-down slot has nothing to fire.
      if (!focused || !Shown(focused) || (focused->flags & GO_WIDGET_GREYED) || !focused->mouseDown) return;
      if (Usable(active, reinterpret_cast<void*>(active ? active->firstChanceMouseDown : nullptr)) &&
          active->firstChanceMouseDown(window, active))
        return;
      goActiveWidget = nullptr;
      focused->mouseDown(window, focused);
      goActiveWidget = focused;
      goUpdate();
      break;
    }
    case VK_SHIFT: goMouse.buttons |= GO_MOUSE_SHIFT; break;
    case VK_ESCAPE: goReactivateScreen(); break;
    case VK_LEFT: goFocusNext(screen, 0); break;
    case VK_RIGHT: goFocusNext(screen, 1); break;
    case 'S': {
      const int32_t s = (goMouse.buttons & GO_MOUSE_SHIFT) ? 1 : 0;
      if (goMarkMissionComplete(window, 0, 1, s, s, 0, 0, 0) && goCurrentScreen >= 33 && goCurrentScreen <= 38) {
        SendToCurrent(nullptr, GO_MSG_ACTIVATE, goCurrentScreen, 1);
        SendMessageA(window, WM_PAINT, 0, 0);
      }
      break;
    }
    default: break;
  }
}

void KeyUp(HWND window, WPARAM key) {
  if (key == VK_SHIFT) {
    goMouse.buttons &= static_cast<uint8_t>(~GO_MOUSE_SHIFT);
    return;
  }
  if (key != VK_RETURN) return;
  GoScreen* screen = Current();
  GoWidget* focused = screen ? screen->focused : nullptr;
  if (!focused || !focused->mouseUp || !Shown(focused) || (focused->flags & GO_WIDGET_GREYED)) return;
  // The release counts as made just inside the widget.
  const int32_t x = goMouse.x, y = goMouse.y;
  goMouse.x = focused->rectangle.left + 1;
  goMouse.y = focused->rectangle.top + 1;
  focused->mouseUp(window, focused);
  goMouse.x = x;
  goMouse.y = y;
}

// The current screen drawn whole and presented.
void PaintScreen() {
  if (goScreenUnderWaitingBox() >= 0) {
    // A box that could not be drawn when it came up: the screen it stands
    // over first, then the box.
    goScreenTransition(goCurrentScreen);
  } else {
    goDrawScreen(goCurrentScreen, goBackSurface);
    goUpdate();
  }
}

void ClearTyped() { std::memset(goTypedBuffer, 0, 255); }

void ToggleCheatMode() {
  goCheatMode = !goCheatMode;
  goScreenTransition(-1);
  const char* text = goGetString(goDataModule(), goCheatMode ? 339 : 340);
  static const RECT whole{0, 0, GO_DISPLAY_WIDTH, GO_DISPLAY_HEIGHT};
  if (goWorkSurface && goBackSurface) {
    goDrawText(text, &whole, goFontLarge, 0xFFFFFFFF, 5);
    RECT area = whole;
    goBackSurface->BltFast(0, 0, goWorkSurface, &area, 0);
    goUpdate();
  }
  const uint32_t tint = goCheatMode ? 0xFFFF4444u : 0u;
  GoBackground* sets[3] = {&goBackgroundSet, &goBackgroundSetT, &goBackgroundSetL};
  for (int i = 0; i < 3; ++i) {
    goFreeBackground(sets[i]);
    goBuildBackground(sets[i], goOptions.background[i], goOptions.foreground[i], tint);
  }
  goFreeBackground(&goBackgroundSetEnd);
  goBuildBackground(&goBackgroundSetEnd, "END.TGA", "FOREGROUNDL.TGA", tint);
  goScreenTransition(goCurrentScreen);
}

void MarkAllComplete(HWND window) {
  const int32_t cheat = goCheatMode;
  GoMissionInfo* entry = goCurrentCampaignMission;
  const int32_t position = goPilot.CampaignIndex;
  goCheatMode = 1;
  goCurrentCampaignMission = goCampaignList;
  goPilot.CampaignIndex = 0;
  for (int i = 0; i < kCampaignRuns; ++i) {
    goMarkMissionComplete(window, 0, 1, 1, 1, 0, 0, 0);
    if (goCurrentCampaignMission) goCurrentCampaignMission = goCurrentCampaignMission->Next;
    ++goPilot.CampaignIndex;
  }
  goCheatMode = cheat;
  goCurrentCampaignMission = entry;
  goPilot.CampaignIndex = position;
  if (goCurrentScreen >= 33 && goCurrentScreen <= 38) {
    SendToCurrent(nullptr, GO_MSG_ACTIVATE, goCurrentScreen, 1);
    SendMessageA(window, WM_PAINT, 0, 0);
  }
  goMessageBox(window, goGetString(goDataModule(), 338), goGetString(goDataModule(), 343));
}

}  // namespace

int32_t goTypedChar(HWND window, int32_t character) {
  size_t n = std::strlen(goTypedBuffer);
  if (n >= 255) {
    std::memmove(goTypedBuffer, goTypedBuffer + 1, 254);
    n = 254;
  }
  goTypedBuffer[n] = static_cast<char>(character);
  goTypedBuffer[n + 1] = '\0';

  if (std::strstr(goTypedBuffer, "VORMAK")) {
    ClearTyped();
    ToggleCheatMode();
    return 1;
  }
  if (std::strstr(goTypedBuffer, "so we can all go home today!")) {
    ClearTyped();
    MarkAllComplete(window);
    return 0;
  }
  if (std::strstr(goTypedBuffer, "CREDITS")) {
    ClearTyped();
    goReturnScreen = GO_SCREEN_MAIN_MENU;
    goSetScreen(GO_SCREEN_CREDITS);
    goScreenTransition(GO_SCREEN_CREDITS);
    return 1;
  }
  return 0;
}

LRESULT goWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK) {
    goMouse.previousX = goMouse.x;
    goMouse.previousY = goMouse.y;
    goMouse.x = static_cast<int32_t>(static_cast<uint32_t>(lParam) & 0xFFFF);
    goMouse.y = static_cast<int32_t>((static_cast<uint32_t>(lParam) >> 16) & 0xFFFF);
  }
  GoWidget* active = goActiveWidget;
  switch (message) {
    case WM_CREATE: return 0;
    case WM_DESTROY:
      goSetScreen(-1);
      goScreenTransition(-1);
      if (goCDDevice) {
        goCDFadeOut(window, goCDDevice, 0);
        goCDClose(window, goCDDevice);
      }
      for (GoScreen* s = goScreenList; s; s = s->next)
        if (s->handler) s->handler(nullptr, GO_MSG_DESTROY, 0, 0);
      PostQuitMessage(0);
      return 0;
    case WM_PAINT:
      if (goWorkSurface && goBackSurface && goCurrentScreen < 98) {
        PaintScreen();
      } else if (!goWorkSurface) {
        // Switched away, uncovered: what the display last showed.
        goPaintKeptPicture(window);
      }
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_CLOSE:
      if (goCurrentScreen != GO_SCREEN_MAIN_MENU) {
        _CloseMultiPlayer();
        goSetScreen(GO_SCREEN_MAIN_MENU);
        goScreenTransition(GO_SCREEN_MAIN_MENU);
      }
      SendToCurrent(nullptr, GO_MSG_EXIT_REQUEST, goCurrentScreen, 1);
      return 0;
    case WM_SHOWWINDOW: return 0;
    case WM_ACTIVATEAPP:
      if (goRunning) {
        const WPARAM state = wParam & 0xFFFF;
        if (state == 0) {
          goKeepShownPicture();
          goReleaseSurfaces();
          goRestoreDisplayMode(window);
        } else if (state == 1 || state == 2) {
          goSetDisplayMode(window, GO_DISPLAY_WIDTH, GO_DISPLAY_HEIGHT, 16);
          // The new display is blank: the picture shown before the switch
          // comes back (a popup is painted over it as it was over the screen
          // under it), else the backdrop a popup's painting needs.
          if (!goShowKeptPicture()) goShowBackdropUnderPopup();
        }
      }
      return 0;
    case WM_KEYDOWN: KeyDown(window, wParam, lParam); return 0;
    case WM_KEYUP: KeyUp(window, wParam); return 0;
    case WM_CHAR:
      if (Usable(active, reinterpret_cast<void*>(active ? active->character : nullptr)))
        active->character(window, active, static_cast<int32_t>(wParam));
      else
        goTypedChar(window, static_cast<int32_t>(wParam & 0xFF));
      return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_SCREENSAVE || (wParam & 0xFFF0) == SC_MONITORPOWER) return 0;
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_TIMER:
      if (active && active->timer && active->timer(window, active, wParam)) return 0;
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_MOUSEMOVE:
      if (Usable(active, reinterpret_cast<void*>(active ? active->mouseMove : nullptr))) active->mouseMove(window, active);
      return 0;
    case WM_LBUTTONDOWN: MouseDown(window); return 0;
    case WM_LBUTTONUP:
      goMouse.buttons &= static_cast<uint8_t>(~GO_MOUSE_LEFT);
      if (Usable(active, reinterpret_cast<void*>(active ? active->mouseUp : nullptr))) active->mouseUp(window, active);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (Shown(active) && StrictlyInside(active->rectangle, goMouse.x, goMouse.y) && active->doubleClick)
        active->doubleClick(window, active);
      return 0;
    case WM_RBUTTONDOWN: goMouse.buttons |= GO_MOUSE_RIGHT; return 0;
    case WM_RBUTTONUP: goMouse.buttons &= static_cast<uint8_t>(~GO_MOUSE_RIGHT); return 0;
    case MM_MCINOTIFY: goCDNotify(window, wParam, lParam); return 0;
    case WM_APP:
      goNetEvent(window, wParam, lParam);
      // Switched away, the window shows what the event changed (a pilot in
      // a list, a chat line, Start enabled, a box) as the display would in
      // front; a flight the event started holds the display itself.
      if (goRunning && !goRenderDevice && goCurrentScreen < 98) goDrawWhileAway(window, PaintScreen);
      return 0;
    case GO_MSG_IDLE: SendToCurrent(window, GO_MSG_IDLE, 0, 0); return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}
