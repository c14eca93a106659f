// The current pixel format of window surfaces and textures: one of the
// framework's two built-in formats, chosen by devChoosePixelFormat and
// switched while a full-screen mode is set. Every device plug-in that draws
// through software surfaces keeps it this way.
#include "devices/software/software.h"
#include "platform/gdi.h"

namespace soft {

namespace {

const pelDisplayMode* g_pixelFormat;
const pelDisplayMode* g_savedPixelFormat;

}  // namespace

const pelDisplayMode* CurrentPixelFormat() { return g_pixelFormat ? g_pixelFormat : &dev::pixelFormat32; }

bool PixelFormatChosen() { return g_pixelFormat != nullptr; }

void ChoosePixelFormat(pelDeviceRecord*, int32_t depth) {
  if (depth == 0) {
    HDC screen = GetDC(nullptr);
    depth = GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
  }
  g_pixelFormat = depth == 8 ? &dev::pixelFormat8 : &dev::pixelFormat32;
}

void UsePixelFormatOfMode(uint32_t depth) {
  if (!g_savedPixelFormat) g_savedPixelFormat = g_pixelFormat;
  g_pixelFormat = depth == 8 ? &dev::pixelFormat8 : &dev::pixelFormat32;
}

void UseSavedPixelFormat() {
  if (!g_savedPixelFormat) return;
  g_pixelFormat = g_savedPixelFormat;
  g_savedPixelFormat = nullptr;
}

void ForgetPixelFormat() { g_pixelFormat = g_savedPixelFormat = nullptr; }

}  // namespace soft
