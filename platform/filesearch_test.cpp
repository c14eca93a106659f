/*
 * Checks the searches against real files in a temporary folder: which names a pattern takes and in
 * what order, then what the find data says about a file and a folder, and which patterns are
 * refused.
 */
#include "platform/filesearch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/temp_dir.h"

namespace {

std::vector<std::string> All(const std::string& pattern) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA data;
  HANDLE h = FindFirstFileA(pattern.c_str(), &data);
  if (h == INVALID_HANDLE_VALUE) return names;
  // FindFirstFileA has already filled data with the first match, so it is stored before asking for
  // the next.
  do names.push_back(data.cFileName);
  while (FindNextFileA(h, &data));
  EXPECT_EQ(FindClose(h), TRUE);
  return names;
}

TEST(FileSearch, WildcardsMatchWithoutRegardToCaseInNameOrder) {
  qortest::TempDir dir;
  for (const char* f : {"devA.so", "DEVb.SO", "dev.so", "devc.dll", "other.so", "xdev1.so", "Plugins/dev9.so"})
    dir.Write(f, "x");
  // In byte order 'D' comes before 'd' and '.' before 'A', which gives DEVb.SO, dev.so, devA.so.
  // "dev?.so" leaves out dev.so because '?' must take one character.
  struct Case {
    std::string pattern;
    std::vector<std::string> names;
  } cases[] = {
      {dir.path() + "/dev*.so", {"DEVb.SO", "dev.so", "devA.so"}},
      {dir.path() + "\\dev?.so", {"DEVb.SO", "devA.so"}},
      {dir.path() + "/*dev*", {"DEVb.SO", "dev.so", "devA.so", "devc.dll", "xdev1.so"}},
      {dir.path() + "/PLUGINS\\Dev*.SO", {"dev9.so"}},
      {dir.path() + "/nothing*", {}},
      {dir.path() + "/missing/dev*.so", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(All(c.pattern), c.names);
  }
}

TEST(FileSearch, FindDataDescribesTheEntry) {
  qortest::TempDir dir;
  dir.Write("dev1.so", "12345");
  // The inner file makes dev2.so a folder, despite its name.
  dir.Write("dev2.so/inner", "x");
  WIN32_FIND_DATAA data;
  HANDLE h = FindFirstFileA((dir.path() + "/dev*").c_str(), &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_STREQ(data.cFileName, "dev1.so");
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(data.nFileSizeLow, 5u);
  ASSERT_TRUE(FindNextFileA(h, &data));
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_FALSE(FindNextFileA(h, &data));
  FindClose(h);
  EXPECT_EQ(FindFirstFileA(nullptr, &data), INVALID_HANDLE_VALUE);
  // A closing separator leaves no last component to match.
  EXPECT_EQ(FindFirstFileA((dir.path() + "/").c_str(), &data), INVALID_HANDLE_VALUE);
}

}  // namespace
