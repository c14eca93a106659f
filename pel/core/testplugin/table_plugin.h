// The record of the library-table test plug-in: a shared library that never
// links against the engine library and reaches it only through the table it
// finds in the first word of this record, as every render device plug-in and
// the data library do.
#pragma once

#include <cstdint>

struct pelTablePluginRecord {
  const uintptr_t* libraryTable;  // handed in, like every plug-in record's first word

  // What tablePluginRun found and made, all through the table's slots.
  uint32_t flagsSeen;         // word 1 of the library state (slot 5)
  uint32_t selectorSeen;      // the state's area selector after choosing area 10 (slot 67)
  uint32_t allocationsSeen;   // the state's allocation and free counts, after minus before
  uint32_t freesSeen;
  void* kept;                 // 100 bytes of area 10, filled with 0x5A, named "PLUGIN", type 77
  int32_t keptFoundInArea;    // 1 when the walk of area 10 (slot 66) met the kept block
  int32_t poolFreeBlocks;     // _pelPoolCreate(48, 10) (slot 159) after installing the pool
  void* pooled;               // a small tracked block, taken while the pool is installed
  int32_t slotsBeforeEnd;     // words of the table before the first 0, which ends it
};

// Entry points, found by name:
//   int32_t tablePluginRun(pelTablePluginRecord*): 0 when every slot it needs is set;
//   void tablePluginRelease(pelTablePluginRecord*): frees what Run kept and the pool.
