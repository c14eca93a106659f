#include "platform/files.h"

#include <gtest/gtest.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/atomic_write.h"
#include "testing/as_user.h"
#include "testing/read_only_folder.h"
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

// Root writes a file in a folder of the user's (user/victim.txt, or
// user/new.txt that is not there yet) while the user renames things in that
// folder between the write's steps (done here by the hook, as root, for the
// user): the folder swapped for a link to a folder of root's, or the file's
// name given to a link to root's set-user-id program. The write happens in
// the folder it found, or fails and says so; nothing of root's is written, no
// file changes owner or gains set-id bits, and no hidden file is left.
TEST(Files, AWholeFileWriteRacedIntoAnotherFolderOrFileWritesNothingElse) {
  if (::geteuid() != 0) GTEST_SKIP() << "the user's folder and root's files need root";
  using plat::atomic_write::Step;
  struct Race {
    bool folder;  // else the file
    Step step;
    std::string asked;
  };
  const Race races[] = {{true, Step::kFileFound, "victim.txt"},
                        {true, Step::kTemporaryWritten, "victim.txt"},
                        {false, Step::kFileFound, "victim.txt"},
                        {false, Step::kTemporaryWritten, "victim.txt"},
                        {false, Step::kFileFound, "new.txt"},
                        {false, Step::kTemporaryWritten, "new.txt"}};
  for (const Race& race : races) {
    SCOPED_TRACE(std::string(race.folder ? "the folder" : "the file") + " swapped at step " +
                 std::to_string(static_cast<int>(race.step)) + ", writing " + race.asked);
    qortest::TempDir dir;
    const std::string roots = dir.Write("roots/victim.txt", "root's");
    const std::string program = dir.Write("roots/program", "root's program");
    ASSERT_EQ(::chmod(program.c_str(), 04755), 0);
    const std::string victim = dir.Write("user/victim.txt", "the user's");
    for (const std::string& p : {dir.Join("user"), victim})
      ASSERT_EQ(::chown(p.c_str(), qortest::kTestUser, qortest::kTestGroup), 0);

    struct Swap {
      const qortest::TempDir* dir;
      Race race;
      bool done;
    } swap{&dir, race, false};
    const auto hook = [](Step step, void* context) {
      auto* s = static_cast<Swap*>(context);
      if (step != s->race.step) return;
      s->done = true;
      const qortest::TempDir& d = *s->dir;
      if (s->race.folder) {
        std::filesystem::rename(d.Join("user"), d.Join("user.old"));
        std::filesystem::create_directory_symlink("roots", d.Join("user"));
      } else {
        const std::string asked = d.Join("user/" + s->race.asked);
        if (std::filesystem::exists(asked)) std::filesystem::rename(asked, d.Join("user/victim.old"));
        std::filesystem::create_symlink("../roots/program", asked);
      }
    };
    errno = 0;
    const bool written =
        plat::atomic_write::WriteWhole(dir.Join("user/" + race.asked), "new", 3, 0644, false, hook, &swap);
    const int cause = errno;
    ASSERT_TRUE(swap.done);

    EXPECT_EQ(dir.Read("roots/victim.txt"), "root's");
    EXPECT_EQ(dir.Read("roots/program"), "root's program");
    EXPECT_EQ(Entries(dir.Join("roots")), (std::vector<std::string>{"program", "victim.txt"}));
    if (race.folder) {
      // The folder found is the one written in, under its new name.
      EXPECT_TRUE(written);
      EXPECT_EQ(dir.Read("user.old/victim.txt"), "new");
      EXPECT_EQ(Entries(dir.Join("user.old")), std::vector<std::string>{"victim.txt"});
    } else {
      EXPECT_FALSE(written);
      EXPECT_EQ(cause, EAGAIN);
      std::error_code link;
      EXPECT_EQ(std::filesystem::read_symlink(dir.Join("user/" + race.asked), link), "../roots/program");
      const bool existed = race.asked == "victim.txt";
      EXPECT_EQ(dir.Read(existed ? "user/victim.old" : "user/victim.txt"), "the user's");
      EXPECT_EQ(Entries(dir.Join("user")),
                (std::vector<std::string>{existed ? "victim.old" : "new.txt", "victim.txt"}));
    }
    // Root's files as they were; every other file the user's, without set-id
    // bits.
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path())) {
      const struct stat st = StatOf(e.path().string());
      if (!S_ISREG(st.st_mode)) continue;
      SCOPED_TRACE(e.path().string());
      const bool rootsFile = e.path().parent_path() == dir.Join("roots");
      EXPECT_EQ(st.st_uid, rootsFile ? 0u : qortest::kTestUser);
      EXPECT_EQ(st.st_mode & 07777, e.path() == program ? 04755u : 0644u);
    }
  }
}

