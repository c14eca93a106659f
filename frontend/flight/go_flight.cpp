// The flight window procedure and the flight frame: every message goes on to
// the game view's own procedure; the idle tick runs the flight state machine
// (fly, pause, restart, fade out and end, fade out and refuel); the frame
// hands the controls a time step and the lockstep layer the time that passed;
// losing the foreground pauses and minimises, regaining it resumes; a window
// uncovered in the background shows the picture it showed last.
#include <cstdlib>
#include <utility>
#include <vector>

#include "engine/net/lockstep.h"
#include "engine/net/network.h"
#include "engine/net/recording.h"
#include "engine/player/player_common.h"
#include "engine/sound/sound.h"
#include "engine/view/input/input_handler.h"
#include "engine/view/input/key_functions.h"
#include "engine/view/render/renderer.h"
#include "frontend/common/go_program_neighbours.h"
#include "frontend/flight/go_flight.h"
#include "frontend/flight/go_flight_neighbours.h"
#include "frontend/common/go_program.h"
#include "frontend/shell/go_cd.h"
#include "frontend/shell/go_display.h"
#include "frontend/widgets/go_screens.h"
#include "platform/clock.h"
#include "platform/ddraw.h"
#include "platform/messages.h"
#include "platform/window.h"

uint32_t goFrameClock = 0;
int32_t goFrameClockStarted = 0;
uint32_t goPreviousFrameTime = 0;
uint32_t goTimeSimulated = 0;
uint32_t goTimeHandedOut = 0;
int32_t goFlightPaused = 0;
uint32_t goFadeStart = 0;
// Whether a fade runs: a flag beside its start, as any reading, 0 among
// them, may be the start.
int32_t goFadeRunning = 0;
int32_t goEndTimerStarted = 0;
int32_t goFlightCDTrack = 2;

