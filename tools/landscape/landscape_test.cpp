#include "tools/landscape/landscape.h"

#include <gtest/gtest.h>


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
  } pins[] = {{"SARN", 0x1096F6A3060CCAA1ull},
               {"VELT", 0xF6BC2BA918302FB8ull},
               {"ORIM", 0x3D4C2F89A25E4C77ull},
               {"TESK", 0x3C6DA2CF38ED4D71ull}};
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

}  // namespace
