// Stores hung on the demo jet from the generated shapes, and stores let go.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <strings.h>
#include <utility>
#include <vector>

#include "engine/player/stores/armament_fixture.h"
#include "tools/formats/weapon_content.h"

namespace {

using armtest::ArmamentTest;

class StoresTest : public ArmamentTest {};

std::string NameOf(const pelObject* o) { return std::string(o->name, strnlen(o->name, sizeof o->name)); }

TEST_F(StoresTest, RacksHoldUpToThreeStoresAtTheirStations) {
  ArmamentConfiguration c;
  _PlayerArmament_InitialiseConfiguration(&c);
  for (int i = 0; i < 3; ++i) {
    _bPlayerArmament_AddPylonUnit(&c, 3, PUT_MK82);
    _bPlayerArmament_AddPylonUnit(&c, 5, PUT_MK82);
  }
  _bPlayerArmament_AddPylonUnit(&c, 0, PUT_AIM9M);
  model_->data = 0xFFFFFFFF;
  PlayerArmament_Reload_(d_, &d_->armament, &c, 0);

  pelObject* rack = Store(3, 3);
  ASSERT_NE(rack, nullptr);
  EXPECT_EQ(rack->parent, model_);
  EXPECT_EQ(NameOf(rack), "PYLON4");
  // The rack's grip (10 above its origin) sits on the pylon point.
  EXPECT_EQ(rack->y, 20 + 10);
  const char* left[3] = {"MLOAD", "LLOAD", "RLOAD"};
  const char* right[3] = {"MLOAD", "RLOAD", "LLOAD"};
  for (int u = 0; u < 3; ++u) {
    ASSERT_NE(Store(3, u), nullptr);
    EXPECT_EQ(Store(3, u)->parent, rack);
    EXPECT_EQ(NameOf(Store(3, u)), left[u]);
    ASSERT_NE(Store(5, u), nullptr);
    EXPECT_EQ(NameOf(Store(5, u)), right[u]);
  }
  // The store's grip, turned by the station's roll, lies on the station.
  EXPECT_EQ(Store(3, 0)->x, 0);
  EXPECT_EQ(Store(3, 0)->y, qorfmt::kRackDepth + 15);
  EXPECT_EQ(Store(3, 1)->roll, static_cast<uint16_t>(-qorfmt::kRackSideRoll));
  EXPECT_EQ(Store(3, 2)->roll, qorfmt::kRackSideRoll);
  // A single store hangs straight on its pylon, with no rack.
  ASSERT_NE(Store(0, 0), nullptr);
  EXPECT_EQ(Store(0, 3), nullptr);
  EXPECT_EQ(Store(0, 0)->y, 20 + 15);
  // Pylon bits 1 to 7 follow what hangs: 3 and 5 carry, the others were
  // cleared; pylons 0 and 8 have no bit.
  EXPECT_EQ(model_->data, (0xFFFFFFFFu & ~(0xFEu << 1)) | 1u << 4 | 1u << 6);
  EXPECT_EQ(std::memcmp(&d_->armament.configuration, &c, sizeof c), 0);

  PlayerArmament_ClearStores_(&d_->armament);
  for (void* s : d_->armament.stores) EXPECT_EQ(s, nullptr);
  EXPECT_EQ(model_->firstChild, nullptr);
  EXPECT_EQ(d_->armament.configuration.pylons[3].store, PUT_NONE);
}

TEST_F(StoresTest, RocketPodsGetStationsOfNineteenRounds) {
  ArmamentConfiguration c;
  _PlayerArmament_InitialiseConfiguration(&c);
  _bPlayerArmament_AddPylonUnit(&c, 2, PUT_LAU3A);
  _bPlayerArmament_AddPylonUnit(&c, 2, PUT_LAU3A);
  PlayerArmament_Reload_(d_, &d_->armament, &c, 0);
  EXPECT_EQ(d_->rocketPods, 2);
  EXPECT_EQ(d_->rockets, 38);
  for (int s = 1; s <= 2; ++s) {
    EXPECT_EQ(d_->stations[s].kind, WS_ROCKET_POD);
    EXPECT_EQ(weaponStationRounds_(&d_->stations[s]), 19);
    EXPECT_EQ(d_->stations[s].interval, 128);
  }
  EXPECT_EQ(Store(2, 1)->roll, 0) << "pods hang level";
  EXPECT_EQ(d_->stations[1].position[1], Store(2, 0)->y);

  // A loadout from outside names far more pods than the racks and the
  // stations hold: three per rack, ten stations.
  for (ArmamentPylon& p : c.pylons) p = {200, PUT_LAU3A, {}};
  PlayerArmament_Reload_(d_, &d_->armament, &c, 0);
  EXPECT_EQ(d_->rocketPods, 10);
  EXPECT_EQ(d_->rockets, 190);
  for (int pylon = 0; pylon < PYLON_COUNT; ++pylon) EXPECT_NE(Store(pylon, 2), nullptr) << pylon;
  // Reloading without data hangs the shapes and leaves the counters alone.
  PlayerArmament_Reload_(nullptr, &d_->armament, &c, 1);
  EXPECT_EQ(d_->rocketPods, 10);
  EXPECT_NE(Store(8, 2), nullptr);
}

TEST_F(StoresTest, FuelPodsFillTheirTanksOnlyWhenRefuelled) {
  const struct {
    int32_t pylon;
    uint8_t store;
    int32_t refuel;
    int tank;
  } cases[] = {{3, PUT_FUEL_WING, 1, 5}, {5, PUT_FUEL_WING, 1, 4}, {4, PUT_FUEL_FUSELAGE, 1, 6},
               {3, PUT_FUEL_WING, 0, -1}};
  for (const auto& t : cases) {
    for (float& f : d_->tankFill) f = 0.25f;
    ArmamentConfiguration c;
    _PlayerArmament_InitialiseConfiguration(&c);
    _bPlayerArmament_AddPylonUnit(&c, t.pylon, t.store);
    PlayerArmament_Reload_(d_, &d_->armament, &c, t.refuel);
    for (int tank : {4, 5, 6}) {
      const float expected = tank == t.tank ? 1.0f : t.refuel ? 0.0f : 0.25f;
      EXPECT_EQ(d_->tankFill[tank], expected) << t.pylon << " tank " << tank;
    }
    EXPECT_NE(Store(t.pylon, 0), nullptr);
  }
}

TEST_F(StoresTest, BadLoadoutsAndMissingShapesHangNothing) {
  ArmamentConfiguration c;
  _PlayerArmament_InitialiseConfiguration(&c);
  c.pylons[1] = {1, 99, {}};
  c.pylons[2] = {1, PUT_NONE2, {}};
  c.pylons[3] = {2, 20, {}};  // MK-83 hangs alone
  c.pylons[6] = {1, 24, {}};  // no "Durandal.3dw" in the folder
  PlayerArmament_Reload_(d_, &d_->armament, &c, 0);
  EXPECT_EQ(Store(1, 0), nullptr);
  EXPECT_EQ(Store(2, 0), nullptr);
  EXPECT_NE(Store(3, 0), nullptr);
  EXPECT_EQ(Store(3, 1), nullptr);
  EXPECT_EQ(Store(6, 0), nullptr);
  EXPECT_NE(Store(6, 3), nullptr) << "the rack hangs though its store is missing";
  EXPECT_EQ(std::memcmp(&d_->armament.configuration, &c, sizeof c), 0);

  // A release from the pylon whose shape is missing counts the unit down and
  // gives no record.
  d_->selectedStore = 24;
  EXPECT_EQ(p_PlayerArmament_ReleaseBomb_(d_), nullptr);
  EXPECT_EQ(d_->armament.configuration.pylons[6].units, 0u);
  EXPECT_EQ(p_PlayerArmament_ReleaseBomb_(d_), nullptr);

  PlayerArmament_Reload_(d_, nullptr, &c, 0);
  PlayerArmament_Reload_(d_, &d_->armament, nullptr, 0);
  PlayerArmament_ClearStores_(nullptr);
}

TEST_F(StoresTest, AReleasedMissileDropsThenBurnsThenIsTakenOver) {
  Load({PUT_AIM9M, PUT_AIM9M});
  d_->selectedStore = PUT_AIM9M;
  d_->state.trueAirspeedKnots = 400.0f;
  pelObject* onPylon0 = Store(0, 0);
  ReleasedStore* r = p_PlayerArmament_ReleaseMissile_(d_);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->store, onPylon0) << "the lowest pylon goes first";
  EXPECT_EQ(Store(0, 0), nullptr);
  EXPECT_EQ(d_->armament.configuration.pylons[0].units, 0u);
  EXPECT_EQ(r->store->parent, nullptr);
  EXPECT_EQ(r->aircraft, model_);
  EXPECT_EQ(r->offset[0], -440);
  EXPECT_NEAR(r->offset[1], 20 + 15, 1);
  EXPECT_EQ(r->dropEnd, 200);
  EXPECT_EQ(r->burnEnd, 1000);
  EXPECT_DOUBLE_EQ(r->startSpeed, 400.0 * 510);
  EXPECT_DOUBLE_EQ(r->finalSpeed, 400.0 * 510 * 1.3);
  EXPECT_NE(r->exhaust, nullptr);
  EXPECT_EQ(d_->releasedMissiles, r);
  const uint32_t handle = releasedStoreHandle_(r);
  EXPECT_NE(handle, 0u);
  EXPECT_EQ(releasedStoreFromHandle_(handle), r);

