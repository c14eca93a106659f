// The jet's weapons release, driven tick block by tick block.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/objects/object_refs.h"
#include "engine/player/stores/armament_fixture.h"
#include "engine/player/drone_fixture.h"
#include "engine/player/glass/failures.h"
#include "engine/units/weapons/bomb.h"
#include "engine/units/weapons/missile.h"
#include "engine/view/game_view.h"

namespace {

using armtest::ArmamentTest;
using armtest::debris;
using unittest::bombs;
using unittest::bullets;
using unittest::missiles;
using unittest::rockets;

constexpr int32_t kTick = 40;

// Adds to the shared fixture a way to hold buttons over many ticks and a check of the gaps between
// releases. The tests count what was spawned in the capture lists, such as missiles and bombs, and
// not what the weapons code says about itself.
class WeaponsTest : public ArmamentTest {
 protected:
  // Holds the switches from a time for a span, one tick block per tick;
  // returns the times at which `count` grew.
  template <typename Count>
  std::vector<uint32_t> Hold(uint32_t from, uint32_t span, uint32_t switches, Count count) {
    std::vector<uint32_t> at;
    // The end of the span is left out: 3200 ms from 2000 makes 80 ticks, the last at 5160.
    for (uint32_t t = from; t < from + span; t += kTick) {
      const size_t before = count();
      const PlayerTickBlock b = Tick(t, switches);
      QorPlayer_Weapons_(d_, &b);
      // A tick is noted once, however many objects it spawned.
      if (count() > before) at.push_back(t);
    }
    return at;
  }
  static void ExpectGaps(const std::vector<uint32_t>& at, uint32_t above) {
    for (size_t i = 1; i < at.size(); ++i) {
      // A gap has to exceed the interval, but by one tick at most. For 1000 ms that allows 1001 to
      // 1040, so a release that comes late fails as well as one that comes early.
      EXPECT_GT(at[i] - at[i - 1], above);
      EXPECT_LE(at[i] - at[i - 1], above + kTick);
    }
  }
};

TEST_F(WeaponsTest, HeldReleaseKeepsEachFamilysInterval) {
  Load({PUT_AIM9M, PUT_AIM9M, PUT_AIM9M, PUT_AIM9M});
  d_->selectedStore = PUT_AIM9M;
  const ObjectId target = LockedTarget(SENSOR_AIR_TO_AIR, 50000);
  // The missiles leave at 2000, 3040, 4080 and 5120. The tick 1000 ms after a launch is still too
  // early, because the interval has to be exceeded.
  std::vector<uint32_t> at = Hold(2000, 3200, PTS_RELEASE, [] { return missiles.size(); });
  ASSERT_EQ(at.size(), 4u);
  EXPECT_EQ(at[0], 2000u);
  ExpectGaps(at, 1000);
  const MissileSetupBlock& m = missiles[0];
  EXPECT_EQ(m.target, target);
  EXPECT_EQ(m.launcher, jet_);
  EXPECT_EQ(m.missileType, 4u);
  EXPECT_EQ(m.side, 2u);
  EXPECT_EQ(m.speed, 400 * 514);
  EXPECT_EQ(m.position[0], kAt[0] - 440) << "from pylon 0, the store's offset";
  // The handle in the set-up block has to lead back to the released record, and the store in it no
  // longer has a parent, so it has come off the jet.
  ReleasedStore* store = releasedStoreFromHandle_(m.releasedStore);
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->store->parent, nullptr);

  // Bombs: one per 800 ms.
  Load({PUT_MK82, PUT_MK82, PUT_MK82, PUT_MK82});
  // Mode 2 keeps the bomb cue out of this part; only mode 3 waits for it.
  d_->masterMode = 2;
  d_->selectedStore = PUT_MK82;
  // The bombs fall at 10000, 10840, 11680 and 12520, and a fifth would come at 13360, after the
  // span has ended.
  at = Hold(10000, 3000, PTS_RELEASE, [] { return bombs.size(); });
  ASSERT_EQ(at.size(), 4u);
  ExpectGaps(at, 800);
  EXPECT_EQ(bombs[0].bombType, 0u);
  EXPECT_EQ(bombs[0].target, OM_NO_OBJECT);
  EXPECT_EQ(bombs[0].owner, jet_);
  EXPECT_NE(releasedBombFromHandle_(bombs[0].releasedStore), nullptr);

