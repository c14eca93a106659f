// The uninstall extension as the uninstaller drives it: loaded by name, its
// export called with three arguments, against a temporary installation and
// registry.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/dynlib.h"
#include "platform/registry.h"
#include "testing/temp_dir.h"

namespace {

using UninstFn = int32_t (*)(uint32_t, uint32_t, uint32_t);

// Each test runs against one temporary folder that holds both the redirected registry and the
// installations. SetUp loads the library and finds its exports, a test plants files and a "Path"
// value, calls initialize_ and then checks what is left on disk.
class Uninstall : public ::testing::Test {
 protected:
  void SetUp() override {
    // The redirection comes before the first SetValue and before initialize_ runs, so keys are
    // written and read in the temporary folder.
    plat::SetRegistryFolderForTesting(dir_.path().c_str());
    library_ = LoadLibraryA("uninstall.dll");
    ASSERT_NE(library_, nullptr);
    initialize_ = reinterpret_cast<UninstFn>(GetProcAddress(library_, "UninstInitialize"));
    uninitialize_ = reinterpret_cast<UninstFn>(GetProcAddress(library_, "UninstUnInitialize"));
    // A fatal failure in SetUp makes gtest skip the test body, so no test calls a null export.
    ASSERT_NE(initialize_, nullptr);
    ASSERT_NE(uninitialize_, nullptr);
    // The front end's own value, which must outlive the uninstall.
    SetValue(HKEY_CURRENT_USER, "LastPlayerSaved", "Bob");
  }
  void TearDown() override {
    FreeLibrary(library_);
    plat::SetRegistryFolderForTesting(nullptr);
  }

  // The key must match the one UninstInitialize joins from its maker, title and version. A failed
  // ASSERT here returns from this helper, not from the test calling it.
  static void SetValue(HKEY root, const char* name, const std::string& text) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(root, "Software\\Kro\\Qor: Halvane\\1.00.000", 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                              &key, nullptr),
              0);
    // The size counts the closing NUL: "Bob" is stored as 4 bytes.
    ASSERT_EQ(RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>(text.size() + 1)),
              0);
    RegCloseKey(key);
  }
  static std::string Value(HKEY root, const char* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, "Software\\Kro\\Qor: Halvane\\1.00.000", 0, KEY_QUERY_VALUE, &key) != 0) return "";
    char text[64] = {};
    // The last byte is held back from the query and stays zero, so the text ends even when the
    // stored value has no NUL.
    DWORD size = sizeof text - 1;
    RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    return text;
  }

  // An installation under folder: two pilots with files, an empty pilot
  // folder, a stray file in SAVED and the game's own file beside it.
  std::string Install(const std::string& folder) {
    for (const char* f : {"SAVED/Bob/Bob.CFG", "SAVED/Bob/Run.SAV", "SAVED/Ann/Ann.CFG", "SAVED/notes.txt",
                          "qor.bin"})
      dir_.Write(folder + "/" + f, "x");
    // This folder takes the branch of uninstDeleteFolder where the search matches nothing and the
    // folder is still removed.
    std::filesystem::create_directories(dir_.Join(folder + "/SAVED/Empty"));
    return dir_.Join(folder);
  }

  qortest::TempDir dir_;
  HMODULE library_ = nullptr;
  UninstFn initialize_ = nullptr;
  UninstFn uninitialize_ = nullptr;
};

TEST_F(Uninstall, TheSavedFolderGoesWithOrWithoutAClosingSeparator) {
  for (const char* closing : {"", "/", "\\"}) {
    SCOPED_TRACE(closing);
    // The previous pass deleted SAVED, so each ending needs the files planted again.
    const std::string folder = Install("game");
    SetValue(HKEY_LOCAL_MACHINE, "Path", folder + closing);
    EXPECT_EQ(initialize_(1, 2, 3), 0);
    EXPECT_FALSE(dir_.Exists("game/SAVED"));
    EXPECT_TRUE(dir_.Exists("game/qor.bin"));
  }
  // A second call finds nothing to do.
  EXPECT_EQ(initialize_(0, 0, 0), 0);
  EXPECT_EQ(uninitialize_(0, 0, 0), 0);
  EXPECT_EQ(Value(HKEY_CURRENT_USER, "LastPlayerSaved"), "Bob");
  // The extension leaves "Path" in place, so the second call above got as far as looking for SAVED
  // and stopped there.
  EXPECT_NE(Value(HKEY_LOCAL_MACHINE, "Path"), "");
}

