// The road mesh cache: one entry per road arc with up to 16 meshes (one per
// piece key), in fixed arrays linked into circular lists, and whole entries
// recycled in least-recently-used order when entries or meshes run out.
#include <cstring>

#include "engine/view/render/roads.h"

namespace {

// Starts zeroed, with null links in its lists, so rendererRoadCacheInit_ must run before any
// lookup.
RoadMeshCache g_cache;

// An empty list is a sentinel linked to itself, which spares the other list functions null checks.
// Nodes that were on the list are not touched.
void Empty(RoadCacheNode* sentinel) {
  sentinel->data = nullptr;
  sentinel->next = sentinel->previous = sentinel;
}

void Unlink(RoadCacheNode* node) {
  node->previous->next = node->next;
  node->next->previous = node->previous;
  // Linked to itself, the node can be unlinked again without harm.
  node->next = node->previous = node;
}

// The node must already be off its old list, whose neighbours are not repaired here.
void PushBack(RoadCacheNode* list, RoadCacheNode* node) {
  node->previous = list->previous;
  node->next = list;
  list->previous->next = node;
  list->previous = node;
}

// Moves every node of one list to the back of another.
void MoveAll(RoadCacheNode* from, RoadCacheNode* to) {
  // Without this return the empty list's own sentinel would be spliced into the other list.
  if (from->next == from) return;
  RoadCacheNode* first = from->next;
  RoadCacheNode* last = from->previous;
  first->previous = to->previous;
  to->previous->next = first;
  last->next = to;
  to->previous = last;
  Empty(from);
}

// Leaves the key alone; RoadCacheLookup_ sets it afterwards.
void ResetMesh(RoadMesh* mesh) {
  mesh->flags = 0;
  mesh->a.count = 0;
  mesh->b.count = 0;
}

// Keeps the arc and the two node pointers. The meshes must have been moved away first, or emptying
// the list would lose them.
void ResetEntry(RoadCacheEntry* entry) {
  for (RoadMesh*& slot : entry->slots) slot = nullptr;
  Empty(&entry->meshes);
  entry->lock = 0;
}

// Frees the least recently used entry that is not locked, with its meshes.
void RoadCacheEvict_(RoadMeshCache* cache) {
  for (RoadCacheNode* n = cache->recent.next; n != &cache->recent; n = n->next) {
    auto* entry = static_cast<RoadCacheEntry*>(n->data);
    if (entry->lock) continue;
    Unlink(entry->recentNode);
    PushBack(&cache->freeEntries, entry->recentNode);
    // Off its bucket, the entry can no longer be found by its old arc.
    Unlink(entry->bucketNode);
    PushBack(&cache->freeBucketNodes, entry->bucketNode);
    MoveAll(&entry->meshes, &cache->freeMeshes);
    ResetEntry(entry);
    // The loop cannot go on from here: n was unlinked and moved to the free list.
    return;
  }
}

RoadCacheEntry* RoadCacheFind_(RoadMeshCache* cache, uint16_t arc) {
  // Arcs 0 and 256 share bucket 0, so the arc itself is compared below.
  RoadCacheNode* bucket = &cache->buckets[arc % ROAD_CACHE_BUCKETS];
  for (RoadCacheNode* n = bucket->next; n != bucket; n = n->next) {
    auto* entry = static_cast<RoadCacheEntry*>(n->data);
    if (entry->arc == arc) return entry;
  }
  return nullptr;
}

RoadCacheEntry* RoadCacheNewEntry_(RoadMeshCache* cache, uint16_t arc) {
  // No entry is locked at this point, so eviction always frees one when all are in use.
  if (cache->freeEntries.next == &cache->freeEntries) RoadCacheEvict_(cache);
  RoadCacheNode* node = cache->freeEntries.next;
  auto* entry = static_cast<RoadCacheEntry*>(node->data);
  Unlink(node);
  PushBack(&cache->recent, node);
  // Takes the entry's own bucket node, not the front of the free list, because the pairing made at
  // init is permanent.
  Unlink(entry->bucketNode);
  PushBack(&cache->buckets[arc % ROAD_CACHE_BUCKETS], entry->bucketNode);
  entry->arc = arc;
  return entry;
}

RoadCacheNode* RoadCacheTakeMesh_(RoadMeshCache* cache) {
  // One eviction is enough: every unlocked entry in use owns at least one mesh, since a lookup
  // gives a new entry its first mesh at once.
  if (cache->freeMeshes.next == &cache->freeMeshes) RoadCacheEvict_(cache);
  RoadCacheNode* node = cache->freeMeshes.next;
  Unlink(node);
  ResetMesh(static_cast<RoadMesh*>(node->data));
  return node;
}

}  // namespace

