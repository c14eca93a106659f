/*
 * Builds and copies display modes, derives the channel shifts that turn a colour into a pixel, and
 * collects a device's usable modes. Filling a mode replaces its name but leaves its next pointer
 * alone, so a mode already in a list stays there.
 */
#include <bit>
#include <cstring>

#include "devices/framework/framework.h"

namespace dev {

pelDisplayMode pixelFormat8;
pelDisplayMode pixelFormat32;

namespace {

// One past the highest set bit of a mask without gaps: 0xF800 has 11 zeros below 5 ones, giving
// 16. An empty mask gives 0.
int32_t TopOfMask(uint32_t mask) {
  return mask ? std::countr_zero(mask) + std::popcount(mask) : 0;
}

bool Rename(const uintptr_t* table, pelDisplayMode* mode) {
  Free(table, mode->name);
  mode->name = FormatText(table, "%dx%d (%d Bit)", static_cast<int>(mode->width), static_cast<int>(mode->height),
                          static_cast<int>(mode->depth));
  return mode->name != nullptr;
}

pelDisplayMode* Target(const uintptr_t* table, pelDisplayMode* mode) {
  return mode ? mode : static_cast<pelDisplayMode*>(Alloc(table, sizeof(pelDisplayMode)));
}

}  // namespace

// Each constant is one past the channel's top bit in an 8-8-8-8 colour. A green mask of 0x7E0 ends
// at 11, so the shift is 16 - 11 = 5.
void ComputeShifts(pelDisplayMode* mode) {
  mode->redShift = static_cast<uint32_t>(24 - TopOfMask(mode->redMask));
  mode->greenShift = static_cast<uint32_t>(16 - TopOfMask(mode->greenMask));
  mode->blueShift = static_cast<uint32_t>(8 - TopOfMask(mode->blueMask));
  mode->alphaShift = static_cast<uint32_t>(32 - TopOfMask(mode->alphaMask));
}

pelDisplayMode* ModeFromSurfaceDesc(const uintptr_t* table, pelDisplayMode* mode, const SurfaceDesc* desc) {
  mode = Target(table, mode);
  if (!mode) return nullptr;
  mode->width = (desc->flags & DESC_WIDTH) ? desc->width : 256;
  mode->height = (desc->flags & DESC_HEIGHT) ? desc->height : 256;
  mode->pitch = desc->pitch;
  mode->depth = desc->bitCount;
  mode->pixelFormatFlags = desc->pixelFormatFlags;
  mode->redMask = desc->redMask;
  mode->greenMask = desc->greenMask;
  mode->blueMask = desc->blueMask;
  mode->alphaMask = desc->alphaMask;
  Rename(table, mode);
  // An 8-bit pixel is a palette index, so the shifts keep whatever the mode held before.
  if (mode->depth != 8) ComputeShifts(mode);
  return mode;
}

pelDisplayMode* CopyMode(const uintptr_t* table, pelDisplayMode* mode, const pelDisplayMode* source) {
  mode = Target(table, mode);
  if (!mode) return nullptr;
  const pelDisplayMode s = *source;  // the source may be the mode itself
  mode->width = s.width ? s.width : 256;
  mode->height = s.height ? s.height : 256;
  mode->depth = s.depth;
  // Uses the source's own width, not the 256 put in for zero, so a source without a width gives a
  // pitch of 0.
  mode->pitch = static_cast<int32_t>(s.depth / 8 * s.width);
  mode->redMask = s.redMask;
  mode->greenMask = s.greenMask;
  mode->blueMask = s.blueMask;
  mode->alphaMask = s.alphaMask;
  mode->redShift = s.redShift;
  mode->greenShift = s.greenShift;
  mode->blueShift = s.blueShift;
  mode->alphaShift = s.alphaShift;
  mode->pixelFormatFlags = s.pixelFormatFlags;
  Rename(table, mode);
  return mode;
}

void SetUpPixelFormats() {
  std::memset(&pixelFormat8, 0, sizeof pixelFormat8);
  std::memset(&pixelFormat32, 0, sizeof pixelFormat32);
  pixelFormat8.width = pixelFormat8.height = 256;
  pixelFormat8.pitch = 256;
  pixelFormat8.depth = 8;
  pixelFormat32.width = pixelFormat32.height = 256;
  pixelFormat32.pitch = 1024;
  pixelFormat32.depth = 32;
  pixelFormat32.redMask = 0xFF0000;
  pixelFormat32.greenMask = 0xFF00;
  pixelFormat32.blueMask = 0xFF;
  pixelFormat32.alphaMask = 0xFF000000;
}

void ListDisplayMode(pelDeviceRecord* device, const SurfaceDesc* desc) {
  uint32_t depth = desc->bitCount;
  if (depth == 8) device->header.flags |= DEV_FLAG_DEPTH8;
  if (depth == 32) device->header.flags |= DEV_FLAG_DEPTH32;
  // The product is taken in 64 bits, since 32 could wrap and make a huge mode seem to fit.
  uint64_t bytes = uint64_t{desc->width} * desc->height * depth / 8;
  if (bytes > device->videoMemory || desc->width < 512 || desc->height < 384 || depth == 16 || depth == 24) return;
  pelDisplayMode* mode = ModeFromSurfaceDesc(device->header.libraryTable, nullptr, desc);
  if (!mode) return;
  // Putting each mode in front leaves the list in reverse order of the calls.
  mode->next = device->header.modes;
  device->header.modes = mode;
}

}  // namespace dev
