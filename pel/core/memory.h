// Tracked memory in numbered areas, and the debug trace.
//
// Every block carries a pelMemHeader in front of its data, belongs to one of 20
// areas that can be freed as a whole, and has a lock count: it disappears after
// as many frees as it has locks. Its name block and attached block follow its
// locks and frees.
#pragma once

#include <cstdarg>

#include "pel/core/hooks.h"

extern "C" {

struct pelMemHeader {
  uint32_t requestedSize;   // size the caller asked for
  void* attached;           // tracked block locked and freed with this one
  void* host;               // what the host allocate function returned
  uint16_t area;            // area number x 8
  uint16_t lockCount;       // 1 at allocation
  char* name;               // tracked block holding the name, or null
  uint32_t type;            // free for the caller
  uint32_t hostSize;        // bytes obtained from the host
  pelMemHeader* next;       // newer block of the same area
  pelMemHeader* previous;   // older block of the same area
};

// The header sits directly before the data; the data is aligned for any record.
constexpr uint32_t PEL_MEM_HEADER_SIZE = sizeof(pelMemHeader);
constexpr uint32_t PEL_DEFAULT_ALIGNMENT = 16;
constexpr uint32_t PEL_HOST_ROUNDING = alignof(pelMemHeader);
static_assert(PEL_MEM_HEADER_SIZE % PEL_DEFAULT_ALIGNMENT == 0);

constexpr int PEL_AREA_COUNT = 20;
// Areas with a fixed use in the system.
enum : int32_t {
  PEL_AREA_WORKING_DEFAULT = 0,
  PEL_AREA_SHAPES = 1,
  PEL_AREA_TEXTURES8 = 2,
  PEL_AREA_SOUND = 3,
  PEL_AREA_PALETTES = 4,
  PEL_AREA_GRADIENTS = 5,
  PEL_AREA_FONTS = 6,
  PEL_AREA_MISSION = 6,
  PEL_AREA_TGA = 7,
  PEL_AREA_T32 = 8,
  PEL_AREA_REMAP = 9,
  PEL_AREA_PLUGINS = 10,
  PEL_AREA_DEFAULT = 11,
  PEL_AREA_WORK = 12,
  PEL_AREA_LOADFILE = 13,
  PEL_AREA_SCENE = 14,
  PEL_AREA_OBJECTS = 15,
  PEL_AREA_DRAWING = 16,
  PEL_AREA_LOCATED = 17,
  PEL_AREA_NAMES = 19,
};

// The header of a block, from its data pointer.
inline pelMemHeader* pelHeaderOf(const void* block) {
  return reinterpret_cast<pelMemHeader*>(const_cast<char*>(static_cast<const char*>(block)) -
                                         PEL_MEM_HEADER_SIZE);
}

PEL_API void* _pelMemAlloc(uint32_t size);
PEL_API void* PELMEMALLOC(uint32_t size);
// The same allocation for a caller that checks: null, with nothing
// allocated, when the host has no memory for the block, where the forms above
// stop the program. The mission loaders use it for sizes read from a file.
PEL_API void* pelMemTryAlloc(uint32_t size);
PEL_API int32_t _pelMemFree(void* block);
PEL_API int32_t PELMEMFREE(void* block);
void* _pelMemReAlloc(void* block, uint32_t size);
PEL_API uint32_t _pelMemSize(const void* block);
PEL_API uint32_t PELMEMSIZE(const void* block);
PEL_API const char* _pelMemName(const void* block);
PEL_API const char* PELMEMNAME(const void* block);
PEL_API void _pelMemSetName(void* block, const char* name);
PEL_API void PELMEMSETNAME(void* block, const char* name);
PEL_API uint32_t _pelMemType(const void* block);
PEL_API uint32_t PELMEMTYPE(const void* block);
PEL_API void _pelMemSetType(void* block, uint32_t type);
PEL_API void PELMEMSETTYPE(void* block, uint32_t type);
void* _pelMemSet(void* destination, int32_t value, uint32_t count);
PEL_API uint32_t _pelMemCpy(void* destination, const void* source, uint32_t count);
PEL_API uint32_t PELMEMCPY(void* destination, const void* source, uint32_t count);
// An area number 0-19 gives that area's first block; a block gives the next one.
void* _pelMemGetArea(uintptr_t areaOrBlock);
PEL_API void _pelMemSetArea(int32_t area);
PEL_API void PELMEMSETAREA(int32_t area);
PEL_API void _pelMemFreeArea(int32_t area);
PEL_API void PELMEMFREEAREA(int32_t area);
void _pelMemLock(void* block);
PEL_API void _pelRestoreAll(void);
PEL_API void PELRESTOREALL(void);
void _pelSetRestoreHook(pelRestoreHookFn hook);
void _pelSetRestoreEndHook(pelRestoreHookFn hook);
pelRestoreHookFn _pelGetRestoreHook(void);
pelRestoreHookFn _pelGetRestoreEndHook(void);
void _pelSetMemoryFunctions(pelAllocFn allocate, pelFreeFn free, pelLoadFileFn loadFile);
void* _pelGetData(void* block);

// Internal: the alignment of the next allocation (a power of two; below the
// default alignment the default is used); both the alignment and the area
// selector return to their defaults after it.
void pelMemSetAlignment(uint32_t alignment);
// Internal: the area a block lives in.
inline int32_t pelMemAreaOf(const void* block) { return pelHeaderOf(block)->area >> 3; }

// Debug trace to "peldebug.dat".
PEL_API void _pelDebugOn(void);
PEL_API void PELDEBUGON(void);
PEL_API void _pelDebugOff(void);
PEL_API void PELDEBUGOFF(void);
PEL_API void _pelDebugText(const char* format, ...);
// Formats one trace line into the library's line buffer and returns it.
PEL_API char* pelFormatDebug(const char* format, ...);
char* pelFormatDebugV(const char* format, va_list args);

}  // extern "C"
