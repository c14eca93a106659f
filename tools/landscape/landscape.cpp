#include "tools/landscape/landscape.h"
#include "tools/landscape/script_missions.h"

#include "tools/formats/rail_content.h"
#include "tools/formats/static_content.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <tuple>

#include "tools/ai/ai_content.h"
#include "tools/formats/instrument_colours.h"
#include "tools/mission/demo_sites.h"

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

namespace {

Landscape BuildLandscape(const LandCharacter& c) {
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
  // Beside it, on both sides, aprons of kApronRows rows at the strip's
  // height and kApronReach patches longer at each end: the airfield's
  // buildings stand on the lower one, the road and the railway run on the
  // upper one. The strip's own rows are level as far, so that the approach
  // to either end comes in over level ground: left as they were, a hill
  // could stand across the runway's end between the two aprons, higher
  // than any glide path to it.
  for (int32_t z = s.z0 - kApronRows; z <= s.z1 + kApronRows; ++z)
    for (int32_t x = s.x0 - kApronReach; x <= s.x1 + kApronReach; ++x)
      raw[static_cast<size_t>(z) * kGrid + x] = stripRaw;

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

  // Tile types by the ground's kind, in one of four orientations. Each tile
  // covers its kind's whole 256 x 256 texture: the corners' (u, v) in 16.16
  // texels are (0, 0), (256, 0), (256, 256) and (0, 256), from the corner at
  // (x, z + 1) round to the one at (x, z); the renderer pulls the far edges
  // in by a texel.
  m.tiles.clear();
  constexpr uint32_t kTileU[4] = {0, 256u << 16, 256u << 16, 0};
  constexpr uint32_t kTileV[4] = {0, 0, 256u << 16, 256u << 16};
  for (uint16_t kind = 0; kind < TILE_KINDS; ++kind) {
    qorfmt::MisTile t;
    t.landTexture = kind;  // one land texture map per kind
    for (uint32_t j = 0; j < 4; ++j) {
      t.first[j] = kTileU[j];
      t.second[j] = kTileV[j];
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
  // The map's two values: longitude and latitude of its corner at world x
  // and z 0, in degrees.
  m.value1 = std::bit_cast<uint32_t>(c.longitude);
  m.value2 = std::bit_cast<uint32_t>(c.latitude);
  return out;
}

}  // namespace

// A landscape is the same for the same character, and the writers ask for a
// theatre's several times (for each of its mission files and its map
// picture): each is built once per program, and each caller gets its own copy.
Landscape GenerateLandscape(const LandCharacter& c) {
  static std::mutex lock;
  static std::map<std::tuple<uint32_t, int32_t, int32_t, int32_t, float, float>, Landscape> built;
  const auto key = std::make_tuple(c.seed, c.seaLevel, c.heightStep, c.roughness, c.longitude, c.latitude);
  const std::lock_guard<std::mutex> guard(lock);
  auto it = built.find(key);
  if (it == built.end()) it = built.emplace(key, BuildLandscape(c)).first;
  return it->second;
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

namespace {

struct Rgb {
  int32_t r, g, b;
};

// The ground colour of each tile kind at full light.
constexpr Rgb kGround[TILE_KINDS] = {
    {28, 64, 120}, {196, 180, 136}, {72, 120, 48}, {104, 112, 64}, {124, 116, 104}, {96, 96, 92}};

Rgb Mix(const Rgb& a, const Rgb& b, int32_t part, int32_t whole) {
  return {a.r + (b.r - a.r) * part / whole, a.g + (b.g - a.g) * part / whole, a.b + (b.b - a.b) * part / whole};
}

Rgb Entry(const Bytes& palette, int32_t i) {
  const uint8_t* e = &palette[static_cast<size_t>(i) * 4];
  return {e[0], e[1], e[2]};
}

// Nearest palette colours through a cache of colours quantised to 5 bits a
// channel: each quantised colour is matched once, by its cell's centre.
class Matcher {
 public:
  explicit Matcher(const Bytes& palette) : palette_(palette), cache_(32768, -1) {}
  uint8_t operator()(const Rgb& c) {
    const int32_t r = std::clamp(c.r, 0, 255) >> 3, g = std::clamp(c.g, 0, 255) >> 3, b = std::clamp(c.b, 0, 255) >> 3;
    int16_t& hit = cache_[static_cast<size_t>(r << 10 | g << 5 | b)];
    if (hit < 0) hit = NearestColour(palette_, r * 8 + 4, g * 8 + 4, b * 8 + 4);
    return static_cast<uint8_t>(hit);
  }

 private:
  const Bytes& palette_;
  std::vector<int16_t> cache_;
};

Rgb HazeOf(const qorfmt::MisTimeOfDay& t) {
  const std::array<uint8_t, 3> h = t.haze.value_or(std::array<uint8_t, 3>{160, 160, 160});
  return {h[0], h[1], h[2]};
}

// A 256 x 256 table whose row `level` takes every colour towards `target`
// by level / 255.
Bytes TowardsTable(const Bytes& palette, Matcher& match, const Rgb& target) {
  Bytes t(65536);
  for (int32_t level = 0; level < 256; ++level)
    for (int32_t c = 0; c < 256; ++c) t[size_t(level * 256 + c)] = match(Mix(Entry(palette, c), target, level, 255));
  return t;
}

// The colour of a fire's level, from embers to white heat.
Rgb FireColour(int32_t level) {
  if (level <= 3) return {150 + 30 * level, 30 + 27 * level, 10 + 3 * level};
  if (level <= 8) return {255, 110 + 18 * (level - 3), 20 + 8 * (level - 3)};
  return {255, 200 + 6 * (level - 8), 60 + 18 * (level - 8)};
}

// The effects' colours: three blocks of 16 levels by 256 colours, each level
// taking a colour towards light smoke or spray, dark smoke, or fire (level 0
// leaves it). Smoke is dim at night; fire is not.
Bytes EffectTable(const qorfmt::MisTimeOfDay& t, Matcher& match) {
  const Rgb light = t.night ? Rgb{70, 70, 80} : Rgb{230, 230, 230};
  const Rgb dark = t.night ? Rgb{16, 16, 20} : Rgb{40, 40, 40};
  Bytes effect(3 * 16 * 256);
  for (int32_t level = 0; level < 16; ++level)
    for (int32_t c = 0; c < 256; ++c) {
      const Rgb e = Entry(t.palette, c);
      const size_t at = size_t(level * 256 + c);
      effect[at] = level ? match(Mix(e, light, level, 17)) : static_cast<uint8_t>(c);
      effect[4096 + at] = level ? match(Mix(e, dark, level, 18)) : static_cast<uint8_t>(c);
      effect[8192 + at] = level ? match(Mix(e, FireColour(level), std::min(level, 8), 8)) : static_cast<uint8_t>(c);
    }
  return effect;
}

// The colour tables of a time of day, in the block's order.
void FillTables(qorfmt::MisTimeOfDay& t) {
  const Bytes& palette = t.palette;
  Matcher match(palette);
  const Rgb haze = HazeOf(t);
  // Fog: 256 levels towards the haze colour.
  t.tables[0] = TowardsTable(palette, match, haze);
  // Shading: per colour, 4 dither rows of 64 light levels.
  Bytes shade(65536);
  for (int32_t c = 0; c < 256; ++c) {
    const Rgb e = Entry(palette, c);
    for (int32_t row = 0; row < 4; ++row)
      for (int32_t i = 0; i < 64; ++i) {
        const int32_t level = 4 * i + row;
        shade[size_t(c * 256 + row * 64 + i)] = match({e.r * level / 252, e.g * level / 252, e.b * level / 252});
      }
  }
  t.tables[1] = shade;
  // Three small tables no reader gives a meaning: a fixed ramp each.
  Bytes ramp(4096);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<uint8_t>(i);
  t.tables[2] = t.tables[3] = t.tables[4] = ramp;
  // The sun's table: colours towards the sun's (the moon's at night).
  t.tables[5] = TowardsTable(palette, match, t.night ? Rgb{120, 120, 150} : Rgb{255, 240, 200});
  // Colour blend: the colour nearest the mean of two.
  Bytes blend(65536);
  for (int32_t q = 0; q < 256; ++q)
    for (int32_t p = 0; p <= q; ++p) {
      const Rgb a = Entry(palette, p), b = Entry(palette, q);
      const uint8_t m = match({(a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2});
      blend[size_t(p + 256 * q)] = blend[size_t(q + 256 * p)] = m;
    }
  t.tables[6] = blend;
  t.tables[7] = EffectTable(t, match);
  t.tables[8] = ramp;
}

// The clouds of a time of day: a tiling density map, the patches it covers,
// the layer above the highest ground and its blend tables towards the
// clouds' colour.
void FillClouds(qorfmt::MisTimeOfDay& t, const LandCharacter& c) {
  qorfmt::MisClouds& k = t.clouds;
  k.map.resize(size_t{kCloudSize} * kCloudSize);
  for (int32_t z = 0; z < kCloudSize; ++z)
    for (int32_t x = 0; x < kCloudSize; ++x) {
      const int64_t d = Octave(c.seed + 30, x, z, 16, 255) + Octave(c.seed + 31, x, z, 4, 64) - 96;
      k.map[size_t(z * kCloudSize + x)] = static_cast<uint8_t>(std::clamp<int64_t>(d, 0, 255));
    }
  k.baseCover.assign(32768, 0);
  for (int32_t z = 0; z < kGrid; ++z)
    for (int32_t x = 0; x < kGrid; ++x)
      if (k.map[size_t((z % kCloudSize) * kCloudSize + x % kCloudSize)] >= 64)
        k.baseCover[size_t(z * 64 + (x >> 3))] |= static_cast<uint8_t>(1 << (x & 7));
  k.topCover = k.baseCover;
  const uint32_t ground = 255u * static_cast<uint32_t>(c.heightStep);
  k.heights = {ground + 48000, ground + 16000, 0};
  const Rgb white = t.night ? Rgb{40, 40, 48} : Rgb{235, 235, 240};
  Matcher match(t.palette);
  k.blend8.resize(33 * 256);
  k.blend32.resize(33 * 256);
  for (int32_t level = 0; level <= 32; ++level)
    for (int32_t v = 0; v < 256; ++v) {
      k.blend8[size_t(level * 256 + v)] = match(Mix(Entry(t.palette, v), white, level, 32));
      k.blend32[size_t(level * 256 + v)] = static_cast<uint8_t>(v + (white.r - v) * level / 32);
    }
}

}  // namespace

static_assert(kWhite + 2 == qorfmt::kInstrumentFirst &&
                  qorfmt::kInstrumentFirst + static_cast<int32_t>(qorfmt::kInstrumentColours.size()) == kBelowHorizon,
              "the instrument colours lie between black and the sky");

Bytes Palette(const qorfmt::MisTimeOfDay& t) {
  Bytes p(1024, 0);
  auto set = [&p](int32_t i, const Rgb& c) {
    p[size_t(i) * 4] = static_cast<uint8_t>(std::clamp(c.r, 0, 255));
    p[size_t(i) * 4 + 1] = static_cast<uint8_t>(std::clamp(c.g, 0, 255));
    p[size_t(i) * 4 + 2] = static_cast<uint8_t>(std::clamp(c.b, 0, 255));
  };
  // The light of the time of day: full by day, a quarter at night.
  const int32_t light = t.night ? 4 : 1;
  for (int32_t i = 0; i < 10; ++i) set(i, {i * 28, i * 28, i * 28});
  for (int32_t i = 245; i < 256; ++i) set(i, {(i - 245) * 25, (i - 245) * 25, (i - 245) * 25});
  for (int32_t k = 0; k < TILE_KINDS; ++k)
    for (int32_t s = 0; s < kRampShades; ++s) {
      const Rgb& g = kGround[k];
      set(kRampStart + k * kRampShades + s,
          {g.r * (s + 8) / (28 * light), g.g * (s + 8) / (28 * light), g.b * (s + 8) / (28 * light)});
    }
  for (int32_t s = 0; s < kGreyShades; ++s) {
    const int32_t v = s * 255 / (kGreyShades - 1) / light;
    set(kGreyRamp + s, {v, v, v});
  }
  set(kWhite, {255 / light, 255 / light, 255 / light});
  set(kWhite + 1, {0, 0, 0});
  // The instrument colours, the same at every time of day.
  for (size_t i = 0; i < qorfmt::kInstrumentColours.size(); ++i) {
    const qorfmt::InstrumentColour& c = qorfmt::kInstrumentColours[i];
    set(qorfmt::kInstrumentFirst + static_cast<int32_t>(i), {c.red, c.green, c.blue});
  }
  // The sky: the haze below the horizon, where the fogged land fades into
  // it, then the gradient from the zenith down to the haze at the horizon.
  const Rgb haze = HazeOf(t);
  set(kBelowHorizon, haze);
  const Rgb zenith = t.night ? Rgb{4, 6, 20} : Rgb{40, 96, 208};
  for (int32_t b = 0; b < 8; ++b) set(kSkyZenith + b, Mix(zenith, haze, b, 9));
  return p;
}

uint8_t NearestColour(const Bytes& palette, int32_t r, int32_t g, int32_t b) {
  int32_t best = kRampStart;
  int64_t bestDistance = INT64_MAX;
  for (int32_t i = kRampStart; i <= 244; ++i) {
    const Rgb e = Entry(palette, i);
    const int64_t d = int64_t{e.r - r} * (e.r - r) + int64_t{e.g - g} * (e.g - g) + int64_t{e.b - b} * (e.b - b);
    if (d < bestDistance) bestDistance = d, best = i;
  }
  return static_cast<uint8_t>(best);
}

std::vector<qorfmt::MisLandTextureMap> LandTextures(const LandCharacter& c,
                                                    const std::vector<qorfmt::MisTimeOfDay>& times) {
  std::vector<qorfmt::MisLandTextureMap> maps;
  const Bytes dayPalette = Palette(times.at(0));
  for (int32_t k = 0; k < TILE_KINDS; ++k) {
    qorfmt::MisLandTextureMap m;
    m.size8 = 65536;
    m.maps = {0};
    // Shades of the kind's ramp: coarse and fine noise, and the airfield's
    // light markings.
    Bytes shades(65536);
    for (int32_t y = 0; y < 256; ++y)
      for (int32_t x = 0; x < 256; ++x) {
        int32_t shade = 10 + static_cast<int32_t>(Hash(c.seed + 10 + k, x / 4, y / 4) % 8 + Hash(c.seed + 20 + k, x, y) % 8);
        if (k == TILE_AIRFIELD && y % 128 < 6 && x % 32 < 20) shade = 28;
        shades[size_t(y * 256 + x)] = static_cast<uint8_t>(shade);
      }
    for (size_t t = 0; t < times.size(); ++t) {
      // At night the ground is a little darker than its palette alone makes it.
      const int32_t darker = times[t].night ? 4 : 0;
      Bytes image(65536);
      for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<uint8_t>(kRampStart + k * kRampShades + shades[i] - darker);
      m.variants8.push_back(image);
    }
    m.image32.resize(size_t{65536} * 4);
    for (size_t i = 0; i < 65536; ++i) {
      const Rgb e = Entry(dayPalette, m.variants8[0][i]);
      m.image32[i * 4] = static_cast<uint8_t>(e.b);
      m.image32[i * 4 + 1] = static_cast<uint8_t>(e.g);
      m.image32[i * 4 + 2] = static_cast<uint8_t>(e.r);
      // Opaque: the hardware device's texture formats take the top byte as
      // the texel's alpha, and the fillers that key on alpha draw every texel.
      m.image32[i * 4 + 3] = 0xFF;
    }
    const int32_t mid = kRampStart + k * kRampShades + 16;
    const Rgb e = Entry(dayPalette, mid);
    m.baseColour = uint32_t(e.r) << 24 | uint32_t(e.g) << 16 | uint32_t(e.b) << 8 | uint32_t(mid);
    // The 3dfx placeholder: 16 x 16 pixels of RGB 5-6-5, the kind's colour
    // in a checker with its darker shade.
    m.size3dfx = 512;
    for (int32_t i = 0; i < 256; ++i) {
      const Rgb g = ((i & 1) ^ (i >> 4 & 1)) ? kGround[k] : Rgb{kGround[k].r / 2, kGround[k].g / 2, kGround[k].b / 2};
      const uint16_t v = static_cast<uint16_t>((g.r >> 3) << 11 | (g.g >> 2) << 5 | (g.b >> 3));
      m.image3dfx.push_back(static_cast<uint8_t>(v));
      m.image3dfx.push_back(static_cast<uint8_t>(v >> 8));
    }
    maps.push_back(m);
  }
  return maps;
}

std::vector<qorfmt::MisTimeOfDay> TimesOfDay(const LandCharacter& c, const qorfmt::MisMap& map) {
  // The sun's bearing differs from theatre to theatre.
  const int32_t sx = static_cast<int32_t>(Hash(c.seed, 7, 7) % 16384) - 8192;
  const int32_t sz = static_cast<int32_t>(Hash(c.seed, 9, 9) % 16384) - 8192;
  qorfmt::MisTimeOfDay day{0, 14, 30, "Afternoon"};
  day.sun = std::array<int32_t, 3>{sx, 24000, sz};
  // A haze of nearly neutral grey: the terrain's fog goes to the grey level
  // of the haze, and the sky's horizon to the haze itself, so the two meet.
  day.haze = std::array<uint8_t, 3>{172, 178, 186};
  day.intensity = LightIntensities(map, *day.sun, 64, 255);
  qorfmt::MisTimeOfDay night{1, 2, 0, "Night"};
  night.sun = std::array<int32_t, 3>{-sx / 2, 6000, -sz / 2};
  night.haze = std::array<uint8_t, 3>{12, 14, 24};
  night.intensity = LightIntensities(map, *night.sun, 8, 64);
  for (qorfmt::MisTimeOfDay* t : {&day, &night}) {
    t->palette = Palette(*t);
    FillTables(*t);
    FillClouds(*t, c);
  }
  return {day, night};
}

std::vector<uint32_t> MapPicture(const Landscape& land) {
  constexpr int32_t kSide = 128;
  constexpr int32_t kCells = kGrid / kSide;
  std::vector<uint32_t> pixels(kSide * kSide);
  const Strip& s = land.strip;
  for (int32_t row = 0; row < kSide; ++row) {
    for (int32_t column = 0; column < kSide; ++column) {
      // The texel's middle cell.
      const int32_t x = kCells * column + kCells / 2, z = kGrid - kCells / 2 - kCells * row;
      uint32_t colour;
      const uint8_t code = SeaCodeAt(land.map.seaCodes, x, z);
      if (x >= s.x0 && x <= s.x1 && z >= s.z0 && z <= s.z1) {
        colour = 0xFF909090u;
      } else if (code == SEA) {
        colour = 0xFF1E3C8Cu;
      } else if (code == SEA_COAST) {
        colour = 0xFFC8B478u;
      } else {
        const uint32_t h = land.map.heights[static_cast<size_t>(z) * kGrid + static_cast<size_t>(x)];
        colour = 0xFF000000u | (40 + h / 3) << 16 | (90 + h / 2) << 8 | (30 + h / 4);
      }
      pixels[static_cast<size_t>(row) * kSide + static_cast<size_t>(column)] = colour;
    }
  }
  return pixels;
}

LandCharacter TheatreCharacter(const std::string& theatre) {
  // Each theatre at its own made-up place on the globe; the cockpit reads
  // the map as about 4.25 degrees across, so each lies well inside the
  // globe's range.
  if (theatre == "SARN") return {0x5A124E01u, 70, 700, 80, 18.25f, 40.5f};    // gentle coast, much sea
  if (theatre == "VELT") return {0x0E17A002u, 30, 900, 120, 20.0f, 44.75f};   // high, rugged inland
  if (theatre == "ORIM") return {0x0812E003u, 55, 800, 100, 16.5f, 42.25f};   // hills and bays
  if (theatre == "TESK") return {0x7E5C0004u, 45, 1100, 140, 22.75f, 41.0f};  // mountains
  return {};
}

namespace {

qorfmt::MissionFile BuildTheatreMissionFile(const std::string& theatre, const std::vector<std::string>& scriptClasses) {
  qorfmt::MissionFile f = qorfmt::DemoMissionFile(scriptClasses);
  const LandCharacter c = TheatreCharacter(theatre);
  const Landscape land = GenerateLandscape(c);
  f.map = land.map;
  f.timesOfDay = TimesOfDay(c, f.map);
  f.landTextureMaps = LandTextures(c, f.timesOfDay);
  f.cloudSize = kCloudSize;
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

  // Buildings on the strip's lower side (destructible statics: the hangar
  // referred to by the mission, the tower and the warehouse not, so that
  // both an own and the shared object occur), a low wall beside them (an
  // inert static) and a taxiway from the strip to the hangar (a road piece
  // textured with the airfield's land texture map). The static hash spreads
  // its patches over 16 cells by 1 x + 7 z.
  const uint32_t multi = static_cast<uint32_t>(f.classes.size());
  f.classes.push_back("Multi");
  f.classes.push_back("Soft");
  f.classes.push_back("RoadNode");
  f.classes.push_back("RoadPiece");
  f.classes.push_back("Train");
  const uint32_t soft = multi + 1, roadNode = multi + 2, roadPiece = multi + 3, train = multi + 4;
  const int32_t ground = -f.map.heightTable[land.stripHeight];
  auto at = [](int32_t patch) { return static_cast<uint32_t>(patch) << 16 | 0x8000; };
  auto corner = [](int32_t patch) { return static_cast<uint32_t>(patch) << 16; };
  auto shapeRef = [&f](const char* name) {
    f.strings.push_back(name);
    return static_cast<uint32_t>(f.strings.size() - 1);
  };
  auto object = [](uint32_t reference, uint32_t classNumber, qorfmt::Bytes parameters) {
    return qorfmt::MisStatic{0, reference != 0, {reference, classNumber, 1, std::move(parameters)}};
  };
  f.statics.gridX = 1;
  f.statics.gridY = 7;
  f.statics.cells.resize(16);
  auto add = [&f](int32_t x, int32_t z, std::vector<qorfmt::MisStatic> objects) {
    f.statics.cells[size_t(x + 7 * z) % 16].push_back({uint32_t(x), uint32_t(z), 0, std::move(objects)});
  };
  // Each building stands in the middle of its patch, on the apron; before
  // the hangar's doors a taxiway leads to the strip: a road piece on the
  // hangar's patch and one on the next, each drawn with its own patch's
  // ground (the ground-hugging statics come first in a patch).
  const char* buildings[] = {qorfmt::kHangarFile, qorfmt::kTowerFile, qorfmt::kWarehouseFile};
  const int32_t buildingZ = s.z0 - 2;
  const int32_t hangarX = s.x0 + 2;
  const int32_t y = ground - 5;
  // A strip 20 m wide along z from near to far at x, its texture repeating
  // every 20 m; a piece of it placed at its middle.
  auto taxiway = [&](int32_t near, int32_t far) {
    const int32_t x = static_cast<int32_t>(at(hangarX)), v = (far - near) * 255 / 2000, light = 0x3F00;
    qorfmt::ByteWriter w;
    for (int32_t word : {x, y, (near + far) / 2, 0, 0, 0, static_cast<int32_t>(TILE_AIRFIELD), 4, 0})
      w.U32(static_cast<uint32_t>(word));
    const int32_t corners[4][4] = {{x - 1000, near, 0, 0}, {x - 1000, far, 0, v}, {x + 1000, far, 255, v},
                                   {x + 1000, near, 255, 0}};
    for (const auto& c : corners)
      for (int32_t word : {c[0], y, c[1], c[2], c[3], light}) w.U32(static_cast<uint32_t>(word));
    return object(0, roadPiece, w.Take());
  };
  for (int32_t i = 0; i < 3; ++i) {
    const int32_t x = s.x0 + 2 + 5 * i;
    // Hit points, data word, shape, side, position, angles, report.
    std::vector<qorfmt::MisStatic> here;
    if (i == 0) here.push_back(taxiway(static_cast<int32_t>(at(buildingZ)) + 2100, static_cast<int32_t>(corner(buildingZ + 1)) - 1));
    here.push_back(object(i == 0 ? 102 : 0, multi,
                          qorfmt::Words({100, 0, shapeRef(buildings[i]), 0, at(x), uint32_t(ground), at(buildingZ), 0,
                                         uint32_t(i) * 16384, 0, 0})));
    add(x, buildingZ, here);
  }
  add(hangarX, s.z0 - 1, {taxiway(static_cast<int32_t>(corner(s.z0 - 1)), static_cast<int32_t>(corner(s.z0)) - 1)});
  const int32_t wallX = s.x0 + 4, wallZ = s.z0 - 3;
  add(wallX, wallZ,
      {object(0, soft, qorfmt::Words({0, shapeRef(qorfmt::kWallFile), at(wallX), uint32_t(ground), at(wallZ), 0, 0,
                                      0, 0}))});
  for (auto& [name, data] : qorfmt::StaticContentFiles()) f.shapes.push_back({name, data});

  // Road nodes (mission objects, placed by x, y, z): one at each end of the
  // road with the route along the road between them, and two at the ends of
  // the railway on the strip's upper side, with a train of a locomotive and
  // two carriages to run from the first to the second.
  qorfmt::MisLayer& layer = f.layers[0];
  const int32_t roadZ = s.z1 + 1;
  layer.objects.push_back({100, roadNode, 1, qorfmt::Words({at(s.x0), uint32_t(ground), at(roadZ)})});
  layer.objects.push_back({101, roadNode, 1, qorfmt::Words({at(s.x1 - 1), uint32_t(ground), at(roadZ)})});
  qorfmt::MisRoute route{100, 101, {}};
  for (int32_t x = s.x0; x < s.x1; ++x) route.points.push_back({at(x), at(roadZ)});
  const int32_t railZ = s.z1 + 3, railStart = s.x0 + 2, railEnd = s.x0 + 8;
  layer.objects.push_back({103, roadNode, 1, qorfmt::Words({corner(railStart), uint32_t(ground), corner(railZ)})});
  layer.objects.push_back({104, roadNode, 1, qorfmt::Words({corner(railEnd), uint32_t(ground), corner(railZ)})});
  qorfmt::MisRoute rail{103, 104, {}};
  for (int32_t x = railStart; x <= railEnd; ++x) {
    // A gentle bend towards the strip halfway.
    const int32_t bend = (x - railStart) * (railEnd - x) * 3000;
    rail.points.push_back({corner(x), corner(railZ) - static_cast<uint32_t>(bend)});
  }
  f.routes = {route, rail};
  const uint32_t locomotive = shapeRef(qorfmt::kLocomotiveFile), carriage = shapeRef(qorfmt::kCarriageFile);
  // x, z, heading, side, speed, carriage, leader, index, start and end
  // nodes, controller, shape.
  const uint32_t trainX = corner(railStart), trainZ = corner(railZ);
  layer.objects.push_back({105, train, 1, qorfmt::Words({trainX, trainZ, 0x4000, 0, 1500, 0, 0, 0, 103, 104, 0, locomotive})});
  for (uint32_t i = 0; i < 2; ++i)
    layer.objects.push_back(
        {106 + i, train, 1, qorfmt::Words({trainX, trainZ, 0x4000, 0, 1500, 1, 105, 2 + i, 103, 104, 0, carriage})});
  for (auto& [name, data] : qorfmt::RailContentFiles()) f.shapes.push_back({name, data});

  qorfmt::AddDemoSites(f, [&f](int32_t column, int32_t row) {
    return -f.map.heightTable[f.map.heights[static_cast<size_t>(row) * kGrid + static_cast<size_t>(column)]];
  });

  // The ejection seat's pieces: the pilot in his seat, the empty seat, the
  // pilot under his parachute and the canopy.
  for (auto& [name, data] : qorai::AiContentFiles())
    for (const char* seat : {qorai::kPilotInChairShape, qorai::kChairShape, qorai::kPilotShape, qorai::kCanopyShape})
      if (name == seat) f.shapes.push_back({name, data});
  AddDemoGroundUnits(f, land);
  AddDemoShips(f, land);
  AddDemoSubmarine(f, land);
  // After the ships: the transport comes in away from the enemy's warships.
  AddDemoBombers(f, land);
  AddDemoRunways(f, land);
  AddDemoHelicopters(f, land);
  AddDemoConvoy(f, land);
  AddDemoFlights(f, land);
  // The demo layer's script objects of each theatre get their groups.
  if (theatre == "ORIM") AddRiftValleyHeliLanding(f, land);
  if (theatre == "TESK") AddMoroccoInterception(f, land);
  // The script missions at their reserved numbers, each on its own layer.
  AddInstantActionMission(f, land);
  if (theatre == "TESK") AddBorderMission(f, land);
  if (theatre == "VELT") {
    AddHeldFlight(f, land);
    AddAirfieldTrafficMission(f, land, 3);
    AddNavalMission(f, land);
    AddEvacuationMission(f, land);
  }
  if (theatre == "SARN") {
    AddEthiopiaControllerMissions(f, land, 3);
    AddFireAndLaunchMission(f, land);
  }
  if (theatre == "ORIM") {
    AddRiftValleyTwoSideMission(f, land, 3);
    AddTimedLaunchMission(f, land);
    AddRiftValleySteeringMission(f, land, 5);
  }
  if (theatre == "TESK") AddMoroccoTwoSideMission(f, land, 4);
  return f;
}

}  // namespace

// Built once per theatre and class list, as the landscape is: the demo file,
// the map file and the campaign file of a theatre each start from it.
qorfmt::MissionFile TheatreMissionFile(const std::string& theatre, const std::vector<std::string>& scriptClasses) {
  static std::mutex lock;
  static std::map<std::pair<std::string, std::vector<std::string>>, qorfmt::MissionFile> built;
  auto key = std::make_pair(theatre, scriptClasses);
  const std::lock_guard<std::mutex> guard(lock);
  auto it = built.find(key);
  if (it == built.end()) it = built.emplace(std::move(key), BuildTheatreMissionFile(theatre, scriptClasses)).first;
  return it->second;
}

}  // namespace qorland
