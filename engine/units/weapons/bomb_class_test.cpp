/*
 * Drops bombs through the class's Setup message, advances them tick by tick and inspects the bomb
 * data, the scene object and the explosions or craters left behind. Ground and object contacts are
 * sent by hand, so each test decides when a contact happens. A bomb's owner comes from the
 * fixture's launcher, which each test therefore creates before its first drop. Removal takes
 * effect in a later tick, so tests run one more tick before expecting a bomb to be gone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/units/weapons/bomb.h"
#include "engine/units/effects_fixture.h"
#include "engine/units/weapons/torpedo.h"
#include "pel/scene/object.h"
#include "tools/formats/weapon_content.h"

namespace {

using unittest::EffectsTest;

class BombTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    bombClass.handlers[OMSlot::Setup] = bombSetup_;
    Ground(0);
    qorfmt::ShapeFile shape;
    // A plain cube stands in for every row's shape file, so any bomb type can be dropped without
    // the real content.
    shapetest::AddCube(shape.Level(0x7FFFFFFE), 50);
    for (int i = 0; i < BOMB_TYPE_COUNT; ++i) Put(bombTypeRow_(i)->shape, shape);
  }
  // Reads the heap slot directly, so the result is only meaningful while the bomb is live.
  static BombData* B(ObjectId id) { return static_cast<BombData*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data); }
  static pelObject& O(ObjectId id) { return B(id)->object->game.object; }
  // The default y of -100000 is 100000 units above sea level, because y points down. Fields not
  // set here stay zero through the braces on the block.
  ObjectId Drop(int32_t type, int32_t y = -100000, int32_t speed = 50000, uint16_t pitch = 0, uint32_t target = 0,
                uint32_t store = 0) {
    BombSetupBlock block{};
    block.position[0] = 1000000;
    block.position[1] = y;
    block.position[2] = 1000000;
    block.pitch = pitch;
    block.yaw = 4000;
    block.speed = speed;
    block.owner = launcher_;
    block.bombType = static_cast<uint32_t>(type);
    block.target = target;
    block.releasedStore = store;
    return Spawn(bombClassId, block);
  }
  // A null other stands for ground contact; otherwise it is the object that was hit.
  static void Touch(ObjectId bomb, GameObject3D* other) {
    OM_Send(bomb, OMSlot::Collision, reinterpret_cast<OM_Word>(other));
  }
  static std::vector<ExplosionData*> Blasts() { return unittest::ObjectsOf<ExplosionData>(explosionClass); }
  ObjectId launcher_ = 0;
};

TEST_F(BombTest, RowsAndReleaseSpeeds) {
  launcher_ = NewOwner();
  // Each index lies outside 0..11, so each must fall back to the generic row, whose own index is
  // 9.
  for (const int32_t index : {12, -1, 0xFF}) EXPECT_EQ(B(Drop(index))->type->index, 9) << index;
  const BombData* level = B(Drop(2, -100000, 50000));
  EXPECT_EQ(level->verticalSpeed, 0);
  EXPECT_EQ(level->horizontalSpeed, 50000);
  // 0x1000 is a sixteenth of the 65536-unit turn, 22.5 degrees down: about 19134 of the 50000 goes
  // into the fall and 46194 stays horizontal.
  const BombData* dive = B(Drop(2, -100000, 50000, 0x1000));
  EXPECT_NEAR(dive->verticalSpeed, 50000 * PELSIN(0x1000) / 32767.0, 1e-9);
  EXPECT_NEAR(dive->horizontalSpeed, 50000 * PELCOS(0x1000) / 32767.0, 1e-9);
}

// The bomb follows the predicted path, its nose only ever pitches down
// further, and it bursts at ground contact.
TEST_F(BombTest, FreeFallLandsWhereThePredictionSays) {
  launcher_ = NewOwner();
  const ObjectId bomb = Drop(0, -60000, 60000);
  const int32_t release[3] = {1000000, -60000, 1000000};
  const uint16_t angles[3] = {0, 4000, 0};
  int32_t impact[3];
  const double t = bombPredictImpact_(release, angles, 60000, impact, 0);
  // Read as signed, so a nose passing from slightly up to slightly down counts as an increase and
  // not as a wrap from 65535 to 0.
  int16_t pitch = static_cast<int16_t>(O(bomb).pitch);
  int ticks = 0;
  // The cap of 1000 ticks, 40 s of fall, makes a bomb that never lands fail the test instead of
  // hanging it.
  while (O(bomb).y < 0 && ticks < 1000) {
    _OM_DoAI(40);
    ++ticks;
    EXPECT_GE(static_cast<int16_t>(O(bomb).pitch), pitch);
    pitch = static_cast<int16_t>(O(bomb).pitch);
  }
  // The loop can only stop on a whole tick, hence one tick of tolerance. In those 40 ms a speed of
  // 60000 covers at most 240 units, which the 400 allowed below takes in.
  EXPECT_NEAR(ticks * 40, t, 40);
  EXPECT_NEAR(O(bomb).x, impact[0], 400);
  EXPECT_NEAR(O(bomb).z, impact[2], 400);
  Touch(bomb, nullptr);
  EXPECT_EQ(O(bomb).y, 0);
  ASSERT_EQ(Blasts().size(), 1u);
  // The blast uses the row's full radius, not the halved circle bombBlastRadius_ gives to
  // displays.
  EXPECT_EQ(Blasts()[0]->radius, 2000);
  EXPECT_EQ(Blasts()[0]->damage, 300);
  EXPECT_EQ(Blasts()[0]->source, launcher_);
  EXPECT_TRUE(OM_IsLive(bomb)) << "removed at its next ground contact";
  Touch(bomb, nullptr);
  _OM_DoAI(40);
  EXPECT_FALSE(OM_IsLive(bomb));
  // The second contact removes the bomb without a second blast.
  EXPECT_EQ(Blasts().size(), 1u);
}

TEST_F(BombTest, ObjectHitsSpareTheLauncherAndEffects) {
  launcher_ = NewOwner();
  const ObjectId bomb = Drop(1);
  Touch(bomb, Object(launcher_));
  // These three kinds must neither set the bomb off nor use it up, since the same bomb still has
  // to burst on the kind 4 object afterwards.
  for (uint8_t kind : {8, 10, 14}) Touch(bomb, Object3D(NewTarget(0, 0, 0, kind)));
  EXPECT_TRUE(Blasts().empty());
  Touch(bomb, Object3D(NewTarget(0, 0, 0, 4)));
  _OM_DoAI(40);
  EXPECT_FALSE(OM_IsLive(bomb));
  EXPECT_EQ(Blasts().size(), 1u);
}

TEST_F(BombTest, FuelAirBurstsBelow8000) {
  // Row 8 bursts in the air, strictly below 8000 above the ground. The high bomb goes through
  // -8003, -8000 and -7996, so it bursts on the third tick, while the low one starts inside the
  // limit and bursts on the first.
  launcher_ = NewOwner();
  // Dropped from rest: 0, 3 and 7 units fallen after 40, 80 and 120 ms.
  const ObjectId high = Drop(8, -8003, 0), low = Drop(8, -7999, 0);
  _OM_DoAI(40);
  EXPECT_EQ(Blasts().size(), 1u);
  _OM_DoAI(40);
  EXPECT_FALSE(OM_IsLive(low));
  EXPECT_TRUE(OM_IsLive(high)) << "exactly 8000 above the ground";
  EXPECT_EQ(Blasts().size(), 1u);
  _OM_DoAI(40);
  EXPECT_EQ(Blasts().size(), 2u);
  EXPECT_EQ(Blasts()[0]->radius, 24000);
  _OM_DoAI(40);
  EXPECT_FALSE(OM_IsLive(high));
}

// Four stages 150 ms apart, each two blasts and four craters; an object hit
// dispenses as a ground contact does.
TEST_F(BombTest, ClusterBombDispensesFourStages) {
  for (const bool onObject : {false, true}) {
    SCOPED_TRACE(onObject ? "object" : "ground");
    launcher_ = NewOwner();
    // Explosions and craters of the first pass are still in the world during the second, so both
    // are counted from a baseline.
    const size_t blasts0 = Blasts().size();
    const size_t craters0 = unittest::ObjectsOf<CraterData>(craterClass).size();
    const ObjectId bomb = Drop(10, -100);
    if (onObject)
      Touch(bomb, Object3D(NewTarget(0, 0, 0, 4)));
    else
      Touch(bomb, nullptr);
    EXPECT_EQ(B(bomb)->object->game.kind, 8);
    EXPECT_EQ(Blasts().size(), blasts0) << "no blast of its own";
    std::vector<size_t> blastsAfter;
    // The loop ends once the bomb is gone, so the length of the list also checks how long it
    // lives.
    for (int i = 0; i < 20 && OM_IsLive(bomb); ++i) {
      _OM_DoAI(50);
      blastsAfter.push_back(Blasts().size() - blasts0);
    }
    // Stage 1 at the first tick, then each after three 50 ms ticks; the bomb
    // goes at the tick after its last stage.
    const std::vector<size_t> expected = {2, 2, 2, 2, 4, 4, 4, 4, 6, 6, 6, 6, 8, 8};
    EXPECT_EQ(blastsAfter, expected);
    EXPECT_FALSE(OM_IsLive(bomb));
    for (const ExplosionData* x : Blasts()) {
      EXPECT_EQ(x->radius, 7500);
      // The bomblets carry their own radius, damage and strength; row 10 itself holds 20000, 30
      // and 4.
      EXPECT_EQ(x->damage, 200);
      EXPECT_EQ(x->strength, 5);
    }
    EXPECT_EQ(unittest::ObjectsOf<CraterData>(craterClass).size() - craters0, 16u);
  }
}

// The runway bomb opens its chute in steps 0, 1, 2 and 4 as its fall time
// passes 128, 256 and 384 ms; its content shape carries the chute.
TEST_F(BombTest, RunwayBombOpensItsChute) {
  // The real shapes replace the cubes from SetUp, which have no CHUTE part to find.
  for (const auto& [name, bytes] : qorfmt::WeaponContentFiles()) Put(name, bytes);
  launcher_ = NewOwner();
  const ObjectId bomb = Drop(6);
  const pelObject* chute = PELFINDOBJECT(&O(bomb), "CHUTE");
  ASSERT_NE(chute, nullptr);
  std::vector<uint32_t> steps;
  for (int i = 0; i < 11; ++i) {
    _OM_DoAI(40);
    steps.push_back(chute->data);
  }
  // Samples fall at 40 ms intervals: 120 ms is still step 0, 160 gives 1, 280 gives 2 and 400
  // gives 4.
  EXPECT_EQ(steps, (std::vector<uint32_t>{0, 0, 0, 1, 1, 1, 2, 2, 2, 4, 4}));
}

TEST_F(BombTest, TorpedoRowBecomesATorpedoAtContact) {
  launcher_ = NewOwner();
  const ObjectId bomb = Drop(11, -100);
  Touch(bomb, nullptr);
  _OM_DoAI(40);
  EXPECT_FALSE(OM_IsLive(bomb));
  EXPECT_TRUE(Blasts().empty());
  EXPECT_EQ(unittest::ObjectsOf<void>(torpedoClass).size(), 1u);
}

// A guided bomb steers at a live target and falls ballistically without one;
// right over its target it skips the sink correction instead of dividing by 0.
TEST_F(BombTest, GuidedBombSteersOrFalls) {
  launcher_ = NewOwner();
  const ObjectId target = NewTarget(1000000 + 200000, 0, 1000000);
  const ObjectId guided = Drop(3, -50000, 60000, 0, target);
  // The orphan's target id names no live object, so it has to fall like the unguided bomb.
  const ObjectId orphan = Drop(3, -50000, 60000, 0, 0xFFFE);
  const ObjectId dumb = Drop(0, -50000, 60000, 0);
  const uint16_t yaw0 = O(guided).yaw;
  for (int i = 0; i < 10; ++i) _OM_DoAI(40);
  EXPECT_NE(O(guided).yaw, yaw0) << "turns towards the target";
  EXPECT_GT(O(orphan).y, -50000);
  EXPECT_NEAR(O(orphan).y, O(dumb).y, 1000);

  // The target lies straight below the release point, at a horizontal distance of 0.
  const ObjectId over = Drop(3, -50000, 60000, 0, NewTarget(1000000, 0, 1000000));
  _OM_DoAI(40);
  EXPECT_TRUE(std::isfinite(B(over)->verticalSpeed));
  // A release at speed 0 is the other degenerate case: the vertical speed must stay finite here
  // too.
  const ObjectId still = Drop(3, -50000, 0, 0, target);
  _OM_DoAI(40);
  EXPECT_TRUE(std::isfinite(B(still)->verticalSpeed));
}

// The released store model is taken over, blended onto the bomb over 1000 ms
// and marked gone when the bomb goes.
TEST_F(BombTest, ReleasedStoreIsTakenOverAndBlended) {
  launcher_ = NewOwner();
  // The model starts 300 units along x and 200 units lower than the bomb, and the bomb must record
  // that gap as its offset.
  GameObject3D* model = Object(NewOwner(1000000 + 300, -100000 + 200, 1000000));
  ReleasedBomb store{};
  store.store = &model->object;
  const uint32_t handle = releasedBombHandle_(&store);
  const ObjectId bomb = Drop(0, -100000, 0, 0, 0, handle);
  _OM_DoAI(40);
  EXPECT_EQ(store.takenOver, 1);
  EXPECT_EQ(B(bomb)->blendTime, 1000);
  EXPECT_EQ(B(bomb)->storeOffset[0], 300);
  // 30 ticks make 1200 ms, enough to run out the 1000 ms blend, after which the model sits exactly
  // on the bomb.
  for (int i = 0; i < 30; ++i) _OM_DoAI(40);
  EXPECT_EQ(B(bomb)->blendTime, 0);
  EXPECT_EQ(model->object.x, O(bomb).x);
  EXPECT_EQ(model->object.y, O(bomb).y);
  OM_DelayKillMe_(bomb, 0);
  _OM_DoAI(40);
  EXPECT_EQ(store.gone, 1);
}

}  // namespace
