// Test helpers of the Tank class: the effects fixture's world with the road
// vehicles' shapes, road nodes linked by routes the test gives, a controller
// and a system object that log the reports they receive, and vehicles built
// in code.
#pragma once

#include <array>
#include <vector>

#include "engine/objects/class_registry.h"
#include "engine/objects/object_refs.h"
#include "engine/units/effects_fixture.h"
#include "engine/units/ground/dummy.h"
#include "engine/units/ground/roads.h"
#include "engine/units/ground/tank.h"
#include "pel/core/memory.h"
#include "tools/formats/vehicle_shapes.h"

namespace tanktest {

// Each entry is one route record, and its index is the handle the road nodes carry. Adding a route
// may move the inner vectors but not their buffers, so a pointer into a record stays good until
// the list is cleared.
inline std::vector<std::vector<uint32_t>> routes;
inline const uint32_t* TestRoute(uint32_t handle) { return handle < routes.size() ? routes[handle].data() : nullptr; }

struct Notice {
  int slot;
  ObjectId receiver;
  OM_Word argument;
  bool operator==(const Notice&) const = default;
};
inline std::vector<Notice> notices;

// The handler arguments don't say which message arrived, so the slot is a template argument and
// each logged message gets its own function.
template <int Slot>
OM_Word Log(OM_Word argument, OM_Word, OM_Word, OM_Word) {
  notices.push_back({Slot, OM_MyId, argument});
  return 0;
}

inline ObjectClass controllerClass = {
    .name = "TankController", .size = sizeof(void*), .flags = OCF_ZERO_DATA, .init = [] {
      // The table is initialised before the two loggers go in, so that initialising cannot
      // overwrite them.
      OM_InitFunctionTable_(&controllerClass);
      controllerClass.handlers[OMSlot::RouteFinished] = Log<OMSlot::RouteFinished>;
      controllerClass.handlers[OMSlot::DestroyedReport] = Log<OMSlot::DestroyedReport>;
    }};

// Registers the text only if its reference is not known yet, so several vehicles can share one
// shape name.
inline uint32_t Ref(const char* text) {
  const int32_t ref = OM_GetStringRef_(text);
  if (!OM_p_cGetStringFromRef_(ref)) OM_bCreateStringRef_(ref, text);
  return static_cast<uint32_t>(ref);
}

class TankTest : public unittest::EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    for (const auto& [name, bytes] : qorfmt::VehicleShapeFiles()) Put(name, bytes);
    qorfmt::ShapeFile bare;
    shapetest::AddCube(bare.Level(100000), 150);
    Put("BARECAR.3DW", bare);
    // The globals and, below, the team relations are copied before they are changed, because
    // TearDown writes these copies back.
    saved_ = *missionGetGlobals_();
    missionGetGlobals_()->getRoute = TestRoute;
    notices.clear();
    routes.clear();
    const uint16_t controllers = OM_CreateClass_(&controllerClass);
    controller_ = _OM_idCreateObject(controllers);
    // Same class as the controller, so only the receiver in a notice tells the two apart.
    system_ = _OM_idCreateObject(controllers);
    OM_SystemObject = system_;
    std::memcpy(savedRelations_, teamRelations, sizeof savedRelations_);
    teamRelations[0][1] = teamRelations[1][0] = 1;
  }
  void TearDown() override {
    std::memcpy(teamRelations, savedRelations_, sizeof savedRelations_);
    OM_SystemObject = OM_NO_OBJECT;
    *missionGetGlobals_() = saved_;
    OM_CleanStringRefs_();
    EffectsTest::TearDown();
  }

  static ObjectId Node(int32_t x, int32_t z) {
    const ObjectId id = _OM_idCreateObject(roadNodeClass.id);
    const int32_t at[3] = {x, 0, z};
    // The last argument is 1 with a position and 0 with a route block, as in Link; both go through
    // the same Setup slot.
    OM_Send(id, OMSlot::Setup, reinterpret_cast<OM_Word>(at), 1);
    return id;
  }
  // A route between two nodes through the points, a's list walked forwards.
  static void Link(ObjectId a, ObjectId b, const std::vector<std::array<int32_t, 2>>& points) {
    // The record is the point count, then x and z of each point: (5, 6) and (7, 8) give {2, 5, 6,
    // 7, 8}, and no points give {0}.
    std::vector<uint32_t> record = {static_cast<uint32_t>(points.size())};
    for (const auto& p : points) {
      record.push_back(static_cast<uint32_t>(p[0]));
      record.push_back(static_cast<uint32_t>(p[1]));
    }
    routes.push_back(record);
    const auto handle = static_cast<uint32_t>(routes.size() - 1);
    // Both directions share one handle; only the middle field differs, 1 from a and 0 from b,
    // where the list is walked backwards.
    const RoadRouteBlock toB = {b, 1, handle}, toA = {a, 0, handle};
    OM_Send(a, OMSlot::Setup, reinterpret_cast<OM_Word>(&toB), 0);
    OM_Send(b, OMSlot::Setup, reinterpret_cast<OM_Word>(&toA), 0);
  }
  static ObjectId Point(int32_t x, int32_t z) {
    const DummySetupBlock block = {x, 0, z};
    const ObjectId id = _OM_idCreateObject(dummyClass.id);
    OM_Send(id, OMSlot::Setup, reinterpret_cast<OM_Word>(&block), 0);
    return id;
  }

  // Tests fill this with designated initialisers, which must follow the order of the fields.
  struct TankOrder {  // what a test tank is placed with
    int32_t x = 100000, z = 100000;
    int32_t heading = 0;
    int32_t weaponType = 0, targetClass = 0;
    int32_t side = 0;
    int32_t cruiseSpeed = 800;
    ObjectId start = OM_NO_OBJECT, end = OM_NO_OBJECT;
    const char* shape = qorfmt::kTruckFile;
  };
  // Setting up a vehicle empties the blocked-zone table, so a test adds its zones after the last
  // call. The block is filled by position, the 0 being its spare word.
  ObjectId NewTank(const TankOrder& s) {
    const TankSetupBlock b = {s.x,       s.z,   s.heading, s.weaponType,  s.targetClass,  s.side,
                              s.cruiseSpeed, 0, s.start,   s.end, controller_, Ref(s.shape)};
    return Spawn(tankClassId, b);
  }
  static TankData* Data(ObjectId id) { return static_cast<TankData*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data); }
  static pelObject& Body(ObjectId id) { return Data(id)->object->game.object; }
  // Four ticks make one full cycle of the vehicle's work, 160 ms at the default step.
  static void Run(int ticks, int32_t t = 40) {
    for (int i = 0; i < ticks; ++i) _OM_DoAI(t);
  }
  int Count(int slot, ObjectId receiver) const {
    int n = 0;
    for (const Notice& k : notices) n += k.slot == slot && k.receiver == receiver;
    return n;
  }
  // The same |dx| + |dz| measure as TANK_ARRIVED, widened to 64 bits so that far-apart coordinates
  // cannot overflow.
  static int64_t Manhattan(const pelObject& o, int32_t x, int32_t z) {
    return std::abs(int64_t{o.x} - x) + std::abs(int64_t{o.z} - z);
  }

  MissionGlobals saved_{};
  TeamRelations savedRelations_{};
  ObjectId controller_ = OM_NO_OBJECT;
  ObjectId system_ = OM_NO_OBJECT;
};

}  // namespace tanktest
