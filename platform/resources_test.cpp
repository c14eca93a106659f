/*
 * Checks finding resources by type, name and language, loading strings, and serving a library
 * opened only as data. The fixture opens one test library for each of its tests, and its helpers
 * turn a lookup and its load, lock and size calls into a plain string to compare. The language
 * override, the program directory and the locale variables belong to the whole process, so
 * whatever a test changes there is put back by TearDown or at the test's own end. The tests
 * outside the fixture open their own libraries or work on the environment alone.
 */
#include "platform/resources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/dynlib.h"
#include "testing/temp_dir.h"

namespace {

class Resources : public ::testing::Test {
 protected:
  // A fatal failure here makes the framework skip the test body, so the tests use module_ without
  // checking it again.
  void SetUp() override {
    module_ = LoadLibraryA("platform_testres.dll");
    ASSERT_NE(module_, nullptr);
  }
  void TearDown() override {
    // The override outlives a test; clearing it here also covers a test that ended early at a
    // fatal assertion.
    plat::SetLanguageForTesting(0);
    FreeLibrary(module_);
  }

  // The data of the resource, or "(none)".
  std::string Data(const char* type, const char* name, WORD language) {
    HRSRC r = FindResourceExA(module_, type, name, language);
    if (!r) return "(none)";
    const char* p = static_cast<const char*>(LockResource(LoadResource(module_, r)));
    // Built with an explicit size because the data may hold zero bytes: the 17-byte message entry
    // would otherwise end after "Good day".
    return std::string(p, SizeofResource(module_, r));
  }

  std::string String(UINT id, int size = 256) {
    // Filled with '#' so that the terminator has to come from LoadStringA itself; the returned
    // count must equal the length up to that terminator.
    std::vector<char> buffer(size, '#');
    int n = LoadStringA(module_, id, buffer.data(), size);
    EXPECT_EQ(n, static_cast<int>(std::string(buffer.data()).size()));
    return buffer.data();
  }

