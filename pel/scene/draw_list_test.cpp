#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "pel/scene/scene_fixture.h"

namespace {

using scenetest::ShapeBlock;
using scenetest::ShapeObject;

class DrawListTest : public scenetest::SceneTest {};

const pelLightParams& LightParams(const pelObject* light) {
  return *static_cast<const pelLightParams*>(light->internal->parameters);
}

// The draw list from its first object along the next-drawn links.
std::vector<pelObject*> DrawList() {
  std::vector<pelObject*> list;
  for (pelObject* o = pelState.drawList; o && list.size() < 100; o = o->nextDrawn) list.push_back(o);
  return list;
}

TEST_F(DrawListTest, CameraAndLightParameters) {
  pelObject* camera = _pelCreateCamera(100000, 100, 120);
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->flags, PEL_KIND_CAMERA);
  EXPECT_EQ(camera->shape, nullptr);
  EXPECT_EQ(_pelGetCameraRange(camera), 100000);
  EXPECT_EQ(_pelGetCameraZoomX(camera), 100);
  EXPECT_EQ(_pelGetCameraZoomY(camera), 120);
  EXPECT_EQ(_pelSetCameraZoomX(camera, 200), 0);
  EXPECT_EQ(_pelGetCameraZoomX(camera), 200);

  pelObject* spot = _pelCreateLight(PEL_KIND_SPOT_LIGHT, 100, 8192);
  ASSERT_NE(spot, nullptr);
  EXPECT_EQ(LightParams(spot).coneValue, 524221);  // 23169 x 23169 >> 10
  EXPECT_EQ(_pelGetLightCone(spot), 8192);
  EXPECT_EQ(_pelGetLightIntensity(spot), 100);
  EXPECT_EQ(_pelSetLightCone(spot, 0), 0);
  EXPECT_EQ(LightParams(spot).coneValue, 1048512);
  EXPECT_EQ(_pelSetLightIntensity(spot, 0), 0);
  EXPECT_EQ(_pelGetLightIntensity(spot), 0);
  EXPECT_EQ(_pelCreateLight(PEL_KIND_CAMERA, 1, 2), nullptr);

  // The wrong kind changes nothing and answers -1; a caller's record never
  // counts as a camera or a light.
  EXPECT_EQ(_pelSetCameraRange(spot, 5), -1);
  EXPECT_EQ(_pelGetCameraZoomY(spot), -1);
  EXPECT_EQ(_pelSetLightIntensity(camera, 5), -1);
  EXPECT_EQ(_pelGetLightCone(camera), -1);
  pelObject record{};
  ASSERT_NE(_pelCreateObject(&record, PEL_KIND_CAMERA, 1000, 100, 100), nullptr);
  EXPECT_EQ(_pelGetCameraRange(&record), -1);
  _pelDestroyObject(&record);
  pelObject* bare = _pelCreateObject(nullptr, PEL_KIND_CAMERA | PEL_KIND_BARE);
  EXPECT_EQ(_pelGetCameraRange(bare), -1);  // no parameters to read

  void* block = ShapeBlock(1);
  const struct {
    pelObject* object;
    int32_t type;
  } types[] = {
      {spot, 7},
      {_pelCreateLight(PEL_KIND_AMBIENT_LIGHT, 1, 0), 4},
      {ShapeObject(block, 0x8020), -1},
      {camera, -1},
      {_pelCreateObject(nullptr, PEL_KIND_INTERNAL_SHAPE, nullptr), 8},
  };
  for (const auto& t : types) EXPECT_EQ(_pelGetLightType(t.object), t.type) << t.type;
}

TEST_F(DrawListTest, SelectCameraSetsTheProjection) {
  const struct {
    uint32_t width, height;
    int32_t zoomX, zoomY;
    int32_t focalX, focalY, parallel;
  } cases[] = {
      {320, 240, 100, 100, 256, 256, 0},     {640, 480, 100, 100, 512, 512, 0},
      {320, 240, 200, 100, 128, 256, 0},     {320, 240, 0, 50, 256, 256, 12800},
      {320, 240, 0x30000, 4, 256, 256, 1024}, {640, 480, 0, 1, 512, 512, 256},
      {320, 240, 100, 0, 256, 0, 0},  // a zero vertical zoom does not stop the program
  };
  for (const auto& c : cases) {
    SetScreen(c.width, c.height);
    pelObject* camera = _pelCreateCamera(100000, c.zoomX, c.zoomY);
    EXPECT_EQ(_pelSelectCamera(camera), pelState.cameraMatrix);
    EXPECT_EQ(pelState.focalScaleX, c.focalX) << c.zoomX << " " << c.zoomY;
    EXPECT_EQ(pelState.focalScaleY, c.focalY) << c.zoomX << " " << c.zoomY;
    EXPECT_EQ(pelState.parallelDivisor, c.parallel) << c.zoomX << " " << c.zoomY;
    EXPECT_EQ(pelState.range, 100000);
    EXPECT_EQ(pelState.negativeRange, -100000);
  }
}

