// A full frame of the scene renderer over a theatre's generated landscape,
// drawn headless into a memory surface of the software device on one
// thread, at 640 x 480 and 1024 x 768, 8 and 32 bits; frames per second are
// reported. What the frame draws grows as the sky, clouds, roads and shadows
// join the renderer.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "tools/render_scene.h"

namespace {

constexpr int32_t kTile = 65536;

// One renderer per size and depth, made once for the run.
qortool::FrameRenderer* RendererFor(int32_t width, int32_t height, int32_t bits) {
  static std::map<std::tuple<int32_t, int32_t, int32_t>, std::unique_ptr<qortool::FrameRenderer>> renderers;
  auto& r = renderers[{width, height, bits}];
  if (!r) {
    // The library is set up for one depth at a time: the previous renderer
    // goes first.
    renderers.clear();
    auto fresh = std::make_unique<qortool::FrameRenderer>();
    std::string error;
    if (!fresh->Open("VELT", bits, width, height, &error)) return nullptr;
    return (renderers[{width, height, bits}] = std::move(fresh)).get();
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

}  // namespace

BENCHMARK_MAIN();
