// Flying fragments: falling, bouncing to rest, vanishing on the ground,
// skipping on water, and their life.
#include <gtest/gtest.h>

#include "engine/objects/object_refs.h"
#include "engine/units/effects/fragment.h"
#include "engine/units/effects_fixture.h"
#include "tools/formats/static_content.h"

namespace {

using unittest::EffectsTest;
using unittest::ObjectsOf;

// Puts the ground at y 0, so a fragment has landed once its y is zero or more. The base set-up
// runs first, then the shape file is provided for Setup to load.
class FragmentTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    Put("junk01.3dw", qorfmt::FragmentPieceShape(0));
    Ground(0);
  }

  // A fragment at (x, y, z) falling at vy, with the flags, no spin.
  ObjectId Throw(int32_t y, int32_t vy, int32_t flags, int32_t life = 30000, int32_t x = 100000) {
    // The name must be registered under its reference before the spawn, since Setup turns the
    // reference back into a file name.
    const int32_t ref = OM_GetStringRef_("junk01.3dw");
    OM_bCreateStringRef_(ref, "junk01.3dw");
    const FragmentBlock block = {x, y, 100000, 0, 0, 0, 0, vy, 0, 0, 0, 0, flags, life, static_cast<uint32_t>(ref)};
    return Spawn(fragmentClassId, block);
  }
  static FragmentData* Data(ObjectId id) { return static_cast<FragmentData*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data); }
};

// The fragment lands in the tick its y reaches the ground while falling:
// velocity and spin halve, vy turns, and a slow enough bounce ends the flight.
TEST_F(FragmentTest, ABounceHalvesAndTurnsAndASlowOneComesToRest) {
  // At 40 ms even the slowest case moves 7 down from -5 and so lands in its first tick. Halving
  // gives 100 for 201 and 101 for 202, the two sides of the rest limit.
  const struct {
    int32_t vy;
    bool rests;
  } cases[] = {{201, true}, {202, false}, {2000, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.vy);
    const ObjectId id = Throw(-5, c.vy, FRAGMENT_BOUNCES);
    _OM_DoAI(40);
    FragmentData* f = Data(id);
    EXPECT_EQ(f->object->object.y, 0) << "put on the ground";
    EXPECT_EQ((f->flags & FRAGMENT_AT_REST) != 0, c.rests);
    // Gravity is added in the landing tick even when the fragment comes to rest: 201 ends at -100
    // + 40 = -60.
    EXPECT_EQ(f->velocity[1], -(c.vy >> 1) + 40) << "turned, then gravity";
    OM_DestroyObject_(id);
  }

  // From 30 m up it bounces lower and lower until it lies still, then stays.
  const ObjectId id = Throw(-3000, 0, FRAGMENT_BOUNCES);
  // The first fall alone takes about 60 ticks; the cap of 500 keeps a fragment that fails to rest
  // from hanging the test.
  int ticks = 0;
  while (!(Data(id)->flags & FRAGMENT_AT_REST) && ticks < 500) {
    _OM_DoAI(40);
    ++ticks;
  }
  ASSERT_LT(ticks, 500);
  EXPECT_GT(ticks, 20) << "it bounced before resting";
  EXPECT_EQ(Data(id)->object->object.y, 0);
  const int32_t x = Data(id)->object->object.x;
  for (int i = 0; i < 10; ++i) _OM_DoAI(40);
  EXPECT_EQ(Data(id)->object->object.y, 0);
  EXPECT_EQ(Data(id)->object->object.x, x);
}

TEST_F(FragmentTest, WithoutTheBounceFlagItGoesAtTheFirstGroundTouchEvenOnWater) {
  for (const bool water : {false, true}) {
    SCOPED_TRACE(water);
    if (water) Sea(100000, 100000);
    const ObjectId id = Throw(-5, 500, 0);
    _OM_DoAI(40);
    // The first tick only requests the removal; the second gives it time to happen.
    _OM_DoAI(40);
    EXPECT_FALSE(OM_IsLive(id));
    EXPECT_TRUE(ObjectsOf<SeaRippleData>(seaRippleClass).empty()) << "no ripple";
  }
}