TEST_F(DrawListTest, AnyObjectCanServeAsCamera) {
  pelObject* jet = ShapeObject(ShapeBlock(1), 0x8000);
  _pelMoveTo(jet, 5, 6, 7);
  _pelRotateTo(jet, 0, 16384, 0);
  const uint16_t stamp = pelFrameStamp;
  const int32_t* view = _pelSelectCamera(jet);
  EXPECT_EQ(pelFrameStamp, static_cast<uint16_t>(stamp + 1));
  EXPECT_EQ(pelState.range, 200000);
  EXPECT_EQ(pelState.focalScaleX, 256);
  EXPECT_EQ(pelState.focalScaleY, 256);
  EXPECT_EQ(pelState.cameraPosition[0], 5);
  EXPECT_EQ(pelState.cameraPosition[2], 7);
  // The camera matrix is the transpose of the world matrix: the object's
  // forward axis (+x here) becomes the camera-space z axis.
  const int32_t* world = jet->internal->worldMatrix;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(view[r * 3 + c], world[c * 3 + r]) << r << c;
  EXPECT_EQ(view[6], PEL_UNIT);
}

// A root shape with two shape children and an omni light child.
struct Scene {
  pelObject* root;
  pelObject* first;
  pelObject* second;
  pelObject* light;
};

Scene BuildScene() {
  Scene s;
  void* block = ShapeBlock(10);
  s.root = ShapeObject(block, 0x8000);
  s.first = ShapeObject(block, 0x8020);
  s.second = ShapeObject(block, 0x4000);
  s.light = _pelCreateLight(PEL_KIND_OMNI_LIGHT, 200, 0);
  _pelAttachObject(s.light, s.root, "LIGHT", 0, 0, 0, 0, 0, 0);
  _pelAttachObject(s.second, s.root, "SECOND", 0, 0, 0, 0, 0, 0);
  _pelAttachObject(s.first, s.root, "FIRST", 0, 0, 0, 0, 0, 0);
  return s;
}

TEST_F(DrawListTest, InsertListsDrawnObjectsLightsAndSounds) {
  Scene s = BuildScene();
  pelObject* sound = _pelCreateObject(nullptr, 3);
  _pelAttachObject(sound, s.second, "ENGINE", 0, 0, 0, 0, 0, 0);
  _pelClearObjects();
  _pelInsertObject(s.root);
  EXPECT_EQ(DrawList(), (std::vector<pelObject*>{s.root, s.first, s.second}));
  EXPECT_EQ(s.root->previousDrawn, nullptr);
  EXPECT_EQ(s.second->previousDrawn, s.first);
  EXPECT_EQ(pelState.lightCount, 1u);
  EXPECT_EQ(pelState.lightList[0], s.light);
  EXPECT_EQ(pelState.lightsPresent, 1u);
  EXPECT_EQ(pelState.soundCount, 1u);
  EXPECT_EQ(pelState.soundList[0], sound);

  // Emptying keeps the list arrays for the next frame.
  pelObject** lights = pelState.lightList;
  _pelClearObjects();
  EXPECT_EQ(pelState.drawList, nullptr);
  EXPECT_EQ(pelState.lightCount, 0u);
  EXPECT_EQ(pelState.soundCount, 0u);
  EXPECT_EQ(pelState.lightsPresent, 0u);
  _pelInsertObject(s.root);
  EXPECT_EQ(pelState.lightList, lights);
}

TEST_F(DrawListTest, EachObjectIsListedOncePerDrawList) {
  Scene s = BuildScene();
  _pelClearObjects();
  _pelInsertObject(s.root);
  _pelInsertObject(s.root);
  EXPECT_EQ(DrawList().size(), 3u);

  // Once the frame stamp has moved on, inserting an object again brings it up
  // to date but does not append it a second time, which would cut the list
  // behind it.
  for (pelObject* again : {s.first, s.root}) {
    _pelGetWorldMatrix(s.light);
    _pelInsertObject(again);
    EXPECT_EQ(DrawList(), (std::vector<pelObject*>{s.root, s.first, s.second}));
    EXPECT_EQ(s.second->nextDrawn, nullptr);
  }

  // A child inserted first makes its parent current: the parent's insertion
  // then adds nothing.
  _pelClearDrawList();
  _pelInsertObject(s.second);
  _pelInsertObject(s.root);
  EXPECT_EQ(DrawList(), (std::vector<pelObject*>{s.second}));

  // A new draw list takes everything again.
  _pelClearDrawList();
  _pelInsertObject(s.root);
  EXPECT_EQ(DrawList(), (std::vector<pelObject*>{s.root, s.first, s.second}));
}

// A caller's kind that notes the order of its draws and the method bits they
// see, and can take the object after it out of the list, as drawing sub-objects
// does.
struct DrawRecorder {
  static inline std::vector<pelObject*> drawn;
  static inline pelObject* takeOut = nullptr;
  static void Draw(pelObject* object) {
    drawn.push_back(object);
    if (object == takeOut && object->nextDrawn) object->nextDrawn = object->nextDrawn->nextDrawn;
  }
};

