// Test helpers of the helicopters: the object manager started in a
// temporary folder holding the AI content (the helicopter shapes among it),
// generated land (flat, a hill, and sea in the west), a controller that
// records the reports it receives and answers EnemySighted as it is told,
// and probe objects of any kind, side and hit points that log the damage
// and radar notices they get.
#pragma once

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/ai/ai_neighbours.h"
#include "engine/ai/heli/helicopter.h"
#include "engine/ai/plane.h"
#include "engine/objects/class_registry.h"
#include "engine/objects/engine_classes.h"
#include "engine/units/ray_script.h"
#include "engine/units/units_fixture.h"
#include "pel/fill/terrain.h"
#include "pel/shape/shape_test_fixture.h"
#include "tools/ai/ai_content.h"
#include "tools/ai/ai_scenario.h"

namespace helitest {

// A message the controller or a probe received.
struct Heard {
  int slot;
  OM_Word argument;
  ObjectId to;
  ObjectId from;
};
inline std::vector<Heard> heard;
// What the controller answers to EnemySighted.
inline OM_Word enemySighted = 1;

inline int CountOf(int slot) {
  int n = 0;
  for (const Heard& h : heard) n += h.slot == slot;
  return n;
}

template <int Slot>
OM_Word Record(OM_Word a, OM_Word, OM_Word, OM_Word) {
  heard.push_back({Slot, a, OM_MyId, OM_SenderId});
  return Slot == OMSlot::EnemySighted ? enemySighted : 0;
}

inline void InstallController();
inline ObjectClass controllerClass = {
    .name = "HeliController", .size = sizeof(void*), .flags = OCF_ZERO_DATA, .init = [] { InstallController(); }};
inline void InstallController() {
  OM_InitFunctionTable_(&controllerClass);
  OM_Handler* h = controllerClass.handlers;
  h[OMSlot::RouteFinished] = Record<OMSlot::RouteFinished>;
  h[OMSlot::EnemySighted] = Record<OMSlot::EnemySighted>;
  h[OMSlot::TargetReport] = Record<OMSlot::TargetReport>;
  h[OMSlot::UnderAttack] = Record<OMSlot::UnderAttack>;
  h[OMSlot::DestroyedReport] = Record<OMSlot::DestroyedReport>;
}

// A probe: a collidable object whose kind, side, hit points and direction
// the test sets.
struct ProbeData {
  CollisionObject* object;
  int32_t direction[3];
};
inline void InstallProbe();
inline ObjectClass probeClass = {
    .name = "HeliProbe", .size = sizeof(ProbeData), .flags = OCF_COLLIDABLE | OCF_ZERO_DATA, .init = [] {
      InstallProbe();
    }};
inline void InstallProbe() {
  OM_InitFunctionTable_(&probeClass);
  OM_Handler* h = probeClass.handlers;
  h[OMSlot::Damage] = [](OM_Word, OM_Word amount, OM_Word strength, OM_Word source) -> OM_Word {
    heard.push_back({OMSlot::Damage, amount * 100 + strength, OM_MyId, static_cast<ObjectId>(source)});
    return 0;
  };
  h[OMSlot::RadarLockOnMe] = Record<OMSlot::RadarLockOnMe>;
  h[OMSlot::MyDirection] = [](OM_Word out, OM_Word, OM_Word, OM_Word) -> OM_Word {
    std::memcpy(reinterpret_cast<int32_t*>(out), static_cast<ProbeData*>(OM_MyData)->direction, 12);
    return 0;
  };
}

constexpr int32_t kCell = 65536;
constexpr int32_t kTick = 40;
constexpr int32_t kStep = 1000;      // world units per height level
constexpr int32_t kFlatLevel = 5;
constexpr int32_t kFlatY = -kFlatLevel * kStep;
constexpr int32_t kSeaColumns = 40;  // columns 0 to 39 are sea
// The hill: a cone of levels round a cell, up to its peak level.
constexpr int32_t kHillColumn = 300, kHillRow = 300, kHillRadius = 8, kHillLevel = 40;

class HeliTest : public shapetest::ShapeTest {
 protected:
  void SetUp() override {
    ShapeTest::SetUp();
    for (const auto& [name, bytes] : qorai::AiContentFiles()) Put(name, bytes);
    heard.clear();
    enemySighted = 1;
    unitEffectCalls = {};
    terrainRayCastHook = unittest::ScriptedTerrainRay;
    ASSERT_EQ(_OM_InitObjectManager(&links_), 1);
    classInit_();
    controller_ = _OM_idCreateObject(OM_CreateClass_(&controllerClass));
    probe_ = OM_CreateClass_(&probeClass);
    OM_TickLength = kTick;
    grid_.assign(PEL_HEIGHT_GRID * PEL_HEIGHT_GRID, kFlatLevel);
    table_.resize(PEL_HEIGHT_LEVELS);
    for (int i = 0; i < PEL_HEIGHT_LEVELS; ++i) table_[i] = -kStep * i;
    for (int z = 0; z < PEL_HEIGHT_GRID; ++z)
      for (int x = 0; x < PEL_HEIGHT_GRID; ++x) {
        const int d = std::max(std::abs(x - kHillColumn), std::abs(z - kHillRow));
        uint8_t& level = grid_[z * PEL_HEIGHT_GRID + x];
        if (x < kSeaColumns) level = 0;
        else if (d < kHillRadius) level = static_cast<uint8_t>(kHillLevel - (kHillLevel - kFlatLevel) * d / kHillRadius);
      }
    _HeightData = grid_.data();
    _HeightTable = table_.data();
  }
  void TearDown() override {
    terrainRayCastHook = nullptr;
    unitEffectCalls = {};
    _OM_CleanUp(1);
    _HeightData = nullptr;
    _HeightTable = nullptr;
    ShapeTest::TearDown();
  }