  // Decoys: a pair per 400 ms, to each side of the heading.
  d_->flares = 25;
  std::vector<uint32_t> pairs;
  // The dispenser is called directly, because QorPlayer_Weapons_ does not handle countermeasures.
  // Pairs leave at 20000, 20440, 20880 and 21320.
  for (uint32_t t = 20000; t < 21600; t += kTick) {
    const size_t before = debris.size();
    const PlayerTickBlock b = Tick(t);
    QorPlayer_DispenseCountermeasure_(d_, &b, COUNTERMEASURE_FLARES);
    if (debris.size() > before) {
      EXPECT_EQ(debris.size() - before, 2u);
      pairs.push_back(t);
    }
  }
  ExpectGaps(pairs, 400);
  EXPECT_EQ(pairs.size(), 4u);
  // Each pair takes one from the stock, so four pairs leave 21 of 25.
  EXPECT_EQ(d_->flares, 21);
  EXPECT_NE(d_->controlWord & PCW_COUNTERMEASURE_RELEASED, 0u);
  EXPECT_EQ(debris[0].type, COUNTERMEASURE_FLARES);
  EXPECT_EQ(debris[0].yaw, 0x3FFF);
  EXPECT_EQ(debris[1].yaw, -0x3FFF);
  EXPECT_EQ(debris[0].timeLimit, 0x1800);
  EXPECT_EQ(debris[0].speed, 10000);
  EXPECT_STREQ(OM_p_cGetStringFromRef_(static_cast<int32_t>(debris[0].shape)), "flare.3dw");
}

TEST_F(WeaponsTest, AnEmptyDispenserAsksForItsVoiceOnEveryPress) {
  // The last unit in stock still gives a full pair of decoys.
  d_->chaff = 1;
  PlayerTickBlock b = Tick(1000);
  QorPlayer_DispenseCountermeasure_(d_, &b, COUNTERMEASURE_CHAFF);
  EXPECT_EQ(debris.size(), 2u);
  EXPECT_EQ(debris[0].turnRate, 6000);
  EXPECT_STREQ(OM_p_cGetStringFromRef_(static_cast<int32_t>(debris[0].shape)), "chaff.3dw");
  d_->controlWord = 0;
  // 500 ms after the first press the 400 ms interval is over, so this press gets as far as the
  // empty stock. The control word was cleared before it, so the exact compare also proves that no
  // release was reported.
  b = Tick(1500);
  QorPlayer_DispenseCountermeasure_(d_, &b, COUNTERMEASURE_CHAFF);
  EXPECT_EQ(debris.size(), 2u);
  EXPECT_EQ(d_->controlWord, PCW_DISPENSER_EMPTY);
}

TEST_F(WeaponsTest, BombsNeedLessThanFortyFiveDegreesOfBank) {
  const struct {
    int32_t bank;
    bool released;
  } cases[] = {{0x2000, false}, {-0x2000, false}, {0x1FFF, true}, {-0x1FFF, true}, {0x7000, false}};
  uint32_t time = 5000;
  for (const auto& c : cases) {
    // Each case gets a fresh bomb and comes 1000 ms after the one before, more than the 800 ms
    // interval, so the bank alone decides.
    Load({PUT_MK82});
    d_->masterMode = 2;
    d_->selectedStore = PUT_MK82;
    d_->refusal = 0;
    bombs.clear();
    PlayerTickBlock b = Tick(time, PTS_RELEASE);
    // The block holds the angle unsigned: -0x2000 is stored as 0xE000 and read back as signed.
    b.angles[2] = static_cast<uint16_t>(c.bank);
    QorPlayer_Weapons_(d_, &b);
    EXPECT_EQ(bombs.size(), c.released ? 1u : 0u) << c.bank;
    EXPECT_EQ(d_->refusal, c.released ? 0 : 1) << c.bank;
    if (!c.released) {
      EXPECT_EQ(d_->refusalTime, static_cast<int32_t>(time));
    }
    time += 1000;
  }

  // The refusal shows until 500 ms after it while the button is up.
  const uint32_t refused = static_cast<uint32_t>(d_->refusalTime);
  for (uint32_t t = refused + kTick; t <= refused + 560; t += kTick) {
    const PlayerTickBlock b = Tick(t);
    QorPlayer_Weapons_(d_, &b);
    // The ticks fall on multiples of 40, so the refusal is still up at 480 ms and gone at 520.
    EXPECT_EQ(d_->refusal, t - refused > 500 ? 0 : 1) << t - refused;
  }
}

