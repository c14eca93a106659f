#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/objects/collision.h"
#include "engine/objects/objects_fixture.h"
#include "pel/scene/scene_fixture.h"
#include "testing/temp_dir.h"

namespace {

using omtest::CountBlocks;
using omtest::Event;
using omtest::events;
using omtest::ObjectsTest;
using omtest::onHandler;
using omtest::RecorderData;
using Events = std::vector<std::string>;

TEST_F(ObjectsTest, CreationMakesABenignObjectWithItsRecordAndHandlers) {
  const ObjectId id = _OM_idCreateObject(collidable_);
  ASSERT_EQ(id, 1u);  // slot 1, serial 0
  const uint16_t heapIndex = OM_HeapIndexOf(id);
  EXPECT_EQ(heapIndex, OM_BENIGN_BASE);
  EXPECT_EQ(_OM_HandlerHeap[heapIndex].objectClass, &omtest::collidableClass);
  auto* data = static_cast<RecorderData*>(DataOf(id));
  EXPECT_EQ(data->value, 0);  // zero-filled class
  GameObject3D* record = data->object;
  EXPECT_EQ(record->owner, id);
  EXPECT_EQ(pelHeaderOf(record)->requestedSize, sizeof(CollisionObject));
  EXPECT_EQ(record->object.flags, PEL_OBJECT_CALLER_OWNED);  // a dummy object
  EXPECT_EQ(pelMemAreaOf(record), PEL_AREA_OBJECTS);
  EXPECT_EQ(pelMemAreaOf(data), PEL_AREA_OBJECTS);
  // A collidable object waits in the new-objects ring for the next pass.
  EXPECT_EQ(col::newObjects.next, reinterpret_cast<CollisionObject*>(record));
  EXPECT_EQ(OM_LastResult, 1);

  // A grid-tracked object is entered into the grid right after its Create.
  const ObjectId tracked = _OM_idCreateObject(grid_);
  EXPECT_EQ(pelHeaderOf(OM_Object3DOf(DataOf(tracked)))->requestedSize, sizeof(GameObject3D));
  EXPECT_EQ(events, (Events{Event("Create", id), Event("Create", tracked), Event("GridUpdate", tracked)}));

  // New objects are not ticked until they are made active.
  events.clear();
  _OM_DoAI(40);
  EXPECT_EQ(events, (Events{Event("PostCreate", id), Event("PostCreate", tracked), Event("GridUpdate", tracked)}));
}

TEST_F(ObjectsTest, CreationFailsCleanlyAt2000LiveObjects) {
  for (int i = 0; i < OM_MAX_OBJECTS; ++i) ASSERT_NE(_OM_idCreateObject(plain_), OM_NO_OBJECT);
  const int objectBlocks = CountBlocks(PEL_AREA_OBJECTS);
  const int sceneBlocks = CountBlocks(PEL_AREA_SCENE);

  EXPECT_EQ(_OM_idCreateObject(recorder_), OM_NO_OBJECT);
  EXPECT_TRUE(events.empty());
  // Nothing is left but the taken slot, released with its serial advanced
  // (its range record is the one new block).
  EXPECT_EQ(CountBlocks(PEL_AREA_OBJECTS), objectBlocks + 1);
  EXPECT_EQ(CountBlocks(PEL_AREA_SCENE), sceneBlocks);
  EXPECT_EQ(_OM_IdTable[2001].serial, 1);
  EXPECT_EQ(_OM_IdTable[2001].heapIndex, OM_NULL_HEAP_INDEX);
  EXPECT_EQ(OM_BenignCount, OM_MAX_OBJECTS);

  // Room again after a release; fresh slots come first.
  OM_DestroyObject_(1);
  EXPECT_EQ(_OM_idCreateObject(plain_), 2002u);
}

TEST_F(ObjectsTest, ACreateHandlerRefusingLeavesNothingBehind) {
  const int objectBlocks = CountBlocks(PEL_AREA_OBJECTS);
  const int sceneBlocks = CountBlocks(PEL_AREA_SCENE);
  omtest::createResult = 0;
  EXPECT_EQ(_OM_idCreateObject(collidable_), OM_NO_OBJECT);
  EXPECT_EQ(_OM_idCreateObject(grid_), OM_NO_OBJECT);
  EXPECT_EQ(OM_LastResult, 0);
  EXPECT_TRUE(col::Empty(&col::newObjects)) << "the refused object left its ring";
  EXPECT_EQ(OM_BenignCount, 0);
  EXPECT_EQ(CountBlocks(PEL_AREA_SCENE), sceneBlocks);
  EXPECT_EQ(_OM_IdTable[1].serial, 1);
  EXPECT_EQ(_OM_IdTable[2].serial, 1);

  // Their post-create requests fall to Null_Object; no GridUpdate runs. Then
  // only the released range 1-2 is left.
  events.clear();
  _OM_DoAI(40);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(CountBlocks(PEL_AREA_OBJECTS), objectBlocks + 1);
}

TEST_F(ObjectsTest, ReleasedSlotsComeBackInAscendingOrderOnceTheFreshOnesRunOut) {
  for (int i = 1; i <= 10; ++i) ASSERT_EQ(_OM_idCreateObject(plain_), static_cast<ObjectId>(i));
  for (ObjectId id : {10u, 3u, 5u, 4u}) OM_DestroyObject_(id);
  // Use up every other slot once; mode 1 keeps the post-create list short.
  for (uint32_t slot = 11; slot <= 0xFFFE; ++slot) {
    const ObjectId id = OM_idCreateObjectEx_(plain_, nullptr, 1);
    ASSERT_EQ(id, slot);
    OM_DestroyObject_(id);
  }
  for (uint32_t slot : {3u, 4u, 5u, 10u, 11u, 12u}) EXPECT_EQ(_OM_idCreateObject(plain_), 1u << 16 | slot);
  // The old ids of those slots are stale now.
  EXPECT_FALSE(OM_IsLive(3));
  EXPECT_TRUE(OM_IsLive(1u << 16 | 3));
}

TEST_F(ObjectsTest, KillRequestsRunTheKillHandlerOnceAtTheNextTickStart) {
  const ObjectId a = Spawn(recorder_);
  _OM_DoAI(40);
  std::vector<OM_Word> arguments;
  onHandler = [&](int slot, OM_Word argument) {
    if (slot == OMSlot::Kill) arguments.push_back(argument);
  };
  OM_DelayKillMe_(a, 7);
  OM_DelayKillMe_(a, 8);
  const ObjectId b = _OM_idCreateObject(recorder_);
  OM_DelayKillMe_(b, 9);
  EXPECT_TRUE(OM_IsLive(a));
  events.clear();

  // Newest request first; the second request for a finds it dead; b, created
  // and killed in one tick, never gets its PostCreate.
  _OM_DoAI(40);
  EXPECT_EQ(events, (Events{Event("Kill", b), Event("Kill", a)}));
  EXPECT_EQ(arguments, (std::vector<OM_Word>{9, 8}));
  EXPECT_FALSE(OM_IsLive(a));
  EXPECT_FALSE(OM_IsLive(b));
  EXPECT_EQ(OM_ActiveCount + OM_BenignCount, 0);

  // A dead id reaches Null_Object and cannot be made active again.
  EXPECT_EQ(reinterpret_cast<GameObject3D*>(OM_SendKeep(a, OMSlot::Get3DObject))->owner, OM_NO_OBJECT);
  _OM_MakeActive(a);
  events.clear();
  _OM_DoAI(40);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(OM_ActiveCount, 0);
}

TEST_F(ObjectsTest, APooledClassKeepsItsObjectThroughItsKillHandler) {
  const ObjectId id = _OM_idCreateObject(pooled_);
  OM_DelayKillMe_(id, 0);
  _OM_DoAI(40);
  EXPECT_EQ(events, (Events{Event("Create", id), Event("Kill", id), Event("PostCreate", id)}));
  EXPECT_TRUE(OM_IsLive(id));
  OM_ReleaseObject_(id, 1);
}

TEST_F(ObjectsTest, TheLastRequestOfATickDecidesTheArea) {
  const ObjectId activeThenBenign = _OM_idCreateObject(recorder_);
  const ObjectId benignThenActive = _OM_idCreateObject(recorder_);
  _OM_MakeActive(activeThenBenign);
  OM_MakeBenign_(activeThenBenign);
  OM_MakeBenign_(benignThenActive);
  _OM_MakeActive(benignThenActive);
  _OM_DoAI(40);
  EXPECT_FALSE(IsActive(activeThenBenign));
  EXPECT_TRUE(IsActive(benignThenActive));
}

// The request lists are sorted by id, so the order of the calls within a tick
// does not decide the order of the heap.
TEST_F(ObjectsTest, RequestsTakeEffectInAscendingIdOrder) {
  const ObjectId a = _OM_idCreateObject(recorder_);
  const ObjectId b = _OM_idCreateObject(recorder_);
  const ObjectId c = _OM_idCreateObject(recorder_);
  for (ObjectId id : {c, a, b}) _OM_MakeActive(id);
  events.clear();
  _OM_DoAI(40);
  EXPECT_EQ(events, (Events{Event("PostCreate", a), Event("PostCreate", b), Event("PostCreate", c),
                            Event("AI", a), Event("AI", b), Event("AI", c)}));

  // a leaves first (c takes its place), then c: the benign area holds a, c.
  for (ObjectId id : {c, a}) OM_MakeBenign_(id);
  _OM_DoAI(40);
  EXPECT_EQ(OM_HeapIndexOf(b), 0);
  EXPECT_EQ(OM_HeapIndexOf(a), OM_BENIGN_BASE);
  EXPECT_EQ(OM_HeapIndexOf(c), OM_BENIGN_BASE + 1);
}

TEST_F(ObjectsTest, RemovingAnActiveObjectMovesTheLastIntoItsPlace) {
  const ObjectId a = Spawn(recorder_), b = Spawn(recorder_), c = Spawn(recorder_);
  _OM_DoAI(40);
  ASSERT_EQ(OM_HeapIndexOf(c), 2);
  OM_DestroyObject_(a);
  EXPECT_EQ(OM_ActiveCount, 2);
  EXPECT_EQ(OM_HeapIndexOf(c), 0);
  EXPECT_EQ(OM_HeapIndexOf(b), 1);
  events.clear();
  OM_Send(c, OMSlot::Command);
  EXPECT_EQ(events, (Events{Event("Command", c)}));
  EXPECT_EQ(OM_Object3DOf(DataOf(c))->owner, c);
}

// Objects of a pooled class may point at one shared 3D object, whose owner
// word names only one of them; releasing another leaves the owner alive.
TEST_F(ObjectsTest, ReleasingAnObjectOnASharedRecordLeavesTheRecordsOwner) {
  const ObjectId owner = _OM_idCreateObject(pooled_);
  const ObjectId user = _OM_idCreateObject(pooled_);
  GameObject3D* ownRecord = OM_Object3DOf(DataOf(user));
  *static_cast<GameObject3D**>(DataOf(user)) = OM_Object3DOf(DataOf(owner));
  OM_ReleaseObject_(user, 0);
  EXPECT_FALSE(OM_IsLive(user));
  EXPECT_TRUE(OM_IsLive(owner));
  EXPECT_EQ(OM_BenignCount, 1);
  _pelDestroyObject(&ownRecord->object);
  _pelMemFree(ownRecord);
}

// An object on another's record that moves into a hole keeps its own heap
// entry: the owner word of the record names the other object.
TEST_F(ObjectsTest, AnObjectOnASharedRecordMovingIntoAHoleKeepsItsEntry) {
  const ObjectId owner = _OM_idCreateObject(pooled_);
  const ObjectId leaving = _OM_idCreateObject(pooled_);
  const ObjectId user = _OM_idCreateObject(pooled_);
  GameObject3D* ownRecord = OM_Object3DOf(DataOf(user));
  *static_cast<GameObject3D**>(DataOf(user)) = OM_Object3DOf(DataOf(owner));
  OM_ReleaseObject_(leaving, 1);
  ASSERT_TRUE(OM_IsLive(owner));
  ASSERT_TRUE(OM_IsLive(user));
  EXPECT_EQ(OM_HeapIndexOf(owner), OM_BENIGN_BASE);
  EXPECT_EQ(OM_HeapIndexOf(user), OM_BENIGN_BASE + 1);
  EXPECT_EQ(_OM_HandlerHeap[OM_HeapIndexOf(user)].data, DataOf(user));
  EXPECT_EQ(_OM_HandlerHeap[OM_HeapIndexOf(owner)].data, DataOf(owner));
  _pelDestroyObject(&ownRecord->object);
  _pelMemFree(ownRecord);
}

TEST_F(ObjectsTest, BenignWithoutCollisionsLeavesTheCollisionAndGridLists) {
  const ObjectId tracked = Spawn(grid_);
  const ObjectId collider = Spawn(collidable_);
  _OM_MakeActive(collider);  // every activation adds to collision again, once
  auto* record = reinterpret_cast<CollisionObject*>(OM_Object3DOf(DataOf(collider)));
  EXPECT_EQ(col::newObjects.next, record);
  EXPECT_EQ(record->next, &col::newObjects);
  _OM_DoAI(40);
  EXPECT_EQ(col::objects.next, record);

  OM_MakeBenignNoCollisions_(tracked);
  OM_MakeBenignNoCollisions_(collider);
  EXPECT_EQ(record->next, nullptr);
  EXPECT_TRUE(col::Empty(&col::objects));
  events.clear();
  _OM_DoAI(40);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(IsActive(tracked));
  EXPECT_FALSE(IsActive(collider));
}

ObjectClass exClass = {.name = "WithCreateEx", .size = 8, .flags = OCF_CREATE_WITH_PARAMS, .init = [] {
                         OM_InitFunctionTable_(&exClass);
                         exClass.handlers[OMSlot::CreateEx] = [](OM_Word, OM_Word params, OM_Word, OM_Word) -> OM_Word {
                           const ObjectId id = _OM_idCreateObject(static_cast<uint16_t>(_OM_GetClassId("Recorder")));
                           static_cast<RecorderData*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data)->value =
                               params ? *reinterpret_cast<int32_t*>(params) : -1;
                           return id;
                         };
                       }};
