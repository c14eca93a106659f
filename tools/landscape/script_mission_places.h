// Shared by the script mission writers: where things go on a theatre's map
// and the blocks of the units they place.
#pragma once

#include <cstdlib>
#include <utility>

#include "tools/ai/ai_content.h"
#include "tools/formats/demo_shapes.h"
#include "tools/formats/ship_shapes.h"
#include "tools/landscape/landscape.h"
#include "tools/mission/script_blocks.h"

namespace qorland::places {

// World coordinate of the middle of a grid cell.
inline uint32_t At(int32_t cell) { return static_cast<uint32_t>(cell) << 16 | 0x8000; }

// The ground's y at a grid point (heights are stored negated).
inline int32_t Ground(const Landscape& land, int32_t x, int32_t z) {
  return -land.map.heightTable[land.map.heights[static_cast<size_t>(z) * kGrid + static_cast<size_t>(x)]];
}

// The grid point nearest (x, z), in growing rings, that passes the test;
// (x, z) itself when none does.
template <typename Test>
std::pair<int32_t, int32_t> Nearest(int32_t x, int32_t z, Test test) {
  for (int32_t r = 0; r < kGrid; ++r)
    for (int32_t dz = -r; dz <= r; ++dz)
      for (int32_t dx = -r; dx <= r; ++dx) {
        const int32_t px = x + dx, pz = z + dz;
        if ((std::abs(dx) == r || std::abs(dz) == r) && px >= 1 && pz >= 1 && px < kGrid - 1 && pz < kGrid - 1 &&
            test(px, pz))
          return {px, pz};
      }
  return {x, z};
}

// Land (or sea) all round a grid point.
inline bool All(const Landscape& land, int32_t x, int32_t z, uint8_t code) {
  for (int32_t dz = -1; dz <= 1; ++dz)
    for (int32_t dx = -1; dx <= 1; ++dx)
      if (SeaCodeAt(land.map.seaCodes, x + dx, z + dz) != code) return false;
  return true;
}
inline std::pair<int32_t, int32_t> NearestLand(const Landscape& land, int32_t x, int32_t z) {
  return Nearest(x, z, [&](int32_t px, int32_t pz) { return All(land, px, pz, SEA_LAND); });
}
inline std::pair<int32_t, int32_t> NearestSea(const Landscape& land, int32_t x, int32_t z) {
  return Nearest(x, z, [&](int32_t px, int32_t pz) { return All(land, px, pz, SEA); });
}

// A course over open sea: a start and one of the four map directions (0
// north, 1 east, 2 south, 3 west) with `length` cells of open water ahead,
// nearest (x, z); direction -1 when the map has none.
struct SeaCourse {
  std::pair<int32_t, int32_t> start;
  int32_t direction;
  std::pair<int32_t, int32_t> Ahead(int32_t cells) const {
    constexpr int32_t kStep[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    const int32_t d = direction < 0 ? 0 : direction;
    return {start.first + kStep[d][0] * cells, start.second + kStep[d][1] * cells};
  }
};
// Only start points that `away` accepts are taken (clear of other ships).
template <typename Away>
SeaCourse FindSeaCourse(const Landscape& land, int32_t x, int32_t z, int32_t length, Away away) {
  constexpr int32_t kStep[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
  auto open = [&](int32_t px, int32_t pz, int32_t d) {
    for (int32_t k = 0; k <= length + 1; ++k) {
      const int32_t cx = px + kStep[d][0] * k, cz = pz + kStep[d][1] * k;
      if (cx < 1 || cz < 1 || cx >= kGrid - 1 || cz >= kGrid - 1 || !All(land, cx, cz, SEA)) return false;
    }
    return true;
  };
  int32_t direction = -1;
  const auto start = Nearest(x, z, [&](int32_t px, int32_t pz) {
    if (!away(px, pz)) return false;
    for (int32_t d = 0; d < 4; ++d)
      if (open(px, pz, d)) {
        direction = d;
        return true;
      }
    return false;
  });
  return {start, direction};
}
inline SeaCourse FindSeaCourse(const Landscape& land, int32_t x, int32_t z, int32_t length) {
  return FindSeaCourse(land, x, z, length, [](int32_t, int32_t) { return true; });
}

// The player's jet of the file's first layer, under a reference of its own.
inline void AddPlayer(qorfmt::MissionFile& f, qorfmt::MisLayer& layer, uint32_t reference) {
  qorfmt::MisPlayer player = f.layers.at(0).players.at(0);
  player.object.reference = reference;
  layer.players.push_back(player);
}

// The three services of a controller, owned by it.
inline void AddServices(qorfmt::MissionFile& f, qorfmt::MisLayer& layer, const qorfmt::ControllerServices& s,
                        uint32_t controller) {
  layer.objects.push_back({s.deathManager, qorfmt::ClassNumber(f, "DeathManager"), 1, qorfmt::DeathManagerBlock(controller)});
  layer.objects.push_back({s.missionState, qorfmt::ClassNumber(f, "MissionState"), 1, qorfmt::MissionStateBlock(controller)});
  layer.objects.push_back(
      {s.identification, qorfmt::ClassNumber(f, "IndentificationDatabase"), 1, qorfmt::PlainIdentificationBlock(controller)});
}

// A ground vehicle standing at a grid point, reporting to a controller.
inline void AddVehicle(qorfmt::MissionFile& f, qorfmt::MisLayer& layer, uint32_t reference, std::pair<int32_t, int32_t> at,
                       uint32_t side, uint32_t controller) {
  layer.objects.push_back({reference, qorfmt::ClassNumber(f, "Tank"), 1,
                           qorfmt::Words({At(at.first), At(at.second), 0, 0, 0, side, 0, 0, 0, 0, controller,
                                          qorfmt::StringNumber(f, qorfmt::kDemoTankFile)})});
}

// An AI aircraft in the air at a grid point: its mode, target, destination,
// controller and leader (references, 0xFFFF for none) and its heading.
struct Flight {
  uint32_t side = 1, mode = 0, target = 0xFFFF, destination = 0xFFFF, controller = 0xFFFF, homeRunway = 0xFFFF,
           leader = 0xFFFF;
  int32_t y = -304800;
  uint32_t heading = 0x8000;
};
inline void AddAircraft(qorfmt::MissionFile& f, qorfmt::MisLayer& layer, uint32_t reference, std::pair<int32_t, int32_t> at,
                        const Flight& k) {
  layer.objects.push_back({reference, qorfmt::ClassNumber(f, "Plane"), 1,
                           qorfmt::Words({k.side, k.mode, 1, 100, k.target, k.destination, At(at.first),
                                          static_cast<uint32_t>(k.y), At(at.second), 0, k.heading, 0, k.controller,
                                          k.homeRunway, 0xFFFF, k.leader, qorfmt::StringNumber(f, qorai::kFighterShape), 0, 0})});
}

// A waypoint (a Dummy) at a grid point, on the ground or the sea.
inline void AddWaypoint(qorfmt::MissionFile& f, qorfmt::MisLayer& layer, uint32_t reference, std::pair<int32_t, int32_t> at,
                        int32_t y) {
  layer.objects.push_back(
      {reference, qorfmt::ClassNumber(f, "Dummy"), 0, qorfmt::Words({At(at.first), static_cast<uint32_t>(y), At(at.second)})});
}

// A ship of a type and side at a grid point, heading for a waypoint: alone,
// leading (state 1) or in formation behind a leader at a slot.
inline void AddShip(qorfmt::MissionFile& f, qorfmt::MisLayer& layer, uint32_t reference, int type, uint32_t side,
                    std::pair<int32_t, int32_t> at, uint32_t waypoint, uint32_t heading, uint32_t controller,
                    uint32_t leader, uint32_t slot, uint32_t state) {
  layer.objects.push_back({reference, qorfmt::ClassNumber(f, "TYVShip"), 1,
                           qorfmt::Words({side, 0, waypoint, slot, At(at.first), 0, At(at.second), heading, controller,
                                          qorfmt::StringNumber(f, qorfmt::ShipFile(type)), leader, state, 0})});
}

}  // namespace qorland::places
