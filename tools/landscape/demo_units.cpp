// The ground units of a theatre's demo missions, placed on its generated
// land: a friendly Land vehicle driving across country from near the strip
// to a Dummy ahead of the jet, two enemy buildings and a friendly one, and a
// laser designation marker on the first enemy building.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "tools/formats/demo_shapes.h"
#include "tools/formats/ground_shapes.h"
#include "tools/landscape/landscape.h"

namespace qorland {

namespace {

constexpr int32_t kDrive = 4;  // grid points from the vehicle's start to its Dummy

bool OnLand(const Landscape& land, int32_t x, int32_t z) {
  return x >= 0 && z >= 0 && x < kGrid && z < kGrid && SeaCodeAt(land.map.seaCodes, x, z) == SEA_LAND &&
         land.map.heights[static_cast<size_t>(z) * kGrid + x] > 0;
}

int32_t Level(const Landscape& land, int32_t x, int32_t z) {
  return land.map.heights[static_cast<size_t>(z) * kGrid + x];
}

// Whether a vehicle can drive north from (x, z) for kDrive grid points: land
// all the way, a grid point either side too, and no rise a vehicle could not
// climb.
bool CanDriveNorth(const Landscape& land, int32_t x, int32_t z) {
  const int32_t step = land.map.heightTable[1];
  for (int32_t k = 0; k <= kDrive + 1; ++k)
    for (int32_t dx = -1; dx <= 1; ++dx) {
      if (!OnLand(land, x + dx, z + k) || !OnLand(land, x + dx + 1, z + k + 1)) return false;
      const int32_t h = Level(land, x + dx, z + k);
      if (std::abs(Level(land, x + dx + 1, z + k) - h) * step > 32767 ||
          std::abs(Level(land, x + dx, z + k + 1) - h) * step > 32767)
        return false;
    }
  return true;
}

// The grid point nearest to (x, z), in rings of growing size, that passes
// the test; (x, z) itself when none does within the map.
template <typename Test>
std::pair<int32_t, int32_t> Nearest(int32_t x, int32_t z, Test test) {
  for (int32_t r = 0; r < kGrid; ++r)
    for (int32_t dz = -r; dz <= r; ++dz)
      for (int32_t dx = -r; dx <= r; ++dx)
        if ((std::abs(dx) == r || std::abs(dz) == r) && test(x + dx, z + dz)) return {x + dx, z + dz};
  return {x, z};
}

uint32_t At(int32_t gridPoint) { return static_cast<uint32_t>(gridPoint) << 16; }

// The ground's y at a world position inside the map, as the game's terrain
// query gives it: linear over the two triangles of the cell, split along its
// diagonal from (x, z) to (x + 1, z + 1).
int32_t GroundAt(const Landscape& land, uint32_t x, uint32_t z) {
  const int32_t c = static_cast<int32_t>(x >> 16), r = static_cast<int32_t>(z >> 16);
  const int64_t fx = x & 0xFFFF, fz = z & 0xFFFF;
  auto h = [&](int32_t dc, int32_t dr) {
    return int64_t{-land.map.heightTable[static_cast<size_t>(Level(land, std::min(c + dc, kGrid - 1), std::min(r + dr, kGrid - 1)))]};
  };
  if (fx > fz) return static_cast<int32_t>(h(1, 0) + ((h(0, 0) - h(1, 0)) * (0x10000 - fx) >> 16) + ((h(1, 1) - h(1, 0)) * fz >> 16));
  return static_cast<int32_t>(h(0, 1) + ((h(1, 1) - h(0, 1)) * fx >> 16) + ((h(0, 0) - h(0, 1)) * (0x10000 - fz) >> 16));
}

}  // namespace

void AddDemoGroundUnits(qorfmt::MissionFile& f, const Landscape& land) {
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
  const uint32_t landClass = classNumber("Land"), buildingClass = classNumber("Building"),
                 dummyClass = classNumber("Dummy"), markerClass = classNumber("LaserDesignated");
  const uint32_t carShape = stringNumber(qorfmt::kScoutCarFile);
  const uint32_t buildingShape = stringNumber(qorfmt::kDemoBuildingFile);
  auto ground = [&land](uint32_t x, uint32_t z) { return static_cast<uint32_t>(GroundAt(land, x, z)); };
  qorfmt::MisLayer& layer = f.layers.at(0);

  // The vehicle starts north of the strip's road, on land from which it can
  // drive north; its Dummy lies kDrive grid points on.
  const Strip& s = land.strip;
  // Plain variables, not a structured binding: the lambdas below capture them.
  const std::pair<int32_t, int32_t> vehicle =
      Nearest((s.x0 + s.x1) / 2, s.z1 + 3, [&](int32_t x, int32_t z) { return CanDriveNorth(land, x, z); });
  const int32_t vx = vehicle.first, vz = vehicle.second;
  constexpr uint32_t kDummy = 210, kVehicle = 220, kMarker = 230;
  constexpr uint32_t kEnemyBuildings[] = {211, 212}, kFriendlyBuilding = 213;
  const int32_t dz = vz + kDrive;  // the Dummy's row
  const uint32_t x = At(vx) | 0x8000, z0 = At(vz) | 0x8000, z1 = At(vz + kDrive) | 0x8000;
  layer.objects.push_back({kDummy, dummyClass, 0, qorfmt::Words({x, ground(x, z1), z1})});
  layer.objects.push_back({kVehicle, landClass, 1, qorfmt::Words({0, kDummy, x, ground(x, z0), z0, 0, carShape})});

  // The buildings stand on grid points of open land off the vehicle's way:
  // the enemy's beyond its Dummy, the friendly one beside its start.
  auto building = [&](uint32_t reference, int32_t x, int32_t z, uint32_t yaw, uint32_t side) {
    const auto [bx, bz] = Nearest(x, z, [&](int32_t px, int32_t pz) {
      return std::abs(px - vx) > 1 && OnLand(land, px, pz) && OnLand(land, px + 1, pz) && OnLand(land, px, pz + 1);
    });
    layer.objects.push_back(
        {reference, buildingClass, 0, qorfmt::Words({At(bx), ground(At(bx), At(bz)), At(bz), yaw, 0, side, buildingShape})});
    return std::pair{bx, bz};
  };
  const auto [ex, ez] = building(kEnemyBuildings[0], vx + 3, dz + 3, 0x2000, 1);
  building(kEnemyBuildings[1], vx - 3, dz + 4, 0xC000, 1);
  building(kFriendlyBuilding, vx - 3, vz, 0, 0);

  // The marker of the first enemy building, reporting to nobody.
  layer.objects.push_back({kMarker, markerClass, 1,
                           qorfmt::Words({At(ex), ground(At(ex), At(ez)), At(ez), 0x2000, 100, 1, 0, 0, kEnemyBuildings[0], 0})});

  for (auto& [name, data] : qorfmt::GroundShapeFiles()) f.shapes.push_back({name, data});
}

}  // namespace qorland
