#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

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

std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A whole-file write replaces the file only once every byte is on disk: one
// that fails part way (the file may not grow past 100 bytes, as on a full
// disk), or meets a read-only file or a missing folder, reports false and
// leaves the old file and the folder as they were.
TEST(Files, AWholeFileWriteReplacesTheOldFileOnlyWhenItSucceeds) {
  qortest::TempDir dir;
  dir.Write("Saved/Pilot.cfg", "old contents");
  const std::string name = dir.path() + "\\SAVED\\PILOT.CFG";
  const std::string big(1000, 'n');

  const pid_t child = fork();
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);  // EFBIG instead of the signal
    rlimit r{100, 100};
    setrlimit(RLIMIT_FSIZE, &r);
    _exit(plat::WriteFileAtomically(name.c_str(), big.data(), big.size(), 0600) ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the failure is reported";
  EXPECT_EQ(dir.Read("Saved/Pilot.cfg"), "old contents");
  EXPECT_EQ(Entries(dir.Join("Saved")), std::vector<std::string>{"Pilot.cfg"}) << "no half-written file stays";

  // A read-only file and a missing folder.
  ASSERT_EQ(::chmod(dir.Join("Saved/Pilot.cfg").c_str(), 0444), 0);
  EXPECT_FALSE(plat::WriteFileAtomically(name.c_str(), "new", 3, 0600));
  EXPECT_EQ(dir.Read("Saved/Pilot.cfg"), "old contents");
  ASSERT_EQ(::chmod(dir.Join("Saved/Pilot.cfg").c_str(), 0644), 0);
  EXPECT_FALSE(plat::WriteFileAtomically((dir.path() + "/Missing/x").c_str(), "new", 3, 0600));

  // Success: the file found under its own letter case is replaced, with the
  // permissions asked for, and nothing else is left in the folder.
  EXPECT_TRUE(plat::WriteFileAtomically(name.c_str(), big.data(), big.size(), 0600));
  EXPECT_EQ(dir.Read("Saved/Pilot.cfg"), big);
  struct stat st;
  ASSERT_EQ(::stat(dir.Join("Saved/Pilot.cfg").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(Entries(dir.Join("Saved")), std::vector<std::string>{"Pilot.cfg"});
  EXPECT_TRUE(plat::WriteFileAtomically(name.c_str(), nullptr, 0, 0644));
  EXPECT_EQ(dir.Read("Saved/Pilot.cfg"), "");
}

}  // namespace