  const int32_t releasedY = r->store->y;
  int32_t lastY = releasedY;
  int32_t lastZ = r->store->z;
  for (int32_t t = 0; t <= 1040; t += 40) {
    PlayerArmament_UpdateReleasedMissiles_(d_);
    EXPECT_EQ(r->timer, t);
    if (t == 0) continue;
    EXPECT_GT(r->store->z, lastZ) << t;
    if (t < 200) {
      EXPECT_GE(r->store->y, lastY) << "the store falls unpowered at " << t;
      EXPECT_EQ(r->flags, 0) << t;
      EXPECT_EQ(d_->launchSoundTurn, 0u);
    } else if (t < 1000) {
      EXPECT_GT(r->store->y, releasedY) << "it fell before the motor lit";
      EXPECT_EQ(r->store->y, lastY) << t;
      EXPECT_EQ(r->flags, RELEASED_EXHAUST | RELEASED_SOUND_PLAYED) << t;
      EXPECT_EQ(r->exhaust->parent, r->store);
      EXPECT_EQ(d_->launchSoundTurn, 1u) << "one launch sound, at " << t;
    } else {
      EXPECT_EQ(r->flags, RELEASED_EXHAUST | RELEASED_SOUND_PLAYED | RELEASED_BURNT_OUT) << t;
      EXPECT_EQ(r->exhaust, nullptr);
    }
    lastY = r->store->y;
    lastZ = r->store->z;
  }
  // Once the missile has the shape it is no longer moved here; once the
  // missile is gone the record is freed.
  r->flags |= RELEASED_TAKEN_OVER;
  PlayerArmament_UpdateReleasedMissiles_(d_);
  EXPECT_EQ(r->store->z, lastZ);
  r->flags |= RELEASED_GONE;
  PlayerArmament_UpdateReleasedMissiles_(d_);
  EXPECT_EQ(d_->releasedMissiles, nullptr);
  EXPECT_EQ(releasedStoreFromHandle_(handle), nullptr);

