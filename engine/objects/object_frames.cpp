// Message frames: the frame stack, sending, the module links and the system
// object.
//
// A handler learns who it is and who sent the message from the frame stack:
// my data and my id from the top frame, the sender from the frame below.
// After a send the sender's own view is loaded again.
#include <cassert>

#include "engine/objects/object_internal.h"

extern "C" {
MessageFrame OM_FrameStack[OM_FRAME_STACK_SIZE];
MessageFrame* OM_FrameTop = OM_FrameStack;
void* OM_MyData;
ObjectId OM_MyId = OM_NO_OBJECT;
ObjectId OM_SenderId = OM_NO_OBJECT;
uint16_t OM_CurrentHeapIndex;
OM_Word OM_LastResult;
int32_t OM_StringRefBase;
ObjectId OM_SystemObject = OM_NO_OBJECT;
}

namespace om {

void LoadFrame() {
  OM_MyData = OM_FrameTop->data;
  OM_MyId = OM_FrameTop->id;
  OM_SenderId = OM_FrameTop > OM_FrameStack ? OM_FrameTop[-1].id : OM_NO_OBJECT;
}

// Frame 0 stands for code outside any handler and is never popped.
void ResetFrames() {
  OM_FrameTop = OM_FrameStack;
  *OM_FrameTop = {_OM_HandlerHeap[OM_NULL_HEAP_INDEX].data, OM_NO_OBJECT};
  LoadFrame();
}

// Nesting past the stack would overwrite whatever follows it; such a send is
// refused instead, and debug builds stop on it.
bool PushFrame(void* data, ObjectId id) {
  if (OM_FrameTop >= OM_FrameStack + OM_FRAME_STACK_SIZE - 1) {
    assert(!"message frames nested past the frame stack");
    return false;
  }
  *++OM_FrameTop = {data, id};
  LoadFrame();
  return true;
}

void PopFrame() {
  if (OM_FrameTop > OM_FrameStack) OM_FrameTop--;
  LoadFrame();
}

OM_Word Call(uint16_t heapIndex, ObjectId id, int slot, OM_Word a, OM_Word b, OM_Word c, OM_Word d) {
  OM_CurrentHeapIndex = heapIndex;
  const OM_HeapEntry& entry = _OM_HandlerHeap[heapIndex];
  OM_Handler handler = entry.objectClass->handlers[slot];
  if (!handler || !PushFrame(entry.data, id)) return RefusedResult(slot, entry.data, a, b, c, d);
  const OM_Word result = handler(a, b, c, d);
  PopFrame();
  return result;
}

}  // namespace om

extern "C" {

OM_Word OM_Send(ObjectId id, int slot, OM_Word a, OM_Word b, OM_Word c, OM_Word d) {
  return om::Call(OM_HeapIndexOf(id), id, slot, a, b, c, d);
}

OM_Word OM_SendKeep(ObjectId id, int slot, OM_Word a, OM_Word b, OM_Word c, OM_Word d) {
  OM_LastResult = om::Call(OM_HeapIndexOf(id), id, slot, a, b, c, d);
  return OM_LastResult;
}

void OM_ExternModuleInit_(OM_ModuleLinks* links) {
  *links = {_OM_IdTable,      &OM_CurrentHeapIndex, &OM_MyId,       &OM_SenderId,
            _OM_HandlerHeap,  OM_FrameStack,        &OM_FrameTop,   OM_ClassTable,
            &OM_MyData,       &OM_LastResult,       &OM_StringRefBase, &OM_SystemObject};
}

void OM_RegisterSystemObject_(ObjectId id) {
  if (OM_SystemObject == OM_NO_OBJECT) OM_SystemObject = id;
}

void OM_ReleaseSystemObject_(ObjectId id) {
  if (OM_SystemObject == id) OM_SystemObject = OM_NO_OBJECT;
}

}  // extern "C"
