/*
 * Runs the small-block pool on top of host functions that log their calls, so a test can tell a
 * request served from a run from one passed on. SetUp puts these functions into the active and the
 * saved hooks before a test installs the pool, because installing remembers the saved pair and
 * _pelPoolFreeAll puts it back. Classes and RunOf read the pool's own lists, the first for sizes
 * and runs, the second for the run an address lies in. Several tests clear the allocation log
 * after installing, so that it shows just the requests that follow.
 */
#include "pel/core/pool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "testing/pel_fixture.h"

namespace {

// The host functions under the pool, counting what reaches them.
std::vector<size_t> g_hostAllocations;
std::vector<void*> g_hostFrees;
bool g_hostFails = false;
// A request is logged even when it is made to fail, so the log counts attempts and not blocks
// handed out.
void* HostAllocate(size_t size) {
  g_hostAllocations.push_back(size);
  return g_hostFails ? nullptr : std::malloc(size);
}
void HostFree(void* block) {
  g_hostFrees.push_back(block);
  std::free(block);
}

class PoolTest : public qortest::PelTest {
 protected:
  void SetUp() override {
    PelTest::SetUp();
    // The active and saved hooks must agree here: the pool forwards to the saved functions, and
    // the tests expect the active ones to return to the same pair.
    pelHooks.allocate = pelHooks.savedAllocate = HostAllocate;
    pelHooks.free = pelHooks.savedFree = HostFree;
    g_hostAllocations.clear();
    g_hostFrees.clear();
    g_hostFails = false;
  }
  void TearDown() override {
    // The restore frees every tracked block into the pool before its runs go.
    PelTest::TearDown();
    // Returns at once when the test never installed the pool or has already given it back.
    _pelPoolFreeAll();
  }

