/*
 * Checks the data library from outside: what its exported _Init refuses, which file resources it
 * holds and what its record's functions return. The first test loads the library by hand, while
 * the other two work through the fixture's record_. Expected files and languages come from
 * qordata; expected strings are written out here.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "datafile/data_library_fixture.h"
#include "engine/loader/loader.h"
#include "platform/dynlib.h"
#include "platform/resources.h"
#include "testing/pel_fixture.h"
#include "tools/datafile/datafile_content.h"

namespace {

using datatest::DataLibrary;

TEST(DataLibraryInit, RefusesARecordWithoutLibraryTable) {
  HMODULE module = LoadLibraryA("datafile_qor.dll");
  ASSERT_NE(module, nullptr);
  auto init = reinterpret_cast<pelDataFileInitFn>(GetProcAddress(module, "_Init"));
  ASSERT_NE(init, nullptr);
  pelDataFileRecord record{};
  // The zeroed record carries no table, so _Init must return its error text and leave these
  // function pointers null.
  EXPECT_STREQ(init(&record, 0), "3DW Vtbl Not Given");
  EXPECT_EQ(record.init, nullptr);
  EXPECT_EQ(record.findFile, nullptr);
  EXPECT_EQ(record.loadString, nullptr);
  FreeLibrary(module);
}

TEST_F(DataLibrary, EveryFileResourceHasItsSizeInEveryLanguage) {
  // Resources held, a resource per language counting once for each.
  int count = 0;
  for (const qordata::FileEntry& e : qordata::FileEntries()) {
    count += e.perLanguage ? 3 : 1;
    for (int language : qordata::kLanguages) {
      HRSRC r = FindResourceExA(record_->module, "FILE", e.name.c_str(), static_cast<WORD>(language));
      ASSERT_NE(r, nullptr) << e.name << " " << language;
      const DWORD size = SizeofResource(record_->module, r);
      const auto* data = static_cast<const char*>(LockResource(LoadResource(record_->module, r)));
      if (e.bytes) {
        EXPECT_EQ(size, e.bytes) << e.name;
      }
      if (e.name.find(".WAV") != std::string::npos) {
        // A plain WAV header takes 44 bytes, so this bound has to hold before the sample rate is
        // read from offset 24.
        ASSERT_GE(size, 44u);
        EXPECT_EQ(std::string(data, 4), "RIFF");
        uint32_t rate;
        std::memcpy(&rate, data + 24, 4);
        EXPECT_EQ(rate, 44100u) << e.name;
      }
      // Pictures and texts of one language differ between languages; the
      // rest is stored once and serves all three.
      const auto* english = static_cast<const char*>(
          LockResource(LoadResource(record_->module, FindResourceExA(record_->module, "FILE", e.name.c_str(), 9))));
      // Equal addresses mean one stored copy. A per-language entry may match the English one only
      // at language 9, which is English itself; a shared entry must match at every language.
      EXPECT_EQ(data == english, !e.perLanguage || language == 9) << e.name;
    }
  }
  EXPECT_EQ(count, 120);
  EXPECT_EQ(record_->findFile(record_, "NOSUCH.TGA"), nullptr);
  EXPECT_NE(record_->findFile(record_, "zurich.tga"), nullptr);
}

TEST_F(DataLibrary, StringsInThreeLanguages) {
  // Literals are split after \xE9 when an e follows, because a hex escape swallows every hex digit
  // behind it. An expected "" also rules out null, which EXPECT_STREQ counts as different.
  struct Case {
    LANGID language;
    int id;
    const char* text;
  } cases[] = {
      {0x0409, 16, "Available Games"},  // 15 characters: a second, larger buffer
      {0x0409, 344, "Debug mode "},
      {0x0409, 332,
       "DirectX is not installed on this machine.\nQor Halvane requires DirectX 6.0 to run.\nPlease install DirectX "
       "6.0 from the Qor Halvane CD and rerun the game."},
      {0x0407, 357, "Ja"},
      {0x040C, 358, "Non"},
      {0x0407, 89, ""},
      {0x040C, 345, ""},
      {0x040C, 362,
       "Pas assez de m\xE9moire libre pour cr\xE9""er la cl\xE9 du mot de passe de la partie (il faut 64 Mo). Fermez "
       "d'autres programmes et r\xE9""essayez."},
      {0x0407, 363, ""},
  };
  for (const Case& c : cases) {
    // The low ten bits of a LANGID are its primary language: 0x0409 gives 9, English.
    plat::SetLanguageForTesting(c.language);
    EXPECT_STREQ(record_->loadString(record_, c.id), c.text) << c.id;
  }
  // A loaded text stays put while seven more are loaded.
  plat::SetLanguageForTesting(0x0409);
  const char* first = record_->loadString(record_, 0);
  for (int i = 1; i < 8; ++i) record_->loadString(record_, i);
  EXPECT_STREQ(first, "3D Sounds");
  EXPECT_STREQ(record_->emptyString(), "");
  EXPECT_EQ(record_->reserved[2](), 0u);
}

}  // namespace