namespace {

constexpr WPARAM kFrameRequestStep = 16;
constexpr int32_t kFadeFull = 255;
constexpr size_t kPaletteBlockBytes = 1028;

void FrameRequest(HWND window, LPARAM lParam) { _FSWindowProc(window, GO_MSG_IDLE_TICK, kFrameRequestStep, lParam); }

// The fade level reached after the time since the fade began: 256 steps in
// five seconds.
int32_t FadeLevel(uint32_t now) { return static_cast<int32_t>((now - goFadeStart) * 256 / GO_FADE_MS); }

// CD music and effects turned down with the fade.
void FadeVolumes(HWND window, int32_t level) {
  const double left = (kFadeFull - level) / 256.0;
  goSetCDVolume(window, static_cast<float>(goPilot.CDVolume * 0.0005 * left), 0);
  smSetVolume_(static_cast<float>(goPilot.FXVolume * 0.01 * left));
}

// The end of a fade: black, three frames to show it, silence.
void FadeDone(HWND window, LPARAM lParam) {
  goFadeRunning = 0;
  goGameView.fade = kFadeFull;
  for (int i = 0; i < 3; ++i) FrameRequest(window, lParam);
  goSetCDVolume(window, 0.0f, 0);
  smSetVolume_(0.0f);
}

// Setting or releasing the display mode releases every surface of the
// device, the one the view's camera drew its last frame into among them: the
// camera lets go of it first, and the next frame asks the device for a
// surface of the display then set. An activation that follows no
// deactivation (a window in the background when its flight began, or one
// activated twice) would otherwise leave the camera holding a freed surface,
// which the view's own activation reads at once.
void SetFlightDisplayMode(pelDisplayMode* mode, void* palette) {
  if (goGameView.camera) goGameView.camera->surface = nullptr;
  if (goRenderDevice && goRenderDevice->setDisplayMode) goRenderDevice->setDisplayMode(goRenderDevice, mode, palette);
}

void ReleaseDisplayMode() { SetFlightDisplayMode(nullptr, nullptr); }

// What the display showed when the flight's window went to the background:
// the surfaces go with the display mode and nothing is drawn until the window
// is in front again (a shared flight flies on undrawn), so the window is
// painted with this when it is uncovered meanwhile. Empty while the window is
// in front.
struct KeptPicture {
  std::vector<uint32_t> pixels;
  uint32_t width = 0, height = 0;
};
KeptPicture backgroundPicture;

void ForgetBackgroundPicture() { backgroundPicture = KeptPicture{}; }

// Paints the kept picture over the whole window, which then needs no other
// painting.
void PaintBackgroundPicture(HWND window) {
  PAINTSTRUCT paint{};
  BeginPaint(window, &paint);
  goPaintPicture(window, backgroundPicture.pixels.data(), static_cast<int32_t>(backgroundPicture.width),
                 static_cast<int32_t>(backgroundPicture.height));
  EndPaint(window, &paint);
}

LRESULT IdleTick(HWND window, WPARAM wParam, LPARAM lParam) {
  const uint8_t state = goGameView.state;
  switch (state) {
    case FlightFlying:
    case FlightAircraftLost:
      goGameView.fade = 0;
      goFlightPaused = 0;
      goFlightFrame();
      FrameRequest(window, lParam);
      return DefWindowProcA(window, GO_MSG_IDLE_TICK, wParam, lParam);
    case FlightPaused:
      goFlightPaused = 1;
      goFrameClock = GetTickCount();  // paused time is not simulated
      FrameRequest(window, lParam);
      return DefWindowProcA(window, GO_MSG_IDLE_TICK, wParam, lParam);
    case FlightRestart:
      if (!goReloadMission(window)) goEndFlight(window);
      return 0;
    case FlightEnd:
    case FlightEjectEnd:
    case FlightEjectCaptured:
    case FlightEjectRecovered: {
      const uint32_t now = GetTickCount();
      if (!goFadeRunning) {
        goFadeStart = now;
        goFadeRunning = 1;
      }
      const int32_t level = FadeLevel(now);
      if (level < kFadeFull) {
        goGameView.fade = static_cast<uint8_t>(level);
        FadeVolumes(window, level);
        if (goFlightPaused == 0) goFlightFrame();
        FrameRequest(window, lParam);
        return DefWindowProcA(window, GO_MSG_IDLE_TICK, wParam, lParam);
      }
      FadeDone(window, lParam);
      goEndFlight(window);
      return 0;
    }
    case FlightRefuel: {
      // The whole fade runs within this tick: the simulation stands still.
      goFadeStart = GetTickCount();
      goFadeRunning = 1;
      for (int32_t level = 0; level < kFadeFull; level = FadeLevel(GetTickCount())) {
        goGameView.fade = static_cast<uint8_t>(level);
        FadeVolumes(window, level);
        FrameRequest(window, lParam);
      }
      FadeDone(window, lParam);
      if (!goSuspendForReload(window)) goGameView.state = FlightFlying;
      goGameView.fade = 0;
      FrameRequest(window, lParam);
      return DefWindowProcA(window, GO_MSG_IDLE_TICK, wParam, lParam);
    }
    default:
      FrameRequest(window, lParam);
      return DefWindowProcA(window, GO_MSG_IDLE_TICK, wParam, lParam);
  }
}

// Losing the foreground pauses a flight of one's own. A network game's
// flight runs in lockstep with the other machines, which stand still without
// this machine's controls and take it for lost once it has been silent for
// a few seconds: its flight frames go on (nothing is drawn while the window
// is inactive) and its state stays as it is, so that regaining the
// foreground neither resumes a flight paused by a lost partner nor cancels
// an end already under way.
LRESULT Activate(HWND window, WPARAM wParam, LPARAM lParam) {
  const WPARAM low = wParam & 0xFFFF;
  const bool shared = goGameView.multiplayer != 0;
  if (low == 0) {
    goTrace("WM_INACTIVE -------------------- Mission", 0);
    ShowWindow(window, SW_MINIMIZE);
    if (!shared) {
      goSetIdleTick(0);
      goGameView.state = FlightPaused;
    }
    // A second deactivation finds no display of the flight's: the picture
    // kept at the first stays.
    KeptPicture shown;
    if (plat::ShownPicture(&shown.pixels, &shown.width, &shown.height)) backgroundPicture = std::move(shown);
    ReleaseDisplayMode();
    InvalidateRect(nullptr, nullptr, TRUE);
  } else if (low == 1 || low == 2) {
    goTrace(low == 1 ? "WM_ACTIVE ---------------------- Mission" : "WM_CLICKACTIVE ----------------- Mission", 0);
    ShowWindow(window, SW_RESTORE);
    ForgetBackgroundPicture();
    rendererMissionLoadedInitialisation_();
    if (goRenderDevice && goRenderDevice->setDisplayMode) {
      if (goRenderMode && goRenderMode->depth == 8) {
        static uint8_t black[kPaletteBlockBytes] = {};
        SetFlightDisplayMode(goRenderMode, black);
      }
      SetFlightDisplayMode(goRenderMode, renderer_palette);
    }
    if (!shared) {
      goFrameClock = GetTickCount();
      goGameView.state = FlightFlying;
      // A fade cut short by the deactivation starts again from its beginning.
      goFadeRunning = 0;
    }
    GVInputHandler_ResetQualifiers_();
    goSetIdleTick(1);
  }
  _FSWindowProc(window, WM_ACTIVATEAPP, wParam, lParam);
  return 0;
}

}  // namespace

void goDropInputMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, WM_KEYDOWN, 0x108, PM_REMOVE)) {
  }
  while (PeekMessageA(&message, nullptr, WM_MOUSEMOVE, WM_MBUTTONDBLCLK, PM_REMOVE)) {
  }
}

