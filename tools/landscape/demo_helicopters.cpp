// The helicopters of a theatre's demo missions: an enemy gunship standing on
// open land ahead of the jet's start, beside a building that is its home,
// bound for a second building some kilometres further north; and an enemy
// transport helicopter standing near the strip, bound for a Dummy point some
// kilometres off, with a second Dummy at its stand as its destination.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "tools/ai/ai_content.h"
#include "tools/formats/demo_shapes.h"
#include "tools/landscape/landscape.h"

namespace qorland {

namespace {

constexpr uint32_t kHelicopterReference = 250;
constexpr uint32_t kDestinationReference = 251;
constexpr uint32_t kHomeReference = 252;
constexpr uint32_t kTransportReference = 253;
constexpr uint32_t kTransportTargetReference = 254;
constexpr uint32_t kTransportHomeReference = 255;
constexpr uint32_t kEnemy = 1;
constexpr uint32_t kNothing = 0xFFFF;  // a reference no object has

// Grid points (the jet starts over 256, 256 heading north).
constexpr int32_t kStandColumn = 258, kStandRow = 264;
constexpr int32_t kDestinationColumn = 262, kDestinationRow = 276;

int32_t Level(const Landscape& land, int32_t x, int32_t z) {
  return land.map.heights[static_cast<size_t>(z) * kGrid + static_cast<size_t>(x)];
}

// Land at the point and its neighbours, none of them steep.
bool OpenLand(const Landscape& land, int32_t x, int32_t z) {
  if (x < 1 || z < 1 || x >= kGrid - 1 || z >= kGrid - 1) return false;
  const int32_t h = Level(land, x, z);
  for (int32_t dz = -1; dz <= 1; ++dz)
    for (int32_t dx = -1; dx <= 1; ++dx) {
      if (SeaCodeAt(land.map.seaCodes, x + dx, z + dz) != SEA_LAND) return false;
      if (std::abs(Level(land, x + dx, z + dz) - h) > 2) return false;
    }
  return true;
}

// The open grid point nearest to (x, z), in rings of growing size, and at
// least `apart` grid points (across or along) from `away`.
std::pair<int32_t, int32_t> NearestOpen(const Landscape& land, int32_t x, int32_t z,
                                        std::pair<int32_t, int32_t> away = {-1000, -1000}, int32_t apart = 0) {
  for (int32_t r = 0; r < kGrid; ++r)
    for (int32_t dz = -r; dz <= r; ++dz)
      for (int32_t dx = -r; dx <= r; ++dx) {
        const int32_t px = x + dx, pz = z + dz;
        const bool farEnough = std::max(std::abs(px - away.first), std::abs(pz - away.second)) >= apart;
        if ((std::abs(dx) == r || std::abs(dz) == r) && farEnough && OpenLand(land, px, pz)) return {px, pz};
      }
  return {x, z};
}

uint32_t At(int32_t gridPoint) { return static_cast<uint32_t>(gridPoint) << 16; }

uint32_t IndexOf(std::vector<std::string>& table, const std::string& name) {
  for (uint32_t i = 0; i < table.size(); ++i)
    if (table[i] == name) return i;
  table.push_back(name);
  return static_cast<uint32_t>(table.size() - 1);
}

}  // namespace

void AddDemoHelicopters(qorfmt::MissionFile& f, const Landscape& land) {
  qorfmt::MisLayer& layer = f.layers.at(0);
  const uint32_t helicopterClass = IndexOf(f.classes, "Helicopter");
  const uint32_t buildingClass = IndexOf(f.classes, "Building");
  const uint32_t helicopterShape = IndexOf(f.strings, qorai::kHelicopterShape);
  const uint32_t buildingShape = IndexOf(f.strings, qorfmt::kDemoBuildingFile);
  // The ground's y at a grid point.
  auto ground = [&](int32_t x, int32_t z) { return static_cast<uint32_t>(-land.map.heightTable[Level(land, x, z)]); };

  const auto [hx, hz] = NearestOpen(land, kStandColumn, kStandRow);
  const auto [dx, dz] = NearestOpen(land, kDestinationColumn, kDestinationRow);
  // The buildings' blocks: x, y, z, heading, a spare word, side, shape.
  auto building = [&](uint32_t reference, int32_t x, int32_t z, uint32_t side) {
    layer.objects.push_back(
        {reference, buildingClass, 1, qorfmt::Words({At(x), ground(x, z), At(z), 0, 0, side, buildingShape})});
  };
  building(kHomeReference, hx + 1, hz - 1, kEnemy);
  building(kDestinationReference, dx, dz, kEnemy);

  // On the ground (state 0: the set-up stands it on the terrain), evaluating
  // twice a second, at most 81600, gun enabled, 20 flares, facing north (its
  // destination lies ahead), reporting to nobody.
  const uint32_t heading = 0;
  layer.objects.push_back({kHelicopterReference, helicopterClass, 1,
                           qorfmt::Words({kEnemy, 500, 0, 160, 0, 0, 1, 20, 0, kDestinationReference, kHomeReference,
                                          At(hx), 0, At(hz), 0, heading, 0, kNothing, helicopterShape})});

  // The transport: on open land past the strip's far end, 500 a state
  // period, at most 71400, bound for a point six grid points on north-east,
  // its tail rotor turning in pitch, reporting to nobody.
  const uint32_t transportClass = IndexOf(f.classes, "Tranheli");
  const uint32_t dummyClass = IndexOf(f.classes, "Dummy");
  const uint32_t transportShape = IndexOf(f.strings, qorai::kTransportShape);
  const Strip& s = land.strip;
  const auto [tx, tz] = NearestOpen(land, s.x1 + 3, s.z0 - 3);
  // Its target some kilometres off, never on its own stand.
  const auto [px, pz] = NearestOpen(land, tx + 6, tz + 6, {tx, tz}, 4);
  auto dummy = [&](uint32_t reference, int32_t x, int32_t z) {
    layer.objects.push_back({reference, dummyClass, 0, qorfmt::Words({At(x), ground(x, z), At(z)})});
  };
  dummy(kTransportTargetReference, px, pz);
  dummy(kTransportHomeReference, tx, tz);
  layer.objects.push_back({kTransportReference, transportClass, 1,
                           qorfmt::Words({kEnemy, 500, 0, 140, kTransportTargetReference, kTransportHomeReference, At(tx),
                                          0, At(tz), 0, 0, 0, kNothing, transportShape, 0})});

  for (auto& [name, data] : qorai::HelicopterFiles()) f.shapes.push_back({name, data});
}

}  // namespace qorland
