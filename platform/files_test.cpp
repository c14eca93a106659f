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

#include "platform/atomic_write.h"
#include "testing/as_user.h"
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

  // Success: the file found under its own letter case is replaced, keeping
  // its permissions, and nothing else is left in the folder.
  EXPECT_TRUE(plat::WriteFileAtomically(name.c_str(), big.data(), big.size(), 0600));
  EXPECT_EQ(dir.Read("Saved/Pilot.cfg"), big);
  struct stat st;
  ASSERT_EQ(::stat(dir.Join("Saved/Pilot.cfg").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  EXPECT_EQ(Entries(dir.Join("Saved")), std::vector<std::string>{"Pilot.cfg"});
  EXPECT_TRUE(plat::WriteFileAtomically(name.c_str(), nullptr, 0, 0644));
  EXPECT_EQ(dir.Read("Saved/Pilot.cfg"), "");
}

// The game's whole-file write (Windows-style names, flushed) and the tools'
// follow one set of rules; each case below runs through both.
struct WholeWrite {
  const char* form;
  bool (*write)(const std::string& path, const std::string& bytes);
  unsigned newFileMode;  // under a file mask of 027
};
const WholeWrite kWholeWrites[] = {
    {"the game's", [](const std::string& path, const std::string& bytes) {
       return plat::WriteFileAtomically(path.c_str(), bytes.data(), bytes.size(), 0600);
     },
     0600},
    {"the tools'", [](const std::string& path, const std::string& bytes) {
       return plat::ReplaceFileAtomically(path, bytes.data(), bytes.size());
     },
     0640},
};

struct stat StatOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st;
}

// A file rewritten by root stays its owner's: owner, group and permissions
// (a set-group-id bit among them) are kept. A new file gets the game's
// owner-only permissions, or those the file mask gives the tools'.
TEST(Files, AWholeFileWriteKeepsTheFilesOwnerGroupAndPermissions) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  for (const WholeWrite& w : kWholeWrites) {
    SCOPED_TRACE(w.form);
    qortest::TempDir dir;
    const std::string file = dir.Write("user.cfg", "old");
    ASSERT_EQ(::chown(file.c_str(), qortest::kTestUser, qortest::kTestGroup + 1), 0);
    ASSERT_EQ(::chmod(file.c_str(), 02640), 0);
    ASSERT_TRUE(w.write(file, "new"));
    EXPECT_EQ(dir.Read("user.cfg"), "new");
    const struct stat st = StatOf(file);
    EXPECT_EQ(st.st_uid, qortest::kTestUser);
    EXPECT_EQ(st.st_gid, qortest::kTestGroup + 1);
    EXPECT_EQ(st.st_mode & 07777, 02640u);

    const mode_t mask = ::umask(027);
    const bool made = w.write(dir.Join("new.cfg"), "made");
    ::umask(mask);
    ASSERT_TRUE(made);
    const struct stat fresh = StatOf(dir.Join("new.cfg"));
    EXPECT_EQ(fresh.st_uid, 0u);
    EXPECT_EQ(fresh.st_mode & 07777, w.newFileMode);
  }
}

