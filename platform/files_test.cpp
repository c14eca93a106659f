#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "testing/temp_dir.h"

namespace {

TEST(Files, WindowsNamesAreFoundWhateverTheirCase) {
  qortest::TempDir dir;
  dir.Write("Data/Shapes/Tank.3dw", "abc");
  std::string name = dir.path() + "\\DATA\\shapes\\TANK.3DW";
  HFILE h = _lopen(name.c_str(), OF_READ);
  ASSERT_NE(h, HFILE_ERROR);
  EXPECT_NE(h, 0);
  char buf[8] = {};
  EXPECT_EQ(_lread(h, buf, sizeof buf), 3u);
  EXPECT_STREQ(buf, "abc");
  EXPECT_EQ(_lclose(h), 0);
}

TEST(Files, FailuresGiveTheErrorValue) {
  qortest::TempDir dir;
  EXPECT_EQ(_lopen((dir.path() + "/missing").c_str(), OF_READ), HFILE_ERROR);
  EXPECT_EQ(_lopen(dir.path().c_str(), OF_READ), HFILE_ERROR) << "a folder is not a file";
  EXPECT_EQ(_lopen(nullptr, OF_READ), HFILE_ERROR);
  EXPECT_EQ(_llseek(HFILE_ERROR, 0, 0), HFILE_ERROR);
  EXPECT_EQ(_lclose(0), HFILE_ERROR);
}

TEST(Files, CreateWriteSeekAndReopen) {
  qortest::TempDir dir;
  dir.Write("Saved/keep", "");
  // An existing folder is matched case-insensitively, the new file keeps its name.
  std::string name = dir.path() + "\\SAVED\\Pilot.cfg";
  HFILE h = _lcreat(name.c_str(), 0);
  ASSERT_NE(h, HFILE_ERROR);
  EXPECT_EQ(_lwrite(h, "hello world", 11), 11u);
  EXPECT_EQ(_llseek(h, 0, 2), 11);
  EXPECT_EQ(_llseek(h, 6, 0), 6);
  char buf[6] = {};
  EXPECT_EQ(_lread(h, buf, 5), 5u);
  EXPECT_STREQ(buf, "world");
  EXPECT_EQ(_llseek(h, -100, 1), HFILE_ERROR);
  _lclose(h);
  EXPECT_EQ(dir.Read("Saved/Pilot.cfg"), "hello world");

  // Creating again empties it.
  h = _lcreat(name.c_str(), 0);
  _lclose(h);
  EXPECT_EQ(dir.Read("Saved/Pilot.cfg"), "");
}

TEST(Files, ReadOnlyFileOpensForReadingOnly) {
  // Without write permission a file is read-only for every user, root included.
  qortest::TempDir dir;
  dir.Write("ro.dat", "x");
  std::string name = dir.path() + "/ro.dat";
  ASSERT_EQ(::chmod(name.c_str(), 0444), 0);
  HFILE h = _lopen(name.c_str(), OF_READ);
  EXPECT_NE(h, HFILE_ERROR);
  _lclose(h);
  EXPECT_EQ(_lopen(name.c_str(), OF_READWRITE), HFILE_ERROR);
  EXPECT_EQ(_lopen(name.c_str(), OF_WRITE), HFILE_ERROR);
  EXPECT_EQ(_lcreat(name.c_str(), 0), HFILE_ERROR);
  EXPECT_EQ(dir.Read("ro.dat"), "x") << "left as it was";
}

}  // namespace
