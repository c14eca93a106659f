// Test helpers of the ground units: the effects fixture's world (terrain
// with heights set per grid point, targets that log their damage), shapes
// for a vehicle with a turret and for a building, a recorder object that
// logs the reports it receives, and string references for the shapes.
#pragma once

#include <vector>

#include "engine/objects/object_refs.h"
#include "engine/units/effects_fixture.h"
#include "engine/units/spawn.h"
#include "engine/units/ground/building.h"
#include "engine/units/ground/dummy.h"
#include "engine/units/ground/land.h"
#include "engine/units/ground/laser_designated.h"

namespace groundtest {

struct Report {
  ObjectId receiver;
  int slot;
  ObjectId sender;
  OM_Word argument;
  bool operator==(const Report&) const = default;
};
inline std::vector<Report> reports;

struct RecorderData {
  GameObject3D* object;
};

template <int Slot>
OM_Word Record(OM_Word argument, OM_Word, OM_Word, OM_Word) {
  reports.push_back({OM_MyId, Slot, OM_SenderId, argument});
  return 0;
}

inline void InstallRecorder();
inline ObjectClass recorderClass = {
    .name = "Recorder", .size = sizeof(RecorderData), .flags = OCF_ZERO_DATA, .init = [] { InstallRecorder(); }};
inline void InstallRecorder() {
  OM_InitFunctionTable_(&recorderClass);
  recorderClass.handlers[OMSlot::EnemySighted] = Record<OMSlot::EnemySighted>;
  recorderClass.handlers[OMSlot::DestroyedReport] = Record<OMSlot::DestroyedReport>;
  recorderClass.handlers[OMSlot::AreaScanHit] = Record<OMSlot::AreaScanHit>;
}

// String references of the test shapes.
constexpr int32_t kVehicleRef = 40;
constexpr int32_t kBareVehicleRef = 41;
constexpr int32_t kBuildingRef = 42;

class GroundTest : public unittest::EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    reports.clear();
    recorder_ = OM_CreateClass_(&recorderClass);
    qorfmt::ShapeFile turret;
    shapetest::AddCube(turret.Level(100000), 60);
    Put("TURRETT.3DW", turret);
    qorfmt::ShapeFile vehicle;
    vehicle.Child("TURRETT.3DW", "turret", {{0, -150, 0}});
    shapetest::AddCube(vehicle.Level(100000), 150);
    Put("LANDT.3DW", vehicle);
    qorfmt::ShapeFile bare;
    shapetest::AddCube(bare.Level(100000), 150);
    Put("BARET.3DW", bare);
    qorfmt::ShapeFile building;
    shapetest::AddCube(building.Level(100000), 800);
    Put("BLDGT.3DW", building);
    OM_bCreateStringRef_(kVehicleRef, "LANDT.3DW");
    OM_bCreateStringRef_(kBareVehicleRef, "BARET.3DW");
    OM_bCreateStringRef_(kBuildingRef, "BLDGT.3DW");
  }
  void TearDown() override {
    OM_CleanStringRefs_();
    OM_CleanObjectRefs_();
    EffectsTest::TearDown();
  }

  // The grid point (column x, row z) at height index level, whose height is
  // table_[level].
  void Corner(int32_t x, int32_t z, uint8_t level) { heights_[size_t(z) * PEL_HEIGHT_GRID + x] = level; }

  ObjectId NewRecorder() {
    const ObjectId id = _OM_idCreateObject(recorder_);
    _OM_MakeActive(id);
    return id;
  }

  // A Land vehicle built in code, active from the next tick.
  ObjectId NewLand(int32_t x, int32_t z, ObjectId destination, int32_t shape = kVehicleRef) {
    const LandSetupBlock block = {0, destination, x, HeightAt(x, z), z, 0, static_cast<uint32_t>(shape)};
    return units::SpawnActive(landClassId, block);
  }
  static LandData* Land(ObjectId id) { return static_cast<LandData*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data); }
  static pelObject& Hull(ObjectId id) { return Land(id)->object->game.object; }

  ObjectId NewDummy(int32_t x, int32_t y, int32_t z) {
    const DummySetupBlock block = {x, y, z};
    const ObjectId id = _OM_idCreateObject(OM_GetClassIdOf(dummyClass));
    OM_Send(id, OMSlot::Setup, reinterpret_cast<OM_Word>(&block), 0);
    return id;
  }

  static uint16_t OM_GetClassIdOf(const ObjectClass& c) { return c.id; }

  // Runs whole ticks of t ms.
  static void Run(int ticks, int32_t t = 40) {
    for (int i = 0; i < ticks; ++i) _OM_DoAI(t);
  }

  uint16_t recorder_ = 0;
};

}  // namespace groundtest
