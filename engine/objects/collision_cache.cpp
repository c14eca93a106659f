// The static-scenery cache: the objects of the 16 most recently used patches,
// each patch's objects sorted once into 4 x 4 cells, from fixed pools.
#include <algorithm>

#include "engine/objects/collision.h"
#include "engine/objects/landscape_statics.h"

// A record's node in the free list (through next) or the used list, which
// runs from the most to the least recently used.
struct ColListNode {
  ColListNode* previous;
  ColListNode* next;
  PatchCacheRecord* record;
};

namespace {

// A node of a hash bucket's ring.
struct HashNode {
  HashNode* previous;
  HashNode* next;
  PatchCacheRecord* record;
};

PatchCacheRecord records[COL_CACHE_RECORDS];
ColListNode listNodes[COL_CACHE_RECORDS];
ColListNode freeRecords;  // singly linked through next
ColListNode used;         // ring head
ColChainNode chainNodes[COL_CACHE_CHAIN_NODES];
ColChainNode* freeChainNodes;
HashNode hashNodes[COL_CACHE_RECORDS];
HashNode* freeHashNodes;  // singly linked through next
HashNode buckets[COL_CACHE_BUCKETS];  // ring heads

int32_t BucketOf(int32_t x, int32_t z) {
  return static_cast<int32_t>((65521u * static_cast<uint32_t>(x) + 65519u * static_cast<uint32_t>(z)) & 31);
}

void Unlink(ColListNode* n) {
  n->previous->next = n->next;
  n->next->previous = n->previous;
}

void PushFront(ColListNode* n) {
  n->previous = &used;
  n->next = used.next;
  used.next->previous = n;
  used.next = n;
}

// Returns the least recently used record, with its nodes, to the free pools;
// false when no record is in use.
bool EvictOldest() {
  ColListNode* n = used.previous;
  if (n == &used) return false;
  Unlink(n);
  n->next = freeRecords.next;
  freeRecords.next = n;
  PatchCacheRecord* record = n->record;
  HashNode* h = buckets[BucketOf(record->patchX, record->patchZ)].next;
  while (h->record != record) h = h->next;
  h->previous->next = h->next;
  h->next->previous = h->previous;
  h->next = freeHashNodes;
  freeHashNodes = h;
  for (ColChainNode*& head : record->cells) {
    while (head) {
      ColChainNode* c = head;
      head = c->next;
      c->next = freeChainNodes;
      freeChainNodes = c;
    }
  }
  return true;
}

PatchCacheRecord* Find(int32_t x, int32_t z) {
  HashNode* head = &buckets[BucketOf(x, z)];
  for (HashNode* h = head->next; h != head; h = h->next)
    if (h->record->patchX == x && h->record->patchZ == z) return h->record;
  return nullptr;
}

void Fill(PatchCacheRecord* record, int32_t x, int32_t z) {
  record->patchX = x;
  record->patchZ = z;
  record->reach = 0;
  const col::PatchRun run = col::RunOf(GetObjsOnPatchEx_(x, z));
  for (int32_t i = 0; i < run.count; ++i) {
    pelObject* s = col::StaticObject(run.first + i);
    if (col::KindOf(reinterpret_cast<GameObject3D*>(s)) == COL_KIND_SOFT) continue;
    record->reach = std::max(record->reach, colVolumesReach_(s));
    while (!freeChainNodes && EvictOldest()) {
    }
    // A patch with more objects than the whole pool holds keeps its first
    // objects, in array order; the rest are not tested.
    if (!freeChainNodes) break;
    ColChainNode* c = freeChainNodes;
    freeChainNodes = c->next;
    const int32_t cell = ((s->z & 0xFFFF) >> 14) * 4 + ((s->x & 0xFFFF) >> 14);
    c->object = s;
    c->next = record->cells[cell];
    record->cells[cell] = c;
  }
}

}  // namespace

extern "C" {

void colPatchCacheInit_(void) {
  used.previous = used.next = &used;
  freeRecords.next = nullptr;
  for (int32_t i = COL_CACHE_RECORDS - 1; i >= 0; --i) {
    records[i] = {};
    records[i].listNode = &listNodes[i];
    listNodes[i] = {nullptr, freeRecords.next, &records[i]};
    freeRecords.next = &listNodes[i];
  }
  freeHashNodes = nullptr;
  for (int32_t i = COL_CACHE_RECORDS - 1; i >= 0; --i) {
    hashNodes[i] = {nullptr, freeHashNodes, nullptr};
    freeHashNodes = &hashNodes[i];
  }
  for (HashNode& b : buckets) b.previous = b.next = &b;
  freeChainNodes = nullptr;
  for (int32_t i = COL_CACHE_CHAIN_NODES - 1; i >= 0; --i) {
    chainNodes[i] = {nullptr, freeChainNodes};
    freeChainNodes = &chainNodes[i];
  }
}

PatchCacheRecord* colPatchCacheGet_(int32_t patchX, int32_t patchZ) {
  if (PatchCacheRecord* hit = Find(patchX, patchZ)) {
    Unlink(hit->listNode);
    PushFront(hit->listNode);
    return hit;
  }
  if (!freeRecords.next) EvictOldest();
  ColListNode* n = freeRecords.next;
  freeRecords.next = n->next;
  PatchCacheRecord* record = n->record;
  // Not in the used list while it fills, so its own fill never evicts it.
  Fill(record, patchX, patchZ);
  PushFront(n);
  HashNode* h = freeHashNodes;
  freeHashNodes = h->next;
  h->record = record;
  HashNode* head = &buckets[BucketOf(patchX, patchZ)];
  h->previous = head;
  h->next = head->next;
  head->next->previous = h;
  head->next = h;
  return record;
}

}  // extern "C"