  // The count is stored minus 1, so that 32 fits in five bits. The mask with 31 also drops the
  // serves-smaller flag in the bit above.
  static uint32_t BlockCount(const pelPool* run) { return ((run->sizeWord >> PEL_POOL_COUNT_SHIFT) & 31) + 1; }
  struct Class {
    uint32_t blockSize;
    bool servesSmaller;
    std::vector<uint32_t> runs;  // blocks of each run, first run first
  };
  static std::vector<Class> Classes() {
    std::vector<Class> classes;
    // Classes are linked through their first runs. A run pushed back by a newer one keeps its old
    // nextClass, so that field must not be followed from later runs.
    for (pelPool* first = pelPoolClasses(); first; first = first->nextClass) {
      Class c{first->sizeWord & PEL_POOL_SIZE_MASK, (first->sizeWord & PEL_POOL_SERVES_SMALLER) != 0, {}};
      for (pelPool* run = first; run; run = run->nextRun) c.runs.push_back(BlockCount(run));
      classes.push_back(c);
    }
    return classes;
  }
  static std::vector<uint32_t> BlockSizes() {
    std::vector<uint32_t> sizes;
    for (const Class& c : Classes()) sizes.push_back(c.blockSize);
    return sizes;
  }
  // The run of the pool that holds the block, or null.
  static pelPool* RunOf(const void* block) {
    const auto at = reinterpret_cast<uintptr_t>(block);
    for (pelPool* first = pelPoolClasses(); first; first = first->nextClass)
      for (pelPool* run = first; run; run = run->nextRun) {
        // The blocks start right after the header, and the range leaves out its end, so the
        // address of the run header itself belongs to no run.
        const auto blocks = reinterpret_cast<uintptr_t>(run + 1);
        if (at >= blocks && at < blocks + uintptr_t{BlockCount(run)} * (run->sizeWord & PEL_POOL_SIZE_MASK))
          return run;
      }
    return nullptr;
  }
};

// Bit i of the mask makes a class of 2^i bytes: 0x30 has bits 4 and 5 set and gives 16 and 32.
// Mask 0 gives 13 classes, from 64 to 256 in steps of 16.
TEST_F(PoolTest, InstallingMakesTheClassesOfTheMask) {
  const struct {
    uint32_t mask;
    std::vector<uint32_t> sizes;
  } cases[] = {
      {0, {64, 80, 96, 112, 128, 144, 160, 176, 192, 208, 224, 240, 256}},
      {0x30, {16, 32}},
      {0x1000F | 0x8010, {16, 32768}},  // bits outside 4-15 are ignored
  };
  for (const auto& c : cases) {
    _pelPoolInstall(c.mask);
    EXPECT_EQ(BlockSizes(), c.sizes) << c.mask;
    for (const Class& k : Classes()) {
      EXPECT_TRUE(k.servesSmaller);
      EXPECT_EQ(k.runs, std::vector<uint32_t>{32});
    }
    ASSERT_EQ(g_hostAllocations.size(), c.sizes.size());
    // For the first case this is 32 * 64 bytes of blocks plus a 32-byte header, 2080 in all.
    EXPECT_EQ(g_hostAllocations[0], 32 * c.sizes[0] + sizeof(pelPool)) << "a run is one host block";
    EXPECT_EQ(pelHooks.allocate, pelPoolAllocate);
    EXPECT_EQ(pelHooks.savedFree, pelPoolFree);

    // This mask would add a class of 256 bytes to the second and third cases if a repeated install
    // took effect.
    _pelPoolInstall(0x100);
    EXPECT_EQ(BlockSizes(), c.sizes) << "installed once";

    _pelPoolFreeAll();
    EXPECT_EQ(g_hostFrees.size(), c.sizes.size());
    EXPECT_EQ(pelPoolClasses(), nullptr);
    EXPECT_EQ(pelHooks.allocate, HostAllocate);
    EXPECT_EQ(pelHooks.savedAllocate, HostAllocate);
    EXPECT_EQ(pelHooks.free, HostFree);
    // Cleared so that the next case counts its own runs from zero.
    g_hostAllocations.clear();
    g_hostFrees.clear();
  }
  // Afterwards requests go straight to the host again, and so does freeing
  // the pool a second time, which changes nothing.
  _pelPoolFreeAll();
  // The second call stops at the installed check. By then the remembered host functions are null,
  // and going on would write them into the saved hooks.
  EXPECT_EQ(pelHooks.allocate, HostAllocate);
  void* block = pelHooks.allocate(60);
  EXPECT_EQ(g_hostAllocations, std::vector<size_t>{60});
  pelHooks.free(block);
}

// The class list ascends, so the first class that fits is the smallest: 60 passes to 64, 256
// matches exactly and 300 finds none.
TEST_F(PoolTest, RequestsGoToTheSmallestFittingClassOrToTheHost) {
  _pelPoolInstall(0);
  g_hostAllocations.clear();
  void* small = pelHooks.allocate(60);
  void* exact = pelHooks.allocate(256);
  void* large = pelHooks.allocate(300);
  ASSERT_NE(RunOf(small), nullptr);
  EXPECT_EQ(RunOf(small)->sizeWord & PEL_POOL_SIZE_MASK, 64u);
  EXPECT_EQ(RunOf(exact)->sizeWord & PEL_POOL_SIZE_MASK, 256u);
  EXPECT_EQ(RunOf(large), nullptr);
  EXPECT_EQ(g_hostAllocations, std::vector<size_t>{300});
  EXPECT_EQ(small, RunOf(small) + 1) << "the lowest free block of the run";
  EXPECT_EQ(RunOf(small)->freeMap, 0xFFFFFFFEu);

  pelHooks.free(small);
  // RunOf can still be asked about a freed block, since it compares addresses and the run itself
  // is still there.
  EXPECT_EQ(RunOf(small)->freeMap, 0xFFFFFFFFu);
  pelHooks.free(large);
  EXPECT_EQ(g_hostFrees, std::vector<void*>{large}) << "a block of no run goes to the host";
  pelHooks.free(exact);
  EXPECT_EQ(g_hostFrees.size(), 1u) << "a class keeps its only run";
}

TEST_F(PoolTest, AFullClassGrowsByARunThatTheHostGetsBackWhenFree) {
  _pelPoolInstall(0x30);
  pelPool* older = pelPoolClasses();
  std::vector<void*> blocks;
  // Uses up all 32 blocks of the 16-byte class. The search stops at the first fitting class, so
  // the next small request makes a new run there and does not spill into the 32-byte class.
  for (int i = 0; i < 32; ++i) blocks.push_back(pelHooks.allocate(16));
  EXPECT_EQ(older->freeMap, 0u);
  g_hostAllocations.clear();

  void* extra = pelHooks.allocate(10);
  pelPool* newer = RunOf(extra);
  ASSERT_NE(newer, older);
  EXPECT_EQ(g_hostAllocations, std::vector<size_t>{32 * 16 + sizeof(pelPool)});
  EXPECT_EQ(pelPoolClasses(), newer) << "the new run stands for the class";
  EXPECT_EQ(newer->nextRun, older);
  // The new run copies the link to the next class when it moves to the front. Without that the
  // 32-byte class would drop out of the list.
  EXPECT_EQ(newer->nextClass, older->nextClass);
  EXPECT_EQ(BlockSizes(), (std::vector<uint32_t>{16, 32}));
  EXPECT_EQ(newer->freeMap, 0xFFFFFFFEu);
  EXPECT_TRUE(newer->sizeWord & PEL_POOL_SERVES_SMALLER);

  // The runs are searched from the first: a block freed in the older run
  // waits while the newer one has free blocks.
  pelHooks.free(blocks[7]);
  void* next = pelHooks.allocate(16);
  EXPECT_EQ(RunOf(next), newer);
  pelHooks.free(next);
  // Block 7 has been freed already, so it leaves the list before the loop frees the rest.
  blocks.erase(blocks.begin() + 7);

  for (void* b : blocks) pelHooks.free(b);
  EXPECT_EQ(g_hostFrees, std::vector<void*>{older}) << "a wholly free older run goes back";
  EXPECT_EQ(Classes()[0].runs, std::vector<uint32_t>{32});
  // This run is wholly free now as well, but no run stands before it, and that is what keeps it.
  pelHooks.free(extra);
  EXPECT_EQ(g_hostFrees.size(), 1u) << "the first run stays, even wholly free";
  EXPECT_EQ(newer->freeMap, 0xFFFFFFFFu);
}

TEST_F(PoolTest, CreatingAClassAddsOnlyTheBlocksItLacks) {
  EXPECT_EQ(_pelPoolCreate(48, 10), -1) << "the pool is not installed";
  _pelPoolInstall(0);
  g_hostAllocations.clear();

  EXPECT_EQ(_pelPoolCreate(48, 10), 10);
  EXPECT_EQ(g_hostAllocations, std::vector<size_t>{10 * 48 + sizeof(pelPool)});
  // The count is a target for free blocks, not a number to add: 10 wanted less 10 free leaves
  // nothing to ask the host for.
  EXPECT_EQ(_pelPoolCreate(48, 10), 10) << "it has them already";
  EXPECT_EQ(g_hostAllocations.size(), 1u);
  ASSERT_EQ(BlockSizes().front(), 48u) << "kept in ascending order";
  EXPECT_FALSE(Classes().front().servesSmaller);

  // An exact class serves only its own size; a smaller request goes on to
  // the next class that serves smaller ones.
  void* exact = pelHooks.allocate(48);
  void* smaller = pelHooks.allocate(40);
  EXPECT_EQ(RunOf(exact)->sizeWord & PEL_POOL_SIZE_MASK, 48u);
  EXPECT_EQ(RunOf(smaller)->sizeWord & PEL_POOL_SIZE_MASK, 64u);

  // 9 free of the 10: 31 more make the 40 asked for, as a run of 31 in front.
  EXPECT_EQ(_pelPoolCreate(48, 40), 40);
  EXPECT_EQ(Classes().front().runs, (std::vector<uint32_t>{31, 10}));
  // A class between two others, asked to serve smaller requests, over two runs.
  EXPECT_EQ(_pelPoolCreate(72 | PEL_POOL_SERVES_SMALLER, 40), 40);
  const std::vector<uint32_t> sizes = BlockSizes();
  EXPECT_EQ(std::vector<uint32_t>(sizes.begin(), sizes.begin() + 4), (std::vector<uint32_t>{48, 64, 72, 80}));
  // The 40 blocks are made as a run of 32 and then one of 8, and the later run goes in front.
  EXPECT_EQ(Classes()[2].runs, (std::vector<uint32_t>{8, 32}));
  EXPECT_TRUE(Classes()[2].servesSmaller);
  EXPECT_EQ(_pelPoolCreate(128, 0), 32) << "count 0 is 32, all there already";

  g_hostAllocations.clear();
  // Both sizes are refused before the host is asked: 2^26 no longer fits the size bits, and 0
  // would be a divisor when blocks are freed.
  EXPECT_EQ(_pelPoolCreate(1u << 26, 1), -1);
  EXPECT_EQ(_pelPoolCreate(0, 1), -1);
  EXPECT_TRUE(g_hostAllocations.empty());
  pelHooks.free(exact);
  pelHooks.free(smaller);
}

TEST_F(PoolTest, HostMemoryThatRunsOutIsReported) {
  _pelPoolInstall(0x10);
  std::vector<void*> blocks;
  for (int i = 0; i < 32; ++i) blocks.push_back(pelHooks.allocate(16));
  g_hostFails = true;
  // A class that fits but cannot grow returns null, without trying a larger class or passing the
  // request on.
  EXPECT_EQ(pelHooks.allocate(16), nullptr) << "no new run";
  EXPECT_EQ(_pelPoolCreate(64, 1), -1);
  // A run is linked in after the host has delivered it, so the failed 64-byte class leaves no
  // trace in the list.
  EXPECT_EQ(BlockSizes(), std::vector<uint32_t>{16});
  g_hostFails = false;
  for (void* b : blocks) pelHooks.free(b);
}

TEST_F(PoolTest, ARestoreFreesTrackedBlocksIntoTheRunsAndLeavesThePool) {
  _pelPoolInstall(0x100);
  void* kept = _pelMemAlloc(100);
  // The pool handed out the host address, which the header keeps. The request behind it is 184
  // bytes, header and slack included, so the 256-byte class serves it.
  ASSERT_NE(RunOf(pelHeaderOf(kept)->host), nullptr) << "a tracked block of 100 bytes fits a 256-byte block";
  EXPECT_EQ(pelPoolClasses()->freeMap, 0xFFFFFFFEu);
  _pelRestoreAll();
  // The restore frees the tracked block through the pool, which sets bit 0 again. The pool's own
  // state is outside what a restore resets.
  EXPECT_EQ(pelPoolClasses()->freeMap, 0xFFFFFFFFu);
  EXPECT_EQ(pelHooks.savedAllocate, pelPoolAllocate);
  EXPECT_EQ(g_hostAllocations.size(), 1u) << "the run only";
}

}  // namespace
