// Test helpers of the bombers: the object manager started in a temporary
// folder holding the bombers' shapes, the engine's classes registered,
// bombers made from placements as a theatre library makes them, and a
// recording object that stands in for a mission object, a formation member
// or a runway beacon and writes down every message it gets.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/ai/ai_neighbours.h"
#include "engine/ai/plane.h"
#include "engine/ai/bomber/bomber_formation.h"
#include "engine/ai/bomber/tyv_bomber.h"
#include "engine/objects/class_registry.h"
#include "engine/units/ray_script.h"
#include "pel/scene/maths.h"
#include "pel/shape/shape_test_fixture.h"
#include "tools/ai/ai_content.h"
#include "tools/ai/bomber_content.h"
#include "tools/ai/bomber_scenario.h"

namespace bombertest {

// One message a recorder got: the slot, its first two words and the sender.
struct Received {
  int slot;
  OM_Word a, b;
  ObjectId sender;
  ObjectId receiver;
  bool operator==(const Received&) const = default;
};

// What the recorders got, and what they answer.
struct RecorderState {
  std::vector<Received> log;
  uint8_t aiMode = 0;          // MyAIMode's answer
  OM_Word ilsAnswer = 1;       // IlsApproach's answer
  int32_t speed = 0;           // MySpeed's answer
  int32_t turnRate = 0;        // MyTurnRate's answer
};
inline RecorderState recorder;

template <int Slot>
OM_Word Record(OM_Word a, OM_Word b, OM_Word, OM_Word) {
  recorder.log.push_back({Slot, a, b, OM_SenderId, OM_MyId});
  switch (Slot) {
    case OMSlot::MyAIMode: return recorder.aiMode;
    case OMSlot::IlsApproach: return recorder.ilsAnswer;
    case OMSlot::MySpeed: return recorder.speed;
    case OMSlot::MyTurnRate: return recorder.turnRate;
    case OMSlot::EnemySighted: return 1;
    default: return 0;
  }
}

inline ObjectClass recorderClass = {
    .name = "Recorder", .size = 2 * sizeof(void*), .flags = OCF_COLLIDABLE | OCF_ZERO_DATA, .init = [] {
      OM_InitFunctionTable_(&recorderClass);
      OM_Handler* h = recorderClass.handlers;
      h[OMSlot::RouteFinished] = Record<OMSlot::RouteFinished>;
      h[OMSlot::EnemySighted] = Record<OMSlot::EnemySighted>;
      h[OMSlot::Damage] = Record<OMSlot::Damage>;
      h[OMSlot::DestroyedReport] = Record<OMSlot::DestroyedReport>;
      h[OMSlot::SetTarget] = Record<OMSlot::SetTarget>;
      h[OMSlot::SetSecondaryTarget] = Record<OMSlot::SetSecondaryTarget>;
      h[OMSlot::LeaderLost] = Record<OMSlot::LeaderLost>;
      h[OMSlot::SetFormationLeader] = Record<OMSlot::SetFormationLeader>;
      h[OMSlot::FormationOrder] = Record<OMSlot::FormationOrder>;
      h[OMSlot::MyTurnRate] = Record<OMSlot::MyTurnRate>;
      h[OMSlot::MySpeed] = Record<OMSlot::MySpeed>;
      h[OMSlot::MyAIMode] = Record<OMSlot::MyAIMode>;
      h[OMSlot::BomberReport] = Record<OMSlot::BomberReport>;
      h[OMSlot::IlsApproach] = Record<OMSlot::IlsApproach>;
      h[OMSlot::RunwayNotice1] = Record<OMSlot::RunwayNotice1>;
      h[OMSlot::RunwayNotice3] = Record<OMSlot::RunwayNotice3>;
      h[OMSlot::RunwayNotice5] = Record<OMSlot::RunwayNotice5>;
    }};

class BomberTest : public shapetest::ShapeTest {
 protected:
  void SetUp() override {
    ShapeTest::SetUp();
    for (const auto& [name, bytes] : qorai::AiContentFiles()) Put(name, bytes);
    for (const auto& [name, bytes] : qorai::BomberContentFiles()) Put(name, bytes);
    // The drops ask for the pilot under his parachute in lower case.
    Put("pilot.3dw", qorai::Pilot());
    terrainRayCastHook = unittest::ScriptedTerrainRay;
    ASSERT_EQ(_OM_InitObjectManager(&links_), 1);
    classInit_();
    recorderClassId_ = OM_CreateClass_(&recorderClass);
    recorder = RecorderState{};
    OM_TickLength = 40;
    // A system object a test registered lives on as an id only.
    OM_SystemObject = OM_NO_OBJECT;
  }
  void TearDown() override {
    OM_SystemObject = OM_NO_OBJECT;
    terrainRayCastHook = nullptr;
    _OM_CleanUp(1);
    ShapeTest::TearDown();
  }

