#include <gtest/gtest.h>

#include <string>

#include "engine/objects/object_refs.h"
#include "engine/objects/objects_fixture.h"
#include "testing/temp_dir.h"

namespace {

using omtest::CountBlocks;

class RefsTest : public omtest::ObjectsTest {
 protected:
  void TearDown() override {
    OM_CleanObjectRefs_();
    OM_CleanStringRefs_();
    ObjectsTest::TearDown();
  }
};

TEST_F(RefsTest, ObjectReferencesFindTheFirstBoundIdInTheirBucket) {
  // 5, 1029 and 0x80000005 share a bucket; numbers compare unsigned.
  ASSERT_EQ(OM_bCreateObjectRef_(1029, 0x20), 1);
  ASSERT_EQ(OM_bCreateObjectRef_(0x80000005u, 0x30), 1);
  ASSERT_EQ(OM_bCreateObjectRef_(5, 0x10), 1);
  ASSERT_EQ(OM_bCreateObjectRef_(5, 0x11), 1);
  EXPECT_EQ(OM_idGetObjectFromRef_(5), 0x10u);
  EXPECT_EQ(OM_idGetObjectFromRef_(1029), 0x20u);
  EXPECT_EQ(OM_idGetObjectFromRef_(0x80000005u), 0x30u);
  EXPECT_EQ(OM_idGetObjectFromRef_(6), OM_NO_OBJECT);
  EXPECT_EQ(OM_idGetObjectFromRef_(2053), OM_NO_OBJECT);

  OM_CleanObjectRefs_();
  EXPECT_EQ(OM_idGetObjectFromRef_(5), OM_NO_OBJECT);
  EXPECT_EQ(CountBlocks(PEL_AREA_OBJECTS), 1);  // the object manager's free range
}

TEST_F(RefsTest, TheReverseTableAnswersForIdsOfTheMissionLoad) {
  const ObjectId loaded = _OM_idCreateObject(plain_);
  const ObjectId other = _OM_idCreateObject(plain_);
  OM_bCreateObjectRef_(77, loaded);
  OM_bCreateObjectRef_(78, 0x00010000u | OM_SlotOf(other));  // a later serial of a slot
  OM_CreateIdRefTable_();
  EXPECT_EQ(OM_GetRefFromId_(loaded), 77u);
  EXPECT_EQ(OM_GetRefFromId_(other), 78u);
  EXPECT_EQ(OM_GetRefFromId_(0x00010000u | OM_SlotOf(other)), 0u);
  EXPECT_EQ(OM_GetRefFromId_(3), 0u);

  // One id under several numbers of a bucket: the table walks each bucket in
  // unsigned order, so the highest number is the one left in the slot.
  const ObjectId third = _OM_idCreateObject(plain_);
  for (uint32_t ref : {1029u, 0x80000005u, 5u}) OM_bCreateObjectRef_(ref, third);
  OM_CreateIdRefTable_();
  EXPECT_EQ(OM_GetRefFromId_(third), 0x80000005u);

  // The table is built again from scratch.
  OM_CleanObjectRefs_();
  OM_CreateIdRefTable_();
  EXPECT_EQ(OM_GetRefFromId_(loaded), 0u);
}

TEST_F(RefsTest, StringReferencesKeepCopiesInSignedOrder) {
  // -1, -257 and 255 share a bucket; numbers compare signed.
  char text[] = "first";
  ASSERT_EQ(OM_bCreateStringRef_(255, "high"), 1);
  ASSERT_EQ(OM_bCreateStringRef_(-1, text), 1);
  ASSERT_EQ(OM_bCreateStringRef_(-257, "low"), 1);
  ASSERT_EQ(OM_bCreateStringRef_(-1, "second"), 1);
  text[0] = 'F';
  EXPECT_STREQ(OM_p_cGetStringFromRef_(-1), "first");
  EXPECT_STREQ(OM_p_cGetStringFromRef_(255), "high");
  EXPECT_STREQ(OM_p_cGetStringFromRef_(-257), "low");
  EXPECT_EQ(OM_p_cGetStringFromRef_(0), nullptr);
  OM_CleanStringRefs_();
  EXPECT_EQ(OM_p_cGetStringFromRef_(-1), nullptr);

  // The text table takes the references in bucket order, newest at the head:
  // with -1 before 255, a text bound to both is found as 255.
  OM_bCreateStringRef_(255, "same");
  OM_bCreateStringRef_(-1, "same");
  OM_CreateStringRefHashTable_();
  EXPECT_EQ(OM_GetStringRef_("same"), 255);
}

// A mission's strings come in rising order and are appended to their
// buckets; a lower number afterwards still goes in its place, and rising
// numbers after that follow the bucket's last again.
TEST_F(RefsTest, StringReferencesInAnyOrderAreAllFound) {
  for (int32_t i = 0; i < 2048; i += 2) ASSERT_EQ(OM_bCreateStringRef_(i, std::to_string(i).c_str()), 1);
  for (int32_t i = 1; i < 2048; i += 2) ASSERT_EQ(OM_bCreateStringRef_(i, std::to_string(i).c_str()), 1);
  ASSERT_EQ(OM_bCreateStringRef_(512, "again"), 1);
  ASSERT_EQ(OM_bCreateStringRef_(-256, "below"), 1);
  ASSERT_EQ(OM_bCreateStringRef_(4096, "above"), 1);
  for (int32_t i = 0; i < 2048; ++i) EXPECT_EQ(OM_p_cGetStringFromRef_(i), std::to_string(i)) << i;
  EXPECT_STREQ(OM_p_cGetStringFromRef_(-256), "below");
  EXPECT_STREQ(OM_p_cGetStringFromRef_(4096), "above");
  OM_CleanStringRefs_();
  ASSERT_EQ(OM_bCreateStringRef_(7, "fresh"), 1);
  EXPECT_STREQ(OM_p_cGetStringFromRef_(7), "fresh") << "the clean-up forgot the buckets' last records";
  EXPECT_EQ(OM_p_cGetStringFromRef_(6), nullptr);
}

TEST_F(RefsTest, AskingForATextGivesItsNumberOrTheNextNewOne) {
  OM_bCreateStringRef_(0, "zero");
  OM_bCreateStringRef_(1, "one");
  OM_CreateStringRefHashTable_();
  *links_.stringRefBase = 2;
  EXPECT_EQ(OM_GetStringRef_("one"), 1);
  EXPECT_EQ(OM_GetStringRef_("new"), 2);
  const int blocks = CountBlocks(PEL_AREA_OBJECTS);
  EXPECT_EQ(OM_GetStringRef_("new"), 2);
  EXPECT_EQ(CountBlocks(PEL_AREA_OBJECTS), blocks);
  EXPECT_EQ(OM_GetStringRef_("newer"), 3);
  EXPECT_EQ(OM_GetStringRef_("NEW"), 4);
}

TEST_F(RefsTest, TempRefHoldsTheNewReferencesByTextBucketNewestFirst) {
  qortest::TempDir dir;
  omtest::WorkIn workIn(dir.path());
  OM_bCreateStringRef_(0, "zero");
  OM_bCreateStringRef_(1, "A1");
  OM_CreateStringRefHashTable_();
  *links_.stringRefBase = 2;

  // Without new references nothing is written.
  OM_SaveStringRefs_();
  EXPECT_FALSE(dir.Exists("temp.ref"));

  // "A" and " A" hash to bucket 0x41, "B" to 0x42.
  EXPECT_EQ(OM_GetStringRef_("A"), 2);
  EXPECT_EQ(OM_GetStringRef_("B"), 3);
  EXPECT_EQ(OM_GetStringRef_(" A"), 4);
  OM_SaveStringRefs_();
  const std::string expected("\x03\0\0\0"
                             "\x02\0\0\0 A\x04\0\0\0"
                             "\x01\0\0\0A\x02\0\0\0"
                             "\x01\0\0\0B\x03\0\0\0",
                             4 + 10 + 9 + 9);
  EXPECT_EQ(dir.Read("temp.ref"), expected);

  // The text table is empty afterwards; the string references stay.
  EXPECT_EQ(CountBlocks(PEL_AREA_OBJECTS), 1 + 2 * 2);
  EXPECT_STREQ(OM_p_cGetStringFromRef_(1), "A1");
}

TEST_F(RefsTest, AReloadInPlaceKeepsTheTextsAndAFreshStartForgetsThem) {
  OM_bCreateStringRef_(4, "kept");
  OM_bCreateObjectRef_(9, 1);
  OM_CleanObjectRefs_();
  _OM_CleanUp(1);
  ASSERT_EQ(_OM_InitObjectManager(nullptr), 1);
  EXPECT_STREQ(OM_p_cGetStringFromRef_(4), "kept");

  // A fresh load frees the texts itself, then the start forgets the table.
  OM_CleanStringRefs_();
  OM_bCreateStringRef_(4, "again");
  OM_CreateStringRefHashTable_();
  _OM_CleanUp(0);
  PelTest::SetUp();
  ASSERT_EQ(_OM_InitObjectManager(&links_), 1);
  EXPECT_EQ(OM_p_cGetStringFromRef_(4), nullptr);
  // The text table went with the memory and is empty too.
  *links_.stringRefBase = 10;
  EXPECT_EQ(OM_GetStringRef_("again"), 10);
}

}  // namespace
