/*
 * Runs debris and torpedoes through creation, set-up and ticks, and checks that weapons and debris
 * without a loadable shape remove themselves. The debris fixture registers a cube as the shape and
 * makes an owner; Drop then creates a debris object, has the owner send its set-up and makes it
 * active. From there a test advances time with _OM_DoAI or sends a contact directly, and reads the
 * object's data straight from the heap. Removal is delayed, so a check that something has ended
 * follows a further tick. The torpedo tests build on the same fixture, the last test on the plain
 * one.
 */
#include <gtest/gtest.h>

#include "engine/objects/object_refs.h"
#include "engine/units/effects/debris.h"
#include "engine/units/effects_fixture.h"
#include "engine/units/effects/smokegen.h"
#include "engine/units/weapons/bomb.h"
#include "engine/units/weapons/rocket.h"
#include "engine/units/weapons/torpedo.h"
#include "tools/formats/effect_content.h"

namespace {

using unittest::EffectsTest;

class DebrisTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    for (const auto& [name, bytes] : qorfmt::EffectContentFiles()) Put(name, bytes);
    qorfmt::ShapeFile cube;
    shapetest::AddCube(cube.Level(0x7FFFFFFE), 40);
    Put("part.3dw", cube);
    // The table has to exist before the reference is made; the debris set-up later turns the
    // reference back into this file name.
    OM_CreateStringRefHashTable_();
    shape_ = static_cast<uint32_t>(OM_GetStringRef_("part.3dw"));
    Ground(0);
    owner_ = NewOwner();
  }
  template <typename Data>
  static Data* D(ObjectId id) {
    // Nothing checks the type, so Data must be the struct of the object's own class, and the
    // object must still be in the heap.
    return static_cast<Data*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data);
  }
  static pelObject& O(ObjectId id) { return Object3D(id)->object; }
  static std::vector<ExplosionData*> Blasts() { return unittest::ObjectsOf<ExplosionData>(explosionClass); }

  // A level launch 20000 units up, y growing downward, with a fall limit of 1000 after the
  // division by ten. Type, turn rate, explodes and smokes stay 0, so each test switches on just
  // what it needs.
  DebrisBlock Block() const {
    DebrisBlock b{};
    b.x = 1000000;
    b.y = -20000;
    b.z = 1000000;
    b.shape = shape_;
    b.speed = 20000;
    b.fallLimit = 10000;
    b.damage = 90;
    b.timeLimit = DEBRIS_NO_TIME_LIMIT;
    return b;
  }
  // Made by the owner, which is the set-up's sender: the owner's Spare1
  // slot sends the set-up from within the owner's frame.
  ObjectId Drop(const DebrisBlock& block) {
    const ObjectId id = _OM_idCreateObject(debrisClassId);
    // The handler is a plain function pointer and cannot capture, so the debris id and the block
    // travel as message words. Set-up copies the block during the send, so a test may change and
    // reuse it afterwards.
    unittest::ownerClass.handlers[OMSlot::Spare1] = [](OM_Word debris, OM_Word b, OM_Word, OM_Word) -> OM_Word {
      OM_Send(static_cast<ObjectId>(debris), OMSlot::Setup, b, 0);
      return 0;
    };
    OM_Send(owner_, OMSlot::Spare1, id, reinterpret_cast<OM_Word>(&block));
    _OM_MakeActive(id);
    return id;
  }

  uint32_t shape_ = 0;
  ObjectId owner_ = 0;
};

TEST_F(DebrisTest, TypeCodesChooseTheKind) {
  // The codes next to the four special ones are tried too, which would show up a range test put in
  // place of the exact match.
  const std::pair<int32_t, uint8_t> table[] = {{4, 0x14},  {6, 0x16},  {11, 0x1B}, {12, 0x1C}, {5, 0x19},
                                               {7, 0x19},  {10, 0x19}, {3, 0x19},  {13, 0x19}, {-1, 0x19}};
  for (const auto& [type, kind] : table) {
    DebrisBlock b = Block();
    b.type = type;
    EXPECT_EQ(Object3D(Drop(b))->kind, kind) << type;
  }
}

