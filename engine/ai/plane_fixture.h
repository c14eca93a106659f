// Test helpers of the AI aircraft: the object manager started in a temporary
// folder that holds the AI content (energy and climb tables, aircraft
// shapes), the engine's classes registered, and Planes created from set-up
// blocks as a theatre library creates them.
#pragma once

#include <cstring>

#include "engine/ai/ai_neighbours.h"
#include "engine/ai/plane.h"
#include "engine/objects/class_registry.h"
#include "engine/units/ray_script.h"
#include "pel/shape/shape_test_fixture.h"
#include "tools/ai/ai_content.h"
#include "tools/ai/ai_scenario.h"

namespace aitest {

class PlaneTest : public shapetest::ShapeTest {
 protected:
  void SetUp() override {
    ShapeTest::SetUp();
    for (const auto& [name, bytes] : qorai::AiContentFiles()) Put(name, bytes);
    terrainRayCastHook = unittest::ScriptedTerrainRay;
    ASSERT_EQ(_OM_InitObjectManager(&links_), 1);
    classInit_();
    OM_TickLength = 40;
  }
  void TearDown() override {
    terrainRayCastHook = nullptr;
    _OM_CleanUp(1);
    ShapeTest::TearDown();
  }

  // A transit block from the test flight, changed by the caller.
  static PlaneSetupBlock Block() {
    uint8_t bytes[PLANE_SETUP_BYTES];
    qorai::TransitBlock(OM_NO_OBJECT, bytes);
    PlaneSetupBlock b;
    planeReadSetupBlock_(bytes, &b);
    return b;
  }
  ObjectId Create(const PlaneSetupBlock& b) {
    planeWriteSetupBlock_(&b, bytes_);
    return qorai::CreatePlane(bytes_);
  }
  static PlaneData* Data(ObjectId id) { return static_cast<PlaneData*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data); }
  static pelObject& Object(ObjectId id) { return Data(id)->object3D->object; }

  // Runs code as the Plane's own handler would: in a message frame of its
  // own, so that the messages the code sends come back to it.
  template <typename F>
  static void As(ObjectId id, F f) {
    *++OM_FrameTop = {Data(id), id};
    OM_MyData = Data(id);
    OM_MyId = id;
    OM_SenderId = OM_FrameTop[-1].id;
    classCurrentObject = Data(id)->object3D;
    f(Data(id));
    --OM_FrameTop;
    OM_MyData = OM_FrameTop->data;
    OM_MyId = OM_FrameTop->id;
    OM_SenderId = OM_FrameTop > OM_FrameStack ? OM_FrameTop[-1].id : OM_NO_OBJECT;
  }

  OM_ModuleLinks links_{};
  uint8_t bytes_[PLANE_SETUP_BYTES] = {};
};

}  // namespace aitest
