#include "tools/library_setup.h"

#include <cstdio>

#include "engine/loader/loader.h"
#include "engine/objects/startup.h"
#include "pel/pel.h"

namespace qortool {

void SetUpLibrary(int32_t bitsPerPixel) {
  // The depth and the render-function set first: the engine's set-up keeps
  // them and builds the renderer's tables for that depth.
  _pelSetBitsPerPixel(bitsPerPixel);
  _pelSetRenderFunctions(bitsPerPixel == 8 ? 0 : 1);
  _mvInitialiseTheThreeDeeLibrary();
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
