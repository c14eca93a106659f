// Weapon stations: the rhythm of fire, rounds, what each kind spawns where,
// stores, attach names and the gun types.
#include <gtest/gtest.h>

#include "platform/dsound.h"
#include "platform/dynlib.h"
#include "testing/test_window.h"

#include <string>

#include "engine/objects/vector_maths.h"
#include "engine/units/units_fixture.h"

namespace {

using unittest::bombs;
using unittest::bullets;
using unittest::missiles;
using unittest::rockets;

// The tests build weapon stations on an owner object, step them tick by tick, and check what each
// step spawns. Spawned bullets, bombs, rockets and missiles are read back from the lists shared
// through unittest, so a test looks at the set-up blocks a station filled in rather than at flying
// objects. Stations are made by position, at a named point or from a gun type, then driven by
// weaponStationUpdate_ or weaponNotFire_. The tick length is a global that Rhythm sets before it
// steps a station. Store shapes have to be put in place before the station that loads them is
// made.
constexpr int32_t kOrigin[3] = {0, 0, 0};
constexpr uint16_t kLevel[3] = {0, 0, 0};

// Each test gets its own fixture and so a fresh owner. Station passes damage 40 and sound class 2
// to every station it makes, which is why those numbers return in the expectations.
class StationTest : public unittest::UnitsTest {
 protected:
  // The base set-up runs first, so the owner is created in a world that is already prepared.
  void SetUp() override {
    UnitsTest::SetUp();
    owner = NewOwner();
  }
  // A station of a kind at the owner's origin.
  WeaponStation Station(uint8_t kind, int32_t interval, uint32_t typeValue = 800000) {
    // The record starts zeroed, so a field that the init leaves alone reads as zero. The station
    // is returned by value, but its owner, store and channel are not duplicated with it.
    WeaponStation s{};
    weaponStationInit_(Object(owner), &s, kind, kOrigin, kLevel, 40, interval, 2, typeValue);
    return s;
  }
  // A small store shape under the name.
  void PutStore(const std::string& name) {
    // The shape has to exist before the station is made, because a pylon loads its store during
    // init and keeps a null store when the file is not found.
    qorfmt::ShapeFile shape;
    shapetest::AddCube(shape.Level(0x7FFFFFFE), 20);
    Put(name, shape);
  }
  ObjectId owner = OM_NO_OBJECT;
};

// Which of `updates` trigger-held ticks of `tick` ms spend a shot.
std::string Rhythm(WeaponStation* s, int32_t tick, int updates) {
  // The tick length is a global and keeps this value after the call, so later direct calls of
  // weaponStationUpdate_ run at the last tick given here.
  OM_TickLength = tick;
  std::string shots;
  for (int i = 0; i < updates; ++i) {
    const size_t before = bullets.size();
    weaponStationUpdate_(s, 0);
    // Only new bullets count as a shot. A bomb, rocket or missile leaving the station still shows
    // as '.', so tests of those kinds look at their own lists.
    shots += bullets.size() > before ? 'x' : '.';
  }
  return shots;
}

// A step takes the tick off the timer and fires only once the timer is below zero, then restarts
// it at the full interval without carrying over the remainder. With 64 ms at 40 ms ticks it runs
// 64, 24, -16, so every second step fires.
TEST_F(StationTest, FiresOnceTheIntervalHasRunOut) {
  struct Case {
    int32_t interval, tick;
    const char* shots;
  };
  // The pair 40 and 39 at 40 ms ticks marks the boundary: 40 - 40 = 0 does not fire yet, while 39
  // - 40 = -1 fires at once. At 100 ms, ticks of 32 run 68, 36, 4, -28, so the fourth step is the
  // first shot.
  for (const Case& c : {Case{64, 40, ".x.x.x"}, Case{0, 40, "xxxxxx"}, Case{100, 40, "..x..x"},
                        Case{100, 32, "...x..."}, Case{40, 40, ".x.x.x"}, Case{39, 40, "xxxxxx"}}) {
    WeaponStation s = Station(WS_RAPID_GUN, c.interval);
    EXPECT_EQ(Rhythm(&s, c.tick, static_cast<int>(std::string(c.shots).size())), c.shots)
        << c.interval << " ms at " << c.tick << " ms ticks";
  }
}

// With the trigger released the timer runs 100, 60, 20, -20 and is set back to 100 without a shot.
// Pressing the trigger then has to wait out a whole interval, hence the two silent steps before
// the shot.
TEST_F(StationTest, TheReleasedTriggerKeepsTheTimerCycling) {
  WeaponStation s = Station(WS_RAPID_GUN, 100);
  weaponNotFire_(&s);
  EXPECT_EQ(s.timer, 60);
  weaponNotFire_(&s);
  weaponNotFire_(&s);
  EXPECT_EQ(s.timer, 100) << "-20 restarts at the interval";
  EXPECT_EQ(Rhythm(&s, 40, 3), "..x");
}

TEST_F(StationTest, TheStepThatSpendsTheLastRoundFiresNothing) {
  // The gun's looping sound is heard through the sound manager, started on
  // the test sink with the sound tests' libraries.
  qortest::TestWindow window;
  const std::string programDir = plat::ProgramDir();
  // The directory is switched before smSoundInit_, and the old one is kept in programDir so that
  // it can be put back at the end.
  plat::SetProgramDirForTesting(programDir + "/sound_tests");
  plat::UseSoundSinkForTesting(true);
  ASSERT_EQ(smSoundInit_(), SM_INIT_OK);
  ASSERT_EQ(smSelectWindow_(window.handle()), 1);
  // Class 2 is the sound class that Station hands to the init. It is requested and loaded before
  // the station is made, whose channel must not be null below.
  smRequestSoundClass_(2);
  smLoadSoundClasses_();
  // The destructor undoes the sound set-up even when the ASSERT on the channel returns early. As a
  // later local it is destroyed before the window, so the sound is closed while the window still
  // exists.
  struct SoundOff {
    std::string dir;
    ~SoundOff() {
      smSoundClose_();
      smClearSoundClasses_();
      smFreeSoundLibrary_();
      plat::UseSoundSinkForTesting(false);
      plat::SetProgramDirForTesting(dir);
    }
  } soundOff{programDir};

  // Interval 0 makes every step spend a round. Of three rounds the first two steps fire, and the
  // third takes the count from 1 to 0, spawns nothing and stops the sound.
  WeaponStation s = Station(WS_RAPID_GUN, 0);
  ASSERT_NE(s.channel, nullptr);
  weaponStationSetRounds_(&s, 3);
  EXPECT_EQ(Rhythm(&s, 40, 2), "xx");
  EXPECT_EQ(smIsSoundPlaying_(s.channel), 1u);
  EXPECT_EQ(Rhythm(&s, 40, 1), ".");
  EXPECT_EQ(weaponStationRounds_(&s), 0);
  EXPECT_EQ(smIsSoundPlaying_(s.channel), 0u) << "the looping sound stops";
  // With no rounds left a step returns before it touches the timer, so five more held ticks must
  // leave it as it was.
  const int32_t frozen = s.timer;
  EXPECT_EQ(Rhythm(&s, 40, 5), ".....");
  EXPECT_EQ(s.timer, frozen) << "nothing runs any more";

  // A station that is never given rounds reports -1, and four shots do not count it down.
  WeaponStation unlimited = Station(WS_GUN, 0);
  EXPECT_EQ(Rhythm(&unlimited, 40, 4), "xxxx");
  EXPECT_EQ(weaponStationRounds_(&unlimited), -1);
}

TEST_F(StationTest, EmptyAndDummyStationsSpawnNothingButCountRounds) {
  // At 40 ms and 40 ms ticks the timer runs 0, -40, 0, -40, so the second and fourth steps each
  // spend a round and 3 becomes 1, although no bullet appears.
  for (uint8_t kind : {WS_NONE, WS_DUMMY}) {
    WeaponStation s = Station(kind, 40);
    weaponStationSetRounds_(&s, 3);
    EXPECT_EQ(Rhythm(&s, 40, 4), "....");
    EXPECT_EQ(s.rounds, 1) << "two steps spent rounds";
  }
  EXPECT_TRUE(bombs.empty() && rockets.empty() && missiles.empty());

  WeaponStation dummy{};
  weaponStationInitKind9_(Object(owner), &dummy);
  EXPECT_EQ(dummy.kind, WS_DUMMY);
  EXPECT_EQ(dummy.userCounter, 1);
  EXPECT_EQ(dummy.damage, 2000u);
  EXPECT_EQ(dummy.interval, 0);
}

// The bullet of each gun kind: its flags, life and looks.
TEST_F(StationTest, EachGunKindSpawnsItsBullet) {
  struct Case {
    uint8_t kind;
    uint32_t drawn, burst;
    int32_t life;
    uint32_t cannon, rocket;
  };
  // The launch value 777 reaches only the life of WS_TIMED_GUN; the other kinds have a fixed life
  // of 12000 or 3000 whatever the caller passes.
  for (const Case& c : {Case{WS_GUN, 1, 1, 12000, 0, 0}, Case{WS_RAPID_GUN, 1, 0, 3000, 0, 0},
                        Case{WS_TIMED_GUN, 0, 1, 777, 0, 0}, Case{WS_ROCKET_POD, 1, 1, 12000, 0, 1},
                        Case{WS_AIR_CANNON, 1, 0, 3000, 1, 0}}) {
    // The list grows over the loop, so it is emptied for each kind; otherwise bullets[0] would
    // stay the first kind's bullet.
    bullets.clear();
    WeaponStation s = Station(c.kind, 0, 700000);
    // Only a launched missile has an id to return, so a gun that has just fired still gives
    // OM_NO_OBJECT.
    EXPECT_EQ(weaponStationUpdate_(&s, 777), OM_NO_OBJECT);
    ASSERT_EQ(bullets.size(), 1u) << int(c.kind);
    const BulletSetupBlock& b = bullets[0];
    EXPECT_EQ(b.owner, owner);
    EXPECT_EQ(b.speed, 700000u);
    EXPECT_EQ(b.damage, 40u);
    EXPECT_EQ(b.drawn, c.drawn) << int(c.kind);
    EXPECT_EQ(b.burst, c.burst) << int(c.kind);
    EXPECT_EQ(b.life, c.life) << int(c.kind);
    EXPECT_EQ(b.cannonLook, c.cannon) << int(c.kind);
    EXPECT_EQ(b.rocketLook, c.rocket) << int(c.kind);
  }
}

// Muzzle positions go through the owner's rotation; the bullet's angles are
// the owner's, turned by the station's yaw alone with a 16-bit wrap, or
// combined with the station's full angles.
TEST_F(StationTest, BulletsLeaveFromTheMuzzleInTheWeaponsDirection) {
  // Angles are 16-bit with 65536 to the full turn, so a yaw of 16384 is a quarter turn.
  const ObjectId turned = NewOwner(1000, -2000, 3000, 0, 16384, 0);
  Object(turned)->side = 7;
  const int32_t muzzle[3] = {0, 0, 500};
  struct Case {
    uint16_t local[3];
    uint16_t expected[3];
  };
  uint16_t combined[3];
  const uint16_t pitched[3] = {3000, 2000, 0};
  const uint16_t own[3] = {0, 16384, 0};
  matrixCombineAngles_(combined, pitched, own);
  // A yaw of 60000 on top of 16384 makes 76384, which wraps to 10848. The third case has pitch as
  // well, so its expected angles come from matrixCombineAngles_ instead of a plain sum.
  for (const Case& c : {Case{{0, 0, 0}, {0, 16384, 0}}, Case{{0, 60000, 0}, {0, 10848, 0}},
                        Case{{3000, 2000, 0}, {combined[0], combined[1], combined[2]}}}) {
    bullets.clear();
    WeaponStation s{};
    weaponStationInit_(Object(turned), &s, WS_GUN, muzzle, c.local, 40, 0, 2, 800000);
    weaponStationUpdate_(&s, 0);
    ASSERT_EQ(bullets.size(), 1u);
    const BulletSetupBlock& b = bullets[0];
    // A quarter turn of yaw points the muzzle's forward offset along x.
    EXPECT_NEAR(b.position[0], 1000 + 500, 1);
    EXPECT_EQ(b.position[1], -2000);
    EXPECT_NEAR(b.position[2], 3000, 1);
    EXPECT_EQ(b.side, 7u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(b.angles[i], c.expected[i]) << i;
  }
}

TEST_F(StationTest, BombsFallAlongTheOwnersFlightDirection) {
  const ObjectId bomber = NewOwner(0, -5000, 0);
  unittest::OwnerData* data = Data(bomber);
  // Directions are unit vectors scaled to 32767: 16384 is a half, the sine of 30 degrees, and
  // 28377 is its cosine, 0.866. The y axis points down, so a positive y component dives.
  data->direction[0] = 0;
  data->direction[1] = 16384;  // diving at 30 degrees, heading along z
  data->direction[2] = 28377;
  WeaponStation bay{};
  const int32_t below[3] = {0, 100, 0};
  weaponStationInit_(Object(bomber), &bay, WS_BOMB_BAY, below, kLevel, 0, 0, 0, 3);
  weaponStationSetTarget_(&bay, 1234, 9);
  EXPECT_EQ(bay.target, 0u) << "a bay keeps no target";
  // The interval is 0, so both updates drop a bomb. The launch value 250 becomes the release
  // speed.
  weaponStationUpdate_(&bay, 250);
  weaponStationUpdate_(&bay, 250);
  ASSERT_EQ(bombs.size(), 2u) << "a bay drops at every shot";
  const BombSetupBlock& b = bombs[0];
  EXPECT_NEAR(b.position[1], -4900, 1);  // the unit matrix's 32767 is one short
  // The expected pitch and yaw come from the direction vector, not from the owner's own angles,
  // which are level here. The bomb has to follow the path of flight.
  uint16_t aligned[2];
  _pelAlign(aligned, nullptr, data->direction);
  EXPECT_EQ(b.pitch, aligned[0]);
  EXPECT_EQ(b.yaw, aligned[1]);
  EXPECT_EQ(b.roll, 0);
  EXPECT_EQ(b.speed, 250);
  EXPECT_EQ(b.bombType, 3u);
  EXPECT_EQ(b.owner, bomber);
  EXPECT_EQ(b.releasedStore, 0u);
}

// A store on a pylon leaves once: the bomb goes with the shape's removal,
// later shots find no store.
TEST_F(StationTest, AStoreLeavesOnce) {
  PutStore("Mk-84.3dw");
  // Type value 2 is the bomb type, and it selects the Mk-84 shape put in place just before.
  WeaponStation pylon = Station(WS_PYLON_BOMB, 0, 2);
  ASSERT_NE(pylon.store, nullptr);
  EXPECT_EQ(pylon.store->parent, &Object(owner)->object);
  EXPECT_EQ(PELGETRENDERMETHOD(pylon.store) & 0xC0E0, 0x8080u);
  weaponStationSetTarget_(&pylon, 555, 1);
  EXPECT_EQ(pylon.target, 555u);
  // The '.' does not mean that nothing left: Rhythm watches bullets, and the drop shows up in
  // bombs on the next line.
  EXPECT_EQ(Rhythm(&pylon, 40, 1), ".");
  ASSERT_EQ(bombs.size(), 1u);
  EXPECT_EQ(bombs[0].target, 555u);
  EXPECT_EQ(pylon.store, nullptr);
  EXPECT_EQ(Object(owner)->object.firstChild, nullptr) << "the store shape is gone";
  weaponStationUpdate_(&pylon, 0);
  EXPECT_EQ(bombs.size(), 1u);

  // A missing shape file leaves the station without a store: it never fires.
  WeaponStation missing = Station(WS_PYLON_BOMB, 0, 0);
  EXPECT_EQ(missing.store, nullptr);
  weaponStationUpdate_(&missing, 0);
  EXPECT_EQ(bombs.size(), 1u);
}

TEST_F(StationTest, AMissileOnARailLeavesAtTheFirstUpdate) {
  PutStore("Aim-9.3dw");
  const ObjectId launcher = NewOwner(100, 200, 300);
  const int32_t rail[3] = {50, 0, 0};
  const uint16_t toed[3] = {0, 1000, 0};
  WeaponStation s{};
  weaponStationInit_(Object(launcher), &s, WS_RAIL_MISSILE, rail, toed, 0, 5000, 0, 1);
  // A rail made by position drops the 5000 ms it was given, so the missile can go at the first
  // update. A rail at a named point keeps its interval, as StoresAtNamedPoints checks.
  EXPECT_EQ(s.interval, 0);
  EXPECT_EQ(s.target, OM_NO_OBJECT);
  weaponStationSetTarget_(&s, 4321, 77);
  const ObjectId missile = weaponStationUpdate_(&s, 900);
  EXPECT_TRUE(OM_IsLive(missile));
  ASSERT_EQ(missiles.size(), 1u);
  const MissileSetupBlock& m = missiles[0];
  EXPECT_EQ(m.target, 4321u);
  EXPECT_EQ(m.targetDetail, 77u);
  EXPECT_EQ(m.launcher, launcher);
  EXPECT_NEAR(m.position[0], 150, 1);
  EXPECT_EQ(m.position[1], 200);
  EXPECT_EQ(m.position[2], 300);
  EXPECT_NEAR(m.angles[1], 1000, 16) << "the combined angles keep 12 bits";
  EXPECT_EQ(m.speed, 900);
  EXPECT_EQ(m.missileType, 1u);
  // The spent rail goes on being updated but returns OM_NO_OBJECT, and the list stays at one
  // missile.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(weaponStationUpdate_(&s, 900), OM_NO_OBJECT);
  EXPECT_EQ(missiles.size(), 1u);
}

TEST_F(StationTest, ARocketDropsItsStoreObjectAsItLeaves) {
  PutStore("Mk-82.3dw");
  WeaponStation s = Station(WS_PYLON_ROCKET, 0, 0);
  EXPECT_EQ(s.store, nullptr) << "the owner attaches a rocket's store itself";
  // The shot is due, but without a store no rocket is spawned.
  weaponStationUpdate_(&s, 300);
  EXPECT_TRUE(rockets.empty());
  // The store is loaded and assigned by hand, as the owner would do it; the next update launches
  // the rocket and sets the pointer back to null.
  s.store = _pelLoad("Mk-82.3dw");
  ASSERT_NE(s.store, nullptr);
  weaponStationUpdate_(&s, 300);
  ASSERT_EQ(rockets.size(), 1u);
  EXPECT_EQ(s.store, nullptr);
  EXPECT_EQ(rockets[0].constant, 80000);
  EXPECT_EQ(rockets[0].speed, 300);
  EXPECT_EQ(rockets[0].damage, 40u);
}

// Stores made by position are named by a counter running 1 to 125 that every
// station made by position advances.
TEST_F(StationTest, AttachNamesWrapAfter125) {
  PutStore("Mk-82.3dw");
  const WeaponStation first = Station(WS_PYLON_BOMB, 0, 0);
  ASSERT_NE(first.store, nullptr);
  // The name is a single byte followed by the terminating zero. Since the counter runs from 1 to
  // 125, that byte is never zero itself and the name is never empty.
  const char name = first.store->name[0];
  EXPECT_GE(name, 1);
  EXPECT_LE(name, 125);
  EXPECT_EQ(first.store->name[1], 0);
  // WS_NONE stations have no store but still advance the counter. The first station, these 123 and
  // the next one make 125, so a first name of 10 gives 9 here, and a first name of 1 gives 125.
  for (int i = 0; i < 123; ++i) Station(WS_NONE, 0);
  const WeaponStation beforeWrap = Station(WS_PYLON_BOMB, 0, 0);
  EXPECT_EQ(beforeWrap.store->name[0], name == 1 ? 125 : name - 1);
  // The first store still hangs on the owner under that name, so the 126th
  // goes on another owner.
  WeaponStation again{};
  weaponStationInit_(Object(NewOwner()), &again, WS_PYLON_BOMB, kOrigin, kLevel, 0, 0, 0, 0);
  ASSERT_NE(again.store, nullptr);
  EXPECT_EQ(again.store->name[0], name) << "the 126th station reuses the name";
}

// Stores of AI aircraft hang at named points of the owner's shape.
TEST_F(StationTest, StoresAtNamedPoints) {
  PutStore("Aim-9.3dw");
  qorfmt::ShapeFile plane;
  shapetest::AddCube(plane.Level(0x7FFFFFFE), 100);
  plane.Point("RAIL1", {{300, 20, -40}, 0, 500, 0});
  Put("PLANE.3DW", plane);
  const ObjectId ai = NewOwner();
  ASSERT_EQ(OM_bSetObjectShape_(&Object(ai)->object, "PLANE.3DW"), 1);
  WeaponStation s{};
  // The target is set to a stray value beforehand to show that attaching resets it to
  // OM_NO_OBJECT.
  s.target = 99;
  weaponStationAttachStore_(Object(ai), &s, WS_RAIL_MISSILE, "RAIL1", 0, 3000, 0, 0);
  EXPECT_EQ(s.position[0], 300);
  EXPECT_EQ(s.position[2], -40);
  EXPECT_EQ(s.angles[1], 500);
  EXPECT_EQ(s.interval, 3000) << "a rail at a point keeps its interval";
  EXPECT_EQ(s.target, OM_NO_OBJECT);
  ASSERT_NE(s.store, nullptr);
  EXPECT_STREQ(s.store->name, "RAIL1");

  WeaponStation nowhere{};
  // An unknown point name does not stop the set-up: the station sits at the owner's origin and
  // still takes its projectile speed.
  weaponStationAttachStore_(Object(ai), &nowhere, WS_GUN, "NOPOINT", 10, 100, 2, 600000);
  EXPECT_EQ(nowhere.position[0], 0);
  EXPECT_EQ(nowhere.projectileSpeed, 600000u);
}

// Gun type 4 alone depends on the difficulty level.
TEST_F(StationTest, GunTypesAndTheDifficultyRule) {
  struct Case {
    int32_t level, gunType;
    uint8_t kind;
    int32_t interval, rounds;
    uint32_t speed, damage;
  };
  // Gun type 4 is an air cannon at 200 ms on level 0, a rapid gun at 100 ms on levels 1 and 2, and
  // is held to 50 rounds on level 2. Types 2 and 3 are there to show unlimited rounds on levels 2
  // and 0.
  for (const Case& c : {Case{1, 4, WS_RAPID_GUN, 100, -1, 850000, 40}, Case{0, 4, WS_AIR_CANNON, 200, -1, 850000, 40},
                        Case{2, 4, WS_RAPID_GUN, 100, 50, 850000, 40}, Case{0, 3, WS_RAPID_GUN, 75, -1, 700000, 30},
                        Case{2, 2, WS_RAPID_GUN, 100, -1, 600000, 40}}) {
    SetDifficulty_(c.level);
    WeaponStation s{};
    weaponStationInitGun_(Object(owner), &s, c.gunType, kOrigin, kLevel);
    EXPECT_EQ(s.kind, c.kind) << c.level << "/" << c.gunType;
    EXPECT_EQ(s.interval, c.interval) << c.level << "/" << c.gunType;
    EXPECT_EQ(s.rounds, c.rounds) << c.level << "/" << c.gunType;
    EXPECT_EQ(s.projectileSpeed, c.speed);
    EXPECT_EQ(s.damage, c.damage);
    EXPECT_EQ(s.soundClass, 2);
  }
}

TEST_F(StationTest, OnlyStoreStationsKeepATarget) {
  WeaponStation gun = Station(WS_RAPID_GUN, 0);
  // The preset value tells a call that was ignored from one that wrote something: both the target
  // and its detail must come through unchanged.
  gun.target = 0xFFFF;
  weaponStationSetTarget_(&gun, 42, 3);
  EXPECT_EQ(gun.target, 0xFFFFu);
  EXPECT_EQ(gun.targetDetail, 0u);
}

}  // namespace
