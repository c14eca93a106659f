/*
 * Checks the class table, the waiting class references, the default handlers and the shared
 * handlers by registering small classes and sending to their objects. A class's init runs inside
 * OM_CreateClass_, so its handler table is ready before an object of it is created. Expected
 * values are mostly paired with sentinels, so that a write that should not happen shows up as well
 * as one that is missing.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/objects/objects_fixture.h"

namespace {

using omtest::ObjectsTest;

TEST_F(ObjectsTest, TheClassTableTakes256ClassesAndRefusesTheNextWithoutInitialising) {
  // Static, so that the init lambda can count without a capture and still convert to a plain
  // function pointer.
  static int initialised;
  initialised = 0;
  // One class more than the table holds. The table stores the addresses of these elements, so the
  // vector must not grow after the first registration.
  std::vector<ObjectClass> classes(OM_MAX_CLASSES + 1);
  for (ObjectClass& c : classes) {
    c.name = "Filler";
    c.init = [] { ++initialised; };
    c.id = 0x1234;
  }
  // Classes registered before the test already take up places: with 3 of them, room would be 253
  // and the new ids would run from 3 to 255.
  const int room = OM_MAX_CLASSES - OM_ClassCount;
  uint16_t first = OM_CreateClass_(&classes[0]);
  for (int i = 1; i < room; ++i) ASSERT_EQ(OM_CreateClass_(&classes[i]), first + i);
  EXPECT_EQ(classes[room - 1].id, OM_MAX_CLASSES - 1);
  EXPECT_EQ(OM_ClassTable[OM_MAX_CLASSES - 1], &classes[room - 1]);
  EXPECT_EQ(initialised, room);

  EXPECT_EQ(OM_CreateClass_(&classes[room]), 0xFFFF);
  EXPECT_EQ(initialised, room);
  // The sentinel survives because the full table is detected before the id is written.
  EXPECT_EQ(classes[room].id, 0x1234);
  EXPECT_EQ(OM_ClassCount, OM_MAX_CLASSES);

  // No duplicate check: a name registered many times is found at its lowest id.
  EXPECT_EQ(_OM_GetClassId("Filler"), first);
  EXPECT_EQ(_OM_GetClassId("filler"), 0xFFFF);
}

// Registration stores the id and the table entry before it calls init, which here only fills in
// the default handlers.
ObjectClass laterClass = {.name = "Later", .size = 8, .flags = 0, .init = [] { OM_InitFunctionTable_(&laterClass); }};

// A known name is answered at once; an unknown one is queued with the address to fill, and the
// call returns 1 in both cases. The value 7 marks a reference not yet written.
TEST_F(ObjectsTest, WaitingClassReferencesAreFilledWhenTheClassRegisters) {
  uint16_t known = 7, first = 7, second = 7, never = 7;
  ASSERT_EQ(OM_GetClassRef_(&known, "Recorder"), 1);
  EXPECT_EQ(known, recorder_);
  ASSERT_EQ(OM_GetClassRef_(&first, "Later"), 1);
  ASSERT_EQ(OM_GetClassRef_(&second, "Later"), 1);
  ASSERT_EQ(OM_GetClassRef_(&never, "Never"), 1);
  EXPECT_EQ(first, 7);

  // Registering walks the whole waiting list, so both requests for "Later" are filled, while
  // "Never" stays queued.
  const uint16_t later = OM_CreateClass_(&laterClass);
  EXPECT_EQ(first, later);
  EXPECT_EQ(second, later);
  EXPECT_EQ(never, 7);
}

// The slot numbers are shared with the theatre libraries, so the rows give
// them as numbers.
TEST_F(ObjectsTest, SlotsWithoutHandlersGiveTheirDefaultsAlsoForDeadIds) {
  struct Row {
    int slot, number;
    OM_Word argument, expected;
  };
  // Each row gives the slot by name and by number, the first argument and the expected answer.
  // SoundEvent passes its argument through, hence 1234 on both sides.
  const Row rows[] = {
      {OMSlot::Setup, 2, 5, 0},
      {OMSlot::EnemySighted, 8, 0, 1},
      {OMSlot::GetLockedTarget, 10, 0, 0xFFFF},
      {OMSlot::Spare3, 19, 0, 1},
      {OMSlot::Command, 21, 30, 0},
      {OMSlot::Spare7, 28, 0, 0xFFFF},
      {OMSlot::TankQuery1, 36, 0, 0xFFFF},
      {OMSlot::TankQuery2, 37, 0, 0xFFFF},
      {OMSlot::MyAIMode, 38, 0, 0},
      {OMSlot::TankQuery3, 39, 0, 0},
      {OMSlot::SoundEvent, 46, 1234, 1234},
      {OMSlot::Spare12, 54, 0, 0},
      {OMSlot::IsAlive, 58, 0, 1},
      {OMSlot::IlsApproach, 60, 0, 1},
      {OMSlot::IlsApproach2, 61, 0, 1},
      {OMSlot::Claim, 69, 0, 0},
      {OMSlot::Refuel, 72, 0, 0},
  };
  const ObjectId live = Spawn(plain_);
  const ObjectId dead = Spawn(plain_);
  // From here on, messages to this id are answered by Null_Object, whose table holds the same
  // defaults.
  OM_DestroyObject_(dead);
  for (ObjectId id : {live, dead}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(row.number);
      EXPECT_EQ(row.slot, row.number);
      EXPECT_EQ(OM_Send(id, row.number, row.argument), row.expected);
    }
    // The default direction writes only the first component, as a mark for no direction, so 2 and
    // 3 must remain.
    int32_t direction[3] = {1, 2, 3};
    OM_Send(id, 40, reinterpret_cast<OM_Word>(direction));
    EXPECT_EQ(direction[0], 0x7FFFFFFF);
    EXPECT_EQ(direction[1], 2);
    EXPECT_EQ(direction[2], 3);
    // The waypoint default writes a 16-bit count of 0 through the pointer; 9 shows that it was
    // written.
    uint16_t waypoints = 9;
    OM_Send(id, 51, reinterpret_cast<OM_Word>(&waypoints));
    EXPECT_EQ(waypoints, 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(OM_Send(id, 55, 1)), "");
  }
  // The 3D object queries answer with the object's own 3D object; a dead id
  // gets Null_Object's dummy, which no id owns and which sits at the origin.
  for (int slot : {32, 41}) {
    EXPECT_EQ(OM_Send(live, slot), reinterpret_cast<OM_Word>(OM_Object3DOf(DataOf(live))));
    const auto* dummy = reinterpret_cast<const GameObject3D*>(OM_Send(dead, slot));
    ASSERT_NE(dummy, nullptr);
    EXPECT_EQ(dummy->owner, OM_NO_OBJECT);
    // The OR of the three coordinates is 0 only when each of them is 0.
    EXPECT_EQ(dummy->object.x | dummy->object.y | dummy->object.z, 0);
  }

  // An object that answers nothing still lives through ticks.
  _OM_DoAI(40);
  _OM_DoAI(40);
  EXPECT_TRUE(IsActive(live));
}

// The first two assignments repeat the defaults; MyDirection replaces a default that would write
// 0x7FFFFFFF instead of a vector.
ObjectClass sharedClass = {.name = "Shared", .size = 8, .flags = 0, .init = [] {
                             OM_InitFunctionTable_(&sharedClass);
                             sharedClass.handlers[OMSlot::Get3DObject] = classGetObject3D_;
                             sharedClass.handlers[OMSlot::GetMain3DObject] = classGetMainObject_;
                             sharedClass.handlers[OMSlot::MyDirection] = classGetForwardDirection_;
                           }};

TEST_F(ObjectsTest, SharedHandlersAnswerFromTheObjectsOwn3DObject) {
  const ObjectId id = _OM_idCreateObject(OM_CreateClass_(&sharedClass));
  // This is the object's own record, not a copy, so the rotation below is what the MyDirection
  // handler reads.
  GameObject3D* record = OM_Object3DOf(DataOf(id));
  EXPECT_EQ(OM_Send(id, OMSlot::Get3DObject), reinterpret_cast<OM_Word>(record));
  EXPECT_EQ(OM_Send(id, OMSlot::GetMain3DObject), reinterpret_cast<OM_Word>(record));

  // A quarter turn of heading points the forward axis along +x.
  _pelRotateTo(&record->object, 0, 16384, 0);
  int32_t forward[3] = {};
  OM_Send(id, OMSlot::MyDirection, reinterpret_cast<OM_Word>(forward));
  // 16384 is a quarter of a 65536-unit turn, and 32767 is the full length of the forward axis in
  // 16-bit fixed point.
  EXPECT_EQ(forward[0], 32767);
  EXPECT_EQ(forward[1], 0);
  EXPECT_EQ(forward[2], 0);
}

TEST_F(ObjectsTest, TheDefaultSaveWritesAnEmptyRecord) {
  const ObjectId id = _OM_idCreateObject(plain_);
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  // A byte written beforehand shows that the record goes in at the current file position: 1 byte
  // plus the 4 of the empty record gives 5.
  std::fputc(0x55, file);
  // The Save handler takes the file as its second argument; with a null there it would write
  // nothing.
  OM_Send(id, OMSlot::Save, 0, reinterpret_cast<OM_Word>(file));
  ASSERT_EQ(std::ftell(file), 5);
  std::rewind(file);
  unsigned char bytes[5] = {};
  ASSERT_EQ(std::fread(bytes, 1, 5, file), 5u);
  const unsigned char expected[5] = {0x55, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(bytes, expected, 5), 0);
  std::fclose(file);
}

}  // namespace
