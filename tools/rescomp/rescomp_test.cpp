/*
 * Checks parsing and source output through the public header alone. The descriptions are short
 * texts inside the tests, and the resulting data is compared byte by byte, which pins down the
 * layout of items and string blocks. Files that a description names are first written into a
 * temporary folder, which is then passed as baseDir. Failing input is run from a table of texts
 * and exact messages.
 */
#include "tools/rescomp/rescomp.h"

#include <gtest/gtest.h>

#include "testing/temp_dir.h"

namespace {

using rescomp::Description;
using rescomp::Resource;

// Ids are compared in decimal form, so "1" matches both the id 1 and a name "1". Returns null when
// nothing fits; the pointer refers into d and must not outlive it.
const Resource* Find(const Description& d, const std::string& type, const std::string& name, uint32_t lang) {
  for (const Resource& r : d.resources) {
    std::string t = r.type.isId ? std::to_string(r.type.id) : r.type.name;
    std::string n = r.name.isId ? std::to_string(r.name.id) : r.name.name;
    if (t == type && n == name && r.language == lang) return &r;
  }
  return nullptr;
}

// Keeps zero bytes, provided the caller gave std::string a length; a bare literal would stop at
// the first zero.
std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// The lines are not in sorted order: message 0 comes after message 1 and after VOLUME, so the
// checks by index at the end depend on the sort.
TEST(ResourceCompiler, ItemsTypesNamesAndLanguages) {
  qortest::TempDir dir;
  dir.Write("pic.raw", std::string("\x01\x02\x00\x03", 4));
  Description d;
  std::string error;
  ASSERT_TRUE(rescomp::Parse("# a comment\n"
                             "resource FILE \"Hello.txt\" data \"hi\" # trailing comment\n"
                             "resource FILE pic.raw file \"pic.raw\"\n"
                             "language 9\n"
                             "resource MESSAGE_TABLE 1 text \"Go\" text \"go.wav\"\n"
                             "resource VOLUME 3 u32 25 u16 0x1234 u8 255\n"
                             "resource MESSAGE_TABLE 0 text \"Tally\" text \"primary1.wav\"\n"
                             "language 0x0C\n"
                             "resource MESSAGE_TABLE 1 text \"Allez\\x21\" text \"\"\n"
                             "resource MESSAGE_TABLE 2 ansi \"Précis € œ\" text \"\"\n",
                             dir.path(), &d, &error))
      << error;
  ASSERT_EQ(d.resources.size(), 7u);
  // Names are kept in capitals; numbers are ids.
  ASSERT_NE(Find(d, "FILE", "HELLO.TXT", 0), nullptr);
  EXPECT_EQ(Find(d, "FILE", "HELLO.TXT", 0)->data, Bytes("hi"));
  EXPECT_EQ(Find(d, "FILE", "PIC.RAW", 0)->data, Bytes(std::string("\x01\x02\x00\x03", 4)));
  // Two text items, each with its own zero: 2 + 1 + 6 + 1 = 10 bytes.
  EXPECT_EQ(Find(d, "MESSAGE_TABLE", "1", 9)->data, Bytes(std::string("Go\0go.wav\0", 10)));
  // The escape \x21 becomes the exclamation mark, and the empty text still adds its zero byte.
  EXPECT_EQ(Find(d, "MESSAGE_TABLE", "1", 12)->data, Bytes(std::string("Allez!\0\0", 8)));
  // Windows-1252: Latin-1 as it stands, the euro sign and the oe ligature
  // from the 0x80 row.
  EXPECT_EQ(Find(d, "MESSAGE_TABLE", "2", 12)->data, Bytes(std::string("Pr\xE9" "cis \x80 \x9C\0\0", 12)));
  ASSERT_NE(Find(d, "MESSAGE_TABLE", "0", 9), nullptr) << "a message table numbers its messages from 0";
  EXPECT_EQ(Find(d, "MESSAGE_TABLE", "0", 9)->data, Bytes(std::string("Tally\0primary1.wav\0", 19)));
  // 25 takes four bytes, 0x1234 two and 255 one, with no padding between them.
  EXPECT_EQ(Find(d, "VOLUME", "3", 9)->data, Bytes(std::string("\x19\0\0\0\x34\x12\xFF", 7)));
  EXPECT_EQ(d.files, std::vector<std::string>{dir.path() + "/pic.raw"});
  // Sorted by type (ids first), name and language.
  EXPECT_EQ(d.resources[0].type.name, "FILE");
  // Places 0 and 1 hold the FILE resources, so the message table starts at 2.
  EXPECT_EQ(d.resources[2].name.id, 0u);
  EXPECT_EQ(d.resources[3].language, 9u);
  EXPECT_EQ(d.resources[4].language, 12u);
}

// Ids 17 and 31 share block 2, id 5 falls into block 1 and id 32 into block 3, so four strings
// make three resources.
TEST(ResourceCompiler, StringTablesBecomeBlocksOfSixteen) {
  Description d;
  std::string error;
  ASSERT_TRUE(rescomp::Parse("language 7\nstring 17 \"Matériel\"\nstring 31 \"x\"\nstring 5 \"\"\n"
                             "string 32 \"\\xF0\\x9F\\x98\\x80\"\n",
                             ".", &d, &error))
      << error;
  ASSERT_EQ(d.resources.size(), 3u);
  const Resource* block2 = Find(d, "6", "2", 7);
  ASSERT_NE(block2, nullptr);
  // Entry 1 (id 17): 8 units, 'é' as one unit; entry 15 (id 31): "x"; the
  // other entries are empty.
  std::vector<uint8_t> want;
  auto unit = [&](uint16_t u) {
    want.push_back(static_cast<uint8_t>(u));
    want.push_back(static_cast<uint8_t>(u >> 8));
  };
  unit(0);
  unit(8);
  for (uint16_t u : std::initializer_list<uint16_t>{'M', 'a', 't', 0xE9, 'r', 'i', 'e', 'l'}) unit(u);
  // Slots 2 to 14, for the ids 18 to 30.
  for (int i = 2; i < 15; ++i) unit(0);
  unit(1);
  unit('x');
  EXPECT_EQ(block2->data, want);
  // A character beyond 16 bits becomes a surrogate pair.
  const Resource* block3 = Find(d, "6", "3", 7);
  ASSERT_NE(block3, nullptr);
  // Length 2, then D83D and DE00, each with its low byte first.
  EXPECT_EQ(std::vector<uint8_t>(block3->data.begin(), block3->data.begin() + 6),
            (std::vector<uint8_t>{2, 0, 0x3D, 0xD8, 0x00, 0xDE}));
  ASSERT_NE(Find(d, "6", "1", 7), nullptr);
  // Id 5 has an empty text, so the block is 16 zero lengths of 2 bytes each.
  EXPECT_EQ(Find(d, "6", "1", 7)->data.size(), 32u);
}

// The last case has no line prefix, since duplicates are looked for after all lines are read. The
// byte \x81 fails as UTF-8 before the code page is consulted, because it can only continue a
// character.
TEST(ResourceCompiler, ErrorsNameTheLine) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"bogus 1", "line 1: unknown directive bogus"},
      {"\nresource FILE a data \"x", "line 2: unterminated text"},
      {"resource FILE a", "line 1: a resource needs at least one item"},
      {"resource FILE a blob \"x\"", "line 1: unknown item blob"},
      {"resource 0 a data \"x\"", "line 1: type ids run from 1 to 65535"},
      {"resource FILE 65536 data \"x\"", "line 1: name is too large: 65536"},
      {"resource FILE a u8 256", "line 1: u8 is too large: 256"},
      {"resource FILE a u32 twelve", "line 1: u32 must be a number: twelve"},
      {"resource FILE a file \"missing.bin\"", "line 1: cannot read ./missing.bin"},
      {"resource FILE a data \"\\q\"", "line 1: unknown escape \\q"},
      {"language 70000", "line 1: language is too large: 70000"},
      {"string 3 \"a\"\nstring 3 \"b\"", "line 2: string 3 is given twice"},
      {"string 3 \"\\xFF\"", "line 1: text is not valid UTF-8"},
      {"resource 5 1 ansi \"Ł\"", "line 1: text has a character outside Windows-1252"},
      {"resource 5 1 ansi \"\\x81\"", "line 1: text is not valid UTF-8"},
      {"string 3 plain", "line 1: string text must be a quoted text"},
      {"resource FILE a data \"x\"\nresource file A data \"y\"", "resource FILE A is given twice for language 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Description d;
    std::string error;
    EXPECT_FALSE(rescomp::Parse(c.text, ".", &d, &error));
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace

namespace {

TEST(ResourceCompiler, LargeFilesAreEmbeddedByTheAssembler) {
  qortest::TempDir dir;
  // Exactly the limit, which already counts as large.
  dir.Write("big.bin", std::string(rescomp::kEmbedFromFile, 'x'));
  dir.Write("small.bin", "abc");
  rescomp::Description d;
  std::string error;
  ASSERT_TRUE(rescomp::Parse("resource FILE BIG file \"big.bin\"\nresource FILE SMALL file \"small.bin\"\n"
                             "resource FILE JOINED file \"big.bin\" u8 1\n",
                             dir.path(), &d, &error))
      << error;
  const std::string source = rescomp::EmitSource(d, "x.qrc");
  // The first and the last find land on the same place, so there is no second .incbin. JOINED
  // holds the big file too, but with a byte after it, so it is written as a list.
  EXPECT_EQ(source.find(".incbin"), source.rfind(".incbin"));  // the big file alone
  EXPECT_NE(source.find(dir.Join("big.bin")), std::string::npos);
  EXPECT_NE(source.find("97, 98, 99"), std::string::npos);     // small ones stay byte lists
}

}  // namespace
