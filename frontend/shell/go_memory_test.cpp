/*
 * Checks the interface allocator from outside: the tests ask goAlloc for memory, then walk the
 * global record list to see which block, chunk size and page each request ended in. The
 * allocator's state is global, so the fixture's goFreeAll after each test gives the next one an
 * empty list and fresh carving positions. The expected page counts and chunk offsets hold only
 * from that empty start.
 */
#include "frontend/shell/go_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

namespace {

class GoMemoryTest : public ::testing::Test {
 protected:
  void TearDown() override { goFreeAll(); }

  // Crosses pages without special care, because the last record of a page links to the first of
  // the next older one. The end address is excluded here, unlike in goFree, so an address where
  // two blocks touch belongs to the later block only.
  static const GoMemRecord* RecordOf(const void* p) {
    const auto a = reinterpret_cast<uintptr_t>(p);
    for (const GoMemRecord* r = goMemRecords; r; r = r->next)
      if (r->block && a >= reinterpret_cast<uintptr_t>(r->block) &&
          a < reinterpret_cast<uintptr_t>(r->block) + r->blockSize)
        return r;
    return nullptr;
  }
  static int Pages() {
    int pages = 0;
    // A page has exactly one GO_MEM_FIRST record, so counting these counts pages, whether or not
    // their records are used.
    for (const GoMemRecord* r = goMemRecords; r; r = r->next) pages += r->flags == GO_MEM_FIRST;
    return pages;
  }
};

TEST_F(GoMemoryTest, RequestsGoToTheirSizeClass) {
  // The in-use byte adds one to the request before rounding: 255 needs 256 and fits that class,
  // while 256 needs 257 and moves up to 512. From 4095 on, request + 1 is itself the size, so 5000
  // gets a block of 5001.
  struct Case {
    uint32_t request, chunk, block;
  } cases[] = {
      {0, 2, 4096}, {1, 2, 4096}, {3, 4, 4096}, {7, 8, 4096}, {255, 256, 4096}, {256, 512, 4096},
      {2047, 2048, 4096}, {2048, 4096, 4096}, {4094, 4096, 4096}, {4095, 4096, 4096}, {5000, 5001, 5001},
  };
  for (const Case& c : cases) {
    auto* p = static_cast<uint8_t*>(goAlloc(c.request));
    const GoMemRecord* r = RecordOf(p);
    ASSERT_NE(r, nullptr) << c.request;
    EXPECT_EQ(r->chunkSize, c.chunk) << c.request;
    EXPECT_EQ(r->blockSize, c.block) << c.request;
    EXPECT_EQ(p[c.chunk - 1], 1) << "in-use byte";
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % std::min(c.chunk, 16u), 0u) << "aligned as its chunk";
    for (uint32_t i = 0; i < c.request; ++i) ASSERT_EQ(p[i], 0) << c.request;
  }
  EXPECT_EQ(goMemSizeClass(4096), 4096u);
  EXPECT_EQ(goMemSizeClass(0), 2u);
}

TEST_F(GoMemoryTest, ChunksShareBlocksAndAreNeverReused) {
  std::set<const GoMemRecord*> records;
  for (int i = 0; i < 8; ++i) records.insert(RecordOf(goAlloc(256)));
  EXPECT_EQ(records.size(), 1u) << "eight 512-byte chunks share one block";
  EXPECT_NE(RecordOf(goAlloc(256)), *records.begin()) << "the ninth needs another";

  auto* text = static_cast<char*>(goAlloc(10));
  std::strcpy(text, "kept");
  EXPECT_EQ(goFree(text), 1);
  EXPECT_EQ(goFree(text), 1) << "freeing twice is harmless";
  EXPECT_STREQ(text, "kept") << "the chunk keeps its contents";
  EXPECT_NE(goAlloc(10), text);
}

// Each size class carves its newest block in address order, whatever comes
// between (other classes, blocks of their own, a new record page), and starts
// another block only when that one is full.
TEST_F(GoMemoryTest, EachClassFillsItsBlockInOrderWhateverComesBetween) {
  std::vector<uint8_t*> chunks;
  for (int i = 0; i < 2 * GO_MEM_PAGE_RECORDS; ++i) {
    chunks.push_back(static_cast<uint8_t*>(goAlloc(300)));
    goAlloc(5000);
    goAlloc(1);
  }
  // The 408 rounds fill 51 blocks of 512-byte chunks, 408 blocks of 5001 bytes and one block of
  // 2-byte chunks: 460 records, more than two pages of 204 hold.
  EXPECT_GE(Pages(), 3);
  for (size_t i = 0; i < chunks.size(); ++i) {
    const GoMemRecord* r = RecordOf(chunks[i]);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(chunks[i], r->block + 512 * (i % 8)) << i;
    if (i % 8) EXPECT_EQ(r, RecordOf(chunks[i - 1])) << i;
    EXPECT_EQ(goFree(chunks[i] + 511), 1);
  }
}

TEST_F(GoMemoryTest, RunningOutOfMemoryStopsWithAMessage) {
  // UINT32_MAX + 1 would wrap to 0 and pass for the smallest class, so goAlloc must stop before
  // adding the in-use byte.
  EXPECT_EXIT(goAlloc(UINT32_MAX), ::testing::ExitedWithCode(1), "out of memory for the interface");
}

TEST_F(GoMemoryTest, FreeKnowsOnlyItsOwnBlocks) {
  auto* big = static_cast<uint8_t*>(goAlloc(5000));
  EXPECT_EQ(goFree(big + 4999), 1);
  EXPECT_EQ(goFree(big + 5001), 1) << "the end address of the block counts";
  int onStack = 0;
  EXPECT_EQ(goFree(&onStack), 0);
  EXPECT_EQ(goFree(nullptr), 0);
}

TEST_F(GoMemoryTest, The205thBlockOpensASecondRecordPage) {
  // With its in-use byte a request of 4096 needs 4097, so each call takes a block and a record of
  // its own, and 204 calls use up the first page.
  for (int i = 0; i < GO_MEM_PAGE_RECORDS; ++i) goAlloc(4096);
  EXPECT_EQ(Pages(), 1);
  void* p = goAlloc(4096);
  EXPECT_EQ(Pages(), 2);
  EXPECT_EQ(goMemRecords->block, p) << "the new page goes in front";
  EXPECT_EQ(goMemRecords->flags, GO_MEM_FIRST);
  EXPECT_EQ(goFreeAll(), 1);
  EXPECT_EQ(goMemRecords, nullptr);
  EXPECT_EQ(goFree(p), 0);
}

}  // namespace
