// A data library for the tests whose _Init refuses every record.
#include "engine/loader/loader.h"

extern "C" __attribute__((visibility("default"))) const char* _Init(pelDataFileRecord*, intptr_t) {
  return "refused";
}