  // A recorder at a position, of a kind (low nibble of its kind byte) and
  // side.
  ObjectId Recorder(const int32_t* at = nullptr, uint8_t kind = 0, uint8_t side = 0) {
    const ObjectId id = _OM_idCreateObject(recorderClassId_);
    GameObject3D* g = OM_Object3DOf(_OM_HandlerHeap[OM_HeapIndexOf(id)].data);
    if (at) {
      g->object.x = at[0];
      g->object.y = at[1];
      g->object.z = at[2];
    }
    g->kind = kind;
    g->side = side;
    return id;
  }
  static pelObject& ObjectOf(ObjectId id) { return OM_Object3DOf(_OM_HandlerHeap[OM_HeapIndexOf(id)].data)->object; }

  // A placement in the air over flat land, heading north, of a type.
  static TyvBomberPlacement Placement(int typeIndex = 2, uint8_t state = BOMBER_LONE) {
    const int32_t at[3] = {256 * qorai::kCell, -300000, 160 * qorai::kCell};
    return qorai::BomberPlacement(typeIndex, state, at, 0);
  }
  static ObjectId Create(const TyvBomberPlacement& p) { return qorai::CreateBomber(p); }
  static TyvBomberData* Data(ObjectId id) {
    return static_cast<TyvBomberData*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data);
  }
  static pelObject& Object(ObjectId id) { return Data(id)->object3D->object; }

  // Runs code as a handler of the object: in a message frame of its own,
  // so that its data and id are current and what it sends comes from it.
  template <typename F>
  static void As(ObjectId id, F f) {
    ObjectClass* c = _OM_HandlerHeap[OM_HeapIndexOf(id)].objectClass;
    const OM_Handler saved = c->handlers[OMSlot::Spare13];
    c->handlers[OMSlot::Spare13] = AsTrampoline;
    asBody = f;
    OM_Send(id, OMSlot::Spare13);
    c->handlers[OMSlot::Spare13] = saved;
    asBody = nullptr;
  }
  static inline std::function<void()> asBody;
  static OM_Word AsTrampoline(OM_Word, OM_Word, OM_Word, OM_Word) {
    asBody();
    return 0;
  }

  // Sets the library's generator so that its next number passes the test;
  // returns that number.
  static uint32_t NextRandomSuch(const std::function<bool(uint32_t)>& ok) {
    for (uint32_t seed = 1;; ++seed) {
      PELINITRND(seed);
      const uint32_t v = PELRND();
      PELINITRND(seed);
      if (ok(v)) return v;
    }
  }

  // The messages of one slot the recorders got, in order.
  static std::vector<Received> Got(int slot) {
    std::vector<Received> out;
    for (const Received& r : recorder.log)
      if (r.slot == slot) out.push_back(r);
    return out;
  }

  OM_ModuleLinks links_{};
  uint16_t recorderClassId_ = 0xFFFF;
};

}  // namespace bombertest
