// The small-block pool: slides in front of the host's memory functions so that
// small host requests are served from runs of up to 32 equal blocks, each run
// one host allocation. Requests no size class serves pass through to the host.
//
// Only the plug-ins install it, through the library table; the library's own
// code never does. `_pelRestoreAll` leaves it alone: blocks freed by a restore
// go back to their runs and the runs stay. `_pelPoolFreeAll` gives every run
// back to the host, so whoever calls it must have freed the blocks taken from
// the pool first.
#pragma once

#include "pel/pel_api.h"

extern "C" {

// A run: this header, directly followed by the run's blocks. The first run of
// a class stands for the class in the class list (ascending block size).
struct alignas(16) pelPool {
  uint32_t sizeWord;  // block size, blocks in the run minus 1, serves-smaller flag
  uint32_t freeMap;   // bit i set: block i is free
  pelPool* nextRun;   // next run of the same class
  pelPool* nextClass; // first run of the next larger class (read in a class's first run)
};

constexpr uint32_t PEL_POOL_SIZE_MASK = (1u << 26) - 1;
constexpr uint32_t PEL_POOL_COUNT_SHIFT = 26;
constexpr uint32_t PEL_POOL_SERVES_SMALLER = 1u << 31;
constexpr uint32_t PEL_POOL_RUN_BLOCKS = 32;

// Installs the pool and creates its classes: for each set bit i of 4-15 of the
// mask a class of 2^i bytes, or with mask 0 the classes 64, 80, ..., 256. All
// of them serve smaller requests. Does nothing when installed already.
void _pelPoolInstall(uint32_t mask);
// Adds free blocks to the class of the block size (bit 31 asks for a class
// that serves smaller requests) until it has `count` (0 = 32) free blocks.
// Returns the class's free blocks, or -1 (block size 0 or 2^26 or more, pool
// not installed, no host memory).
int32_t _pelPoolCreate(uint32_t size, uint32_t count);
// Gives every run back to the host and puts the host functions back.
void _pelPoolFreeAll(void);

// The pool's host functions, which take the host's place in the hook block.
void* pelPoolAllocate(size_t size);
void pelPoolFree(void* block);
// The first run of the smallest class, null when the pool has none.
pelPool* pelPoolClasses(void);

}  // extern "C"
