// Road nodes and road pieces: the routes a node answers with, a piece's
// strips from its block (bad counts leave none), what a piece draws near and
// far at each pixel depth, the far line's colours, and pictures of a near
// and a far strip.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/objects/class_registry.h"
#include "engine/objects/engine_classes.h"
#include "engine/units/ground/roads.h"
#include "engine/view/render/renderer.h"
#include "pel/fill/colour_tables.h"
#include "pel/fill/generic_filler.h"
#include "pel/fill/landscape.h"
#include "pel/shape/draw_test_fixture.h"
#include "testing/reference_image.h"

namespace {

// Routes by handle: {count, pairs}.
std::vector<std::vector<uint32_t>> routes;
const uint32_t* TestRoute(uint32_t handle) { return handle < routes.size() ? routes[handle].data() : nullptr; }

LTMRecord ltm{};
LTMRecord* TestLTM(int32_t index) { return index == 3 ? &ltm : nullptr; }

constexpr uint8_t kTexel8 = 77;
constexpr size_t kMiddle = 128 * 256 + 128;

class RoadsTest : public drawtest::DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    ASSERT_EQ(_OM_InitObjectManager(&links_), 1);
    classInit_();
    OM_TickLength = 40;
    saved_ = *missionGetGlobals_();
    missionGetGlobals_()->getRoute = TestRoute;
    missionGetGlobals_()->getLTMRecord = TestLTM;
    routes = {{2, 10, 20, 30, 40}, {3, 1, 2, 3, 4, 5, 6}};
    texture8_.assign(65536, 0);
    texture32_.assign(262144, 0);
    for (size_t i = 0; i < texture8_.size(); ++i) {
      texture8_[i] = static_cast<uint8_t>(100 + (i / 256 + i) % 32 * 4);
      texture32_[i * 4] = static_cast<uint8_t>(60 + i % 64);
      texture32_[i * 4 + 1] = static_cast<uint8_t>(90 + (i / 256) % 64);
      texture32_[i * 4 + 2] = 70;
      texture32_[i * 4 + 3] = 0xFF;
    }
    // Light levels leave the colours as they are.
    for (int a = 0; a < 256; ++a)
      for (int b = 0; b < 256; ++b) {
        pelShadeTable8[a][b] = static_cast<uint8_t>(a);
        pelBlendTable[a][b] = static_cast<uint8_t>(b);
      }
    texture8_[kMiddle] = kTexel8;
    texture32_[kMiddle * 4] = 10;
    texture32_[kMiddle * 4 + 1] = 200;
    texture32_[kMiddle * 4 + 2] = 40;
    ltm = {};
    ltm.texture8[0] = texture8_.data();
    ltm.texture32[0] = texture32_.data();
    list_.assign(4, GameObject3D{});
    renderer_staticObjects = list_.data();
    renderer_staticObjectCount = static_cast<int32_t>(list_.size());
  }
  void TearDown() override {
    _OM_CleanUp(1);
    for (GameObject3D& g : list_)
      if (g.object.internal) _pelDestroyObject(&g.object);
    renderer_staticObjects = nullptr;
    renderer_staticObjectCount = 0;
    *missionGetGlobals_() = saved_;
    DrawTest::TearDown();
  }

  static ObjectId Node(int32_t x, int32_t z) {
    const ObjectId id = _OM_idCreateObject(roadNodeClass.id);
    const int32_t at[3] = {x, -50, z};
    OM_Send(id, OMSlot::Setup, reinterpret_cast<OM_Word>(at), 1);
    return id;
  }
  static void Route(ObjectId to, ObjectId other, int32_t direction, uint32_t handle) {
    const RoadRouteBlock b = {other, direction, handle};
    OM_Send(to, OMSlot::Setup, reinterpret_cast<OM_Word>(&b), 0);
  }

  // A road piece of the static list entry from its block's words: the
  // handle, the head, the points; parameter bytes as the loader counts them
  // unless given.
  ObjectId Piece(uint32_t index, int32_t strip1, int32_t strip2, const std::vector<RoadPoint>& points,
                 int64_t parameterBytes = -1, int32_t ltmIndex = 3, bool own = true) {
    std::vector<uint8_t> block(4 + sizeof(RoadPieceHead) + points.size() * sizeof(RoadPoint) + 256, 0);
    std::memcpy(block.data(), &index, 4);
    const RoadPieceHead head = {1000, -20, 2000, 0, 0, 0, ltmIndex, strip1, strip2};
    std::memcpy(block.data() + 4, &head, sizeof head);
    if (!points.empty())
      std::memcpy(block.data() + 4 + sizeof head, points.data(), points.size() * sizeof(RoadPoint));
    const uint32_t bytes = parameterBytes < 0 ? static_cast<uint32_t>(sizeof head + points.size() * sizeof(RoadPoint))
                                              : static_cast<uint32_t>(parameterBytes);
    const ObjectId id = OM_idCreateObjectEx_(roadPieceClass.id, reinterpret_cast<void*>(own ? 0 : 1), 0);
    OM_Send(id, OMSlot::Setup, reinterpret_cast<OM_Word>(block.data()), 1, bytes);
    return id;
  }
  const RoadStrips* StripsOf(uint32_t index) const {
    return static_cast<const RoadStrips*>(list_[index].object.shape);
  }

  // A quad of side 2 x half around (x, z) at ground level y 0.
  static std::vector<RoadPoint> Quad(int32_t x, int32_t z, int32_t half, int32_t light = 0x4000) {
    return {{x - half, 0, z - half, 0, 0, light},
            {x - half, 0, z + half, 0, 255, light},
            {x + half, 0, z + half, 255, 255, light},
            {x + half, 0, z - half, 255, 0, light}};
  }

  // The lit pixels of the piece of entry 0 drawn from a camera 3000 above
  // the origin looking along +z, slightly down, at 8 or 32 bits.
  int CountDrawn(int bytes, const std::string& reference = "") {
    Select(160, 120, bytes);
    rendererBitsPerPixel = bytes == 1 ? 8 : 32;
    pelGenericFillerSaved = {};
    rendererRegisterLandscapeFillers_();
    _pelSetMyClipArea(0, 0, 159, 119);
    _pelCls();
    _pelZBCls();
    _pelClearObjects();
    pelObject* camera = _pelCreateCamera(0x7FFFFFFF, 100, 100);
    _pelMoveTo(camera, 0, pose_[0], 0);
    _pelRotateTo(camera, pose_[1], 0, 0);
    _pelSelectCamera(camera);
    _pelInsertObject(&list_[0].object);
    _pelDrawObjects();
    _pelDestroyObject(camera);
    int lit = 0;
    for (size_t i = 0; i < pixels_.size(); i += size_t(bytes)) {
      bool any = false;
      for (int k = 0; k < bytes; ++k) any = any || pixels_[i + size_t(k)] != 0;
      lit += any;
    }
    if (!reference.empty()) {
      qortest::Palette grey{};
      for (int i = 0; i < 256; ++i) grey[size_t(i)] = {uint8_t(i), uint8_t(i), uint8_t(i)};
      const qortest::Image picture = bytes == 1 ? qortest::CaptureScreen(grey) : qortest::CaptureScreen32();
      EXPECT_TRUE(qortest::MatchesReference(picture, reference));
    }
    return lit;
  }

  OM_ModuleLinks links_{};
  int32_t pose_[2] = {-3000, 200};  // the camera's y and pitch
  MissionGlobals saved_{};
  std::vector<uint8_t> texture8_, texture32_;
  std::vector<GameObject3D> list_;
};

