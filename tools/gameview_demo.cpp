// A demonstration of the in-flight game view in a window: the day mission of
// the Ethiopia theatre's demo file loaded through its theatre library, as the
// front end loads a mission (the landscape, its textures and the mission's
// objects reach the renderer that way), the software render device (devsoft,
// or the plug-in named with --device) opened for the window, a game view
// created for it whose camera starts beside the player's jet and then flies
// freely, and a frame request (0x9000 with a step of 16 ms) sent through the
// flight window procedure on every pass of the idle loop, as the front end
// does in flight. The simulation does not run: the world stands still. The
// keys and the mouse reach the view's input layers: the keypad turns the
// view, the right button held with the mouse steers the free camera.
//
// Esc or closing the window ends it, as does --frames N after N frames.
// Without a display it says so and ends with status 1; on SDL's dummy driver
// it draws five frames, a step apart, says whether the last shows the land,
// and ends; each of them must have taken the time since the one before (at
// least the step, less than a minute), or it ends with status 1. With
// QOR_CLOCK_START the tick count reads that as the view is created, so that
// the frames can fall on either side of the clock's sign bit or its wrap.
#include <chrono>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/loader/loader.h"
#include "engine/view/game_view.h"
#include "engine/view/render/renderer.h"
#include "pel/pel.h"
#include "platform/dynlib.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "platform/video.h"
#include "platform/window.h"
#include "theatres/mission.h"
#include "tools/clock_start.h"
#include "tools/library_setup.h"

namespace {

constexpr int kWindowWidth = 800;
constexpr int kWindowHeight = 600;
constexpr UINT kFrameRequest = 0x9000;
constexpr WPARAM kFrameStep = 16;
constexpr int kHeadlessFrames = 5;
constexpr uint32_t kLongestFrameMs = 60000;
constexpr const char* kTheatreLibrary = "SARN-MAP.dll";
constexpr const char* kMissionFile = "SARN.MIS";
// The view's option bits 6 to 15 (clouds, textures, perspective, sprite
// smoothing, lens flare, ground shadows, ground objects, objects, lights,
// roads) and a middle viewing distance.
constexpr uint32_t kAllDetail = 0xFFC0;
constexpr uint8_t kViewDistance = 4;

bool g_running = true;

// The theatre library with its mission loaded, as the front end holds it.
struct Mission {
  HMODULE library = nullptr;
  void (*clean)(void) = nullptr;
  ObjectId jet = OM_NO_OBJECT;

  bool Load() {
    library = LoadLibraryExA(kTheatreLibrary, nullptr, 0);
    if (!library) return false;
    auto load = reinterpret_cast<decltype(&_missionLoad)>(GetProcAddress(library, "_missionLoad"));
    clean = reinterpret_cast<decltype(clean)>(GetProcAddress(library, "_missionClean"));
    if (!load || !clean) return false;
    MissionSlotTable slots{};
    slots.active[0] = 1;
    const std::string file = plat::ProgramDir() + "/" + kMissionFile;
    jet = load(file.c_str(), 0, &slots, nullptr, MISSION_TEXTURES_32BIT);
    return jet != OM_NO_OBJECT;
  }
  ~Mission() {
    if (clean) clean();
    _OM_CleanUp(1);
    if (library) FreeLibrary(library);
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

// Whether the window's picture shows land under the sky: every part of it
// lit, and its bottom rows (the ground below the horizon) of another colour
// on the whole than its top rows (the sky).
bool ShowsTheLand(HWND window) {
  const int band = kWindowHeight / 10;
  int64_t top[3] = {}, bottom[3] = {};
  int lit = 0, total = 0;
  for (int y = 0; y < kWindowHeight; y += 2)
    for (int x = 0; x < kWindowWidth; x += 2) {
      const int64_t pixel = plat::ReadWindowPixel(window, x, y);
      ++total;
      if (pixel > 0) ++lit;
      int64_t* sum = y < band ? top : y >= kWindowHeight - band ? bottom : nullptr;
      if (!sum || pixel < 0) continue;
      for (int c = 0; c < 3; ++c) sum[c] += (pixel >> (16 - 8 * c)) & 0xFF;
    }
  const int64_t samples = int64_t{band / 2} * (kWindowWidth / 2);
  int64_t difference = 0;
  for (int c = 0; c < 3; ++c) difference += std::abs(top[c] - bottom[c]) / samples;
  return lit * 10 >= total * 9 && difference >= 48;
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
  auto mission = std::make_unique<Mission>();
  if (!mission->Load()) {
    std::fprintf(stderr, "gameview_demo: the mission %s of %s does not load from the program's folder\n",
                 kMissionFile, kTheatreLibrary);
    return 1;
  }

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
  rendererMissionLoadedInitialisation_();

  // The view starts beside the jet, then flies freely over the land from
  // there, speeding up forwards.
  static GameView view;
  if (!qortool::StartClockFromEnvironment("gameview_demo")) return 2;
  _bGAMEVIEWCreate(window, &view);
  SetWindowLongPtrA(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(&view));
  view.options |= kAllDetail;
  view.viewDistance = kViewDistance;
  SendMessageA(window, WM_ACTIVATEAPP, 1, 0);
  _GAMEVIEWSelectID(&view, mission->jet);
  SendMessageA(window, kFrameRequest, 0, 0);
  bCamera_SelectMode_(view.camera, CAMERA_FREE);
  // Without a screen the camera stays where it starts, so that every run
  // draws the same frames whatever the machine's speed.
  view.camera->freeCameraMotion = plat::IsHeadless() ? 0 : 1;

  if (plat::IsHeadless() && frames < 0) frames = kHeadlessFrames;
  long drawn = 0;
  bool timed = true;
  for (; g_running && (frames < 0 || drawn < frames); ++drawn) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    std::this_thread::sleep_for(std::chrono::milliseconds(kFrameStep));
    SendMessageA(window, kFrameRequest, kFrameStep, 0);
    if (plat::IsHeadless() && view.hasLastTick && (view.frameDelta < kFrameStep || view.frameDelta > kLongestFrameMs)) {
      std::fprintf(stderr, "gameview_demo: frame %ld took %u ms by the view's frame time, at tick count %u\n",
                   drawn + 1, view.frameDelta, view.lastTick);
      timed = false;
    }
  }
  // A frame that reached the device has taken its time.
  const int status = view.hasLastTick && timed ? 0 : 1;
  if (!view.hasLastTick) std::fprintf(stderr, "gameview_demo: the device gave the view no surface to draw on\n");
  else if (status == 0 && plat::IsHeadless())
    std::printf("gameview_demo: no screen to show on (dummy video driver); drew %ld frames%s\n", drawn,
                ShowsTheLand(window) ? ", the last with the land" : "");

  _GAMEVIEWDispose(&view);
  pelCloseDevice(device);
  DestroyWindow(window);
  mission.reset();
  _pelRestoreAll();
  return status;
}