  // The second missile, on pylon 8; then none is left.
  ASSERT_NE(p_PlayerArmament_ReleaseMissile_(d_), nullptr);
  EXPECT_EQ(p_PlayerArmament_ReleaseMissile_(d_), nullptr);
}

TEST_F(StoresTest, AReleasedBombFallsUntilTakenOverOrBelowTheGround) {
  Load({PUT_MK82, PUT_MK82});
  d_->selectedStore = PUT_MK82;
  d_->state.trueAirspeedKnots = 300.0f;
  ReleasedBomb* first = p_PlayerArmament_ReleaseBomb_(d_);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(d_->armament.configuration.pylons[5].units, 1u);
  EXPECT_NE(Store(5, 1), nullptr) << "the next bomb stays on the rack";
  ReleasedBomb* second = p_PlayerArmament_ReleaseBomb_(d_);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(d_->releasedBombs, second);
  EXPECT_EQ(second->next, first);

  first->takenOver = 1;
  const int32_t heldY = first->store->y;
  // Just above the ground: the second falls through height zero.
  PELMOVETO(second->store, second->store->x, -100, second->store->z);
  for (int i = 0; i < 40 && d_->releasedBombs == second; ++i) PlayerArmament_UpdateReleasedBombs_(d_);
  EXPECT_EQ(d_->releasedBombs, first);
  EXPECT_EQ(first->next, nullptr);
  EXPECT_EQ(first->store->y, heldY);

  // A record handed to a bomb object is that bomb's to let go, wherever its
  // shape falls.
  first->takenOver = 0;
  ASSERT_NE(releasedBombHandle_(first), 0u);
  PELMOVETO(first->store, first->store->x, 100, first->store->z);
  PlayerArmament_UpdateReleasedBombs_(d_);
  PlayerArmament_UpdateReleasedBombs_(d_);
  EXPECT_EQ(d_->releasedBombs, first);
  EXPECT_EQ(first->gone, 0);
}

}  // namespace