TEST_F(RoadsTest, ANodeAnswersWithTheNewestRouteToItsNeighbour) {
  const ObjectId a = Node(100, 200), b = Node(300, 400), c = Node(500, 600);
  EXPECT_EQ(OM_Object3DOf(_OM_HandlerHeap[OM_HeapIndexOf(a)].data)->object.x, 100);
  EXPECT_EQ(OM_Object3DOf(_OM_HandlerHeap[OM_HeapIndexOf(a)].data)->object.y, -50);
  Route(a, b, 1, 0);
  Route(b, a, 0, 0);
  int32_t direction = -1;
  EXPECT_EQ(OM_Send(a, OMSlot::RoadQuery, b, reinterpret_cast<OM_Word>(&direction)),
            reinterpret_cast<OM_Word>(routes[0].data()));
  EXPECT_EQ(direction, 1);
  EXPECT_EQ(OM_Send(b, OMSlot::RoadQuery, a, reinterpret_cast<OM_Word>(&direction)),
            reinterpret_cast<OM_Word>(routes[0].data()));
  EXPECT_EQ(direction, 0);
  direction = 7;
  EXPECT_EQ(OM_Send(a, OMSlot::RoadQuery, c, reinterpret_cast<OM_Word>(&direction)), 0) << "no route to c";
  EXPECT_EQ(direction, 7);

  Route(a, b, 1, 1);
  EXPECT_EQ(OM_Send(a, OMSlot::RoadQuery, b, reinterpret_cast<OM_Word>(&direction)),
            reinterpret_cast<OM_Word>(routes[1].data()))
      << "the newest route answers";
  auto* data = static_cast<RoadNodeData*>(_OM_HandlerHeap[OM_HeapIndexOf(a)].data);
  EXPECT_EQ(data->linkCount, 2);

  void* out = nullptr;
  EXPECT_EQ(OM_Send(a, OMSlot::Command, ROAD_NODE_COMMAND_DATA, reinterpret_cast<OM_Word>(&out)), 1);
  EXPECT_EQ(out, data);
  EXPECT_EQ(OM_Send(a, OMSlot::Command, 54, reinterpret_cast<OM_Word>(&out)), 0);

  // Kill frees the links and leaves the loader's point lists.
  OM_DelayKillMe_(a, 0);
  OM_DelayKillMe_(b, 0);
  _OM_DoAI(40);
  EXPECT_EQ(routes[0], (std::vector<uint32_t>{2, 10, 20, 30, 40}));
  EXPECT_EQ(routes[1].size(), 7u);
}