TEST_F(WeaponsTest, GuidedBombsWaitForTheCue) {
  Load({26, 26});
  d_->masterMode = 3;
  d_->selectedStore = 26;
  // The impact is predicted from the published speed and pose and not from the tick block, so both
  // are set by hand here. The prediction below uses the same values and row 4, the row of store
  // 26.
  d_->publishedSpeed = 400 * 514;
  std::memcpy(d_->publishedPose.position, kAt, sizeof kAt);
  int32_t impact[3];
  bombPredictImpact_(d_->publishedPose.position, d_->publishedPose.angles, d_->publishedSpeed, impact, 4);
  const ObjectId target = LockedTarget(SENSOR_AIR_TO_GROUND, 0);
  GameObject3D* t = Object3D(target);
  const struct {
    int32_t off;
    bool released;
  } cases[] = {{7600, false}, {7400, true}};
  uint32_t time = 3000;
  for (const auto& c : cases) {
    // The target is moved along x only and stays at the height of the impact, so the offset is the
    // whole distance: 7600 lies outside the 7500 units of the cue and 7400 inside.
    _pelMoveTo(&t->object, impact[0] + c.off, impact[1], impact[2]);
    PlayerTickBlock b = Tick(time, PTS_RELEASE);
    QorPlayer_Weapons_(d_, &b);
    EXPECT_EQ(bombs.size(), c.released ? 1u : 0u) << c.off;
    EXPECT_EQ((d_->controlWord & PCW_BOMB_CUE) != 0, c.released) << c.off;
    EXPECT_EQ(d_->refusal, 0) << "no cue is not a refusal";
    time += 1000;
  }
  ASSERT_EQ(bombs.size(), 1u);
  EXPECT_EQ(bombs[0].target, target);
  EXPECT_EQ(bombs[0].bombType, 4u);

  // Without a lock there is no guided release.
  d_->sensors.units[SENSOR_AIR_TO_GROUND].unitFlags = 0;
  PlayerTickBlock b = Tick(time, PTS_RELEASE);
  QorPlayer_Weapons_(d_, &b);
  EXPECT_EQ(bombs.size(), 1u);
}

TEST_F(WeaponsTest, RocketPodsFireInTurn) {
  Load({PUT_LAU3A, PUT_LAU3A, PUT_LAU3A});
  ASSERT_EQ(d_->rocketPods, 3);
  d_->selectedStore = PUT_LAU3A;
  std::vector<int> firing;
  for (uint32_t t = 1000; t < 2000; t += kTick) {
    // Entry 0 stays unused, since station 0 is the cannon and the pods are stations 1 to 3.
    int32_t before[4];
    for (int s = 1; s <= 3; ++s) before[s] = weaponStationRounds_(&d_->stations[s]);
    const PlayerTickBlock b = Tick(t, PTS_RELEASE);
    QorPlayer_Weapons_(d_, &b);
    // The pod that fired is found by its falling round count, not by reading whose turn it is.
    for (int s = 1; s <= 3; ++s)
      if (weaponStationRounds_(&d_->stations[s]) < before[s]) firing.push_back(s);
  }
  ASSERT_GE(firing.size(), 4u);
  // After the third pod the turn goes back to the first.
  EXPECT_EQ(std::vector<int>(firing.begin(), firing.begin() + 4), (std::vector<int>{1, 2, 3, 1}));
  // Each salvo takes one round off the total and adds one entry to the captured bullets.
  EXPECT_EQ(d_->rockets, 57 - firing.size());
  EXPECT_EQ(bullets.size(), firing.size());
}

