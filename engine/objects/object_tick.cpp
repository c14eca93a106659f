// The object-manager tick: the requests of the last tick take effect, every
// active object runs its AI handler, collisions are found, and grid-tracked
// objects are entered into the grid again.
#include "engine/objects/collision.h"
#include "engine/objects/neighbours.h"
#include "engine/objects/object_internal.h"
#include "engine/objects/spatial_grid.h"

extern "C" {
int32_t OM_TickLength = 16;
uint32_t OM_TickCounter;
}

namespace {

// Moves an entry from the end of one area to the end of the other.
void MoveBetweenAreas(uint16_t heapIndex, ObjectId id, bool toActive) {
  const OM_HeapEntry entry = _OM_HandlerHeap[heapIndex];
  om::RemoveHeapEntry(heapIndex, id);
  const uint16_t target = toActive ? OM_ActiveCount++ : static_cast<uint16_t>(OM_BENIGN_BASE + OM_BenignCount++);
  om::Append(target, entry, id);
}

// Ids that died meanwhile, and objects already in the wanted area, stay.
void ApplyMoves(om::IdList& list, bool toActive) {
  for (ObjectId id = list.PopFirst(); id != OM_NO_OBJECT; id = list.PopFirst()) {
    const uint16_t heapIndex = OM_HeapIndexOf(id);
    if (heapIndex == OM_NULL_HEAP_INDEX) continue;
    const bool isActive = heapIndex < OM_BENIGN_BASE;
    if (isActive != toActive) MoveBetweenAreas(heapIndex, id, toActive);
  }
}

void CarryOutKill(ObjectId id, int32_t argument) {
  const uint16_t heapIndex = OM_HeapIndexOf(id);
  if (heapIndex == OM_NULL_HEAP_INDEX) return;
  const bool pooled = (_OM_HandlerHeap[heapIndex].objectClass->flags & OCF_POOLED) != 0;
  om::Call(heapIndex, id, OMSlot::Kill, argument);
  if (!pooled) OM_ReleaseObject_(id, 1);
}

// GridUpdate handlers may change the list they are walked from; the walk
// then carries on after the last id handled.
void GridPass() {
  const om::IdNode* node = om::gridList.head;
  while (node) {
    const ObjectId id = node->id;
    const uint32_t changes = om::gridList.changes;
    om::Call(OM_HeapIndexOf(id), id, OMSlot::GridUpdate);
    if (om::gridList.changes == changes) {
      node = node->next;
      continue;
    }
    node = om::gridList.head;
    while (node && node->id <= id) node = node->next;
  }
}

}  // namespace

namespace om {

void StartOfTick() {
  // Kill handlers may queue further kills; they are carried out in this pass.
  while (KillNode* kill = killQueue) {
    killQueue = kill->next;
    const ObjectId id = kill->id;
    const int32_t argument = kill->argument;
    Free(kill);
    CarryOutKill(id, argument);
  }
  ApplyMoves(activateList, true);
  ApplyMoves(benignList, false);
  // Objects created by post-create handlers get theirs in this pass too.
  for (ObjectId id = postCreateList.PopFirst(); id != OM_NO_OBJECT; id = postCreateList.PopFirst())
    Call(OM_HeapIndexOf(id), id, OMSlot::PostCreate);
}

}  // namespace om

extern "C" {

void _OM_DoAI(int32_t tickLengthMs) {
  OM_TickLength = tickLengthMs;
  OM_TickCounter++;
  gridClearCoarse_();
  ClearShadows_();
  om::StartOfTick();

  // The count is read again before every step: objects made active now wait
  // for the next tick, objects released now leave their place to the last.
  for (uint16_t i = 0; i < OM_ActiveCount; ++i) om::Call(i, OM_Object3DOf(_OM_HandlerHeap[i].data)->owner, OMSlot::AI);

  colDoCollisions_();
  colReleaseScanners_();
  GridPass();
}

int32_t _iReturngameTimeChange(void) { return OM_TickLength; }

}  // extern "C"
