#include "pel/core/library_table.h"

#include <gtest/gtest.h>

#include <set>

#include "testing/pel_fixture.h"

namespace {

using LibraryTable = qortest::PelTest;

template <typename T>
uintptr_t W(T* address) {
  return reinterpret_cast<uintptr_t>(address);
}

TEST_F(LibraryTable, SlotsHoldTheLibrarysObjectsAndForwardingForms) {
  struct Case {
    int slot;
    uintptr_t word;
  } cases[] = {
      {1, W(&_pelFont7x7)},       {4, W(&_pelFont12x24)},      {5, W(&pelState)},
      {6, W(&pelScreen)},         {9, W(&_pelrender_function)}, {10, W(&pelHooks)},
      {15, W(_pelStrCat)},        {25, W(_pelSetFileFunctions)}, {26, W(_pelAlign)},
      {56, W(_pelMemAlloc)},      {67, W(_pelMemSetArea)},     {78, W(_pelSelectMemoryScreen)},
      {101, W(_pelClearObjects)}, {153, W(_pelRotateBy)},      {157, W(_pelShowScreen)},
      {165, W(_pelSetBitsPerPixel)}, {169, W(&pelPixelDepthIndex)}, {170, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(pelLibraryTable[c.slot], c.word) << "slot " << c.slot;
}

TEST_F(LibraryTable, WorkBuffersAreThreeDistinctBlocks) {
  std::set<uintptr_t> buffers{pelLibraryTable[PEL_SLOT_WORK_BUFFER_A], pelLibraryTable[PEL_SLOT_WORK_BUFFER_B],
                              pelLibraryTable[PEL_SLOT_WORK_BUFFER_C]};
  ASSERT_EQ(buffers.size(), 3u);
  EXPECT_FALSE(buffers.count(0));
  for (uintptr_t a : buffers) {
    for (uintptr_t b : buffers) {
      if (a < b) {
        EXPECT_GE(b - a, PEL_WORK_BUFFER_BYTES);
      }
    }
  }
}

TEST_F(LibraryTable, AnAllocationThroughTheTableLandsInTheDefaultArea) {
  auto alloc = reinterpret_cast<void* (*)(uint32_t)>(pelLibraryTable[PEL_SLOT_MEM_ALLOC]);
  auto setArea = reinterpret_cast<void (*)(int32_t)>(pelLibraryTable[PEL_SLOT_MEM_SET_AREA]);
  void* block = alloc(64);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(pelMemAreaOf(block), PEL_AREA_DEFAULT);
  setArea(PEL_AREA_PLUGINS);
  void* plugin = alloc(64);
  ASSERT_NE(plugin, nullptr);
  EXPECT_EQ(pelMemAreaOf(plugin), PEL_AREA_PLUGINS);
}

}  // namespace
