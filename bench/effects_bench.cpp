// Time of the particle effects: one tick of many Explosion2 effects (blasts,
// smoke columns, flak), and one draw of them into an 8-bit memory screen
// through the library's sprite fillers.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/objects/class_registry.h"
#include "engine/units/effects/explosion2.h"
#include "engine/units/effects/explosion2_internal.h"
#include "pel/fill/landscape.h"
#include "pel/pel.h"
#include "tools/formats/effect_content.h"

namespace {

constexpr int kEffects = 300;

struct Scene {
  Scene() {
    // The textures are read from the working folder.
    char pattern[] = "/tmp/effects_benchXXXXXX";
    folder = mkdtemp(pattern);
    chdir(folder.c_str());
    for (const auto& [name, bytes] : qorfmt::EffectContentFiles()) qorfmt::SaveBytes(name, bytes);
    _pelInitSystem(std::malloc, std::free, PELLOADFILE);
    _pelSetBitsPerPixel(8);
    rendererRegisterLandscapeFillers_();
    screen = {640, 480, 640, 480, nullptr, nullptr};
    _pelSelectMemoryScreen(&screen);
    _pelSetMyClipArea(0, 0, 639, 479);
    _OM_InitObjectManager(&links);
    classInit_();
    camera = _pelCreateCamera(0x7FFFFFFF, 100, 100);
    _pelMoveTo(camera, 1000000, -50000, 900000);
    _pelSelectCamera(camera);
  }
  ~Scene() {
    _OM_CleanUp(0);
    for (const auto& [name, bytes] : qorfmt::EffectContentFiles()) unlink(name.c_str());
    chdir("/");
    rmdir(folder.c_str());
  }
  // A field of effects in front of the camera, a third of each family.
  std::vector<ObjectId> Spawn() {
    std::vector<ObjectId> ids;
    for (int i = 0; i < kEffects; ++i) {
      const int32_t at[3] = {1000000 + (i % 20 - 10) * 4000, -50000 + (i / 20) * 500, 1000000 + (i % 7) * 3000};
      switch (i % 3) {
        case 0: ids.push_back(explosion2Spawn_(at, nullptr, 7000, EXPLOSION2_BLAST)); break;
        case 1: ids.push_back(explosion2SpawnFlak_(at)); break;
        default: {
          const int32_t drift[3] = {100, -200, 0};
          ids.push_back(explosion2SpawnBurst_(at, drift, 2));
        }
      }
    }
    _OM_DoAI(40);  // activated
    return ids;
  }
  static void Clear(const std::vector<ObjectId>& ids) {
    for (ObjectId id : ids) OM_DelayKillMe_(id, 0);
    _OM_DoAI(40);
  }

  std::string folder;
  pelMemoryScreen screen{};
  pelObject* camera = nullptr;
  OM_ModuleLinks links{};
};

// Ten ticks of a fresh field of effects.
void Explosion2Ticks(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    state.PauseTiming();
    const auto ids = scene.Spawn();
    state.ResumeTiming();
    for (int tick = 0; tick < 10; ++tick)
      for (ObjectId id : ids) OM_Send(id, OMSlot::AI);
    state.PauseTiming();
    Scene::Clear(ids);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kEffects * 10);
}
BENCHMARK(Explosion2Ticks)->Unit(benchmark::kMicrosecond);

// Drawing the field after a few ticks, every effect measured and drawn.
void Explosion2Draw(benchmark::State& state) {
  Scene scene;
  const auto ids = scene.Spawn();
  for (int tick = 0; tick < 5; ++tick) _OM_DoAI(40);
  std::vector<pelObject*> objects;
  for (ObjectId id : ids)
    if (OM_IsLive(id)) objects.push_back(&static_cast<Explosion2Data*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data)->object->object);
  for (auto _ : state) {
    for (pelObject* o : objects) {
      explosion2Extent_(o);
      explosion2Draw_(o);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(objects.size()));
}
BENCHMARK(Explosion2Draw)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