  // A block of the ai_fly flight at (x, z), changed by the caller: on the
  // ground, heading north, reporting to the test's controller.
  HelicopterBlock Block(int32_t x = 256 * kCell, int32_t z = 256 * kCell) const {
    uint8_t bytes[HELICOPTER_BLOCK_BYTES];
    qorai::HelicopterBlockFor(OM_NO_OBJECT, OM_NO_OBJECT, controller_, bytes);
    HelicopterBlock b;
    Helicopter_ReadBlock(bytes, &b);
    b.position[0] = x;
    b.position[2] = z;
    return b;
  }
  ObjectId Create(const HelicopterBlock& b) {
    Helicopter_WriteBlock(&b, bytes_);
    return qorai::CreateHelicopter(bytes_);
  }
  // A helicopter in the air at (x, y, z) in a state; active from the next
  // tick, whose start runs its post-create.
  ObjectId Airborne(int32_t x, int32_t y, int32_t z, uint8_t state = HS_ROUTE, uint16_t heading = 0) {
    HelicopterBlock b = Block(x, z);
    b.position[1] = y;
    b.state = state;
    b.angles[1] = heading;
    const ObjectId id = Create(b);
    return id;
  }
  static HelicopterData* Data(ObjectId id) {
    return static_cast<HelicopterData*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data);
  }
  static pelObject& Body(ObjectId id) { return Data(id)->object->game.object; }
  static GameObject3D& Game(ObjectId id) { return Data(id)->object->game; }

  // Runs code inside a handler of the helicopter (a spare slot), so that its
  // data, its id and its message frame are current as in its own handlers.
  template <typename F>
  static void As(ObjectId id, F f) {
    static F* current;
    current = &f;
    OM_Handler& slot = helicopterClass.handlers[OMSlot::Spare13];
    const OM_Handler saved = slot;
    slot = [](OM_Word, OM_Word, OM_Word, OM_Word) -> OM_Word {
      (*current)(static_cast<HelicopterData*>(OM_MyData));
      return 0;
    };
    OM_Send(id, OMSlot::Spare13);
    slot = saved;
  }
  static void Ticks(int n) {
    for (int i = 0; i < n; ++i) _OM_DoAI(kTick);
  }

  // A probe at a position; active from the next tick.
  ObjectId Probe(int32_t x, int32_t y, int32_t z, uint8_t kind, uint8_t side, int16_t hitPoints = 100) {
    const ObjectId id = _OM_idCreateObject(probe_);
    GameObject3D* o = OM_Object3DOf(_OM_HandlerHeap[OM_HeapIndexOf(id)].data);
    o->kind = kind;
    o->side = side;
    o->hitPoints = hitPoints;
    _pelMoveTo(&o->object, x, y, z);
    _OM_MakeActive(id);
    return id;
  }
  static GameObject3D* Object3D(ObjectId id) { return OM_Object3DOf(_OM_HandlerHeap[OM_HeapIndexOf(id)].data); }
  static ProbeData* Probed(ObjectId id) { return static_cast<ProbeData*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data); }

  OM_ModuleLinks links_{};
  ObjectId controller_ = OM_NO_OBJECT;
  uint16_t probe_ = 0;
  std::vector<uint8_t> grid_;
  std::vector<int32_t> table_;
  uint8_t bytes_[HELICOPTER_BLOCK_BYTES] = {};
};

}  // namespace helitest
