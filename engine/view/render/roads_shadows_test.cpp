// The road mesh cache and the road pieces, the ground shadow table and its
// filing into the tiles of the window, and the terrain ray cast, over small
// landscapes built in memory.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "engine/objects/objects_fixture.h"
#include "engine/objects/spatial_grid.h"
#include "engine/view/render/landscape_fixture.h"
#include "engine/view/render/renderer.h"
#include "engine/view/render/roads.h"
#include "engine/view/render/shadows.h"
#include "engine/view/render/terrain_ray.h"
#include "pel/display/screen.h"
#include "pel/pel.h"
#include "pel/fill/lines.h"
#include "pel/shape/shape_test_fixture.h"
#include "testing/screen_fixture.h"
#include "tools/formats/effect_content.h"

namespace {

constexpr int32_t kTile = 65536;

// ---------------------------------------------------------------- the cache

class RoadCache : public ::testing::Test {
 protected:
  void SetUp() override { rendererRoadCacheInit_(&cache_); }
  // A lookup that builds what it misses, as the road drawing does; true on a hit.
  bool Use(uint32_t reference) {
    RoadMesh* m = RoadCacheLookup_(reference, &cache_);
    const bool hit = m->flags != 0;
    if (!hit) m->flags = ROAD_MESH_NOTHING;
    return hit;
  }
  static uint32_t Ref(uint32_t arc, uint32_t key) { return key << 16 | arc; }
  RoadMeshCache cache_;
};

TEST_F(RoadCache, EveryLookupMissesOnceAfterInitAndThenHits) {
  for (uint32_t arc = 0; arc < 3; ++arc) {
    EXPECT_FALSE(Use(Ref(arc, 7)));
    EXPECT_TRUE(Use(Ref(arc, 7)));
  }
  rendererRoadCacheInit_(&cache_);
  EXPECT_FALSE(Use(Ref(0, 7))) << "init discards every mesh";
  EXPECT_FALSE(Use(Ref(256, 7))) << "another arc of the same bucket";
  EXPECT_TRUE(Use(Ref(0, 7)));
}

TEST_F(RoadCache, The129thArcEvictsTheLeastRecentlyUsedEntryWithItsMeshes) {
  for (uint32_t arc = 0; arc < 128; ++arc) Use(Ref(arc, 1));
  Use(Ref(0, 2));  // arc 0 becomes the most recent; arc 1 the least
  EXPECT_TRUE(Use(Ref(0, 1)));
  EXPECT_FALSE(Use(Ref(500, 1)));
  EXPECT_FALSE(Use(Ref(1, 1))) << "arc 1 was evicted";
  EXPECT_TRUE(Use(Ref(0, 1)));
  EXPECT_TRUE(Use(Ref(0, 2)));
}

TEST_F(RoadCache, The257thMeshEvictsAWholeEntryButNeverTheOneBeingGivenIt) {
  // 16 arcs of 16 meshes use every mesh while 112 entries stay free.
  for (uint32_t arc = 0; arc < 16; ++arc)
    for (uint32_t key = 0; key < 16; ++key) Use(Ref(arc, key));
  // A new entry, then the 257th mesh: the new entry, locked while it takes
  // the mesh, is not the one evicted.
  EXPECT_FALSE(Use(Ref(100, 0)));
  EXPECT_FALSE(Use(Ref(0, 5))) << "arc 0, least recently used, went whole";
  for (uint32_t key = 0; key < 16; ++key) EXPECT_TRUE(Use(Ref(2, key))) << key;
  EXPECT_TRUE(Use(Ref(100, 0)));

}

TEST_F(RoadCache, KeysEqualInTheirLow4BitsShareASlot) {
  EXPECT_FALSE(Use(Ref(9, 0x13)));
  RoadMesh* first = RoadCacheLookup_(Ref(9, 0x13), &cache_);
  RoadMesh* second = RoadCacheLookup_(Ref(9, 0x23), &cache_);
  EXPECT_EQ(first, second);
  EXPECT_EQ(second->flags, 0) << "reset for the second key";
  EXPECT_EQ(second->key, 0x23);
  second->flags = ROAD_MESH_NOTHING;
  EXPECT_FALSE(Use(Ref(9, 0x13))) << "the first key builds again";
}

// ---------------------------------------------------------- road pieces

RoadArc Quad(const std::vector<RoadCorner>& corners) {
  RoadArc a{};
  for (size_t i = 0; i < 4; ++i) {
    a.points[i][0] = static_cast<uint32_t>(corners[i].x);
    a.points[i][1] = static_cast<uint32_t>(corners[i].z);
    a.points[i][2] = static_cast<uint32_t>(corners[i].u);
    a.points[i][3] = static_cast<uint32_t>(corners[i].v);
  }
  return a;
}

TEST(RoadMesh, AQuadOffTheGrownTileIsMarkedEmpty) {
  // Tile (3, 3); the quad lies 257 units beyond its low z edge.
  const int32_t z = 3 * kTile - 257;
  const RoadArc a = Quad({{3 * kTile, z - 1000, 0, 0}, {4 * kTile, z - 1000, 0, 0}, {4 * kTile, z, 0, 0},
                          {3 * kTile, z, 0, 0}});
  RoadMesh m{};
  rendererClipRoadMesh_(&a, 3, 3, &m);
  EXPECT_EQ(m.flags, ROAD_MESH_NOTHING);
  const RoadArc b = Quad({{3 * kTile, z - 1000, 0, 0}, {4 * kTile, z - 1000, 0, 0}, {4 * kTile, z + 2, 0, 0},
                          {3 * kTile, z + 2, 0, 0}});
  rendererClipRoadMesh_(&b, 3, 3, &m);
  EXPECT_EQ(m.flags, ROAD_MESH_PART_A | ROAD_MESH_PART_B) << "one unit inside the grown edge";
}

TEST(RoadMesh, PiecesSplitAtTheDiagonalOverlapItAndRebaseV) {
  // A road across tile (0, 0) along x at z = 0x8000, v from 700 to 764.
  const RoadArc a = Quad({{-kTile, 0x7000, 0, 700}, {2 * kTile, 0x7000, 0, 700}, {2 * kTile, 0x9000, 0, 764},
                          {-kTile, 0x9000, 0, 764}});
  RoadMesh m{};
  rendererClipRoadMesh_(&a, 0, 0, &m);
  ASSERT_EQ(m.flags, ROAD_MESH_PART_A | ROAD_MESH_PART_B);
  ASSERT_GE(m.a.count, 3);
  ASSERT_GE(m.b.count, 3);
  // Part A lies where z > x (up to 1 % of the cut edge past the diagonal).
  int32_t maxA = INT32_MIN, minB = INT32_MAX;
  for (int i = 0; i < m.a.count; ++i) maxA = std::max(maxA, m.a.corners[i].x - m.a.corners[i].z);
  for (int i = 0; i < m.b.count; ++i) minB = std::max(INT32_MIN, std::min(minB, m.b.corners[i].x - m.b.corners[i].z));
  EXPECT_GT(maxA, 0) << "part A reaches past the diagonal";
  EXPECT_LT(minB, 0) << "part B reaches past the diagonal";
  EXPECT_LE(maxA, (kTile + 512) / 100 + 2) << "by 1 % of the cut edge";
  for (int i = 0; i < m.a.count; ++i) EXPECT_GE(m.a.corners[i].z, 0x7000 - 1);
  // The tile grown by 256 units bounds the pieces.
  for (int i = 0; i < m.b.count; ++i) EXPECT_LE(m.b.corners[i].x, kTile + 256);
  for (const RoadPart* p : {&m.a, &m.b}) {
    int32_t smallest = INT32_MAX;
    for (int i = 0; i < p->count; ++i) smallest = std::min(smallest, p->corners[i].v);
    EXPECT_GE(smallest, 0);
    EXPECT_LT(smallest, 256);
  }

  // v from -300: 256 added.
  const RoadArc b = Quad({{0x3000, 0x2000, 0, -300}, {0x5000, 0x2000, 0, -300}, {0x5000, 0x1000, 0, -200},
                          {0x3000, 0x1000, 0, -200}});
  rendererClipRoadMesh_(&b, 0, 0, &m);
  ASSERT_EQ(m.a.count, 0) << "wholly below the diagonal";
  ASSERT_EQ(m.b.count, 4);
  EXPECT_EQ(m.b.corners[0].v, -44);
  EXPECT_EQ(m.b.corners[2].v, 56);
}

// Roads seen from straight above through a parallel camera, so that ground
// positions map linearly to the screen: slot 2 records the lines, in 24.8
// screen positions.
class RoadFromAbove : public qortest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Select(320, 240);
    PELSETMYCLIPAREA(0, 0, 320, 240);
    land_.InstallHeights();  // flat ground at 0
    _pelrender_function.drawLine = pelAsLineSlot([](pelLineWork* w) { lines.push_back({w->ax, w->ay, w->bx, w->by}); });
    lines.clear();
    // Above the middle of tile (3, 3): camera x along world x, camera y along
    // world z, depth downwards; the tile spans 160 pixels.
    pelState.cameraPosition[0] = pelState.cameraPosition[2] = 3 * kTile + kTile / 2;
    pelState.cameraPosition[1] = -100000;
    const int32_t m[9] = {32767, 0, 0, 0, 0, 32767, 0, 32767, 0};
    std::memcpy(pelState.cameraMatrix, m, sizeof m);
    pelState.parallelDivisor = 65536;
    pelState.focalScaleX = pelState.focalScaleY = 160;
  }
  void TearDown() override {
    pelState.parallelDivisor = 0;
    ScreenTest::TearDown();
  }
  // The screen position where a segment starting at ground point (x, z) starts.
  static std::array<int32_t, 2> ScreenOf(int32_t x, int32_t z) {
    lines.clear();
    rendererDrawRoadSegment_(x, z, x + 1000, z, 0);
    return lines.empty() ? std::array<int32_t, 2>{} : std::array<int32_t, 2>{lines[0][0], lines[0][1]};
  }
  static inline std::vector<std::array<int32_t, 4>> lines;
  landtest::Landscape land_;
};

