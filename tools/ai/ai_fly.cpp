// Flies one AI aircraft headless over generated terrain (flat, with a ridge)
// toward a waypoint beyond the ridge, in 40 ms ticks of the object manager,
// and prints one line per second, so that a person can see it fly.
//
// usage: ai_fly [--time S]   (default 120 seconds)
// Run it in the folder with the AI content ("energy.dat", "climb.dat" and
// the AI aircraft shapes): the aircraft reads them from the current folder,
// as the game reads them from its own.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/ai/plane.h"
#include "engine/objects/class_registry.h"
#include "pel/fill/terrain.h"
#include "tools/ai/ai_scenario.h"
#include "tools/library_setup.h"

namespace {

constexpr int32_t kTick = 40;

PlaneData* DataOf(ObjectId id) { return static_cast<PlaneData*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data); }

void PrintLine(int32_t ms, const PlaneData& d) {
  const pelObject& o = d.object3D->object;
  std::printf("%6.1f %9d %8d %9d %7d %7d %6d %6d %4d\n", ms / 1000.0, o.x, o.y, o.z, HeightAt(o.x, o.z) - o.y,
              d.airspeed, static_cast<int16_t>(o.pitch), static_cast<int>(o.yaw), d.mode);
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 120.0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--time" && i + 1 < argc) {
      seconds = std::strtod(argv[++i], nullptr);
    } else {
      std::fprintf(stderr, "usage: %s [--time s]\n", argv[0]);
      return 2;
    }
  }
  qortool::SetUpLibrary(32);
  OM_ModuleLinks links{};
  if (_OM_InitObjectManager(&links) != 1) {
    std::fprintf(stderr, "%s: the object manager did not start\n", argv[0]);
    return 1;
  }
  classInit_();
  qorai::RidgeLand land;
  const ObjectId waypoint = qorai::CreateWaypoint(qorai::kDestination);
  uint8_t block[PLANE_SETUP_BYTES];
  qorai::TransitBlock(waypoint, block);
  const ObjectId plane = qorai::CreatePlane(block);
  if (plane == OM_NO_OBJECT) {
    std::fprintf(stderr, "%s: no Plane could be made\n", argv[0]);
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
  _OM_CleanUp(0);
  return 0;
}
