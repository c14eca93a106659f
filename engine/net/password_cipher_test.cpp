// The game password cipher: its output is frozen (peers of every build must
// agree), a short text's unused bytes do not matter, a text fills at most
// the field, and the material is a setting.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/net/lobby.h"

namespace {

std::string Enciphered(const std::string& text, uint8_t filler = 0) {
  uint8_t field[32];
  std::memset(field, filler, sizeof field);
  std::memcpy(field, text.data(), std::min<size_t>(text.size(), 32));
  if (text.size() < 32) field[text.size()] = 0;
  EncipherPassword_(field, sizeof field);
  std::string hex;
  for (uint8_t b : field) {
    char two[3];
    std::snprintf(two, sizeof two, "%02x", b);
    hex += two;
  }
  return hex;
}

TEST(PasswordCipher, GoldenVectors) {
  struct Case {
    const char* text;
    const char* field;
  };
  const Case cases[] = {
      {"", "d47f3f4f1e6a681a7e66284404d47172c8d06a6886a96f0b2596da4bd44fb7ae"},
      {"secret", "927f1dbb15562d4acd8d15815abd34611a221895cd51a5144954d6e4e0dfd5d0"},
      {"0123456789abcdef0123456789ABCDEF", "0795c7ec56027c0befc1d1774f6850188d1952e27c07447143f5dfb908411377"},
      // A longer text fills the field and loses the rest.
      {"0123456789abcdef0123456789ABCDEFghijklmn",
       "0795c7ec56027c0befc1d1774f6850188d1952e27c07447143f5dfb908411377"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Enciphered(c.text), c.field) << '"' << c.text << '"';
    EXPECT_EQ(Enciphered(c.text), Enciphered(c.text));
  }
}

TEST(PasswordCipher, BytesBehindTheTerminatorDoNotMatter) {
  EXPECT_EQ(Enciphered("secret", 0xAB), Enciphered("secret", 0));
  EXPECT_EQ(Enciphered("", 0x55), Enciphered("", 0));
  EXPECT_NE(Enciphered("secret"), Enciphered("secreT"));
}

TEST(PasswordCipher, TheMaterialIsASettingWithTheFrozenDefault) {
  const std::string frozen = Enciphered("secret");
  setenv("QOR_NET_CIPHER_KEY", "another key", 1);
  const std::string otherKey = Enciphered("secret");
  unsetenv("QOR_NET_CIPHER_KEY");
  setenv("QOR_NET_CIPHER_LCG", "69069,1,12345", 1);
  const std::string otherGenerator = Enciphered("secret");
  setenv("QOR_NET_CIPHER_LCG", "not three numbers", 1);  // refused: the default holds
  const std::string badGenerator = Enciphered("secret");
  unsetenv("QOR_NET_CIPHER_LCG");
  setenv("QOR_NET_CIPHER_PAD", "pad", 1);
  const std::string otherPad = Enciphered("secret");
  unsetenv("QOR_NET_CIPHER_PAD");
  EXPECT_NE(otherKey, frozen);
  EXPECT_NE(otherGenerator, frozen);
  EXPECT_EQ(badGenerator, frozen);
  EXPECT_NE(otherPad, frozen);
  EXPECT_EQ(Enciphered("secret"), frozen);
}

}  // namespace
