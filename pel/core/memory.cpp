// Tracked memory: blocks with headers, in 20 areas, with lock counts.
#include "pel/core/memory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pel/core/restore.h"
#include "pel/core/state.h"

namespace {

struct Area {
  pelMemHeader* first;
  pelMemHeader* last;
};
Area g_areas[PEL_AREA_COUNT];

uintptr_t RoundUp(uintptr_t v, uintptr_t to) { return (v + to - 1) & ~(to - 1); }

void* DataOf(pelMemHeader* h) { return reinterpret_cast<char*>(h) + PEL_MEM_HEADER_SIZE; }

// The library cannot go on without memory and no caller checks for null.
[[noreturn]] void OutOfMemory(uint64_t hostSize) {
  std::fprintf(stderr, "qor: out of memory (the 3D library asked for %llu bytes)\n",
               static_cast<unsigned long long>(hostSize));
  std::fflush(stderr);
  std::_Exit(1);
}

void Unlink(pelMemHeader* h) {
  Area& a = g_areas[h->area >> 3];
  if (h->previous) h->previous->next = h->next;
  else a.first = h->next;
  if (h->next) h->next->previous = h->previous;
  else a.last = h->previous;
  h->next = h->previous = nullptr;
}

// A tracked block, or null when the host has no memory for it (or no host
// block can hold it) and the caller asked to hear of it rather than stop.
void* Allocate(uint32_t size, bool stop) {
  // Data blocks are aligned for any record: a smaller alignment asked for
  // (the loaders' 4) gets the default one.
  uint32_t alignment = pelState.alignment > PEL_DEFAULT_ALIGNMENT ? pelState.alignment : PEL_DEFAULT_ALIGNMENT;
  uint64_t wanted = (uint64_t{size} + PEL_MEM_HEADER_SIZE + (PEL_HOST_ROUNDING - 1) + alignment) &
                    ~uint64_t{PEL_HOST_ROUNDING - 1};
  void* host = nullptr;
  if (wanted <= UINT32_MAX && pelHooks.allocate) host = pelHooks.allocate(static_cast<uint32_t>(wanted));
  if (!host) {
    if (stop) OutOfMemory(wanted);
    // As after any allocation, the next one starts from the defaults.
    pelState.areaSelector = 0;
    pelState.alignment = PEL_DEFAULT_ALIGNMENT;
    return nullptr;
  }
  pelState.allocCount++;
  uint32_t hostSize = static_cast<uint32_t>(wanted);
  pelState.hostBytes += hostSize;

  uintptr_t data = RoundUp(reinterpret_cast<uintptr_t>(host), PEL_HOST_ROUNDING) + PEL_MEM_HEADER_SIZE;
  data = RoundUp(data, alignment);
  auto* h = reinterpret_cast<pelMemHeader*>(data - PEL_MEM_HEADER_SIZE);
  uint32_t area = pelState.areaSelector >> 3;
  if (area >= PEL_AREA_COUNT) area = 0;
  h->requestedSize = size;
  h->attached = nullptr;
  h->host = host;
  h->area = static_cast<uint16_t>(area << 3);
  h->lockCount = 1;
  h->name = nullptr;
  h->type = 0;
  h->hostSize = hostSize;
  h->next = nullptr;
  h->previous = g_areas[area].last;
  if (h->previous) h->previous->next = h;
  else g_areas[area].first = h;
  g_areas[area].last = h;

  pelState.areaSelector = 0;
  pelState.alignment = PEL_DEFAULT_ALIGNMENT;
  return reinterpret_cast<void*>(data);
}

}  // namespace

