/*
 * Runs the default file callbacks on real temporary files, and once on a fake open call, to pin
 * down how system failures reach the library. Open, read, write and the existence check report
 * failure as 0, while seek hands the system's -1 through.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "pel/display/win32_device.h"
#include "pel/pel.h"
#include "platform/files.h"
#include "testing/pel_fixture.h"
#include "testing/temp_dir.h"

namespace {

using FilesTest = qortest::PelTest;

TEST_F(FilesTest, CallbacksTurnSystemFailuresIntoZero) {
  qortest::TempDir dir;
  std::string name = dir.Write("data.bin", "hello world");
  std::string missing = dir.Join("missing.bin");

  pelHandle h = pelWin32FileOpen(name.c_str(), 0);
  ASSERT_NE(h, 0);
  // Moving to 6 first gives the size call a position to lose: it seeks to the end and then back to
  // 0, so the read below starts at "hello" and not at "world".
  EXPECT_EQ(pelWin32FileSeek(h, 6, 0), 6);
  EXPECT_EQ(pelWin32FileSize(h), 11);
  EXPECT_EQ(pelWin32FileSeek(h, 0, 1), 0) << "size leaves the position at the start";
  char buffer[6] = {};
  EXPECT_EQ(pelWin32FileRead(h, buffer, 5), 5);
  EXPECT_EQ(std::string(buffer), "hello");
  // The read left the position at 5, so going back 100 would land before the start of the file.
  EXPECT_EQ(pelWin32FileSeek(h, -100, 1), -1) << "seek passes the system's failure value through";
  EXPECT_EQ(pelWin32FileWrite(h, "x", 1), 0) << "opened for reading only";
  EXPECT_EQ(pelWin32FileClose(h), 0);

  EXPECT_EQ(pelWin32FileOpen(missing.c_str(), 0), 0);
  EXPECT_EQ(pelWin32FileRead(0, buffer, 1), 0);
  EXPECT_EQ(pelWin32FileExists(name.c_str()), 1);
  EXPECT_EQ(pelWin32FileExists(missing.c_str()), 0);

  pelHandle created = pelWin32FileCreate(dir.Join("new.bin").c_str());
  ASSERT_NE(created, 0);
  EXPECT_EQ(pelWin32FileWrite(created, "abc", 3), 3);
  pelWin32FileClose(created);
  EXPECT_EQ(dir.Read("new.bin"), "abc");
}

std::vector<int> g_openModes;
// Succeeds for mode 0 alone and notes each mode asked for.
HFILE OpenOnlyForReading(const char*, int mode) {
  g_openModes.push_back(mode);
  return mode == 0 ? 5 : HFILE_ERROR;
}

TEST_F(FilesTest, ExistsAsksForReadingAndWriting) {
  // A read-only file opens for reading but not for reading and writing.
  qortest::TempDir dir;
  std::string readOnly = dir.Write("readonly.dat", "x");
  ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
  EXPECT_EQ(pelWin32FileExists(readOnly.c_str()), 0);
  pelHandle h = pelWin32FileOpen(readOnly.c_str(), 0);
  EXPECT_NE(h, 0);
  pelWin32FileClose(h);

  // With the fake in place the answer no longer rests on file permissions, and the recorded list
  // shows a single open with mode 2 and no second try for reading only.
  pelSystemFunctions._lopen = OpenOnlyForReading;
  g_openModes.clear();
  EXPECT_EQ(pelWin32FileExists("readonly.dat"), 0);
  EXPECT_EQ(g_openModes, (std::vector<int>{2}));
}

}  // namespace
