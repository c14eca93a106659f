// The front end's access to the data library: texts of its string table and
// the bytes of its FILE resources, looked up in the user's language.
#include <cstring>

#include "engine/loader/loader.h"
#include "frontend/shell/go_memory.h"
#include "frontend/shell/go_neighbours.h"
#include "platform/resources.h"

pelDataFileRecord* goDataFile = nullptr;

namespace {

// The text ring: a fetched text stays valid until eight more are fetched.
constexpr int kRingSize = 8;
char* ring[kRingSize] = {};
int ringIndex = 0;

}  // namespace

HMODULE goDataModule() { return goDataFile ? goDataFile->module : nullptr; }

LANGID goChooseLanguage() {
  const LANGID user = GetUserDefaultLangID();
  const WORD primary = PRIMARYLANGID(user);
  // The library holds German, English and French; the resources module falls
  // back from a sublanguage to the neutral one itself.
  return primary == LANG_GERMAN || primary == LANG_ENGLISH || primary == LANG_FRENCH ? user
                                                                                      : MAKELANGID(LANG_ENGLISH, 0);
}

const void* goFindFileResource(HMODULE module, const char* name, uint32_t* bytes) {
  if (bytes) *bytes = 0;
  if (!module || !name) return nullptr;
  HRSRC found = FindResourceExA(module, "FILE", name, goChooseLanguage());
  if (!found) return nullptr;
  HGLOBAL data = LoadResource(module, found);
  const void* p = data ? LockResource(data) : nullptr;
  if (p && bytes) *bytes = SizeofResource(module, found);
  return p;
}

const char* goGetString(HMODULE module, int32_t id) {
  if (!module || id < 0 || id > 0xFFFF) return nullptr;
  HRSRC found = FindResourceExA(module, RT_STRING, MAKEINTRESOURCEA(id / 16 + 1), goChooseLanguage());
  HGLOBAL data = found ? LoadResource(module, found) : nullptr;
  const auto* block = static_cast<const uint8_t*>(data ? LockResource(data) : nullptr);
  // A missing block has no text: none, rather than whatever the ring held.
  if (!block) return nullptr;
  const uint32_t size = SizeofResource(module, found);

  // Step over the entries before ours; the block is read only as far as it
  // reaches.
  uint32_t at = 0;
  uint32_t length = 0;
  for (int32_t entry = 0;; ++entry) {
    if (at + 2 > size) return nullptr;
    length = static_cast<uint32_t>(block[at] | (block[at + 1] << 8));
    at += 2;
    if (entry == id % 16) break;
    at += 2 * length;
  }
  if (at + 2 * length > size) length = (size - at) / 2;

  ringIndex = (ringIndex + 1) % kRingSize;
  if (ring[ringIndex]) goFree(ring[ringIndex]);
  ring[ringIndex] = nullptr;
  if (length == 0) return nullptr;

  auto* text = static_cast<char*>(goAlloc(length + 1));
  for (uint32_t i = 0; i < length; ++i)
    text[i] = plat::AnsiFromUnit(static_cast<uint16_t>(block[at + 2 * i] | (block[at + 2 * i + 1] << 8)));
  text[length] = '\0';
  ring[ringIndex] = text;
  return text;
}

void goResetStringRing() {
  for (char*& slot : ring) slot = nullptr;
  ringIndex = 0;
}
