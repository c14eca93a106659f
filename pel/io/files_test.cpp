/*
 * Checks whole-file load and save against real files in the fixture's temporary folder, and
 * replaces two callbacks to force a short read.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "pel/io/io_test_fixture.h"

namespace {

using iotest::Blocks;
using iotest::SizeOf;
using FilesTest = iotest::IoTest;

TEST_F(FilesTest, LoadFileReadsTheWholeFileIntoANamedBlock) {
  Put("data/Mission.bin", {1, 2, 3, 4, 5});
  // Case and separator differ from the file on disk: the open must still find it, while the block
  // keeps the name as passed.
  auto* block = static_cast<uint8_t*>(_pelLoadFile("DATA\\MISSION.BIN"));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(SizeOf(block), 5u);
  EXPECT_EQ(std::memcmp(block, "\1\2\3\4\5", 5), 0);
  EXPECT_STREQ(_pelMemName(block), "DATA\\MISSION.BIN");
  EXPECT_EQ(pelMemAreaOf(block), PEL_AREA_LOADFILE) << "with no area chosen";

  EXPECT_EQ(_pelLoadFile("missing.bin"), nullptr);
}

// A file whose size promises more than its reads deliver.
int32_t ShortSize(pelHandle) { return 100; }
// Delivers 50 of the 100 bytes promised by ShortSize.
int32_t ShortRead(pelHandle, void* buffer, uint32_t count) {
  std::memset(buffer, 7, count / 2);
  return static_cast<int32_t>(count / 2);
}

TEST_F(FilesTest, LoadFileRefusesAShortRead) {
  Put("short.bin", {1});
  // Only read and size are replaced. The open is still the real one, which is why short.bin has to
  // exist.
  _pelSetFileFunctions(nullptr, nullptr, nullptr, ShortRead, nullptr, nullptr, ShortSize, nullptr);
  EXPECT_EQ(_pelLoadFile("short.bin"), nullptr);
  EXPECT_TRUE(Blocks(PEL_AREA_LOADFILE).empty()) << "the half-filled block is given back";
}

TEST_F(FilesTest, SaveFileReplacesTheWholeFile) {
  Put("pilot.dat", qorfmt::Bytes(64, 0xEE));
  EXPECT_EQ(_pelSaveFile("pilot.dat", "new", 3), 3);
  EXPECT_EQ(dir_.Read("pilot.dat"), "new") << "no tail of the longer old file is left";

  EXPECT_EQ(_pelSaveFile("fresh.dat", "abc", 3), 3);
  EXPECT_EQ(dir_.Read("fresh.dat"), "abc");

  // The create fails in a folder that doesn't exist, so nothing is written.
  EXPECT_EQ(_pelSaveFile("no-such-folder\\x.dat", "abc", 3), 0);
}

}  // namespace
