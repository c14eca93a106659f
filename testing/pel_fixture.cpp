#include "testing/pel_fixture.h"

#include "engine/objects/startup.h"

namespace qortest {

int BlockCount(int32_t area) {
  int n = 0;
  for (void* b = _pelMemGetArea(static_cast<uintptr_t>(area)); b; b = _pelMemGetArea(reinterpret_cast<uintptr_t>(b)))
    ++n;
  return n;
}

void PelTest::SetUp() {
  _pelRestoreAll();
  // A freshly loaded library: the 8-bit render functions, and the generic
  // filler not yet installed, so that the renderer initialisation installs it.
  _pelSetRenderFunctions(0);
  pelGenericFillerSaved = {};
  _pelSetBitsPerPixel(32);
  _mvInitialiseTheThreeDeeLibrary();
}

void PelTest::TearDown() {
  _pelDebugOff();
  _pelRestoreAll();
}

}  // namespace qortest