TEST_F(WeaponsTest, WeaponStepWalksTheModesStores) {
  Load({PUT_AIM9M, PUT_AIM9B, PUT_MK82, PUT_BLU107});
  // Each row sets the mode and the current store, then steps once. In the first, the step from
  // AIM-9M reaches 9, which is not aboard, and 10 becomes the cannon. A direction of 0 asks for
  // the first choice, and a mode without stores of its own gives PUT_NONE.
  const struct {
    uint8_t mode;
    int8_t from;
    int32_t direction;
    int8_t expected;
  } cases[] = {
      {10, PUT_AIM9M, 1, PUT_CANNON},  // no AIM-120: on to the cannon
      {10, PUT_CANNON, 1, PUT_AIM9B},  // then the first missile aboard
      {10, PUT_AIM9B, -1, PUT_CANNON},
      {10, PUT_CANNON, -1, PUT_AIM9M},
      {10, PUT_NONE, 0, PUT_CANNON},
      {5, PUT_NONE, 0, PUT_AIM9B},
      {5, PUT_AIM9B, 1, PUT_AIM9M},
      {5, PUT_AIM9M, 1, PUT_AIM9B},  // wraps past 9
      {2, PUT_MK82, 1, PUT_BLU107},
      {2, PUT_BLU107, 1, PUT_MK82},
      {2, PUT_MK82, -1, PUT_BLU107},
      {3, PUT_NONE, 0, PUT_NONE},
      {9, PUT_NONE, 1, PUT_NONE},
      {6, PUT_NONE, 1, PUT_CANNON},
      {8, PUT_CANNON, 1, PUT_CANNON},  // no rockets aboard
      {1, PUT_AIM9M, 1, PUT_NONE},
  };
  for (const auto& c : cases) {
    d_->masterMode = c.mode;
    d_->selectedStore = c.from;
    EXPECT_EQ(eQorPlayer_CycleStore_(d_, c.direction), c.expected)
        << int{c.mode} << " " << int{c.from} << " " << c.direction;
  }

  // The step requests of the tick block.
  d_->masterMode = 10;
  d_->selectedStore = PUT_AIM9M;
  // Here the result has to be written to the selection as well. The step back comes only 40 ms
  // later and still works, because stepping has no interval.
  PlayerTickBlock b = Tick(100, PTS_STEP_NEXT);
  QorPlayer_Weapons_(d_, &b);
  EXPECT_EQ(d_->selectedStore, PUT_CANNON);
  b = Tick(140, PTS_STEP_PREVIOUS);
  QorPlayer_Weapons_(d_, &b);
  EXPECT_EQ(d_->selectedStore, PUT_AIM9M);

  // Mode 8 toggles between rockets and the cannon; an empty cannon drops out.
  Load({PUT_LAU3A});
  d_->masterMode = 8;
  d_->selectedStore = PUT_NONE;
  EXPECT_EQ(eQorPlayer_CycleStore_(d_, 0), PUT_LAU3A);
  d_->selectedStore = PUT_LAU3A;
  EXPECT_EQ(eQorPlayer_CycleStore_(d_, 1), PUT_CANNON);
  d_->selectedStore = PUT_CANNON;
  EXPECT_EQ(eQorPlayer_CycleStore_(d_, 1), PUT_LAU3A);
  // With the cannon empty, mode 8 has nothing to change to and stays on the rockets, while mode 6,
  // which knows only the cannon, is left with no store.
  weaponStationSetRounds_(&d_->stations[0], 0);
  d_->selectedStore = PUT_LAU3A;
  EXPECT_EQ(eQorPlayer_CycleStore_(d_, 1), PUT_LAU3A);
  d_->masterMode = 6;
  EXPECT_EQ(eQorPlayer_CycleStore_(d_, 1), PUT_NONE);
}