TEST_F(RoadFromAbove, ALineAcrossTheDiagonalIsTwoSegmentsMeetingAtTheCut) {
  constexpr int32_t X = 3 * kTile, Z = 3 * kTile;
  struct Case {
    const char* what;
    int32_t x0, z0, x1, z1;
    size_t segments;
    int32_t cutX, cutZ;  // where two segments meet
  };
  const Case cases[] = {
      {"along x through the middle", X - kTile, Z + kTile / 2, X + 2 * kTile, Z + kTile / 2, 2, X + kTile / 2,
       Z + kTile / 2},
      {"along z, the ends the other way round", X + kTile / 4, Z + 2 * kTile, X + kTile / 4, Z - kTile, 2,
       X + kTile / 4, Z + kTile / 4},
      {"slanting", X, Z + kTile / 2, X + kTile / 2, Z, 2, X + kTile / 4, Z + kTile / 4},
      {"wholly above the diagonal", X - kTile, Z + 3 * kTile / 4, X + kTile / 2, Z + 3 * kTile / 4, 1, 0, 0},
      {"wholly below it", X + kTile / 2, Z + kTile / 4, X + 3 * kTile, Z + kTile / 4, 1, 0, 0},
      {"beside the tile", X - kTile, Z + kTile + 10, X + 2 * kTile, Z + kTile + 10, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RoadArc arc{};
    arc.words[0] = uint32_t(c.x0), arc.words[1] = uint32_t(c.z0);
    arc.words[2] = uint32_t(c.x1), arc.words[3] = uint32_t(c.z1);
    lines.clear();
    rendererDrawRoadLine_(&arc, 3, 3);
    const std::vector<std::array<int32_t, 4>> drawn = lines;
    ASSERT_EQ(drawn.size(), c.segments);
    if (c.segments != 2) continue;
    EXPECT_EQ(drawn[0][2], drawn[1][0]);
    EXPECT_EQ(drawn[0][3], drawn[1][1]);
    const std::array<int32_t, 2> cut = ScreenOf(c.cutX, c.cutZ);
    EXPECT_NEAR(drawn[0][2], cut[0], 256) << "within a pixel of the diagonal's point";
    EXPECT_NEAR(drawn[0][3], cut[1], 256);
  }
}

// The on-screen size of the road (focal scale x width x 1.4 / distance from
// the camera to the tile's centre) chooses the path: 1.0 or less a line, 3.0
// or more textured pieces, between them pieces only when the road is seen
// along its length rather than across it (the side vector).
TEST_F(RoadFromAbove, TheRoadsSizeOnTheScreenAndTheSideVectorChooseLineOrPieces) {
  static int polygons;
  _pelrender_function.drawPoly = [](pelVertex*, uint32_t) -> int32_t { return ++polygons, 1; };
  constexpr int32_t X = 3 * kTile, Z = 3 * kTile, centre = Z + kTile / 2;
  struct Case {
    const char* what;
    int32_t width, sideX, sideZ;
    int32_t aside, above;  // the camera from the tile's centre: along x, and up
    bool line;
  };
  // 160 x 500 x 1.4 / 112000 = 1.0; the slanting view is 0.6 across, 0.8 down.
  const Case cases[] = {
      {"size exactly 1", 500, 0, 32767, 0, 112000, true},
      {"just above 1, seen along the road", 501, 0, 32767, 0, 112000, false},
      {"size 2 seen across the road", 1000, 32767, 0, 67200, 89600, true},
      {"size 2 seen along it", 1000, 0, 32767, 67200, 89600, false},
      {"size 3 seen across it", 1500, 32767, 0, 67200, 89600, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RoadArc arc{};
    arc.words[0] = uint32_t(X - kTile), arc.words[1] = uint32_t(centre);
    arc.words[2] = uint32_t(X + 2 * kTile), arc.words[3] = uint32_t(centre);
    const int32_t corners[4][4] = {{X - kTile, centre + 3000, 63, 0},
                                   {X + 2 * kTile, centre + 3000, 63, 100},
                                   {X + 2 * kTile, centre - 3000, 0, 100},
                                   {X - kTile, centre - 3000, 0, 0}};
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) arc.points[i][j] = static_cast<uint32_t>(corners[i][j]);
    arc.values[0] = static_cast<uint16_t>(c.width);
    arc.values[1] = static_cast<uint16_t>(c.sideX);
    arc.values[2] = static_cast<uint16_t>(c.sideZ);
    RendererModuleLinks links{};
    rendererExternModuleInit_(&links);
    *links.roadArcs = &arc;
    pelState.cameraPosition[0] = X + kTile / 2 + c.aside;
    pelState.cameraPosition[1] = -c.above;
    pelState.cameraPosition[2] = centre;
    auto cache = std::make_unique<RoadMeshCache>();
    rendererRoadCacheInit_(cache.get());
    lines.clear();
    polygons = 0;
    rendererDrawRoadArc_(0, 3, 3, cache.get());
    EXPECT_EQ(!lines.empty(), c.line);
    EXPECT_EQ(polygons > 0, !c.line);
    *links.roadArcs = nullptr;
  }
}

// The polygon routine prepares the vertices it is handed in place (the
// filler turns their attributes into perspective floats); each triangle of a
// piece's fan must still arrive with its own corners' u and v.
TEST_F(RoadFromAbove, EveryTriangleOfAPieceGetsItsCornersTextureCoordinates) {
  static std::vector<std::array<int32_t, 6>> seen;
  seen.clear();
  _pelrender_function.drawPoly = [](pelVertex* head, uint32_t) -> int32_t {
    std::array<int32_t, 6> uv{};
    pelVertex* v = head;
    for (int i = 0; i < 3; ++i, v = v->next) {
      uv[2 * i] = v->attributes[0] >> 16, uv[2 * i + 1] = v->attributes[1] >> 16;
      v->attributes[0] = v->attributes[1] = v->attributes[2] = 0x7F7F7F7F;
    }
    seen.push_back(uv);
    return 1;
  };
  constexpr int32_t X = 3 * kTile + 1000, Z = 3 * kTile + 1000;
  RoadPart part{5, {{X, Z, 0, 0}, {X + 9000, Z, 1, 10}, {X + 12000, Z + 6000, 2, 20}, {X + 6000, Z + 9000, 3, 30},
                    {X, Z + 6000, 4, 40}}};
  const RoadArc arc{};
  rendererDrawRoadMeshPart_(&part, &arc);
  const std::vector<std::array<int32_t, 6>> expected = {
      {0, 0, 1, 10, 2, 20}, {0, 0, 2, 20, 3, 30}, {0, 0, 3, 30, 4, 40}};
  EXPECT_EQ(seen, expected);
}

TEST(RoadFog, NothingNearerThanTheFogStartIsFogged) {
  const int32_t cue = _g_lDepthCueDistance;
  const uint32_t far = _g_ulMaxViewingDistance;
  _g_lDepthCueDistance = 0;
  _g_ulMaxViewingDistance = 1000;
  int32_t level, visible, fogged;
  rendererFogLevel_(549755813887.0f * 0.999f, 0.0f, &level, &visible, &fogged);
  EXPECT_EQ(level, 0);
  EXPECT_EQ(visible, 1);
  EXPECT_EQ(fogged, 0);
  rendererFogLevel_(549755813888.0f + 2.0e6f, 0.0f, &level, &visible, &fogged);
  EXPECT_EQ(visible, 0) << "beyond the band";
  _g_lDepthCueDistance = cue;
  _g_ulMaxViewingDistance = far;
}

// ---------------------------------------------------------------- shadows

class Shadows : public shapetest::ShapeTest {
 protected:
  void SetUp() override {
    ShapeTest::SetUp();
    rendererResetShadows_();
    land_.SetLevel(1, -10000);
    land_.InstallHeights();
    regionMinX = 10, regionMinZ = 10, regionMaxX = 40, regionMaxZ = 40;
  }
  void TearDown() override {
    rendererResetShadows_();
    ShapeTest::TearDown();
  }
  static int32_t Filed(int32_t x, int32_t z) {
    int32_t n = 0;
    for (ShadowNode* node = shadowTileLists[(z - regionMinZ) * SHADOW_WINDOW + (x - regionMinX)]; node;
         node = node->next)
      ++n;
    return n;
  }
  landtest::Landscape land_;
};

TEST_F(Shadows, TheTableHolds127RecordsAndLimitsTheirSize) {
  const int32_t at[3] = {20 * kTile, 0, 20 * kTile};
  AddShadowRecord_(at, 1000, 0);
  EXPECT_EQ(shadowTable.count, 0) << "size 0 adds nothing";
  AddShadowRecord_(at, 1000, 40);
  ASSERT_EQ(shadowTable.count, 1);
  EXPECT_EQ(shadowTable.newest->size, 15);
  for (int i = 1; i < 128; ++i) AddShadowRecord_(at, 1000, i % 15 + 1);
  EXPECT_EQ(shadowTable.count, 127) << "the 128th is dropped";
  EXPECT_EQ(shadowTable.newest->size, 126 % 15 + 1);
  ClearShadows_();
  EXPECT_EQ(shadowTable.count, 0);
  EXPECT_EQ(shadowTable.newest, nullptr);
}

TEST_F(Shadows, ObjectsHighAboveTheGroundCastNone) {
  pelObject* o = _pelCreateObject(nullptr, PEL_KIND_DUMMY);
  _pelMoveTo(o, 20 * kTile, -0x1E000, 20 * kTile);
  AddShadow_(o, nullptr);
  EXPECT_EQ(shadowTable.count, 1) << "0x1E000 above is kept";
  _pelMoveTo(o, 20 * kTile, -0x1E001, 20 * kTile);
  AddShadow_(o, nullptr);
  EXPECT_EQ(shadowTable.count, 1) << "0x1E001 above is not";
  _pelDestroyObject(o);
}

TEST_F(Shadows, PlacementGivesObjectsTheirGroundPointSizeAndRadius) {
  qorfmt::ShapeFile box;
  shapetest::AddCube(box.Level(0x7FFFFFFE), 5000);
  Put("BOX.3DW", box);
  pelObject* o = _pelCreateObject(nullptr, PEL_KIND_SHAPE, "BOX.3DW");
  ASSERT_NE(o, nullptr);
  const int32_t e = PELGETMAXEXTENT(o);
  ASSERT_GT(e, 0);
  struct Case {
    int32_t above, size, radius;
  };
  for (const Case& c : {Case{0, 14, e * 18 / 12}, Case{0x1E000, -1, e * 33 / 12}}) {
    ClearShadows_();
    _pelMoveTo(o, 20 * kTile + kTile / 2, -c.above, 20 * kTile + kTile / 2);
    AddShadow_(o, nullptr);
    rendererPlaceShadows_();
    ASSERT_EQ(shadowTable.count, 1);
    const ShadowRecord& r = shadowTable.records[0];
    EXPECT_EQ(r.y, 0) << "on the ground";
    EXPECT_EQ(r.size, c.size) << c.above;
    EXPECT_EQ(r.radius, c.radius) << c.above;
    // A second frame in the tick starts from the ground point.
    rendererPlaceShadows_();
    EXPECT_EQ(r.size, 14);
    EXPECT_EQ(r.radius, e * 18 / 12);
  }
  _pelDestroyObject(o);
}

TEST_F(Shadows, BlobsAreFiledIntoEveryTileTheirSquareTouchesInsideTheWindow) {
  struct Case {
    int32_t x, z, radius, tiles;
  };
  const int32_t centre = 20 * kTile + kTile / 2;
  const Case cases[] = {
      {centre, centre, 0x10000, 3},
      {centre, centre, 0x18000, 4},
      {regionMinX * kTile + 10, centre, 0x10000, 2},  // cut by the window's first column
  };
  for (const Case& c : cases) {
    ClearShadows_();
    const int32_t at[3] = {c.x, 0, c.z};
    AddShadowRecord_(at, c.radius, 5);
    rendererPlaceShadows_();
    int32_t columns = 0, total = 0;
    for (int32_t z = regionMinZ; z < regionMinZ + SHADOW_WINDOW; ++z)
      for (int32_t x = regionMinX; x < regionMinX + SHADOW_WINDOW; ++x) total += Filed(x, z);
    for (int32_t x = regionMinX; x < regionMinX + SHADOW_WINDOW; ++x) columns += Filed(x, c.z / kTile) > 0;
    EXPECT_EQ(columns, c.tiles) << c.radius;
    EXPECT_EQ(total, c.tiles * (c.radius == 0x18000 ? 4 : 3)) << c.radius;
  }
  // Records keep their order of addition in each list.
  ClearShadows_();
  const int32_t at[3] = {centre, 0, centre};
  AddShadowRecord_(at, 100, 3);
  AddShadowRecord_(at, 100, 4);
  rendererPlaceShadows_();
  ShadowNode* n = shadowTileLists[(20 - regionMinZ) * SHADOW_WINDOW + (20 - regionMinX)];
  ASSERT_NE(n, nullptr);
  ASSERT_NE(n->next, nullptr);
  EXPECT_EQ(n->record->size, 3);
  EXPECT_EQ(n->next->record->size, 4);
}

// Blobs are drawn out to a Manhattan distance (less their radius) of
// 0xE0000 from the camera, on triangles the landscape pass drew.
TEST_F(Shadows, BlobsAreDrawnOnlyWithinTheirReachOnDrawnTriangles) {
  static int polygons;
  const pelPolyRoutine saved = _pelrender_function.drawPoly;
  _pelrender_function.drawPoly = [](pelVertex*, uint32_t) -> int32_t { return ++polygons, 1; };
  pelObject* eye = _pelCreateCamera(0x7FFFFFFF, 100, 100);
  rendererCameraObject = eye;
  const int32_t centre = 20 * kTile + kTile / 2;
  const int32_t at[3] = {centre, 0, centre};
  struct Case {
    int32_t reach;
    uint8_t flags;
    int32_t bits;
    bool drawn;
    bool tables8 = true;  // the 8-bit shadow tables a palette made
  };
  // At 8 bits before the shapes met a palette there is no shadow table, and
  // nothing is laid, even with a table an earlier drawing left current.
  const uint8_t* const left = &pelDarkenTable[0][0];
  const uint8_t* const tables8[2] = {pelShadowBlendTables[0], pelShadowBlendTables[1]};
  static uint8_t made8[16][256];
  for (const Case& c : {Case{0xDFFFF, 0, 32, true}, Case{0xE0000, 0, 32, false},
                        Case{0x10000, RENDERER_POINT_UNSET, 32, false}, Case{0x10000, 0, 8, false, false},
                        Case{0x10000, 0, 8, true}}) {
    rendererBitsPerPixel = c.bits;
    pelLevelTable = left;
    pelShadowBlendTables[0] = pelShadowBlendTables[1] = c.tables8 ? &made8[0][0] : nullptr;
    std::memset(_g_PointFlag, c.flags, sizeof _g_PointFlag);
    ClearShadows_();
    AddShadowRecord_(at, 1000, 8);
    rendererPlaceShadows_();
    // The camera along x, looking back at the blob.
    _pelMoveTo(eye, centre + c.reach + 1000, 0, centre);
    _pelRotateTo(eye, 0, 0xC000, 0);
    PELSELECTCAMERA(eye);
    polygons = 0;
    rendererDrawTileShadows_(nullptr, 20, 20);
    EXPECT_EQ(polygons > 0, c.drawn) << std::hex << c.reach << " " << int(c.flags) << " " << std::dec << c.bits;
  }
  pelShadowBlendTables[0] = tables8[0], pelShadowBlendTables[1] = tables8[1];
  rendererBitsPerPixel = 32;
  rendererCameraObject = nullptr;
  _pelDestroyObject(eye);
  _pelrender_function.drawPoly = saved;
}

// Pictures darken through the shadow table of the frame's depth: the first
// of the pair for the blob texture, the second for the silhouette canvas;
// the level's table rows are those of the shadow tables, and the darkness
// follows the record's size.
TEST_F(Shadows, PicturesTakeTheBlobOrSilhouetteTableOfTheFramesDepth) {
  static uint8_t fake[4][16][256];
  const uint8_t* saved[4];
  std::memcpy(saved, pelShadowBlendTables, sizeof saved);
  for (int i = 0; i < 4; ++i) pelShadowBlendTables[i] = &fake[i][0][0];
  void* const canvas = rendererShadowCanvas;
  uint8_t blobPicture[16], canvasPicture[16];
  rendererShadowCanvas = canvasPicture;
  std::memset(_g_PointFlag, RENDERER_POINT_UNSET, sizeof _g_PointFlag);
  struct Case {
    int32_t bits;
    void* picture;
    int table;
  };
  for (const Case& c : {Case{8, blobPicture, 0}, Case{8, canvasPicture, 1}, Case{32, blobPicture, 2},
                        Case{32, canvasPicture, 3}}) {
    rendererBitsPerPixel = c.bits;
    pelLevelTable = nullptr;
    pelLevelTableRows = 256;
    rendererFillShadowPicture_(20 * kTile, 20 * kTile, 20 * kTile + 1000, 20 * kTile + 1000, 0, 0, 10, 10, c.picture);
    EXPECT_EQ(pelLevelTable, &fake[c.table][0][0]) << c.bits << " " << c.table;
    EXPECT_EQ(pelLevelTableRows, 16u);
  }
  ShadowRecord record{};
  record.x = record.z = 20 * kTile + kTile / 2;
  record.radius = 1000, record.size = 12, record.texelExtent = 128, record.picture = blobPicture;
  rendererDrawShadowPicture_(20, 20, &record);
  EXPECT_EQ(pelShadowDarkness, 3);
  EXPECT_EQ(pelShadeOffset, 3);
  rendererShadowCanvas = canvas;
  rendererBitsPerPixel = 32;
  std::memcpy(pelShadowBlendTables, saved, sizeof saved);
}

// An object record nearer than 0x10000 (Manhattan distance less radius) is
// drawn through the projection hook, which must see every polygon of the
// object's pass also while a device's own polygon routine, one that hands
// nothing back to a replaced routine, occupies the slot: only the hook's
// shadow triangles reach that routine.
TEST_F(Shadows, NearObjectsAreProjectedThroughAHookThatSeesEveryPolygon) {
  static int triangles, strays;
  const pelPolyRoutine saved = _pelrender_function.drawPoly;
  const pelPolyRoutine device = [](pelVertex*, uint32_t flags) -> int32_t {
    ++(flags == 0x200000 ? triangles : strays);
    return 1;
  };
  _pelrender_function.drawPoly = device;
  std::vector<uint8_t> pixels(320 * 240);
  std::vector<uint16_t> depth(320 * 240);
  pelMemoryScreen screen{320, 240, 320, 240, pixels.data(), depth.data()};
  _pelSelectMemoryScreen(&screen);
  qorfmt::ShapeFile box;
  shapetest::AddCube(box.Level(0x7FFFFFFE), 5000);
  Put("BOX.3DW", box);
  pelObject* o = _pelCreateObject(nullptr, PEL_KIND_SHAPE, "BOX.3DW");
  ASSERT_NE(o, nullptr);
  // Tilted, so that the faces the shadow camera sees are not upright.
  _pelRotateTo(o, 0x1000, 0x1000, 0);
  pelObject* eye = _pelCreateCamera(0x7FFFFFFF, 100, 100);
  rendererCameraObject = eye;
  const int32_t centre = 20 * kTile + kTile / 2;
  struct Case {
    int32_t reach;
    bool projected;
  };
  for (const Case& c : {Case{0xFFFF, true}, Case{0x10000, false}}) {
    ClearShadows_();
    _pelMoveTo(o, centre, 0, centre);
    AddShadow_(o, nullptr);
    rendererPlaceShadows_();
    const ShadowRecord& r = shadowTable.records[0];
    // The camera along x, a little above the ground, looking back.
    _pelMoveTo(eye, centre + r.radius + c.reach - 1000, -1000, centre);
    _pelRotateTo(eye, 0x0200, 0xC000, 0);
    PELSELECTCAMERA(eye);
    triangles = strays = 0;
    rendererDrawTileShadows_(nullptr, 20, 20);
    EXPECT_EQ(triangles > 0, c.projected) << std::hex << c.reach;
    EXPECT_EQ(strays, 0) << "polygons that went past the hook";
    EXPECT_EQ(_pelrender_function.drawPoly, device) << "the routine is put back";
    EXPECT_EQ(o->x, centre) << "the object is back in its place";
  }
  rendererCameraObject = nullptr;
  _pelDestroyObject(eye);
  _pelDestroyObject(o);
  _pelrender_function.drawPoly = saved;
  pelScreen = {};
}

// The blob of "Alpha2@.tm": a disc in the top-left quarter, darkest at its
// centre, that leaves the trail strip's columns alone.
TEST(ShadowBlob, LevelsRiseFromTheRimOfItsDiscToItsCentre) {
  std::vector<uint8_t> t;
  qorfmt::DrawShadowBlob(t);
  ASSERT_EQ(t.size(), 256u * 256u);
  EXPECT_EQ(t[64 * 256 + 64], 15);
  EXPECT_EQ(t[0], 0) << "outside the disc";
  EXPECT_EQ(t[64 * 256 + 127], 0);
  for (int x = 1; x <= 63; ++x) EXPECT_LE(t[64 * 256 + x - 1], t[64 * 256 + x]) << x;
  for (int y = 0; y < 256; ++y)
    for (int x = 128; x < 256; ++x) ASSERT_EQ(t[y * 256 + x], 0);
}

// ------------------------------------------------------------ the ray cast

class RayCast : public ::testing::Test {
 protected:
  void SetUp() override {
    // Flat ground at -1000 (level 1); a ridge of level 2 (-50000) along
    // column 5; a hill of level 2 at point (20, 20).
    land_.SetLevel(1, -1000);
    land_.SetLevel(2, -50000);
    for (int32_t r = 0; r < 64; ++r)
      for (int32_t c = 0; c < 64; ++c) land_.SetPoint(c, r, c == 5 ? 2 : 1);
    land_.SetPoint(20, 20, 2);
    land_.InstallHeights();
  }
  landtest::Landscape land_;
};

TEST_F(RayCast, AnswersAndHitPoints) {
  int32_t hit[3] = {7, 7, 7};
  const int32_t high = -100000;
  struct Case {
    const char* what;
    int32_t s[3], e[3];
    int32_t result;
  };
  const Case cases[] = {
      {"above everything", {kTile, high, kTile}, {9 * kTile, high, 9 * kTile}, 0},
      {"x = -1", {-1, high, kTile}, {kTile, high, kTile}, 2},
      {"end z negative", {kTile, high, kTile}, {kTile, high, -5}, 2},
      {"start below", {kTile, 0, kTile}, {kTile, high, kTile}, 3},
      {"end exactly on the ground", {kTile, high, kTile}, {2 * kTile, -1000, 2 * kTile}, 1},
      {"start on the ground", {kTile, -1000, kTile}, {2 * kTile, -2000, kTile}, 0},
      // Over the ridge (column 5, -50000) between two of its points: the
      // ridge is flat along z, so its height between them is -50000.
      {"over the ridge", {4 * kTile, -50001, kTile / 2 + kTile}, {6 * kTile, -50001, kTile / 2 + kTile}, 0},
      {"into the ridge", {4 * kTile, -49000, kTile / 2 + kTile}, {6 * kTile, -49000, kTile / 2 + kTile}, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TerrainRayCast_(c.s, c.e, nullptr), c.result) << c.what;
    EXPECT_EQ(TerrainRayCast_(c.s, c.e, hit), c.result) << c.what;
  }
  const int32_t s[3] = {kTile, high, kTile}, e[3] = {2 * kTile, -1000, 2 * kTile};
  ASSERT_EQ(TerrainRayCast_(s, e, hit), 1);
  EXPECT_EQ(std::vector<int32_t>(hit, hit + 3), std::vector<int32_t>(e, e + 3)) << "the end itself";
  const int32_t below[3] = {kTile, 0, kTile};
  ASSERT_EQ(TerrainRayCast_(below, e, hit), 3);
  EXPECT_EQ(std::vector<int32_t>(hit, hit + 3), std::vector<int32_t>(below, below + 3));
}

TEST_F(RayCast, AVerticalSegmentHitsTheGroundBelowItsStart) {
  const int32_t s[3] = {3 * kTile + 100, -20000, 2 * kTile + 300}, e[3] = {3 * kTile + 100, 5000, 2 * kTile + 300};
  int32_t hit[3];
  ASSERT_EQ(TerrainRayCast_(s, e, hit), 1);
  EXPECT_EQ(hit[0], s[0]);
  EXPECT_EQ(hit[2], s[2]);
  EXPECT_NEAR(hit[1], -1000, 1);
}

TEST_F(RayCast, ARidgeBlocksOnlyBelowItsInterpolatedHeight) {
  // The hill's point (20, 20) at -50000 and (21, 20) at -1000: along row 20
  // the edge halfway between them stands at -25500.
  const int32_t x = 20 * kTile + kTile / 2;
  for (const auto& [y, blocked] : {std::pair{-25600, false}, std::pair{-25400, true}}) {
    const int32_t s[3] = {x, y, 19 * kTile + kTile / 2}, e[3] = {x, y, 20 * kTile + 100};
    EXPECT_EQ(TerrainRayCast_(s, e, nullptr), blocked ? 1 : 0) << y;
  }
}

TEST_F(RayCast, WithSeveralCrossingsTheHitIsNearestTheStart) {
  // Low through the ridge at column 5 and on through flat ground into the
  // ground far beyond: the ridge is met first.
  const int32_t s[3] = {2 * kTile, -30000, kTile + 5}, e[3] = {30 * kTile, 0, kTile + 5};
  int32_t hit[3];
  ASSERT_EQ(TerrainRayCast_(s, e, hit), 1);
  EXPECT_LT(hit[0], 5 * kTile + 1);
  EXPECT_GT(hit[0], 4 * kTile);
  // Backwards the ground nearest the other end is found.
  ASSERT_EQ(TerrainRayCast_(e, s, hit), 3) << "that end is below the ground";
}


// ------------------------------------------------------ the visible objects

// A searcher above flat ground in tile (40, 40), coarse cell (5, 5), with a
// hill across row 40 at column 44 and objects of several kinds around it.
class VisibleObjects : public omtest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    land_.SetLevel(2, -50000);
    land_.SetPoint(44, 40, 2);
    land_.SetPoint(44, 41, 2);
    land_.InstallHeights();
    gridInit_();
    gridClearCoarse_();
    // The searcher's own 3D object, which the object manager made and frees.
    searcher_ = _OM_idCreateObject(plain_);
    Place(*OM_Object3DOf(DataOf(searcher_)), 40, 40, 1, searcher_);
  }
  void TearDown() override {
    for (GameObject3D& o : objects_) _pelDestroyObject(&o.object);
    gridInit_();
    ObjectsTest::TearDown();
  }
  // Puts an object of the kind at the middle of tile (x, z), 3000 above the
  // ground, into the coarse grid.
  static void Place(GameObject3D& o, int32_t x, int32_t z, uint8_t kind, ObjectId owner) {
    _pelCreateObject(&o.object, PEL_KIND_DUMMY);
    _pelMoveTo(&o.object, x * kTile + kTile / 2, -3000, z * kTile + kTile / 2);
    o.kind = kind;
    o.owner = owner;
    gridUpdateObject_(&o.object);
  }
  void Enter(int32_t x, int32_t z, uint8_t kind, ObjectId owner) { Place(objects_.emplace_back(), x, z, kind, owner); }
  struct Found {
    std::vector<ObjectId> a, b;
  };
  Found Find(uint32_t kinds, int32_t capacityA = 8, int32_t capacityB = 8) {
    ObjectId a[8], b[8];
    int32_t countA = -1, countB = -1;
    gridFindVisibleObjects_(2 * kTile, searcher_, kinds, capacityA, &countA, a, capacityB, &countB, b);
    return {std::vector<ObjectId>(a, a + countA), std::vector<ObjectId>(b, b + countB)};
  }
  landtest::Landscape land_;
  ObjectId searcher_ = OM_NO_OBJECT;
  std::deque<GameObject3D> objects_;  // entries keep their addresses as it grows
};

