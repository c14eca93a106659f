// Time of loading a pilot file that is not what a pilot file holds, by its
// size: a file of zeros (one written but never filled), whose first record
// has no name and stops the read as damaged, and a file of records that are
// named but empty (a code the reader skips), which it reads to its end. Both
// must take time in proportion to the file's size: the complexity fitted to
// the sizes is reported.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "frontend/pilots/go_pilot.h"
#include "frontend/shell/go_memory.h"
#include "platform/msgbox.h"
#include "platform/registry.h"

namespace {

int Quiet(const char*, const char*, UINT) { return IDOK; }

// A temporary current folder holding the pilot Z, whose file is made of
// `record` repeated to `size` bytes; removed afterwards.
class PilotFolder {
 public:
  PilotFolder(const std::string& record, size_t size) {
    char name[] = "/tmp/pilot_bench_XXXXXX";
    folder_ = mkdtemp(name) ? name : "";
    std::filesystem::create_directories(folder_ + "/SAVED/Z");
    std::string bytes;
    while (bytes.size() + record.size() <= size) bytes += record;
    bytes.resize(size, '\0');
    std::ofstream(folder_ + "/SAVED/Z/Z.CFG", std::ios::binary) << bytes;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
    plat::SetMessageBoxSink(Quiet);
    plat::SetRegistryFolderForTesting(folder_.c_str());
  }
  ~PilotFolder() {
    plat::SetRegistryFolderForTesting(nullptr);
    plat::SetMessageBoxSink(nullptr);
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

 private:
  std::string folder_;
  std::filesystem::path previous_;
};

void Load(benchmark::State& state, const std::string& record) {
  const auto size = static_cast<size_t>(state.range(0));
  PilotFolder folder(record, size);
  for (auto _ : state) {
    GoPilot pilot{};
    goDefaultPilot(&pilot);
    benchmark::DoNotOptimize(goLoadPilot("Z", &pilot));
    // What the load allocated goes back, as the program gives it back at exit.
    goFreeAll();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
  state.SetComplexityN(static_cast<int64_t>(size));
}

void LoadZeroFilledPilotFile(benchmark::State& state) { Load(state, std::string(8, '\0')); }

// Name length 1, code 99 (no setting), value length 0: nine bytes a record.
void LoadPilotFileOfEmptyRecords(benchmark::State& state) {
  Load(state, std::string("\x01\x00\x00\x00\x63\x00\x00\x00\x00", 9));
}

BENCHMARK(LoadZeroFilledPilotFile)->RangeMultiplier(2)->Range(1 << 18, 1 << 22)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(LoadPilotFileOfEmptyRecords)->RangeMultiplier(2)->Range(1 << 18, 1 << 22)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
