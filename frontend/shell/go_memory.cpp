// The interface allocator and the interface sounds.
#include "frontend/shell/go_memory.h"

#include <cstdlib>
#include <cstring>

#include "frontend/shell/go_neighbours.h"
#include "platform/fatal.h"

GoMemRecord* goMemRecords = nullptr;

namespace {

void* HeapZeroed(size_t bytes) {
  void* p = std::calloc(1, bytes);
  // The front end cannot go on without its screens and texts; say so rather
  // than fail later on a null pointer.
  if (!p) platFatalError("out of memory for the interface");
  return p;
}

}  // namespace

uint32_t goMemSizeClass(uint32_t n) {
  if (n >= GO_MEM_BLOCK) return n;
  uint32_t size = 2;
  while (size < n) size <<= 1;
  return size;
}

GoMemRecord* goMemNewRecords() {
  auto* page = static_cast<GoMemRecord*>(std::calloc(GO_MEM_PAGE_RECORDS, sizeof(GoMemRecord)));
  if (!page) return nullptr;
  for (int32_t i = 0; i < GO_MEM_PAGE_RECORDS; ++i) {
    page[i].flags = i == 0 ? GO_MEM_FIRST : i == GO_MEM_PAGE_RECORDS - 1 ? GO_MEM_LAST : GO_MEM_MIDDLE;
    page[i].next = i + 1 < GO_MEM_PAGE_RECORDS ? &page[i + 1] : nullptr;
  }
  return page;
}

GoMemRecord* goMemFindSlot(uint32_t sizeClass, uint8_t** chunk) {
  *chunk = nullptr;
  if (sizeClass < GO_MEM_BLOCK) {
    for (GoMemRecord* r = goMemRecords; r; r = r->next) {
      if (!r->block || r->chunkSize != sizeClass) continue;
      for (uint32_t offset = 0; offset < r->blockSize; offset += sizeClass) {
        if (r->block[offset + sizeClass - 1] == 0) {
          *chunk = r->block + offset;
          return r;
        }
      }
    }
  }
  for (GoMemRecord* r = goMemRecords; r; r = r->next)
    if (r->blockSize == 0) return r;
  GoMemRecord* page = goMemNewRecords();
  if (!page) platFatalError("out of memory for the interface");
  page[GO_MEM_PAGE_RECORDS - 1].next = goMemRecords;
  goMemRecords = page;
  return page;
}

void* goAlloc(uint32_t request) {
  // The size class of a request of 4095 bytes or more is the request + 1
  // itself; a request near the 32-bit limit cannot be carved.
  if (request >= UINT32_MAX - 1) platFatalError("out of memory for the interface");
  const uint32_t size = goMemSizeClass(request + 1);
  uint8_t* chunk = nullptr;
  GoMemRecord* record = goMemFindSlot(size, &chunk);
  if (chunk) {
    std::memset(chunk, 0, size);
  } else {
    const uint32_t blockSize = size >= GO_MEM_BLOCK ? size : GO_MEM_BLOCK;
    record->block = static_cast<uint8_t*>(HeapZeroed(blockSize));
    record->blockSize = blockSize;
    record->chunkSize = size;
    chunk = record->block;
  }
  chunk[size - 1] = 1;
  return chunk;
}

int32_t goFree(const void* pointer) {
  const auto p = reinterpret_cast<uintptr_t>(pointer);
  for (const GoMemRecord* r = goMemRecords; r; r = r->next) {
    if (!r->block) continue;
    const auto start = reinterpret_cast<uintptr_t>(r->block);
    if (p >= start && p <= start + r->blockSize) return 1;
  }
  return 0;
}

int32_t goFreeAll() {
  GoMemRecord* r = goMemRecords;
  while (r) {
    GoMemRecord* page = r;
    GoMemRecord* last = r;
    for (;; ++last) {
      if (last->block) std::free(last->block);
      last->block = nullptr;
      last->blockSize = last->chunkSize = 0;
      if (last->flags == GO_MEM_LAST) break;
    }
    r = last->next;
    std::free(page);
  }
  goMemRecords = nullptr;
  return 1;
}

int32_t goPlaySound(const char* name) {
  smPlayInterfaceSoundFromMoxDLL_(goDataFile, name);
  return 1;
}

IDirectSoundBuffer* goLoadInterfaceSound(const char* name) { return scLoadSoundFromMoxDLL_(goDataFile, name); }