// Strip counts come from mission bytes: a negative count, or points past the
// parameter bytes the loader read, leave the piece without strips.
TEST_F(RoadsTest, StripCountsAreCheckedAgainstTheBlock) {
  const auto quad = Quad(0, 20000, 1000);
  const struct {
    int32_t strip1, strip2;
    int64_t bytes;
    int32_t drawn1, drawn2;
  } cases[] = {
      {4, 0, -1, 4, 0},                         // exact fit
      {2, 2, -1, 2, 2},                         // two strips
      {-1, 4, -1, 0, 0},                        // negative first count
      {4, -2, -1, 0, 0},                        // negative second count
      {4, 1, -1, 0, 0},                         // one point past the block
      {4, 0, 36 + 4 * 24 - 1, 0, 0},            // the block one byte short
      {0x10000000, 0x10000000, -1, 0, 0},       // counts whose bytes overflow 32 bits
      {0, 0, -1, 0, 0},                         // no points at all
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.strip1) + " " + std::to_string(c.strip2) + " " + std::to_string(c.bytes));
    const ObjectId id = Piece(0, c.strip1, c.strip2, quad, c.bytes);
    const RoadStrips* s = StripsOf(0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->strip1Count, c.drawn1);
    EXPECT_EQ(s->strip2Count, c.drawn2);
    EXPECT_EQ(s->points1 != nullptr, c.drawn1 > 0);
    if (c.drawn1 > 0) EXPECT_EQ(s->points1[1].x, quad[1].x);
    if (c.drawn2 > 0) EXPECT_EQ(s->points2[0].x, quad[2].x);
    EXPECT_EQ(s->texture8, texture8_.data());
    EXPECT_EQ(list_[0].kind, ROAD_KIND);
    EXPECT_EQ(list_[0].object.x, 1000) << "the piece's position";
    EXPECT_EQ(list_[0].owner, id);
    OM_ReleaseObject_(id, 0);
  }
  // A land texture map the mission does not have gives no textures.
  const ObjectId id = Piece(0, 4, 0, quad, -1, 9);
  EXPECT_EQ(StripsOf(0)->texture8, nullptr);
  EXPECT_EQ(StripsOf(0)->texture32, nullptr);
  OM_ReleaseObject_(id, 0);
}

