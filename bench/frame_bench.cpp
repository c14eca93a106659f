// Fixed costs of a frame of the software render device, headless: the demo
// frame (the surface cleared to the sky, the demo shapes, the caption)
// drawn and presented into the platform's presentation buffer, the clear
// and the present on their own, in full screen at 640 x 480 x 8 and
// 1024 x 768 x 32; and the display surfaces' fill and copy at those sizes
// beside a memset of the same bytes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/loader/loader.h"
#include "pel/pel.h"
#include "platform/ddraw.h"
#include "platform/window.h"
#include "tools/demo_scene.h"
#include "tools/library_setup.h"

namespace {

// The library, a window, devsoft opened for it and the demo scene loaded,
// made once for the whole run.
struct DeviceScene {
  DeviceScene() {
    qortool::SetUpLibrary(8);
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "QorFrameBench";
    RegisterClassA(&wc);
    window = CreateWindowExA(0, "QorFrameBench", "frame bench", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                             800, 600, nullptr, nullptr, nullptr, nullptr);
    if (!window) return;
    _pelResetGetNextDevice();
    while (pelDeviceRecord* r = _pelGetNextDevice(nullptr)) {
      if (!device && std::string(r->fileName) == "devsoft.so") device = r;
      else pelCloseDevice(r);
    }
    if (!device || pelOpenDevice(device, window)) {
      device = nullptr;
      return;
    }
    device->choosePixelFormat(device, 8);
    content = std::make_unique<qortool::DemoContentFolder>();
    loaded = qortool::LoadDemoScene(&scene);
  }

  // The frame surface in the named full-screen mode, or null.
  pelSurface* FullScreen(const char* name) {
    if (!loaded) return nullptr;
    for (pelDisplayMode* m = device->header.modes; m; m = m->next)
      if (std::string(m->name) == name && device->setDisplayMode(device, m, scene.palette))
        return device->getScreenSurface(device, nullptr);
    return nullptr;
  }

  HWND window = nullptr;
  pelDeviceRecord* device = nullptr;
  std::unique_ptr<qortool::DemoContentFolder> content;
  qortool::DemoScene scene;
  bool loaded = false;
};

DeviceScene& Scene() {
  static DeviceScene scene;
  return scene;
}

const char* ModeName(int64_t depth) { return depth == 8 ? "640x480 (8 Bit)" : "1024x768 (32 Bit)"; }

void BM_DeviceFrame(benchmark::State& state) {
  pelSurface* s = Scene().FullScreen(ModeName(state.range(0)));
  if (!s) return state.SkipWithError("no full-screen frame surface");
  uint32_t frame = 0;
  for (auto _ : state) {
    if (!qortool::DrawDeviceDemoFrame(Scene().device, s, true, Scene().scene, frame++))
      return state.SkipWithError("the frame could not be drawn");
    s->surfPresent(s, 0);
  }
}

void BM_DeviceClear(benchmark::State& state) {
  pelSurface* s = Scene().FullScreen(ModeName(state.range(0)));
  if (!s) return state.SkipWithError("no full-screen frame surface");
  for (auto _ : state) s->surfClearRect(s, nullptr, 0x406080);
}

void BM_DevicePresent(benchmark::State& state) {
  pelSurface* s = Scene().FullScreen(ModeName(state.range(0)));
  if (!s) return state.SkipWithError("no full-screen frame surface");
  for (auto _ : state) s->surfPresent(s, 0);
}

BENCHMARK(BM_DeviceFrame)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeviceClear)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DevicePresent)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);

// Two system-memory surfaces of the display, the size of the mode.
struct Surfaces {
  explicit Surfaces(int64_t depth) {
    if (DirectDrawCreate(nullptr, &display, nullptr) != DD_OK) return;
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    desc.dwWidth = depth == 8 ? 640 : 1024;
    desc.dwHeight = depth == 8 ? 480 : 768;
    desc.ddpfPixelFormat.dwSize = sizeof desc.ddpfPixelFormat;
    desc.ddpfPixelFormat.dwRGBBitCount = static_cast<DWORD>(depth);
    bytes = size_t{desc.dwWidth} * desc.dwHeight * static_cast<size_t>(depth) / 8;
    if (display->CreateSurface(&desc, &to, nullptr) != DD_OK || display->CreateSurface(&desc, &from, nullptr) != DD_OK)
      to = from = nullptr;
  }
  ~Surfaces() {
    if (to) to->Release();
    if (from) from->Release();
    if (display) display->Release();
  }
  IDirectDraw* display = nullptr;
  IDirectDrawSurface* to = nullptr;
  IDirectDrawSurface* from = nullptr;
  size_t bytes = 0;
};

void BM_SurfaceFill(benchmark::State& state) {
  Surfaces s(state.range(0));
  if (!s.to) return state.SkipWithError("no display surfaces");
  DDBLTFX fx{};
  fx.dwSize = sizeof fx;
  fx.dwFillColor = 0x00406080;
  for (auto _ : state) s.to->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.bytes));
}

void BM_SurfaceCopy(benchmark::State& state) {
  Surfaces s(state.range(0));
  if (!s.to) return state.SkipWithError("no display surfaces");
  for (auto _ : state) s.to->BltFast(0, 0, s.from, nullptr, DDBLTFAST_WAIT);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.bytes));
}

// The floor the fill is measured against: memset of the same bytes.
void BM_Memset(benchmark::State& state) {
  const size_t bytes = state.range(0) == 8 ? size_t{640} * 480 : size_t{1024} * 768 * 4;
  std::vector<uint8_t> pixels(bytes);
  for (auto _ : state) {
    std::memset(pixels.data(), 0x40, bytes);
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

BENCHMARK(BM_SurfaceFill)->Arg(8)->Arg(32);
BENCHMARK(BM_SurfaceCopy)->Arg(8)->Arg(32);
BENCHMARK(BM_Memset)->Arg(8)->Arg(32);

}  // namespace

BENCHMARK_MAIN();
