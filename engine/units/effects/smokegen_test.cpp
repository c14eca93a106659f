#include <gtest/gtest.h>

#include "engine/units/effects_fixture.h"
#include "engine/units/effects/smokegen.h"

namespace {

using unittest::EffectsTest;

class SmokegenTest : public EffectsTest {
 protected:
  static SmokeGenData* S(ObjectId id) { return static_cast<SmokeGenData*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data); }
  static SmokeGenBlock Block(int32_t size, int32_t count, int32_t life, int32_t interval) {
    return {1000, -2000, 3000, 0, size, count, life, OM_NO_OBJECT, 5, interval};
  }
};

TEST_F(SmokegenTest, BlocksAreClampedSafely) {
  struct Case {
    SmokeGenBlock block;
    int32_t count, size, interval;
    int16_t life;
  } const cases[] = {
      {Block(4, 500, 1000, 100), 128, 4, 100, 400},
      {Block(0, 10, 1000, 100), 10, 1, 100, 0},  // size 0: lives 0 x interval
      {Block(3, 0, 1000, 100), 1, 3, 100, 300},
      {Block(3, -7, 1000, 0), 1, 3, 1, 3},
      {Block(500, 4, 1000, 1000), 4, 500, 1000, 32767},  // 500000 ms held at the limit
  };
  for (const Case& c : cases) {
    const ObjectId id = Spawn(smokegenClassId, c.block);
    const SmokeGenData* s = S(id);
    EXPECT_EQ(s->count, c.count);
    EXPECT_EQ(s->puffSize, c.size);
    EXPECT_EQ(s->interval, c.interval);
    EXPECT_EQ(s->puffs[0].life, c.life ? c.life : 1);
    for (int i = 0; i < 3; ++i) _OM_DoAI(40);  // no endless loop, no division by zero
  }
}

// Interval 10 with 40 ms ticks: four puffs a tick, the newest three stepping
// back toward the previous newest puff with ages 0, 10, 20.
TEST_F(SmokegenTest, ShortIntervalSpreadsPuffsAlongTheStep) {
  const ObjectId id = Spawn(smokegenClassId, Block(10, 16, SMOKEGEN_ENDLESS, 10));
  SmokeGenData* s = S(id);
  _OM_DoAI(40);
  const int32_t head0 = s->head;
  s->puffs[head0].position[0] = 1000 - 3000;  // where the previous newest puff drifted to
  _pelMoveTo(&s->object->object, 1000, -2000, 3000);
  _OM_DoAI(40);
  EXPECT_EQ(s->head, (head0 + 4) % 16);
  for (int j = 0; j < 3; ++j) {
    const SmokePuff& p = s->puffs[(s->head - j + 16) % 16];
    EXPECT_EQ(p.age, j * 10 + 40) << j;  // aged by this tick's drift step too
    EXPECT_NEAR(p.position[0], 1000 - j * 1000, 4) << j;  // step = 3000 / (4 - 1)
  }
}

TEST_F(SmokegenTest, EndlessEmittersStayAndOthersFadeOut) {
  const ObjectId endless = Spawn(smokegenClassId, Block(2, 4, SMOKEGEN_ENDLESS, 100));
  const ObjectId brief = Spawn(smokegenClassId, Block(2, 4, 100, 100));
  for (int i = 0; i < 50; ++i) _OM_DoAI(40);
  EXPECT_TRUE(OM_IsLive(endless));
  EXPECT_EQ(static_cast<uint16_t>(S(endless)->object->hitPoints), SMOKEGEN_ENDLESS);
  EXPECT_FALSE(OM_IsLive(brief));
}

// With interval 500 and four slots the ring fills 1, 2, 3, 0, 1.
TEST_F(SmokegenTest, RingOrder) {
  const ObjectId id = Spawn(smokegenClassId, Block(2, 4, SMOKEGEN_ENDLESS, 500));
  std::vector<int32_t> heads;
  for (int i = 0; i < 5; ++i) {
    _OM_DoAI(i == 0 ? 40 : 500);
    heads.push_back(S(id)->head);
  }
  EXPECT_EQ(heads, (std::vector<int32_t>{1, 2, 3, 0, 1}));
}

}  // namespace
