// A small demonstration of the 3D library while the game's front end does not
// exist yet: the generated demo shapes (a jet, a tank, a ship and a building)
// lit by an ambient and a vector light and turning, drawn by the library into
// a 320 x 200 memory screen of 8-bit pixels (32-bit with --bits 32) and shown
// stretched in a window through the display hooks. Esc or closing the window
// ends it. Without a display it says so and ends with status 1; on SDL's
// dummy driver it draws one frame and ends.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "pel/pel.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "platform/video.h"
#include "platform/window.h"
#include "tools/demo_scene.h"

namespace {

qortool::DemoScene g_scene;

void Show(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  _pelShowScreenStretched(reinterpret_cast<intptr_t>(window), 0, 0, client.right, client.bottom);
}

LRESULT DemoProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case 0x9000:  // the library's pump: the queue ran empty
      qortool::DrawPelDemoFrame(g_scene, static_cast<uint32_t>(lParam));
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

int main(int argc, char** argv) {
  int32_t bits = 8;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--bits" && i + 1 < argc && (std::string(argv[i + 1]) == "8" || std::string(argv[i + 1]) == "32")) {
      bits = static_cast<int32_t>(std::strtol(argv[++i], nullptr, 10));
    } else {
      std::fprintf(stderr, "usage: pel_demo [--bits 8|32]\n");
      return 2;
    }
  }
  pelMemoryScreen screen{qortool::kPelDemoWidth, qortool::kPelDemoHeight, qortool::kPelDemoWidth,
                         qortool::kPelDemoHeight, nullptr, nullptr};
  qortool::SetUpPelDemo(bits, &screen);
  WNDCLASSA wc{};
  wc.lpfnWndProc = DemoProcedure;
  wc.lpszClassName = "QorDemo";
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(0, "QorDemo", "Qor: 3D library demo (Esc to close)", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                CW_USEDEFAULT, CW_USEDEFAULT, 3 * qortool::kPelDemoWidth,
                                3 * qortool::kPelDemoHeight, nullptr, nullptr, nullptr, nullptr);
  if (!window) {
    std::fprintf(stderr,
                 "pel_demo: no display available (%s).\n"
                 "Run it on a desktop, or set SDL_VIDEODRIVER=dummy to run it without showing anything.\n",
                 plat::VideoError().c_str());
    return 1;
  }

  int status = 0;
  {
    qortool::DemoContentFolder content;
    if (!qortool::LoadDemoScene(&g_scene)) {
      std::fprintf(stderr, "pel_demo: the demo content could not be loaded\n");
      DestroyWindow(window);
      _pelRestoreAll();
      return 1;
    }
    _pelSetPalette(g_scene.palette);

    if (plat::IsHeadless()) {
      qortool::DrawPelDemoFrame(g_scene, 0);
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
