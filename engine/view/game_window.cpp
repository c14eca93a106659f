// The in-flight window's procedure: window creation and destruction become
// display-mode requests, keys and the mouse go to the input handler, paint
// and frame requests draw, and the network's lobby events reach the flight.
#include <cstdlib>

#include "engine/view/game_frame_internal.h"
#include "engine/view/overlay/menus.h"
#include "platform/clock.h"
#include "platform/cursor.h"
#include "platform/gdi.h"
#include "platform/messages.h"
#include "platform/window.h"

namespace {

constexpr UINT kLobbyEvent = 0x8000;
constexpr UINT kFrameRequest = 0x9000;
constexpr UINT kGameWindowGone = 0x8001;
constexpr uint8_t kDisplayModeRequest = 0x08;

// Lobby event codes read here.
constexpr WPARAM kLobbyText = 11;
constexpr WPARAM kLobbyNetworkError = 15;
constexpr WPARAM kLobbyPlayerLost = 16;

constexpr int32_t kConnectionLostText = 119;
constexpr int32_t kPlayerLostText = 120;
constexpr int32_t kReturnToBriefingRoom = 142;

GameView* ViewOf(HWND window) { return reinterpret_cast<GameView*>(GetWindowLongPtrA(window, GWL_USERDATA)); }

void RequestDisplaySwitch(GameView* view) {
  if (view && view->camera) view->camera->displayRequest |= kDisplayModeRequest;
}

// A lost connection or player pauses the flight and asks whether to leave.
// The question takes the place of any other box open then (the chat line is
// dropped unsent): refused behind it, the loss would leave the flight paused
// with no way on, and it is reported only once.
void ConnectionLost(GameView* view, int32_t text) {
  if (!view || view->state > 1) return;
  view->state = 1;
  if (usermenu::Current().state != usermenu::QUESTION_BOX) UserNotify_CloseMenu_(0);
  UserNotify_OpenQuestionBox_(text, kReturnToBriefingRoom, GameView_ConnectionLostAnswer_, view);
}

}  // namespace

extern "C" {

// The answer returns to the briefing room as the status menu's item of that
// name does: the exit status is taken first, so that the debriefing shows
// the objectives as they stood, not a status never computed.
void GameView_ConnectionLostAnswer_(int32_t answer, void* view) {
  if (!view || answer != 1) return;
  GameView_ComputeLocalPlayerExitStatus_();
  static_cast<GameView*>(view)->state = 3;
}

LRESULT _FSWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  GameView* view = message == WM_CREATE ? nullptr : ViewOf(window);
  switch (message) {
    case WM_CREATE: {
      view = static_cast<GameView*>(reinterpret_cast<const CREATESTRUCTA*>(lParam)->lpCreateParams);
      GameView_FullScreenWindow = window;
      GameView_SoundWindowGiven = 0;
      GameView_PreviousWindow = view ? view->window : nullptr;
      SetWindowLongPtrA(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(view));
      RequestDisplaySwitch(view);
      return 0;
    }
    case WM_DESTROY:
      smSelectWindow_(GameView_PreviousWindow);
      GameView_FullScreenWindow = GameView_PreviousWindow = nullptr;
      RequestDisplaySwitch(view);
      while (ShowCursor(TRUE) < 0) {
      }
      if (GameView_NotifyWindow) SendMessageA(GameView_NotifyWindow, kGameWindowGone, 0, 0);
      return 0;
    case WM_PAINT: {
      RECT area;
      PAINTSTRUCT paint{};
      const bool painting = GetUpdateRect(window, &area, FALSE);
      if (painting) BeginPaint(window, &paint);
      if (GameView_WindowActive) _GAMEVIEWUpdate(view, -1, 0);
      if (painting) EndPaint(window, &paint);
      return 0;
    }
    case WM_ACTIVATEAPP:
      GameView_WindowActive = static_cast<int32_t>(wParam);
      if (wParam == 1) {
        _GAMEVIEWActivate(view);
      } else {
        if (view) p_Camera_SetSurface_(view->camera, nullptr);
        _p_GVInputHandler_ActivateGameView(nullptr);
      }
      return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      _GVInputHandler_KeyEvent(message, wParam, lParam);
      return 0;
    case WM_SYSCOMMAND:
      _GVInputHandler_KeyEvent(message, wParam, lParam);
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      _GVInputHandler_MouseEvent(message, wParam, lParam);
      return 0;
    case kLobbyEvent:
      if (wParam == kLobbyText) {
        // The text was allocated by the network thread; it is ours now.
        if (char* text = reinterpret_cast<char*>(lParam)) {
          UserNotify_AddMessage_(1, text);
          std::free(text);
        }
      } else if (wParam == kLobbyNetworkError) {
        ConnectionLost(view, kConnectionLostText);
      } else if (wParam == kLobbyPlayerLost) {
        ConnectionLost(view, kPlayerLostText);
      }
      return 0;
    case kFrameRequest:
      // A network game's frames go on while the window is inactive, undrawn;
      // the silence watch measures the partners' silence in frame time.
      if (GameView_WindowActive) _GAMEVIEWUpdate(view, static_cast<int32_t>(wParam), 1);
      else __atomic_store_n(&GameView_FrameTime, GetTickCount(), __ATOMIC_RELAXED);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // extern "C"
