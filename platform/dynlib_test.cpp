/*
 * Checks which names reach a library and which are refused, using libplatform_testlib.so, which
 * must stand in the program's folder. Each test that loads it also frees it, because the module
 * handle test expects to start with the library not loaded.
 */
#include "platform/dynlib.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testing/temp_dir.h"

namespace {

TEST(DynLib, DllNamesMapToSharedObjectsInTheProgramFolder) {
  for (const char* name : {"platform_testlib.dll", "PLATFORM_TESTLIB.DLL", "platform_testlib"}) {
    SCOPED_TRACE(name);
    HMODULE m = LoadLibraryA(name);
    ASSERT_NE(m, nullptr);
    auto fn = reinterpret_cast<int (*)()>(GetProcAddress(m, "testlibAnswer"));
    ASSERT_NE(fn, nullptr);
    EXPECT_EQ(fn(), 42);
    EXPECT_EQ(GetProcAddress(m, "noSuchFunction"), nullptr);
    EXPECT_EQ(FreeLibrary(m), 1);
  }
}

TEST(DynLib, NamesOutsideTheProgramFolderAreRefused) {
  EXPECT_EQ(LoadLibraryA("libc.so.6"), nullptr);
  EXPECT_EQ(LoadLibraryA("../platform_testlib.dll"), nullptr);
  EXPECT_EQ(LoadLibraryA("..\\..\\platform_testlib.dll"), nullptr);
  EXPECT_EQ(LoadLibraryA("/lib/x86_64-linux-gnu/libm.so.6"), nullptr);
  EXPECT_EQ(LoadLibraryA("nothere.dll"), nullptr);
  EXPECT_EQ(LoadLibraryA(""), nullptr);
  EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
}

TEST(DynLib, TheCurrentFolderIsNotSearched) {
  qortest::TempDir dir;
  // The copy gets a name of its own, so only a search of the current folder could find it.
  std::filesystem::copy_file(plat::ProgramDir() + "/libplatform_testlib.so", dir.Join("curdironly.so"));
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  EXPECT_EQ(LoadLibraryA("curdironly.dll"), nullptr);
  EXPECT_EQ(LoadLibraryA(".\\curdironly.dll"), nullptr);
  // The current folder belongs to the whole process, so later tests would inherit the change.
  std::filesystem::current_path(previous);
}

TEST(DynLib, AFullPathInsideTheProgramFolderLoads) {
  std::string full = plat::ProgramDir() + "/libplatform_testlib.so";
  HMODULE m = LoadLibraryA(full.c_str());
  // The stem is libplatform_testlib here, so the candidate without an added "lib" matches.
  ASSERT_NE(m, nullptr);
  FreeLibrary(m);
}

TEST(DynLib, ModuleHandlesFindLoadedLibrariesWithoutLoading) {
  EXPECT_EQ(GetModuleHandleA("platform_testlib.dll"), nullptr) << "not loaded yet, and not loaded by asking";
  EXPECT_EQ(GetModuleHandleA("platform_testlib.dll"), nullptr);
  HMODULE m = LoadLibraryA("platform_testlib.dll");
  ASSERT_NE(m, nullptr);
  // dlopen returns the same handle for a library that is already loaded, so the pointers can be
  // compared.
  EXPECT_EQ(GetModuleHandleA("PLATFORM_TESTLIB.DLL"), m);
  EXPECT_EQ(GetModuleHandleA("nothere.dll"), nullptr);
  EXPECT_EQ(GetModuleHandleA(nullptr), nullptr);
  // Asking took no reference: one FreeLibrary unloads it.
  EXPECT_EQ(FreeLibrary(m), 1);
  EXPECT_EQ(GetModuleHandleA("platform_testlib.dll"), nullptr);
}

}  // namespace