uint32_t goFlightFrame() {
  const uint32_t now = GetTickCount();
  const uint32_t delta = now - goFrameClock;
  if (!goFrameClockStarted) {
    goFrameClockStarted = 1;
    goTimeHandedOut = 0;
    goTimeSimulated = 0;
  } else {
    _vnUpdatePlayers(goPreviousFrameTime);
    goTimeSimulated += goPreviousFrameTime;
  }
  goPreviousFrameTime = delta;
  int64_t step = int64_t{goTimeSimulated} + delta - goTimeHandedOut;
  if (step < 0) step = 0;
  step += step / 10;
  goFrameClock = now;
  goTimeHandedOut += static_cast<uint32_t>(step);
  if (goFlightTimeCounter) *goFlightTimeCounter += static_cast<uint32_t>(step);
  bControls_Update_(&goControls, static_cast<uint32_t>(step));
  const JoystickBlock* stick = goControls.activeJoystick;
  if (stick && (stick->flags & JOYSTICK_HAS_HAT))
    QorMouseFunctions_POVHandler_(static_cast<int32_t>(stick->pov), static_cast<int32_t>(step));
  return _Network_SendControlsUpdate(p_PlayerCommon_PlayerData_(goLocalPlayerId), &goControls,
                                     static_cast<uint32_t>(step));
}

int32_t goBeginFlight(HWND window, int32_t players, uint32_t waypointCount, int32_t (*waypoints)[3],
                      void* instantSetup, int32_t cdTrack) {
  ForgetBackgroundPicture();  // an earlier flight's
  goGameView.hudColour = goPilot.HUDColour;
  goGameView.mfdColour = goPilot.MFDColour;
  goGameView.messageColour = goPilot.TextColour;
  goGameView.cockpitOffsetLevel = goPilot.CockpitLevel;
  goGameView.cockpitOption = goPilot.CockpitFlag;
  goGameView.pilotSetting = goPilot.CockpitSpare;
  goGameView.options = (goGameView.options & ~(1u << 5)) | (goPilot.CockpitShown & 1u) << 5;
  goGameView.armamentCount = static_cast<uint32_t>(players);
  goGameView.waypointCount = waypointCount;
  goGameView.waypoints = waypoints;
  goGameView.armamentTable = goArmamentTable;
  GameView_DebugTools_(0);
  goFlightCDTrack = cdTrack >= 2 && cdTrack <= 11 ? cdTrack : 2 + std::rand() % 10;
  goSetCDTrack(window, goFlightCDTrack);
  goCDPlay(window, goCDDevice);
  _GAMEVIEW_ImplementGameState(&goGameView);
  _p_GVInputHandler_ActivateGameView(&goGameView);
  if (instantSetup && OM_SystemObject != OM_NO_OBJECT &&
      OM_Send(OM_SystemObject, OMSlot::Command, 30, reinterpret_cast<OM_Word>(instantSetup)) == 0)
    return 0;
  for (const GoArmamentEntry& entry : goArmamentTable)
    if (entry.id != GO_NO_ENTRY) OM_Send(entry.id, OMSlot::Refuel, 1);
  goDropInputMessages();
  goSetIdleTick(1);
  return 1;
}

LRESULT goFlightWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!goIsLiveObject(goLocalPlayerId) && !goEndTimerStarted) {
    SetTimer(window, GO_END_TIMER, GO_END_TIMER_MS, nullptr);
    goEndTimerStarted = 1;
    goGameView.state = FlightAircraftLost;
  }
  switch (message) {
    case WM_DESTROY:
      goTrace("WM_DESTROY --------------------- Mission", 0);
      goSetIdleTick(0);
      goGameView.state = FlightPaused;
      ReleaseDisplayMode();
      if (goCDDevice) {
        goCDFadeOut(window, goCDDevice, 0);
        goCDClose(window, goCDDevice);
      }
      // A shared flight ends its network session here as the end of a
      // flight does: a hosted game is withdrawn and the receive threads
      // are joined before the program goes (the other machines then find
      // this player silent). Without a network this does nothing. The
      // lobby's lists are emptied without a repaint: nothing is drawn now.
      _CancelGame();
      goNetClose(nullptr);
      for (GoScreen* s = goScreenList; s; s = s->next)
        if (s->handler) s->handler(nullptr, GO_MSG_DESTROY, 0, 0);
      PostQuitMessage(0);
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_CLOSE:
      // Closing the window (the desktop's close request, which the platform
      // layer sends as WM_CLOSE) ends the program from a flight too, the way
      // the front end is closed: WM_DESTROY, whose handler posts WM_QUIT. A
      // window that ignored it could be left only by killing the program.
      SendMessageA(window, WM_DESTROY, 0, 0);
      return 0;
    case WM_ACTIVATEAPP:
      return Activate(window, wParam, lParam);
    case WM_PAINT:
      if (backgroundPicture.pixels.empty()) break;
      PaintBackgroundPicture(window);
      return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_SCREENSAVE || (wParam & 0xFFF0) == SC_MONITORPOWER) return 0;
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_TIMER:
      if (wParam == GO_END_TIMER) {
        goGameView.state = FlightEnd;
        return DefWindowProcA(window, message, wParam, lParam);
      }
      break;
    case MM_MCINOTIFY:
      goCDNotify(window, wParam, lParam);
      return 0;
    case GO_MSG_IDLE_TICK:
      return IdleTick(window, wParam, lParam);
    default:
      break;
  }
  _FSWindowProc(window, message, wParam, lParam);
  return DefWindowProcA(window, message, wParam, lParam);
}
