// The library-table test plug-in. It links against nothing of the engine: every
// operation it calls and every library object it reads comes from a slot of
// the table in the first word of its record.
#include "pel/core/testplugin/table_plugin.h"

#include <initializer_list>

#include "pel/core/library_table.h"
#include "pel/core/state.h"

namespace {

// The table holds bare words, so these signatures must match the functions behind the slots; the
// compiler cannot check them.
typedef void* (*AllocFn)(uint32_t size);
typedef int32_t (*FreeFn)(void* block);
typedef void* (*MemSetFn)(void* destination, int32_t value, uint32_t count);
typedef void (*SetNameFn)(void* block, const char* name);
typedef void (*SetTypeFn)(void* block, uint32_t type);
typedef void* (*GetAreaFn)(uintptr_t areaOrBlock);
typedef void (*SetAreaFn)(int32_t area);
typedef void (*PoolInstallFn)(uint32_t mask);
typedef int32_t (*PoolCreateFn)(uint32_t size, uint32_t count);
typedef void (*PoolFreeAllFn)(void);

// Casts without a test for 0, which is why tablePluginRun checks the slots before it uses any.
template <typename F>
F Slot(const pelTablePluginRecord* record, int32_t slot) {
  return reinterpret_cast<F>(record->libraryTable[slot]);
}

constexpr int32_t kPluginArea = 10;

}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t tablePluginRun(pelTablePluginRecord* record) {
  // The plug-in knows the table's length only by its closing 0.
  record->slotsBeforeEnd = 0;
  while (record->libraryTable[record->slotsBeforeEnd]) ++record->slotsBeforeEnd;
  // The slot for freeing the pool is needed only by tablePluginRelease, but is checked here so
  // that a result of 0 covers both entry points.
  for (int32_t slot : {PEL_SLOT_LIBRARY_STATE, PEL_SLOT_MEM_ALLOC, PEL_SLOT_MEM_FREE, PEL_SLOT_MEM_SET_NAME,
                       PEL_SLOT_MEM_SET_TYPE, PEL_SLOT_MEM_SET, PEL_SLOT_MEM_GET_AREA, PEL_SLOT_MEM_SET_AREA,
                       PEL_SLOT_POOL_INSTALL, PEL_SLOT_POOL_CREATE, PEL_SLOT_POOL_FREE_ALL})
    if (!record->libraryTable[slot]) return -1;

  const auto* state = Slot<const pelLibraryState*>(record, PEL_SLOT_LIBRARY_STATE);
  const auto alloc = Slot<AllocFn>(record, PEL_SLOT_MEM_ALLOC);
  const auto free = Slot<FreeFn>(record, PEL_SLOT_MEM_FREE);
  const auto getArea = Slot<GetAreaFn>(record, PEL_SLOT_MEM_GET_AREA);
  record->flagsSeen = state->flags;
  // The counters run on from earlier engine work, so only differences are reported: the two alloc
  // calls and one free below.
  const uint32_t allocations = state->allocCount, frees = state->freeCount;

  // The area applies to the next allocation, so it is chosen before alloc. The state holds it
  // times 8, so area 10 reads back as 80.
  Slot<SetAreaFn>(record, PEL_SLOT_MEM_SET_AREA)(kPluginArea);
  record->selectorSeen = state->areaSelector;
  void* kept = alloc(100);
  Slot<MemSetFn>(record, PEL_SLOT_MEM_SET)(kept, 0x5A, 100);
  Slot<SetNameFn>(record, PEL_SLOT_MEM_SET_NAME)(kept, "PLUGIN");
  Slot<SetTypeFn>(record, PEL_SLOT_MEM_SET_TYPE)(kept, 77);
  record->kept = kept;
  // The one argument is an area number on the first call and a block afterwards, which yields the
  // next block until null ends the walk. The result is only ever set to 1, so the caller must hand
  // in a zeroed field.
  for (void* b = getArea(kPluginArea); b; b = getArea(reinterpret_cast<uintptr_t>(b)))
    if (b == kept) record->keptFoundInArea = 1;

  free(alloc(32));
  record->allocationsSeen = state->allocCount - allocations;
  record->freesSeen = state->freeCount - frees;

  // The pool comes after the counts are taken, so its own work does not show in them.
  Slot<PoolInstallFn>(record, PEL_SLOT_POOL_INSTALL)(0);
  record->poolFreeBlocks = Slot<PoolCreateFn>(record, PEL_SLOT_POOL_CREATE)(48, 10);
  record->pooled = alloc(16);
  return 0;
}

// Calls its slots unchecked, so it belongs after a run that returned 0. The pooled block is freed
// before the pool, since it was taken while the pool was installed.
extern "C" __attribute__((visibility("default"))) void tablePluginRelease(pelTablePluginRecord* record) {
  const auto free = Slot<FreeFn>(record, PEL_SLOT_MEM_FREE);
  free(record->kept);
  free(record->pooled);
  Slot<PoolFreeAllFn>(record, PEL_SLOT_POOL_FREE_ALL)();
  record->kept = record->pooled = nullptr;
}
