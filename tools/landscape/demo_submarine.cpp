// The submarine of a theatre's demo missions: an enemy submarine on the
// water near the friendly freighter, hunting it, with a Dummy to return to
// once its torpedoes are spent; and a ship generation point on the water
// near the freighter.
#include <cstdint>
#include <cmath>
#include <cstdlib>

#include "tools/formats/effect_content.h"
#include "tools/formats/ship_shapes.h"
#include "tools/landscape/landscape.h"

namespace qorland {

namespace {

constexpr uint32_t kSubmarine = 420, kSubmarineHome = 421, kGenerationPoint = 422;
constexpr uint32_t kFreighter = 240;
constexpr uint32_t kEnemySide = 1;
constexpr char kTorpedoShape[] = "Aim-120.3dw";
// Grid points between the submarine and the freighter: within the
// torpedoes' reach (375000 units, under six), outside the range at which a
// ship makes it dive (40000).
constexpr int32_t kNearest = 3, kFarthest = 5;

uint32_t At(int32_t gridPoint) { return static_cast<uint32_t>(gridPoint) << 16 | 0x8000; }

bool OpenSea(const Landscape& land, int32_t x, int32_t z) {
  for (int32_t dz = -1; dz <= 1; ++dz)
    for (int32_t dx = -1; dx <= 1; ++dx) {
      const int32_t px = x + dx, pz = z + dz;
      if (px < 0 || pz < 0 || px >= kGrid || pz >= kGrid || SeaCodeAt(land.map.seaCodes, px, pz) != SEA) return false;
    }
  return true;
}

uint32_t Word(const qorfmt::Bytes& b, size_t i) {
  return static_cast<uint32_t>(b[4 * i]) | static_cast<uint32_t>(b[4 * i + 1]) << 8 |
         static_cast<uint32_t>(b[4 * i + 2]) << 16 | static_cast<uint32_t>(b[4 * i + 3]) << 24;
}

}  // namespace

void AddDemoSubmarine(qorfmt::MissionFile& f, const Landscape& land) {
  auto classNumber = [&f](const char* name) {
    for (uint32_t i = 0; i < f.classes.size(); ++i)
      if (f.classes[i] == name) return i;
    f.classes.push_back(name);
    return static_cast<uint32_t>(f.classes.size() - 1);
  };
  qorfmt::MisLayer& layer = f.layers.at(0);
  // The freighter's grid point, from its set-up block (x and z at words 4 and 6).
  int32_t fx = -1, fz = -1;
  for (const qorfmt::MisObject& o : layer.objects)
    if (o.reference == kFreighter && o.parameters.size() >= 28) {
      fx = static_cast<int32_t>(Word(o.parameters, 4) >> 16);
      fz = static_cast<int32_t>(Word(o.parameters, 6) >> 16);
    }
  if (fx < 0) return;
  const uint32_t subClass = classNumber("Sub"), pointClass = classNumber("ShipGenPoint"),
                 dummyClass = classNumber("Dummy");
  auto sea = [&land](int32_t x, int32_t z) {
    return static_cast<uint32_t>(-land.map.heightTable[land.map.heights[static_cast<size_t>(z) * kGrid + x]]);
  };

  // The open water nearest the freighter at the submarine's range, and the
  // nearest open water beside the freighter for the generation point.
  int32_t sx = -1, sz = -1, gx = -1, gz = -1;
  for (int32_t r = 1; r <= kFarthest && (sx < 0 || gx < 0); ++r)
    for (int32_t dz = -r; dz <= r; ++dz)
      for (int32_t dx = -r; dx <= r; ++dx) {
        if (std::abs(dx) != r && std::abs(dz) != r) continue;
        if (!OpenSea(land, fx + dx, fz + dz)) continue;
        if (r >= kNearest && sx < 0) sx = fx + dx, sz = fz + dz;
        if (r <= 2 && gx < 0) gx = fx + dx, gz = fz + dz;
      }
  if (sx >= 0) {
    f.strings.push_back(qorfmt::kSubmarineFile);
    const auto shape = static_cast<uint32_t>(f.strings.size() - 1);
    // Bow toward the freighter.
    const double bearing = std::atan2(double(fx - sx), double(fz - sz));
    const auto heading = static_cast<uint32_t>(static_cast<int32_t>(bearing * 32768 / 3.14159265358979) & 0xFFFF);
    layer.objects.push_back({kSubmarineHome, dummyClass, 0, qorfmt::Words({At(sx), sea(sx, sz), At(sz)})});
    layer.objects.push_back({kSubmarine, subClass, 1,
                             qorfmt::Words({kEnemySide, At(sx), 0, At(sz), heading, kFreighter, kSubmarineHome, 0,
                                            shape, 0})});
    f.shapes.push_back({qorfmt::kSubmarineFile, qorfmt::SubmarineShape()});
    bool haveTorpedo = false;
    for (const auto& s : f.shapes) haveTorpedo = haveTorpedo || s.name == kTorpedoShape;
    for (auto& [name, data] : qorfmt::EffectContentFiles())
      if (name == kTorpedoShape && !haveTorpedo) f.shapes.push_back({name, data});
  }
  if (gx >= 0)
    layer.objects.push_back({kGenerationPoint, pointClass, 1, qorfmt::Words({At(gx), sea(gx, gz), At(gz)})});
}

}  // namespace qorland
