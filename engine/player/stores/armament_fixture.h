// Test helpers of the jet's stores and weapons release: the units fixture
// (the engine's classes, projectiles logging their set-up blocks) with the
// demo jet shape, the generated store shapes, and a jet's PlayerData whose
// 3D object is an owner object of the fixture and whose armament hangs on a
// loaded demo jet model.
#pragma once

#include <memory>
#include <vector>

#include "engine/player/stores/armament.h"
#include "engine/units/effects_fixture.h"
#include "engine/units/weapons/weapons.h"
#include "tools/formats/demo_shapes.h"
#include "tools/formats/effect_content.h"
#include "tools/formats/store_shapes.h"

namespace armtest {

inline std::vector<DebrisBlock> debris;

class ArmamentTest : public unittest::EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    debris.clear();
    debrisClass.handlers[OMSlot::Setup] = unittest::LogSetup<DebrisBlock, &debris>;
    // Launches are logged; the flight scenario puts the real missile back.
    missileClass.handlers[OMSlot::Setup] = unittest::LogSetup<MissileSetupBlock, &unittest::missiles>;
    Put(qorfmt::kDemoJetFile, qorfmt::DemoJet());
    for (const auto& [name, bytes] : qorfmt::StoreContentFiles()) Put(name, bytes);
    // The weapons' own store shapes, as the weapon content writes them.
    for (const char* name : {"AIM-9-2.3dw", "AIM-120.3dw", "AIM-7.3dw"}) Put(name, qorfmt::MissileShape(300, 15, 200));
    for (const char* name : {"MK-82.3dw", "MK-84.3dw", "GBU-10.3dw"}) Put(name, qorfmt::StoreShape(300, 15, 200));
    jet_ = NewOwner(kAt[0], kAt[1], kAt[2]);
    d_ = data_.get();
    d_->object = Object(jet_);
    d_->object->side = 2;
    model_ = PELLOAD(qorfmt::kDemoJetFile);
    ASSERT_NE(model_, nullptr);
    _PlayerArmament_Initialise(&d_->armament);
    _PlayerArmament_SetParentObject(&d_->armament, model_);
    d_->selectedStore = PUT_NONE;
    d_->masterMode = 1;
    const int32_t muzzle[3] = {60, -20, 500};
    const uint16_t aim[3] = {0, 0, 0};
    weaponStationInit_(d_->object, &d_->stations[0], WS_AIR_CANNON, muzzle, aim, 20, 64, 37, 900000);
    weaponStationSetRounds_(&d_->stations[0], 510);
  }
  void TearDown() override {
    // Released records still listed go with the test's objects.
    for (auto* r = static_cast<ReleasedStore*>(d_->releasedMissiles); r; r = r->next) r->flags |= RELEASED_GONE;
    for (auto* r = static_cast<ReleasedBomb*>(d_->releasedBombs); r; r = r->next) r->gone = 1;
    PlayerArmament_UpdateReleasedMissiles_(d_);
    PlayerArmament_UpdateReleasedBombs_(d_);
    PlayerArmament_ClearStores_(&d_->armament);
    if (model_) PELDESTROYOBJECT(model_);
    EffectsTest::TearDown();
  }

  // Hangs a loadout built by allocating the stores in order.
  void Load(std::initializer_list<uint8_t> stores, int32_t refuel = 0) {
    ArmamentConfiguration c;
    _PlayerArmament_InitialiseConfiguration(&c);
    for (uint8_t s : stores) _iPlayerArmament_AllocatePylonUnit(&c, s);
    PlayerArmament_Reload_(d_, &d_->armament, &c, refuel);
  }
  pelObject* Store(int32_t pylon, int32_t slot) {
    return static_cast<pelObject*>(d_->armament.stores[pylon * 4 + slot]);
  }

  // A tick block of the jet flying level north at the fixture's position.
  PlayerTickBlock Tick(uint32_t time, uint32_t switches = 0) const {
    PlayerTickBlock b{};
    b.time = time;
    b.position[0] = kAt[0];
    b.position[1] = kAt[1];
    b.position[2] = kAt[2];
    b.speed = 400 * 514;
    b.switchWord = switches;
    return b;
  }

  // A target the sensor unit is locked on, at a distance ahead of the jet.
  ObjectId LockedTarget(int unit, int32_t ahead, int32_t below = 0) {
    const ObjectId t = NewTarget(kAt[0], kAt[1] + below, kAt[2] + ahead);
    d_->sensors.units[unit].targetId = t;
    d_->sensors.units[unit].unitFlags |= UNIT_LOCKED;
    return t;
  }

  static constexpr int32_t kAt[3] = {0x1000000, -300000, 0x1000000};
  ObjectId jet_ = OM_NO_OBJECT;
  std::unique_ptr<PlayerData> data_ = std::make_unique<PlayerData>();
  PlayerData* d_ = nullptr;
  pelObject* model_ = nullptr;
};

}  // namespace armtest
