// The interface allocator and the interface sounds.
#include "frontend/shell/go_memory.h"

#include <cstdlib>
#include <cstring>
#include <map>

#include "frontend/shell/go_neighbours.h"
#include "platform/fatal.h"

GoMemRecord* goMemRecords = nullptr;

namespace {

// Nothing is given back before goFreeAll, so the allocator's state only
// grows, in an order that keeps every lookup short however many blocks it
// holds (a file of many small records must read in time that grows with
// the file, not with its square):
// - the chunks of a size class are handed out in address order, and a new
//   block of the class is started only when its last one is full: every
//   older block of a class is full, and the newest one's first chunk never
//   handed out lies at or after the place the last one was found;
// - a new record page is made only when every record is used, and its
//   records are taken in list order: the free records are the newest
//   page's from the one last taken on.
// So the walk from the head of the list that finds the first never-used
// chunk, or the first free record, starts where it would find it.
struct Carving {
  GoMemRecord* record = nullptr;
  uint32_t next = 0;  // offset of the first chunk not yet seen in use
};
constexpr int kSizeClasses = 12;  // chunks of 2, 4, .. 2048 bytes
Carving carving[kSizeClasses];
GoMemRecord* nextFreeRecord = nullptr;
// Every block's start and end address (its end included), for goFree.
std::map<uintptr_t, uintptr_t> blockEnds;

int ClassIndex(uint32_t sizeClass) {
  int index = 0;
  while ((2u << index) < sizeClass) ++index;
  return index;
}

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
    Carving& c = carving[ClassIndex(sizeClass)];
    if (GoMemRecord* r = c.record; r && r->block && r->chunkSize == sizeClass) {
      for (; c.next < r->blockSize; c.next += sizeClass) {
        if (r->block[c.next + sizeClass - 1] == 0) {
          *chunk = r->block + c.next;
          return r;
        }
      }
    }
  }
  for (GoMemRecord* r = nextFreeRecord; r; r = r->flags == GO_MEM_LAST ? nullptr : r->next) {
    if (r->blockSize == 0) {
      nextFreeRecord = r;
      return r;
    }
  }
  GoMemRecord* page = goMemNewRecords();
  if (!page) platFatalError("out of memory for the interface");
  page[GO_MEM_PAGE_RECORDS - 1].next = goMemRecords;
  goMemRecords = page;
  nextFreeRecord = page;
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
    const auto start = reinterpret_cast<uintptr_t>(record->block);
    blockEnds[start] = start + blockSize;
    if (size < GO_MEM_BLOCK) carving[ClassIndex(size)] = Carving{record, 0};
  }
  chunk[size - 1] = 1;
  return chunk;
}

int32_t goFree(const void* pointer) {
  const auto p = reinterpret_cast<uintptr_t>(pointer);
  // The block starting last at or before the pointer; blocks do not overlap
  // (one's end address may be the next one's start, which both contain).
  auto it = blockEnds.upper_bound(p);
  if (it == blockEnds.begin()) return 0;
  --it;
  return p <= it->second ? 1 : 0;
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
  for (Carving& c : carving) c = Carving{};
  nextFreeRecord = nullptr;
  blockEnds.clear();
  return 1;
}

int32_t goPlaySound(const char* name) {
  smPlayInterfaceSoundFromMoxDLL_(goDataFile, name);
  return 1;
}

IDirectSoundBuffer* goLoadInterfaceSound(const char* name) { return scLoadSoundFromMoxDLL_(goDataFile, name); }