ObjectClass paramsOnlyClass = {.name = "ParamsOnly", .size = 8, .flags = OCF_CREATE_WITH_PARAMS, .init = [] {
                                 OM_InitFunctionTable_(&paramsOnlyClass);
                               }};

TEST_F(ObjectsTest, CreationWithParametersGoesToTheCreateExHandler) {
  const uint16_t ex = OM_CreateClass_(&exClass);
  const uint16_t paramsOnly = OM_CreateClass_(&paramsOnlyClass);
  int32_t params = 42;
  const ObjectId withParams = OM_idCreateObjectEx_(ex, &params, 0);
  const ObjectId plainly = _OM_idCreateObject(ex);
  const ObjectId noPostCreate = OM_idCreateObjectEx_(ex, &params, 1);
  const ObjectId recorderNoPostCreate = OM_idCreateObjectEx_(recorder_, &params, 1);
  EXPECT_EQ(static_cast<RecorderData*>(DataOf(withParams))->value, 42);
  EXPECT_EQ(static_cast<RecorderData*>(DataOf(plainly))->value, -1);
  EXPECT_TRUE(OM_IsLive(noPostCreate));
  EXPECT_TRUE(OM_IsLive(recorderNoPostCreate));

  const int objectBlocks = CountBlocks(PEL_AREA_OBJECTS);
  EXPECT_EQ(_OM_idCreateObject(paramsOnly), OM_NO_OBJECT);
  EXPECT_EQ(OM_idCreateObjectEx_(paramsOnly, &params, 0), OM_NO_OBJECT);
  EXPECT_EQ(CountBlocks(PEL_AREA_OBJECTS), objectBlocks);

  events.clear();
  _OM_DoAI(40);
  EXPECT_EQ(events, (Events{Event("PostCreate", withParams), Event("PostCreate", plainly)}));
}