TEST_F(WeaponsTest, TheCannonFiresOnItsButtonUnlessItHasFailed) {
  d_->selectedStore = PUT_MK82;  // button 0 fires whatever is selected
  std::vector<uint32_t> at = Hold(1000, 400, PTS_CANNON, [] { return bullets.size(); });
  EXPECT_GE(at.size(), 5u);
  EXPECT_NE(d_->controlWord & PCW_CANNON_FIRING, 0u);
  EXPECT_NE(d_->view.object.data & PVIEW_MUZZLE_FLASH, 0u);

  // The gun fails while firing: it stops and stays silent.
  d_->failures[FAIL_GUN] = 1;
  at = Hold(1400, 400, PTS_CANNON, [] { return bullets.size(); });
  EXPECT_TRUE(at.empty());
  EXPECT_EQ(d_->controlWord & PCW_CANNON_FIRING, 0u);
  EXPECT_EQ(d_->view.object.data & PVIEW_MUZZLE_FLASH, 0u);

  // The release button fires the cannon when it is selected, never on the
  // ground.
  d_->failures[FAIL_GUN] = 0;
  d_->selectedStore = PUT_CANNON;
  EXPECT_FALSE(Hold(2000, 200, PTS_RELEASE, [] { return bullets.size(); }).empty());
  // Both buttons are held with the cannon selected, so each way to fire it has to be blocked by
  // the ground flag.
  PlayerTickBlock b = Tick(3000, PTS_CANNON | PTS_RELEASE);
  b.stateFlags = PTF_ON_GROUND;
  const size_t before = bullets.size();
  // The same block is used again, so its time has to be moved on by hand.
  for (int i = 0; i < 5; ++i, b.time += kTick) QorPlayer_Weapons_(d_, &b);
  EXPECT_EQ(bullets.size(), before);
}

TEST_F(WeaponsTest, MissilesNeedALockInRange) {
  Load({PUT_AIM9M, PUT_AIM9M});
  d_->selectedStore = PUT_AIM9M;
  // Row 4 is the missile row of the AIM-9M.
  const uint32_t maxRange = missileMaxRange_(4);
  // 100 units beyond the greatest range, so the launch is refused although the lock is good.
  const ObjectId far = LockedTarget(SENSOR_AIR_TO_AIR, static_cast<int32_t>(maxRange) + 100);
  PlayerTickBlock b = Tick(5000, PTS_RELEASE);
  QorPlayer_Weapons_(d_, &b);
  EXPECT_TRUE(missiles.empty());
  EXPECT_EQ(d_->refusal, 1);
  EXPECT_EQ(d_->armament.configuration.pylons[0].units, 1u) << "a refused launch keeps the store";

  // Too close: the unsigned compare refuses below the least range too.
  const int32_t least = missileMinRange_(4);
  _pelMoveTo(&Object3D(far)->object, kAt[0], kAt[1], kAt[2] + least / 2);
  b.time += 2000;
  QorPlayer_Weapons_(d_, &b);
  EXPECT_TRUE(missiles.empty());

  // Unlocked, or locked on nothing live: nothing at all happens.
  d_->refusal = 0;
  // Brought back within range first, so that distance cannot be the reason for what follows. The
  // refusal was cleared too, which lets the later check show that a missing lock does not set it.
  _pelMoveTo(&Object3D(far)->object, kAt[0], kAt[1], kAt[2] + 30000);
  d_->sensors.units[SENSOR_AIR_TO_AIR].unitFlags = 0;
  b.time += 2000;
  QorPlayer_Weapons_(d_, &b);
  EXPECT_TRUE(missiles.empty());
  d_->sensors.units[SENSOR_AIR_TO_AIR].unitFlags = UNIT_LOCKED;
  d_->sensors.units[SENSOR_AIR_TO_AIR].targetId = OM_NO_OBJECT;
  // The time does not need to move on: a launch that fails its checks leaves the launch time
  // unstamped, so the interval stays open.
  QorPlayer_Weapons_(d_, &b);
  EXPECT_TRUE(missiles.empty());
  EXPECT_EQ(d_->refusal, 0);

  // In range: launched, and the local player's weapon camera follows it.
  d_->sensors.units[SENSOR_AIR_TO_AIR].targetId = far;
  // The camera follows a weapon only if the jet belongs to the local player. The id is put back at
  // the end, so later tests do not run as the local player.
  GameView_LocalPlayerId = jet_;
  GameView_WeaponCameraObject = OM_NO_OBJECT;
  QorPlayer_Weapons_(d_, &b);
  ASSERT_EQ(missiles.size(), 1u);
  EXPECT_EQ(d_->weaponTimes[WEAPON_TIME_LAUNCH], static_cast<int32_t>(b.time));
  EXPECT_NE(GameView_WeaponCameraObject, OM_NO_OBJECT);
  GameView_LocalPlayerId = OM_NO_OBJECT;
}

