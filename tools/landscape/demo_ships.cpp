// The ships of a theatre's demo missions, on the water nearest the start:
// a friendly freighter sailing alone to a Dummy waypoint, and an enemy
// destroyer and fast attack craft farther off, each sailing to a Dummy of
// its own, beyond the destroyer's missile reach of the jet's start.
#include <cstdlib>
#include <string>

#include "tools/formats/effect_content.h"
#include "tools/formats/ship_shapes.h"
#include "tools/landscape/landscape.h"

namespace qorland {

namespace {

constexpr int32_t kWarshipsOff = 20;  // grid points from the jet's start at least
constexpr int32_t kApart = 10;        // between the freighter's and the warships' water
constexpr char kShipMissileShape[] = "Agm-45.3dw";

bool OpenSea(const Landscape& land, int32_t x, int32_t z) {
  for (int32_t dz = -1; dz <= 1; ++dz)
    for (int32_t dx = -1; dx <= 1; ++dx) {
      const int32_t px = x + dx, pz = z + dz;
      if (px < 0 || pz < 0 || px >= kGrid || pz >= kGrid || SeaCodeAt(land.map.seaCodes, px, pz) != SEA) return false;
    }
  return true;
}

// A course of `length` grid points from (x, z) in one of the four map
// directions over open sea; its direction (0 north, 1 east, 2 south, 3
// west), or -1 when none.
int32_t Course(const Landscape& land, int32_t x, int32_t z, int32_t length) {
  constexpr int32_t kStep[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
  for (int32_t d = 0; d < 4; ++d) {
    bool open = true;
    for (int32_t k = 0; k <= length + 1 && open; ++k) open = OpenSea(land, x + kStep[d][0] * k, z + kStep[d][1] * k);
    if (open) return d;
  }
  return -1;
}

// The grid point nearest to (x, z), in rings of growing size, that passes
// the test; (x, z) itself when none does.
template <typename Test>
std::pair<int32_t, int32_t> Nearest(int32_t x, int32_t z, Test test) {
  for (int32_t r = 0; r < kGrid; ++r)
    for (int32_t dz = -r; dz <= r; ++dz)
      for (int32_t dx = -r; dx <= r; ++dx)
        if ((std::abs(dx) == r || std::abs(dz) == r) && test(x + dx, z + dz)) return {x + dx, z + dz};
  return {x, z};
}

int32_t Distance2(int32_t ax, int32_t az, int32_t bx, int32_t bz) { return (ax - bx) * (ax - bx) + (az - bz) * (az - bz); }

uint32_t At(int32_t gridPoint) { return static_cast<uint32_t>(gridPoint) << 16 | 0x8000; }

}  // namespace

void AddDemoShips(qorfmt::MissionFile& f, const Landscape& land) {
  auto classNumber = [&f](const char* name) {
    for (uint32_t i = 0; i < f.classes.size(); ++i)
      if (f.classes[i] == name) return i;
    f.classes.push_back(name);
    return static_cast<uint32_t>(f.classes.size() - 1);
  };
  const uint32_t shipClass = classNumber("TYVShip"), dummyClass = classNumber("Dummy");
  qorfmt::MisLayer& layer = f.layers.at(0);
  const int32_t startX = kGrid / 2, startZ = kGrid / 2;  // under the jet's start

  // One ship of a type and side at a grid point, sailing alone `length`
  // grid points along its course to a Dummy of its own.
  auto ship = [&](uint32_t reference, int type, uint32_t side, std::pair<int32_t, int32_t> at, int32_t length) {
    const int32_t course = Course(land, at.first, at.second, length);
    constexpr int32_t kStep[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    const int32_t d = course < 0 ? 0 : course;
    const int32_t wx = at.first + kStep[d][0] * length, wz = at.second + kStep[d][1] * length;
    f.strings.push_back(qorfmt::ShipFile(type));
    const auto shape = static_cast<uint32_t>(f.strings.size() - 1);
    const uint32_t heading = static_cast<uint32_t>(d) * 0x4000;
    layer.objects.push_back({reference + 1, dummyClass, 0, qorfmt::Words({At(wx), 0, At(wz)})});
    layer.objects.push_back({reference, shipClass, 1,
                             qorfmt::Words({side, 0, reference + 1, 0, At(at.first), 0, At(at.second), heading, 0,
                                            shape, 0, 2, 0})});
  };

  // The freighter on the water nearest the start where it has open sea
  // for its voyage of two grid points.
  const auto freighter = Nearest(startX, startZ, [&](int32_t x, int32_t z) { return Course(land, x, z, 2) >= 0; });
  ship(240, 0, 0, freighter, 2);
  // The warships beyond the jet's reach and away from the freighter.
  const auto warships = Nearest(startX, startZ, [&](int32_t x, int32_t z) {
    return Distance2(x, z, startX, startZ) >= kWarshipsOff * kWarshipsOff &&
           Distance2(x, z, freighter.first, freighter.second) >= kApart * kApart && Course(land, x, z, 3) >= 0 &&
           Course(land, x + 1, z + 1, 3) >= 0;
  });
  ship(242, 2, 1, warships, 3);
  ship(244, 3, 1, {warships.first + 1, warships.second + 1}, 3);

  for (auto& [name, data] : qorfmt::ShipShapeFiles()) f.shapes.push_back({name, data});
  // The shape of the surface-to-air missiles the warships launch (missile
  // type 28).
  for (auto& [name, data] : qorfmt::EffectContentFiles())
    if (name == kShipMissileShape) f.shapes.push_back({name, data});
}

}  // namespace qorland