TEST_F(ObjectsTest, SetObjectShapeMakesTheRecordAShapeObject) {
  qortest::TempDir dir;
  const std::vector<uint8_t> image = scenetest::ShapeImage(300);
  dir.Write("tank.3dw", std::string(image.begin(), image.end()));
  omtest::WorkIn workIn(dir.path());

  const ObjectId id = _OM_idCreateObject(recorder_);
  pelObject* record = &OM_Object3DOf(DataOf(id))->object;
  ASSERT_EQ(OM_bSetObjectShape_(record, "TANK.3DW"), 1);
  EXPECT_EQ(record->flags & PEL_OBJECT_KIND_MASK, PEL_KIND_SHAPE);
  EXPECT_TRUE(record->flags & PEL_OBJECT_CALLER_OWNED);
  EXPECT_EQ(_pelGetRenderMethod(record) & PEL_OBJECT_RENDER_MASK, 0x8080u);
  EXPECT_EQ(_pelGetMaxExtent(record), 300);

  // A shape that cannot be loaded leaves a whole placeholder object, still
  // placed and turned.
  const ObjectId other = _OM_idCreateObject(recorder_);
  pelObject* missing = &OM_Object3DOf(DataOf(other))->object;
  _pelMoveTo(missing, 1000, 2000, 3000);
  EXPECT_EQ(OM_bSetObjectShape_(missing, "MISSING.3DW"), 0);
  EXPECT_EQ(missing->flags & PEL_OBJECT_KIND_MASK, PEL_KIND_DUMMY);
  EXPECT_TRUE(missing->flags & PEL_OBJECT_CALLER_OWNED);
  ASSERT_NE(missing->internal, nullptr);
  ASSERT_NE(_pelGetWorldMatrix(missing), nullptr);
  int32_t at[3];
  _pelGetWorldPosition(missing, at);
  EXPECT_EQ(std::vector<int32_t>(at, at + 3), (std::vector<int32_t>{1000, 2000, 3000}));
  OM_DestroyObject_(id);
  OM_DestroyObject_(other);
}

}  // namespace
