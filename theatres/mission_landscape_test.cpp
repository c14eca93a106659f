// The land textures and their mip tiles, the static objects, the road routes
// and the mission save, on files made with the mission writer.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "engine/objects/object_refs.h"
#include "engine/view/render/land_tile.h"
#include "pel/core/memory.h"
#include "pel/fill/terrain.h"
#include "theatres/mission_script.h"
#include "theatres/mission_test_fixture.h"
#include "theatres/script_classes.h"

namespace {

using missiontest::boxes;
using qorfmt::Bytes;
using qorfmt::MisLandTextureMap;
using qorfmt::MisStatic;
using qorfmt::MisStaticPatch;
using qorfmt::MissionFile;
using qorfmt::Words;

Bytes Noise(size_t n, uint32_t seed) {
  Bytes b(n);
  uint32_t s = seed * 2654435761u + 1;
  for (uint8_t& v : b) {
    s = s * 1664525u + 1013904223u;
    v = static_cast<uint8_t>(s >> 24);
  }
  return b;
}

// A colour blend table whose result depends on both colours and their order.
Bytes BlendTable() {
  Bytes t(65536);
  for (uint32_t q = 0; q < 256; ++q)
    for (uint32_t p = 0; p < 256; ++p) t[p + 256 * q] = static_cast<uint8_t>(p * 3 + q * 5 + (p ^ q));
  return t;
}

// The 7 mip levels of a 256 x 256 image, each dense (row pitch = its side).
template <typename Pixel, typename Mix>
std::vector<std::vector<Pixel>> Mips(const Pixel* image, Mix mix) {
  std::vector<std::vector<Pixel>> levels;
  std::vector<Pixel> source(image, image + 65536);
  uint32_t sourceSide = 256;
  for (int l = 0; l < 7; ++l) {
    const uint32_t side = sourceSide / 2;
    std::vector<Pixel> out(size_t{side} * side);
    for (uint32_t y = 0; y < side; ++y)
      for (uint32_t x = 0; x < side; ++x) {
        const Pixel* up = &source[size_t{2 * y} * sourceSide + 2 * x];
        const Pixel* down = up + sourceSide;
        out[size_t{y} * side + x] = mix(up[0], up[1], down[0], down[1]);
      }
    levels.push_back(out);
    source = std::move(out);
    sourceSide = side;
  }
  return levels;
}

// Whether a tile (row pitch 256 pixels) holds the dense level.
template <typename Pixel>
bool TileHolds(const void* tile, const std::vector<Pixel>& level) {
  if (!tile) return false;
  const auto* t = static_cast<const Pixel*>(tile);
  const size_t side = 128;
  size_t s = side;
  while (s * s != level.size()) s /= 2;
  for (size_t y = 0; y < s; ++y)
    if (std::memcmp(t + y * 256, &level[y * s], s * sizeof(Pixel)) != 0) return false;
  return true;
}

MisLandTextureMap Land(std::vector<uint32_t> maps, uint32_t seed, uint32_t alternate = 0) {
  MisLandTextureMap m;
  m.size8 = 65536;
  m.size3dfx = 40;
  m.alternate = alternate;
  m.maps = std::move(maps);
  m.variants8 = {Noise(65536, seed), Noise(65536, seed + 1)};
  m.image32 = Noise(262144, seed + 2);
  m.image3dfx = Noise(40, seed + 3);
  return m;
}

class LandscapeTest : public missiontest::MissionTest {
 protected:
  void SetUp() override {
    MissionTest::SetUp();
    clean_ = _missionClean;
  }
  ObjectId Load(const MissionFile& f, int32_t number, int32_t textureMode, const char* name = "land.mis") {
    // The 3D library keeps textures by name from one mission to the next.
    PELMEMFREEAREA(PEL_AREA_TEXTURES8);
    PELMEMFREEAREA(PEL_AREA_T32);
    const std::string path = Write(name, f);
    MissionSlotTable slots = missiontest::Slots({1});
    return _missionLoad(path.c_str(), number, &slots, nullptr, textureMode);
  }
};

// Three land texture maps: the map takes the first two (the second with '@'
// names), the third belongs to another map. The mission is at night.
MissionFile TexturedFile() {
  MissionFile f = missiontest::SmallFile({"DeathManager"});
  qorfmt::MisTimeOfDay night;
  night.night = 1;
  night.name = "Night";
  f.timesOfDay.push_back(night);
  f.timesOfDay[1].tables[6] = BlendTable();
  f.missions[0].timeOfDay = 1;
  f.landTextureMaps = {Land({0}, 10), Land({3, 0}, 20, 1), Land({3}, 30)};
  qorfmt::MisTile second;
  second.landTexture = 1;
  f.map.tiles.push_back(second);
  return f;
}

TEST_F(LandscapeTest, UsedLandTextureMapsGetTheirTexturesAndMipTiles) {
  const MissionFile f = TexturedFile();
  ASSERT_NE(Load(f, 0, MISSION_TEXTURES_8BIT | MISSION_TEXTURES_32BIT), OM_NO_OBJECT) << (boxes.empty() ? "" : boxes[0]);
  const Bytes blend = BlendTable();
  auto blend8 = [&blend](uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    return blend[blend[a + 256 * b] + 256 * blend[c + 256 * d]];
  };
  auto average32 = [](uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    uint32_t out = 0;
    for (int s = 0; s < 24; s += 8)
      out |= (((a >> s & 255) + (b >> s & 255) + (c >> s & 255) + (d >> s & 255)) >> 2) << s;
    return out;
  };
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const LTMRecord& r = *missionGetLTMRecord(i);
    const MisLandTextureMap& m = f.landTextureMaps[size_t(i)];
    EXPECT_EQ(r.used, 1u);
    ASSERT_NE(r.texture8[0], nullptr);
    ASSERT_NE(r.texture32[0], nullptr);
    EXPECT_EQ(std::memcmp(r.texture8[0], m.variants8[1].data(), 65536), 0) << "the night variant";
    EXPECT_EQ(std::memcmp(r.texture32[0], m.image32.data(), 262144), 0);
    EXPECT_EQ(PELMEMTYPE(r.texture8[0]), 0u) << "the numbering is undone";
    EXPECT_EQ(PELMEMTYPE(r.texture32[0]), 0u);
    const auto mips8 = Mips(static_cast<const uint8_t*>(r.texture8[0]), blend8);
    const auto mips32 = Mips(static_cast<const uint32_t*>(r.texture32[0]), average32);
    for (int l = 0; l < 7; ++l) {
      EXPECT_TRUE(TileHolds(r.texture8[1 + l], mips8[size_t(l)])) << "8-bit level " << l;
      EXPECT_TRUE(TileHolds(r.texture32[1 + l], mips32[size_t(l)])) << "32-bit level " << l;
    }
    // 8-bit pages start on multiples of 256: a level-0 tile at a half page.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(r.texture8[1]) % 128, 0u);
    // 32-bit pages start on multiples of their size: every tile's texel
    // offset in its page leaves room for the whole tile.
    for (int l = 0; l < 7; ++l) {
      const uintptr_t inPage = reinterpret_cast<uintptr_t>(r.texture32[1 + l]) % LAND_TILE_PAGE32_BYTES;
      const uintptr_t side = 128u >> l;
      EXPECT_LE(inPage / 4 % 256 + side, 256u) << "32-bit level " << l;
      EXPECT_LE(inPage / 4 / 256 + side, 256u) << "32-bit level " << l;
    }
    // The tiles of the map's land carry the record's textures and tiles.
    for (int k = 0; k < 4; ++k) {
      const LandTileRecord& t = renderer_landTiles[i * 4 + k];
      EXPECT_EQ(std::memcmp(t.texture8, r.texture8, sizeof t.texture8), 0);
      EXPECT_EQ(std::memcmp(t.texture32, r.texture32, sizeof t.texture32), 0);
    }
  }
  EXPECT_NE(missionGetLTMRecord(0)->texture8[1], missionGetLTMRecord(1)->texture8[1]);
  const LTMRecord& other = *missionGetLTMRecord(2);
  EXPECT_EQ(other.used, 0u);
  for (int l = 0; l < 8; ++l) {
    EXPECT_EQ(other.texture8[l], nullptr);
    EXPECT_EQ(other.texture32[l], nullptr);
  }
}

