// Test helpers for the object system: classes whose handlers record what they
// are sent, and a fixture that starts the object manager with module links
// and cleans it up after each test.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/objects/neighbours.h"
#include "engine/objects/object_internal.h"
#include "testing/pel_fixture.h"

namespace omtest {

struct RecorderData {
  GameObject3D* object;
  int32_t value;
};

// What the recording handlers saw, as "<slot> <object's slot number>".
inline std::vector<std::string> events;
// Runs inside every recording handler after it logged, with the slot and the
// first argument.
inline std::function<void(int slot, OM_Word a)> onHandler;
// The result of the recording Create handler.
inline OM_Word createResult = 1;

inline const char* SlotName(int slot) {
  switch (slot) {
    case OMSlot::Create: return "Create";
    case OMSlot::Kill: return "Kill";
    case OMSlot::PostCreate: return "PostCreate";
    case OMSlot::AI: return "AI";
    case OMSlot::GridUpdate: return "GridUpdate";
    case OMSlot::Command: return "Command";
    default: return "?";
  }
}

inline std::string Event(const char* slot, ObjectId id) {
  return std::string(slot) + " " + std::to_string(OM_SlotOf(id));
}

template <int Slot>
OM_Word Record(OM_Word a, OM_Word, OM_Word, OM_Word) {
  events.push_back(Event(SlotName(Slot), OM_MyId));
  if (onHandler) onHandler(Slot, a);
  return Slot == OMSlot::Create ? createResult : 0;
}

inline void InstallRecorders(ObjectClass* c) {
  OM_InitFunctionTable_(c);
  c->handlers[OMSlot::Create] = Record<OMSlot::Create>;
  c->handlers[OMSlot::Kill] = Record<OMSlot::Kill>;
  c->handlers[OMSlot::PostCreate] = Record<OMSlot::PostCreate>;
  c->handlers[OMSlot::AI] = Record<OMSlot::AI>;
  c->handlers[OMSlot::GridUpdate] = Record<OMSlot::GridUpdate>;
  c->handlers[OMSlot::Command] = Record<OMSlot::Command>;
}

inline ObjectClass recorderClass = {
    .name = "Recorder", .size = sizeof(RecorderData), .flags = 0, .init = [] { InstallRecorders(&recorderClass); }};
inline ObjectClass gridClass = {.name = "GridRecorder",
                                .size = sizeof(RecorderData),
                                .flags = OCF_GRID_TRACKED,
                                .init = [] { InstallRecorders(&gridClass); }};
inline ObjectClass collidableClass = {.name = "CollidableRecorder",
                                      .size = sizeof(RecorderData),
                                      .flags = OCF_COLLIDABLE | OCF_ZERO_DATA,
                                      .init = [] { InstallRecorders(&collidableClass); }};
inline ObjectClass pooledClass = {.name = "PooledRecorder",
                                  .size = sizeof(RecorderData),
                                  .flags = OCF_POOLED,
                                  .init = [] { InstallRecorders(&pooledClass); }};
// A class that answers no slot.
inline ObjectClass plainClass = {
    .name = "Plain", .size = sizeof(RecorderData), .flags = 0, .init = [] { OM_InitFunctionTable_(&plainClass); }};

// Blocks in a tracked-memory area.
inline int CountBlocks(int32_t area) {
  int n = 0;
  for (void* b = _pelMemGetArea(static_cast<uintptr_t>(area)); b; b = _pelMemGetArea(reinterpret_cast<uintptr_t>(b)))
    ++n;
  return n;
}

// Makes a folder the working folder for its lifetime.
struct WorkIn {
  std::filesystem::path previous = std::filesystem::current_path();
  explicit WorkIn(const std::string& folder) { std::filesystem::current_path(folder); }
  ~WorkIn() { std::filesystem::current_path(previous); }
};

class ObjectsTest : public qortest::PelTest {
 protected:
  void SetUp() override {
    PelTest::SetUp();
    events.clear();
    onHandler = nullptr;
    createResult = 1;
    ASSERT_EQ(_OM_InitObjectManager(&links_), 1);
    recorder_ = OM_CreateClass_(&recorderClass);
    grid_ = OM_CreateClass_(&gridClass);
    collidable_ = OM_CreateClass_(&collidableClass);
    pooled_ = OM_CreateClass_(&pooledClass);
    plain_ = OM_CreateClass_(&plainClass);
  }
  void TearDown() override {
    onHandler = nullptr;
    _OM_CleanUp(1);
    PelTest::TearDown();
  }

  // Creates an object of a class and makes it active at the next tick.
  static ObjectId Spawn(uint16_t classId) {
    const ObjectId id = _OM_idCreateObject(classId);
    _OM_MakeActive(id);
    return id;
  }
  static void* DataOf(ObjectId id) { return _OM_HandlerHeap[OM_HeapIndexOf(id)].data; }
  static bool IsActive(ObjectId id) { return OM_HeapIndexOf(id) < OM_BENIGN_BASE; }

  OM_ModuleLinks links_{};
  uint16_t recorder_ = 0, grid_ = 0, collidable_ = 0, pooled_ = 0, plain_ = 0;
};

}  // namespace omtest
