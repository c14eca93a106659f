/*
 * Finds resources in the directory a module carries and reads strings out of them. A lookup goes
 * from the module to its directory, then scans the entries linearly for type, name and language,
 * trying a list of languages in order of preference. The HRSRC handed out is the address of the
 * entry itself, and LoadResource returns the entry's own data pointer, so nothing is copied or
 * freed and both last only as long as the module. LoadStringA builds on the same lookup and
 * converts the text to Windows-1252.
 */
#include "platform/resources.h"

#include <dlfcn.h>
#include <link.h>
#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "platform/data_module.h"
#include "platform/resource_data.h"

namespace {

LANGID g_testLanguage = 0;

// The directory compiled into the module itself; a directory function that
// dlsym finds in one of the module's dependencies belongs to another library.
const platResourceDirectory* DirectoryOf(HMODULE module) {
  if (!module) return nullptr;
  // Modules loaded as data are asked first; the rest below calls code in the library, which needs
  // a real dlopen handle.
  if (const platResourceDirectory* dir = plat::DataModuleDirectory(module)) return dir;
  void* sym = ::dlsym(module, PLAT_RESOURCE_SYMBOL);
  if (!sym) return nullptr;
  Dl_info info;
  link_map* map = nullptr;
  if (!::dladdr(sym, &info) || !info.dli_fname || ::dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || !map ||
      !map->l_name || std::strcmp(map->l_name, info.dli_fname) != 0)
    return nullptr;
  platResourceDirectoryFn directory;
  static_assert(sizeof directory == sizeof sym);
  // Copies the bits because dlsym gives an object pointer and a function pointer is needed; the
  // assertion above makes sure the sizes agree.
  std::memcpy(&directory, &sym, sizeof directory);
  const platResourceDirectory* dir = directory();
  // Another version may lay its entries out differently, so it counts as no directory.
  return dir && dir->version == PLAT_RESOURCE_VERSION ? dir : nullptr;
}

// A key is either a small number carried in the pointer or a real string. The number must be ruled
// out first, since strcasecmp would read it as an address. A number never matches an entry that
// has a name, even one spelled with the same digits.
bool SameKey(const char* key, const char* name, uint32_t id) {
  if (IS_INTRESOURCE(key)) return !name && id == static_cast<uint32_t>(reinterpret_cast<uintptr_t>(key));
  return name && ::strcasecmp(key, name) == 0;
}

bool Matches(const platResourceEntry& e, const char* type, const char* name) {
  return SameKey(type, e.typeName, e.typeId) && SameKey(name, e.name, e.nameId);
}

const platResourceEntry* FindExact(const platResourceDirectory* dir, const char* type, const char* name,
                                   uint32_t language) {
  for (uint32_t i = 0; i < dir->count; ++i) {
    const platResourceEntry& e = dir->entries[i];
    if (e.language == language && Matches(e, type, name)) return &e;
  }
  return nullptr;
}

const platResourceEntry* FindAny(const platResourceDirectory* dir, const char* type, const char* name) {
  for (uint32_t i = 0; i < dir->count; ++i)
    if (Matches(dir->entries[i], type, name)) return &dir->entries[i];
  return nullptr;
}

HRSRC ToHandle(const platResourceEntry* e) {
  return reinterpret_cast<HRSRC>(const_cast<platResourceEntry*>(e));
}
const platResourceEntry* FromHandle(HRSRC r) { return reinterpret_cast<const platResourceEntry*>(r); }

// For a German user (0x0407) the order is 0x0407, 0x0007, neutral, 0x0409, 0x0009, and then the
// first match in the table, so a resource that exists in some language is always found.
const platResourceEntry* FindDefault(const platResourceDirectory* dir, const char* type, const char* name) {
  LANGID user = GetUserDefaultLangID();
  const LANGID order[] = {user, MAKELANGID(PRIMARYLANGID(user), SUBLANG_NEUTRAL), LANG_NEUTRAL,
                          MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT), LANG_ENGLISH};
  for (LANGID language : order)
    if (const platResourceEntry* e = FindExact(dir, type, name, language)) return e;
  return FindAny(dir, type, name);
}

// The Windows-1252 characters of the code points 0x80 to 0x9F.
constexpr uint16_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Units that are the same in both sets pass straight through; the others are looked up by
// position, so 0x2122 at index 25 gives 0x99. The zeros in the table mark unused bytes and never
// match, because unit 0 has already returned.
char ToAnsi(uint16_t unit) {
  if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return static_cast<char>(unit);
  for (int i = 0; i < 32; ++i)
    if (kCp1252High[i] == unit) return static_cast<char>(0x80 + i);
  return '?';
}

// Reads the low byte first, one byte at a time, so neither the alignment of the data nor the
// host's byte order matters.
uint16_t Unit(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

LANGID LanguageFromEnvironment() {
  const char* value = nullptr;
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    value = std::getenv(var);
    // The first variable that is not empty decides, even if its language is not in the table
    // below: LC_ALL=C gives English whatever LANG says.
    if (value && *value) break;
  }
  struct Known {
    const char* code;
    WORD primary;
  };
  static const Known kKnown[] = {{"de", LANG_GERMAN}, {"en", LANG_ENGLISH}, {"fr", LANG_FRENCH},
                                 {"es", 0x0A},        {"it", 0x10}};
  if (value)
    for (const Known& k : kKnown)
      if (::strncasecmp(value, k.code, 2) == 0) return MAKELANGID(k.primary, SUBLANG_DEFAULT);
  return MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT);
}

}  // namespace