// Level: no fall speed at first, then t more per tick up to the limit.
// A negative limit makes it rise; it pitches down along its path only.
TEST_F(DebrisTest, FallsTowardItsLimitAndTurns) {
  DebrisBlock b = Block();
  b.turnRate = 1024;
  const ObjectId falling = Drop(b);
  EXPECT_EQ(D<DebrisData>(falling)->vSpeed, 0);
  EXPECT_EQ(D<DebrisData>(falling)->owner, owner_);
  b.fallLimit = -5000;
  b.turnRate = 0;
  const ObjectId rising = Drop(b);
  for (int i = 1; i <= 30; ++i) {
    _OM_DoAI(40);
    // The falling one gains 40 a tick, reaches 1000 at tick 25 and stays there. The limit of -500
    // is no multiple of 40, so the rising one reaches -520 at tick 13 and then alternates, -480 on
    // even ticks and -520 on odd ones.
    EXPECT_EQ(D<DebrisData>(falling)->vSpeed, std::min(40 * i, 1000)) << i;
    EXPECT_EQ(D<DebrisData>(rising)->vSpeed, i * 40 <= 520 ? -40 * i : (i % 2 ? -520 : -480)) << i;
  }
  EXPECT_GT(O(falling).y, -20000);
  EXPECT_LT(O(rising).y, -20000);
  EXPECT_EQ(O(falling).yaw, 30 * 40) << "turn rate x t / 1024 per tick";
  EXPECT_GT(static_cast<int16_t>(O(falling).pitch), 0) << "nose down along the path";
  EXPECT_EQ(O(rising).pitch, 0) << "never pitches up";
  EXPECT_TRUE(OM_IsLive(falling));
}

TEST_F(DebrisTest, PitchedLaunchSplitsTheSpeed) {
  DebrisBlock b = Block();
  b.pitch = 0x2000;
  const DebrisData* d = D<DebrisData>(Drop(b));
  // The same order of integer divisions as in debrisSetup_, 20000 / 128 giving 156, so the
  // truncated results agree exactly.
  const int32_t v = 20000 / 128;
  EXPECT_EQ(d->hSpeed, v * PELCOS(0x2000) / 255);
  EXPECT_EQ(d->vSpeed, v * PELSIN(0x2000) / 2559);
}

// A time limit of 1 ends it at its first tick, without a blast, and lets its
// ribbon go; 0xFFFF never runs out.
TEST_F(DebrisTest, TimeLimitEndsTheDebris) {
  DebrisBlock b = Block();
  b.timeLimit = 1;
  b.explodes = 1;
  b.type = 12;
  const ObjectId brief = Drop(b);
  // Taken before the ticks, because the debris's data goes with it.
  const ObjectId ribbon = D<DebrisData>(brief)->trail;
  ASSERT_TRUE(OM_IsLive(ribbon));
  EXPECT_GE(OM_HeapIndexOf(ribbon), OM_BENIGN_BASE);
  const ObjectId lasting = Drop(Block());
  // The first tick runs the limit out and asks for the removal; the second gives the delayed
  // removal time to happen.
  _OM_DoAI(40);
  _OM_DoAI(40);
  EXPECT_FALSE(OM_IsLive(brief));
  EXPECT_TRUE(Blasts().empty());
  ASSERT_TRUE(OM_IsLive(ribbon));
  EXPECT_LT(OM_HeapIndexOf(ribbon), OM_BENIGN_BASE) << "released to fade";
  for (int i = 0; i < 100; ++i) _OM_DoAI(40);
  EXPECT_TRUE(OM_IsLive(lasting));
}

