// Internals of the object manager shared by its modules and by engine classes
// that manage their objects themselves (pooled classes, create-with-parameters
// handlers).
#pragma once

#include "engine/objects/objects.h"

namespace om {

// A tracked block in the object area; null when memory is exhausted.
void* Alloc(uint32_t size);
void Free(void* block);

// Identifiers. TakeId returns OM_NO_OBJECT when no slot is free; ReleaseId
// returns false (and does nothing) for an id whose serial is stale.
ObjectId TakeId();
bool ReleaseId(ObjectId id);
bool StartIds();    // every id table entry empty, one fresh range of all slots
void FreeIdRanges();

// A list of ids sorted by their whole value, at most one record per id.
struct IdNode {
  ObjectId id;
  IdNode* next;
};
struct IdList {
  IdNode* head = nullptr;
  uint32_t changes = 0;  // counts insertions and removals, for walks that call handlers

  void Insert(ObjectId id);     // a record that cannot be allocated is dropped
  void Remove(ObjectId id);
  ObjectId PopFirst();          // OM_NO_OBJECT when empty
  void FreeAll();
  void Forget() { head = nullptr; }
};

// The request lists of the object manager.
extern IdList postCreateList;
extern IdList activateList;
extern IdList benignList;
extern IdList gridList;

// Kill requests, newest first.
struct KillNode {
  ObjectId id;
  int32_t argument;
  KillNode* next;
};
extern KillNode* killQueue;

// Registers instance data whose first word points to its 3D object: takes an
// id, appends a benign heap entry and stamps the owner. OM_NO_OBJECT when no
// id is free, the 3D object is missing or the heap is full.
ObjectId Register(ObjectClass* objectClass, void* data);
// Puts an entry at a heap index and points the id's table entry there.
void Append(uint16_t heapIndex, const OM_HeapEntry& entry, ObjectId id);
// Removes the heap entry of a live id, filling the hole with the last entry of
// its area.
void RemoveHeapEntry(uint16_t heapIndex, ObjectId id);
// The id of a live heap entry.
ObjectId HeapIdAt(uint16_t heapIndex);

// Frames. PushFrame refuses (false) when the stack is full. LoadFrame sets my
// data, my id and the sender from the top frames, as a handler does on entry;
// pushing and popping do it too.
void LoadFrame();
bool PushFrame(void* data, ObjectId id);
void PopFrame();
void ResetFrames();
// Calls one slot of a heap entry's class inside a frame for the id; the entry
// becomes the current heap index.
OM_Word Call(uint16_t heapIndex, ObjectId id, int slot, OM_Word a = 0, OM_Word b = 0, OM_Word c = 0,
             OM_Word d = 0);

// Kills, activations, benign moves and post-create handlers, as every tick
// begins.
void StartOfTick();

// Classes.
void ResetNullObject();
void FreeWaitingClassRefs();
void ForgetWaitingClassRefs();
// What a slot of an object with that instance data answers when it cannot
// run (a full frame stack, an empty slot).
OM_Word RefusedResult(int slot, void* data, OM_Word a, OM_Word b, OM_Word c, OM_Word d);

}  // namespace om
