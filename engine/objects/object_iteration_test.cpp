/*
 * Checks the object walks and the view-object lookup on live heap entries. The walk tests spawn
 * objects, run a tick so that they enter the active area, then step from id to id with filters,
 * some of which read the kind byte that the tests set directly. The view lookup needs no tick,
 * since it goes by id and works on benign objects too.
 */
#include <gtest/gtest.h>

#include "engine/objects/objects_fixture.h"

namespace {

class IterationTest : public omtest::ObjectsTest {
 protected:
  static int32_t AcceptAll(const OM_HeapEntry*) { return 1; }
  // Accepts objects whose kind byte is 7.
  static int32_t AcceptMarked(const OM_HeapEntry* entry) { return OM_Object3DOf(entry->data)->kind == 7; }
  static void Mark(ObjectId id, uint8_t kind) { OM_Object3DOf(DataOf(id))->kind = kind; }
};

TEST_F(IterationTest, TheWalkVisitsTheActiveObjectsInHeapOrderAndWraps) {
  EXPECT_EQ(idGetNextObject_(OM_NO_OBJECT, AcceptAll), OM_NO_OBJECT);
  const ObjectId a = Spawn(plain_), b = Spawn(plain_), c = Spawn(plain_);
  const ObjectId benign = _OM_idCreateObject(plain_);
  _OM_DoAI(40);

  struct Row {
    ObjectId start, next;
  };
  // From c at place 2 of 3 the walk begins at (2 + 1) % 3 = 0, which is a.
  for (const Row& r : {Row{OM_NO_OBJECT, a}, {a, b}, {b, c}, {c, a}})
    EXPECT_EQ(idGetNextObject_(r.start, AcceptAll), r.next);
  EXPECT_EQ(idGetNextBenignObject_(OM_NO_OBJECT, AcceptAll), benign);
  // With one entry and a given start, count - 1 = 0 tests are made, so the start comes back
  // unfiltered.
  EXPECT_EQ(idGetNextBenignObject_(benign, AcceptAll), benign);

  // Only one accepted: found from anywhere, itself included.
  Mark(b, 7);
  for (ObjectId start : {OM_NO_OBJECT, a, b, c}) EXPECT_EQ(idGetNextObject_(start, AcceptMarked), b);
  // None accepted: the start comes back.
  Mark(b, 0);
  EXPECT_EQ(idGetNextObject_(OM_NO_OBJECT, AcceptMarked), OM_NO_OBJECT);
  EXPECT_EQ(idGetNextObject_(c, AcceptMarked), c);

  // A dead start whose slot is free counts as position 0, which is skipped.
  const ObjectId dead = Spawn(plain_);
  _OM_DoAI(40);
  OM_DestroyObject_(dead);
  EXPECT_EQ(idGetNextObject_(dead, AcceptAll), b);
  Mark(a, 7);
  // Only places 1 and 2 are tested, so a at place 0 is missed and the dead start itself is
  // returned: a result is not proof of a live object.
  EXPECT_EQ(idGetNextObject_(dead, AcceptMarked), dead);
}

TEST_F(IterationTest, PlayerAircraftAreFoundByTheirKindFlag) {
  const ObjectId ground = Spawn(plain_), jet = Spawn(plain_);
  _OM_DoAI(40);
  Mark(jet, OBJ_KIND_PLAYER | 4);
  EXPECT_EQ(idGetNextPlayerObject_(OM_NO_OBJECT), jet);
  EXPECT_EQ(idGetNextPlayerObject_(jet), jet);
  EXPECT_EQ(idGetNextPlayerObject_(ground), jet);
}

ObjectClass viewedClass = {
    .name = "Viewed", .size = 64, .flags = 0, .init = [] { OM_InitFunctionTable_(&viewedClass); }};
// A class whose objects have no main 3D object to show.
ObjectClass unseenClass = {.name = "Unseen", .size = 64, .flags = 0, .init = [] {
                             OM_InitFunctionTable_(&unseenClass);
                             // A zero answer here ends the lookup before the record's kind is
                             // read.
                             unseenClass.handlers[OMSlot::GetMain3DObject] = OM_DefaultZero_;
                           }};

TEST_F(IterationTest, TheViewObjectOfAPlayerAircraftIsItsViewRecord) {
  const ObjectId model = _OM_idCreateObject(OM_CreateClass_(&viewedClass));
  const ObjectId jet = _OM_idCreateObject(viewedClass.id);
  const ObjectId silent = _OM_idCreateObject(OM_CreateClass_(&unseenClass));
  Mark(jet, OBJ_KIND_PLAYER);
  EXPECT_EQ(OM_p_GetViewObject_(model), &OM_Object3DOf(DataOf(model))->object);
  // The lookup sends with OM_SendKeep, so this must be checked before the next lookup replaces the
  // result.
  EXPECT_EQ(OM_LastResult, reinterpret_cast<OM_Word>(OM_Object3DOf(DataOf(model))));
  // A player's view record lies in its instance data, just past the 3D object pointer.
  EXPECT_EQ(OM_p_GetViewObject_(jet), reinterpret_cast<pelObject*>(static_cast<char*>(DataOf(jet)) + sizeof(void*)));
  EXPECT_EQ(OM_p_GetViewObject_(silent), nullptr);
  OM_DestroyObject_(model);
  EXPECT_EQ(OM_p_GetViewObject_(model), nullptr);
}

}  // namespace
