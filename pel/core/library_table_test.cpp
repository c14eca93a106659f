/*
 * Checks the table from both sides. The first tests compare its words with the addresses the
 * engine itself sees and look for gaps and repeats; the later ones call through the words, first
 * from the test and then from a loaded plug-in. The plug-in reports what it found in a record,
 * which the test compares with the engine's live state before and after the plug-in's release.
 */
#include "pel/core/library_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "pel/core/testplugin/table_plugin.h"
#include "pel/raster/edges.h"
#include "platform/dynlib.h"
#include "testing/pel_fixture.h"

namespace {

using LibraryTable = qortest::PelTest;

// The same conversion as in the table's own source, so that expected and stored words can be
// compared directly.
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
      {56, W(_pelMemAlloc)},      {67, W(_pelMemSetArea)},     {68, W(_pelScreenX)},
      {72, W(_pelDrawPoly)},      {73, W(_pelSetRenderMethodEntry)}, {78, W(_pelSelectMemoryScreen)},
      {92, W(_pelSetOutlineColour)}, {95, W(_pelSetPickId)},
      {87, W(_pelMakeRemapTable)}, {99, W(_pelRemapShape)},    {100, W(_pelRemapAllShapes)},
      {101, W(_pelClearObjects)}, {153, W(_pelRotateBy)},      {157, W(_pelShowScreen)},
      {158, W(_pelPoolInstall)},  {159, W(_pelPoolCreate)},    {160, W(_pelPoolFreeAll)},
      {163, W(&_PolygonHardwareOverride)}, {164, W(&rendererBitsPerPixel)}, {165, W(_pelSetBitsPerPixel)},
      {167, W(pelFillMethodTable)}, {168, W(&pelSpan)}, {169, W(&pelPixelDepthIndex)}, {170, 0},
      {86, W(_pelCreateTransparencyTable)}, {161, W(&pelCurrentKindPolygon)},
      {7, W(&pelDrawStats)},      {8, W(pelShadingTable)},     {88, W(_pelGetDetailLevel)},
      {90, W(_pelSetForcedDetail)}, {106, W(_pelGetViewPosition)}, {162, W(&pelShadeOffset)},
  };
  // Each case names its slot, so the order of the list is free, and a mismatch does not stop the
  // remaining cases.
  for (const Case& c : cases) EXPECT_EQ(pelLibraryTable[c.slot], c.word) << "slot " << c.slot;
}

TEST_F(LibraryTable, EverySlotBeforeTheEndHoldsItsOwnAddress) {
  std::set<uintptr_t> seen;
  // Covers slots 0 to 169. An entry missing from the initialiser would leave a 0 near the end, and
  // one pasted twice makes insert report false in second.
  for (int slot = 0; slot < PEL_SLOT_END; ++slot) {
    EXPECT_NE(pelLibraryTable[slot], 0u) << "slot " << slot;
    EXPECT_TRUE(seen.insert(pelLibraryTable[slot]).second) << "slot " << slot << " repeats an earlier slot";
  }
  EXPECT_EQ(pelLibraryTable[PEL_SLOT_END], 0u);
}

TEST_F(LibraryTable, WorkBuffersAreThreeDistinctBlocks) {
  std::set<uintptr_t> buffers{pelLibraryTable[PEL_SLOT_WORK_BUFFER_A], pelLibraryTable[PEL_SLOT_WORK_BUFFER_B],
                              pelLibraryTable[PEL_SLOT_WORK_BUFFER_C]};
  // A set drops equal values, so a size of 3 proves that the addresses differ.
  ASSERT_EQ(buffers.size(), 3u);
  EXPECT_FALSE(buffers.count(0));
  for (uintptr_t a : buffers) {
    for (uintptr_t b : buffers) {
      // Takes each pair once, 3 of the 9 combinations, and keeps the unsigned difference from
      // wrapping. Starts at least 4096 bytes apart mean that the buffers do not overlap.
      if (a < b) {
        EXPECT_GE(b - a, PEL_WORK_BUFFER_BYTES);
      }
    }
  }
}