extern "C" {

void* PELMEMALLOC(uint32_t size) { return Allocate(size, true); }

void* pelMemTryAlloc(uint32_t size) {
  if (pelState.areaSelector == 0) pelState.areaSelector = PEL_AREA_DEFAULT << 3;
  return Allocate(size, false);
}

void* _pelMemAlloc(uint32_t size) {
  // Only the working form allocates in area 0 when no area was chosen.
  if (pelState.areaSelector == 0) pelState.areaSelector = PEL_AREA_DEFAULT << 3;
  return PELMEMALLOC(size);
}

int32_t PELMEMFREE(void* block) {
  if (!block) return 0;
  pelState.freeCount++;
  pelMemHeader* h = pelHeaderOf(block);
  void* attached = h->attached;
  void* name = h->name;
  if (--h->lockCount == 0) {
    Unlink(h);
    pelState.freedBlock = h;
    pelState.hostBytes -= h->hostSize;
    if (pelHooks.free) pelHooks.free(h->host);
  }
  PELMEMFREE(attached);
  PELMEMFREE(name);
  pelState.areaSelector = 0;
  return 0;
}

int32_t _pelMemFree(void* block) { return PELMEMFREE(block); }

void _pelMemLock(void* block) {
  if (!block) return;
  pelMemHeader* h = pelHeaderOf(block);
  h->lockCount++;
  _pelMemLock(h->attached);
  _pelMemLock(h->name);
}

void* _pelMemReAlloc(void* block, uint32_t size) {
  if (!block) return PELMEMALLOC(size);
  pelMemHeader* old = pelHeaderOf(block);
  if (size <= old->requestedSize) return block;
  pelState.areaSelector = old->area;
  void* fresh = PELMEMALLOC(size);
  pelMemHeader* h = pelHeaderOf(fresh);
  h->lockCount = old->lockCount;
  h->name = old->name;
  h->attached = static_cast<char*>(old->attached);
  h->type = old->type;
  old->name = nullptr;
  old->attached = nullptr;
  std::memcpy(fresh, block, old->requestedSize);
  PELMEMFREE(block);
  return fresh;
}

uint32_t PELMEMSIZE(const void* block) { return pelHeaderOf(block)->hostSize - PEL_MEM_HEADER_SIZE; }
uint32_t _pelMemSize(const void* block) { return PELMEMSIZE(block); }

const char* PELMEMNAME(const void* block) { return block ? pelHeaderOf(block)->name : nullptr; }
const char* _pelMemName(const void* block) { return PELMEMNAME(block); }

void PELMEMSETNAME(void* block, const char* name) {
  if (!block) return;
  pelMemHeader* h = pelHeaderOf(block);
  // A name block carries as many locks as its block, since locks and frees
  // reach both together. Renaming a locked block therefore gives the old name
  // back completely and gives the new one the block's locks: otherwise the old
  // name would stay behind and the new one would be freed while the block still
  // held it.
  if (h->name) {
    for (uint16_t locks = pelHeaderOf(h->name)->lockCount; locks > 0; --locks) PELMEMFREE(h->name);
  }
  h->name = nullptr;
  if (!name) return;
  uint32_t n = static_cast<uint32_t>(std::strlen(name)) + 1;
  pelState.areaSelector = PEL_AREA_NAMES << 3;
  char* copy = static_cast<char*>(PELMEMALLOC(n));
  std::memcpy(copy, name, n);
  pelHeaderOf(copy)->lockCount = h->lockCount;
  h->name = copy;
}
void _pelMemSetName(void* block, const char* name) { PELMEMSETNAME(block, name); }

uint32_t PELMEMTYPE(const void* block) { return block ? pelHeaderOf(block)->type : 0; }
uint32_t _pelMemType(const void* block) { return PELMEMTYPE(block); }

void PELMEMSETTYPE(void* block, uint32_t type) {
  if (block) pelHeaderOf(block)->type = type;
}
void _pelMemSetType(void* block, uint32_t type) { PELMEMSETTYPE(block, type); }

void* _pelMemSet(void* destination, int32_t value, uint32_t count) {
  return std::memset(destination, value & 0xFF, count);
}

uint32_t PELMEMCPY(void* destination, const void* source, uint32_t count) {
  std::memcpy(destination, source, count);
  return count;
}
uint32_t _pelMemCpy(void* destination, const void* source, uint32_t count) {
  return PELMEMCPY(destination, source, count);
}

void* _pelMemGetArea(uintptr_t areaOrBlock) {
  if (areaOrBlock < PEL_AREA_COUNT) {
    pelMemHeader* h = g_areas[areaOrBlock].first;
    return h ? DataOf(h) : nullptr;
  }
  pelMemHeader* h = pelHeaderOf(reinterpret_cast<void*>(areaOrBlock))->next;
  return h ? DataOf(h) : nullptr;
}

void PELMEMSETAREA(int32_t area) {
  if (area >= 0 && area < PEL_AREA_COUNT) pelState.areaSelector = static_cast<uint32_t>(area) << 3;
}
void _pelMemSetArea(int32_t area) { PELMEMSETAREA(area); }

void pelMemSetAlignment(uint32_t alignment) { pelState.alignment = alignment; }

void PELMEMFREEAREA(int32_t area) {
  if (area < 0 || area >= PEL_AREA_COUNT) return;  // nothing to free outside the table
  // A locked block is freed as often as it is locked; freeing its attached and
  // name blocks may take blocks of this area too, so always restart at the head.
  while (pelMemHeader* h = g_areas[area].first) PELMEMFREE(DataOf(h));
  g_areas[area].first = g_areas[area].last = nullptr;
}
void _pelMemFreeArea(int32_t area) { PELMEMFREEAREA(area); }

void PELRESTOREALL(void) {
  if (pelHooks.restoreHook) pelHooks.restoreHook();
  for (int32_t a = 0; a < PEL_AREA_COUNT; ++a) PELMEMFREEAREA(a);
  if (pelHooks.restoreEndHook) pelHooks.restoreEndHook();
  std::memset(g_areas, 0, sizeof g_areas);
  std::memset(&pelState, 0, sizeof pelState);
  pelRestoreModuleState();
}
void _pelRestoreAll(void) { PELRESTOREALL(); }

void _pelSetRestoreHook(pelRestoreHookFn hook) { pelHooks.restoreHook = hook; }
void _pelSetRestoreEndHook(pelRestoreHookFn hook) { pelHooks.restoreEndHook = hook; }
pelRestoreHookFn _pelGetRestoreHook(void) { return pelHooks.restoreHook; }
pelRestoreHookFn _pelGetRestoreEndHook(void) { return pelHooks.restoreEndHook; }

void* _pelGetData(void* block) { return block; }

}  // extern "C"
