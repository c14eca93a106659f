// Stand-in for the start-up's data library record and the resource access:
// FILE resources and string-table texts straight from the library's module,
// without the front end's own choice of language.
#include <cstring>

#include "engine/loader/loader.h"
#include "frontend/shell/go_memory.h"
#include "frontend/shell/go_neighbours.h"
#include "platform/resources.h"

pelDataFileRecord* goDataFile = nullptr;

HMODULE goDataModule() { return goDataFile ? goDataFile->module : nullptr; }

const void* goFindFileResource(HMODULE module, const char* name, uint32_t* bytes) {
  if (bytes) *bytes = 0;
  if (!module || !name) return nullptr;
  HRSRC found = FindResourceA(module, name, "FILE");
  if (!found) return nullptr;
  HGLOBAL data = LoadResource(module, found);
  const void* p = data ? LockResource(data) : nullptr;
  if (p && bytes) *bytes = SizeofResource(module, found);
  return p;
}

const char* goGetString(HMODULE module, int32_t id) {
  if (!module || id < 0) return nullptr;
  char text[1024];
  const int length = LoadStringA(module, static_cast<UINT>(id), text, sizeof text);
  if (length <= 0) return nullptr;
  auto* copy = static_cast<char*>(goAlloc(static_cast<uint32_t>(length) + 1));
  std::memcpy(copy, text, static_cast<size_t>(length));
  return copy;
}
