// Time of one collision pass at the object limit: 2000 objects spread over a
// few patches, a few hundred moving projectiles that ask for ground contact,
// and a few hundred area searches.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/objects/collision.h"
#include "pel/pel.h"

namespace {

constexpr int kObjects = OM_MAX_OBJECTS;
constexpr int kProjectiles = 300;
constexpr int kSearches = 300;

struct Scene {
  Scene() {
    _pelInitSystem(std::malloc, std::free, PELLOADFILE);
    _OM_InitObjectManager(&links);
    records.resize(kObjects + kProjectiles);
    nodes.reserve(records.size());  // the shapes keep pointers into it
    uint32_t seed = 12345;
    auto next = [&seed](int32_t range) {
      seed = seed * 1103515245u + 12345u;
      return static_cast<int32_t>((seed >> 8) % static_cast<uint32_t>(range));
    };
    for (size_t i = 0; i < records.size(); ++i) {
      CollisionObject& c = records[i];
      const bool projectile = i >= kObjects;
      // An internal shape whose node list starts with its extent.
      nodes.push_back({projectile ? 20 : 300, 0, 0, 0});
      _pelCreateObject(&c.game.object, PEL_KIND_INTERNAL_SHAPE, nodes.back().data());
      const int32_t x = 1000000 + next(600000), y = -next(20000), z = 1000000 + next(600000);
      _pelMoveTo(&c.game.object, x, y, z);
      c.previousPosition[0] = projectile ? x - 4000 : x;
      c.previousPosition[1] = y;
      c.previousPosition[2] = z;
      c.game.owner = OM_NO_OBJECT;
      c.game.kind = projectile ? 8 | OBJ_KIND_GROUND_TEST : static_cast<uint8_t>(1 + next(9));
      if (projectile) {
        _colAddProjectile(&c);
      } else {
        _colAddMe(&c);
      }
      if (!projectile && i < kSearches) searches.push_back({x, y, z});
    }
    colDoCollisions_();  // the new rings join the working rings
  }
  ~Scene() { _OM_CleanUp(0); }

  OM_ModuleLinks links{};
  std::vector<CollisionObject> records;
  std::vector<std::array<int32_t, 4>> nodes;
  std::vector<std::array<int32_t, 3>> searches;
};

void CollisionPass(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    for (const auto& centre : scene.searches)
      lookInAreaForTypesEx_(centre.data(), OM_NO_OBJECT, nullptr, 20000, 0x1FE, nullptr);
    colDoCollisions_();
    colReleaseScanners_();
  }
  state.SetItemsProcessed(state.iterations() * (kObjects + kProjectiles + kSearches));
}
BENCHMARK(CollisionPass)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
