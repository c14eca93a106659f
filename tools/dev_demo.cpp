// A demonstration of the software render device while the game's front end
// does not exist yet: devsoft (or the plug-in named with --device) opened for
// a window, and the demo scene (the generated jet, tank, ship and building,
// turning in front of the camera) drawn by the library's object drawing
// through the device's surfaces, in the window or with --fullscreen in a
// full-screen display mode (--mode "640x480 (8 Bit)", else the device's
// first 8-bit mode). In the window the library's own fillers draw; in full
// screen the device's vertex hook and floating-point polygon routine take
// the shapes' vertices and polygons. In full screen the world is drawn with
// the frame surface's half-resolution option on, which only devsofthalf
// honours.
//
// Esc or closing the window ends it, as does --frames N after N frames.
// Without a display it says so and ends with status 1; on SDL's dummy driver
// it draws a frame in the window and one in full screen and ends.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/loader/loader.h"
#include "pel/pel.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "platform/video.h"
#include "platform/window.h"
#include "tools/demo_scene.h"
#include "tools/library_setup.h"

namespace {

constexpr int kWindowWidth = 800;
constexpr int kWindowHeight = 600;

struct Demo {
  qortool::DemoScene scene;
  pelDeviceRecord* device = nullptr;
  HWND window = nullptr;
  bool fullScreen = false;
  std::string modeName;
  bool running = true;
};
Demo* g_demo;

void DrawFrame(uint32_t frame) {
  pelDeviceRecord* d = g_demo->device;
  pelSurface* surface = d->getScreenSurface(d, g_demo->fullScreen ? nullptr : static_cast<void*>(g_demo->window));
  if (qortool::DrawDeviceDemoFrame(d, surface, g_demo->fullScreen, g_demo->scene, frame))
    surface->surfPresent(surface, 0);
}

LRESULT DemoProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) g_demo->running = false;
      return 0;
    case WM_CLOSE:
      g_demo->running = false;
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

pelDisplayMode* ChooseMode(pelDeviceRecord* d, const std::string& name) {
  for (pelDisplayMode* m = d->header.modes; m; m = m->next)
    if (name.empty() ? m->depth == 8 : name == m->name) return m;
  return nullptr;
}

// Sets the window or the full-screen mode; false when the mode is missing or
// the display refuses it.
bool ShowIn(bool fullScreen) {
  Demo& demo = *g_demo;
  pelDeviceRecord* d = demo.device;
  demo.fullScreen = false;
  if (!fullScreen) {
    d->setDisplayMode(d, nullptr, demo.scene.palette);
    return true;
  }
  pelDisplayMode* mode = ChooseMode(d, demo.modeName);
  if (!mode || !d->setDisplayMode(d, mode, demo.scene.palette)) {
    std::fprintf(stderr, "dev_demo: the display has no mode %s\n", demo.modeName.empty() ? "of 8 bits" : demo.modeName.c_str());
    d->setDisplayMode(d, nullptr, demo.scene.palette);
    return false;
  }
  demo.fullScreen = true;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Demo demo;
  g_demo = &demo;
  std::string file = "devsoft.so";
  bool fullScreen = false;
  long frames = -1;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--fullscreen") fullScreen = true;
    else if (a == "--mode" && i + 1 < argc) demo.modeName = argv[++i];
    else if (a == "--frames" && i + 1 < argc) frames = std::strtol(argv[++i], nullptr, 10);
    else if (a == "--device" && i + 1 < argc) file = argv[++i];
    else {
      std::fprintf(stderr, "usage: dev_demo [--fullscreen] [--mode \"640x480 (8 Bit)\"] [--frames N] [--device devsoft.so]\n");
      return 2;
    }
  }

  qortool::SetUpLibrary(8);

  WNDCLASSA wc{};
  wc.lpfnWndProc = DemoProcedure;
  wc.lpszClassName = "QorDeviceDemo";
  RegisterClassA(&wc);
  demo.window = CreateWindowExA(0, "QorDeviceDemo", "Qor: software render device demo (Esc to close)",
                                WS_OVERLAPPEDWINDOW | WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, kWindowWidth,
                                kWindowHeight, nullptr, nullptr, nullptr, nullptr);
  if (!demo.window) {
    std::fprintf(stderr,
                 "dev_demo: no display available (%s).\n"
                 "Run it on a desktop, or set SDL_VIDEODRIVER=dummy to run it without showing anything.\n",
                 plat::VideoError().c_str());
    return 1;
  }
  demo.device = qortool::OpenDevice(file, demo.window, "dev_demo");
  if (!demo.device) {
    std::fprintf(stderr, "dev_demo: no render device %s in the program's folder\n", file.c_str());
    DestroyWindow(demo.window);
    return 1;
  }
  demo.device->choosePixelFormat(demo.device, 8);
  qortool::DemoContentFolder content;
  if (!qortool::LoadDemoScene(&demo.scene)) {
    std::fprintf(stderr, "dev_demo: the demo content could not be loaded\n");
    pelCloseDevice(demo.device);
    DestroyWindow(demo.window);
    _pelRestoreAll();
    return 1;
  }

  int status = 0;
  if (plat::IsHeadless()) {
    ShowIn(false);
    DrawFrame(0);
    const bool full = ShowIn(true);
    if (full) DrawFrame(1);
    std::printf("dev_demo: no screen to show on (dummy video driver); drew a frame in the window%s\n",
                full ? " and one in full screen" : "");
    status = full ? 0 : 1;
  } else {
    if (!ShowIn(fullScreen)) status = 1;
    for (uint32_t frame = 0; demo.running && (frames < 0 || frame < frames); ++frame) {
      MSG message;
      while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
      DrawFrame(frame);
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
  }
  pelCloseDevice(demo.device);
  DestroyWindow(demo.window);
  _pelRestoreAll();
  return status;
}
