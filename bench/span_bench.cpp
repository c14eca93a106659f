// Pixels per second of the span fillers: the main families of the
// render-method rasteriser and the generic filler's landscape and perspective
// routines at 8 and 32 bits, each filling a 256 x 256 screen with spans of
// 256 pixels. The textured fillers are also timed against plain C loops that
// do the same work (span_plain_loops.h), the two taking turns in one
// benchmark, so that their ratio holds on a busy machine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "pel/pel.h"
#include "pel/raster/edges.h"
#include "pel/raster/spans32.h"
#include "pel/raster/spans8.h"
#include "pel/shape/polygon.h"
#include "span_plain_loops.h"

namespace {

constexpr int32_t kSize = 256;

struct Case {
  const char* name;
  pelSpanFn span;
  int bytesPerPixel;
  // Slot values at the left end and per-pixel steps, in slot order.
  std::vector<int32_t> slots, steps;
  // A perspective routine: the slots are floats, q and the attributes times
  // q, from the left end to the right end.
  bool perspective = false;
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
    // The palette on the display, and its colours as the plain loops read them.
    for (uint32_t i = 0; i < 256; ++i) {
      palette.entries[i] = {static_cast<uint8_t>(i * 3), static_cast<uint8_t>(i * 5), static_cast<uint8_t>(i * 7), 0};
      plain::palette32[i] = uint32_t{palette.entries[i].red} << 16 | uint32_t{palette.entries[i].green} << 8 |
                            palette.entries[i].blue;
    }
    pelState.currentPalette = &palette;
    for (size_t i = 0; i < shading.size(); ++i) shading[i] = static_cast<uint8_t>(i ^ (i >> 8));
    for (int i = 0; i < 256; ++i) shadeRow[size_t(i)] = static_cast<uint8_t>(255 - i);
    pelState.gradientTables = shading.data();
    pelPolygon.shade = reinterpret_cast<uintptr_t>(shadeRow.data());
    pelPolygon.texture8 = texture8.data();
    pelPolygon.texture32 = texture32.data();
    pelPolygon.colour8 = 77;
    pelPolygon.colour32 = 0x406080;
    pelPolygon.grey = 0x808080;
    // The mission tables, any contents will do.
    for (int a = 0; a < 256; ++a)
      for (int b = 0; b < 256; ++b) {
        pelShadeTable8[a][b] = pelDepthCueTable8[a][b] = pelMixTable[a][b] = static_cast<uint8_t>(a ^ b);
        levelTable[size_t(a) * 256 + size_t(b)] = static_cast<uint8_t>(a + b);
      }
    for (int i = 0; i < PEL_LEVEL_DITHER_BYTES; ++i) pelLevelDitherTable[i] = static_cast<uint8_t>(i % 33);
    const int32_t offsets[8] = {0, 1, kSize - 1, kSize, kSize + 1, 1, 0, kSize};
    for (int k = 0; k < 8; ++k) pelRippleOffsets[k] = offsets[k];
    pelLevelTable = levelTable.data();
    pelLevelTableRows = 256;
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
  std::vector<uint8_t> levelTable = std::vector<uint8_t>(256 * 256);
  std::vector<uint8_t> pixels;
  std::vector<uint16_t> depth;
  pelMemoryScreen screen{};
  pelPalette palette{};
};

// The edges of every span of a case.
struct Edges {
  pelEdge left{}, right{};
};

Edges SpanEdges(const Case& c) {
  Edges e;
  pelEdge& left = e.left;
  pelEdge& right = e.right;
  for (size_t i = 0; i < c.slots.size(); ++i) left.slots[i] = c.slots[i];
  if (c.perspective) {
    // q from 1 to 2 across the span; the attributes from the left values to
    // the left values plus 256 steps.
    for (size_t i = 0; i < c.slots.size(); ++i) {
      const double q0 = 1.0, q1 = 2.0;
      const double a = i == 0 ? 1.0 : c.slots[i], b = i == 0 ? 1.0 : c.slots[i] + 256.0 * c.steps[i - 1];
      left.slots[i] = std::bit_cast<int32_t>(static_cast<float>(a * q0));
      right.slots[i] = std::bit_cast<int32_t>(static_cast<float>(b * q1));
      pelSpanGradients[i] = static_cast<float>((b * q1 - a * q0) / kSize);
    }
  }
  return e;
}

// Fills the screen with a span routine, a span a row.
void FillRows(pelSpanFn span, const Case& c, const Edges& e) {
  const intptr_t rowBytes = intptr_t{kSize} * c.bytesPerPixel;
  uint8_t* row = pelScreen.pixels;
  for (int32_t y = 0; y < kSize; ++y, row += rowBytes) {
    pelScanline = y;
    pelSpanLeft = 0;
    span(row, kSize, c.steps.data(), &e.left, &e.right);
  }
  benchmark::ClobberMemory();
}

void FillScreen(benchmark::State& state, Scene& scene, const Case& c) {
  scene.Select(c.bytesPerPixel);
  const Edges e = SpanEdges(c);
  for (auto _ : state) FillRows(c.span, c, e);
  state.counters["pixels"] = benchmark::Counter(static_cast<double>(state.iterations()) * kSize * kSize,
                                                benchmark::Counter::kIsRate);
}

// A filler against the plain loop that does its work: the two take turns, the
// first of each turn alternating, and the ratio is the plain loop's time over
// the filler's (1 or more: the filler is at least as fast). Both must draw the
// same screen first.
void VersusPlain(benchmark::State& state, Scene& scene, const Case& c, pelSpanFn plainLoop) {
  scene.Select(c.bytesPerPixel);
  const Edges e = SpanEdges(c);
  FillRows(c.span, c, e);
  const std::vector<uint8_t> drawn = scene.pixels;
  std::fill(scene.pixels.begin(), scene.pixels.end(), uint8_t{0});
  FillRows(plainLoop, c, e);
  if (scene.pixels != drawn) {
    state.SkipWithError("the plain loop draws other pixels than the filler");
    return;
  }
  using Clock = std::chrono::steady_clock;
  Clock::duration filler{}, plain{};
  bool fillerFirst = true;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    FillRows(fillerFirst ? c.span : plainLoop, c, e);
    const auto t1 = Clock::now();
    FillRows(fillerFirst ? plainLoop : c.span, c, e);
    const auto t2 = Clock::now();
    filler += fillerFirst ? t1 - t0 : t2 - t1;
    plain += fillerFirst ? t2 - t1 : t1 - t0;
    fillerFirst = !fillerFirst;
  }
  const double pixels = static_cast<double>(state.iterations()) * kSize * kSize;
  const double fillerSeconds = std::chrono::duration<double>(filler).count();
  const double plainSeconds = std::chrono::duration<double>(plain).count();
  state.counters["filler"] = pixels / fillerSeconds;
  state.counters["plain"] = pixels / plainSeconds;
  state.counters["ratio"] = plainSeconds / fillerSeconds;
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
      // The generic filler's landscape routines.
      {"8-bit landscape flat shaded (0x0040)", pelFill8_0040, 1, {}, {}},
      {"8-bit landscape gouraud (0x0080)", pelFill8_0080, 1, {0, kShade}, {kShadeStep}},
      {"8-bit landscape lit texture (0x0C80)", pelFill8_0C80, 1, {0, kU, kV, kShade}, {kUStep, kVStep, kShadeStep}},
      {"8-bit landscape keyed texture (0x1C00)", pelFill8_1C00, 1, {0, kU, kV}, {kUStep, kVStep}},
      {"8-bit landscape lit depth-cued texture (0x0F80)", pelFill8_0F80, 1, {0, kU, kV, kShade, kShade},
       {kUStep, kVStep, kShadeStep, kShadeStep}},
      {"8-bit landscape ripple (0x0880)", pelFill8_0880, 1, {}, {}},
      {"32-bit landscape lit texture (0x0C80)", pelFillWide_0C80, 4, {0, kU, kV, kShade},
       {kUStep, kVStep, kShadeStep}},
      {"32-bit landscape lit depth-cued texture (0x0F80)", pelFillWide_0F80, 4, {0, kU, kV, kShade, kShade},
       {kUStep, kVStep, kShadeStep, kShadeStep}},
      {"32-bit landscape averaged texture (0x1100)", pelFillWide_1100, 4, {0, kU, kV}, {kUStep, kVStep}},
      // The perspective routines: slots are attribute values, turned into
      // the float slots of a span whose q doubles from left to right.
      {"8-bit perspective texture (0x1000)", pelFill8_1000, 1, {0, kU, kV}, {kUStep, kVStep}, true},
      {"8-bit perspective lit, dithered sampling (0x1080)", pelFill8_1080, 1, {0, kU, kV, kShade},
       {kUStep, kVStep, kShadeStep}, true},
      {"8-bit perspective lit (0x1180)", pelFill8_1180, 1, {0, kU, kV, kShade}, {kUStep, kVStep, kShadeStep}, true},
      {"8-bit perspective lit, windowed, keyed (0x2880)", pelFill8_2880, 1, {0, kU, kV, kShade},
       {kUStep, kVStep, kShadeStep}, true},
      {"8-bit light map (0x0600)", pelFill8_0600B, 1, {0, kU, kV}, {kUStep, kVStep}, true},
      {"8-bit translucency overlay (0x0A40)", pelFill8_0A40, 1, {0, 3 << 16}, {1 << 12}, true},
      {"32-bit perspective texture (0x1000)", pelFillWide_1000, 4, {0, kU, kV}, {kUStep, kVStep}, true},
      {"32-bit perspective lit, dithered sampling (0x1080)", pelFillWide_1080, 4, {0, kU, kV, kShade},
       {kUStep, kVStep, kShadeStep}, true},
      {"32-bit perspective lit (0x1180)", pelFillWide_1180, 4, {0, kU, kV, kShade}, {kUStep, kVStep, kShadeStep},
       true},
      {"32-bit light map (0x0600)", pelFillWide_0600B, 4, {0, kU, kV}, {kUStep, kVStep}, true},
      {"32-bit translucency overlay (0x0A40)", pelFillWide_0A40, 4, {0, 3 << 16}, {1 << 12}, true},
  };
  for (const Case& c : cases)
    benchmark::RegisterBenchmark(c.name, [&c](benchmark::State& state) { FillScreen(state, scene, c); });

  // The textured fillers and the palette ramp beside their plain loops.
  static const struct {
    Case c;
    pelSpanFn plain;
  } pairs[] = {
      {{"vs plain: 8-bit affine texture", pelSpan8Tex, 1, {0, kU, kV}, {kUStep, kVStep}}, plain::Affine8},
      {{"vs plain: 32-bit affine texture", pelSpan32Tex, 4, {0, kU, kV}, {kUStep, kVStep}}, plain::Affine32},
      {{"vs plain: 32-bit ramp through the palette", pelSpan32Ramp, 4, {0, 3 << 16}, {0x8000}}, plain::Ramp32},
      {{"vs plain: 8-bit perspective texture", pelSpan8Persp, 1, {kW, kU, kV}, {kWStep, kUStep, kVStep}},
       plain::Perspective<uint8_t>},
      {{"vs plain: 32-bit perspective texture", pelSpan32Persp, 4, {kW, kU, kV}, {kWStep, kUStep, kVStep}},
       plain::Perspective<uint32_t>},
      {{"vs plain: 8-bit landscape texture (0x0C00)", pelFill8_0C00, 1, {0, kU, kV}, {kUStep, kVStep}},
       plain::Landscape<uint8_t>},
      {{"vs plain: 32-bit landscape texture (0x0C00)", pelFillWide_0C00, 4, {0, kU, kV}, {kUStep, kVStep}},
       plain::Landscape<uint32_t>},
      {{"vs plain: 8-bit perspective texture (0x1000)", pelFill8_1000, 1, {0, kU, kV}, {kUStep, kVStep}, true},
       plain::FloatPerspective<uint8_t>},
      {{"vs plain: 32-bit perspective texture (0x1000)", pelFillWide_1000, 4, {0, kU, kV}, {kUStep, kVStep}, true},
       plain::FloatPerspective<uint32_t>},
  };
  for (const auto& p : pairs)
    benchmark::RegisterBenchmark(p.c.name, [&p](benchmark::State& state) { VersusPlain(state, scene, p.c, p.plain); });
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
