// Time of reading a mission's string table: references numbered in file
// order, as the theatre library creates them, then freed again.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/objects/object_refs.h"
#include "pel/pel.h"

namespace {

void CreateStringRefs(benchmark::State& state) {
  _pelInitSystem(std::malloc, std::free, PELLOADFILE);
  OM_ModuleLinks links{};
  _OM_InitObjectManager(&links);
  const auto count = static_cast<int32_t>(state.range(0));
  std::vector<std::string> texts;
  for (int32_t i = 0; i < count; ++i) texts.push_back("shape" + std::to_string(i) + ".3dw");
  for (auto _ : state) {
    for (int32_t i = 0; i < count; ++i) OM_bCreateStringRef_(i, texts[static_cast<size_t>(i)].c_str());
    benchmark::DoNotOptimize(OM_p_cGetStringFromRef_(count - 1));
    OM_CleanStringRefs_();
  }
  _OM_CleanUp(0);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(CreateStringRefs)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