extern "C" {

RoadMeshCache* rendererRoadCache = &g_cache;

void rendererRoadCacheInit_(RoadMeshCache* cache) {
  if (!cache) return;
  // All sentinels are reset before any node is pushed, so init can also be run again to discard
  // everything.
  for (RoadCacheNode& b : cache->buckets) Empty(&b);
  Empty(&cache->recent);
  Empty(&cache->freeEntries);
  Empty(&cache->freeBucketNodes);
  Empty(&cache->freeMeshes);
  for (int32_t i = 0; i < ROAD_CACHE_MESHES; ++i) {
    ResetMesh(&cache->meshes[i]);
    cache->meshes[i].key = 0;
    cache->meshNodes[i].data = &cache->meshes[i];
    PushBack(&cache->freeMeshes, &cache->meshNodes[i]);
  }
  for (int32_t i = 0; i < ROAD_CACHE_ENTRIES; ++i) {
    RoadCacheEntry* entry = &cache->entries[i];
    ResetEntry(entry);
    entry->arc = 0;
    entry->recentNode = &cache->recentNodes[i];
    entry->bucketNode = &cache->bucketNodes[i];
    cache->recentNodes[i].data = entry;
    cache->bucketNodes[i].data = entry;
    PushBack(&cache->freeEntries, entry->recentNode);
  }
  for (int32_t i = 0; i < ROAD_CACHE_ENTRIES; ++i) PushBack(&cache->freeBucketNodes, &cache->bucketNodes[i]);
}

RoadMesh* RoadCacheLookup_(uint32_t reference, RoadMeshCache* cache) {
  const auto arc = static_cast<uint16_t>(reference & 0xFFFF);
  const auto key = static_cast<uint16_t>(reference >> 16);
  // The low four bits choose the slot, so keys 0x13 and 0x23 compete for slot 3.
  const int slot = key & (ROAD_CACHE_SLOTS - 1);
  RoadCacheEntry* entry = RoadCacheFind_(cache, arc);
  if (entry) {
    // Moving the entry to the back marks it as most recently used.
    Unlink(entry->recentNode);
    PushBack(&cache->recent, entry->recentNode);
    RoadMesh* mesh = entry->slots[slot];
    if (mesh && mesh->key == key) return mesh;
  } else {
    entry = RoadCacheNewEntry_(cache, arc);
  }
  if (RoadMesh* mesh = entry->slots[slot]) {
    // Built for another piece key of the arc: rebuilt for this one.
    ResetMesh(mesh);
    mesh->key = key;
    return mesh;
  }
  // Taking a mesh may evict an entry. Unlocked, this one could be chosen itself and end up on the
  // free list while still being filled.
  entry->lock = 1;
  RoadCacheNode* node = RoadCacheTakeMesh_(cache);
  entry->lock = 0;
  // Ownership goes through this list, from which eviction returns the meshes; the slots only point
  // at them.
  PushBack(&entry->meshes, node);
  auto* mesh = static_cast<RoadMesh*>(node->data);
  entry->slots[slot] = mesh;
  mesh->key = key;
  return mesh;
}

}  // extern "C"