HRSRC FindResourceA(HMODULE module, const char* name, const char* type) {
  // Name and type change places between the two functions.
  return FindResourceExA(module, type, name, LANG_NEUTRAL);
}

HRSRC FindResourceExA(HMODULE module, const char* type, const char* name, WORD language) {
  // A null name is MAKEINTRESOURCEA(0): id 0, the first message of a message
  // table. No type has id 0, so a null type finds nothing.
  const platResourceDirectory* dir = DirectoryOf(module);
  if (!dir) return nullptr;
  if (language == LANG_NEUTRAL) return ToHandle(FindDefault(dir, type, name));
  // A caller who names a language gets that one, its primary language or the neutral entry, never
  // an unrelated language as the default search may give.
  const LANGID order[] = {language, MAKELANGID(PRIMARYLANGID(language), SUBLANG_NEUTRAL), LANG_NEUTRAL};
  for (LANGID l : order)
    if (const platResourceEntry* e = FindExact(dir, type, name, l)) return ToHandle(e);
  return nullptr;
}

HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
  const platResourceEntry* e = FromHandle(resource);
  return e ? const_cast<unsigned char*>(e->data) : nullptr;
}

void* LockResource(HGLOBAL data) { return data; }

DWORD SizeofResource(HMODULE module, HRSRC resource) {
  const platResourceEntry* e = FromHandle(resource);
  return e ? e->size : 0;
}

// Calls back in table order. FALSE means either that nothing matched or that the callback stopped
// the walk.
BOOL EnumResourceLanguagesA(HMODULE module, const char* type, const char* name, ENUMRESLANGPROCA callback,
                            LONG_PTR param) {
  const platResourceDirectory* dir = DirectoryOf(module);
  if (!dir || !callback) return FALSE;
  bool any = false;
  for (uint32_t i = 0; i < dir->count; ++i) {
    const platResourceEntry& e = dir->entries[i];
    if (!Matches(e, type, name)) continue;
    any = true;
    if (!callback(module, type, name, static_cast<WORD>(e.language), param)) return FALSE;
  }
  return any ? TRUE : FALSE;
}

int LoadStringA(HMODULE module, UINT id, char* buffer, int bufferMax) {
  if (!buffer || bufferMax <= 0) return 0;
  buffer[0] = 0;
  // String ids are 16-bit: the high word of the argument plays no part.
  id &= 0xFFFF;
  // Strings come in blocks of 16, numbered from 1: id 100 is in block 100 / 16 + 1 = 7, at index
  // 100 % 16 = 4.
  HRSRC block = FindResourceA(module, MAKEINTRESOURCEA(id / 16 + 1), RT_STRING);
  if (!block) return 0;
  const platResourceEntry* e = FromHandle(block);
  const unsigned char* p = e->data;
  const unsigned char* end = e->data + e->size;
  // Each string is a 16-bit length and then that many units with no terminator, so the earlier
  // ones must be stepped over. Both checks keep p within the block, and a block that ends early
  // gives 0 with the buffer left empty.
  for (UINT index = 0;; ++index) {
    if (end - p < 2) return 0;
    uint32_t length = Unit(p);
    p += 2;
    if (static_cast<size_t>(end - p) < length * 2u) return 0;
    if (index == id % 16) {
      // A character beyond 16 bits is a pair of surrogate units and becomes
      // one '?'.
      int n = 0;
      // Stops at bufferMax - 1 to leave room for the terminator; longer text is cut, and the
      // result counts the characters without the terminator.
      for (uint32_t u = 0; u < length && n < bufferMax - 1; ++u) {
        const uint16_t unit = Unit(p + 2 * u);
        if (unit >= 0xD800 && unit < 0xDC00 && u + 1 < length) {
          const uint16_t next = Unit(p + 2 * (u + 1));
          // Skips the second half of the pair; the first half, still in unit, yields the '?'.
          if (next >= 0xDC00 && next < 0xE000) ++u;
        }
        buffer[n++] = ToAnsi(unit);
      }
      buffer[n] = 0;
      return n;
    }
    p += length * 2;
  }
}

LANGID GetUserDefaultLangID(void) {
  // Zero means no test language is set; the environment is then read again at each call.
  return g_testLanguage ? g_testLanguage : LanguageFromEnvironment();
}

LANGID GetSystemDefaultLangID(void) { return GetUserDefaultLangID(); }

namespace plat {

char AnsiFromUnit(uint16_t unit) { return ToAnsi(unit); }


void SetLanguageForTesting(LANGID language) { g_testLanguage = language; }

HMODULE ModuleContaining(const void* address) {
  if (HMODULE data = DataModuleContaining(address)) return data;
  Dl_info info;
  if (!address || !::dladdr(address, &info) || !info.dli_fname) return nullptr;
  // The library holding the caller's code stays loaded while that code runs,
  // so its handle stays valid after this extra reference is dropped.
  void* handle = ::dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
  // RTLD_NOLOAD finds only a library already loaded, but still adds a reference, which is given
  // back here.
  if (handle) ::dlclose(handle);
  return static_cast<HMODULE>(handle);
}

// The pointer must be the very start of a resource's data, as LockResource gives it; an address
// further in yields 0.
DWORD ResourceSizeAt(const void* data) {
  const platResourceDirectory* dir = DirectoryOf(ModuleContaining(data));
  if (!dir) return 0;
  for (uint32_t i = 0; i < dir->count; ++i)
    if (dir->entries[i].data == data) return dir->entries[i].size;
  return 0;
}

}  // namespace plat