// Root rewrites its own set-user-id program kept in a folder of the user's,
// and the user renames the new hidden file away before it takes the
// program's place: the write fails, the program is as it was, and the file
// the user took has the program's owner but no set-id bit.
TEST(Files, ANewFileTakenAwayUnderTheWriteHasNoSetIdBits) {
  if (::geteuid() != 0) GTEST_SKIP() << "a program of root's in a user's folder needs root";
  qortest::TempDir dir;
  const std::string program = dir.Write("user/program", "root's program");
  ASSERT_EQ(::chmod(program.c_str(), 04755), 0);
  ASSERT_EQ(::chown(dir.Join("user").c_str(), qortest::kTestUser, qortest::kTestGroup), 0);
  const auto takeAway = [](plat::atomic_write::Step step, void* context) {
    if (step != plat::atomic_write::Step::kTemporaryWritten) return;
    const auto& d = *static_cast<const qortest::TempDir*>(context);
    for (const std::string& name : Entries(d.Join("user")))
      if (name[0] == '.') std::filesystem::rename(d.Join("user/" + name), d.Join("user/taken"));
  };
  EXPECT_FALSE(plat::atomic_write::WriteWhole(program, "new", 3, 0644, false, takeAway, &dir));
  EXPECT_EQ(dir.Read("user/program"), "root's program");
  EXPECT_EQ(StatOf(program).st_mode & 07777, 04755u);
  EXPECT_EQ(Entries(dir.Join("user")), (std::vector<std::string>{"program", "taken"}));
  EXPECT_EQ(dir.Read("user/taken"), "new");
  EXPECT_EQ(StatOf(dir.Join("user/taken")).st_mode & 07777, 0755u);
}

// A system call the kernel makes fail for this process from now on: every
// call of that number, or only those given a bare descriptor (AT_EMPTY_PATH
// in the flags argument flagsArgument; how fstat reaches the kernel).
struct FailedCall {
  long number;
  int flagsArgument;  // -1: every call
};

// Makes the calls fail with `error` (a seccomp filter: for a child process
// only, as it cannot be taken away again). False where the system has no
// such filters for this machine's architecture.
bool FailSystemCalls(const std::vector<FailedCall>& calls, int error) {
#if defined(__x86_64__)
  constexpr uint32_t kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
  constexpr uint32_t kArch = AUDIT_ARCH_AARCH64;
#else
  return false;
#endif
  const auto load = [](size_t offset) {
    return sock_filter{BPF_LD | BPF_W | BPF_ABS, 0, 0, static_cast<uint32_t>(offset)};
  };
  const sock_filter allow{BPF_RET | BPF_K, 0, 0, SECCOMP_RET_ALLOW};
  const sock_filter fail{BPF_RET | BPF_K, 0, 0, SECCOMP_RET_ERRNO | (static_cast<uint32_t>(error) & SECCOMP_RET_DATA)};
  std::vector<sock_filter> program = {load(offsetof(seccomp_data, arch)),
                                      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0), allow};
  for (const FailedCall& call : calls) {
    const bool bare = call.flagsArgument >= 0;
    program.push_back(load(offsetof(seccomp_data, nr)));
    const uint8_t rest = bare ? 4 : 1;  // the rule's instructions after this one
    program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<uint32_t>(call.number), 0, rest));
    if (bare) {
      // The low word of the argument (little-endian).
      program.push_back(load(offsetof(seccomp_data, args) + 8 * static_cast<size_t>(call.flagsArgument)));
      program.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, AT_EMPTY_PATH, 1, 0));
      program.push_back(allow);
    }
    program.push_back(fail);
  }
  program.push_back(allow);
  const sock_fprog fprog{static_cast<unsigned short>(program.size()), program.data()};
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &fprog) == 0;
}