TEST_F(DrawListTest, DrawObjectsWalksTheListAndCountsMainPasses) {
  pelObject* light = _pelCreateLight(PEL_KIND_VECTOR_LIGHT, 100, 0);
  _pelMoveTo(light, 0, 0, 1000);
  _pelClearObjects();
  _pelInsertObject(light);
  pelLightParams& params = *static_cast<pelLightParams*>(light->internal->parameters);
  params.cameraPosition[2] = -1;
  EXPECT_EQ(_pelDrawObjects(), 0);
  EXPECT_EQ(params.cameraPosition[2], -1) << "no light is placed for an empty draw list";

  void* block = ShapeBlock(10);
  pelObject* plain = ShapeObject(block, 0x8000);
  pelObject* outlined = ShapeObject(block, 0xC0A0);
  pelObject* outlineOnly = ShapeObject(block, 0x4000);
  pelObject* camera = _pelCreateCamera(1000, 100, 100);
  camera->shape = block;
  _pelSetRenderMethod(camera, 0xC000);
  _pelClearDrawList();  // new objects are current until the frame stamp moves on
  for (pelObject* o : {plain, outlined, outlineOnly, camera}) _pelInsertObject(o);
  pelState.methodBits = 0x1234;
  const uint16_t stamp = pelFrameStamp;
  EXPECT_EQ(_pelDrawObjects(), 3);  // main passes of plain, outlined and the camera
  EXPECT_EQ(pelFrameStamp, static_cast<uint16_t>(stamp + 2));
  EXPECT_EQ(pelState.methodBits, 0x1234u);

  // The light was placed in camera space: from the origin along +z, 1000
  // units ahead, facing +z.
  EXPECT_EQ(params.cameraPosition[0], 0);
  EXPECT_EQ(params.cameraPosition[2], 999);
  EXPECT_EQ(params.cameraForward[2], 1023);

  // A caller's kind draws through its own slot, uncounted, in list order;
  // an object taken out of the list ahead of the walk is not drawn.
  DrawRecorder::drawn.clear();
  pelKindFunctions row{};
  row.draw = DrawRecorder::Draw;
  pelObject* root = _pelCreateObject(nullptr, PEL_KIND_CALLER, &row);
  pelObject* a = _pelCreateObject(nullptr, PEL_KIND_CALLER, &row);
  pelObject* b = _pelCreateObject(nullptr, PEL_KIND_CALLER, &row);
  pelObject* c = _pelCreateObject(nullptr, PEL_KIND_CALLER, &row);
  _pelAttachObject(c, root, "C", 0, 0, 0, 0, 0, 0);
  _pelAttachObject(b, root, "B", 0, 0, 0, 0, 0, 0);
  _pelAttachObject(a, root, "A", 0, 0, 0, 0, 0, 0);
  _pelSetRenderMethod(root, 0x8000);
  _pelClearObjects();
  _pelInsertObject(root);
  DrawRecorder::takeOut = a;
  EXPECT_EQ(_pelDrawObjects(), 0);
  EXPECT_EQ(DrawRecorder::drawn, (std::vector<pelObject*>{root, a, c}));
}

TEST_F(DrawListTest, WithoutACameraTheViewIsFromTheOrigin) {
  pelObject* camera = _pelCreateCamera(5000, 100, 100);
  _pelMoveTo(camera, 1, 2, 3);
  _pelSelectCamera(camera);
  _pelClearDrawList();  // the camera stays selected
  _pelDrawObjects();
  EXPECT_EQ(pelState.range, 5000);

  _pelClearObjects();  // deselects it
  SetScreen(640, 480);
  _pelDrawObjects();
  EXPECT_EQ(pelState.range, 100000);
  EXPECT_EQ(pelState.negativeRange, -100000);
  EXPECT_EQ(pelState.cameraPosition[0], 0);
  EXPECT_EQ(pelState.cameraPosition[2], 0);
  const int32_t identity[9] = {PEL_UNIT, 0, 0, 0, PEL_UNIT, 0, 0, 0, PEL_UNIT};
  EXPECT_EQ(std::memcmp(pelState.cameraMatrix, identity, sizeof identity), 0);
  EXPECT_EQ(pelState.focalScaleX, 512);
  EXPECT_EQ(pelState.focalScaleY, 512);
  EXPECT_EQ(pelState.parallelDivisor, 0);
}

TEST_F(DrawListTest, RestoreForgetsTheFrame) {
  Scene s = BuildScene();
  pelObject* camera = _pelCreateCamera(5000, 100, 100);
  _pelSelectCamera(camera);
  _pelInsertObject(s.root);

  // The objects are gone with their area: the next frame neither draws
  // through the old camera nor links to the old list.
  _pelRestoreAll();
  qortest::PelTest::SetUp();
  EXPECT_EQ(pelFrameStamp, 0);
  _pelDrawObjects();
  EXPECT_EQ(pelState.range, 100000);
  pelObject* fresh = ShapeObject(ShapeBlock(1), 0x8000);
  _pelClearObjects();
  _pelInsertObject(fresh);
  EXPECT_EQ(DrawList(), (std::vector<pelObject*>{fresh}));
  EXPECT_EQ(fresh->previousDrawn, nullptr);
}

}  // namespace