namespace {

// Every store the database names has a shape in the generated content that
// the jet can hold by its grip; the bomb table's shapes (the weapon content)
// are not written again by the store shapes.
TEST_F(StoresTest, TheGeneratedContentHoldsEveryStoreShape) {
  std::vector<std::pair<std::string, qorfmt::Bytes>> files = qorfmt::EffectContentFiles();
  for (auto& f : qorfmt::StoreContentFiles()) files.push_back(std::move(f));
  const std::vector<std::pair<std::string, qorfmt::Bytes>> weapons = qorfmt::WeaponContentFiles();
  for (const auto& f : weapons) files.push_back(f);
  for (const auto& [name, bytes] : files) Put(name, bytes);
  for (size_t i = 0; i < files.size(); ++i)
    for (size_t j = i + 1; j < files.size(); ++j)
      EXPECT_NE(strcasecmp(files[i].first.c_str(), files[j].first.c_str()), 0) << files[i].first << " written twice";
  const auto bombContent = [&](const char* shape) {
    for (const auto& f : weapons)
      if (strcasecmp(f.first.c_str(), shape) == 0) return true;
    return false;
  };
  const auto written = [&](const char* shape) {
    for (const auto& f : files)
      if (strcasecmp(f.first.c_str(), shape) == 0) return true;
    return false;
  };
  for (int32_t e = 0; e < PYLON_UNIT_TYPES; ++e) {
    const char* shape = _p_PlayerArmament_PylonUnitDBEFromEnumeration(e)->shape;
    if (!shape) continue;
    if (e == PUT_MK82 || e == PUT_MK84 || e == 23 || e == PUT_GBU10)
      EXPECT_TRUE(bombContent(shape)) << shape << " is the bomb content's";
    ASSERT_TRUE(written(shape)) << shape;
    pelObject* o = PELLOAD(shape);
    ASSERT_NE(o, nullptr) << shape;
    int32_t grip[3];
    EXPECT_NE(PELGETPOINTPOSITION(o, "PGRIP", grip), nullptr) << shape;
    if (e <= PUT_AGM119A) {
      EXPECT_NE(PELGETPOINTPOSITION(o, "VAPOR", grip), nullptr) << shape;
    }
    PELDESTROYOBJECT(o);
  }
  for (const char* shape : {"TER.3dw", "EXHAUST.3dw", "flare.3dw", "chaff.3dw"}) EXPECT_TRUE(written(shape)) << shape;
}

}  // namespace
