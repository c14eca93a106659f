// Flies AI aircraft headless over generated terrain (flat, with a ridge), in
// 40 ms ticks of the object manager, and prints what they do, so that a
// person can see them fly. Each scenario is also a test.
//
// usage: ai_fly [--scenario NAME] [--time S]
//   transit (the default): one Plane toward a waypoint beyond the ridge, a
//     line per second (120 s);
//   bombers: a formation of four heavy bombers on a route of three points,
//     a line per second per bomber and the events (480 s).
//   raid: a lone heavy bomber's bomb run on a target: its releases and
//     where each bomb burst (120 s);
//   bomber-airfield: a transport cleared for take-off, flying to a point and
//     home, landing and taxiing to a parking point (600 s).
// Run it in the folder with the AI content ("energy.dat", "climb.dat" and
// the AI aircraft shapes): the aircraft read them from the current folder,
// as the game reads them from its own.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

#include "engine/ai/plane.h"
#include "engine/objects/class_registry.h"
#include "pel/fill/terrain.h"
#include "tools/ai/ai_scenario.h"
#include "tools/ai/bomber_scenario.h"
#include "tools/library_setup.h"

namespace {

constexpr int32_t kTick = 40;

PlaneData* DataOf(ObjectId id) { return static_cast<PlaneData*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data); }

void PrintLine(int32_t ms, const PlaneData& d) {
  const pelObject& o = d.object3D->object;
  std::printf("%6.1f %9d %8d %9d %7d %7d %6d %6d %4d\n", ms / 1000.0, o.x, o.y, o.z, HeightAt(o.x, o.z) - o.y,
              d.airspeed, static_cast<int16_t>(o.pitch), static_cast<int>(o.yaw), d.mode);
}

int Transit(double seconds) {
  qorai::RidgeLand land;
  const ObjectId waypoint = qorai::CreateWaypoint(qorai::kDestination);
  uint8_t block[PLANE_SETUP_BYTES];
  qorai::TransitBlock(waypoint, block);
  const ObjectId plane = qorai::CreatePlane(block);
  if (plane == OM_NO_OBJECT) {
    std::fprintf(stderr, "ai_fly: no Plane could be made\n");
    return 1;
  }
  _OM_DoAI(kTick);  // the Plane joins the ticked objects

  std::printf("  time         x        y         z  height   speed  pitch  head. mode\n");
  std::printf("     s     units    units     units   units u/10.24s angle  angle\n");
  PrintLine(0, *DataOf(plane));
  const int32_t end = static_cast<int32_t>(seconds * 1000.0);
  for (int32_t ms = kTick; ms <= end; ms += kTick) {
    _OM_DoAI(kTick);
    if (ms % 1000 == 0) PrintLine(ms, *DataOf(plane));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string scenario = "transit";
  double seconds = -1.0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--time" && i + 1 < argc) {
      seconds = std::strtod(argv[++i], nullptr);
    } else if (a == "--scenario" && i + 1 < argc) {
      scenario = argv[++i];
    } else {
      std::fprintf(stderr, "usage: %s [--scenario transit|bombers|raid|bomber-airfield] [--time s]\n", argv[0]);
      return 2;
    }
  }
  const struct {
    const char* name;
    double seconds;
    int (*run)(double, std::FILE*);
  } scenarios[] = {
      {"transit", 120.0, [](double s, std::FILE*) { return Transit(s); }},
      {"bombers", 480.0, qorai::RunBombersScenario},
      {"raid", 120.0, qorai::RunRaidScenario},
      {"bomber-airfield", 600.0, qorai::RunAirfieldScenario},
  };
  const auto* chosen = std::find_if(std::begin(scenarios), std::end(scenarios),
                                    [&](const auto& s) { return scenario == s.name; });
  if (chosen == std::end(scenarios)) {
    std::fprintf(stderr, "%s: no scenario \"%s\" (transit, bombers, raid, bomber-airfield)\n", argv[0],
                 scenario.c_str());
    return 2;
  }
  qortool::SetUpLibrary(32);
  OM_ModuleLinks links{};
  if (_OM_InitObjectManager(&links) != 1) {
    std::fprintf(stderr, "%s: the object manager did not start\n", argv[0]);
    return 1;
  }
  classInit_();
  const int status = chosen->run(seconds < 0 ? chosen->seconds : seconds, stdout);
  _OM_CleanUp(0);
  return status;
}
