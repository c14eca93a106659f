// Object identifiers: the id table and the free slot ranges.
//
// Slots are taken from the fresh ranges; released slots wait, sorted and
// merged, until the fresh ranges run out, so a slot is not handed out again
// before every other free slot was used once. Releasing a slot advances its
// serial, which makes every copy of the old id stale.
#include "engine/objects/object_internal.h"
#include "pel/core/memory.h"

namespace {

// Free slots first to last, inclusive.
struct SlotRange {
  uint16_t first;
  uint16_t last;
  SlotRange* next;
};
SlotRange* g_fresh;
SlotRange* g_released;

constexpr uint16_t kFirstSlot = 1;
constexpr uint16_t kLastSlot = 0xFFFE;

void FreeRanges(SlotRange*& list) {
  while (SlotRange* r = list) {
    list = r->next;
    om::Free(r);
  }
}

}  // namespace

extern "C" {
OM_IdEntry _OM_IdTable[OM_ID_TABLE_SIZE];
}

namespace om {

void* Alloc(uint32_t size) {
  _pelMemSetArea(PEL_AREA_OBJECTS);
  return _pelMemAlloc(size);
}

void Free(void* block) { _pelMemFree(block); }

bool StartIds() {
  for (OM_IdEntry& e : _OM_IdTable) e = {OM_NULL_HEAP_INDEX, 0};
  g_released = nullptr;
  g_fresh = static_cast<SlotRange*>(Alloc(sizeof(SlotRange)));
  if (!g_fresh) return false;
  *g_fresh = {kFirstSlot, kLastSlot, nullptr};
  return true;
}

void FreeIdRanges() {
  FreeRanges(g_fresh);
  FreeRanges(g_released);
}

ObjectId TakeId() {
  if (!g_fresh) {
    g_fresh = g_released;
    g_released = nullptr;
  }
  SlotRange* head = g_fresh;
  if (!head) return OM_NO_OBJECT;
  const uint16_t slot = head->first;
  if (slot == head->last) {
    g_fresh = head->next;
    Free(head);
  } else {
    head->first++;
  }
  return static_cast<ObjectId>(_OM_IdTable[slot].serial) << 16 | slot;
}

bool ReleaseId(ObjectId id) {
  const uint16_t slot = OM_SlotOf(id);
  OM_IdEntry& entry = _OM_IdTable[slot];
  if (entry.serial != OM_SerialOf(id)) return false;

  // Find the ranges before and after the slot.
  SlotRange* before = nullptr;
  SlotRange* after = g_released;
  while (after && after->first <= slot) {
    before = after;
    after = after->next;
  }
  SlotRange* range = nullptr;
  if (after && after->first == slot + 1) {
    after->first = slot;
    range = after;
  } else if ((range = static_cast<SlotRange*>(Alloc(sizeof(SlotRange))))) {
    *range = {slot, slot, after};
    (before ? before->next : g_released) = range;
  }
  // Without a record the slot is simply never handed out again.
  if (range && before && before->last + 1 == slot) {
    before->last = range->last;
    before->next = range->next;
    Free(range);
  }
  entry.serial++;
  return true;
}

}  // namespace om