TEST_F(RoadsTest, PiecesOutsideTheMissionShareOneObjectAndSaveNoWords) {
  const auto quad = Quad(0, 20000, 1000);
  const ObjectId a = Piece(1, 4, 0, quad, -1, 3, false);
  const ObjectId b = Piece(2, 4, 0, quad, -1, 3, false);
  EXPECT_EQ(a, b);
  EXPECT_EQ(roadPieceSharedObject_(), a);
  EXPECT_EQ(static_cast<RoadPieceData*>(_OM_HandlerHeap[OM_HeapIndexOf(a)].data)->users, 2);
  EXPECT_EQ(list_[1].owner, a);
  EXPECT_EQ(list_[2].owner, a);
  std::FILE* f = std::tmpfile();
  OM_Send(a, OMSlot::Save, reinterpret_cast<OM_Word>(&list_[1]), reinterpret_cast<OM_Word>(f));
  EXPECT_EQ(std::ftell(f), 4);
  std::rewind(f);
  uint32_t tag = 99;
  ASSERT_EQ(std::fread(&tag, 4, 1, f), 1u);
  EXPECT_EQ(tag, 0u);
  std::fclose(f);
  OM_DelayKillMe_(a, 0);
  _OM_DoAI(40);
  EXPECT_FALSE(OM_IsLive(a));
  EXPECT_EQ(roadPieceSharedObject_(), OM_NO_OBJECT);
}

// Near: polygons at every depth. Between the line limit and the draw limit:
// one line at 8 bits, still a polygon at 32. Beyond the draw limit, or with
// no points: nothing.
TEST_F(RoadsTest, WhatAStripDrawsByItsFirstPointsDepth) {
  Piece(0, 4, 0, Quad(0, 30000, 6000));
  const int near8 = CountDrawn(1), near32 = CountDrawn(4);
  EXPECT_GT(near8, 200);
  EXPECT_EQ(near32, near8);
  OM_ReleaseObject_(list_[0].owner, 0);

  Piece(0, 4, 0, Quad(0, 1000000, 150000));
  const int line8 = CountDrawn(1), polygon32 = CountDrawn(4);
  EXPECT_GT(line8, 0);
  EXPECT_LT(line8, 40) << "a line";
  EXPECT_GT(polygon32, 3 * line8) << "a polygon";
  OM_ReleaseObject_(list_[0].owner, 0);

  // The first point beyond the limit hides the strip even with later points
  // near.
  std::vector<RoadPoint> far = Quad(0, 30000, 4000);
  far[0].z = 1400000;
  Piece(0, 4, 0, far);
  EXPECT_EQ(CountDrawn(1), 0);
  EXPECT_EQ(CountDrawn(4), 0);
  OM_ReleaseObject_(list_[0].owner, 0);

  Piece(0, 0, 0, {});
  EXPECT_EQ(CountDrawn(1), 0);
  OM_ReleaseObject_(list_[0].owner, 0);

  // Without its land texture map: nothing, near or far.
  Piece(0, 4, 0, Quad(0, 30000, 6000), -1, 9);
  EXPECT_EQ(CountDrawn(1), 0);
  EXPECT_EQ(CountDrawn(4), 0);
  OM_ReleaseObject_(list_[0].owner, 0);
  Piece(0, 4, 0, Quad(0, 1000000, 150000), -1, 9);
  EXPECT_EQ(CountDrawn(1), 0);
}

