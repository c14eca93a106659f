// Screenshots: the picture on the current screen saved as an uncompressed
// 32-bit Targa file, first row at the top, through the 3D library's file
// functions.
#include <cstring>
#include <vector>

#include "engine/view/render/renderer.h"
#include "pel/core/memory.h"
#include "pel/display/screen.h"
#include "pel/io/files.h"

namespace {

constexpr uint32_t kHeaderBytes = 18;
constexpr uint32_t kShotsKept = 100;

void Put16(uint8_t* at, uint32_t v) {
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

extern "C" {

uint32_t rendererShotCounter;

void rendererSaveScreenshot_(const char* name) {
  const uint32_t width = pelScreen.width, height = pelScreen.height;
  uint8_t header[kHeaderBytes] = {};
  header[2] = 2;  // uncompressed true colour
  Put16(header + 12, width);
  Put16(header + 14, height);
  header[16] = 32;
  header[17] = 0x20;  // first row at the top

  char numbered[16];
  if (!name) {
    // The library's %X writes eight upper-case hexadecimal digits.
    const char* text = pelFormatDebug("%X.tga", rendererShotCounter);
    std::strncpy(numbered, text ? text : "", sizeof numbered - 1);
    numbered[sizeof numbered - 1] = 0;
    name = numbered;
    ++rendererShotCounter;
  }
  if (rendererShotCounter >= kShotsKept) rendererShotCounter = 0;

  // Created afresh, so that a shot over a longer old file leaves none of it.
  const pelHandle file = _pelFCreate(name);
  if (!file) return;
  _pelFWrite(file, header, kHeaderBytes);
  // One row at the screen's width, the pixels stored little-endian.
  std::vector<uint8_t> row(size_t{width} * 4);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const auto p = static_cast<uint32_t>(PELGETPIXEL(static_cast<int32_t>(x), static_cast<int32_t>(y)));
      for (int k = 0; k < 4; ++k) row[size_t{x} * 4 + static_cast<size_t>(k)] = static_cast<uint8_t>(p >> (8 * k));
    }
    _pelFWrite(file, row.data(), static_cast<uint32_t>(row.size()));
  }
  _pelFClose(file);
}

}  // extern "C"