TEST_F(VisibleObjects, ObjectsSeenOverTheGroundInTheCellSquareAreListedByKind) {
  // The square of radius two tiles takes coarse cells x 4..5 and z 4..5
  // (tiles 32 to 47), visited row by row, each cell newest entry first.
  struct Thing {
    int32_t x, z;
    uint8_t kind;
    ObjectId id;
  };
  const Thing things[] = {
      {41, 40, 1, 101},  // near: list A
      {40, 41, 5, 102},  // kind 5: list B
      {45, 40, 1, 103},  // behind the hill
      {41, 41, 9, 104},  // a kind outside the mask
      {46, 36, 1, 105},  // beyond the radius but in a visited cell: no distance test
      {39, 40, 2, 106},  // cell (4, 5)
      {39, 39, 12, 107},  // cell (4, 4), kind 12: list B
      {40, 49, 1, 108},  // in plain sight, but in cell row 6, outside the square
  };
  for (const Thing& t : things) Enter(t.x, t.z, t.kind, t.id);
  constexpr uint32_t kAllBut9 = 0xFFFFu & ~(1u << 9);

  Found f = Find(kAllBut9);
  EXPECT_EQ(f.a, (std::vector<ObjectId>{105, 106, 101})) << "the searcher's own object is left out";
  EXPECT_EQ(f.b, (std::vector<ObjectId>{107, 102}));
  // A full list A leaves list B filling.
  f = Find(kAllBut9, 1);
  EXPECT_EQ(f.a, (std::vector<ObjectId>{105}));
  EXPECT_EQ(f.b, (std::vector<ObjectId>{107, 102}));
  f = Find(1u << 5);
  EXPECT_TRUE(f.a.empty());
  EXPECT_EQ(f.b, (std::vector<ObjectId>{102}));
  // A mask of bit 3 alone finds nothing, whatever stands around.
  Enter(41, 39, 3, 109);
  f = Find(1u << 3);
  EXPECT_TRUE(f.a.empty());
  EXPECT_TRUE(f.b.empty());
  // Under a wider mask kind 3 is found, first of its cell (5, 4) as its newest.
  EXPECT_EQ(Find(kAllBut9).a, (std::vector<ObjectId>{109, 105, 106, 101}));
}

}  // namespace