TEST_F(Uninstall, AReadOnlyFileStaysWithTheFoldersAboveIt) {
  const std::string folder = Install("game");
  // POSIX lets a read-only file be unlinked if its folder is writable, so the file stays only
  // because DeleteFileA refuses it, as on Windows.
  ASSERT_EQ(chmod(dir_.Join("game/SAVED/Bob/Run.SAV").c_str(), 0444), 0);
  SetValue(HKEY_LOCAL_MACHINE, "Path", folder);
  EXPECT_EQ(initialize_(0, 0, 0), 0);
  EXPECT_TRUE(dir_.Exists("game/SAVED/Bob/Run.SAV"));
  // One refused file does not end the walk: its neighbours still go, while RemoveDirectoryA fails
  // on Bob and then on SAVED because they are not empty.
  EXPECT_FALSE(dir_.Exists("game/SAVED/Bob/Bob.CFG"));
  EXPECT_FALSE(dir_.Exists("game/SAVED/Ann"));
  EXPECT_FALSE(dir_.Exists("game/SAVED/Empty"));
  EXPECT_FALSE(dir_.Exists("game/SAVED/notes.txt"));
}

TEST_F(Uninstall, WithoutAnAbsolutePathNothingIsTouched) {
  const std::string folder = Install("game");
  // The uninstaller's current folder holds an installation too.
  Install("here");
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  // From here a relative path could do harm: "." would lead to .\SAVED, which is here/SAVED.
  ASSERT_EQ(chdir(dir_.Join("here").c_str()), 0);
  EXPECT_EQ(initialize_(0, 0, 0), 0);  // no key at all
  SetValue(HKEY_LOCAL_MACHINE, "Other", folder);
  EXPECT_EQ(initialize_(0, 0, 0), 0);  // no "Path"
  for (const char* path : {"", ".", "here", "game"}) {
    SetValue(HKEY_LOCAL_MACHINE, "Path", path);
    EXPECT_EQ(initialize_(0, 0, 0), 0) << path;
  }
  // The current folder belongs to the whole process, so it is put back before other tests run.
  ASSERT_EQ(chdir(previous), 0);
  EXPECT_TRUE(dir_.Exists("game/SAVED/Bob/Run.SAV"));
  EXPECT_TRUE(dir_.Exists("here/SAVED/Bob/Run.SAV"));
}

TEST_F(Uninstall, LinksAreRemovedAndWhatTheyPointAtStays) {
  dir_.Write("outside/precious/file", "keep");
  dir_.Write("outside/single", "keep");
  std::string folder = Install("game");
  // One link lies a level down and one directly in SAVED, so both the recursive call and the first
  // one meet a link.
  ASSERT_EQ(symlink(dir_.Join("outside/precious").c_str(), dir_.Join("game/SAVED/Bob/folderLink").c_str()), 0);
  ASSERT_EQ(symlink(dir_.Join("outside/single").c_str(), dir_.Join("game/SAVED/fileLink").c_str()), 0);
  SetValue(HKEY_LOCAL_MACHINE, "Path", folder);
  EXPECT_EQ(initialize_(0, 0, 0), 0);
  // SAVED can go only once it is empty, so this also proves that both links were removed.
  EXPECT_FALSE(dir_.Exists("game/SAVED"));
  EXPECT_EQ(dir_.Read("outside/precious/file"), "keep");
  EXPECT_EQ(dir_.Read("outside/single"), "keep");

  // SAVED itself a link: the link goes, its target stays whole.
  ASSERT_EQ(symlink(dir_.Join("outside").c_str(), dir_.Join("game/SAVED").c_str()), 0);
  EXPECT_EQ(initialize_(0, 0, 0), 0);
  EXPECT_FALSE(std::filesystem::is_symlink(dir_.Join("game/SAVED")));
  EXPECT_EQ(dir_.Read("outside/precious/file"), "keep");
  EXPECT_EQ(dir_.Read("outside/single"), "keep");
}

TEST_F(Uninstall, PathsLongerThanTheOldBuffersAreFollowedWhole) {
  // Three parts keep each name below the usual limit of 255 bytes while the path grows: 3 * 120 +
  // 2 = 362 characters.
  const std::string deep = std::string(120, 'a') + "/" + std::string(120, 'b') + "/" + std::string(120, 'c');
  const std::string folder = Install(deep);
  const std::string name(200, 'n');
  dir_.Write(deep + "/SAVED/" + name + "/" + name + ".CFG", "x");
  // Even without the temporary folder's own path this is 362 + 400 = 762.
  ASSERT_GT(folder.size() + name.size() * 2, 520u);
  SetValue(HKEY_LOCAL_MACHINE, "Path", folder);
  EXPECT_EQ(initialize_(0, 0, 0), 0);
  EXPECT_FALSE(dir_.Exists(deep + "/SAVED"));
  EXPECT_TRUE(dir_.Exists(deep + "/qor.bin"));
}

}  // namespace
