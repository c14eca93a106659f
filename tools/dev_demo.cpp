// A demonstration of the software render device while the game's front end
// does not exist yet: devsoft (or the plug-in named with --device) opened for
// a window, the demo jet turning in front of the camera and drawn through the
// device's surfaces, in the window or with --fullscreen in a full-screen
// display mode (--mode "640x480 (8 Bit)", else the device's first 8-bit mode).
// The jet's faces go to surfDrawPolygon; in full screen the device's own
// floating-point pipeline fills them, in the window the library's. In full
// screen the jet is drawn with the frame surface's half-resolution option on,
// which only devsofthalf honours.
//
// Esc or closing the window ends it, as does --frames N after N frames.
// Without a display it says so and ends with status 1; on SDL's dummy driver
// it draws a frame in the window and one in full screen and ends.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/loader/loader.h"
#include "pel/pel.h"
#include "pel/raster/spans32.h"
#include "pel/raster/spans8.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "platform/video.h"
#include "platform/window.h"
#include "tools/formats/demo_shapes.h"
#include "tools/library_setup.h"

namespace {

constexpr int kWindowWidth = 800;
constexpr int kWindowHeight = 600;
constexpr int kShades = 16;
constexpr uint32_t kFirstRamp = 16;
constexpr uint32_t kSky = 0x3C5A8C;
constexpr uint32_t kText = 0xFFFFFF;

struct Vec {
  float x, y, z;
};
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec Cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

struct Face {
  std::vector<uint32_t> corners;
  uint32_t rgb;
};

struct Model {
  std::vector<Vec> points;
  std::vector<Face> faces;
  std::vector<uint32_t> colours;  // distinct face colours, one shade ramp each
};

uint32_t Word(const qorfmt::Bytes& b, size_t at) {
  uint32_t w = 0;
  if (at + 4 <= b.size()) std::memcpy(&w, b.data() + at, 4);
  return w;
}

// The Vertices and Polygon chunks of the shape's finest level.
Model ReadModel(const qorfmt::Bytes& shape) {
  Model m;
  const size_t levelEntry = 0x40;
  size_t at = levelEntry + static_cast<int32_t>(Word(shape, levelEntry + 4)) + 12;
  for (;;) {
    const uint32_t type = Word(shape, at);
    if (type == 1) {
      const uint32_t first = Word(shape, at + 4), n = Word(shape, at + 8);
      if (m.points.size() < first + n) m.points.resize(first + n);
      for (uint32_t i = 0; i < n; ++i)
        m.points[first + i] = {static_cast<float>(static_cast<int32_t>(Word(shape, at + 12 + 12 * i))),
                               static_cast<float>(static_cast<int32_t>(Word(shape, at + 16 + 12 * i))),
                               static_cast<float>(static_cast<int32_t>(Word(shape, at + 20 + 12 * i)))};
      at += 12 + 12 * size_t{n};
    } else if (type == 3) {
      const uint32_t n = Word(shape, at + 16);
      Face f{{}, Word(shape, at + 12) >> 8};
      for (uint32_t i = 0; i < n; ++i) f.corners.push_back(Word(shape, at + 20 + 4 * i));
      if (std::find(m.colours.begin(), m.colours.end(), f.rgb) == m.colours.end()) m.colours.push_back(f.rgb);
      m.faces.push_back(f);
      at += 20 + 4 * size_t{n};
    } else {
      return m;
    }
  }
}

// The sky, then a ramp of shades for every colour of the model.
pelPalette MakePalette(const Model& m) {
  pelPalette p{};
  auto set = [&p](uint32_t i, uint32_t rgb) {
    p.entries[i] = {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb), 0};
  };
  set(10, kSky);
  set(11, kText);
  for (size_t c = 0; c < m.colours.size(); ++c)
    for (int s = 0; s < kShades; ++s) {
      const float light = 0.3f + 0.7f * static_cast<float>(s) / (kShades - 1);
      uint32_t rgb = 0;
      for (int shift : {16, 8, 0})
        rgb |= static_cast<uint32_t>(std::min(255.0f, static_cast<float>((m.colours[c] >> shift) & 0xFF) * light * 1.3f))
               << shift;
      set(kFirstRamp + static_cast<uint32_t>(c * kShades + s), rgb);
    }
  return p;
}

struct Demo {
  Model model;
  pelPalette palette;
  pelDeviceRecord* device = nullptr;
  HWND window = nullptr;
  bool fullScreen = false;
  std::string modeName;
  bool running = true;
};
Demo* g_demo;