// Only the ground ends it; an exploding one bursts there, credited to its
// owner. It ignores damage and reports itself not alive.
TEST_F(DebrisTest, GroundContactAndDamage) {
  DebrisBlock b = Block();
  b.explodes = 1;
  const ObjectId bomb = Drop(b);
  const ObjectId quiet = Drop(Block());
  // Neither the contact with an object nor the damage may end the debris; the tick that follows
  // would carry out a removal if one had been asked for.
  OM_Send(bomb, OMSlot::Collision, reinterpret_cast<OM_Word>(Object3D(NewTarget(0, 0, 0))));
  OM_Send(bomb, OMSlot::Damage, 0, 1000, 5, owner_);
  EXPECT_EQ(OM_Send(bomb, OMSlot::IsAlive), 0);
  _OM_DoAI(40);
  ASSERT_TRUE(OM_IsLive(bomb));
  EXPECT_TRUE(Blasts().empty());
  OM_Send(bomb, OMSlot::Collision, 0);
  OM_Send(quiet, OMSlot::Collision, 0);
  ASSERT_EQ(Blasts().size(), 1u);
  const ExplosionData* blast = Blasts()[0];
  EXPECT_EQ(blast->damage, 90);
  EXPECT_EQ(blast->source, owner_);
  EXPECT_EQ(blast->strength, 4);
  // Compared before the next tick, while the debris and its data are still there.
  EXPECT_EQ(blast->radius, D<DebrisData>(bomb)->object->boundingRadius);
  EXPECT_EQ(blast->speed, 20000 / 4);
  _OM_DoAI(40);
  EXPECT_FALSE(OM_IsLive(bomb));
  EXPECT_FALSE(OM_IsLive(quiet));
}

TEST_F(DebrisTest, SmokingDebrisTrailsSmoke) {
  DebrisBlock b = Block();
  b.smokes = 1;
  const ObjectId d = Drop(b);
  const auto smoke = unittest::ObjectsOf<SmokeGenData>(smokegenClass);
  ASSERT_EQ(smoke.size(), 1u);
  EXPECT_EQ(smoke[0]->follow, d);
  // 500 and 320 are fixed in the smoke block that debrisSetup_ fills; the debris block holds only
  // the switch.
  EXPECT_EQ(smoke[0]->interval, 500);
  EXPECT_EQ(smoke[0]->puffSize, 320);
}

class TorpedoTest : public DebrisTest {
 protected:
  ObjectId Launch(ObjectId launcher, int32_t warhead = 800, uint16_t heading = 0x4000) {
    // The height -99999 and the pitch 0x1000 are values the torpedo must not keep; the first test
    // expects -400 and 0 instead.
    const TorpedoSetupBlock block = {launcher, 1000000, -99999, 1000000, 0x1000, heading, 0, 4, warhead};
    return Spawn(torpedoClassId, block);
  }
};

// With 256 ms ticks a torpedo runs 625 units a tick: 600 ticks (153600 ms)
// make 375000 units, at its launch height over rising ground.
TEST_F(TorpedoTest, RunsItsTimeAtItsLaunchHeight) {
  Ground(-300);
  const ObjectId t = Launch(owner_);
  EXPECT_EQ(O(t).y, -400);
  EXPECT_EQ(O(t).pitch, 0);
  EXPECT_EQ(Object3D(t)->kind, 8);
  EXPECT_EQ(Object3D(t)->side, 4);
  const ObjectId trail = D<TorpedoData>(t)->trail;
  ASSERT_TRUE(OM_IsLive(trail)) << "the shape has its VAPOR point";
  EXPECT_GE(OM_HeapIndexOf(trail), OM_BENIGN_BASE);
  // The ground rises after the launch, so a torpedo that followed it would leave -400.
  Ground(-5000);
  for (int i = 0; i < 600; ++i) _OM_DoAI(256);
  ASSERT_TRUE(OM_IsLive(t));
  // The library's sine table makes each step up to one unit short.
  EXPECT_NEAR(O(t).x, 1000000 + 375000, 600);
  EXPECT_EQ(O(t).y, -400);
  _OM_DoAI(256);
  _OM_DoAI(256);
  EXPECT_FALSE(OM_IsLive(t));
  ASSERT_TRUE(OM_IsLive(trail));
  EXPECT_LT(OM_HeapIndexOf(trail), OM_BENIGN_BASE) << "released to fade";
  EXPECT_TRUE(Blasts().empty());
}

