// Lock records and the threat lists of the locked objects.
#include <gtest/gtest.h>

#include "engine/units/units_fixture.h"

namespace {

using unittest::lockNotices;

TEST(ThreatList, InsertsLockingRecordsAndDropsReleasedOnes) {
  LockRecord* list = nullptr;
  LockRecord a{}, b{};
  prioNodeInit_(&a, 1, OM_NO_OBJECT, 2, 1);
  prioNodeInit_(&b, 2, OM_NO_OBJECT, 0, 1);

  prioListInsert_(&list, &a);
  EXPECT_EQ(list, &a);
  // The record is found in the list and left in place. Linking it at the head again would make
  // a.next point to a itself, and a walk of the list would never end.
  prioListInsert_(&list, &a);
  EXPECT_EQ(list, &a);
  EXPECT_EQ(a.next, nullptr) << "inserting again changes nothing";
  prioListInsert_(&list, &b);
  EXPECT_EQ(list, &a) << "a record that does not lock is not added";

  b.priority = 3;
  prioListInsert_(&list, &b);
  EXPECT_EQ(list, &b);
  EXPECT_EQ(b.next, &a);
  EXPECT_EQ(prioListHighest_(&list), 3);

  // Inserting a listed record whose priority fell to 0 takes it out, here from behind b, and
  // clears its next link.
  a.priority = 0;
  prioListInsert_(&list, &a);
  EXPECT_EQ(list, &b);
  EXPECT_EQ(b.next, nullptr);
  EXPECT_EQ(a.next, nullptr);

  // b is still listed, but the search for the highest starts from 0, so -4 cannot win.
  b.priority = -4;
  EXPECT_EQ(prioListHighest_(&list), 0) << "a negative priority counts as none";
  prioListRemove_(&list, &b);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(prioListHighest_(&list), 0);

  // Null lists and records are ignored.
  prioListInsert_(nullptr, &a);
  prioListInsert_(&list, nullptr);
  prioListRemove_(nullptr, &a);
  prioNodeInit_(nullptr, 1, 2, 3, 4);
  EXPECT_EQ(prioListHighest_(nullptr), 0);
}

TEST(ThreatList, RemovesFromTheMiddleAndLeavesStrangersAlone) {
  LockRecord r[3]{};
  LockRecord* list = nullptr;
  for (LockRecord& x : r) {
    prioNodeInit_(&x, 1, 2, 1, 1);
    prioListInsert_(&list, &x);
  }
  // Newest first, the list runs r[2], r[1], r[0], so this record has a neighbour on both sides.
  prioListRemove_(&list, &r[1]);
  EXPECT_EQ(list, &r[2]);
  EXPECT_EQ(r[2].next, &r[0]);
  EXPECT_EQ(r[1].next, nullptr);
  LockRecord stranger{};
  stranger.next = &r[0];
  // Records are matched by address, so a stranger that points into the list is still not found in
  // it.
  prioListRemove_(&list, &stranger);
  EXPECT_EQ(stranger.next, &r[0]) << "a record not in the list is left alone";
  EXPECT_EQ(list, &r[2]);
}

class LockTest : public unittest::UnitsTest {};

TEST_F(LockTest, ALockMovesFromTargetToTarget) {
  const ObjectId locker = NewOwner();
  const ObjectId first = NewOwner();
  const ObjectId second = NewOwner();
  LockRecord lock;
  // Fills all the fields of the uninitialised record. With no target yet, the first lockSetTarget_
  // has nobody to tell of a release.
  prioNodeInit_(&lock, locker, OM_NO_OBJECT, 0, 1);

  lockSetTarget_(&lock, first, 2);
  EXPECT_EQ(Data(first)->threats, &lock);
  EXPECT_EQ(prioListHighest_(&Data(first)->threats), 2);

  // The same target again: the priority changes in place, without a message.
  lockNotices.clear();
  lockSetTarget_(&lock, first, 3);
  EXPECT_TRUE(lockNotices.empty());
  EXPECT_EQ(prioListHighest_(&Data(first)->threats), 3);

  // A new target: the old one hears of the release first.
  lockSetTarget_(&lock, second, 1);
  // The order matters because a record has a single next link: it must leave the first target's
  // list before the second one links it, or the two lists would become entangled.
  ASSERT_EQ(lockNotices.size(), 2u);
  EXPECT_EQ(lockNotices[0].receiver, first);
  EXPECT_EQ(lockNotices[0].priority, 0);
  EXPECT_EQ(lockNotices[1].receiver, second);
  EXPECT_EQ(lockNotices[1].priority, 1);
  EXPECT_EQ(Data(first)->threats, nullptr);
  EXPECT_EQ(Data(second)->threats, &lock);

  lockRelease_(&lock);
  EXPECT_EQ(Data(second)->threats, nullptr);
  EXPECT_EQ(lock.target, OM_NO_OBJECT);
  EXPECT_EQ(lock.priority, 0);

  // A dead target is not told; releasing only clears the record.
  lockSetTarget_(&lock, first, 2);
  OM_DestroyObject_(first);
  lockNotices.clear();
  // The message is sent only to a live target, but the record's target and priority are cleared
  // either way.
  lockRelease_(&lock);
  EXPECT_TRUE(lockNotices.empty());
  EXPECT_EQ(lock.target, OM_NO_OBJECT);
  lockSetTarget_(nullptr, second, 1);
  lockRelease_(nullptr);
}

}  // namespace