TEST(WeaponRows, StoresMapToMissileAndBombRows) {
  // The rows are written out again and not taken from the code, so a change to a table has to be
  // made here as well.
  const int32_t missileRows[] = {12, 13, 14, 15, 0, 1, 2, 3, 4, 22, 23, 25, 24, 24, 24, 26, 27};
  for (int32_t s = 0; s <= 16; ++s) EXPECT_EQ(QorPlayer_MissileTypeOfStore_(s), missileRows[s]) << s;
  // Stores 17 and 18 are neither missiles nor bombs and get the no-row answer from both functions,
  // as do negative numbers and those past the end.
  for (int32_t s : {-1, 17, 18, 19, 30, 200}) EXPECT_EQ(QorPlayer_MissileTypeOfStore_(s), 31) << s;
  const int32_t bombRows[] = {0, 1, 2, 8, 10, 6, 3, 4, 5};
  for (int32_t s = 19; s <= 27; ++s) EXPECT_EQ(QorPlayer_BombTypeOfStore_(s), bombRows[s - 19]) << s;
  for (int32_t s : {-1, 0, 17, 18, 28, 30}) EXPECT_EQ(QorPlayer_BombTypeOfStore_(s), 12) << s;
}

}  // namespace

namespace {

using dronetest::droneClass;

// The jet in flight fires an AIM-9M at a locked drone ahead: the store drops
// off the rail, the missile takes it over, flies to the drone and destroys
// it, and the released record is freed.
TEST_F(WeaponsTest, AnAirborneJetsMissileDestroysADrone) {
  // Puts in the real missile set-up, because this missile has to fly and hit, not just be
  // recorded.
  missileClass.handlers[OMSlot::Setup] = missileSetup_;
  Load({PUT_AIM9M, PUT_AIM9M});
  d_->selectedStore = PUT_AIM9M;
  d_->state.trueAirspeedKnots = 400.0f;
  const ObjectId drone = _OM_idCreateObject(OM_CreateClass_(&droneClass));
  _OM_MakeActive(drone);
  GameObject3D* o = OM_Object3DOf(_OM_HandlerHeap[OM_HeapIndexOf(drone)].data);
  // The drone needs a kind, hit points, a place and an entry with the collision code before the
  // missile can find and destroy it.
  o->kind = 4;
  o->hitPoints = 50;
  _pelMoveTo(&o->object, kAt[0], kAt[1], kAt[2] + 60000);
  _colAddMe(reinterpret_cast<CollisionObject*>(o));
  d_->sensors.units[SENSOR_AIR_TO_AIR].targetId = drone;
  d_->sensors.units[SENSOR_AIR_TO_AIR].unitFlags = UNIT_LOCKED;

  uint32_t t = 2000;
  bool launched = false;
  // Up to 20 seconds of flight, 500 ticks, ending as soon as the drone is gone.
  for (; t < 22000 && OM_IsLive(drone); t += kTick) {
    // The button is let go after the launch. Held down, it would fire the second missile, which
    // has to be left on pylon 8.
    const PlayerTickBlock b = Tick(t, launched ? 0u : uint32_t{PTS_RELEASE});
    QorPlayer_Weapons_(d_, &b);
    // A released record on the jet is the sign that the store has left its pylon.
    launched = launched || d_->releasedMissiles != nullptr;
    PlayerArmament_UpdateReleasedMissiles_(d_);
    PlayerArmament_GridUpdateReleased_(d_);
    _OM_DoAI(kTick);
  }
  ASSERT_TRUE(launched);
  EXPECT_FALSE(OM_IsLive(drone)) << "the drone survived " << t - 2000 << " ms";
  // The launch takes its missile from pylon 0, unlike _bPlayerArmament_FreePylonUnit, which would
  // take the one on pylon 8 first.
  EXPECT_EQ(d_->armament.configuration.pylons[0].units, 0u);
  EXPECT_EQ(d_->armament.configuration.pylons[8].units, 1u) << "one missile was enough";
  // The record may outlive the hit by some ticks, so up to 100 more are allowed for it to go. The
  // weapons are not run here, so no new record can appear.
  for (int i = 0; i < 100 && d_->releasedMissiles; ++i) {
    PlayerArmament_UpdateReleasedMissiles_(d_);
    _OM_DoAI(kTick);
  }
  EXPECT_EQ(d_->releasedMissiles, nullptr) << "the missile is gone and its record freed";
}

}  // namespace
