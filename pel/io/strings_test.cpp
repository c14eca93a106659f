/*
 * Checks the string helpers on ordinary, empty and null arguments, comparing returned values and
 * buffer contents. The copy and case test works on one buffer, so each step starts from what the
 * previous one left.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "pel/pel.h"

namespace {

TEST(Strings, CompareLengthAndSearch) {
  EXPECT_EQ(_pelStrCmp("TANK.3DW", "TANK.3DW"), 0);
  EXPECT_EQ(_pelStrCmp("", ""), 0);
  EXPECT_EQ(_pelStrCmp("TANK", "TANK.3DW"), -1);
  EXPECT_EQ(_pelStrCmp("b", "a"), -1) << "no order, only equal or not";
  EXPECT_EQ(_pelStrCmp(nullptr, nullptr), -1);
  EXPECT_EQ(_pelStrCmp("a", nullptr), -1);

  EXPECT_EQ(_pelStrLen("abc"), 3);
  EXPECT_EQ(_pelStrLen(""), 0);
  EXPECT_EQ(_pelStrLen(nullptr), 0);

  EXPECT_EQ(_pelStrChr("abc", 'b'), 1);
  EXPECT_EQ(_pelStrChr("abcb", 'b'), 1);
  EXPECT_EQ(_pelStrChr("abc", 'z'), 3);
  // Searching for the terminator gives index 3, the same result as for an absent character.
  EXPECT_EQ(_pelStrChr("abc", 0), 3);
  EXPECT_EQ(_pelStrChr(nullptr, 'a'), 0);
}

TEST(Strings, CopyAppendAndCase) {
  char buffer[32] = "xyz";
  EXPECT_EQ(_pelStrCpy(buffer, "ab"), buffer);
  EXPECT_STREQ(buffer, "ab");
  EXPECT_EQ(_pelStrCat(buffer, "cd"), buffer);
  EXPECT_STREQ(buffer, "abcd");
  EXPECT_EQ(_pelStrCpy(nullptr, "ab"), nullptr);
  EXPECT_EQ(_pelStrCpy(buffer, nullptr), nullptr);
  EXPECT_EQ(_pelStrCat(buffer, nullptr), nullptr);
  EXPECT_STREQ(buffer, "abcd") << "a refused call copies nothing";

  // The byte 0xE9, the digits and the punctuation lie outside A-Z and a-z and must come through
  // both conversions unchanged.
  std::strcpy(buffer, "Shapes\\Tank-2.3dw \xE9");
  EXPECT_EQ(_pelStrUpr(buffer), buffer);
  EXPECT_STREQ(buffer, "SHAPES\\TANK-2.3DW \xE9");
  EXPECT_STREQ(_pelStrLwr(buffer), "shapes\\tank-2.3dw \xE9");
  EXPECT_EQ(_pelStrUpr(nullptr), nullptr);
}

}  // namespace
