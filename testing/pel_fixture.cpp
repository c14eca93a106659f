#include "testing/pel_fixture.h"

#include <cstdlib>

#include "platform/dib.h"
#include "platform/files.h"
#include "platform/gdi.h"
#include "platform/messages.h"

namespace qortest {

namespace {

template <typename F>
void* Entry(F* f) {
  return reinterpret_cast<void*>(f);
}

}  // namespace

void InstallSystemFunctions() {
  pelSetSystemFunctions(21, Entry(CreateDCA), Entry(CreatePalette), Entry(DeleteDC), Entry(DeleteObject),
                        Entry(DispatchMessageA), Entry(GetDC), Entry(GetSystemPaletteEntries),
                        Entry(PeekMessageA), Entry(PostMessageA), Entry(RealizePalette), Entry(ReleaseDC),
                        Entry(SelectPalette), Entry(SetDIBitsToDevice), Entry(StretchDIBits),
                        Entry(UnrealizeObject), Entry(_lopen), Entry(_lclose), Entry(_lcreat), Entry(_lread),
                        Entry(_lwrite), Entry(_llseek));
}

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
  InstallSystemFunctions();
  _pelInitSystem(std::malloc, std::free, PELLOADFILE);
  _pelSetBitsPerPixel(32);
  _pelInitRenderer();
}

void PelTest::TearDown() {
  _pelDebugOff();
  _pelRestoreAll();
}

}  // namespace qortest