TEST_F(RoadsTest, TheFarLinesColoursComeFromTheMiddleTexelAndTheLight) {
  RoadStrips s{};
  s.texture8 = texture8_.data();
  s.texture32 = texture32_.data();
  const uint8_t saved8 = pelShadeTable8[kTexel8][0x12 & 63];
  pelShadeTable8[kTexel8][(0x4A3 >> 6) & 63] = 201;
  const uint8_t savedPixelDepth = pelPixelDepthIndex;
  pelPixelDepthIndex = 0;
  EXPECT_EQ(roadPieceLineColour_(&s, 0x4A3, 900000), 201u);

  // 16 bits: each channel lit (the blend table halves it at shade 0x12)
  // then fogged (the depth-cue table adds its row at level 48).
  std::vector<uint8_t> blend(&pelBlendTable[0][0], &pelBlendTable[0][0] + 65536);
  std::vector<uint8_t> cue(&pelDepthCueTable32[0][0], &pelDepthCueTable32[0][0] + 65536);
  for (int c = 0; c < 256; ++c) {
    pelBlendTable[0x12][c] = static_cast<uint8_t>(c / 2);
    pelDepthCueTable32[48][c] = static_cast<uint8_t>(std::min(255, c + 48));
    pelDepthCueTable32[0][c] = static_cast<uint8_t>(c);
  }
  pelPixelDepthIndex = 1;
  const int32_t savedCue = _g_lDepthCueDistance;
  _g_lDepthCueDistance = 500000;
  EXPECT_EQ(roadPieceLineColour_(&s, 0x12FF, 500000 + 100000), 0x449435u) << "red 40, green 200, blue 10";
  EXPECT_EQ(roadPieceLineColour_(&s, 0x12FF, 500000 + 1000), 0x146405u) << "the least fog is level 0";
  _g_lDepthCueDistance = savedCue;
  pelPixelDepthIndex = savedPixelDepth;
  std::memcpy(&pelBlendTable[0][0], blend.data(), blend.size());
  std::memcpy(&pelDepthCueTable32[0][0], cue.data(), cue.size());
  pelShadeTable8[kTexel8][0x12 & 63] = saved8;
}

// A near strip (polygons) and a far one (a line at 8 bits, a polygon at 32).
TEST_F(RoadsTest, PicturesOfANearAndAFarStrip) {
  // A taxiway running away from the camera, and far off a strip across the
  // view whose first two points lie side by side.
  std::vector<RoadPoint> points = {{-1500, 0, 15000, 0, 0, 0x4000},
                                   {-1500, 0, 90000, 0, 255, 0x4000},
                                   {1500, 0, 90000, 255, 255, 0x4000},
                                   {1500, 0, 15000, 255, 0, 0x4000}};
  for (const RoadPoint& p : std::vector<RoadPoint>{{-120000, 0, 1000000, 0, 255, 0x4000},
                                                   {120000, 0, 1000000, 255, 255, 0x4000},
                                                   {120000, 0, 900000, 255, 0, 0x4000},
                                                   {-120000, 0, 900000, 0, 0, 0x4000}})
    points.push_back(p);
  pose_[0] = -8000;
  pose_[1] = 600;
  for (int i = 0; i < 256; ++i) pelShadeTable8[kTexel8][i] = 230;
  Piece(0, 4, 4, points);
  CountDrawn(1, "engine/units/ground/testdata/road_strips8.png");
  CountDrawn(4, "engine/units/ground/testdata/road_strips32.png");
}

}  // namespace