// A write that meets a failing system call at one of its steps (in a child
// process, whose calls fail from that step on): the fstat of its new file,
// from which it knows that file later, or the call that gives back the old
// file's set-id bits once the new file has its place. It fails with the
// call's error, the old file stays byte for byte with its mode, and nothing
// is left beside it. Without the failure the set-id file is written whole,
// with its bits.
TEST(Files, AWholeFileWriteThatCannotKnowOrFinishItsNewFileFailsAndKeepsTheOldOne) {
  using plat::atomic_write::Step;
  const std::vector<FailedCall> fstatCalls = {
#ifdef __NR_fstat
      {__NR_fstat, -1},
#endif
      {__NR_newfstatat, 3}, {__NR_statx, 2}};
  const std::vector<FailedCall> chmodCalls = {
      {__NR_fchmod, -1}, {__NR_fchmodat, -1},
#ifdef __NR_fchmodat2
      {__NR_fchmodat2, -1},
#endif
  };
  struct Case {
    const char* what;
    mode_t mode;  // of the old file; 0: no file yet
    Step step;
    const std::vector<FailedCall>* calls;  // null: none fails
    int error;
  };
  const Case cases[] = {
      {"a set-user-id file, its bits refused", 04755, Step::kInstalled, &chmodCalls, EPERM},
      {"a set-group-id file, its bits refused", 02750, Step::kInstalled, &chmodCalls, EPERM},
      {"a set-user-id file", 04755, Step::kInstalled, nullptr, 0},
      {"a file whose new file cannot be stated", 0640, Step::kFileFound, &fstatCalls, EIO},
      {"a new file that cannot be stated", 0, Step::kFileFound, &fstatCalls, EIO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qortest::TempDir dir;
    const std::string file = dir.Join("program");
    if (c.mode) {
      dir.Write("program", "old");
      ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
    }
    struct Fault {
      const Case* c;
      bool failing;
    } fault{&c, false};
    const auto hook = [](Step step, void* context) {
      auto* f = static_cast<Fault*>(context);
      if (step == f->c->step && f->c->calls) f->failing = FailSystemCalls(*f->c->calls, f->c->error);
    };
    const pid_t child = ::fork();
    if (child == 0) {
      errno = 0;
      const bool written = plat::atomic_write::WriteWhole(file, "new", 3, 0644, false, hook, &fault);
      const int cause = errno;
      ::_exit(c.calls && !fault.failing ? 255 : written ? 200 : cause & 0xFF);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 255) GTEST_SKIP() << "no seccomp filter here to make the calls fail";
    if (!c.calls) {
      EXPECT_EQ(WEXITSTATUS(status), 200) << "written";
      EXPECT_EQ(dir.Read("program"), "new");
      EXPECT_EQ(StatOf(file).st_mode & 07777, c.mode);
      EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"program"});
      continue;
    }
    EXPECT_EQ(WEXITSTATUS(status), c.error) << "the write fails with the call's error";
    EXPECT_EQ(dir.Read("program"), c.mode ? "old" : "");
    if (c.mode) {
      EXPECT_EQ(StatOf(file).st_mode & 07777, c.mode);
    }
    EXPECT_EQ(Entries(dir.path()), c.mode ? std::vector<std::string>{"program"} : std::vector<std::string>{})
        << "nothing is left beside the file";
  }
}

// Each refusal says its cause, in the write's errno and in the words a tool
// says: the read-only mark, another user's file, and a file or folder on a
// read-only file system (a folder mounted read-only over itself, which stops
// root too). Nothing is written and nothing is left beside the files.
TEST(Files, AWholeFileWriteSaysWhyItIsRefused) {
  qortest::TempDir dir;
  const std::string marked = dir.Write("marked.cfg", "kept");
  ASSERT_EQ(::chmod(marked.c_str(), 0444), 0);
  EXPECT_EQ(plat::RefusalOf(marked), plat::Refusal::kReadOnly);
  EXPECT_STREQ(plat::RefusalText(plat::RefusalOf(marked)), "is read-only");
  if (::geteuid() != 0) GTEST_SKIP() << "another user's file and a read-only mount need root";

  const std::string roots = dir.Write("roots.cfg", "root's");
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  EXPECT_EQ(qortest::AsUser([&] {
              errno = 0;
              const bool written = plat::ReplaceFileAtomically(roots, "x", 1);
              return !written && errno == EACCES && plat::RefusalOf(roots) == plat::Refusal::kNotWritable ? 1 : 0;
            }),
            1);
  EXPECT_STREQ(plat::RefusalText(plat::Refusal::kNotWritable), "may not be written by this user");

  const std::string mounted = dir.Write("mounted/user.cfg", "kept");
  qortest::ReadOnlyFolder readOnly(dir.Join("mounted"));
  if (!readOnly.error().empty()) GTEST_SKIP() << readOnly.error();
  for (const std::string& file : {mounted, dir.Join("mounted/new.cfg")}) {
    SCOPED_TRACE(file);
    errno = 0;
    EXPECT_FALSE(plat::ReplaceFileAtomically(file, "new", 3));
    EXPECT_EQ(errno, EROFS);
    EXPECT_EQ(plat::RefusalOf(file), plat::Refusal::kReadOnlyFileSystem);
  }
  EXPECT_STREQ(plat::RefusalText(plat::RefusalOf(mounted)), "is on a read-only file system");
  EXPECT_EQ(dir.Read("mounted/user.cfg"), "kept");
  EXPECT_EQ(Entries(dir.Join("mounted")), std::vector<std::string>{"user.cfg"});
  EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"marked.cfg", "mounted", "roots.cfg"}));
}

}  // namespace
