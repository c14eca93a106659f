// Flies one AI aircraft headless over generated terrain (flat, with a ridge)
// in 40 ms ticks of the object manager and prints one line per second, so
// that a person can see it fly. Scenarios:
//   transit     a Plane in transit toward a waypoint beyond the ridge (the default)
//   helicopter  a Helicopter from the ground to a waypoint beyond the ridge,
//               where it circles
//   tranheli    a transport helicopter from the ground to a waypoint beyond the
//               ridge, where it hovers; 20 s after it first reports its
//               arrival it is told to land (SetAttacker(0xFFFF), as its
//               controller would) and it lands there
//
// usage: ai_fly [--scenario NAME] [--time S]   (default 120 seconds; 600 for tranheli)
// Run it in the folder with the AI content ("energy.dat", "climb.dat" and
// the AI aircraft shapes): the aircraft reads them from the current folder,
// as the game reads them from its own.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/ai/heli/helicopter.h"
#include "engine/ai/heli/tranheli.h"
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

// The transport helicopter's controller: prints what it is told, with the
// time of the tick.
int32_t nowMs = 0;
int32_t arrivals = 0;
template <int Slot>
OM_Word Told(OM_Word a, OM_Word, OM_Word, OM_Word) {
  const char* what = Slot == OMSlot::RouteFinished ? "RouteFinished"
                     : Slot == OMSlot::UnderAttack ? "UnderAttack"
                                                   : "DestroyedReport";
  if (Slot == OMSlot::RouteFinished) {
    ++arrivals;
    std::printf("%6.2f event %s\n", nowMs / 1000.0, what);
  } else {
    std::printf("%6.2f event %s by %u\n", nowMs / 1000.0, what, static_cast<unsigned>(a));
  }
  return 0;
}
ObjectClass reporterClass = {.name = "Reporter", .size = sizeof(void*), .flags = OCF_ZERO_DATA, .init = [] {
                               OM_InitFunctionTable_(&reporterClass);
                               reporterClass.handlers[OMSlot::RouteFinished] = Told<OMSlot::RouteFinished>;
                               reporterClass.handlers[OMSlot::UnderAttack] = Told<OMSlot::UnderAttack>;
                               reporterClass.handlers[OMSlot::DestroyedReport] = Told<OMSlot::DestroyedReport>;
                             }};

int Tranheli(double seconds) {
  const ObjectId waypoint = qorai::CreateWaypoint(qorai::kHelicopterDestination);
  const ObjectId controller = _OM_idCreateObject(OM_CreateClass_(&reporterClass));
  uint8_t block[TRANHELI_PLACEMENT_BYTES];
  qorai::TranheliPlacementFor(waypoint, waypoint, controller, block);
  const ObjectId heli = qorai::CreateTranheli(block);
  if (heli == OM_NO_OBJECT) {
    std::fprintf(stderr, "ai_fly: no Tranheli could be made\n");
    return 1;
  }
  _OM_DoAI(kTick);  // the helicopter joins the ticked objects
  std::printf("  time state  height   speed heading\n");
  std::printf("     s         units 1/10240 u/ms angle\n");
  const TranheliData& d = *DataOf<TranheliData>(heli);
  auto print = [&](int32_t ms) {
    const pelObject& o = d.object->game.object;
    std::printf("%6.1f %5d %7d %7d %7d\n", ms / 1000.0, d.state, HeightAt(o.x, o.z) - o.y, d.speed,
                static_cast<int>(d.flightAngles[1]));
  };
  print(0);
  uint8_t state = d.state;
  int32_t arrivedAt = -1;
  bool toldToLand = false;
  const int32_t end = static_cast<int32_t>(seconds * 1000.0);
  for (nowMs = kTick; nowMs <= end && OM_IsLive(heli); nowMs += kTick) {
    _OM_DoAI(kTick);
    if (!OM_IsLive(heli)) break;
    if (d.state != state) {
      std::printf("%6.2f event state %d -> %d\n", nowMs / 1000.0, state, d.state);
      state = d.state;
    }
    if (arrivals > 0 && arrivedAt < 0) arrivedAt = nowMs;
    if (!toldToLand && arrivedAt >= 0 && nowMs - arrivedAt >= 20000) {
      toldToLand = true;
      std::printf("%6.2f event SetAttacker(0xFFFF)\n", nowMs / 1000.0);
      OM_Send(heli, OMSlot::SetAttacker, OM_NO_OBJECT);
    }
    if (nowMs % 1000 == 0) print(nowMs);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = -1.0;
  std::string scenario = "transit";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--time" && i + 1 < argc) {
      seconds = std::strtod(argv[++i], nullptr);
    } else if (a == "--scenario" && i + 1 < argc) {
      scenario = argv[++i];
    } else {
      std::fprintf(stderr, "usage: %s [--scenario transit|helicopter|tranheli] [--time s]\n", argv[0]);
      return 2;
    }
  }
  int (*run)(double) = nullptr;
  if (scenario == "transit") run = Transit;
  else if (scenario == "helicopter") run = Helicopter;
  else if (scenario == "tranheli") run = Tranheli;
  if (!run) {
    std::fprintf(stderr, "%s: no scenario \"%s\" (transit, helicopter, tranheli)\n", argv[0], scenario.c_str());
    return 2;
  }
  if (seconds < 0) seconds = run == Tranheli ? 600.0 : 120.0;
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
