/*
 * Checks the tick by logging handler calls and comparing them with the exact order expected. A
 * test may set onHandler, which runs inside a handler call and can read the manager's state there,
 * or send, create and kill from it. The tick tests spawn objects, let one tick settle the
 * requests, clear events and then run the tick in question. The later tests cover nested sends,
 * sends made through the module links alone, and the system object.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/objects/collision.h"
#include "engine/objects/objects_fixture.h"
#include "engine/objects/spatial_grid.h"
#include "engine/view/render/shadows.h"

namespace {

using omtest::Event;
using omtest::events;
using omtest::ObjectsTest;
using omtest::onHandler;
using Events = std::vector<std::string>;

TEST_F(ObjectsTest, OneTickRunsItsWorkInOrder) {
  const ObjectId killed = Spawn(recorder_);
  const ObjectId toBenign = Spawn(recorder_);
  const ObjectId stays = Spawn(recorder_);
  const ObjectId tracked = Spawn(grid_);
  _OM_DoAI(40);

  OM_DelayKillMe_(killed, 0);
  const ObjectId activated = Spawn(recorder_);
  OM_MakeBenign_(toBenign);
  const ObjectId created = _OM_idCreateObject(recorder_);
  events.clear();

  // Where each handler stands among the neighbours' passes of this tick. An
  // entry left in the coarse grid shows whether the tick start emptied it, a
  // collidable record waiting in the new-objects ring whether the collision
  // pass has merged it, and a filed area search whether the requests have
  // been released.
  pelObject marker{};
  gridUpdateObject_(&marker);
  CollisionObject waiting{};
  _pelCreateObject(&waiting.game.object, PEL_KIND_DUMMY);
  _colAddMe(&waiting);
  const int32_t centre[3] = {0, 0, 0};
  ASSERT_EQ(lookInAreaForTypesEx_(centre, OM_NO_OBJECT, nullptr, 1000, 0, nullptr), 1);
  const int32_t ground[3] = {0, 0, 0};
  AddShadowRecord_(ground, 1000, 5);
  std::vector<std::string> stages;
  int32_t tickLength = 0;
  onHandler = [&](int slot, OM_Word) {
    // A digit is 1 for empty, in the order coarse grid, shadow table, ring of new collidables,
    // filed searches.
    stages.push_back(std::string(gridEntryCount() == 0 ? "1" : "0") +
                     std::string(shadowTable.count == 0 ? "1" : "0") +
                     std::string(col::Empty(&col::newObjects) ? "1" : "0") +
                     std::string(colScannerCount() == 0 ? "1" : "0"));
    if (slot == OMSlot::AI) tickLength = _iReturngameTimeChange();
  };
  const uint32_t ticks = OM_TickCounter;
  // The active places change from killed, toBenign, stays, tracked to tracked, toBenign, stays by
  // the kill. Then activated joins at the end and moves into toBenign's place, giving tracked,
  // activated, stays.
  _OM_DoAI(32);

  // The killed object's place goes to the last active one, the activated
  // object joins at the end and takes the place of the one made benign.
  EXPECT_EQ(events, (Events{Event("Kill", killed), Event("PostCreate", activated), Event("PostCreate", created),
                            Event("AI", tracked), Event("AI", activated), Event("AI", stays),
                            Event("GridUpdate", tracked)}));
  // The tick start empties grid and shadows before the first Kill. The ring is merged and the
  // searches are released after the AI pass, so only GridUpdate, the seventh call, sees 1111.
  EXPECT_EQ(stages, (std::vector<std::string>{"1100", "1100", "1100", "1100", "1100", "1100", "1111"}));
  EXPECT_EQ(tickLength, 32);
  EXPECT_EQ(OM_TickCounter, ticks + 1);

  // With no objects at all a tick still runs every pass.
  colRemoveMe_(&waiting);
  _OM_CleanUp(1);
  ASSERT_EQ(_OM_InitObjectManager(nullptr), 1);
  AddShadowRecord_(ground, 1000, 5);
  gridUpdateObject_(&marker);
  _colAddMe(&waiting);
  ASSERT_EQ(lookInAreaForTypesEx_(centre, OM_NO_OBJECT, nullptr, 1000, 0, nullptr), 1);
  _OM_DoAI(40);
  EXPECT_EQ(gridCoarseHead(0), GRID_NONE);
  EXPECT_EQ(gridEntryCount(), 0);
  EXPECT_EQ(shadowTable.count, 0) << "the tick start empties the shadow table";
  EXPECT_EQ(col::objects.next, &waiting);
  EXPECT_EQ(colScannerCount(), 0);
  // The record is a local variable, so it must leave the collision ring before the test returns.
  colRemoveMe_(&waiting);
  _pelDestroyObject(&waiting.game.object);
}

TEST_F(ObjectsTest, AnObjectActivatedDuringTheAIPassIsTickedFromTheNextTick) {
  const ObjectId spawner = Spawn(recorder_);
  _OM_DoAI(40);
  ObjectId spawned = OM_NO_OBJECT;
  onHandler = [&](int slot, OM_Word) {
    // The check on spawned keeps it to one new object, as the handler runs again in the next tick.
    if (slot == OMSlot::AI && spawned == OM_NO_OBJECT) spawned = Spawn(recorder_);
  };
  events.clear();
  _OM_DoAI(40);
  // Spawn only files an activation request, which StartOfTick carries out, so the active count
  // does not grow during this pass.
  EXPECT_EQ(events, (Events{Event("AI", spawner), Event("Create", spawned)}));
  events.clear();
  _OM_DoAI(40);
  EXPECT_EQ(events, (Events{Event("PostCreate", spawned), Event("AI", spawner), Event("AI", spawned)}));
}

TEST_F(ObjectsTest, WorkQueuedByStartOfTickHandlersIsDoneInTheSamePass) {
  const ObjectId first = Spawn(recorder_);
  const ObjectId second = Spawn(recorder_);
  _OM_DoAI(40);
  ObjectId child = OM_NO_OBJECT;
  onHandler = [&](int slot, OM_Word) {
    // The kill loop reads the head of the queue again after each kill, so second dies in this
    // pass.
    if (slot == OMSlot::Kill && OM_MyId == first) OM_DelayKillMe_(second, 0);
    // Without the check on child, each new object's PostCreate would create another and the pass
    // would not come to an end.
    if (slot == OMSlot::PostCreate && child == OM_NO_OBJECT) child = _OM_idCreateObject(recorder_);
  };
  OM_DelayKillMe_(first, 0);
  const ObjectId parent = _OM_idCreateObject(recorder_);
  events.clear();
  _OM_DoAI(40);
  // No AI call follows, since parent and child were created but not made active.
  EXPECT_EQ(events, (Events{Event("Kill", first), Event("Kill", second), Event("PostCreate", parent),
                            Event("Create", child), Event("PostCreate", child)}));
}

TEST_F(ObjectsTest, TheSenderIsTheObjectWhoseHandlerSent) {
  const ObjectId a = Spawn(recorder_);
  const ObjectId b = Spawn(recorder_);
  std::vector<std::pair<ObjectId, ObjectId>> seen;  // my id, sender
  onHandler = [&](int slot, OM_Word argument) {
    if (slot == OMSlot::AI) seen.emplace_back(OM_MyId, OM_SenderId);
    if (slot != OMSlot::Command) return;
    seen.emplace_back(OM_MyId, OM_SenderId);
    // Only argument 1 sends on; otherwise a's send to itself would nest again and again.
    if (argument != 1) return;
    OM_Send(b, OMSlot::Command, 2);
    OM_Send(a, OMSlot::Command, 3);
    seen.emplace_back(OM_MyId, OM_SenderId);
  };
  OM_Send(a, OMSlot::Command, 1);
  using Seen = std::vector<std::pair<ObjectId, ObjectId>>;
  // In order: a called from outside any handler, b called by a, a called by itself, and a once
  // both sends have returned and its own sender is back.
  EXPECT_EQ(seen, (Seen{{a, OM_NO_OBJECT}, {b, a}, {a, a}, {a, OM_NO_OBJECT}}));
  EXPECT_EQ(OM_MyId, OM_NO_OBJECT);
  EXPECT_EQ(OM_SenderId, OM_NO_OBJECT);
  EXPECT_EQ(OM_FrameTop, OM_FrameStack);

  seen.clear();
  _OM_DoAI(40);
  EXPECT_EQ(seen, (Seen{{a, OM_NO_OBJECT}, {b, OM_NO_OBJECT}}));
}

ObjectClass deepClass = {.name = "Deep", .size = 8, .flags = 0, .init = [] {
                           OM_InitFunctionTable_(&deepClass);
                           deepClass.handlers[OMSlot::Command] = [](OM_Word, OM_Word, OM_Word, OM_Word) -> OM_Word {
                             // Each level adds one to the answer from the level below, so the
                             // outermost answer counts the frames that ran the handler.
                             return 1 + OM_Send(OM_MyId, OMSlot::Command);
                           };
                         }};

TEST_F(ObjectsTest, ASendNestedPastTheFrameStackIsRefused) {
  const ObjectId id = _OM_idCreateObject(OM_CreateClass_(&deepClass));
#ifdef NDEBUG
  // Frames 1 to 99 run the handler; the next send answers Command's default 0.
  EXPECT_EQ(OM_Send(id, OMSlot::Command), OM_FRAME_STACK_SIZE - 1);
  EXPECT_EQ(OM_FrameTop, OM_FrameStack);
  EXPECT_EQ(OM_MyId, OM_NO_OBJECT);
#else
  // Without NDEBUG the send that would pass the end stops the program instead of answering 0.
  EXPECT_DEATH(OM_Send(id, OMSlot::Command), "nested past the frame stack");
#endif
}

TEST_F(ObjectsTest, TheModuleLinksPointAtTheManagersTablesInOrder) {
  const void* expected[12] = {_OM_IdTable,    &OM_CurrentHeapIndex, &OM_MyId,     &OM_SenderId,
                              _OM_HandlerHeap, OM_FrameStack,       &OM_FrameTop, OM_ClassTable,
                              &OM_MyData,      &OM_LastResult,      &OM_StringRefBase, &OM_SystemObject};
  // The structure is read as twelve pointers in a row, so moving a field fails here: a library
  // built for the other order would take one table for another.
  const void* const* links = reinterpret_cast<const void* const*>(&links_);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(links[i], expected[i]) << "link " << i;
}

// A send as a theatre library makes it, through its module links alone: it
// pushes the frame itself and leaves my data, my id and the sender as they
// were until the handler loads them.
OM_Word SendThroughLinks(const OM_ModuleLinks& links, ObjectId id, int slot, OM_Word a = 0) {
  const OM_IdEntry& e = links.idTable[id & 0xFFFF];
  // The low 16 bits of an id are the slot, the high 16 the serial: 0x00010003 is slot 3, serial 1.
  // If the slot's entry has another serial the id is stale, and the null heap index takes its
  // place.
  const uint16_t heapIndex = e.serial == id >> 16 ? e.heapIndex : OM_NULL_HEAP_INDEX;
  *links.currentHeapIndex = heapIndex;
  const OM_HeapEntry& entry = links.handlerHeap[heapIndex];
  *++*links.frameTop = {entry.data, id};
  *links.lastResult = entry.objectClass->handlers[slot](a, 0, 0, 0);
  // The frame below becomes current again. The bottom frame has none beneath it, so the sender is
  // then no object rather than a read at index -1.
  --*links.frameTop;
  *links.myData = (*links.frameTop)->data;
  *links.myId = (*links.frameTop)->id;
  *links.senderId = *links.frameTop > links.frameStack ? (*links.frameTop)[-1].id : OM_NO_OBJECT;
  return *links.lastResult;
}

ObjectClass linkedClass = {.name = "Linked", .size = 8, .flags = 0, .init = [] {
                             OM_InitFunctionTable_(&linkedClass);
                             linkedClass.handlers[OMSlot::MyDirection] = classGetForwardDirection_;
                           }};

TEST_F(ObjectsTest, SendsThroughTheModuleLinksReachTheRightObject) {
  const ObjectId a = _OM_idCreateObject(OM_CreateClass_(&linkedClass));
  const ObjectId b = _OM_idCreateObject(linkedClass.id);
  // Only b is turned, so the forward direction tells which of the two answered.
  _pelRotateTo(&OM_Object3DOf(DataOf(b))->object, 0, 16384, 0);
  OM_MyData = DataOf(a);  // left over from an earlier send

  EXPECT_EQ(SendThroughLinks(links_, b, OMSlot::Get3DObject), reinterpret_cast<OM_Word>(OM_Object3DOf(DataOf(b))));
  EXPECT_EQ(SendThroughLinks(links_, b, OMSlot::GetMain3DObject),
            reinterpret_cast<OM_Word>(OM_Object3DOf(DataOf(b))));
  int32_t forward[3] = {};
  SendThroughLinks(links_, b, OMSlot::MyDirection, reinterpret_cast<OM_Word>(forward));
  EXPECT_EQ(forward[0], 32767);
  EXPECT_EQ(OM_MyId, OM_NO_OBJECT);
  EXPECT_EQ(OM_FrameTop, OM_FrameStack);

  // A stale id selects Null_Object, whose 3D object no id owns.
  OM_DestroyObject_(a);
  const auto* dummy = reinterpret_cast<const GameObject3D*>(SendThroughLinks(links_, a, OMSlot::Get3DObject));
  EXPECT_EQ(*links_.currentHeapIndex, OM_NULL_HEAP_INDEX);
  EXPECT_EQ(dummy->owner, OM_NO_OBJECT);
}

TEST_F(ObjectsTest, OnlyTheRegisteredSystemObjectCanReleaseItself) {
  ASSERT_EQ(OM_SystemObject, OM_NO_OBJECT);
  OM_RegisterSystemObject_(5);
  // The place is already held by 5, so 6 is ignored here and its release below changes nothing.
  OM_RegisterSystemObject_(6);
  EXPECT_EQ(OM_SystemObject, 5u);
  OM_ReleaseSystemObject_(6);
  EXPECT_EQ(OM_SystemObject, 5u);
  OM_ReleaseSystemObject_(5);
  EXPECT_EQ(OM_SystemObject, OM_NO_OBJECT);
}

}  // namespace