// Each depth's mips are built only when the texture mode asks for them; the
// textures themselves are always loaded (dummies for an unwanted depth). The
// 3dfx bit writes the land's 3dfx images into the current folder.
TEST_F(LandscapeTest, TheTextureModeChoosesTheAtlases) {
  const MissionFile f = TexturedFile();
  const struct {
    int32_t mode;
    bool tiles8, tiles32;
  } cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    RestartObjects();
    ASSERT_NE(Load(f, 0, c.mode), OM_NO_OBJECT);
    const LTMRecord& r = *missionGetLTMRecord(0);
    EXPECT_NE(r.texture8[0], nullptr);
    EXPECT_NE(r.texture32[0], nullptr);
    EXPECT_EQ(r.texture8[1] != nullptr, c.tiles8);
    EXPECT_EQ(r.texture32[7] != nullptr, c.tiles32);
  }
  EXPECT_FALSE(dir_.Exists("LLLL0.3DF"));
  RestartObjects();
  ASSERT_NE(Load(f, 0, MISSION_TEXTURES_3DFX), OM_NO_OBJECT);
  for (auto [name, i] : {std::pair{"LLLL0.3DF", 0}, {"LLLL1@.3DF", 1}, {"LLLL2.3DF", 2}}) {
    const Bytes& image = f.landTextureMaps[size_t(i)].image3dfx;
    EXPECT_EQ(dir_.Read(name), std::string(image.begin(), image.end())) << name;
  }
}

