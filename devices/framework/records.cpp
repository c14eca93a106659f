/*
 * Allocates, formats and frees plug-in memory through the library's function table, and sets up
 * and tears down the records built from it. A record owns its modes, name, private words and slot
 * blocks, and FreeRecord gives all of them back.
 */
#include <cstdio>

#include "devices/framework/framework.h"

namespace dev {

void* Alloc(const uintptr_t* table, uint32_t bytes) {
  // The area stays selected after the call, so later allocations by others must choose their own.
  Slot<void (*)(int32_t)>(table, PEL_SLOT_MEM_SET_AREA)(10);
  void* block = Slot<void* (*)(uint32_t)>(table, PEL_SLOT_MEM_ALLOC)(bytes);
  if (block) Slot<void* (*)(void*, int32_t, uint32_t)>(table, PEL_SLOT_MEM_SET)(block, 0, bytes);
  return block;
}

void Free(const uintptr_t* table, void* block) {
  if (block) Slot<int32_t (*)(void*)>(table, PEL_SLOT_MEM_FREE)(block);
}

char* FormatText(const uintptr_t* table, const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  // Measuring uses up the first argument list, so the writing pass needs a copy.
  va_copy(again, args);
  int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  char* text = length < 0 ? nullptr : static_cast<char*>(Alloc(table, static_cast<uint32_t>(length) + 1));
  if (text) std::vsnprintf(text, static_cast<size_t>(length) + 1, format, again);
  va_end(again);
  return text;
}

// Returns 0 even when memory runs out; callers have to test the pointers.
int32_t AllocPrivateState(devObjectHeader* record, uint32_t words, uint32_t blocks, devCreateFn create,
                          devReleaseFn release, devRestoreFn restore) {
  const uintptr_t* table = record->libraryTable;
  if (words) record->privateState = static_cast<uintptr_t*>(Alloc(table, words * sizeof(uintptr_t)));
  if (blocks) {
    record->ownedBlocks = static_cast<void**>(Alloc(table, blocks * sizeof(void*)));
    record->ownedCount = record->ownedBlocks ? blocks : 0;
  }
  if (create) record->create = create;
  if (release) record->release = release;
  if (restore) record->restore = restore;
  return 0;
}

const char* RestoreNothing(void*) { return nullptr; }

void FreeRecord(devObjectHeader* record) {
  const uintptr_t* table = record->libraryTable;
  for (pelDisplayMode* mode = record->modes; mode;) {
    pelDisplayMode* next = mode->next;
    Free(table, mode->name);
    Free(table, mode);
    mode = next;
  }
  Free(table, record->name);
  for (uint32_t i = 0; i < record->ownedCount && record->ownedBlocks; ++i) Free(table, record->ownedBlocks[i]);
  Free(table, record->ownedBlocks);
  Free(table, record->privateState);
  // Last, because the fields above are read from it.
  Free(table, record);
}

}  // namespace dev
