// Pixels per second of the span fillers: the main families at 8 and 32 bits,
// each filling a 256 x 256 screen with spans of 256 pixels.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "pel/pel.h"
#include "pel/raster/edges.h"
#include "pel/raster/spans32.h"
#include "pel/raster/spans8.h"
#include "pel/shape/polygon.h"

namespace {

constexpr int32_t kSize = 256;

struct Case {
  const char* name;
  pelSpanFn span;
  int bytesPerPixel;
  // Slot values at the left end and per-pixel steps, in slot order.
  std::vector<int32_t> slots, steps;
};

// The library with both kinds of screen and the tables the fillers read.
struct Scene {
  Scene() {
    _pelInitSystem(std::malloc, std::free, PELLOADFILE);
    _pelInitRenderer();
    for (size_t i = 0; i < texture8.size(); ++i) {
      texture8[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
      texture32[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x010307u);
    }
    for (size_t i = 0; i < shading.size(); ++i) shading[i] = static_cast<uint8_t>(i ^ (i >> 8));
    for (int i = 0; i < 256; ++i) shadeRow[size_t(i)] = static_cast<uint8_t>(255 - i);
    pelState.gradientTables = shading.data();
    pelPolygon.shade = reinterpret_cast<uintptr_t>(shadeRow.data());
    pelPolygon.texture8 = texture8.data();
    pelPolygon.texture32 = texture32.data();
    pelPolygon.colour8 = 77;
    pelPolygon.colour32 = 0x406080;
    pelPolygon.grey = 0x808080;
  }

  void Select(int bytesPerPixel) {
    pixels.assign(size_t{kSize} * kSize * size_t(bytesPerPixel), 0);
    depth.assign(size_t{kSize} * kSize, 0);
    screen = {kSize, kSize, kSize, kSize, pixels.data(), depth.data()};
    _pelSetRenderFunctions(bytesPerPixel == 4 ? 1 : 0);
    _pelSelectMemoryScreen(&screen);
  }

  std::vector<uint8_t> texture8 = std::vector<uint8_t>(256 * 256);
  std::vector<uint32_t> texture32 = std::vector<uint32_t>(256 * 256);
  std::vector<uint8_t> shading = std::vector<uint8_t>(256 * 256);
  std::vector<uint8_t> shadeRow = std::vector<uint8_t>(256);
  std::vector<uint8_t> pixels;
  std::vector<uint16_t> depth;
  pelMemoryScreen screen{};
};

void FillScreen(benchmark::State& state, Scene& scene, const Case& c) {
  scene.Select(c.bytesPerPixel);
  pelEdge left{}, right{};
  for (size_t i = 0; i < c.slots.size(); ++i) left.slots[i] = c.slots[i];
  const intptr_t rowBytes = intptr_t{kSize} * c.bytesPerPixel;
  for (auto _ : state) {
    uint8_t* row = pelScreen.pixels;
    for (int32_t y = 0; y < kSize; ++y, row += rowBytes) {
      pelScanline = y;
      c.span(row, kSize, c.steps.data(), &left, &right);
    }
    benchmark::ClobberMemory();
  }
  state.counters["pixels"] = benchmark::Counter(static_cast<double>(state.iterations()) * kSize * kSize,
                                                benchmark::Counter::kIsRate);
}

// Depth 1.0 and nearer to the right; shade 16.0 up to 144.0; u and v cross
// the texture at a slant; W from 1024 to 512.
constexpr int32_t kDepth = 0x10000, kDepthStep = 0x100;
constexpr int32_t kShade = 16 << 16, kShadeStep = 1 << 15;
constexpr int32_t kU = 0, kUStep = 0xB000, kV = 40 << 16, kVStep = 0x4000;
constexpr int32_t kW = 0x04000000, kWStep = -0x2000;

}  // namespace

int main(int argc, char** argv) {
  static Scene scene;
  static const Case cases[] = {
      {"8-bit flat", pelSpan8Flat, 1, {}, {}},
      {"8-bit flat depth-tested", pelSpan8FlatZ, 1, {kDepth}, {kDepthStep}},
      {"8-bit gouraud", pelSpan8FlatGouraud, 1, {0, kShade}, {kShadeStep}},
      {"8-bit affine texture", pelSpan8Tex, 1, {0, kU, kV}, {kUStep, kVStep}},
      {"8-bit affine texture, lit, depth-tested", pelSpan8TexLitZ, 1, {kDepth, kU, kV}, {kDepthStep, kUStep, kVStep}},
      {"8-bit perspective texture", pelSpan8Persp, 1, {kW, kU, kV}, {kWStep, kUStep, kVStep}},
      {"8-bit perspective texture, gouraud", pelSpan8PerspGouraud, 1, {kW, kU, kV, kShade},
       {kWStep, kUStep, kVStep, kShadeStep}},
      {"8-bit translucent flat", pelSpan8FlatTrans, 1, {}, {}},
      {"8-bit translucent texture", pelSpan8TexTrans, 1, {0, kU, kV}, {kUStep, kVStep}},
      {"32-bit flat", pelSpan32Flat, 4, {}, {}},
      {"32-bit flat depth-tested", pelSpan32FlatZ, 4, {kDepth}, {kDepthStep}},
      {"32-bit gouraud", pelSpan32FlatGouraud, 4, {0, kShade}, {kShadeStep}},
      {"32-bit affine texture", pelSpan32Tex, 4, {0, kU, kV}, {kUStep, kVStep}},
      {"32-bit perspective texture", pelSpan32Persp, 4, {kW, kU, kV}, {kWStep, kUStep, kVStep}},
      {"32-bit translucent flat", pelSpan32FlatTrans, 4, {}, {}},
      {"32-bit translucent texture", pelSpan32TexTrans, 4, {0, kU, kV}, {kUStep, kVStep}},
  };
  for (const Case& c : cases)
    benchmark::RegisterBenchmark(c.name, [&c](benchmark::State& state) { FillScreen(state, scene, c); });
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