// --- Static objects, routes and saves ----------------------------------

struct SetupCall {
  ObjectId id;
  int32_t fromMission;
  std::vector<uint32_t> words;
};
std::vector<SetupCall> setups;

OM_Word RecordSetup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  SetupCall c{missionMyId(), static_cast<int32_t>(fromMission), {}};
  const auto* b = reinterpret_cast<const uint8_t*>(block);
  for (uint32_t at = 0; b && at < missionBlockLength(b); at += 4) {
    uint32_t w;
    std::memcpy(&w, b + at, 4);
    c.words.push_back(w);
  }
  // A static object keeps its id in its entry of the static list.
  if (fromMission && !c.words.empty() && renderer_staticObjects && c.words[0] < uint32_t(renderer_staticObjectCount) &&
      missionOMLinks.handlerHeap[missionHeapIndexOf(missionMyId())].objectClass == &MissionStateClass)
    renderer_staticObjects[c.words[0]].owner = missionMyId();
  setups.push_back(c);
  return 0;
}

// Saves two words that name the static entry.
OM_Word SaveEntry(OM_Word entry, OM_Word file, OM_Word, OM_Word) {
  const uint32_t index = static_cast<uint32_t>(reinterpret_cast<GameObject3D*>(entry) - renderer_staticObjects);
  const Bytes record = Words({2, 1000 + index, 2000 + index});
  std::fwrite(record.data(), 1, record.size(), reinterpret_cast<std::FILE*>(file));
  return 0;
}

class StaticsTest : public LandscapeTest {
 protected:
  void SetUp() override {
    LandscapeTest::SetUp();
    setups.clear();
    MissionStateClass.init = [] {
      OM_InitFunctionTable_(&MissionStateClass);
      MissionStateClass.handlers[OMSlot::Setup] = RecordSetup;
      MissionStateClass.handlers[OMSlot::Save] = SaveEntry;
    };
    DeathManagerClass.init = [] {
      OM_InitFunctionTable_(&DeathManagerClass);
      DeathManagerClass.handlers[OMSlot::Setup] = RecordSetup;
    };
  }
  void TearDown() override {
    LandscapeTest::TearDown();
    MissionStateClass.init = [] { OM_InitFunctionTable_(&MissionStateClass); };
    DeathManagerClass.init = [] { OM_InitFunctionTable_(&DeathManagerClass); };
  }
  // The block words of the static objects' set-ups, by static list index.
  static std::map<uint32_t, std::vector<uint32_t>> StaticBlocks() {
    std::map<uint32_t, std::vector<uint32_t>> blocks;
    for (const SetupCall& c : setups)
      if (c.fromMission && missionOMLinks.handlerHeap[missionHeapIndexOf(c.id)].objectClass == &MissionStateClass)
        blocks[c.words[0]] = c.words;
    return blocks;
  }
};

// Mission 0 takes layer 0, mission 1 layers 0 and 1. The static objects of
// class MissionState carry references 10 to 14.
MissionFile StaticsFile() {
  MissionFile f = missiontest::SmallFile({"DeathManager", "MissionState"});
  f.layers[0].objects.clear();
  f.layers.push_back({});
  f.missions.push_back({0, 0, 0, {0, 1}, {}});
  f.statics.gridX = 2;
  f.statics.gridY = 3;
  f.statics.cells = {{MisStaticPatch{5, 6, 0x77,
                                     {MisStatic{0, 1, {10, 1, 1, Words({1, 2})}}, MisStatic{1, 1, {11, 1, 1, Words({3})}},
                                      MisStatic{0, 0, {12, 1, 0, Words({4, 5, 6})}}}},
                      MisStaticPatch{7, 6, 0x78, {MisStatic{1, 1, {13, 1, 1, Words({7})}}}}},
                     {},
                     {MisStaticPatch{511, 0, 0x79, {MisStatic{0, 1, {14, 1, 1, {}}}}}}};
  return f;
}