  HMODULE module_ = nullptr;
};

// These lookups go through FindResourceExA, which does not end in English: Spanish finds nothing
// here although an English entry exists. 0x0C0C is sublanguage 3 with primary language 0x0C, so it
// reaches the French entry by the primary language. Expected data containing zeros is given with
// its length, since a plain literal would stop at the first one.
TEST_F(Resources, FoundByTypeNameAndLanguageWithFallbacks) {
  const char* one = MAKEINTRESOURCEA(1);
  struct Case {
    const char* type;
    const char* name;
    WORD language;
    std::string data;
  } cases[] = {
      {"FILE", "COMPLETE.TGA", 0x0007, "de"},
      {"FILE", "complete.tga", 0x0009, "en"},
      {"FILE", "COMPLETE.TGA", 0x0C0C, "fr"},   // French (Canada): the primary language
      {"FILE", "COMPLETE.TGA", 0x040A, "(none)"},  // Spanish: no such entry, none neutral
      {"FILE", "HELLO.TXT", 0x0407, "hello"},   // only language-neutral
      {"file", "Hello.Txt", 0x0009, "hello"},
      {"MESSAGE_TABLE", one, 0x0409, std::string("Good day\0en1.wav\0", 17)},
      {"MESSAGE_TABLE", MAKEINTRESOURCEA(0), 0x0009, std::string("Tally\0primary1.wav\0", 19)},  // id 0 is null
      {"MESSAGE_TABLE", "1", 0x0409, std::string("named one\0", 10)},  // a name is not an id
      {"MESSAGE_TABLE", MAKEINTRESOURCEA(2), 0x0409, "(none)"},
      {"VOLUME", MAKEINTRESOURCEA(5), 0x0009, std::string("\x19\0\0\0", 4)},
      {"WAV3D", MAKEINTRESOURCEA(5), 0x000C, "RIFF"},
      {"Prop", MAKEINTRESOURCEA(5), 0x0009, "(none)"},
  };
  for (const Case& c : cases) {
    // A numeric name is a small number in a pointer's place, so printing it as text would read
    // from that address.
    SCOPED_TRACE(std::string(c.type) + " " + (IS_INTRESOURCE(c.name) ? "#id" : c.name));
    EXPECT_EQ(Data(c.type, c.name, c.language), c.data);
  }
}

// Unlike the lookup by exact language, the default one goes on to English, so Spanish (0x040A)
// gets "en" here.
TEST_F(Resources, DefaultLookupStartsFromTheUsersLanguage) {
  for (auto [language, want] : {std::pair<LANGID, std::string>{0x0407, "de"}, {0x040C, "fr"},
                                {0x0409, "en"}, {0x040A, "en"}}) {
    plat::SetLanguageForTesting(language);
    HRSRC r = FindResourceA(module_, "COMPLETE.TGA", "FILE");
    ASSERT_NE(r, nullptr);
    // Read without LockResource, so this also holds LoadResource to giving the address of the data
    // itself. Two bytes are enough, as each expected text has two letters.
    EXPECT_EQ(std::string(static_cast<const char*>(LoadResource(module_, r)), 2), want) << language;
  }
}

TEST_F(Resources, LanguagesAreEnumeratedUntilTheCallbackStops) {
  std::vector<WORD> seen;
  // The callback is a plain function pointer and the lambda can capture nothing, so the vector's
  // address travels through param.
  auto collect = [](HMODULE, const char*, const char*, WORD language, LONG_PTR param) -> BOOL {
    reinterpret_cast<std::vector<WORD>*>(param)->push_back(language);
    return TRUE;
  };
  auto param = reinterpret_cast<LONG_PTR>(&seen);
  EXPECT_TRUE(EnumResourceLanguagesA(module_, "MESSAGE_TABLE", MAKEINTRESOURCEA(1), collect, param));
  EXPECT_EQ(seen, (std::vector<WORD>{7, 9, 12}));

  seen.clear();
  auto firstOnly = [](HMODULE, const char*, const char*, WORD language, LONG_PTR param) -> BOOL {
    reinterpret_cast<std::vector<WORD>*>(param)->push_back(language);
    return FALSE;
  };
  // The language is recorded before the callback answers FALSE, so a single 7 shows that the walk
  // ended right after the first call.
  EXPECT_FALSE(EnumResourceLanguagesA(module_, "MESSAGE_TABLE", MAKEINTRESOURCEA(1), firstOnly, param));
  EXPECT_EQ(seen, std::vector<WORD>{7});
  // A resource that does not exist answers FALSE as well, so FALSE alone does not tell a stopped
  // walk from a missing name.
  EXPECT_FALSE(EnumResourceLanguagesA(module_, "MESSAGE_TABLE", MAKEINTRESOURCEA(9), collect, param));
  seen.clear();
  // The name is a null pointer here and must be taken as number 0, not as a missing argument.
  EXPECT_TRUE(EnumResourceLanguagesA(module_, "MESSAGE_TABLE", MAKEINTRESOURCEA(0), collect, param));
  EXPECT_EQ(seen, std::vector<WORD>{9});
}

// Ids 257 to 260 lie in block 17 (257 / 16 + 1) at indexes 1 to 4, and 300 lies in block 19 at
// index 12. Id 259 is an empty entry of a block that exists, while French has no block 19 and
// takes the English text. A surrogate pair becomes one '?', not two.
TEST_F(Resources, StringsInEachLanguage) {
  struct Case {
    LANGID language;
    UINT id;
    std::string text;
  } cases[] = {
      {0x0407, 257, "Hardware"},
      {0x0407, 258, "\xD6lkanne \x80 ?"},  // Windows-1252; a character it lacks becomes '?'
      {0x0407, 260, "x?y"},                  // also one beyond 16 bits, two UTF-16 units
      {0x0409, 258, "Software"},
      {0x040C, 257, "Mat\xE9riel"},
      {0x040C, 258, "Logiciel"},
      {0x0C0C, 258, "Logiciel"},
      {0x0410, 258, "Software"},  // Italian: English
      {0x040C, 300, "A text somewhat longer than sixteen characters"},  // French lacks the block
      {0x0409, 259, ""},
      {0x0409, 4000, ""},
      {0x0409, 0x10000 + 258, "Software"},  // ids are 16-bit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    plat::SetLanguageForTesting(c.language);
    EXPECT_EQ(String(c.id), c.text);
  }
}

TEST_F(Resources, StringsAreCutToTheBuffer) {
  plat::SetLanguageForTesting(0x0409);
  // Size 7 leaves room for six characters and the terminator, size 1 for the terminator alone.
  EXPECT_EQ(String(300, 7), "A text");
  EXPECT_EQ(String(300, 1), "");
  EXPECT_EQ(LoadStringA(module_, 300, nullptr, 10), 0);
}

TEST_F(Resources, TheSizeOfAResourceIsFoundFromItsData) {
  HRSRC r = FindResourceA(module_, "HELLO.TXT", "FILE");
  ASSERT_NE(r, nullptr);
  const char* data = static_cast<const char*>(LockResource(LoadResource(module_, r)));
  // The size counts the five letters of "hello" and no terminator.
  EXPECT_EQ(plat::ResourceSizeAt(data), 5u);
  // Only the start of a resource's data is known, and only in a library.
  EXPECT_EQ(plat::ResourceSizeAt(data + 1), 0u);
  int local = 0;
  EXPECT_EQ(plat::ResourceSizeAt(&local), 0u);
  EXPECT_EQ(plat::ResourceSizeAt(nullptr), 0u);
}

TEST_F(Resources, LibrariesWithoutResourcesHaveNone) {
  HMODULE plain = LoadLibraryA("platform_testlib.dll");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(FindResourceExA(plain, "FILE", "HELLO.TXT", 0), nullptr);
  // Starts as "x" so that the empty text below shows the call cleared the buffer.
  char buffer[8] = "x";
  EXPECT_EQ(LoadStringA(plain, 257, buffer, 8), 0);
  EXPECT_STREQ(buffer, "");
  // The resources module also names the library that holds an address.
  EXPECT_EQ(plat::ModuleContaining(reinterpret_cast<const void*>(GetProcAddress(plain, "testlibAnswer"))), plain);
  FreeLibrary(plain);
  // The fixture's library is still loaded and has HELLO.TXT, so null here means that a null module
  // is not a search through the loaded libraries.
  EXPECT_EQ(FindResourceExA(nullptr, "FILE", "HELLO.TXT", 0), nullptr);
}

// A library loaded as data: none of its code runs, nothing of it can be
// called, and its resources are those the library holds.
TEST(DataResources, ALibraryLoadedAsDataRunsNoCodeAndServesItsResources) {
  // The library's constructor leaves its mark in this variable; a value inherited or left by an
  // earlier load would look as if it had run.
  unsetenv("QOR_TESTDATA_CODE_RAN");
  HMODULE data = LoadLibraryExA("platform_testdata.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::getenv("QOR_TESTDATA_CODE_RAN"), nullptr) << "the constructor ran";
  EXPECT_EQ(GetProcAddress(data, "qorResourceDirectory"), nullptr);

  HMODULE code = LoadLibraryA("platform_testres.dll");
  ASSERT_NE(code, nullptr);
  // The same lookup for either handle, so that what the data library serves can be compared with a
  // library loaded as code.
  auto text = [](HMODULE m, const char* type, const char* name, WORD language) {
    HRSRC r = FindResourceExA(m, type, name, language);
    if (!r) return std::string("(none)");
    return std::string(static_cast<const char*>(LockResource(LoadResource(m, r))), SizeofResource(m, r));
  };
  const struct {
    const char* type;
    const char* name;
    WORD language;
  } cases[] = {{"FILE", "COMPLETE.TGA", 0x0007}, {"FILE", "COMPLETE.TGA", 0x000C}, {"FILE", "HELLO.TXT", 0x0009},
               {"MESSAGE_TABLE", MAKEINTRESOURCEA(1), 0x0009}, {"VOLUME", MAKEINTRESOURCEA(5), 0x0009},
               {"FILE", "ABSENT.TGA", 0x0009}};
  for (const auto& c : cases) EXPECT_EQ(text(data, c.type, c.name, c.language), text(code, c.type, c.name, c.language));
  // The comparisons above would also pass if both sides found nothing; this fixed text rules that
  // out.
  EXPECT_EQ(text(data, "FILE", "HELLO.TXT", 0), "hello");
  plat::SetLanguageForTesting(0x0009);
  char buffer[64];
  EXPECT_EQ(LoadStringA(data, 258, buffer, sizeof buffer), 8);
  EXPECT_STREQ(buffer, "Software");
  plat::SetLanguageForTesting(0);
  const void* hello = LockResource(LoadResource(data, FindResourceExA(data, "FILE", "HELLO.TXT", 0)));
  // Asked before FreeLibrary, as the address belongs to the library only while it is loaded.
  EXPECT_EQ(plat::ModuleContaining(hello), data);
  EXPECT_EQ(plat::ResourceSizeAt(hello), 5u);
  EXPECT_EQ(FreeLibrary(data), 1);
  FreeLibrary(code);

  // The same library loaded as code runs its constructor.
  HMODULE again = LoadLibraryA("platform_testdata.dll");
  ASSERT_NE(again, nullptr);
  // Shows that the constructor does set the variable, which gives the earlier null its meaning.
  EXPECT_NE(std::getenv("QOR_TESTDATA_CODE_RAN"), nullptr);
  FreeLibrary(again);
}

// Damaged files of a library loaded as data are refused or read within
// their bytes: cut short, not a library, and single bytes changed.
TEST(DataResources, DamagedFilesAreReadWithinTheirBytes) {
  const std::string original = plat::LibraryPathFor("platform_testdata.dll");
  ASSERT_FALSE(original.empty());
  std::ifstream in(original, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 1000u);
  // Kept so that the program directory can be put back once the damaged copies are done with.
  const std::string programDir = plat::ProgramDir();
  qortest::TempDir dir;
  plat::SetProgramDirForTesting(dir.path());
  // Writes the bytes as damaged.so, which the loader finds under the name damaged.dll, and tells
  // whether they loaded. The module is freed before the next copy is written under the same name.
  auto loads = [&dir](const std::string& file) {
    dir.Write("damaged.so", file);
    HMODULE m = LoadLibraryExA("damaged.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!m) return false;
    // Whatever it serves lies in its own bytes.
    for (const char* name : {"HELLO.TXT", "COMPLETE.TGA"})
      if (HRSRC r = FindResourceExA(m, "FILE", name, 0)) {
        const auto* p = static_cast<const unsigned char*>(LockResource(LoadResource(m, r)));
        unsigned sum = 0;
        // Touches each byte the reported size claims, so that a size reaching past the file's
        // bytes can show itself as a fault; the sum itself is not used.
        for (DWORD i = 0; i < SizeofResource(m, r); ++i) sum += p[i];
        (void)sum;
      }
    FreeLibrary(m);
    return true;
  };
  EXPECT_TRUE(loads(bytes)) << "the whole file";
  EXPECT_FALSE(loads(bytes.substr(0, bytes.size() / 2)));
  EXPECT_FALSE(loads(bytes.substr(0, 64)));
  EXPECT_FALSE(loads("not a library at all"));
  EXPECT_FALSE(loads(""));
  // The step is larger than size / 300, so at most 300 positions are tried: 30000 bytes give a
  // step of 101 and 298 positions. The added 1 also keeps the step from being 0.
  for (size_t at = 0; at < bytes.size(); at += bytes.size() / 300 + 1) {
    std::string changed = bytes;
    changed[at] = static_cast<char>(changed[at] ^ 0xA5);
    // The answer is ignored, since a changed byte may or may not spoil the library; what counts is
    // that loading and reading stay in bounds.
    loads(changed);
  }
  plat::SetProgramDirForTesting(programDir);
}

TEST(Languages, TheUsersLanguageComesFromTheLocale) {
  const char* vars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::vector<std::pair<std::string, bool>> saved;
  for (const char* v : vars) {
    const char* value = std::getenv(v);
    // The flag tells an unset variable from an empty one, so that the restore at the end leaves
    // unset ones unset.
    saved.emplace_back(value ? value : "", value != nullptr);
    ::unsetenv(v);
  }
  struct Case {
    const char* var;
    const char* value;
    LANGID language;
  } cases[] = {
      {"LANG", "de_DE.UTF-8", 0x0407}, {"LANG", "fr_CA", 0x040C}, {"LANG", "en_GB", 0x0409},
      {"LANG", "C", 0x0409},           {"LANG", "pt_BR", 0x0409}, {"LC_ALL", "fr_FR", 0x040C},
  };
  // One variable is set at a time, and the answer must follow each change, so the language cannot
  // be remembered from the first call. The region does not matter: fr_CA gives 0x040C, the default
  // sublanguage of French.
  for (const Case& c : cases) {
    ::setenv(c.var, c.value, 1);
    EXPECT_EQ(GetUserDefaultLangID(), c.language) << c.value;
    EXPECT_EQ(GetSystemDefaultLangID(), c.language) << c.value;
    ::unsetenv(c.var);
  }
  // No locale variable is set at this point, which would give English, so German can only come
  // from the override.
  plat::SetLanguageForTesting(0x0407);
  EXPECT_EQ(GetUserDefaultLangID(), 0x0407);
  plat::SetLanguageForTesting(0);
  for (size_t i = 0; i < saved.size(); ++i)
    if (saved[i].second) ::setenv(vars[i], saved[i].first.c_str(), 1);
}

}  // namespace