TEST_F(FragmentTest, TheFirstTouchOfWaterRipplesAndBouncesTheSecondEndsIt) {
  Sea(100000, 100000);
  const ObjectId id = Throw(-5, 2000, FRAGMENT_BOUNCES);
  _OM_DoAI(40);
  ASSERT_TRUE(OM_IsLive(id));
  EXPECT_EQ(Data(id)->waterHits, 1);
  EXPECT_LT(Data(id)->velocity[1], 0) << "bounced";
  auto ripples = ObjectsOf<SeaRippleData>(seaRippleClass);
  ASSERT_EQ(ripples.size(), 1u);
  const int32_t e = PELGETMAXEXTENT(&Data(id)->object->object);
  // With an extent of zero the expected start radius below would be zero and prove little.
  ASSERT_GT(e, 0);
  EXPECT_EQ(ripples[0]->startRadius, e / 2 * 16);
  EXPECT_EQ(ripples[0]->width, (e / 4 + 1) * 16);
  // The ripple has not had its own first tick yet, as that would emit the ring and leave 0.
  EXPECT_EQ(ripples[0]->remaining, 1);
  int ticks = 0;
  while (OM_IsLive(id) && Data(id)->waterHits < 2 && ticks < 200) {
    _OM_DoAI(40);
    ++ticks;
  }
  ASSERT_EQ(Data(id)->waterHits, 2);
  // The first ripple is still there: its ring needs 192 ticks of 40 ms to fade, while the fragment
  // is back on the water after about 50.
  EXPECT_EQ(ObjectsOf<SeaRippleData>(seaRippleClass).size(), 2u) << "the second touch ripples too";
  _OM_DoAI(40);
  EXPECT_FALSE(OM_IsLive(id));
}

TEST_F(FragmentTest, ARisingFragmentBelowTheGroundIsLeftAlone) {
  // The start is 2000 below the ground and the speed is upward, so the landing test must not
  // apply.
  const ObjectId id = Throw(2000, -1024, FRAGMENT_BOUNCES);
  _OM_DoAI(40);
  EXPECT_EQ(Data(id)->object->object.y, 2000 - 40);
  EXPECT_EQ(Data(id)->velocity[1], -1024 + 40);
  EXPECT_FALSE(Data(id)->flags & FRAGMENT_AT_REST);
}

TEST_F(FragmentTest, ItTumblesByItsSpinAndGoesWhenItsLifeRunsOut) {
  const int32_t ref = OM_GetStringRef_("junk01.3dw");
  OM_bCreateStringRef_(ref, "junk01.3dw");
  // The height of 90000 keeps the ground out of reach, so that only the life of 100 ms can end the
  // fragment.
  const FragmentBlock block = {0, -90000, 0, 65000, 1, 2, 0, 0, 0, 1000, -3, 5, FRAGMENT_BOUNCES, 100,
                               static_cast<uint32_t>(ref)};
  const ObjectId id = Spawn(fragmentClassId, block);
  const pelObject& o = Data(id)->object->object;
  EXPECT_EQ(PELGETRENDERMETHOD(const_cast<pelObject*>(&o)) & 0x80C0, 0x8080u);
  _OM_DoAI(40);
  // 66000 wraps to 464. In the same way a yaw of 1 with spin -3 becomes 65534.
  EXPECT_EQ(o.pitch, (65000 + 1000) & 0xFFFF) << "16-bit wrap";
  EXPECT_EQ(o.yaw, 65534);
  EXPECT_EQ(o.roll, 7);
  _OM_DoAI(40);
  EXPECT_TRUE(OM_IsLive(id)) << "20 ms left";
  // The third tick takes the life to -20 and requests the removal, the fourth sees it done.
  _OM_DoAI(40);
  _OM_DoAI(40);
  EXPECT_FALSE(OM_IsLive(id));
}

}  // namespace
