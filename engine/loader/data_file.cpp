// The front end's data library.
#include <cstdlib>
#include <cstring>

#include "engine/loader/loader.h"
#include "pel/core/library_table.h"
#include "platform/dynlib.h"

pelDataFileRecord* _pelGetDataFile(const char* fileName) {
  HMODULE module = LoadLibraryA(fileName);
  if (!module) return nullptr;
  auto init = reinterpret_cast<pelDataFileInitFn>(GetProcAddress(module, "_Init"));
  size_t length = std::strlen(fileName);
  auto* record = init ? static_cast<pelDataFileRecord*>(std::malloc(sizeof(pelDataFileRecord) + length + 1)) : nullptr;
  if (!record) {
    FreeLibrary(module);
    return nullptr;
  }
  std::memset(record, 0, sizeof *record);
  record->module = module;
  record->name = reinterpret_cast<char*>(record + 1);
  std::memcpy(record->name, fileName, length + 1);
  record->libraryTable = pelLibraryTable;
  if (init(record, 0)) {
    // A library that refused the record is of no further use: unload it and
    // free the record rather than leave both behind.
    FreeLibrary(module);
    std::free(record);
    return nullptr;
  }
  record->release = pelReleaseDataFile;
  return record;
}

int32_t pelReleaseDataFile(pelDataFileRecord* record) {
  if (auto release = reinterpret_cast<pelDataFileReleaseFn>(GetProcAddress(record->module, "_Release")))
    release(record);
  FreeLibrary(record->module);
  std::free(record);
  return 0;
}
