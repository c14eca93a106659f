// The small-block pool between the tracked allocator and the host functions.
#include "pel/core/pool.h"

#include <algorithm>
#include <bit>

#include "pel/core/memory.h"
#include "pel/core/state.h"

namespace {

pelPool* g_classes = nullptr;
bool g_installed = false;
// The host functions the pool took the place of.
pelAllocFn g_previousAllocate = nullptr;
pelFreeFn g_previousFree = nullptr;

constexpr uintptr_t kPageBytes = 4096;

uint32_t BlockSize(const pelPool* run) { return run->sizeWord & PEL_POOL_SIZE_MASK; }
uint32_t BlockCount(const pelPool* run) { return ((run->sizeWord >> PEL_POOL_COUNT_SHIFT) & 31) + 1; }
bool ServesSmaller(const pelPool* run) { return (run->sizeWord & PEL_POOL_SERVES_SMALLER) != 0; }
uintptr_t Blocks(const pelPool* run) { return reinterpret_cast<uintptr_t>(run + 1); }
void* Block(const pelPool* run, uint32_t i) {
  return reinterpret_cast<void*>(Blocks(run) + uintptr_t{i} * BlockSize(run));
}

void Trace(const char* text) {
  if (pelState.flags & PEL_FLAG_TRACE_ON) _pelDebugText(text);
}

// A run of `count` free blocks from the host, or null. Its pages are touched at
// once so that using its blocks later causes no page faults mid-frame.
pelPool* NewRun(uint32_t blockSize, uint32_t count, bool servesSmaller) {
  const size_t bytes = size_t{count} * blockSize + sizeof(pelPool);
  auto* run = g_previousAllocate ? static_cast<pelPool*>(g_previousAllocate(bytes)) : nullptr;
  if (!run) return nullptr;
  Trace("Block Increase");
  const uintptr_t start = reinterpret_cast<uintptr_t>(run);
  for (uintptr_t at = start; at < start + bytes; at = (at & ~(kPageBytes - 1)) + kPageBytes)
    *reinterpret_cast<volatile uint8_t*>(at) = 0;
  run->sizeWord = blockSize | (count - 1) << PEL_POOL_COUNT_SHIFT | (servesSmaller ? PEL_POOL_SERVES_SMALLER : 0);
  run->freeMap = count == 32 ? 0xFFFFFFFFu : (1u << count) - 1;
  run->nextRun = nullptr;
  run->nextClass = nullptr;
  return run;
}

// Puts `run` in front of the class whose first run `link` points at; the run
// takes the class's place in the class list.
void PushRun(pelPool** link, pelPool* run) {
  run->nextRun = *link;
  run->nextClass = (*link)->nextClass;
  *link = run;
}

}  // namespace

