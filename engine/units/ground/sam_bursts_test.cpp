// Fragment bursts: the blocks in the order of their random draws, the shape
// cycle, empty bursts and the ground bursts' point on the terrain.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/objects/object_refs.h"
#include "engine/units/effects/fragment.h"
#include "engine/units/effects_fixture.h"
#include "engine/units/ground/sam_bursts.h"

namespace {

using unittest::EffectsTest;

// The vector has static storage because its address is a template argument of LogSetup below. It
// outlives each test, so SetUp empties it.
std::vector<FragmentBlock> thrown;

class BurstTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    thrown.clear();
    // The class record is global. TearDown has to put fragmentSetup_ back, or later tests in the
    // same program would still run the logging handler.
    fragmentClass.handlers[OMSlot::Setup] = unittest::LogSetup<FragmentBlock, &thrown>;
  }
  void TearDown() override {
    fragmentClass.handlers[OMSlot::Setup] = fragmentSetup_;
    EffectsTest::TearDown();
  }
  static std::string ShapeOf(const FragmentBlock& b) {
    const char* text = OM_p_cGetStringFromRef_(static_cast<int32_t>(b.shape));
    return text ? text : "";
  }
};

// Each piece draws, in order: the x and z offsets, three angles, the speed,
// the direction (three draws inside the random vector) and three spins.
TEST_F(BurstTest, APieceTakesItsRandomNumbersInAFixedOrder) {
  const int32_t at[3] = {500000, -20000, 700000};
  // Each component is shifted right by 3: 8000 gives 1000 and 17 gives 2. The shift rounds down,
  // so -803 gives -101 where a division by 8 would give -100.
  const int32_t velocity[3] = {8000, -803, 17};
  PELINITRND(4242);
  fragmentBurst_(2, 300, at, velocity);
  ASSERT_EQ(thrown.size(), 2u);

  // The same seed replays the burst's sequence. The loop below must therefore draw exactly as
  // fragmentBurst_ does, number for number; one draw moved or left out shifts every later value.
  PELINITRND(4242);
  for (const FragmentBlock& b : thrown) {
    FragmentBlock want;
    const uint32_t rx = PELRND(), rz = PELRND();
    // The low byte of the draw scales to 0 to 300, and half the spread comes off. A byte of 0
    // gives -150 and a byte of 255 gives 150.
    want.x = at[0] + static_cast<int32_t>((rx & 255) * 300u / 255u) - 150;
    want.y = at[1] - 100;
    want.z = at[2] + static_cast<int32_t>((rz & 255) * 300u / 255u) - 150;
    want.pitch = static_cast<int32_t>(PELRND());
    want.yaw = static_cast<int32_t>(PELRND());
    want.roll = static_cast<int32_t>(PELRND());
    int32_t v[3];
    explosion2RandomVector_(1024 + static_cast<int32_t>(PELRND() & 0x3FF), v);
    want.spinPitch = static_cast<int32_t>(PELRND() & 0x7FF) + 500;
    want.spinYaw = static_cast<int32_t>(PELRND() & 0x7FF) + 500;
    want.spinRoll = static_cast<int32_t>(PELRND() & 0x7FF) + 500;
    EXPECT_EQ(b.x, want.x);
    EXPECT_EQ(b.y, want.y);
    EXPECT_EQ(b.z, want.z);
    EXPECT_EQ(b.pitch, want.pitch);
    EXPECT_EQ(b.yaw, want.yaw);
    EXPECT_EQ(b.roll, want.roll);
    EXPECT_EQ(b.vx, v[0] + 1000);
    EXPECT_EQ(b.vy, v[1] - 101) << "an eighth of -803, shifted";
    EXPECT_EQ(b.vz, v[2] + 2);
    EXPECT_EQ(b.spinPitch, want.spinPitch);
    EXPECT_EQ(b.spinYaw, want.spinYaw);
    EXPECT_EQ(b.spinRoll, want.spinRoll);
    EXPECT_EQ(b.flags, FRAGMENT_BOUNCES | FRAGMENT_SHADOW);
    EXPECT_EQ(b.life, 30000);
  }
  EXPECT_EQ(ShapeOf(thrown[0]), "junk01.3dw");
  EXPECT_EQ(ShapeOf(thrown[1]), "junk02.3dw");
}

TEST_F(BurstTest, NoPiecesDrawNothingAndNoSpreadStillDraws) {
  const int32_t at[3] = {1000, 0, 2000};
  const int32_t still[3] = {0, 0, 0};
  PELINITRND(9);
  // The number that follows the seed. If an empty burst drew anything, the next PELRND would
  // return a later one.
  const uint32_t first = PELRND();
  for (const int32_t count : {0, -5}) {
    PELINITRND(9);
    fragmentBurst_(count, 100, at, still);
    EXPECT_EQ(PELRND(), first) << count;
  }
  EXPECT_TRUE(thrown.empty());

  PELINITRND(9);
  fragmentBurst_(1, 0, at, still);
  ASSERT_EQ(thrown.size(), 1u);
  EXPECT_EQ(thrown[0].x, 1000);
  EXPECT_EQ(thrown[0].z, 2000);
  PELINITRND(9);
  // Skips the two offsets and the three angles, so the sixth number is the one that sets the
  // speed.
  for (int i = 0; i < 5; ++i) PELRND();
  const uint32_t speed = PELRND();
  int32_t v[3];
  explosion2RandomVector_(1024 + static_cast<int32_t>(speed & 0x3FF), v);
  EXPECT_EQ(thrown[0].vx, v[0]) << "the offsets' two numbers were drawn";
}

TEST_F(BurstTest, GroundBurstsPutTheCallersPointOnTheTerrainAndCycleTheShapes) {
  // Heights grow towards negative y: pieces start 100 above ground at -4321, hence at -4421.
  Ground(-4321);
  const int32_t still[3] = {0, 0, 0};
  int32_t large[3] = {90000, -100000, 90000};
  fragmentBurstLarge_(large, still);
  EXPECT_EQ(large[1], -4321);
  ASSERT_EQ(thrown.size(), 20u);
  for (size_t i = 0; i < thrown.size(); ++i) {
    EXPECT_EQ(ShapeOf(thrown[i]), fragmentShapeNames[i % 14]) << i;
    EXPECT_EQ(thrown[i].y, -4421);
  }
  EXPECT_EQ(ShapeOf(thrown[14]), "junk01.3dw");
  EXPECT_EQ(ShapeOf(thrown[13]), "debris_7.3dw");
  // A spread of 1000 allows offsets up to 500 either way. The lower bound of 50 tells this burst
  // from the small one, whose spread of 100 cannot pass 50.
  int32_t spreadX = 0;
  for (const FragmentBlock& b : thrown) spreadX = std::max(spreadX, std::abs(b.x - 90000));
  EXPECT_LE(spreadX, 500);
  EXPECT_GT(spreadX, 50);

  thrown.clear();
  int32_t small[3] = {90000, 5000, 90000};
  fragmentBurstSmall_(small, still);
  EXPECT_EQ(small[1], -4321);
  ASSERT_EQ(thrown.size(), 14u);
  for (const FragmentBlock& b : thrown) EXPECT_LE(std::abs(b.x - 90000), 50);
}

}  // namespace
