/*
 * Exercises the folder calls on real entries in temporary folders, using plain POSIX calls to
 * prepare modes and links and to check results independently. The tests cover the size protocol of
 * the current directory, the life of a folder from making to removal, links that must not be
 * followed, and the modes MakeOwnerOnly leaves. Within a test the order of steps matters, as later
 * checks rely on what earlier ones left on disk.
 */
#include "platform/folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "testing/temp_dir.h"

namespace {

// Gives the permission bits of the entry itself, not of a link's target, or -1 when it is missing.
int Mode(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

TEST(Folders, TheCurrentDirectoryAsksForRoomWhenTheBufferIsShort) {
  qortest::TempDir dir;
  char previous[4096];
  // The current directory belongs to the whole process, so it is saved here and restored at the
  // end.
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  char here[4096];
  // The expected text comes from getcwd, since the temporary path may lead through a link that
  // getcwd resolves.
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  const auto length = static_cast<DWORD>(std::string(here).size());
  char buffer[4096];
  // The marker bytes show whether a call with too little room writes to the buffer.
  char small[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(GetCurrentDirectoryA(4, small), length + 1);
  EXPECT_EQ(small[0], 'x');
  EXPECT_EQ(GetCurrentDirectoryA(0, nullptr), length + 1);
  // The smallest size that fits: the text and its terminator exactly.
  EXPECT_EQ(GetCurrentDirectoryA(length + 1, buffer), length);
  EXPECT_STREQ(buffer, here);
  ASSERT_EQ(chdir(previous), 0);
}

TEST(Folders, MakingDeletingAndRemovingEntries) {
  qortest::TempDir dir;
  const std::string saved = dir.Join("Saved");
  EXPECT_EQ(CreateDirectoryA((dir.path() + "\\Saved").c_str(), nullptr), TRUE);
  EXPECT_EQ(CreateDirectoryA((dir.path() + "\\SAVED").c_str(), nullptr), FALSE);  // found whatever its case
  // Fails because mkdir makes only the last component and "none" does not exist.
  EXPECT_EQ(CreateDirectoryA((dir.path() + "\\none\\inner").c_str(), nullptr), FALSE);
  EXPECT_EQ(GetFileAttributesA((dir.path() + "\\saved").c_str()), FILE_ATTRIBUTE_DIRECTORY);

  dir.Write("Saved/Bob.CFG", "x");
  dir.Write("Saved/Keep.CFG", "x");
  // All write bits must go, as Attributes calls a file read-only only then.
  ASSERT_EQ(chmod(dir.Join("Saved/Keep.CFG").c_str(), 0444), 0);
  EXPECT_EQ(GetFileAttributesA((saved + "/Keep.CFG").c_str()), FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(GetFileAttributesA((saved + "/bob.cfg").c_str()), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(DeleteFileA((saved + "/Keep.CFG").c_str()), FALSE);  // read-only
  EXPECT_EQ(DeleteFileA(saved.c_str()), FALSE);                  // a folder
  EXPECT_EQ(RemoveDirectoryA((saved + "\\").c_str()), FALSE);    // not empty
  EXPECT_EQ(DeleteFileA((saved + "\\BOB.cfg").c_str()), TRUE);
  EXPECT_EQ(DeleteFileA((saved + "\\BOB.cfg").c_str()), FALSE);
  EXPECT_EQ(GetFileAttributesA((saved + "/Bob.CFG").c_str()), INVALID_FILE_ATTRIBUTES);
  // With a write bit back the last file can be deleted, which empties the folder so that its
  // removal succeeds.
  ASSERT_EQ(chmod(dir.Join("Saved/Keep.CFG").c_str(), 0644), 0);
  EXPECT_EQ(DeleteFileA((saved + "/Keep.CFG").c_str()), TRUE);
  EXPECT_EQ(RemoveDirectoryA((saved + "\\").c_str()), TRUE);
  EXPECT_FALSE(dir.Exists("Saved"));
}

TEST(Folders, LinksAreEntriesOfTheirOwnAndNeverFollowed) {
  qortest::TempDir dir;
  dir.Write("outside/precious", "keep");
  dir.Write("inside/file", "x");
  // Both links lead out of "inside", so an operation that followed one would show up in
  // outside/precious.
  ASSERT_EQ(symlink(dir.Join("outside").c_str(), dir.Join("inside/folderLink").c_str()), 0);
  ASSERT_EQ(symlink(dir.Join("outside/precious").c_str(), dir.Join("inside/fileLink").c_str()), 0);
  const std::string inside = dir.Join("inside");
  // chmod follows links, so a changed mode at the end would mean that MakeOwnerOnly had reached
  // the target.
  const int mode = Mode(dir.Join("outside/precious"));
  EXPECT_EQ(GetFileAttributesA((inside + "/folderLink").c_str()),
            FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(GetFileAttributesA((inside + "/fileLink").c_str()), FILE_ATTRIBUTE_REPARSE_POINT);

  // The search lists them as links too; "*.*" takes names without a dot.
  std::vector<std::pair<std::string, DWORD>> found;
  WIN32_FIND_DATAA data;
  // None of the three names has a dot, so they match only on the second try in Match, with the
  // pattern cut to "*".
  HANDLE search = FindFirstFileA((inside + "\\*.*").c_str(), &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  do found.emplace_back(data.cFileName, data.dwFileAttributes);
  while (FindNextFileA(search, &data));
  FindClose(search);
  const std::vector<std::pair<std::string, DWORD>> expected = {
      {"file", FILE_ATTRIBUTE_NORMAL},
      {"fileLink", FILE_ATTRIBUTE_REPARSE_POINT},
      {"folderLink", FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY}};
  EXPECT_EQ(found, expected);

  EXPECT_FALSE(plat::MakeOwnerOnly((inside + "/fileLink").c_str()));
  EXPECT_EQ(RemoveDirectoryA((inside + "/folderLink").c_str()), FALSE);
  // Accepted although the attributes include the directory bit, because the link bit takes
  // precedence.
  EXPECT_EQ(DeleteFileA((inside + "/folderLink").c_str()), TRUE);
  EXPECT_EQ(DeleteFileA((inside + "/fileLink").c_str()), TRUE);
  EXPECT_EQ(dir.Read("outside/precious"), "keep");
  EXPECT_EQ(Mode(dir.Join("outside/precious")), mode);
}

TEST(Folders, OwnerOnlyKeepsAReadOnlyFileReadOnly) {
  qortest::TempDir dir;
  dir.Write("f/a", "x");
  dir.Write("f/b", "x");
  ASSERT_EQ(chmod(dir.Join("f/b").c_str(), 0444), 0);
  EXPECT_TRUE(plat::MakeOwnerOnly(dir.Join("f").c_str()));
  // Making the folder 0700 first still lets its owner reach the files inside.
  EXPECT_TRUE(plat::MakeOwnerOnly((dir.path() + "\\F\\A").c_str()));
  EXPECT_TRUE(plat::MakeOwnerOnly(dir.Join("f/b").c_str()));
  EXPECT_FALSE(plat::MakeOwnerOnly(dir.Join("f/none").c_str()));
  EXPECT_EQ(Mode(dir.Join("f")), 0700);
  EXPECT_EQ(Mode(dir.Join("f/a")), 0600);
  // 0444 loses the bits of group and others but gains no write bit.
  EXPECT_EQ(Mode(dir.Join("f/b")), 0400);
}

}  // namespace
