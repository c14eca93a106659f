#include "tools/library_setup.h"

#include <cstdio>
#include <cstdlib>

#include "engine/loader/loader.h"

#include "pel/pel.h"
#include "platform/dib.h"
#include "platform/files.h"
#include "platform/gdi.h"
#include "platform/messages.h"

namespace qortool {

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

void SetUpLibrary(int32_t bitsPerPixel) {
  InstallSystemFunctions();
  _pelInitSystem(std::malloc, std::free, PELLOADFILE);
  _pelSetBitsPerPixel(bitsPerPixel);
  _pelSetRenderFunctions(bitsPerPixel == 8 ? 0 : 1);
  _pelInitRenderer();
}

pelDeviceRecord* OpenDevice(const std::string& file, HWND window, const char* program) {
  pelDeviceRecord* found = nullptr;
  _pelResetGetNextDevice();
  while (pelDeviceRecord* r = _pelGetNextDevice(nullptr)) {
    if (!found && file == r->fileName) found = r;
    else pelCloseDevice(r);
  }
  if (!found) return nullptr;
  if (const char* error = pelOpenDevice(found, window)) {
    std::fprintf(stderr, "%s: %s\n", program, error);
    pelCloseDevice(found);
    return nullptr;
  }
  return found;
}

}  // namespace qortool
