#include "tools/landscape/landscape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "tools/formats/instrument_colours.h"

namespace {

using qorland::kGrid;

uint64_t Fnv1a(const qorfmt::Bytes& bytes) {
  uint64_t h = 0xCBF29CE484222325ull;
  for (uint8_t b : bytes) h = (h ^ b) * 0x100000001B3ull;
  return h;
}

const std::vector<std::string> kClasses = {"MasterControl", "MissionState"};

// The files are the same on every machine and from one build to the next:
// any change to the generator or the writer shows here.
TEST(Landscape, EachTheatresFileIsPinned) {
  const struct {
    const char* theatre;
    uint64_t checksum;
  } pins[] = {{"SARN", 0x6C2F8EDFE66F3209ull},
               {"VELT", 0x002BC67461AC7D24ull},
               {"ORIM", 0x7DA1A4881374980Dull},
               {"TESK", 0x6C0506127807F194ull}};
  for (const auto& p : pins) {
    const qorfmt::Bytes file = qorfmt::WriteMissionFile(qorland::TheatreMissionFile(p.theatre, kClasses));
    EXPECT_EQ(Fnv1a(file), p.checksum) << p.theatre;
  }
}

// The map's tables agree with one another: the strip is level land of its
// own tiles, sea codes follow the heights, and every tile type names an
// orientation of a tile that exists.
TEST(Landscape, TablesAgreeWithOneAnother) {
  for (const char* theatre : {"SARN", "VELT", "ORIM", "TESK"}) {
    SCOPED_TRACE(theatre);
    const qorland::Landscape l = qorland::GenerateLandscape(qorland::TheatreCharacter(theatre));
    const qorfmt::MisMap& m = l.map;
    ASSERT_EQ(m.heights.size(), size_t{kGrid} * kGrid);
    ASSERT_EQ(m.tileTypes.size(), size_t{kGrid} * kGrid);
    ASSERT_EQ(m.seaCodes.size(), 65536u);
    ASSERT_EQ(m.heightTable.size(), 256u);
    EXPECT_GT(l.stripHeight, 0) << "the strip is above the sea";
    for (int32_t z = l.strip.z0; z <= l.strip.z1; ++z)
      for (int32_t x = l.strip.x0; x <= l.strip.x1; ++x) {
        ASSERT_EQ(m.heights[size_t(z) * kGrid + x], l.stripHeight) << x << "," << z;
        if (x < l.strip.x1 && z < l.strip.z1)
          ASSERT_EQ(m.tileTypes[size_t(z) * kGrid + x], qorland::TILE_AIRFIELD * 4);
      }
    int sea = 0, coast = 0;
    for (int32_t z = 0; z < kGrid; ++z)
      for (int32_t x = 0; x < kGrid; ++x) {
        const size_t i = size_t(z) * kGrid + x;
        const uint8_t code = qorland::SeaCodeAt(m.seaCodes, x, z);
        ASSERT_EQ(code == qorland::SEA, m.heights[i] == 0) << x << "," << z;
        ASSERT_LT(m.tileTypes[i], m.tiles.size() * 4);
        sea += code == qorland::SEA;
        coast += code == qorland::SEA_COAST;
      }
    EXPECT_GT(sea, 0) << "the map's edge is sea";
    EXPECT_GT(coast, 0);
    EXPECT_LT(sea, kGrid * kGrid / 2);
    EXPECT_EQ(qorland::SeaCodeAt(m.seaCodes, 0, 0), qorland::SEA);
    // Each tile maps its kind's whole 256 x 256 texture: corners c0 to c3
    // (at (x, z + 1), (x + 1, z + 1), (x + 1, z), (x, z)) in 16.16 texels.
    constexpr uint32_t kSide = 256u << 16;
    for (const qorfmt::MisTile& t : m.tiles) {
      EXPECT_EQ(t.first, (std::array<uint32_t, 4>{0, kSide, kSide, 0}));
      EXPECT_EQ(t.second, (std::array<uint32_t, 4>{0, 0, kSide, kSide}));
    }
  }
}

// Each kind's land texture is drawn from its own ramp of the palette, a
// little darker at night; its true-colour image shows the day palette's
// colours. The sky gradient ends in the haze at the horizon, and the tables
// agree with the palette where their meaning is fixed.
TEST(Landscape, TexturesAndTablesFollowThePalette) {
  const qorland::LandCharacter c = qorland::TheatreCharacter("ORIM");
  const qorland::Landscape land = qorland::GenerateLandscape(c);
  const std::vector<qorfmt::MisTimeOfDay> times = qorland::TimesOfDay(c, land.map);
  ASSERT_EQ(times.size(), 2u);
  const std::vector<qorfmt::MisLandTextureMap> maps = qorland::LandTextures(c, times);
  ASSERT_EQ(maps.size(), size_t{qorland::TILE_KINDS});
  for (const qorfmt::MisTile& t : land.map.tiles) ASSERT_LT(t.landTexture, maps.size());
  const qorfmt::Bytes& day = times[0].palette;
  for (size_t k = 0; k < maps.size(); ++k) {
    SCOPED_TRACE(k);
    const qorfmt::MisLandTextureMap& m = maps[k];
    ASSERT_EQ(m.variants8.size(), 2u);
    ASSERT_EQ(m.image32.size(), 4u * 65536);
    EXPECT_EQ(m.image3dfx.size(), m.size3dfx);
    const int32_t ramp = qorland::kRampStart + int32_t(k) * qorland::kRampShades;
    for (size_t i = 0; i < 65536; i += 97) {
      const uint8_t d = m.variants8[0][i], n = m.variants8[1][i];
      ASSERT_GE(d, ramp);
      ASSERT_LT(d, ramp + qorland::kRampShades);
      ASSERT_EQ(n + 4, d) << "night is darker";
      // Bytes of a pixel: blue, green, red, alpha (opaque).
      ASSERT_EQ(m.image32[i * 4 + 2], day[size_t(d) * 4]);
      ASSERT_EQ(m.image32[i * 4 + 1], day[size_t(d) * 4 + 1]);
      ASSERT_EQ(m.image32[i * 4], day[size_t(d) * 4 + 2]);
      ASSERT_EQ(m.image32[i * 4 + 3], 0xFF);
    }
    EXPECT_EQ(m.baseColour & 0xFF, uint32_t(ramp + 16));
  }
  for (const qorfmt::MisTimeOfDay& t : times) {
    SCOPED_TRACE(t.name);
    const qorfmt::Bytes& p = t.palette;
    ASSERT_EQ(p.size(), 1024u);
    // The sky below the horizon is the haze; the sky's shade at the horizon
    // stops short of it, so that the horizon shows as a line.
    int step = 0;
    for (int ch = 0; ch < 3; ++ch) {
      EXPECT_EQ(p[236 * 4 + size_t(ch)], (*t.haze)[size_t(ch)]) << "the sky below the horizon is the haze";
      step = std::max(step, std::abs(int(p[244 * 4 + size_t(ch)]) - int((*t.haze)[size_t(ch)])));
    }
    EXPECT_GE(step, t.night ? 1 : 16) << "the horizon's shade differs from the haze";
    // The instrument colours, the same by day and by night.
    for (size_t i = 0; i < qorfmt::kInstrumentColours.size(); ++i) {
      const qorfmt::InstrumentColour& k = qorfmt::kInstrumentColours[i];
      const size_t at = (size_t(qorfmt::kInstrumentFirst) + i) * 4;
      EXPECT_EQ((std::array{p[at], p[at + 1], p[at + 2]}), (std::array{k.red, k.green, k.blue})) << i;
    }
    // The last fog level turns every colour into one (the haze's), light
    // level 0 every colour into one (black's); blending is symmetric.
    const qorfmt::Bytes& fog = t.tables[0];
    const qorfmt::Bytes& shade = t.tables[1];
    const qorfmt::Bytes& blend = t.tables[6];
    ASSERT_EQ(fog.size(), 65536u);
    ASSERT_EQ(blend.size(), 65536u);
    for (int32_t col = 0; col < 256; ++col) {
      EXPECT_EQ(fog[size_t(255 * 256 + col)], fog[255 * 256]);
      EXPECT_EQ(shade[size_t(col * 256)], shade[0]);
      for (int32_t q = 0; q < 256; q += 7) ASSERT_EQ(blend[size_t(col + 256 * q)], blend[size_t(q + 256 * col)]);
    }
    EXPECT_EQ(t.clouds.map.size(), size_t{qorland::kCloudSize} * qorland::kCloudSize);
    EXPECT_GT(t.clouds.heights[0], t.clouds.heights[1]) << "the top above the base";
  }
}

// Ground facing the sun is lit fully, ground turned away only by the
// ambient share; flat ground by the cosine of the sun's height.
TEST(Landscape, LightFollowsTheSun) {
  qorfmt::MisMap m;
  m.heightTable.assign(256, 0);
  for (int i = 0; i < 256; ++i) m.heightTable[size_t(i)] = i * 65536;
  m.heights.assign(size_t{kGrid} * kGrid, 0);
  // A ramp rising towards +x: its normal leans to -x by 45 degrees.
  for (int32_t z = 0; z < kGrid; ++z)
    for (int32_t x = 100; x < 200; ++x) m.heights[size_t(z) * kGrid + x] = uint8_t(x - 100);
  const qorfmt::Bytes towards = qorland::LightIntensities(m, {-1, 1, 0}, 10, 250);
  const qorfmt::Bytes away = qorland::LightIntensities(m, {1, 1, 0}, 10, 250);
  EXPECT_EQ(towards[size_t(50) * kGrid + 150], 249) << "cosine 1 less its rounding";
  EXPECT_EQ(away[size_t(50) * kGrid + 150], 10);
  EXPECT_EQ(towards[size_t(50) * kGrid + 20], 10 + 169) << "flat ground: 240 x cos 45, rounded down";
}

// Every theatre's day mission starts the jet well clear of the land: at
// least 3000 ft above the highest ground within 10 nautical miles of it, so
// that a gentle dive from the start does not meet a hill at once.
TEST(Landscape, DayMissionsStartWellAboveTheGround) {
  constexpr int64_t kMile = 185200, kClearance = 91440;  // 3000 ft, in centimetres
  for (const char* theatre : {"SARN", "VELT", "ORIM", "TESK"}) {
    SCOPED_TRACE(theatre);
    const qorfmt::MissionFile f = qorland::TheatreMissionFile(theatre, kClasses);
    ASSERT_FALSE(f.layers.empty());
    ASSERT_FALSE(f.layers[0].players.empty());
    const qorfmt::Bytes& block = f.layers[0].players[0].object.parameters;
    ASSERT_GE(block.size(), 20u);
    auto word = [&](size_t at) {
      return static_cast<int32_t>(uint32_t(block[at]) | uint32_t(block[at + 1]) << 8 | uint32_t(block[at + 2]) << 16 |
                                  uint32_t(block[at + 3]) << 24);
    };
    // The jet's set-up block after its slot word: side, then x, y, z.
    const int64_t x = word(8), y = word(12), z = word(16);
    int64_t highest = 0;
    for (int32_t gz = 0; gz < kGrid; ++gz)
      for (int32_t gx = 0; gx < kGrid; ++gx) {
        const int64_t dx = int64_t{gx} * 65536 - x, dz = int64_t{gz} * 65536 - z;
        if (dx * dx + dz * dz > 100 * kMile * kMile) continue;
        highest = std::max<int64_t>(highest, f.map.heightTable[f.map.heights[size_t(gz) * kGrid + gx]]);
      }
    EXPECT_GE(-y - highest, kClearance) << "start " << -y / 30.48 << " ft, highest ground " << highest / 30.48 << " ft";
  }
}

}  // namespace
