// The friendly convoy of a theatre's demo missions: a jeep leading three
// lorries along the road beside the strip, between two road nodes of its
// own with the road's points as their route.
#include "tools/formats/vehicle_shapes.h"
#include "tools/landscape/landscape.h"

namespace qorland {

namespace {

constexpr uint32_t kStartNode = 400, kEndNode = 401;
constexpr uint32_t kFirstVehicle = 402;  // to 405
constexpr int32_t kRoutePatches = 3;     // patches along the road from node to node
constexpr int32_t kFirstPatch = 9;       // from the strip's near end
constexpr int32_t kSpacing = 3000;       // between vehicles at the start
constexpr uint32_t kCruiseSpeed = 1000;  // units per 1024 ms
constexpr uint32_t kEast = 0x4000;

uint32_t Centre(int32_t patch) { return static_cast<uint32_t>(patch) << 16 | 0x8000; }

}  // namespace

void AddDemoConvoy(qorfmt::MissionFile& f, const Landscape& land) {
  auto classNumber = [&f](const char* name) {
    for (uint32_t i = 0; i < f.classes.size(); ++i)
      if (f.classes[i] == name) return i;
    f.classes.push_back(name);
    return static_cast<uint32_t>(f.classes.size() - 1);
  };
  auto stringNumber = [&f](const std::string& text) {
    f.strings.push_back(text);
    return static_cast<uint32_t>(f.strings.size() - 1);
  };
  const uint32_t roadNode = classNumber("RoadNode"), tank = classNumber("Tank");
  const uint32_t jeep = stringNumber(qorfmt::kJeepFile), lorry = stringNumber(qorfmt::kTruckFile);
  qorfmt::MisLayer& layer = f.layers.at(0);

  // The road runs along the patch row just beyond the strip's far side, on
  // the level apron.
  const Strip& s = land.strip;
  const int32_t roadZ = s.z1 + 1, first = s.x0 + kFirstPatch, last = first + kRoutePatches;
  const uint32_t ground = static_cast<uint32_t>(-f.map.heightTable[land.stripHeight]);
  layer.objects.push_back({kStartNode, roadNode, 1, qorfmt::Words({Centre(first), ground, Centre(roadZ)})});
  layer.objects.push_back({kEndNode, roadNode, 1, qorfmt::Words({Centre(last), ground, Centre(roadZ)})});
  qorfmt::MisRoute route{kStartNode, kEndNode, {}};
  for (int32_t x = first; x <= last; ++x) route.points.push_back({Centre(x), Centre(roadZ)});
  f.routes.push_back(route);

  // x, z, heading, weapon type, target class, side, cruise speed, spare,
  // start and end nodes, controller (none), shape.
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t x = Centre(first) - i * kSpacing;
    layer.objects.push_back({kFirstVehicle + i, tank, 1,
                             qorfmt::Words({x, Centre(roadZ), kEast, 0, 0, 0, kCruiseSpeed, 0, kStartNode, kEndNode,
                                            0, i == 0 ? jeep : lorry})});
  }
}

}  // namespace qorland