TEST_F(LibraryTable, AnAllocationThroughTheTableLandsInTheDefaultArea) {
  // The table holds bare words, so the signatures have to be supplied here.
  auto alloc = reinterpret_cast<void* (*)(uint32_t)>(pelLibraryTable[PEL_SLOT_MEM_ALLOC]);
  auto setArea = reinterpret_cast<void (*)(int32_t)>(pelLibraryTable[PEL_SLOT_MEM_SET_AREA]);
  // This allocation has to come before setArea, as it shows where a block goes while no area has
  // been chosen.
  void* block = alloc(64);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(pelMemAreaOf(block), PEL_AREA_DEFAULT);
  setArea(PEL_AREA_PLUGINS);
  void* plugin = alloc(64);
  ASSERT_NE(plugin, nullptr);
  EXPECT_EQ(pelMemAreaOf(plugin), PEL_AREA_PLUGINS);
}

// A plug-in built without the engine library (its link refuses undefined
// symbols) does all its work through the slots of the table it is handed.
TEST_F(LibraryTable, APluginWorksThroughTheSlotsAlone) {
  const std::string path = plat::ProgramDir() + "/loader_tests/tableplugin.so";
  HMODULE plugin = LoadLibraryA(path.c_str());
  ASSERT_NE(plugin, nullptr) << path;
  auto run = reinterpret_cast<int32_t (*)(pelTablePluginRecord*)>(GetProcAddress(plugin, "tablePluginRun"));
  auto release = reinterpret_cast<void (*)(pelTablePluginRecord*)>(GetProcAddress(plugin, "tablePluginRelease"));
  ASSERT_NE(run, nullptr);
  ASSERT_NE(release, nullptr);

  // Zeroed first, so a field the plug-in never fills in cannot pass for a result by chance.
  pelTablePluginRecord record{};
  record.libraryTable = pelLibraryTable;
  ASSERT_EQ(run(&record), 0);
  EXPECT_EQ(record.slotsBeforeEnd, PEL_SLOT_END) << "the plug-in finds the closing 0 in slot 170";
  EXPECT_EQ(record.flagsSeen, pelState.flags);
  EXPECT_EQ(record.selectorSeen, uint32_t{PEL_AREA_PLUGINS} << 3) << "slot 5 is the live state, not a copy";
  EXPECT_EQ(record.allocationsSeen, 3u) << "the kept block, its name and a scratch block";
  EXPECT_EQ(record.freesSeen, 1u);
  ASSERT_NE(record.kept, nullptr);
  EXPECT_EQ(pelMemAreaOf(record.kept), PEL_AREA_PLUGINS);
  EXPECT_EQ(record.keptFoundInArea, 1);
  EXPECT_STREQ(_pelMemName(record.kept), "PLUGIN");
  EXPECT_EQ(_pelMemType(record.kept), 77u);
  const auto* bytes = static_cast<const uint8_t*>(record.kept);
  EXPECT_TRUE(bytes[0] == 0x5A && bytes[99] == 0x5A);

  // The pool the plug-in installed serves the small block it took.
  EXPECT_EQ(record.poolFreeBlocks, 10);
  // The plug-in's install call changed the engine's own hook block, which this side reads
  // directly.
  EXPECT_EQ(pelHooks.allocate, pelPoolAllocate);
  ASSERT_NE(record.pooled, nullptr);
  EXPECT_EQ(_pelMemGetArea(PEL_AREA_DEFAULT), record.pooled) << "the scratch block was freed";
  EXPECT_EQ(qortest::BlockCount(PEL_AREA_DEFAULT), 1);
  bool inRun = false;
  // The block's host address must lie inside a run of some pool class. A run's storage starts
  // right behind its pelPool header, at r + 1, and spans 32 times the masked size: for a size of
  // 64 it ends 2048 bytes further on.
  const auto host = reinterpret_cast<uintptr_t>(pelHeaderOf(record.pooled)->host);
  for (pelPool* first = pelPoolClasses(); first; first = first->nextClass)
    for (pelPool* r = first; r; r = r->nextRun)
      inRun |= host > reinterpret_cast<uintptr_t>(r) &&
               host < reinterpret_cast<uintptr_t>(r + 1) + 32 * (r->sizeWord & PEL_POOL_SIZE_MASK);
  EXPECT_TRUE(inRun);

  // Has to run before FreeLibrary, because the function lives in the plug-in. Afterwards both
  // areas must be empty, the pool classes gone and the allocate hook no longer the pool's.
  release(&record);
  EXPECT_EQ(qortest::BlockCount(PEL_AREA_PLUGINS), 0);
  EXPECT_EQ(qortest::BlockCount(PEL_AREA_DEFAULT), 0);
  EXPECT_EQ(pelPoolClasses(), nullptr);
  EXPECT_NE(pelHooks.allocate, pelPoolAllocate);
  FreeLibrary(plugin);
}

}  // namespace
