/*
 * Checks tracked memory by reading back what its calls leave behind: the header in front of a
 * block, the counters in pelState and the blocks still linked in an area. Walk turns an area into
 * a vector, so several tests state their outcome as the blocks that are left, and HostSizeFor
 * predicts what the allocator asks of the host. A chosen area or alignment is used up by the next
 * allocation, so the tests set it directly before the block it is meant for. Tests that swap the
 * host functions in this process put std::malloc and std::free back themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "testing/pel_fixture.h"

namespace {

using MemoryTest = qortest::PelTest;

// Repeats the allocator's sum: data, header, slack for rounding the host's address and slack for
// the alignment, cut to a multiple of PEL_HOST_ROUNDING. With a 64-byte header and 8-byte
// rounding, 100 bytes give 100 + 64 + 7 + 16 = 187, cut to 184. Alignments below the default are
// raised first, so 4 and 16 predict the same size.
uint32_t HostSizeFor(uint32_t size, uint32_t alignment = PEL_DEFAULT_ALIGNMENT) {
  alignment = std::max(alignment, PEL_DEFAULT_ALIGNMENT);
  return (size + PEL_MEM_HEADER_SIZE + (PEL_HOST_ROUNDING - 1) + alignment) & ~(PEL_HOST_ROUNDING - 1);
}

// An area number starts the walk and a block's address continues it, through the same call. The
// next link is read from the current block's header, so blocks must not be freed during a walk.
std::vector<void*> Walk(int area) {
  std::vector<void*> blocks;
  for (void* b = _pelMemGetArea(area); b; b = _pelMemGetArea(reinterpret_cast<uintptr_t>(b)))
    blocks.push_back(b);
  return blocks;
}

// With no area chosen, _pelMemAlloc fills in area 11 while PELMEMALLOC falls through to area 0.
// Once an area is chosen, both forms use it.
TEST_F(MemoryTest, AreaOfAnAllocationDependsOnTheFormAndTheSelector) {
  void* a = _pelMemAlloc(100);
  void* b = PELMEMALLOC(100);
  _pelMemSetArea(6);
  void* c = _pelMemAlloc(100);
  _pelMemSetArea(6);
  void* d = PELMEMALLOC(100);
  void* e = _pelMemAlloc(100);
  EXPECT_EQ(pelMemAreaOf(a), 11);
  EXPECT_EQ(pelMemAreaOf(b), 0);
  EXPECT_EQ(pelMemAreaOf(c), 6);
  EXPECT_EQ(pelMemAreaOf(d), 6);
  EXPECT_EQ(pelMemAreaOf(e), 11) << "the choice lasts for one allocation";

  _pelMemSetArea(20);
  _pelMemSetArea(-1);
  EXPECT_EQ(pelMemAreaOf(_pelMemAlloc(1)), 11) << "areas outside 0..19 are ignored";

  // This block has to exist before the area is chosen, since its own allocation would use up the
  // choice.
  void* f = _pelMemAlloc(1);
  _pelMemSetArea(6);
  _pelMemFree(f);
  EXPECT_EQ(pelMemAreaOf(_pelMemAlloc(1)), 11) << "every free cancels the choice";
}

// A host whose blocks start one byte past a 16-byte boundary.
void* OddHostAllocate(size_t n) {
  // The 16 extra bytes cover the shift by one, so n bytes from the returned address still lie
  // inside the malloc block.
  char* p = static_cast<char*>(std::malloc(n + 16));
  return p ? p + 1 : nullptr;
}
void OddHostFree(void* p) { std::free(static_cast<char*>(p) - 1); }

TEST_F(MemoryTest, SizesHeaderAndAlignment) {
  uint32_t before = pelState.hostBytes;
  void* b = _pelMemAlloc(100);
  EXPECT_EQ(pelState.hostBytes - before, HostSizeFor(100));
  // The reported size is the host size less the header, here 184 - 64 = 120, so it includes
  // padding beyond the 100 bytes asked for.
  EXPECT_EQ(_pelMemSize(b), HostSizeFor(100) - PEL_MEM_HEADER_SIZE);
  EXPECT_GE(_pelMemSize(b), 100u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % PEL_DEFAULT_ALIGNMENT, 0u);

  pelMemSetAlignment(256);
  void* t = _pelMemAlloc(65536);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(t) % 256, 0u);
  EXPECT_EQ(pelHeaderOf(t)->hostSize, HostSizeFor(65536, 256));
  std::memset(t, 0xAB, 65536);  // the whole requested size is usable
  EXPECT_EQ(pelState.alignment, PEL_DEFAULT_ALIGNMENT) << "alignment returns to its default";

  // A smaller alignment, from a host that hands out odd addresses: the block
  // is still aligned for any record and fits in what the host gave.
  pelHooks.allocate = OddHostAllocate;
  pelHooks.free = OddHostFree;
  for (uint32_t asked : {4u, 8u}) {
    pelMemSetAlignment(asked);
    void* small = _pelMemAlloc(100);
    const pelMemHeader* sh = pelHeaderOf(small);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(small) % PEL_DEFAULT_ALIGNMENT, 0u) << asked;
    EXPECT_EQ(sh->hostSize, HostSizeFor(100, asked)) << asked;
    // From a host address of 16k + 1, rounding gives 16k + 8, the header moves the data to 16k +
    // 72 and alignment to 16k + 80. The data thus starts 79 bytes in and ends at byte 179 of 184.
    EXPECT_LE(static_cast<char*>(small) + 100, static_cast<char*>(sh->host) + sh->hostSize) << asked;
    _pelMemFree(small);
  }
  // The blocks t and b did not come from OddHostAllocate, so its partner must be gone before they
  // are freed below: it would pass std::free an address one byte too low.
  pelHooks.allocate = std::malloc;
  pelHooks.free = std::free;

  const pelMemHeader* h = pelHeaderOf(b);
  EXPECT_EQ(h->requestedSize, 100u);
  EXPECT_EQ(h->lockCount, 1);
  EXPECT_EQ(h->type, 0u);
  EXPECT_EQ(h->name, nullptr);
  EXPECT_EQ(h->attached, nullptr);

  _pelMemFree(t);
  _pelMemFree(b);
  EXPECT_EQ(pelState.hostBytes, before);
}

TEST_F(MemoryTest, LockedBlockGoesWithItsLastFreeTogetherWithNameAndAttachedBlock) {
  _pelMemSetArea(3);
  void* b = _pelMemAlloc(10);
  _pelMemSetName(b, "engine.wav");
  // Storing the name allocated a block in the names area and cleared the selector, so area 3 has
  // to be chosen again.
  _pelMemSetArea(3);
  void* attached = _pelMemAlloc(10);
  // Attached before the lock, so that the lock reaches it too. Attached afterwards it would hold
  // one lock against the block's two and disappear at the first free.
  pelHeaderOf(b)->attached = attached;
  _pelMemLock(b);
  EXPECT_EQ(pelHeaderOf(b)->lockCount, 2);
  EXPECT_EQ(pelHeaderOf(attached)->lockCount, 2);
  EXPECT_EQ(pelHeaderOf(_pelMemName(b))->lockCount, 2);

  _pelMemFree(b);
  EXPECT_EQ(Walk(3).size(), 2u);
  EXPECT_STREQ(_pelMemName(b), "engine.wav");
  EXPECT_EQ(Walk(PEL_AREA_NAMES).size(), 1u);

  _pelMemFree(b);
  EXPECT_TRUE(Walk(3).empty());
  EXPECT_TRUE(Walk(PEL_AREA_NAMES).empty());
}

TEST_F(MemoryTest, RenamingALockedBlockKeepsTheNameUntilTheBlockGoes) {
  void* b = _pelMemAlloc(10);
  _pelMemSetName(b, "old");
  _pelMemLock(b);
  // The old name holds two locks, so renaming frees it twice, and the new name takes over the
  // count of 2. With a count of 1 it would be gone after the next free while the block still
  // pointed at it.
  _pelMemSetName(b, "new");
  EXPECT_EQ(Walk(PEL_AREA_NAMES).size(), 1u) << "the old name is given back whole";
  EXPECT_EQ(pelHeaderOf(_pelMemName(b))->lockCount, 2);

  _pelMemFree(b);
  EXPECT_STREQ(_pelMemName(b), "new");
  _pelMemFree(b);
  EXPECT_TRUE(Walk(PEL_AREA_DEFAULT).empty());
  EXPECT_TRUE(Walk(PEL_AREA_NAMES).empty());
}

TEST_F(MemoryTest, NamesAndTypes) {
  void* b = _pelMemAlloc(4);
  EXPECT_EQ(_pelMemName(b), nullptr);
  _pelMemSetName(b, "first");
  _pelMemSetName(b, "second");
  EXPECT_STREQ(_pelMemName(b), "second");
  EXPECT_EQ(Walk(PEL_AREA_NAMES).size(), 1u) << "the old name block is freed";
  _pelMemSetType(b, 0x1234);
  EXPECT_EQ(_pelMemType(b), 0x1234u);
  EXPECT_EQ(_pelMemType(nullptr), 0u);
  _pelMemSetName(nullptr, "ignored");
}

TEST_F(MemoryTest, ReAllocNeverShrinksAndMovesEverythingWhenGrowing) {
  _pelMemSetArea(6);
  void* b = _pelMemAlloc(16);
  std::memcpy(b, "0123456789abcdef", 16);
  _pelMemSetName(b, "mission");
  _pelMemSetType(b, 7);
  _pelMemLock(b);
  // The comparison is with the requested 16 bytes, not with the larger host block, so 17 bytes
  // would already move the data.
  EXPECT_EQ(_pelMemReAlloc(b, 8), b);
  EXPECT_EQ(_pelMemReAlloc(b, 16), b);

  // Growing hands name and type to the new block and copies the lock count, then frees the old
  // block once, which takes its locks from 2 to 1.
  void* g = _pelMemReAlloc(b, 4000);
  ASSERT_NE(g, b);
  EXPECT_EQ(pelMemAreaOf(g), 6);
  EXPECT_EQ(std::memcmp(g, "0123456789abcdef", 16), 0);
  EXPECT_STREQ(_pelMemName(g), "mission");
  EXPECT_EQ(_pelMemType(g), 7u);
  EXPECT_EQ(pelHeaderOf(g)->lockCount, 2);
  // The old block had two locks: it stays, without its name, until its other holder frees it.
  EXPECT_EQ(Walk(6).size(), 2u);
  EXPECT_EQ(_pelMemName(b), nullptr);
  _pelMemFree(b);
  EXPECT_EQ(Walk(6), std::vector<void*>{g});

  void* n = _pelMemReAlloc(nullptr, 12);
  EXPECT_EQ(pelMemAreaOf(n), 0);
}

TEST_F(MemoryTest, AreasAreWalkedOldestFirstAndFreedAsAWhole) {
  EXPECT_EQ(_pelMemGetArea(5), nullptr);
  std::vector<void*> blocks;
  for (int i = 0; i < 3; ++i) {
    _pelMemSetArea(5);
    blocks.push_back(_pelMemAlloc(8));
  }
  EXPECT_EQ(Walk(5), blocks);

  // Removing the middle block has to mend the links of both neighbours.
  _pelMemFree(blocks[1]);
  EXPECT_EQ(Walk(5), (std::vector<void*>{blocks[0], blocks[2]}));

  // Two locks on top of the initial one make three frees for this block. The third block and its
  // name add one each, which gives the 5 below; null names and attached blocks return before the
  // counter.
  _pelMemLock(blocks[0]);
  _pelMemLock(blocks[0]);
  _pelMemSetName(blocks[2], "x");
  uint32_t frees = pelState.freeCount;
  _pelMemFreeArea(5);
  EXPECT_TRUE(Walk(5).empty());
  EXPECT_TRUE(Walk(PEL_AREA_NAMES).empty());
  EXPECT_EQ(pelState.freeCount - frees, 5u) << "a locked block is freed once per lock";

  _pelMemFreeArea(20);
  _pelMemFreeArea(-1);
  _pelMemFreeArea(1 << 20);
}

TEST_F(MemoryTest, CountsFollowAllocationsAndFrees) {
  uint32_t allocs = pelState.allocCount, frees = pelState.freeCount;
  void* b = _pelMemAlloc(1);
  _pelMemFree(b);
  EXPECT_EQ(pelState.allocCount - allocs, 1u);
  EXPECT_EQ(pelState.freeCount - frees, 1u);
  // Compares addresses without reading the header, whose memory has already gone back to the host.
  EXPECT_EQ(pelState.freedBlock, pelHeaderOf(b));
}

// Each hook records how many blocks area 4 holds when it runs, which shows both the order of the
// hooks and that the freeing happens between them.
std::vector<std::string> g_events;
void RecordRestoreStart() { g_events.push_back("start:" + std::to_string(Walk(4).size())); }
void RecordRestoreEnd() { g_events.push_back("end:" + std::to_string(Walk(4).size())); }

TEST_F(MemoryTest, RestoreCallsItsHooksAroundFreeingEverything) {
  g_events.clear();
  _pelSetRestoreHook(RecordRestoreStart);
  _pelSetRestoreEndHook(RecordRestoreEnd);
  EXPECT_EQ(_pelGetRestoreHook(), &RecordRestoreStart);
  EXPECT_EQ(_pelGetRestoreEndHook(), &RecordRestoreEnd);
  _pelMemSetArea(4);
  _pelMemAlloc(10);
  _pelRestoreAll();
  EXPECT_EQ(g_events, (std::vector<std::string>{"start:1", "end:0"}));
  EXPECT_EQ(pelState.flags, 0u);
  EXPECT_EQ(pelState.hostBytes, 0u);
  EXPECT_EQ(pelState.reciprocals, nullptr);
  for (int a = 0; a < PEL_AREA_COUNT; ++a) EXPECT_EQ(_pelMemGetArea(a), nullptr);
  EXPECT_EQ(_pelGetRestoreHook(), &RecordRestoreStart) << "hooks survive a restore";
  // The hooks live in pelHooks, which a restore does not clear, so they are taken out by hand
  // before later restores.
  _pelSetRestoreHook(nullptr);
  _pelSetRestoreEndHook(nullptr);
}

TEST_F(MemoryTest, MemSetAndMemCpy) {
  uint8_t buf[11];
  EXPECT_EQ(_pelMemSet(buf, 0x1234, sizeof buf), buf);
  for (uint8_t v : buf) EXPECT_EQ(v, 0x34);
  const char src[] = "abcdefghij";
  EXPECT_EQ(_pelMemCpy(buf, src, 11), 11u);
  EXPECT_STREQ(reinterpret_cast<char*>(buf), "abcdefghij");
}

void* NoMemory(size_t) { return nullptr; }

TEST_F(MemoryTest, HostWithoutMemoryStopsTheProgramWithAMessage) {
  // The statement runs in a child process, so neither the exit nor the swapped allocate function
  // reaches the tests that follow.
  EXPECT_EXIT(
      {
        pelHooks.allocate = NoMemory;
        _pelMemAlloc(100);
      },
      ::testing::ExitedWithCode(1), "out of memory");
}

// A caller that checks hears of it instead: null, nothing allocated, and the
// next allocation back on the default area and alignment.
TEST_F(MemoryTest, ATryAllocationTheHostCannotGiveIsNull) {
  const uint32_t allocations = pelState.allocCount;
  const uint64_t hostBytes = pelState.hostBytes;
  pelHooks.allocate = NoMemory;
  _pelMemSetArea(6);
  pelMemSetAlignment(256);
  EXPECT_EQ(pelMemTryAlloc(100), nullptr);
  EXPECT_EQ(pelState.allocCount, allocations);
  EXPECT_EQ(pelState.hostBytes, hostBytes);
  pelHooks.allocate = std::malloc;
  void* b = pelMemTryAlloc(100);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(pelMemAreaOf(b), PEL_AREA_DEFAULT) << "the failed request's area was not kept";
  // The size sum is made in 64 bits and passes UINT32_MAX, so the host is not even asked. In 32
  // bits it would wrap round to 64 bytes.
  EXPECT_EQ(pelMemTryAlloc(0xFFFFFFF0u), nullptr) << "no host block holds it";
  _pelMemFree(b);
}

}  // namespace
