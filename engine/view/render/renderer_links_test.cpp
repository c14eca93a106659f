#include <gtest/gtest.h>

#include <vector>

#include "engine/view/render/landscape_fixture.h"
#include "engine/view/render/renderer_links.h"
#include "engine/view/render/renderer.h"
#include "pel/fill/terrain.h"

namespace {

using landtest::kPatch;
using landtest::kSide;

TEST(RendererLinks, EachSlotReachesItsVariable) {
  RendererModuleLinks links{};
  rendererExternModuleInit_(&links);
  const void* expected[36] = {
      &_HeightData,
      &_HeightTable,
      &rendererDetail.viewingDistance,
      renderer_staticPatchBits,
      &renderer_staticObjects,
      &renderer_objectBuckets,
      &renderer_objectEntries,
      &renderer_objectHashXMultiplier,
      &renderer_objectHashZMultiplier,
      &renderer_objectBucketCount,
      &renderer_staticObjectCount,
      &renderer_landTiles,
      &renderer_tileTypes,
      &renderer_landTileTypeCount,
      &renderer_intensityMap,
      &renderer_palette,
      &renderer_sunLight,
      &renderer_sunTable,
      &renderer_effectTable,
      &renderer_roadBuckets,
      &renderer_roadEntries,
      &renderer_roadHashXMultiplier,
      &renderer_roadHashZMultiplier,
      &renderer_roadBucketCount,
      &renderer_roadItems,
      renderer_roadPatchBits,
      &renderer_roadArcs,
      &renderer_spareTable,
      &renderer_nightFlag,
      renderer_seaCodes,
      &renderer_mapValue1,
      &renderer_mapValue2,
      &renderer_timeOfDayFlag2,
      &renderer_flareSet,
      &renderer_timeOfDayValue,
      &_renderer_lHasShadows,
  };
  const auto* slots = reinterpret_cast<void* const*>(&links);
  for (int i = 0; i < 36; ++i) EXPECT_EQ(slots[i], expected[i]) << "slot " << i;

  // What a theatre library stores through the links is what the queries read.
  std::vector<uint8_t> heights(kSide * kSide, 1);
  std::vector<int32_t> table(256, 0);
  table[1] = -3000;
  *links.heightData = heights.data();
  *links.heightTable = table.data();
  EXPECT_EQ(HeightAt(5 * kPatch, 5 * kPatch), -3000);
  *links.heightData = nullptr;
  *links.heightTable = nullptr;
}

TEST(RendererLinks, SeaCodesComeFromTheNearestGridPoint) {
  landtest::Landscape land;
  // Row 3: column 0 code 1, column 1 code 2, column 2 code 3, column 3 code 0;
  // column 511 code 2. Row 4, column 0: code 3.
  land.links.seaCodes[(3 * kSide) / 4] = 0b01'10'11'00;
  land.links.seaCodes[(3 * kSide + 511) / 4] = 0b00'00'00'10;
  land.links.seaCodes[(4 * kSide) / 4] = 0b11'00'00'00;
  const int32_t row3 = 3 * kPatch;
  const struct {
    int32_t x, z, code;
  } cases[] = {
      {0, row3, 1},
      {kPatch, row3, 2},
      {2 * kPatch, row3, 3},
      {3 * kPatch, row3, 0},
      {-100000, row3, 1},                 // left of the map: column 0
      {-0x7FFFFFFF - 1, row3, 1},         // far left
      {0x7FFFFFFF, row3, 2},              // far right: column 511
      {600 * kPatch, row3, 2},
      {kPatch / 2 - 1, row3, 1},          // nearer column 0
      {kPatch / 2, row3, 2},              // half-way: the upper column
      {0, row3 + kPatch / 2 - 1, 1},      // nearer row 3
      {0, row3 + kPatch / 2, 3},          // half-way: row 4
  };
  for (const auto& c : cases) EXPECT_EQ(rendererIsSea_(c.x, c.z), c.code) << c.x << ", " << c.z;
}

TEST(RendererLinks, IntensityIsInterpolatedOverTheTilesTriangles) {
  EXPECT_EQ(rendererIntensityAt_(kPatch, kPatch), 0) << "no map loaded";

  landtest::Landscape land;
  std::vector<uint8_t> map(kSide * kSide);
  auto at = [&](int32_t column, int32_t row) -> uint8_t& { return map[row * kSide + column]; };
  // Tile (10, 20): a = (10, 20), b = (10, 21), c = (11, 21), d = (11, 20).
  at(10, 20) = 200, at(10, 21) = 100, at(11, 21) = 40, at(11, 20) = 0;
  // The last tile of the map, read through tile 510.
  at(510, 510) = 0, at(510, 511) = 0, at(511, 511) = 255, at(511, 510) = 255;
  *land.links.intensityMap = map.data();

  const int32_t x0 = 10 * kPatch, z0 = 20 * kPatch;
  auto first = [](double a, double b, double c, double fx, double fz) {
    return static_cast<int32_t>(static_cast<uint32_t>(a * (65536 - fz) + b * fz + (c - b) * fx) >> 16);
  };
  const struct {
    int32_t x, z, expected;
  } cases[] = {
      {x0, z0, 200},
      {x0 + kPatch, z0, 0},
      {x0, z0 + kPatch, 100},
      {x0 + kPatch, z0 + kPatch, 40},
      // Below the diagonal (fx <= fz): a, b and c.
      {x0 + 0x4000, z0 + 0xC000, first(200, 100, 40, 0x4000, 0xC000)},
      // Above it: d, c and a; (0xC000, 0x4000) = 0 * 0.75 + 40 * 0.25 + 200 * 0.25.
      {x0 + 0xC000, z0 + 0x4000, 60},
      // On the diagonal both give a (1 - f) + c f.
      {x0 + 0x8000, z0 + 0x8000, 120},
      // Column 511 is read as tile 510 with its own fraction: at fraction 0
      // that is grid point 510, half-way it is half-way from 0 to 255.
      {511 * kPatch, 510 * kPatch, 0},
      {510 * kPatch + 0x8000, 510 * kPatch + 0x8000, 127},
      {511 * kPatch + 0x8000, 510 * kPatch, 127},
  };
  for (const auto& c : cases) EXPECT_EQ(rendererIntensityAt_(c.x, c.z), c.expected) << c.x << ", " << c.z;
  // Either formula on the diagonal, also where it does not come out even.
  for (int32_t f : {1, 0x1234, 0x7FFF, 0xFFFF}) {
    const double a = 200, c = 40, d = 0;
    const auto second = static_cast<int32_t>(
        static_cast<uint32_t>(d * (65536 - f) + c * f + (a - d) * (65536 - f)) >> 16);
    EXPECT_EQ(rendererIntensityAt_(x0 + f, z0 + f), first(200, 100, 40, f, f)) << f;
    EXPECT_EQ(rendererIntensityAt_(x0 + f, z0 + f), second) << f;
  }
}

TEST(RendererLinks, PatchHashesFindThePatchInItsBucket) {
  EXPECT_EQ(GetObjsOnPatchEx_(3, 4)->value, 0u) << "no map loaded";
  EXPECT_EQ(GetRoadsOnPatch_(3, 4), 0u);

  landtest::Landscape land;
  // Multipliers above 0x7FFF are unsigned: (1 * 0xFFFF + 1 * 1) mod 7 = 2.
  const uint16_t xm = 0xFFFF, zm = 1;
  const int32_t count = 7;
  // (1, 1) and (2, 0) share bucket 2 (65536 and 131070 both give 2 mod 7).
  ASSERT_EQ(landtest::BucketOf(1, 1, xm, zm, count), landtest::BucketOf(2, 0, xm, zm, count));
  const std::vector<PatchEntry> objects = {
      {0x0002'0000, 1, 1, 0xFFFFF000u}, {0x0001'0002, 2, 0, 0}, {0x0003'0003, 5, 9, 7}};
  const landtest::PatchHash objectHash = landtest::BuildHash(objects, xm, zm, count);
  *land.links.objectBuckets = const_cast<PatchBucket*>(objectHash.buckets.data());
  *land.links.objectEntries = const_cast<PatchEntry*>(objectHash.entries.data());
  *land.links.objectHashXMultiplier = xm;
  *land.links.objectHashZMultiplier = zm;
  *land.links.objectBucketCount = count;
  const landtest::PatchHash roadHash = landtest::BuildHash({{0x0004'0010, 2, 0, 0}, {0x0001'0014, 1, 1, 0}}, 3, 5, 2);
  *land.links.roadBuckets = const_cast<PatchBucket*>(roadHash.buckets.data());
  *land.links.roadEntries = const_cast<PatchEntry*>(roadHash.entries.data());
  *land.links.roadHashXMultiplier = 3;
  *land.links.roadHashZMultiplier = 5;
  *land.links.roadBucketCount = 2;

  const struct {
    int32_t x, z;
    uint32_t objects, extra, roads;
  } cases[] = {
      {1, 1, 0x0002'0000, 0xFFFFF000u, 0x0001'0014},
      {2, 0, 0x0001'0002, 0, 0x0004'0010},
      {5, 9, 0x0003'0003, 7, 0},
      {0, 2, 0, 0, 0},     // in a used bucket, but not there
      {9, 5, 0, 0, 0},     // x and z swapped
      {-1, 0, 0, 0, 0},    // off the map: a negative remainder finds nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "patch " << c.x << ", " << c.z);
    const PatchEntry* e = GetObjsOnPatchEx_(c.x, c.z);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->value, c.objects);
    EXPECT_EQ(e->extra, c.extra);
    EXPECT_EQ(GetRoadsOnPatch_(c.x, c.z), c.roads);
  }
  *land.links.roadBuckets = nullptr;
  *land.links.roadEntries = nullptr;
  *land.links.roadBucketCount = 0;
}

}  // namespace