// The jet turned by the frame number, 2600 units ahead, lit from above left.
void DrawJet(pelSurface* surface, uint32_t frame) {
  const Model& m = g_demo->model;
  const float heading = static_cast<float>(frame) * 0.02f, pitch = 0.35f;
  const float ch = std::cos(heading), sh = std::sin(heading), cp = std::cos(pitch), sp = std::sin(pitch);
  std::vector<Vec> camera(m.points.size());
  for (size_t i = 0; i < m.points.size(); ++i) {
    const Vec p = m.points[i];
    const Vec turned{p.x * ch + p.z * sh, p.y, -p.x * sh + p.z * ch};
    camera[i] = {turned.x, turned.y * cp - turned.z * sp, turned.y * sp + turned.z * cp + 2600.0f};
  }
  // Far faces first.
  std::vector<size_t> order(m.faces.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  auto depth = [&](size_t f) {
    float z = 0;
    for (uint32_t c : m.faces[f].corners) z += camera[c].z;
    return z / static_cast<float>(m.faces[f].corners.size());
  };
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return depth(a) > depth(b); });

  const Vec light{-0.4f, -0.8f, -0.45f};
  for (size_t f : order) {
    const Face& face = m.faces[f];
    if (face.corners.size() < 3 || face.corners.size() > 8) continue;
    // Face normals point inwards; the light's side is lit.
    const Vec n = Cross(camera[face.corners[1]] - camera[face.corners[0]],
                        camera[face.corners[2]] - camera[face.corners[0]]);
    const float length = std::sqrt(Dot(n, n));
    const float lit = length > 0 ? std::max(0.0f, Dot(n, light) / length) : 0.0f;
    const auto colour = static_cast<size_t>(std::find(m.colours.begin(), m.colours.end(), face.rgb) - m.colours.begin());
    const uint32_t index = kFirstRamp + static_cast<uint32_t>(colour * kShades) +
                           static_cast<uint32_t>(std::lround(lit * (kShades - 1)));
    // 8-bit surfaces take the palette index, deeper ones the entry's colour.
    const pelPaletteEntry& e = g_demo->palette.entries[index];
    const uint32_t pixel = surface->header.modes->depth == 8
                               ? index
                               : surface->surfColourToPixel(surface, uint32_t{e.red} << 16 | uint32_t{e.green} << 8 | e.blue);
    devVertex v[8]{};
    for (size_t i = 0; i < face.corners.size(); ++i) {
      const Vec c = camera[face.corners[i]];
      v[i].x = c.x;
      v[i].y = c.y;
      v[i].z = c.z;
      surface->surfProjectVertex(surface, &v[i]);
    }
    const uint32_t flags = DEV_POLY_DEVICE_VERTICES;
    switch (face.corners.size()) {
      case 3: surface->surfDrawPolygon(surface, flags, pixel, 3, &v[0], &v[1], &v[2]); break;
      case 4: surface->surfDrawPolygon(surface, flags, pixel, 4, &v[0], &v[1], &v[2], &v[3]); break;
      case 5: surface->surfDrawPolygon(surface, flags, pixel, 5, &v[0], &v[1], &v[2], &v[3], &v[4]); break;
      case 6: surface->surfDrawPolygon(surface, flags, pixel, 6, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]); break;
      case 7:
        surface->surfDrawPolygon(surface, flags, pixel, 7, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]);
        break;
      default:
        surface->surfDrawPolygon(surface, flags, pixel, 8, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]);
        break;
    }
  }
}

void DrawFrame(uint32_t frame) {
  pelDeviceRecord* d = g_demo->device;
  pelSurface* surface = d->getScreenSurface(d, g_demo->fullScreen ? nullptr : static_cast<void*>(g_demo->window));
  if (!surface || !surface->header.modes) return;
  const pelDisplayMode& f = *surface->header.modes;
  // The library's own drawing (the window's polygons, the caption) uses the
  // routines of the surface's depth.
  _pelSetRenderFunctions(f.depth == 8 ? 0 : 1);
  // The world at half resolution where the surface offers it (devsofthalf's
  // frame surface), the caption at full resolution over it, as the game
  // draws its cockpit over the world. The option is switched while the
  // surface is locked and takes effect when it is begun again.
  const bool halved = g_demo->fullScreen && surface->surfSetOption;
  if (halved && surface->surfBegin(surface) == 0) surface->surfSetOption(surface, 1, 1);
  surface->surfClearRect(surface, nullptr, kSky);
  if (surface->surfBegin(surface) != 0) return;
  pelState.focalScaleX = pelState.focalScaleY = static_cast<int32_t>(f.width);
  DrawJet(surface, frame);
  if (halved) {
    surface->surfSetOption(surface, 1, 0);
    surface->surfBegin(surface);
  }
  const std::string caption = std::string(d->header.name) + (g_demo->fullScreen ? ", full screen " : ", window ") +
                              std::to_string(f.width) + "x" + std::to_string(f.height) + " (" +
                              std::to_string(f.depth) + " Bit)";
  _pelPrint(&_pelFont7x7, surface->surfColourToPixel(surface, kText), 8, 8, caption.c_str());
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
    d->setDisplayMode(d, nullptr, &demo.palette);
    return true;
  }
  pelDisplayMode* mode = ChooseMode(d, demo.modeName);
  if (!mode || !d->setDisplayMode(d, mode, &demo.palette)) {
    std::fprintf(stderr, "dev_demo: the display has no mode %s\n", demo.modeName.empty() ? "of 8 bits" : demo.modeName.c_str());
    d->setDisplayMode(d, nullptr, &demo.palette);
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
  // Flat polygons are filled with the library's flat spans: method 0 on 8-bit
  // surfaces, and in true colour method 0 and the 64 that the device's
  // pipeline fills plain polygons with.
  for (uint32_t method : {0u, 64u}) _pelSetFillMethod(method, pelSpan8Flat, pelSpan32Flat, 0, PEL_FILL_PARAMETER_COLOUR);
  demo.model = ReadModel(qorfmt::DemoJet());
  demo.palette = MakePalette(demo.model);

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
