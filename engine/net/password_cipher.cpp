// The game password cipher. A hosted game's 32-byte password field is
// enciphered once; a player who wants to join enciphers the typed password
// the same way and compares the results. Nothing is ever deciphered: every
// machine only has to give the same bytes for the same text, so the pad text,
// the key text and the generator's constants must be the same on every peer.
// They are a setting (QOR_NET_CIPHER_PAD, QOR_NET_CIPHER_KEY and
// QOR_NET_CIPHER_LCG = "multiplier,increment,seed") whose defaults are the
// values below.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/net/lobby.h"
#include "pel/core/bytes.h"

namespace {

constexpr char kPad[] = "Qv7#mL2@xR9!pZ4$kT6&";
constexpr char kKey[] = "f3N8wQ1zL6vB0xR5mK9sT2yH7cJ4pD8e";
constexpr uint32_t kMultiplier = 1664525;
constexpr uint32_t kIncrement = 1013904223;
constexpr uint32_t kSeed = 0x5EED1234;
constexpr uint32_t kKeyWords = 18;

// The filler of a short text's unused bytes: from the field's next byte and
// the pad text's next character.
uint8_t Filler(uint8_t fieldByte, char padChar) {
  return static_cast<uint8_t>((fieldByte + static_cast<uint8_t>(padChar)) * 13 + 0x5B);
}

struct Tables {
  uint32_t key[kKeyWords];
  uint32_t s[4][256];
};

}  // namespace

namespace net {

CipherMaterial CipherSetting() {
  CipherMaterial m;
  std::memcpy(m.pad, kPad, sizeof m.pad);
  std::memset(m.key, 0, sizeof m.key);
  std::memcpy(m.key, kKey, sizeof kKey - 1);
  m.keyLength = sizeof kKey - 1;
  m.multiplier = kMultiplier;
  m.increment = kIncrement;
  m.seed = kSeed;
  if (const char* pad = std::getenv("QOR_NET_CIPHER_PAD"); pad && *pad) {
    // A shorter text is used in turn.
    const size_t n = std::strlen(pad);
    for (size_t i = 0; i < sizeof m.pad; ++i) m.pad[i] = pad[i % n];
  }
  if (const char* key = std::getenv("QOR_NET_CIPHER_KEY"); key && *key) {
    m.keyLength = static_cast<uint32_t>(std::min(std::strlen(key), sizeof m.key));
    std::memcpy(m.key, key, m.keyLength);
  }
  if (const char* lcg = std::getenv("QOR_NET_CIPHER_LCG"); lcg && *lcg) {
    char* end = nullptr;
    const unsigned long multiplier = std::strtoul(lcg, &end, 0);
    if (end && *end == ',') {
      const unsigned long increment = std::strtoul(end + 1, &end, 0);
      if (end && *end == ',') {
        const unsigned long seed = std::strtoul(end + 1, &end, 0);
        if (end && *end == '\0') {
          m.multiplier = static_cast<uint32_t>(multiplier);
          m.increment = static_cast<uint32_t>(increment);
          m.seed = static_cast<uint32_t>(seed);
        }
      }
    }
  }
  return m;
}

}  // namespace net

extern "C" {

void EncipherPassword_(uint8_t* field, uint32_t length) {
  if (!field) return;
  const net::CipherMaterial m = net::CipherSetting();

  // A short text: the bytes from its terminator on (taken as zeros, whatever
  // the buffer held) are filled from the field read from its start and the
  // pad text. A text that fills the field stays as it is.
  uint32_t textLength = 0;
  while (textLength < length && field[textLength]) ++textLength;
  if (textLength < length) {
    std::memset(field + textLength, 0, length - textLength);
    for (uint32_t i = textLength, j = 0; i < length; ++i, ++j) field[i] = Filler(field[j], m.pad[j % sizeof m.pad]);
  }

  // The key words from the key text (little-endian, the text used in turn),
  // and the tables from the generator, reset on every call.
  static thread_local Tables t;
  for (uint32_t w = 0; w < kKeyWords; ++w) {
    uint32_t word = 0;
    for (uint32_t b = 0; b < 4; ++b) word |= uint32_t{static_cast<uint8_t>(m.key[(4 * w + b) % m.keyLength])} << (8 * b);
    t.key[w] = word;
  }
  uint32_t state = m.seed;
  for (auto& table : t.s)
    for (uint32_t& entry : table) {
      state = state * m.multiplier + m.increment;
      entry = state ^ (state >> 15);
    }

  // Two words, one block, at a time: the left word mixed with the next key
  // word, the right word with the round function of it, the halves swapped.
  const uint32_t words = length / 4;
  uint32_t k = 0;
  for (uint32_t w = 0; w + 1 < words; w += 2) {
    uint32_t left = pelGet32(field + 4 * w);
    uint32_t right = pelGet32(field + 4 * w + 4);
    left ^= t.key[k];
    k = (k + 1) % kKeyWords;
    const uint32_t f =
        ((t.s[0][left >> 24] + t.s[1][(left >> 16) & 0xFF]) ^ t.s[2][(left >> 8) & 0xFF]) + t.s[3][left & 0xFF];
    right ^= f;
    pelPut32(field + 4 * w, right);
    pelPut32(field + 4 * w + 4, left);
  }
}

}  // extern "C"