TEST_F(StaticsTest, StaticObjectsComeOnlyFromTheMissionsLayers) {
  const MissionFile f = StaticsFile();
  ASSERT_NE(Load(f, 0, 1), OM_NO_OBJECT) << (boxes.empty() ? "" : boxes[0]);
  ASSERT_EQ(renderer_staticObjectCount, 3);
  EXPECT_EQ(renderer_objectHashXMultiplier, 2);
  EXPECT_EQ(renderer_objectHashZMultiplier, 3);
  ASSERT_EQ(renderer_objectBucketCount, 3);
  const PatchBucket* b = renderer_objectBuckets;
  EXPECT_EQ((std::vector<int>{b[0].first, b[0].count, b[1].first, b[1].count, b[2].first, b[2].count}),
            (std::vector<int>{0, 1, 1, 0, 1, 1}))
      << "the patch of layer 1 alone is dropped";
  const PatchEntry* p = renderer_objectEntries;
  EXPECT_EQ(p[0].value, 0u | 2u << 16);
  EXPECT_EQ(p[0].x, 5);
  EXPECT_EQ(p[0].z, 6);
  EXPECT_EQ(p[0].extra, 0x77u);
  EXPECT_EQ(p[1].value, 2u | 1u << 16);
  EXPECT_EQ(p[1].extra, 0x79u);
  EXPECT_TRUE(rendererPatchMarked(renderer_staticPatchBits, 5, 6));
  EXPECT_FALSE(rendererPatchMarked(renderer_staticPatchBits, 7, 6));
  EXPECT_TRUE(rendererPatchMarked(renderer_staticPatchBits, 511, 0));

  // Each block: the static entry's handle, then the file's parameter words.
  const auto blocks = StaticBlocks();
  EXPECT_EQ(blocks, (std::map<uint32_t, std::vector<uint32_t>>{{0, {0, 1, 2}}, {1, {1, 4, 5, 6}}, {2, {2}}}));
  for (const auto& [index, words] : blocks) EXPECT_NE(renderer_staticObjects[index].owner, 0u);
  EXPECT_EQ(OM_GetRefFromId_(renderer_staticObjects[0].owner), 10u);
  EXPECT_EQ(OM_GetRefFromId_(renderer_staticObjects[1].owner), 0u) << "not referenced by the mission";
  EXPECT_EQ(OM_GetRefFromId_(renderer_staticObjects[2].owner), 14u);

  // A reload in place creates the objects again into the same tables.
  GameObject3D* const list = renderer_staticObjects;
  _OM_CleanUp(1);
  ASSERT_EQ(_OM_InitObjectManager(nullptr), 1);
  setups.clear();
  MissionSlotTable slots = missiontest::Slots({1});
  ASSERT_NE(_missionReloadMission(&slots, nullptr), OM_NO_OBJECT) << (boxes.empty() ? "" : boxes[0]);
  EXPECT_EQ(renderer_staticObjects, list);
  EXPECT_EQ(renderer_staticObjectCount, 3);
  EXPECT_EQ(StaticBlocks(), blocks);
  EXPECT_TRUE(rendererPatchMarked(renderer_staticPatchBits, 5, 6));

  // Another mission's fresh load counts its own objects only.
  RestartObjects();
  setups.clear();
  ASSERT_NE(Load(f, 1, 1), OM_NO_OBJECT);
  EXPECT_EQ(renderer_staticObjectCount, 5);
  EXPECT_EQ(renderer_objectBuckets[0].count, 2);
  EXPECT_TRUE(rendererPatchMarked(renderer_staticPatchBits, 7, 6));
  EXPECT_EQ(StaticBlocks().size(), 5u);

  // The clean-up leaves the renderer nothing that points into freed memory.
  _missionClean();
  EXPECT_EQ(renderer_staticObjects, nullptr);
  EXPECT_EQ(renderer_staticObjectCount, 0);
  EXPECT_EQ(renderer_landTiles, nullptr);
  EXPECT_EQ(renderer_roadArcs, nullptr);
  EXPECT_EQ(_HeightData, nullptr);
  EXPECT_FALSE(rendererPatchMarked(renderer_staticPatchBits, 5, 6));
  EXPECT_EQ(qortest::BlockCount(MISSION_AREA), 0);
}

