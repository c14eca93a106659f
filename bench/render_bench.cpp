// A full frame of the scene renderer over a theatre's generated landscape,
// drawn headless into a memory surface of the software device on one
// thread, at 640 x 480 and 1024 x 768, 8 and 32 bits; and the same frame
// through the full-screen frame surfaces of devsoft and devaccel; frames per
// second are reported. What the frame draws grows as the sky, clouds, roads and shadows
// join the renderer.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "tools/render_scene.h"

namespace {

constexpr int32_t kTile = 65536;

// One renderer per target, size and depth, made once for the run: a memory
// surface of devsoft, or a device's full-screen frame surface.
qortool::FrameRenderer* RendererFor(int32_t width, int32_t height, int32_t bits,
                                    const qortool::FrameTarget& target = qortool::FrameTarget{}) {
  using Key = std::tuple<int32_t, int32_t, int32_t, std::string, bool>;
  // Kept to the end of the process: destroyed with the other statics at
  // exit, a device would release its surfaces into a display already gone.
  static auto& renderers = *new std::map<Key, std::unique_ptr<qortool::FrameRenderer>>;
  const Key key{width, height, bits, target.device, target.fullScreen};
  auto& r = renderers[key];
  if (!r) {
    // The library is set up for one depth and device at a time: the previous
    // renderer goes first.
    renderers.clear();
    auto fresh = std::make_unique<qortool::FrameRenderer>();
    std::string error;
    if (!fresh->Open("VELT", bits, width, height, &error, target)) return nullptr;
    return (renderers[key] = std::move(fresh)).get();
  }
  return r.get();
}

void BM_FullFrame(benchmark::State& state) {
  const auto width = static_cast<int32_t>(state.range(0)), height = static_cast<int32_t>(state.range(1));
  const auto bits = static_cast<int32_t>(state.range(2));
  qortool::FrameRenderer* renderer = RendererFor(width, height, bits);
  if (!renderer) {
    state.SkipWithError("no renderer (devsoft missing?)");
    return;
  }
  // From the sea towards the hills, a little down: the whole footprint in view.
  const qortool::RenderPose pose{256 * kTile, -250000, 505 * kTile, 1500, 0x8000, 0};
  for (auto _ : state) renderer->Render(pose);
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FullFrame)
    ->Args({640, 480, 8})
    ->Args({640, 480, 32})
    ->Args({1024, 768, 8})
    ->Args({1024, 768, 32})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same mission frame through the full-screen frame surfaces of devsoft
// (drawn by the library's span fillers, copied to the back buffer and
// flipped) and devaccel (execute buffers replayed on GL, read back and shown
// at the flip), present included. Arguments: width, height, device (0
// devsoft, 1 devaccel), present (0 or 1: without it only drawing is
// measured, so the present's share shows).
void BM_DeviceFrame(benchmark::State& state) {
  const auto width = static_cast<int32_t>(state.range(0)), height = static_cast<int32_t>(state.range(1));
  const bool accel = state.range(2) != 0, present = state.range(3) != 0;
  qortool::FrameRenderer* renderer =
      RendererFor(width, height, 32, qortool::FrameTarget{accel ? "devaccel.so" : "devsoft.so", true});
  if (!renderer) {
    state.SkipWithError("no full-screen frame surface (device or GL missing?)");
    return;
  }
  state.SetLabel(accel ? "devaccel" : "devsoft");
  const qortool::RenderPose pose{256 * kTile, -250000, 505 * kTile, 1500, 0x8000, 0};
  for (auto _ : state) {
    renderer->Render(pose);
    if (present) renderer->Present();
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DeviceFrame)
    ->ArgsProduct({{640}, {480}, {0, 1}, {0, 1}})
    ->Args({1024, 768, 0, 1})
    ->Args({1024, 768, 1, 1})
    ->Args({1024, 768, 1, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
