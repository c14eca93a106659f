// The front end's data library: its resources (pictures, fonts, interface
// sounds, mission description texts and the string table) and the two
// exports that fill and clean up the engine's record of it.
#include <cstdlib>
#include <cstring>

#include "engine/loader/loader.h"
#include "platform/resources.h"

namespace {

// The library's own string ring: a loaded text stays valid until eight more
// have been loaded.
constexpr int kRingSize = 8;
char* ring[kRingSize] = {};
int ringIndex = 0;

uintptr_t Nothing() { return 0; }

const void* FindFile(pelDataFileRecord* record, const char* name) {
  if (!record || !name) return nullptr;
  HRSRC resource = FindResourceA(record->module, name, "FILE");
  HGLOBAL data = resource ? LoadResource(record->module, resource) : nullptr;
  return data ? LockResource(data) : nullptr;
}

const char* EmptyString() {
  static uint32_t empty;
  empty = 0;
  return reinterpret_cast<const char*>(&empty);
}

const char* LoadString(pelDataFileRecord* record, int32_t id) {
  // Grows the buffer by 16 bytes until the text is shorter than the buffer
  // minus one: then nothing was cut.
  int size = 16;
  char* buffer = nullptr;
  int length = 0;
  for (;;) {
    buffer = static_cast<char*>(std::malloc(static_cast<size_t>(size)));
    if (!buffer) return nullptr;
    length = LoadStringA(record->module, static_cast<UINT>(id), buffer, size);
    if (length < size - 1) break;
    std::free(buffer);
    size += 16;
  }
  ringIndex = (ringIndex + 1) % kRingSize;
  std::free(ring[ringIndex]);
  ring[ringIndex] = static_cast<char*>(std::malloc(static_cast<size_t>(length) + 1));
  if (ring[ringIndex]) {
    std::memcpy(ring[ringIndex], buffer, static_cast<size_t>(length));
    ring[ringIndex][length] = '\0';
  }
  std::free(buffer);
  return ring[ringIndex];
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t _Release(pelDataFileRecord*) {
  for (char*& text : ring) {
    std::free(text);
    text = nullptr;
  }
  return 0;
}

extern "C" __attribute__((visibility("default"))) const char* _Init(pelDataFileRecord* record, intptr_t) {
  if (!record->libraryTable) return "3DW Vtbl Not Given";
  record->init = _Init;
  record->release = _Release;
  for (auto& op : record->reserved) op = Nothing;
  record->findFile = FindFile;
  record->emptyString = EmptyString;
  record->loadString = LoadString;
  return nullptr;
}
