// A data library for the tests, standing in for the front end's: it fills the
// record's operations and serves its resources.
#include <cstdlib>

#include "engine/loader/loader.h"
#include "platform/resources.h"

namespace {

uintptr_t Zero() { return 0; }

const void* FindFile(pelDataFileRecord* record, const char* name) {
  HRSRC resource = FindResourceA(record->module, name, "FILE");
  return resource ? LockResource(LoadResource(record->module, resource)) : nullptr;
}

const char* EmptyString() {
  static char empty[4];
  empty[0] = 0;
  return empty;
}

const char* LoadString(pelDataFileRecord* record, int32_t id) {
  static char ring[8][256];
  static int next = 0;
  next = (next + 1) % 8;
  LoadStringA(record->module, static_cast<UINT>(id), ring[next], sizeof ring[next]);
  return ring[next];
}

int32_t Release(pelDataFileRecord*) { return 0; }

}  // namespace

extern "C" __attribute__((visibility("default"))) const char* _Init(pelDataFileRecord* record, intptr_t) {
  if (!record->libraryTable) return "3DW Vtbl Not Given";
  record->init = _Init;
  record->release = Release;
  for (auto& op : record->reserved) op = Zero;
  record->findFile = FindFile;
  record->emptyString = EmptyString;
  record->loadString = LoadString;
  return nullptr;
}

extern "C" __attribute__((visibility("default"))) int32_t _Release(pelDataFileRecord* record) {
  // Tells the tests, which outlive this library, that the engine called it.
  setenv("QOR_DATAFILE_TEST_RELEASED", record->name, 1);
  return 0;
}