extern "C" {

void* pelPoolAllocate(size_t size) {
  pelPool** link = &g_classes;
  for (; *link; link = &(*link)->nextClass) {
    const uint32_t blockSize = BlockSize(*link);
    if (blockSize == size || (ServesSmaller(*link) && blockSize >= size)) break;
  }
  if (!*link) return g_previousAllocate ? g_previousAllocate(size) : nullptr;

  // The first run with a free block, or a new run in front of the class.
  pelPool* run = *link;
  while (run && !run->freeMap) run = run->nextRun;
  if (!run) {
    run = NewRun(BlockSize(*link), PEL_POOL_RUN_BLOCKS, ServesSmaller(*link));
    if (!run) return nullptr;
    PushRun(link, run);
  }
  const uint32_t i = static_cast<uint32_t>(std::countr_zero(run->freeMap));
  run->freeMap &= ~(1u << i);
  Trace("Via Memory Blocks");
  return Block(run, i);
}

void pelPoolFree(void* block) {
  const uintptr_t at = reinterpret_cast<uintptr_t>(block);
  for (pelPool* first = g_classes; first; first = first->nextClass) {
    for (pelPool *previous = nullptr, *run = first; run; previous = run, run = run->nextRun) {
      if (at < Blocks(run)) continue;
      const uintptr_t i = (at - Blocks(run)) / BlockSize(run);
      if (i >= BlockCount(run)) continue;
      run->freeMap |= 1u << i;
      // A class keeps its first run, and runs made smaller by _pelPoolCreate.
      if (run->freeMap == 0xFFFFFFFFu && BlockCount(run) == PEL_POOL_RUN_BLOCKS && previous) {
        previous->nextRun = run->nextRun;
        if (g_previousFree) g_previousFree(run);
      }
      Trace("Via Memory Blocks");
      return;
    }
  }
  if (g_previousFree) g_previousFree(block);
}

pelPool* pelPoolClasses(void) { return g_classes; }

void _pelPoolInstall(uint32_t mask) {
  if (g_installed) return;
  g_installed = true;
  g_previousAllocate = pelHooks.savedAllocate;
  g_previousFree = pelHooks.savedFree;
  pelHooks.savedAllocate = pelPoolAllocate;
  pelHooks.savedFree = pelPoolFree;
  // With the trace on, the tracing functions stay active and now call the pool.
  if (!(pelState.flags & PEL_FLAG_TRACE_ON)) {
    pelHooks.allocate = pelPoolAllocate;
    pelHooks.free = pelPoolFree;
  }
  if (mask) {
    for (uint32_t bit = 4; bit <= 15; ++bit)
      if (mask & (1u << bit)) _pelPoolCreate((1u << bit) | PEL_POOL_SERVES_SMALLER, 0);
  } else {
    for (uint32_t size = 64; size <= 256; size += 16) _pelPoolCreate(size | PEL_POOL_SERVES_SMALLER, 0);
  }
}

int32_t _pelPoolCreate(uint32_t size, uint32_t count) {
  const bool servesSmaller = (size & PEL_POOL_SERVES_SMALLER) != 0;
  const uint32_t blockSize = size & ~PEL_POOL_SERVES_SMALLER;
  // A block size of 0 would make every free divide by zero.
  if (!g_installed || blockSize == 0 || blockSize > PEL_POOL_SIZE_MASK) return -1;
  if (count == 0) count = PEL_POOL_RUN_BLOCKS;

  pelPool** link = &g_classes;
  while (*link && BlockSize(*link) < blockSize) link = &(*link)->nextClass;
  bool exists = *link && BlockSize(*link) == blockSize;
  int64_t freeBlocks = 0;
  if (exists)
    for (const pelPool* run = *link; run; run = run->nextRun) freeBlocks += std::popcount(run->freeMap);

  for (int64_t wanted = int64_t{count} - freeBlocks; wanted > 0;) {
    const uint32_t n = static_cast<uint32_t>(std::min<int64_t>(wanted, PEL_POOL_RUN_BLOCKS));
    pelPool* run = NewRun(blockSize, n, servesSmaller || (exists && ServesSmaller(*link)));
    if (!run) return -1;
    if (exists) {
      PushRun(link, run);
    } else {
      run->nextClass = *link;  // before the first class with a larger block size
      *link = run;
      exists = true;
    }
    freeBlocks += n;
    wanted -= n;
  }
  return static_cast<int32_t>(std::min<int64_t>(freeBlocks, INT32_MAX));
}

void _pelPoolFreeAll(void) {
  if (!g_installed) return;  // the hook block still holds the host's own functions
  for (pelPool* first = g_classes; first;) {
    pelPool* nextClass = first->nextClass;
    for (pelPool* run = first; run;) {
      pelPool* next = run->nextRun;
      if (g_previousFree) g_previousFree(run);
      run = next;
    }
    first = nextClass;
  }
  pelHooks.savedAllocate = g_previousAllocate;
  pelHooks.savedFree = g_previousFree;
  if (pelHooks.allocate == pelPoolAllocate) pelHooks.allocate = g_previousAllocate;
  if (pelHooks.free == pelPoolFree) pelHooks.free = g_previousFree;
  g_classes = nullptr;
  g_installed = false;
  g_previousAllocate = nullptr;
  g_previousFree = nullptr;
}

}  // extern "C"
