// Test helpers of the weapon and effect classes: the units fixture with the
// real Missile class, a flat terrain at a chosen height with sea cells, and a
// target class that logs the damage it takes and answers the missile's
// countermeasure question.
#pragma once

#include <vector>

#include "engine/units/effects/contrail.h"
#include "engine/units/effects/crater.h"
#include "engine/units/effects/explosion.h"
#include "engine/units/effects/explosion2.h"
#include "engine/units/weapons/missile.h"
#include "engine/units/effects/searipple.h"
#include "engine/units/units_fixture.h"
#include "engine/view/render/renderer_links.h"
#include "engine/view/view_neighbours.h"
#include "pel/fill/terrain.h"

namespace unittest {

struct Hit {
  ObjectId victim;
  int32_t amount;
  int32_t strength;
  ObjectId source;
};
inline std::vector<Hit> hits;
// What a target answers to MissileEvent.
inline OM_Word countermeasure = 0;

struct TargetData {
  CollisionObject* object;
};

inline void InstallTarget();
inline ObjectClass targetClass = {
    .name = "Target", .size = sizeof(TargetData), .flags = OCF_COLLIDABLE | OCF_ZERO_DATA, .init = [] {
      InstallTarget();
    }};
inline void InstallTarget() {
  OM_InitFunctionTable_(&targetClass);
  targetClass.handlers[OMSlot::Damage] = [](OM_Word, OM_Word amount, OM_Word strength, OM_Word source) -> OM_Word {
    hits.push_back({OM_MyId, static_cast<int32_t>(amount), static_cast<int32_t>(strength),
                    static_cast<ObjectId>(source)});
    return 0;
  };
  targetClass.handlers[OMSlot::MissileEvent] = [](OM_Word, OM_Word, OM_Word, OM_Word) -> OM_Word {
    return countermeasure;
  };
}

class EffectsTest : public UnitsTest {
 protected:
  void SetUp() override {
    UnitsTest::SetUp();
    missileClass.handlers[OMSlot::Setup] = missileSetup_;
    hits.clear();
    countermeasure = 0;
    target_ = OM_CreateClass_(&targetClass);
    heights_.assign(PEL_HEIGHT_GRID * PEL_HEIGHT_GRID, 0);
    table_.assign(PEL_HEIGHT_LEVELS, 0);
    _HeightData = heights_.data();
    _HeightTable = table_.data();
    std::memset(renderer_seaCodes, 0, sizeof renderer_seaCodes);
    renderer_nightFlag = 0;
  }
  void TearDown() override {
    _HeightData = nullptr;
    _HeightTable = nullptr;
    std::memset(renderer_seaCodes, 0, sizeof renderer_seaCodes);
    renderer_nightFlag = 0;
    UnitsTest::TearDown();
  }

  // The ground everywhere at y.
  void Ground(int32_t y) { table_[0] = y; }
  // Marks the grid point nearest (x, z) as water.
  static void Sea(int32_t x, int32_t z) {
    const int32_t cx = (x + 0x8000) >> 16, cz = (z + 0x8000) >> 16;
    const int32_t cell = cz * RENDERER_MAP_PATCHES + cx;
    renderer_seaCodes[cell / 4] |= static_cast<uint8_t>(1 << (6 - 2 * (cell % 4)));
  }

  // A target object at a position, active from the next tick.
  ObjectId NewTarget(int32_t x, int32_t y, int32_t z, uint8_t kind = 4) {
    const ObjectId id = _OM_idCreateObject(target_);
    _OM_MakeActive(id);
    GameObject3D* o = OM_Object3DOf(_OM_HandlerHeap[OM_HeapIndexOf(id)].data);
    o->kind = kind;
    _pelMoveTo(&o->object, x, y, z);
    return id;
  }
  static GameObject3D* Object3D(ObjectId id) { return OM_Object3DOf(_OM_HandlerHeap[OM_HeapIndexOf(id)].data); }

  template <typename Block>
  static ObjectId Spawn(uint16_t classId, const Block& block) {
    const ObjectId id = _OM_idCreateObject(classId);
    OM_Send(id, OMSlot::Setup, reinterpret_cast<OM_Word>(&block), 0);
    _OM_MakeActive(id);
    return id;
  }

  uint16_t target_ = 0;
  std::vector<uint8_t> heights_;
  std::vector<int32_t> table_;
};

}  // namespace unittest
