// A small demonstration of the 3D library while the game's front end does not
// exist yet: the generated demo shapes (a jet, a tank, a ship and a building)
// lit by an ambient and a vector light and turning, drawn by the library into
// a 320 x 200 memory screen of 8-bit pixels and shown stretched in a window
// through the display hooks. Esc or closing the window ends it. Without a
// display it says so and ends with status 1; on SDL's dummy driver it draws
// one frame and ends.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

#include "pel/pel.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "platform/video.h"
#include "platform/window.h"
#include "tools/formats/demo_palette.h"
#include "tools/formats/demo_shapes.h"
#include "engine/objects/startup.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;

// The demo content lives in a folder of its own for the run, which is the
// current folder while the library loads from it.
class ContentFolder {
 public:
  ContentFolder() {
    previous_ = std::filesystem::current_path();
    path_ = std::filesystem::temp_directory_path() / ("qor_pel_demo_" + std::to_string(::getpid()));
    std::filesystem::create_directories(path_);
    std::filesystem::current_path(path_);
    for (const auto& [name, bytes] : qorfmt::DemoContentFiles()) qorfmt::SaveBytes(name, bytes);
  }
  ~ContentFolder() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
  }

 private:
  std::filesystem::path previous_, path_;
};

struct Scene {
  pelObject* camera = nullptr;
  std::vector<pelObject*> lights;
  pelObject* jet = nullptr;
  pelObject* tank = nullptr;
  pelObject* turret = nullptr;
  pelObject* ship = nullptr;
  pelObject* building = nullptr;
};
Scene g_scene;

pelObject* Place(const char* file, int32_t x, int32_t y, int32_t z) {
  pelObject* object = _pelCreateObject(nullptr, PEL_KIND_SHAPE, file);
  if (object) _pelMoveTo(object, x, y, z);
  return object;
}

bool BuildScene() {
  Scene& s = g_scene;
  s.camera = _pelCreateCamera(200000, 100, 100);
  _pelMoveTo(s.camera, 0, -700, -2600);
  _pelRotateTo(s.camera, 700, 0, 0);
  s.lights.push_back(_pelCreateLight(PEL_KIND_AMBIENT_LIGHT, 70, 0));
  pelObject* sun = _pelCreateLight(PEL_KIND_VECTOR_LIGHT, 185, 0);
  _pelRotateTo(sun, 9000, 52000, 0);
  s.lights.push_back(sun);
  s.jet = Place(qorfmt::kDemoJetFile, 200, -500, 600);
  s.tank = Place(qorfmt::kDemoTankFile, -1100, 0, 1200);
  s.ship = Place(qorfmt::kDemoShipFile, 7000, 300, 22000);
  s.building = Place(qorfmt::kDemoBuildingFile, -6000, 0, 16000);
  if (!s.jet || !s.tank || !s.ship || !s.building) return false;
  s.turret = _pelFindObject(s.tank, "TURRET");
  return true;
}

void DrawFrame(uint32_t frame) {
  Scene& s = g_scene;
  const auto turn = static_cast<int32_t>(frame);
  _pelRotateTo(s.jet, 2500, turn * 300, 6000);
  _pelRotateTo(s.tank, 0, 20000 + turn * 90, 0);
  if (s.turret) _pelRotateTo(s.turret, 0, turn * 250, 0);
  _pelRotateTo(s.ship, 0, 44000 + turn * 40, 0);
  _pelRotateTo(s.building, 0, 6000, 0);

  _pelClsColour(qorfmt::kDemoSkyIndex);
  _pelZBCls();
  _pelClearObjects();
  _pelSelectCamera(s.camera);
  for (pelObject* light : s.lights) _pelInsertObject(light);
  for (pelObject* object : {s.jet, s.tank, s.ship, s.building}) _pelInsertObject(object);
  _pelDrawObjects();
}

void Show(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  _pelShowScreenStretched(reinterpret_cast<intptr_t>(window), 0, 0, client.right, client.bottom);
}

LRESULT DemoProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case 0x9000:  // the library's pump: the queue ran empty
      DrawFrame(static_cast<uint32_t>(lParam));
      Show(window);
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace

int main() {
  // The engine's set-up of the 3D library, at the library's starting depth
  // of 8 bits.
  _mvInitialiseTheThreeDeeLibrary();
  WNDCLASSA wc{};
  wc.lpfnWndProc = DemoProcedure;
  wc.lpszClassName = "QorDemo";
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(0, "QorDemo", "Qor: 3D library demo (Esc to close)", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                CW_USEDEFAULT, CW_USEDEFAULT, 3 * kWidth, 3 * kHeight, nullptr, nullptr, nullptr,
                                nullptr);
  if (!window) {
    std::fprintf(stderr,
                 "pel_demo: no display available (%s).\n"
                 "Run it on a desktop, or set SDL_VIDEODRIVER=dummy to run it without showing anything.\n",
                 plat::VideoError().c_str());
    return 1;
  }

  int status = 0;
  {
    ContentFolder content;
    pelMemoryScreen screen{kWidth, kHeight, kWidth, kHeight, nullptr, nullptr};
    _pelSelectMemoryScreen(&screen);
    pelPalette* palette = _pelPaletteLoad(qorfmt::kDemoPaletteFile);
    if (!palette || !BuildScene()) {
      std::fprintf(stderr, "pel_demo: the demo content could not be loaded\n");
      DestroyWindow(window);
      _pelRestoreAll();
      return 1;
    }
    _pelSetPalette(palette);
    _pelRemapAllShapes(palette);

    if (plat::IsHeadless()) {
      DrawFrame(0);
      Show(window);
      std::printf("pel_demo: no screen to show on (dummy video driver); drew one frame\n");
      DestroyWindow(window);
    } else {
      MSG message;
      status = _pelPumpMessages(reinterpret_cast<intptr_t>(window), &message, nullptr);
    }
  }
  _pelRestoreAll();
  return status;
}
