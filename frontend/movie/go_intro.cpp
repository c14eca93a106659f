// The intro: played once on the first start (and from the main menu), its
// window procedure, and the player's messages.
#include "frontend/common/go_program_neighbours.h"
#include "frontend/movie/go_intro.h"

#include <cstring>
#include <deque>
#include <mutex>
#include <string>

#include "frontend/flight/go_flight.h"
#include "frontend/common/go_program.h"
#include "frontend/pilots/go_pilot.h"
#include "frontend/widgets/go_boxes.h"
#include "frontend/shell/go_cd.h"
#include "frontend/shell/go_display.h"
#include "frontend/widgets/go_screens.h"
#include "frontend/widgets/go_transition.h"
#include "platform/cursor.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "platform/window.h"

AVIViewer2* goAVIViewer = nullptr;
HWND goAVIWindow = nullptr;
std::atomic<int32_t> goAVIPlaying{0};

namespace {

constexpr const char* kCaption = "ANIMATION";
constexpr const char* kMovieFolder = "MOVIES\\";

// Texts of boxes raised on the timer thread, for the window's thread.
std::mutex boxMutex;
std::deque<std::string> pendingBoxes;

// Set when the first start's intro took the window and its mark could not
// be written: the intro's end says so over the screen it shows.
bool sayUnwrittenMark = false;

void ShowPendingBoxes(HWND window) {
  for (;;) {
    std::string text;
    {
      std::lock_guard<std::mutex> lock(boxMutex);
      if (pendingBoxes.empty()) return;
      text = std::move(pendingBoxes.front());
      pendingBoxes.pop_front();
    }
    goMessageBox(window, kCaption, text.c_str());
  }
}

// The intro's end: the current screen, the front end's procedure, the
// pointer and the music come back.
void EndOfMovie(HWND window) {
  // No tick may draw once the screen is drawn again.
  if (goAVIViewer) goAVIViewer->EndTimer();
  goShowScreenOnBackdrop();
  SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(goWindowProc));
  while (ShowCursor(TRUE) < 0) {
  }
  if (goCDDevice == 0) goCDDevice = static_cast<uint32_t>(goCDOpen(window));
  goCDPlay(window, goCDDevice);
  ShowPendingBoxes(window);
  if (sayUnwrittenMark) {
    sayUnwrittenMark = false;
    goSayUnwrittenFile(window);
  }
}

// Starts the intro; *took tells whether the window went to the intro (its
// end then brings the screen and the music back).
int32_t PlayIntro(HWND window, bool* took) {
  if (took) *took = false;
  char prefix[GO_NAME_SIZE] = "";
  if (!goFindDataFile(window, prefix, kMovieFolder, goOptions.movie)) return 0;
  std::string path = prefix;
  if (!path.empty() && path.back() != '\\') path += '\\';
  path += goOptions.movie;

  while (ShowCursor(FALSE) >= 0) {
  }
  goCDFadeOut(window, goCDDevice, 0);
  goScreenTransition(-1);
  SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(goIntroWindowProc));
  if (took) *took = true;
  goAVIPlay(window, path.c_str(), goFrontSurface, goBackSurface, 0, 0, GO_DISPLAY_WIDTH, GO_DISPLAY_HEIGHT);
  const int32_t started = goAVIStart();
  // A movie that cannot start ends at once, as after its last frame.
  if (!started) SendMessageA(window, GO_MSG_AVI_END, 0, 0);
  return started;
}

}  // namespace

int32_t goPlayIntroOnce(HWND window) {
  uint8_t played = 0;
  if (goRegGetBinary(GO_REG_MAKER, GO_REG_TITLE, GO_REG_VERSION, "AVIPlayed", &played, 1) && played) return 0;
  const uint8_t one = 1;
  // A mark the settings file does not take (a read-only settings folder) is
  // said over the first screen, as every other failed save is: by the
  // caller, or by the intro's end when the intro took the window.
  const bool marked = goRegSetBinary(GO_REG_MAKER, GO_REG_TITLE, GO_REG_VERSION, "AVIPlayed", &one, 1) == 1;
  if (!marked) goNoteUnwrittenIntroMark();
  // The caller starts the music and shows the screen itself unless the intro
  // took the window and does it at its end.
  bool took = false;
  PlayIntro(window, &took);
  sayUnwrittenMark = took && !marked;
  return took ? 1 : 0;
}

int32_t goPlayIntro(HWND window) { return PlayIntro(window, nullptr); }

AVIViewer2* goAVIPlay(HWND window, const char* path, IDirectDrawSurface* front, IDirectDrawSurface* back, int32_t x,
                      int32_t y, int32_t width, int32_t height) {
  delete goAVIViewer;
  goAVIViewer = nullptr;
  goAVIWindow = window;
  goAVIViewer = new AVIViewer2(path, front, back);
  goAVIViewer->place = RECT{x, y, x + width, y + height};
  return goAVIViewer;
}

int32_t goAVIStart() { return goAVIViewer ? goAVIViewer->Start(0, -1) : 0; }

void goAVIStop() {
  if (goAVIViewer) goAVIViewer->Stop();
}

void goAVIRelease() {
  delete goAVIViewer;
  goAVIViewer = nullptr;
  std::lock_guard<std::mutex> lock(boxMutex);
  pendingBoxes.clear();
}

LRESULT goIntroWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
      if (wParam != VK_ESCAPE) break;
      goAVIStop();
      return 0;
    case WM_LBUTTONDBLCLK: goAVIStop(); break;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_SCREENSAVE || (wParam & 0xFFF0) == SC_MONITORPOWER) return 0;
      break;
    case GO_MSG_AVI_END:
    case GO_MSG_AVI_END_TOO: EndOfMovie(window); return 0;
    case GO_MSG_AVI_BOX: ShowPendingBoxes(window); return 0;
    case WM_CLOSE:
      // Closing ends the intro first; the front end then answers the close.
      goAVIStop();
      return goWindowProc(window, message, wParam, lParam);
    default: break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

void goAVIError(HRESULT error) {
  switch (error) {
    case AVIERR_MEMORY:
      goAVIMessage("Out of memory during animation file read. Please restart machine and try again");
      break;
    case AVIERR_FILEREAD: goAVIMessage("Animation file is corrupt, or is misreporting size"); break;
    case AVIERR_BUFFERTOOSMALL: goAVIMessage("Animation buffer too small"); break;
    default: goAVIMessage("Unknown error during animation, please inform Kro"); break;
  }
}

void goAVIMessage(const char* text) {
  if (!goAVIOnTimerThread()) {
    goMessageBox(goAVIWindow, kCaption, text);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(boxMutex);
    pendingBoxes.emplace_back(text);
  }
  PostMessageA(goAVIWindow, GO_MSG_AVI_BOX, 0, 0);
}