// A symbolic link is followed, link after link, and the file it points at is
// replaced (made, when it does not exist yet); the link stays as it was. A
// loop of links is refused and makes nothing.
TEST(Files, AWholeFileWriteThroughASymbolicLinkReplacesTheFileItPointsAt) {
  for (const WholeWrite& w : kWholeWrites) {
    SCOPED_TRACE(w.form);
    qortest::TempDir dir;
    dir.Write("Files/target.cfg", "old");
    ASSERT_EQ(::chmod(dir.Join("Files/target.cfg").c_str(), 0640), 0);
    std::filesystem::create_directory(dir.Join("Saved"));
    std::filesystem::create_symlink("../Files/target.cfg", dir.Join("Saved/relative.cfg"));
    std::filesystem::create_symlink(dir.Join("Saved/relative.cfg"), dir.Join("absolute.cfg"));
    std::filesystem::create_symlink("../Files/later.cfg", dir.Join("Saved/dangling.cfg"));
    std::filesystem::create_symlink("loop.b", dir.Join("Saved/loop.a"));
    std::filesystem::create_symlink("loop.a", dir.Join("Saved/loop.b"));

    ASSERT_TRUE(w.write(dir.Join("absolute.cfg"), "through two links"));
    EXPECT_EQ(dir.Read("Files/target.cfg"), "through two links");
    EXPECT_EQ(StatOf(dir.Join("Files/target.cfg")).st_mode & 0777, 0640u);
    EXPECT_TRUE(S_ISLNK(StatOf(dir.Join("absolute.cfg")).st_mode));
    EXPECT_EQ(std::filesystem::read_symlink(dir.Join("Saved/relative.cfg")), "../Files/target.cfg");

    ASSERT_TRUE(w.write(dir.Join("Saved/dangling.cfg"), "made"));
    EXPECT_EQ(dir.Read("Files/later.cfg"), "made");
    EXPECT_TRUE(S_ISLNK(StatOf(dir.Join("Saved/dangling.cfg")).st_mode));

    errno = 0;
    EXPECT_FALSE(w.write(dir.Join("Saved/loop.a"), "never"));
    EXPECT_EQ(errno, ELOOP);
    EXPECT_EQ(Entries(dir.Join("Saved")),
              (std::vector<std::string>{"dangling.cfg", "loop.a", "loop.b", "relative.cfg"}));
    EXPECT_EQ(Entries(dir.Join("Files")), (std::vector<std::string>{"later.cfg", "target.cfg"}));
  }
}

// A read-only file is refused whoever writes it, and an ordinary user is
// refused another user's file that the user could not write in place, even
// in a folder of the user's own; each is left byte for byte, with nothing
// beside it. The user's own writable file is replaced and stays the user's.
TEST(Files, AWholeFileWriteRefusesAFileItMayNotWrite) {
  for (const WholeWrite& w : kWholeWrites) {
    SCOPED_TRACE(w.form);
    qortest::TempDir dir;
    const std::string readOnly = dir.Write("readonly.cfg", "kept");
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    errno = 0;
    EXPECT_FALSE(w.write(readOnly, "new"));
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(dir.Read("readonly.cfg"), "kept");

    if (::geteuid() != 0) continue;
    ASSERT_EQ(::chown(dir.path().c_str(), qortest::kTestUser, qortest::kTestGroup), 0);
    ASSERT_EQ(::chown(readOnly.c_str(), qortest::kTestUser, qortest::kTestGroup), 0);
    const std::string roots = dir.Write("roots.cfg", "root's");
    const std::string own = dir.Write("own.cfg", "old");
    ASSERT_EQ(::chown(own.c_str(), qortest::kTestUser, qortest::kTestGroup), 0);
    ASSERT_EQ(::chmod(own.c_str(), 0640), 0);
    const struct {
      const std::string& path;
      bool written;
    } cases[] = {{readOnly, false}, {roots, false}, {own, true}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.path);
      const std::string before = dir.Read(c.path.substr(dir.path().size() + 1));
      EXPECT_EQ(qortest::AsUser([&] { return w.write(c.path, "the user's") ? 1 : errno == EACCES ? 2 : 3; }),
                c.written ? 1 : 2);
      EXPECT_EQ(dir.Read(c.path.substr(dir.path().size() + 1)), c.written ? "the user's" : before);
    }
    EXPECT_EQ(StatOf(own).st_uid, qortest::kTestUser);
    EXPECT_EQ(StatOf(own).st_mode & 07777, 0640u);
    EXPECT_EQ(StatOf(roots).st_uid, 0u);
    EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"own.cfg", "readonly.cfg", "roots.cfg"}));
  }
}

}  // namespace
