// Flies one AI aircraft headless over generated terrain (flat, with a ridge)
// in 40 ms ticks of the object manager and prints one line per second, so
// that a person can see it fly. Scenarios:
//   transit     a Plane in transit toward a waypoint beyond the ridge (the default)
//   helicopter  a Helicopter from the ground to a waypoint beyond the ridge,
//               where it circles
//
// usage: ai_fly [--scenario NAME] [--time S]   (default 120 seconds)
// Run it in the folder with the AI content ("energy.dat", "climb.dat" and
// the AI aircraft shapes): the aircraft reads them from the current folder,
// as the game reads them from its own.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/ai/heli/helicopter.h"
#include "engine/ai/plane.h"
#include "engine/objects/class_registry.h"
#include "pel/fill/terrain.h"
#include "tools/ai/ai_scenario.h"
#include "tools/library_setup.h"

namespace {

constexpr int32_t kTick = 40;

template <typename Data>
Data* DataOf(ObjectId id) {
  return static_cast<Data*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data);
}

// Runs the ticks, printing a line every second while the aircraft lives.
template <typename Print>
void Fly(ObjectId id, double seconds, Print print) {
  print(0);
  const int32_t end = static_cast<int32_t>(seconds * 1000.0);
  for (int32_t ms = kTick; ms <= end && OM_IsLive(id); ms += kTick) {
    _OM_DoAI(kTick);
    if (ms % 1000 == 0 && OM_IsLive(id)) print(ms);
  }
}

int Transit(double seconds) {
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
  Fly(plane, seconds, [&](int32_t ms) {
    const PlaneData& d = *DataOf<PlaneData>(plane);
    const pelObject& o = d.object3D->object;
    std::printf("%6.1f %9d %8d %9d %7d %7d %6d %6d %4d\n", ms / 1000.0, o.x, o.y, o.z, HeightAt(o.x, o.z) - o.y,
                d.airspeed, static_cast<int16_t>(o.pitch), static_cast<int>(o.yaw), d.mode);
  });
  return 0;
}

int Helicopter(double seconds) {
  const ObjectId waypoint = qorai::CreateWaypoint(qorai::kHelicopterDestination);
  uint8_t block[HELICOPTER_BLOCK_BYTES];
  qorai::HelicopterBlockFor(waypoint, OM_NO_OBJECT, OM_NO_OBJECT, block);
  const ObjectId heli = qorai::CreateHelicopter(block);
  if (heli == OM_NO_OBJECT) {
    std::fprintf(stderr, "ai_fly: no Helicopter could be made\n");
    return 1;
  }
  _OM_DoAI(kTick);  // the helicopter joins the ticked objects
  std::printf("  time         x        y         z  height   speed state\n");
  std::printf("     s     units    units     units   units 1/10240 u/ms\n");
  Fly(heli, seconds, [&](int32_t ms) {
    const HelicopterData& d = *DataOf<HelicopterData>(heli);
    const pelObject& o = d.object->game.object;
    std::printf("%6.1f %9d %8d %9d %7d %7d %5d\n", ms / 1000.0, o.x, o.y, o.z, HeightAt(o.x, o.z) - o.y, d.speed,
                d.state);
  });
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 120.0;
  std::string scenario = "transit";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--time" && i + 1 < argc) {
      seconds = std::strtod(argv[++i], nullptr);
    } else if (a == "--scenario" && i + 1 < argc) {
      scenario = argv[++i];
    } else {
      std::fprintf(stderr, "usage: %s [--scenario transit|helicopter] [--time s]\n", argv[0]);
      return 2;
    }
  }
  int (*run)(double) = nullptr;
  if (scenario == "transit") run = Transit;
  else if (scenario == "helicopter") run = Helicopter;
  if (!run) {
    std::fprintf(stderr, "%s: no scenario \"%s\" (transit, helicopter)\n", argv[0], scenario.c_str());
    return 2;
  }
  qortool::SetUpLibrary(32);
  OM_ModuleLinks links{};
  if (_OM_InitObjectManager(&links) != 1) {
    std::fprintf(stderr, "%s: the object manager did not start\n", argv[0]);
    return 1;
  }
  classInit_();
  qorai::RidgeLand land;
  const int result = run(seconds);
  _OM_CleanUp(0);
  return result;
}
