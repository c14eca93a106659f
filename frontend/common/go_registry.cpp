// The registry values of the front end: string and binary values under the
// product's key of the current user (or of the machine).
#include <cstdio>
#include <cstring>

#include "frontend/common/go_program.h"
#include "frontend/shell/go_memory.h"
#include "platform/registry.h"

namespace {

// The key path, or false when a part is missing or empty or the path would
// not fit its 256 characters.
bool KeyPath(const char* maker, const char* title, const char* version, char (&path)[256]) {
  if (!maker || !title || !version || !*maker || !*title || !*version) return false;
  const int n = std::snprintf(path, sizeof path, "Software\\%s\\%s\\%s", maker, title, version);
  // snprintf returns the length the whole path needs without its terminator, so 255 is the longest
  // that fits. "Software" and the three separators take 11, which leaves 244 characters for the
  // three parts together; a longer path is refused, since a cut one would name a different key.
  return n > 0 && n < static_cast<int>(sizeof path);
}

int32_t Set(HKEY root, const char* maker, const char* title, const char* version, const char* name, DWORD type,
            const void* data, uint32_t length) {
  char path[256];
  // Arguments are checked before the key is created, so a refused call leaves no empty key behind.
  // Null data passes only with length 0, which stores an empty value.
  if (!KeyPath(maker, title, version, path) || (!data && length)) return 0;
  HKEY key = nullptr;
  // Opens the key if it exists and creates it otherwise, so a first write needs no separate
  // set-up. Only the right to set values is asked for.
  if (RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &key, nullptr) != 0)
    return 0;
  const LONG result = RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), length);
  // Closed before the result is looked at, so a failed write does not leak the handle.
  RegCloseKey(key);
  return result == 0 ? 1 : 0;
}

// Reads at most size bytes; *read gets what was read.
int32_t Get(HKEY root, const char* maker, const char* title, const char* version, const char* name, void* buffer,
            uint32_t size, uint32_t* read) {
  char path[256];
  if (!KeyPath(maker, title, version, path) || !buffer) return 0;
  HKEY key = nullptr;
  // Opens without creating: reading a value under a key that was never written fails and leaves
  // the registry unchanged.
  if (RegOpenKeyExA(root, path, 0, KEY_QUERY_VALUE, &key) != 0) return 0;
  // Goes in as the room in the buffer and comes back as the number of bytes stored there.
  DWORD bytes = size;
  // The type is not asked for, so a value of another type is read as raw bytes. A value larger
  // than the buffer is reported as an error, which ends as 0 below with *read untouched.
  const LONG result = RegQueryValueExA(key, name, nullptr, nullptr, static_cast<BYTE*>(buffer), &bytes);
  RegCloseKey(key);
  if (result != 0) return 0;
  *read = bytes;
  return 1;
}

int32_t GetString(HKEY root, const char* maker, const char* title, const char* version, const char* name,
                  char* buffer, uint32_t size) {
  uint32_t read = 0;
  // One byte is kept for the terminator: a stored text without one, or one
  // that fills the buffer, is refused rather than left open.
  if (!buffer || size == 0 || !Get(root, maker, title, version, name, buffer, size - 1, &read)) return 0;
  // read is at most size - 1, so this index stays inside the buffer. "Bob" is stored as 4 bytes
  // with its terminator and so needs a buffer of 5: the read fills 0 to 3 and this writes index 4.
  buffer[read] = '\0';
  return 1;
}

}  // namespace

int32_t goRegSetString(const char* maker, const char* title, const char* version, const char* name,
                       const char* text) {
  // The length counts the terminator, as REG_SZ data should. Null text is refused here, before
  // strlen could read it.
  return text ? Set(HKEY_CURRENT_USER, maker, title, version, name, REG_SZ, text,
                    static_cast<uint32_t>(std::strlen(text) + 1))
              : 0;
}

int32_t goRegGetString(const char* maker, const char* title, const char* version, const char* name, char* buffer,
                       uint32_t size) {
  return GetString(HKEY_CURRENT_USER, maker, title, version, name, buffer, size);
}

int32_t goRegSetBinary(const char* maker, const char* title, const char* version, const char* name,
                       const void* data, uint32_t length) {
  return Set(HKEY_CURRENT_USER, maker, title, version, name, REG_BINARY, data, length);
}

int32_t goRegGetBinary(const char* maker, const char* title, const char* version, const char* name, void* buffer,
                       uint32_t size) {
  // The count is dropped, so a stored value shorter than size still returns 1 and leaves the rest
  // of the buffer as it was. Callers that care should fill the buffer beforehand.
  uint32_t read = 0;
  return Get(HKEY_CURRENT_USER, maker, title, version, name, buffer, size, &read);
}

int32_t goRegSetMachineString(const char* maker, const char* title, const char* version, const char* name,
                              const char* text) {
  return text ? Set(HKEY_LOCAL_MACHINE, maker, title, version, name, REG_SZ, text,
                    static_cast<uint32_t>(std::strlen(text) + 1))
              : 0;
}

int32_t goRegGetMachineString(const char* maker, const char* title, const char* version, const char* name,
                              char* buffer, uint32_t size) {
  return GetString(HKEY_LOCAL_MACHINE, maker, title, version, name, buffer, size);
}

int32_t goRegSetMachineBinary(const char* maker, const char* title, const char* version, const char* name,
                              const void* data, uint32_t length) {
  return Set(HKEY_LOCAL_MACHINE, maker, title, version, name, REG_BINARY, data, length);
}

int32_t goRegGetMachineBinary(const char* maker, const char* title, const char* version, const char* name,
                              void* buffer, uint32_t size) {
  uint32_t read = 0;
  return Get(HKEY_LOCAL_MACHINE, maker, title, version, name, buffer, size, &read);
}

// The name comes first here, unlike in the calls above. It is stored unchecked; goGetLastPilot
// decides on reading whether it is usable.
int32_t goSetLastPilot(const char* name, const char* maker, const char* title, const char* version) {
  return goRegSetString(maker, title, version, "LastPlayerSaved", name);
}

char* goGetLastPilot(const char* maker, const char* title, const char* version) {
  auto* name = static_cast<char*>(goAlloc(GO_NAME_SIZE));
  // The order matters: the block is looked at only after a successful read, and the loop below
  // tests plain first, so unset memory is not scanned when the value is missing. The leading-dot
  // test covers ".", ".." and names such as ".hidden".
  bool plain = goRegGetString(maker, title, version, "LastPlayerSaved", name, GO_NAME_SIZE) && name[0] != '\0' &&
               name[0] != '.';
  // The name becomes a pilot file name: nothing that walks out of the folder.
  for (const char* p = name; plain && *p; ++p)
    if (*p == '/' || *p == '\\' || *p == ':') plain = false;
  // An accepted name passes to the caller, who then owns the block; a rejected one is freed here.
  if (plain) return name;
  goFree(name);
  return nullptr;
}