TEST_F(TorpedoTest, BurstsOnTheFirstOtherObject) {
  const ObjectId t = Launch(owner_);
  const ObjectId other = Launch(owner_);
  // The ground, the launcher, a second torpedo and a target made with 10 must pass without a
  // blast.
  OM_Send(t, OMSlot::Collision, 0);
  OM_Send(t, OMSlot::Collision, reinterpret_cast<OM_Word>(Object3D(owner_)));
  OM_Send(t, OMSlot::Collision, reinterpret_cast<OM_Word>(Object3D(other)));
  OM_Send(t, OMSlot::Collision, reinterpret_cast<OM_Word>(Object3D(NewTarget(0, 0, 0, 10))));
  EXPECT_TRUE(Blasts().empty());
  const ObjectId ship = NewTarget(0, 0, 0, 3);
  OM_Send(t, OMSlot::Collision, reinterpret_cast<OM_Word>(Object3D(ship)));
  // A second contact before the removal takes effect must not make a second blast.
  OM_Send(t, OMSlot::Collision, reinterpret_cast<OM_Word>(Object3D(ship)));
  ASSERT_EQ(Blasts().size(), 1u);
  const ExplosionData* blast = Blasts()[0];
  EXPECT_EQ(blast->radius, 1600);
  EXPECT_EQ(blast->damage, 800);
  EXPECT_EQ(blast->strength, 5);
  EXPECT_EQ(blast->owner, t) << "made by the torpedo, which it spares";
  _OM_DoAI(40);
  EXPECT_FALSE(OM_IsLive(t));
  EXPECT_TRUE(OM_IsLive(other));
}

}  // namespace

namespace {

// Weapons and debris whose shape file is missing end before their first
// tick: nothing ticks, draws or hears an object with no model.
using unittest::EffectsTest;

TEST_F(EffectsTest, WeaponsAndDebrisWhoseShapeDoesNotLoadEndAtOnce) {
  bombClass.handlers[OMSlot::Setup] = bombSetup_;
  rocketClass.handlers[OMSlot::Setup] = rocketSetup_;
  Ground(0);
  const ObjectId owner = NewOwner(1000000, -20000, 1000000);
  constexpr uint32_t missing = 7777;
  // The reference has a name but the name has no file, so the debris fails at loading its shape.
  // Without a name it would skip the load and live on with no shape.
  ASSERT_EQ(OM_bCreateStringRef_(missing, "gone.3dw"), 1);

  BombSetupBlock bomb{};
  bomb.position[0] = bomb.position[2] = 1000000;
  bomb.position[1] = -20000;
  bomb.speed = 50000;
  bomb.owner = owner;
  RocketSetupBlock rocket{};
  rocket.position[0] = rocket.position[2] = 1000000;
  rocket.position[1] = -20000;
  rocket.owner = owner;
  rocket.speed = 30000;
  rocket.constant = 80000;
  MissileSetupBlock missile{};
  missile.target = missile.launcher = OM_NO_OBJECT;
  missile.position[0] = missile.position[2] = 1000000;
  missile.position[1] = -20000;
  missile.speed = 30000;
  missile.missileType = 0;
  const FfarSetupBlock salvo = {owner, 1000000, -20000, 1000000, 0, 0, 0, 30000, 0, 0, 4};
  const TorpedoSetupBlock torpedo = {owner, 1000000, -99999, 1000000, 0x1000, 0x4000, 0, 4, 800};
  DebrisBlock debris{};
  debris.x = debris.z = 1000000;
  debris.y = -20000;
  debris.shape = missing;
  debris.speed = 20000;
  debris.timeLimit = DEBRIS_NO_TIME_LIMIT;

  const struct {
    const char* what;
    ObjectId id;
  } cases[] = {
      {"bomb", Spawn(bombClassId, bomb)},       {"rocket", Spawn(rocketClassId, rocket)},
      {"missile", Spawn(missileClassId, missile)}, {"rocket salvo", Spawn(ffarClassId, salvo)},
      {"torpedo", Spawn(torpedoClassId, torpedo)}, {"debris", Spawn(debrisClassId, debris)},
  };
  for (int tick = 0; tick < 3; ++tick) _OM_DoAI(40);
  for (const auto& c : cases) EXPECT_FALSE(OM_IsLive(c.id)) << c.what;
  EXPECT_TRUE(OM_IsLive(owner));
  OM_CleanStringRefs_();
}

}  // namespace
