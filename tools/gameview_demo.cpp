// A demonstration of the in-flight game view while the front end does not
// exist yet: a window over a small generated landscape, the software render
// device (devsoft, or the plug-in named with --device) opened for it, a game
// view created for the window with its camera flying freely, and a frame
// request (0x9000 with a step of 16 ms) sent through the flight window
// procedure on every pass of the idle loop, as the front end does in flight.
// The keys and the mouse reach the view's input layers: the keypad turns the
// view, the right button held with the mouse steers the free camera.
// What the frame draws grows with the scene renderer and the overlay texts.
//
// Esc or closing the window ends it, as does --frames N after N frames.
// Without a display it says so and ends with status 1; on SDL's dummy driver
// it draws five frames and ends.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/loader/loader.h"
#include "engine/view/game_view.h"
#include "pel/pel.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "platform/video.h"
#include "platform/window.h"
#include "tools/library_setup.h"

namespace {

constexpr int kWindowWidth = 800;
constexpr int kWindowHeight = 600;
constexpr UINT kFrameRequest = 0x9000;
constexpr WPARAM kFrameStep = 16;
constexpr int kHeadlessFrames = 5;

bool g_running = true;

// Rolling hills: heights rise and fall along both axes of the grid.
struct Landscape {
  std::vector<uint8_t> grid = std::vector<uint8_t>(PEL_HEIGHT_GRID * PEL_HEIGHT_GRID);
  std::vector<int32_t> heights = std::vector<int32_t>(PEL_HEIGHT_LEVELS);
  Landscape() {
    for (int i = 0; i < PEL_HEIGHT_LEVELS; ++i) heights[i] = -200 * i;
    for (int z = 0; z < PEL_HEIGHT_GRID; ++z)
      for (int x = 0; x < PEL_HEIGHT_GRID; ++x)
        grid[z * PEL_HEIGHT_GRID + x] =
            static_cast<uint8_t>(127.0 + 60.0 * std::sin(x / 23.0) + 60.0 * std::cos(z / 31.0));
    _HeightData = grid.data();
    _HeightTable = heights.data();
  }
  ~Landscape() {
    _HeightData = nullptr;
    _HeightTable = nullptr;
  }
};

// The front end's flight window procedure in small: it keeps closing and
// Esc, and passes everything else to the game view's procedure.
LRESULT DemoProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) {
        g_running = false;
        return 0;
      }
      break;
    case WM_CLOSE:
      g_running = false;
      return 0;
    case WM_CREATE:
    case WM_DESTROY:
      return DefWindowProcA(window, message, wParam, lParam);
    default:
      break;
  }
  _FSWindowProc(window, message, wParam, lParam);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string file = "devsoft.so";
  long frames = -1;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--frames" && i + 1 < argc) frames = std::strtol(argv[++i], nullptr, 10);
    else if (a == "--device" && i + 1 < argc) file = argv[++i];
    else {
      std::fprintf(stderr, "usage: gameview_demo [--frames N] [--device devsoft.so]\n");
      return 2;
    }
  }

  qortool::SetUpLibrary(32);
  OM_ModuleLinks links{};
  _OM_InitObjectManager(&links);
  Landscape landscape;

  WNDCLASSA wc{};
  wc.lpfnWndProc = DemoProcedure;
  wc.lpszClassName = "QorGameViewDemo";
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(0, "QorGameViewDemo", "Qor: game view demo (Esc to close)",
                                WS_OVERLAPPEDWINDOW | WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, kWindowWidth,
                                kWindowHeight, nullptr, nullptr, nullptr, nullptr);
  if (!window) {
    std::fprintf(stderr,
                 "gameview_demo: no display available (%s).\n"
                 "Run it on a desktop, or set SDL_VIDEODRIVER=dummy to run it without showing anything.\n",
                 plat::VideoError().c_str());
    return 1;
  }
  pelDeviceRecord* device = qortool::OpenDevice(file, window, "gameview_demo");
  if (!device) {
    std::fprintf(stderr, "gameview_demo: no render device %s in the program's folder\n", file.c_str());
    DestroyWindow(window);
    return 1;
  }
  device->choosePixelFormat(device, 32);

  // The view flies freely over the hills, speeding up forwards.
  static GameView view;
  _bGAMEVIEWCreate(window, &view);
  SetWindowLongPtrA(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(&view));
  bCamera_SelectMode_(view.camera, CAMERA_FREE);
  Camera_SetAngles_(view.camera, 0, 8000, 0);
  view.camera->freeCameraMotion = 1;
  SendMessageA(window, WM_ACTIVATEAPP, 1, 0);

  if (plat::IsHeadless() && frames < 0) frames = kHeadlessFrames;
  long drawn = 0;
  for (; g_running && (frames < 0 || drawn < frames); ++drawn) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    SendMessageA(window, kFrameRequest, kFrameStep, 0);
    if (!plat::IsHeadless()) std::this_thread::sleep_for(std::chrono::milliseconds(kFrameStep));
  }
  // A frame that reached the device has taken its time.
  const int status = view.lastTick < 0 ? 1 : 0;
  if (status) std::fprintf(stderr, "gameview_demo: the device gave the view no surface to draw on\n");
  else if (plat::IsHeadless())
    std::printf("gameview_demo: no screen to show on (dummy video driver); drew %ld frames\n", drawn);

  _GAMEVIEWDispose(&view);
  pelCloseDevice(device);
  DestroyWindow(window);
  _OM_CleanUp(1);
  _pelRestoreAll();
  return status;
}
