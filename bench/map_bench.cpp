// Time of the cockpit's moving map: one paint of the 128 x 128 map corner
// of a true-colour panel texture from a 128-texel map picture, through the
// headless test device.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/loader/loader.h"
#include "engine/objects/startup.h"
#include "engine/player/cockpit/cockpit.h"
#include "pel/pel.h"
#include "testing/test_device.h"
#include "tools/formats/cockpit_shape.h"

namespace {

struct Scene {
  Scene() {
    // The map picture is read from the working folder.
    char pattern[] = "/tmp/map_benchXXXXXX";
    folder = mkdtemp(pattern);
    if (chdir(folder.c_str()) != 0) std::abort();
    std::vector<uint32_t> picture(128 * 128);
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    qorfmt::SaveBytes(kPicture, qorfmt::CockpitTextureTga(picture));
    _pelSetBitsPerPixel(32);
    _mvInitialiseTheThreeDeeLibrary();
    _MapView_SetDllFile("BEN");
    device = qortest::OpenTestDevice();
    if (!device) std::abort();
    panel = device->getScreenSurface(device, reinterpret_cast<void*>(uintptr_t{0xAAAA0001}));
    pelDisplayMode& f = *panel->header.modes;
    f.width = f.height = 256;
    f.depth = 32;
    f.pitch = 1024;
    f.redMask = 0xFF0000, f.greenMask = 0xFF00, f.blueMask = 0xFF;
    pixels.assign(256 * 256 * 4, 0);
    panel->pixels = pixels.data();
    // One paint to check that the picture and the device are there.
    MapView_DrawMap_(panel, 0, 0, 128, 128, 1 << 24, 1 << 24, 0, 3704000, 16);
    if (pixels[4 * (64 * 256 + 64) + 3] == 0) std::abort();
  }
  ~Scene() {
    pelCloseDevice(device);
    unlink(kPicture);
    if (chdir("/") != 0) std::abort();
    rmdir(folder.c_str());
  }
  static constexpr const char* kPicture = "BENMFD#&.TGA";
  std::string folder;
  pelDeviceRecord* device = nullptr;
  pelSurface* panel = nullptr;
  std::vector<uint8_t> pixels;
};

void BM_DrawMap128(benchmark::State& state) {
  Scene scene;
  uint16_t heading = 0;
  for (auto _ : state) {
    MapView_DrawMap_(scene.panel, 0, 0, 128, 128, 1 << 24, 1 << 24, heading, 3704000, 16);
    heading = static_cast<uint16_t>(heading + 300);
    benchmark::DoNotOptimize(scene.pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * 128 * 128);
}
BENCHMARK(BM_DrawMap128);

}  // namespace

BENCHMARK_MAIN();
