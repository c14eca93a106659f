// The landscape and time of day of a loaded mission as the renderer, cloud
// and terrain-support links see them, and the map data the loader refuses.
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cstring>
#include <functional>

#include "engine/view/render/land_tile.h"
#include "engine/view/render/renderer.h"
#include "pel/fill/terrain.h"
#include "pel/scene/object.h"
#include "theatres/mission_test_fixture.h"
#include "tools/landscape/landscape.h"

namespace {

using missiontest::boxes;
using qorfmt::MisRoadPatch;
using qorfmt::MisStatic;
using qorfmt::MisStaticPatch;
using qorfmt::MissionFile;

// Builds small mission files in memory, changes the part under test, writes them out and loads
// them with the real _missionLoad. A good load is judged by the renderer, haze and cloud globals
// it fills; a refused one by the OM_NO_OBJECT it returns, the text left in boxes and the memory
// blocks still held. These globals outlive a load, so tests that load repeatedly call
// RestartObjects before each one. Load is the common path for all of them, and the expected values
// are worked out from the same MissionFile that was written.
class MissionMapTest : public missiontest::MissionTest {
 protected:
  // boxes lives outside the fixture, so it is emptied here; otherwise messages from an earlier
  // test would fail the checks for an empty or exact list.
  void SetUp() override {
    MissionTest::SetUp();
    clean_ = _missionClean;
    boxes.clear();
  }
  // Goes through a file on disk, so writing and reading the format are both exercised. Returns the
  // id from _missionLoad, or OM_NO_OBJECT when the file is refused.
  ObjectId Load(const MissionFile& f) {
    const std::string path = Write("map.mis", f);
    MissionSlotTable slots = missiontest::Slots({1});
    return _missionLoad(path.c_str(), 0, &slots, missiontest::RecordProgress, 1);
  }
  // Reads the linked variable as one 32-bit word, so it suits only entries that point to at least
  // four bytes.
  static uint32_t KeshWord(int entry) { return *static_cast<uint32_t*>(missionKeshLinks[entry]); }
};

TEST_F(MissionMapTest, AGeneratedLandscapeIsInTheLinks) {
  const qorland::LandCharacter c = qorland::TheatreCharacter("VELT");
  const qorland::Landscape land = qorland::GenerateLandscape(c);
  MissionFile f = missiontest::SmallFile({"DeathManager"});
  f.map = land.map;
  // Only the first time of day is kept, which makes it the one the load uses. The textures on the
  // next line are built from this list, so it has to be set first.
  f.timesOfDay = {qorland::TimesOfDay(c, land.map)[0]};
  f.landTextureMaps = qorland::LandTextures(c, f.timesOfDay);
  // Small, distinct values make a swapped axis or a wrong sign visible in the scaled sun position
  // checked below.
  f.timesOfDay[0].sun = std::array<int32_t, 3>{1, 2, 3};
  f.timesOfDay[0].haze = std::array<uint8_t, 3>{255, 255, 255};
  // Cleared first, so that a non-null pool afterwards can only come from this load.
  rendererNodePool = nullptr;
  ASSERT_NE(Load(f), OM_NO_OBJECT) << (boxes.empty() ? "" : boxes[0]);
  EXPECT_TRUE(boxes.empty());
  EXPECT_NE(rendererNodePool, nullptr) << "the renderer starts with the load";

  // Heights: higher ground has smaller y.
  const qorfmt::MisMap& m = land.map;
  for (int32_t i = 0; i < 256; ++i) ASSERT_EQ(_HeightTable[i], -m.heightTable[size_t(i)]);
  // The samples take in the origin, the middle and the last column. A sample's index is z * 512 +
  // x: 100, 37 gives 37 * 512 + 100 = 19044.
  for (auto [x, z] : {std::pair{0, 0}, {100, 37}, {256, 256}, {511, 3}, {300, 480}}) {
    const size_t at = size_t(z) * 512 + x;
    // Coordinates are 16.16 fixed point, with the whole map square in the upper half, hence the
    // shift by 16.
    EXPECT_EQ(HeightAt(x << 16, z << 16), -m.heightTable[m.heights[at]]) << x << "," << z;
  }
  // 0x8000 is half a square and 0x4000 a quarter, so this point lies between the stored heights.
  // It yields the exact table value only if the surrounding points share that height.
  EXPECT_EQ(HeightAt(land.strip.x0 << 16 | 0x8000, land.strip.z0 << 16 | 0x4000),
            -m.heightTable[land.stripHeight]) << "the strip is level";
  // memcmp counts bytes and a tile type takes two, so the element count is doubled.
  EXPECT_EQ(std::memcmp(renderer_tileTypes, m.tileTypes.data(), m.tileTypes.size() * 2), 0);
  EXPECT_EQ(std::memcmp(renderer_seaCodes, m.seaCodes.data(), m.seaCodes.size()), 0);
  EXPECT_EQ(std::memcmp(renderer_intensityMap, f.timesOfDay[0].intensity.data(), 512 * 512), 0);
  // The map's place on the globe: longitude and latitude of its corner.
  EXPECT_EQ(renderer_mapValue1, c.longitude);
  EXPECT_EQ(renderer_mapValue2, c.latitude);
  // Keeps the latitude check above from passing merely because both sides are 0.
  EXPECT_NE(renderer_mapValue2, 0.0f);

  // Four orientations per tile, the corners turned by the orientation.
  ASSERT_EQ(renderer_landTileTypeCount, int32_t(m.tiles.size()));
  for (size_t t = 0; t < m.tiles.size(); ++t)
    for (int k = 0; k < 4; ++k) {
      // Records lie in groups of four, one per orientation: tile t turned by k is at t * 4 + k.
      const LandTileRecord& r = renderer_landTiles[t * 4 + size_t(k)];
      for (int j = 0; j < 4; ++j) {
        // With k = 1, corners 0, 1, 2, 3 of the record come from corners 1, 2, 3, 0 of the tile.
        ASSERT_EQ(r.first[j], m.tiles[t].first[size_t((k + j) % 4)]) << t << " " << k;
        ASSERT_EQ(r.second[j], m.tiles[t].second[size_t((k + j) % 4)]) << t << " " << k;
      }
      EXPECT_EQ(r.last, m.tiles[t].last);
      // The texture is the same for all four orientations; only the corner values turn.
      const LTMRecord& land = *missionGetLTMRecord(int32_t(m.tiles[t].landTexture));
      EXPECT_EQ(std::memcmp(r.texture8, land.texture8, sizeof r.texture8), 0);
    }

  // The sun: x and z negated, all four times as far.
  ASSERT_NE(renderer_sunLight, nullptr);
  // From the sun at 1, 2, 3: 1 * -4 = -4, 2 * 4 = 8 and 3 * -4 = -12.
  EXPECT_EQ(renderer_sunLight->x, -4);
  EXPECT_EQ(renderer_sunLight->y, 8);
  EXPECT_EQ(renderer_sunLight->z, -12);
  EXPECT_EQ(KeshWord(10), 0xFFFFFFFFu) << "white haze";
  EXPECT_EQ(renderer_nightFlag, 0);
  EXPECT_EQ(*static_cast<uint32_t*>(missionCloudLinks[3]), f.cloudSize);
}

// The grey is cut down, not rounded, and repeated in all four bytes. For 30, 40, 50 the squares
// add up to 5000, a third of that is 1666, and its root 40.8 becomes 40, or 0x28; rounding would
// give 0x29.
TEST_F(MissionMapTest, HazeGreyIsTheRootOfTheMeanSquare) {
  const struct {
    std::array<uint8_t, 3> haze;
    uint32_t k10;
  } cases[] = {{{0, 0, 0}, 0}, {{255, 255, 255}, 0xFFFFFFFFu}, {{30, 40, 50}, 0x28282828u}, {{1, 1, 2}, 0x01010101u}};
  for (const auto& c : cases) {
    RestartObjects();
    MissionFile f = missiontest::SmallFile({"DeathManager"});
    f.timesOfDay[0].haze = c.haze;
    ASSERT_NE(Load(f), OM_NO_OBJECT);
    EXPECT_EQ(KeshWord(10), c.k10) << int(c.haze[0]) << "," << int(c.haze[1]) << "," << int(c.haze[2]);
    // Each pass unloads its mission, so the next haze is computed by a fresh load.
    _missionClean();
  }
}

// A cell of `patches` road patches, each of `entries` entries of layer 0.
std::vector<MisRoadPatch> RoadPatches(uint32_t patches, uint32_t entries) {
  std::vector<MisRoadPatch> cell(patches);
  for (uint32_t i = 0; i < patches; ++i) {
    // Places run row by row, so patches don't overlap and up to 512 * 512 of them stay inside the
    // map: patch 513 lies at 1, 1. The count limits are therefore reached without tripping the
    // check for patches outside the map.
    cell[i].x = i % 512;
    cell[i].y = i / 512;
    cell[i].entries.assign(entries, {0, 1, 2});
  }
  return cell;
}

TEST_F(MissionMapTest, BadMapDataIsRefusedBeforeUse) {
  // Several cases sit right at a limit. Patch indices stop at 32767: cells of 32767, 1 and 1
  // patches make the third cell start at 32768. Entry indices stop at 65535: patches of 65535, 1
  // and 1 entries make the third start at 65536. INT32_MIN is tried because it has no positive
  // counterpart, so negating it would overflow.
  const struct {
    const char* what;
    // Applied to a fresh small file for each case, so one case's damage does not reach the next.
    std::function<void(MissionFile&)> describe;
    const char* box;
  } cases[] = {
      {"land texture map of a tile", [](MissionFile& f) { f.map.tiles[0].landTexture = 1; },
       "missionReadTileTable: Land texture map index out of range"},
      {"tile type past the tiles",
       [](MissionFile& f) { f.map.tileTypes.assign(512 * 512, 0), f.map.tileTypes[5000] = 4; },
       "missionReadTileTable: Tile type out of range"},
      {"no tiles", [](MissionFile& f) { f.map.tiles.clear(); }, "missionReadTileTable: Tile count out of range"},
      {"cloud width not a power of two", [](MissionFile& f) { f.cloudSize = 3; },
       "missionLoadClouds: Cloud map size is not a power of two"},
      {"road patch outside the map", [](MissionFile& f) { f.roads.cells = {{MisRoadPatch{512, 0, {{0, 1, 1}}}}}; },
       "missionLoadRoadHash: Patch outside the map"},
      {"road patch without entries", [](MissionFile& f) { f.roads.cells = {{MisRoadPatch{1, 1, {}}}}; },
       "missionLoadRoadHash: Error whilst reading road hash table"},
      {"road arc's land texture map",
       [](MissionFile& f) { f.roadArcs = {qorfmt::MisRoadArc{}}, f.roadArcs[0].landTexture = 1; },
       "missionLoadRoadArcs: Land texture map index out of range"},
      {"static object of no class",
       [](MissionFile& f) { f.statics.cells = {{MisStaticPatch{1, 1, 0, {MisStatic{0, 1, {10, 9, 1, {}}}}}}}; },
       "missionLoadStaticObject: Use of undefined class"},
      {"static patch without objects", [](MissionFile& f) { f.statics.cells = {{MisStaticPatch{1, 1, 0, {}}}}; },
       "missionLoadStaticHash: Error whilst reading static hash table"},
      {"a cell of more patches than 16 bits count",
       [](MissionFile& f) { f.roads.cells = {RoadPatches(32768, 1)}; },
       "missionLoadRoadHash: More patches than the hash table can index"},
      {"a cell's first patch beyond 16 bits",
       [](MissionFile& f) { f.roads.cells = {RoadPatches(32767, 1), RoadPatches(1, 1), RoadPatches(1, 1)}; },
       "missionLoadRoadHash: More patches than the hash table can index"},
      {"a patch of more entries than 16 bits count",
       [](MissionFile& f) { f.roads.cells = {RoadPatches(1, 65536)}; },
       "missionLoadRoadHash: More entries than the hash table can index"},
      {"a patch's first entry beyond 16 bits",
       [](MissionFile& f) { f.roads.cells = {RoadPatches(1, 65535), RoadPatches(1, 1), RoadPatches(1, 1)}; },
       "missionLoadRoadHash: More entries than the hash table can index"},
      {"height beyond the world", [](MissionFile& f) { f.map.heightTable.assign(256, 0), f.map.heightTable[9] = 1 << 25; },
       "missionLoadEnvironment: Height out of range"},
      {"height of the lowest 32-bit value",
       [](MissionFile& f) { f.map.heightTable.assign(256, 0), f.map.heightTable[255] = INT32_MIN; },
       "missionLoadEnvironment: Height out of range"},
      {"cloud height of the lowest 32-bit value",
       [](MissionFile& f) { f.timesOfDay[0].clouds.heights[1] = 0x80000000u; },
       "missionLoadClouds: Cloud height out of range"},
      {"sun too far to scale",
       [](MissionFile& f) { f.timesOfDay[0].sun = std::array<int32_t, 3>{INT32_MIN, 100, 0}; },
       "missionLoadEnvironment: Sun position out of range"},
      {"map value not a number", [](MissionFile& f) { f.map.value2 = 0x7FC00000u; },
       "missionLoadEnvironment: Map value out of range"},
      {"map value beyond a turn", [](MissionFile& f) { f.map.value1 = std::bit_cast<uint32_t>(1.0e9f); },
       "missionLoadEnvironment: Map value out of range"},
      {"static patch outside the map",
       [](MissionFile& f) { f.statics.cells = {{MisStaticPatch{3, 512, 0, {MisStatic{0, 1, {10, 0, 1, {}}}}}}}; },
       "missionLoadStaticHash: Patch outside the map"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RestartObjects();
    MissionFile f = missiontest::SmallFile({"DeathManager"});
    c.describe(f);
    boxes.clear();
    EXPECT_EQ(Load(f), OM_NO_OBJECT);
    // Comparing the whole list demands exactly one message; a second error after the first would
    // fail too.
    EXPECT_EQ(boxes, std::vector<std::string>{std::string("Error|") + c.box});
    // A refused load must give back whatever it had already allocated in the mission's area.
    EXPECT_EQ(qortest::BlockCount(MISSION_AREA), 0);
  }
  // A patch drawn without a tile is no error.
  RestartObjects();
  MissionFile f = missiontest::SmallFile({"DeathManager"});
  f.map.tileTypes.assign(512 * 512, 3);
  // 0xFFFC passes although it is far beyond the tile records, unlike the 4 that is refused above.
  f.map.tileTypes[77] = 0xFFFC;
  boxes.clear();
  EXPECT_NE(Load(f), OM_NO_OBJECT);
  EXPECT_TRUE(boxes.empty());
}

// Road entries of layers the mission does not take are skipped: a patch of
// only such entries gets no patch entry and no bit.
TEST_F(MissionMapTest, RoadsComeOnlyFromTheMissionsLayers) {
  MissionFile f = missiontest::SmallFile({"DeathManager"});
  f.layers.push_back({});  // layer 1: not in the mission
  f.roads.gridX = 3;
  f.roads.gridY = 5;
  // Of the first cell's patches, 10, 20 keeps two of its three entries and 11, 20 keeps none. The
  // empty cell between the others checks that bucket positions are preserved.
  f.roads.cells = {{MisRoadPatch{10, 20, {{0, 1, 2}, {1, 9, 9}, {0, 3, 4}}}, MisRoadPatch{11, 20, {{1, 7, 7}}}},
                   {},
                   {MisRoadPatch{511, 511, {{0, 5, 6}}}}};
  qorfmt::MisRoadArc arc;
  arc.points[2] = {1, 2, 3, 4};
  arc.words = {5, 6, 7, 8};
  // The first value needs more than 16 bits, to show what the narrower field keeps.
  arc.values = {0x10009, 10, 11};
  // Two arcs, so that reading the second also checks the spacing of the records.
  f.roadArcs = {arc, arc};
  ASSERT_NE(Load(f), OM_NO_OBJECT) << (boxes.empty() ? "" : boxes[0]);

  EXPECT_EQ(renderer_roadHashXMultiplier, 3);
  EXPECT_EQ(renderer_roadHashZMultiplier, 5);
  ASSERT_EQ(renderer_roadBucketCount, 3);
  const PatchBucket* b = renderer_roadBuckets;
  EXPECT_EQ(b[0].first, 0);
  EXPECT_EQ(b[0].count, 1) << "the patch of layer 1 alone is dropped";
  EXPECT_EQ(b[1].count, 0);
  // Only one patch survived before this bucket, so its first entry is 1, not 2.
  EXPECT_EQ(b[2].first, 1);
  EXPECT_EQ(b[2].count, 1);
  const PatchEntry* p = renderer_roadEntries;
  // The low half is the patch's first item and the high half its item count: here items from 0,
  // two of them.
  EXPECT_EQ(p[0].value, 0u | 2u << 16);
  EXPECT_EQ(p[0].x, 10);
  EXPECT_EQ(p[0].z, 20);
  EXPECT_EQ(p[1].value, 2u | 1u << 16);
  // An item is a pair of 16-bit values with the layer number left out, so three kept entries give
  // six values.
  const auto* items = reinterpret_cast<const uint16_t*>(renderer_roadItems);
  EXPECT_EQ(std::vector<uint16_t>(items, items + 6), (std::vector<uint16_t>{1, 2, 3, 4, 5, 6}));
  // One bit per map square, 64 bytes to a row, highest bit first. x = 10 falls in byte 1 of its
  // row at bit 2, which is 0x20.
  EXPECT_EQ(renderer_roadPatchBits[(10 >> 3) + 20 * 64], 0x80 >> 2);
  EXPECT_EQ(renderer_roadPatchBits[(11 >> 3) + 20 * 64] & (0x80 >> 3), 0) << "no bit for the dropped patch";
  EXPECT_EQ(renderer_roadPatchBits[(511 >> 3) + 511 * 64], 0x01);

  ASSERT_NE(renderer_roadArcs, nullptr);
  const RoadArc& a = renderer_roadArcs[1];
  // The arc's texture index, 0 by default, has become a pointer to the loaded record.
  EXPECT_EQ(a.landTexture, missionGetLTMRecord(0));
  EXPECT_EQ(a.points[2][3], 4u);
  EXPECT_EQ(a.words[0], 5u);
  EXPECT_EQ(a.values[0], 9) << "the low 16 bits";
  EXPECT_EQ(a.values[2], 11);
}

}  // namespace
