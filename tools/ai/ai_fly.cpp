// Flies AI aircraft headless over generated terrain (flat, with a ridge) in
// 40 ms ticks of the object manager and prints what they do: one line per
// second for each aircraft and a line for each event (mode changes, locks,
// launches, countermeasures, hits, kills, ejections, removal), so that a
// person can follow the flight. The last line gives a digest of all lines
// before it: two builds that print the same digest flew alike.
//
// usage: ai_fly [--scenario NAME] [--time S]
//   NAME: transit (the default; one aircraft over the ridge to a waypoint),
//         dogfight (two enemy fighters head-on), strike (a bombing run on a
//         target behind the ridge), airfield (take-off, approach, landing and
//         taxi to a parking spot), wingman (a pair in formation),
//         flight (a formation controller's flight of four on a circuit),
//         helicopter, tranheli (the helicopters to their waypoints),
//         bombers (a formation of four heavy bombers on a route), raid (a
//         lone bomber's bomb run), bomber-airfield (a transport taking off,
//         flying out and home, landing and taxiing to its parking point)
//   S: seconds to fly instead of the scenario's own length
// The exit status is 0 when the flight showed what the scenario is for.
// Run it in the folder with the AI content ("energy.dat", "climb.dat", the
// AI aircraft and weapon shapes): the aircraft read them from the current
// folder, as the game reads them from its own.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <iterator>
#include <cstdlib>
#include <string>

#include "engine/objects/class_registry.h"
#include "pel/pel.h"
#include "tools/ai/ai_scenarios.h"
#include "tools/ai/bomber_scenario.h"
#include "tools/library_setup.h"

namespace {

constexpr int32_t kTick = 40;

// The bombers' flights keep their own loop and lines: a formation, a raid
// and a transport at the airfield, each judged by what its bombers did.
struct BomberRun {
  const char* name;
  double seconds;
  int (*run)(double, std::FILE*, uint64_t*);
};
constexpr BomberRun kBomberRuns[] = {
    {"bombers", 480.0, qorai::RunBombersScenario},
    {"raid", 120.0, qorai::RunRaidScenario},
    {"bomber-airfield", 600.0, qorai::RunAirfieldScenario},
};

int Usage(const char* program) {
  std::fprintf(stderr, "usage: %s [--scenario NAME] [--time S]\n  NAME:", program);
  for (const std::string& name : qorai::ScenarioNames()) std::fprintf(stderr, " %s", name.c_str());
  for (const BomberRun& run : kBomberRuns) std::fprintf(stderr, " %s", run.name);
  std::fprintf(stderr, "\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string name = "transit";
  double seconds = -1.0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--time" && i + 1 < argc) {
      seconds = std::strtod(argv[++i], nullptr);
    } else if (a == "--scenario" && i + 1 < argc) {
      name = argv[++i];
    } else {
      return Usage(argv[0]);
    }
  }
  const BomberRun* bomberRun = std::find_if(std::begin(kBomberRuns), std::end(kBomberRuns),
                                            [&](const BomberRun& run) { return name == run.name; });
  if (bomberRun == std::end(kBomberRuns)) bomberRun = nullptr;
  if (!bomberRun && !qorai::MakeScenario(name)) {
    std::fprintf(stderr, "%s: no scenario \"%s\"\n", argv[0], name.c_str());
    return Usage(argv[0]);
  }
  qortool::SetUpLibrary(32);
  PELINITRND(7);
  OM_ModuleLinks links{};
  if (_OM_InitObjectManager(&links) != 1) {
    std::fprintf(stderr, "%s: the object manager did not start\n", argv[0]);
    return 1;
  }
  classInit_();
  if (bomberRun) {
    uint64_t digest = 0;
    const int status = bomberRun->run(seconds < 0 ? bomberRun->seconds : seconds, stdout, &digest);
    std::printf("%s: %s, digest %016" PRIX64 "\n", name.c_str(), status == 0 ? "passed" : "failed", digest);
    _OM_CleanUp(0);
    return status;
  }
  std::unique_ptr<qorai::Scenario> scenario = qorai::MakeScenario(name);
  qorai::FlightLog log;
  if (!scenario->Start(log)) {
    std::fprintf(stderr, "%s: the scenario's aircraft could not be made\n", argv[0]);
    return 1;
  }
  _OM_DoAI(kTick);  // the new objects join the ticked ones

  log.Header();
  log.Positions(0);
  const int32_t end = static_cast<int32_t>((seconds >= 0 ? seconds : scenario->Seconds()) * 1000.0);
  for (int32_t ms = kTick; ms <= end; ms += kTick) {
    _OM_DoAI(kTick);
    log.Tick(ms);
    if (ms % 1000 == 0) log.Positions(ms);
    if (scenario->Finished(log, ms)) break;
  }
  const bool passed = scenario->Passed(log);
  std::printf("%s: %s, digest %08X\n", name.c_str(), passed ? "passed" : "failed", log.digest());
  scenario.reset();
  _OM_CleanUp(0);
  return passed ? 0 : 1;
}
