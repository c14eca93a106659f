// Test helpers of the weapons and units services: the object manager started
// in a temporary folder with the engine's classes, an owner class whose
// speed, direction and turn rate the test sets and which keeps a threat
// list, and projectile classes that log the set-up blocks they are sent.
#pragma once

#include <cstring>
#include <vector>

#include "engine/objects/class_registry.h"
#include "engine/objects/engine_classes.h"
#include "engine/objects/neighbours.h"
#include "engine/units/weapons/flight_helpers.h"
#include "engine/units/ray_script.h"
#include "engine/units/unit_neighbours.h"
#include "engine/units/weapons/bullet.h"
#include "engine/units/weapons/weapons.h"
#include "pel/shape/shape_test_fixture.h"

namespace unittest {

struct OwnerData {
  GameObject3D* object;
  int32_t speed;
  int32_t direction[3];
  int32_t turnRate;
  LockRecord* threats;
  void (*tick)(OwnerData* self);  // the owner's AI, if any
};

// The set-up blocks the projectile classes received, in order.
inline std::vector<BulletSetupBlock> bullets;
inline std::vector<BombSetupBlock> bombs;
inline std::vector<RocketSetupBlock> rockets;
inline std::vector<MissileSetupBlock> missiles;
// The records the owners' RadarLockOnMe slots received, with the priority
// each had then.
struct LockNotice {
  ObjectId receiver;
  LockRecord* record;
  int8_t priority;
};
inline std::vector<LockNotice> lockNotices;

template <typename Block, std::vector<Block>* Log>
OM_Word LogSetup(OM_Word block, OM_Word, OM_Word, OM_Word) {
  Block copy;
  std::memcpy(&copy, reinterpret_cast<const void*>(block), sizeof copy);
  Log->push_back(copy);
  return 0;
}

// Bullets are also set up for real after their block is logged: a test that
// ticks on after a gun fires has them fly, hit and expire as in the game,
// where a bullet left unset would move and collide on whatever its memory held.
inline OM_Word LogBulletSetup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  LogSetup<BulletSetupBlock, &bullets>(block, 0, 0, 0);
  return bulletSetup_(block, fromMission, 0, 0);
}

inline OwnerData* Me() { return static_cast<OwnerData*>(OM_MyData); }

inline void InstallOwner();
inline ObjectClass ownerClass = {
    .name = "Owner", .size = sizeof(OwnerData), .flags = OCF_ZERO_DATA, .init = [] { InstallOwner(); }};

inline void InstallOwner() {
  OM_InitFunctionTable_(&ownerClass);
  ownerClass.handlers[OMSlot::MySpeed] = [](OM_Word, OM_Word, OM_Word, OM_Word) -> OM_Word { return Me()->speed; };
  ownerClass.handlers[OMSlot::MyTurnRate] = [](OM_Word, OM_Word, OM_Word, OM_Word) -> OM_Word {
    return Me()->turnRate;
  };
  ownerClass.handlers[OMSlot::MyDirection] = [](OM_Word out, OM_Word, OM_Word, OM_Word) -> OM_Word {
    std::memcpy(reinterpret_cast<int32_t*>(out), Me()->direction, 3 * sizeof(int32_t));
    return 0;
  };
  ownerClass.handlers[OMSlot::RadarLockOnMe] = [](OM_Word record, OM_Word, OM_Word, OM_Word) -> OM_Word {
    auto* lock = reinterpret_cast<LockRecord*>(record);
    lockNotices.push_back({OM_MyId, lock, lock ? lock->priority : int8_t{0}});
    prioListInsert_(&Me()->threats, lock);
    return 0;
  };
  ownerClass.handlers[OMSlot::AI] = [](OM_Word, OM_Word, OM_Word, OM_Word) -> OM_Word {
    if (Me()->tick) Me()->tick(Me());
    return 0;
  };
}

class UnitsTest : public shapetest::ShapeTest {
 protected:
  void SetUp() override {
    ShapeTest::SetUp();
    bullets.clear();
    bombs.clear();
    rockets.clear();
    missiles.clear();
    lockNotices.clear();
    unitEffectCalls = {};
    terrainRayCastHook = unittest::ScriptedTerrainRay;
    SetDifficulty_(1);
    ASSERT_EQ(_OM_InitObjectManager(&links_), 1);
    classInit_();
    bulletClass.handlers[OMSlot::Setup] = LogBulletSetup;
    bombClass.handlers[OMSlot::Setup] = LogSetup<BombSetupBlock, &bombs>;
    rocketClass.handlers[OMSlot::Setup] = LogSetup<RocketSetupBlock, &rockets>;
    missileClass.handlers[OMSlot::Setup] = LogSetup<MissileSetupBlock, &missiles>;
    owner_ = OM_CreateClass_(&ownerClass);
    OM_TickLength = 40;
  }
  void TearDown() override {
    terrainRayCastHook = nullptr;
    _OM_CleanUp(1);
    SetDifficulty_(1);
    ShapeTest::TearDown();
  }

  // An owner at a position with angles, made active at the next tick.
  ObjectId NewOwner(int32_t x = 0, int32_t y = 0, int32_t z = 0, uint16_t pitch = 0, uint16_t yaw = 0,
                    uint16_t roll = 0) {
    const ObjectId id = _OM_idCreateObject(owner_);
    _OM_MakeActive(id);
    GameObject3D* o = Object(id);
    _pelMoveTo(&o->object, x, y, z);
    _pelRotateTo(&o->object, pitch, yaw, roll);
    return id;
  }
  static OwnerData* Data(ObjectId id) {
    return static_cast<OwnerData*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data);
  }
  static GameObject3D* Object(ObjectId id) { return Data(id)->object; }

  OM_ModuleLinks links_{};
  uint16_t owner_ = 0;
};

}  // namespace unittest

namespace unittest {

// The instance data of every object of a class, active ones first.
template <typename Data>
std::vector<Data*> ObjectsOf(const ObjectClass& objectClass) {
  std::vector<Data*> found;
  for (int i = 0; i < OM_ActiveCount; ++i)
    if (_OM_HandlerHeap[i].objectClass == &objectClass) found.push_back(static_cast<Data*>(_OM_HandlerHeap[i].data));
  for (int i = OM_BENIGN_BASE; i < OM_BENIGN_BASE + OM_BenignCount; ++i)
    if (_OM_HandlerHeap[i].objectClass == &objectClass) found.push_back(static_cast<Data*>(_OM_HandlerHeap[i].data));
  return found;
}

}  // namespace unittest