// The save after mission 0 gives the next mission's static objects of the
// saved layers their saved words; a record longer than the object's
// parameters is cut to them; objects of other layers keep the file's words.
TEST_F(StaticsTest, TheSaveOfOneMissionRestoresTheNext) {
  const MissionFile f = StaticsFile();
  ASSERT_NE(Load(f, 0, 1, "statics.mis"), OM_NO_OBJECT);
  missionSave_();
  EXPECT_TRUE(boxes.empty());
  const Bytes expected = Words({1, 0, 2, 1000, 2000, 2, 1001, 2001, 2, 1002, 2002});
  EXPECT_EQ(dir_.Read("statics1.dmg"), std::string(expected.begin(), expected.end()));

  RestartObjects();
  setups.clear();
  ASSERT_NE(Load(f, 1, 1, "statics.mis"), OM_NO_OBJECT);
  EXPECT_EQ(StaticBlocks(), (std::map<uint32_t, std::vector<uint32_t>>{{0, {0, 1000, 2000}},
                                                                       {1, {1, 3}},
                                                                       {2, {2, 1001, 2001, 6}},
                                                                       {3, {3, 7}},
                                                                       {4, {4}}}));

  // A save that ends inside a record: that object and those after it keep
  // the file's words.
  const Bytes shortSave = Words({1, 0, 1, 500, 3, 600});
  dir_.Write("statics1.dmg", std::string(shortSave.begin(), shortSave.end()));
  RestartObjects();
  setups.clear();
  ASSERT_NE(Load(f, 1, 1, "statics.mis"), OM_NO_OBJECT);
  const auto blocks = StaticBlocks();
  EXPECT_EQ(blocks.at(0), (std::vector<uint32_t>{0, 500, 2}));
  EXPECT_EQ(blocks.at(2), (std::vector<uint32_t>{2, 4, 5, 6}));
  EXPECT_EQ(blocks.at(4), (std::vector<uint32_t>{4}));

  // A save that cannot be written shows its box and changes nothing.
  dir_.Write("statics2.dmg/x", "");  // a folder where the file would go
  missionSave_();
  EXPECT_EQ(boxes, std::vector<std::string>{"Error|missionSave: Could not open the mission save file."});
}

// Each route goes to both its objects: the first gets {second, 1, handle},
// the second {first, 0, handle}. A route naming an object no record bears is
// skipped whole and the routes after it still read.
TEST_F(StaticsTest, RoutesTieTwoObjects) {
  MissionFile f = missiontest::SmallFile({"DeathManager", "MissionState"});
  f.layers[0].objects.push_back({3, 1, 1, Words({0})});
  f.routes = {{1, 2, {{1, 2}, {3, 4}}}, {2, 99, {{5, 6}}}, {3, 1, {{7, 8}, {9, 10}, {11, 12}}}};
  const ObjectId player = Load(f, 0, 1);
  ASSERT_NE(player, OM_NO_OBJECT) << (boxes.empty() ? "" : boxes[0]);
  // The objects by their own set-up blocks.
  ObjectId second = OM_NO_OBJECT, third = OM_NO_OBJECT;
  std::vector<std::pair<ObjectId, std::vector<uint32_t>>> routeSetups;
  for (const SetupCall& c : setups) {
    if (!c.fromMission) routeSetups.push_back({c.id, c.words});
    if (c.fromMission && c.words == std::vector<uint32_t>{0, 1}) second = c.id;
    if (c.fromMission && c.words == std::vector<uint32_t>{0}) third = c.id;
  }
  ASSERT_NE(second, OM_NO_OBJECT);
  ASSERT_NE(third, OM_NO_OBJECT);
  EXPECT_EQ(routeSetups, (std::vector<std::pair<ObjectId, std::vector<uint32_t>>>{
                             {player, {second, 1, 0}}, {second, {player, 0, 0}}, {third, {player, 1, 2}}, {player, {third, 0, 2}}}));
  const uint32_t* r0 = missionRouteRecord(0);
  const uint32_t* r2 = missionRouteRecord(2);
  ASSERT_NE(r0, nullptr);
  ASSERT_NE(r2, nullptr);
  EXPECT_EQ(std::vector<uint32_t>(r0, r0 + 5), (std::vector<uint32_t>{2, 1, 2, 3, 4}));
  EXPECT_EQ(std::vector<uint32_t>(r2, r2 + 7), (std::vector<uint32_t>{3, 7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(missionRouteRecord(1), nullptr);
}

}  // namespace
