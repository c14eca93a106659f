// A small demonstration of the 3D library while the game's front end does not
// exist yet: a window showing a 320 x 200 memory screen with a generated
// palette, cleared every frame and with a few hundred plotted pixels, stretched
// to the window. Esc or closing the window ends it. Without a display it says
// so and ends with status 1; on SDL's dummy driver it draws one frame and ends.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "pel/pel.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "platform/video.h"
#include "platform/window.h"
#include "tools/library_setup.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr int kStars = 300;
constexpr uint32_t kBackground = 16;

// A palette in the library's layout: a 4-byte header, then 256 entries of
// red, green, blue and a spare byte. Entries 16 to 31 are a dark blue ramp for
// the sky; the rest run once round the colour wheel.
std::vector<uint8_t> MakePalette() {
  std::vector<uint8_t> palette(4 + 256 * 4, 0);
  for (int i = 0; i < 256; ++i) {
    uint8_t* e = &palette[4 + 4 * i];
    if (i >= 16 && i < 32) {
      e[2] = static_cast<uint8_t>(24 + (i - 16) * 4);
      continue;
    }
    double h = i / 256.0 * 6.0;
    auto channel = [h](double offset) {
      double d = std::fabs(std::fmod(h + offset, 6.0) - 3.0);
      return static_cast<uint8_t>(std::lround(255.0 * std::fmin(1.0, std::fmax(0.0, d - 1.0))));
    };
    e[0] = channel(0.0);
    e[1] = channel(4.0);
    e[2] = channel(2.0);
  }
  return palette;
}

struct Star {
  int x, y, speed;
  uint32_t colour;
};
std::vector<Star> g_stars;

void MakeStars() {
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t range) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % range;
  };
  for (int i = 0; i < kStars; ++i)
    g_stars.push_back(Star{static_cast<int>(next(kWidth)), static_cast<int>(next(kHeight)),
                           1 + static_cast<int>(next(3)), 32 + next(214)});
}

void DrawFrame(uint32_t frame) {
  _pelClsColour(kBackground + (frame / 8) % 16);
  for (const Star& s : g_stars) {
    int x = ((s.x - static_cast<int>(frame) * s.speed) % kWidth + kWidth) % kWidth;
    _pelPlot(s.colour, x, s.y);
  }
  for (int x = 0; x < kWidth; ++x) {
    int y = kHeight / 2 + static_cast<int>(std::lround(40.0 * std::sin((x + frame * 2.0) / 24.0)));
    _pelPlot(32 + static_cast<uint32_t>(x * 214 / kWidth), x, y);
  }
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
  qortool::SetUpLibrary(8);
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

  pelMemoryScreen screen{kWidth, kHeight, kWidth, kHeight, nullptr, nullptr};
  _pelSelectMemoryScreen(&screen);
  std::vector<uint8_t> palette = MakePalette();
  _pelSetPalette(palette.data());
  MakeStars();

  int status = 0;
  if (plat::IsHeadless()) {
    DrawFrame(0);
    Show(window);
    std::printf("pel_demo: no screen to show on (dummy video driver); drew one frame\n");
    DestroyWindow(window);
  } else {
    MSG message;
    status = _pelPumpMessages(reinterpret_cast<intptr_t>(window), &message, nullptr);
  }
  _pelRestoreAll();
  return status;
}
