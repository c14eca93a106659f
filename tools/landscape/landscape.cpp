#include "tools/landscape/landscape.h"

#include <algorithm>
#include <cmath>

namespace qorland {

namespace {

using qorfmt::Bytes;

// A well-mixed 32-bit value of a seed and a lattice point.
uint32_t Hash(uint32_t seed, int32_t x, int32_t z) {
  uint32_t h = seed * 0x9E3779B1u ^ static_cast<uint32_t>(x) * 0x85EBCA77u ^ static_cast<uint32_t>(z) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}

// Value noise of one octave: lattice values 0..amplitude every `spacing`
// grid points, bilinear between them.
int64_t Octave(uint32_t seed, int32_t x, int32_t z, int32_t spacing, int32_t amplitude) {
  const int32_t cx = x / spacing, cz = z / spacing;
  const int64_t fx = x % spacing, fz = z % spacing, s = spacing;
  auto v = [&](int32_t i, int32_t k) { return int64_t{Hash(seed, cx + i, cz + k) % static_cast<uint32_t>(amplitude + 1)}; };
  return (v(0, 0) * (s - fx) * (s - fz) + v(1, 0) * fx * (s - fz) + v(0, 1) * (s - fx) * fz + v(1, 1) * fx * fz) /
         (s * s);
}

void SetSeaCode(Bytes& codes, int32_t x, int32_t z, uint8_t code) {
  const int32_t cell = z * kGrid + x;
  const int shift = 6 - 2 * (cell & 3);
  uint8_t& b = codes[static_cast<size_t>(cell >> 2)];
  b = static_cast<uint8_t>((b & ~(3 << shift)) | (code << shift));
}

}  // namespace

uint8_t SeaCodeAt(const Bytes& codes, int32_t x, int32_t z) {
  const int32_t cell = z * kGrid + x;
  return static_cast<uint8_t>((codes[static_cast<size_t>(cell >> 2)] >> (6 - 2 * (cell & 3))) & 3);
}

Landscape GenerateLandscape(const LandCharacter& c) {
  Landscape out;
  qorfmt::MisMap& m = out.map;
  const size_t cells = size_t{kGrid} * kGrid;

  // Raw heights 0..255: broad hills with finer detail on top; the edge of
  // the map falls to the sea.
  std::vector<int32_t> raw(cells);
  for (int32_t z = 0; z < kGrid; ++z)
    for (int32_t x = 0; x < kGrid; ++x) {
      int64_t h = Octave(c.seed, x, z, 128, 200) + Octave(c.seed + 1, x, z, 32, 60) * c.roughness / 100 +
                  Octave(c.seed + 2, x, z, 8, 20) * c.roughness / 100;
      const int32_t edge = std::min({x, z, kGrid - 1 - x, kGrid - 1 - z});
      if (edge < 48) h = h * edge / 48;
      raw[static_cast<size_t>(z) * kGrid + x] = static_cast<int32_t>(std::clamp<int64_t>(h, 0, 255));
    }

  // The airfield strip: 16 x 3 patches near the middle, levelled to the
  // average height of its ground and never below the sea.
  out.strip = {kGrid / 2 - 8, kGrid / 2 - 1, kGrid / 2 + 8, kGrid / 2 + 2};
  const Strip& s = out.strip;
  int64_t sum = 0, count = 0;
  for (int32_t z = s.z0; z <= s.z1; ++z)
    for (int32_t x = s.x0; x <= s.x1; ++x, ++count) sum += raw[static_cast<size_t>(z) * kGrid + x];
  const int32_t stripRaw = std::max<int32_t>(static_cast<int32_t>(sum / count), c.seaLevel + 4);
  for (int32_t z = s.z0; z <= s.z1; ++z)
    for (int32_t x = s.x0; x <= s.x1; ++x) raw[static_cast<size_t>(z) * kGrid + x] = stripRaw;

  // Heights: the sea is level 0, land from level 1 up.
  m.heights.resize(cells);
  for (size_t i = 0; i < cells; ++i)
    m.heights[i] = static_cast<uint8_t>(raw[i] < c.seaLevel ? 0 : std::min(255, raw[i] - c.seaLevel + 1));
  out.stripHeight = m.heights[static_cast<size_t>(s.z0) * kGrid + s.x0];
  m.heightTable.resize(256);
  for (int32_t i = 0; i < 256; ++i) m.heightTable[static_cast<size_t>(i)] = i * c.heightStep;

  // Sea codes: sea below sea level, coast for land beside the sea.
  m.seaCodes.assign(cells / 4, 0);
  auto sea = [&](int32_t x, int32_t z) {
    return x >= 0 && z >= 0 && x < kGrid && z < kGrid && m.heights[static_cast<size_t>(z) * kGrid + x] == 0;
  };
  for (int32_t z = 0; z < kGrid; ++z)
    for (int32_t x = 0; x < kGrid; ++x) {
      uint8_t code = SEA_LAND;
      if (sea(x, z))
        code = SEA;
      else if (sea(x - 1, z) || sea(x + 1, z) || sea(x, z - 1) || sea(x, z + 1))
        code = SEA_COAST;
      SetSeaCode(m.seaCodes, x, z, code);
    }

  // Tile types by the ground's kind, in one of four orientations.
  m.tiles.clear();
  for (uint16_t kind = 0; kind < TILE_KINDS; ++kind) {
    qorfmt::MisTile t;
    t.landTexture = 0;
    for (uint32_t j = 0; j < 4; ++j) {
      t.first[j] = kind * 16u + j;
      t.second[j] = kind * 16u + 8 + j;
    }
    t.last = kind;
    m.tiles.push_back(t);
  }
  m.tileTypes.resize(cells);
  for (int32_t z = 0; z < kGrid; ++z)
    for (int32_t x = 0; x < kGrid; ++x) {
      const size_t i = static_cast<size_t>(z) * kGrid + x;
      const uint8_t code = SeaCodeAt(m.seaCodes, x, z);
      uint16_t kind = TILE_GRASS;
      if (x >= s.x0 && x < s.x1 && z >= s.z0 && z < s.z1)
        kind = TILE_AIRFIELD;
      else if (code == SEA)
        kind = TILE_SEA;
      else if (code == SEA_COAST)
        kind = TILE_BEACH;
      else if (m.heights[i] > 120)
        kind = TILE_ROCK;
      else if (m.heights[i] > 60)
        kind = TILE_HILLS;
      const uint16_t orientation = kind == TILE_AIRFIELD ? 0 : static_cast<uint16_t>(Hash(c.seed + 3, x, z) & 3);
      m.tileTypes[i] = static_cast<uint16_t>(kind * 4 + orientation);
    }
  m.value1 = 0x3F800000u;  // 1.0
  m.value2 = 0x3F800000u;
  return out;
}

qorfmt::Bytes LightIntensities(const qorfmt::MisMap& m, const std::array<int32_t, 3>& sun, int32_t ambient,
                               int32_t full) {
  Bytes out(size_t{kGrid} * kGrid);
  const double sunLength = std::sqrt(double(sun[0]) * sun[0] + double(sun[1]) * sun[1] + double(sun[2]) * sun[2]);
  auto height = [&](int32_t x, int32_t z) {
    x = std::clamp(x, 0, kGrid - 1);
    z = std::clamp(z, 0, kGrid - 1);
    return int64_t{m.heightTable[m.heights[static_cast<size_t>(z) * kGrid + x]]};
  };
  for (int32_t z = 0; z < kGrid; ++z)
    for (int32_t x = 0; x < kGrid; ++x) {
      // The normal of the ground from its slopes across two patches.
      const int64_t nx = height(x - 1, z) - height(x + 1, z), nz = height(x, z - 1) - height(x, z + 1);
      const int64_t ny = 2 * 65536;
      const double dot = double(nx * sun[0] + ny * sun[1] + nz * sun[2]);
      const double length = std::sqrt(double(nx * nx + ny * ny + nz * nz)) * sunLength;
      const double cosine = length > 0 && dot > 0 ? dot / length : 0.0;
      const int32_t v = ambient + static_cast<int32_t>(std::floor((full - ambient) * cosine));
      out[static_cast<size_t>(z) * kGrid + x] = static_cast<uint8_t>(std::clamp(v, 0, 255));
    }
  return out;
}

std::vector<qorfmt::MisTimeOfDay> TimesOfDay(const LandCharacter& c, const qorfmt::MisMap& map) {
  // The sun's bearing differs from theatre to theatre.
  const int32_t sx = static_cast<int32_t>(Hash(c.seed, 7, 7) % 16384) - 8192;
  const int32_t sz = static_cast<int32_t>(Hash(c.seed, 9, 9) % 16384) - 8192;
  qorfmt::MisTimeOfDay day{0, 14, 30, "Afternoon"};
  day.sun = std::array<int32_t, 3>{sx, 24000, sz};
  day.haze = std::array<uint8_t, 3>{160, 176, 200};
  day.intensity = LightIntensities(map, *day.sun, 64, 255);
  qorfmt::MisTimeOfDay night{1, 2, 0, "Night"};
  night.sun = std::array<int32_t, 3>{-sx / 2, 6000, -sz / 2};
  night.haze = std::array<uint8_t, 3>{12, 14, 24};
  night.intensity = LightIntensities(map, *night.sun, 8, 64);
  return {day, night};
}

LandCharacter TheatreCharacter(const std::string& theatre) {
  if (theatre == "SARN") return {0x5A124E01u, 70, 700, 80};    // gentle coast, much sea
  if (theatre == "VELT") return {0x0E17A002u, 30, 900, 120};   // high, rugged inland
  if (theatre == "ORIM") return {0x0812E003u, 55, 800, 100};   // hills and bays
  if (theatre == "TESK") return {0x7E5C0004u, 45, 1100, 140};  // mountains
  return {};
}

qorfmt::MissionFile TheatreMissionFile(const std::string& theatre, const std::vector<std::string>& scriptClasses) {
  qorfmt::MissionFile f = qorfmt::DemoMissionFile(scriptClasses);
  const LandCharacter c = TheatreCharacter(theatre);
  const Landscape land = GenerateLandscape(c);
  f.map = land.map;
  f.timesOfDay = TimesOfDay(c, f.map);
  // A road beside the strip, of the first layer, on one arc.
  const Strip& s = land.strip;
  std::vector<qorfmt::MisRoadPatch> cell;
  for (int32_t x = s.x0; x < s.x1; ++x)
    cell.push_back({uint32_t(x), uint32_t(s.z1 + 1), {{0, 0, static_cast<uint16_t>(x - s.x0)}}});
  f.roads.cells = {cell};
  qorfmt::MisRoadArc arc;
  for (uint32_t j = 0; j < 4; ++j)
    arc.points[j] = {uint32_t(s.x0 + j * (s.x1 - s.x0) / 3) << 16, 0, uint32_t(s.z1 + 1) << 16 | 0x8000, 0};
  arc.values = {16, 0, 0};
  f.roadArcs = {arc};
  return f;
}

}  // namespace qorland
