// Readers of the resource files. Each reads only the bytes the file holds: a
// raw texture shorter than its layout is padded with zeros, any other file too
// short for what it describes is refused.
#include <algorithm>
#include <cstring>

#include "pel/core/memory.h"
#include "pel/core/state.h"
#include "pel/io/resources.h"
#include "pel/shape/shape.h"

namespace {

uint32_t FileSize(const void* file) { return pelHeaderOf(file)->requestedSize; }

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

void* Refuse(void* file) {
  PELMEMFREE(file);
  return nullptr;
}

void* Allocate(int32_t area, uint32_t alignment, uint32_t size) {
  pelState.areaSelector = static_cast<uint32_t>(area) << 3;
  pelMemSetAlignment(alignment);
  return PELMEMALLOC(size);
}

// A raw texture is used as loaded; a short one gets zeros up to its full size,
// so that the fillers never read past it.
void* Pad(void* file, uint32_t fullSize) {
  uint32_t size = FileSize(file);
  if (size >= fullSize) return file;
  auto* padded = static_cast<uint8_t*>(Allocate(pelMemAreaOf(file), 256, fullSize));
  std::memcpy(padded, file, size);
  std::memset(padded + size, 0, fullSize - size);
  PELMEMFREE(file);
  return padded;
}

// TGA header fields.
enum : uint32_t {
  kTgaIdLength = 0,
  kTgaColourMapType = 1,
  kTgaImageType = 2,
  kTgaColourMapLength = 5,
  kTgaColourMapEntryBits = 7,
  kTgaWidth = 12,
  kTgaHeight = 14,
  kTgaBitsPerPixel = 16,
  kTgaDescriptor = 17,
  kTgaHeaderBytes = 18,
};
constexpr uint8_t kTgaTrueColour = 2;
constexpr uint8_t kTgaOriginMask = 0x30;
constexpr uint8_t kTgaTopLeft = 0x20;

}  // namespace

extern "C" {

void* pelPadTexture8(void* file, const char*) { return Pad(file, PEL_TEXTURE8_BYTES); }
void* pelPadTexture32(void* file, const char*) { return Pad(file, PEL_TEXTURE32_BYTES); }

void* pelReadCol(void* file, const char*) {
  if (FileSize(file) < PEL_COL_FILE_BYTES) return Refuse(file);
  auto* palette = static_cast<pelPalette*>(Allocate(PEL_AREA_PALETTES, 4, sizeof(pelPalette)));
  std::memset(palette->header, 0, sizeof palette->header);
  const auto* in = static_cast<const uint8_t*>(file);
  for (pelPaletteEntry& e : palette->entries) {
    // Values are 6-bit; higher bits are ignored.
    e.red = static_cast<uint8_t>((*in++ & 63) << 2);
    e.green = static_cast<uint8_t>((*in++ & 63) << 2);
    e.blue = static_cast<uint8_t>((*in++ & 63) << 2);
    e.flags = 0;
  }
  PELMEMFREE(file);
  return palette;
}

void* pelReadTga(void* file, const char*) {
  const auto* in = static_cast<const uint8_t*>(file);
  const uint64_t size = FileSize(file);
  if (size < kTgaHeaderBytes) return Refuse(file);
  const uint32_t bits = in[kTgaBitsPerPixel];
  const uint8_t origin = in[kTgaDescriptor] & kTgaOriginMask;
  if (in[kTgaImageType] != kTgaTrueColour || (bits != 24 && bits != 32) ||
      (origin != 0 && origin != kTgaTopLeft))
    return Refuse(file);

  uint64_t offset = kTgaHeaderBytes + in[kTgaIdLength];
  if (in[kTgaColourMapType] != 0)
    offset += uint64_t{U16(in + kTgaColourMapLength)} * ((in[kTgaColourMapEntryBits] + 7u) / 8u);
  const uint32_t width = U16(in + kTgaWidth);
  const uint32_t height = U16(in + kTgaHeight);
  const uint32_t bytesPerPixel = bits / 8;
  const uint64_t pixels = uint64_t{width} * height;
  if (offset + pixels * bytesPerPixel > size || pixels * 4 > UINT32_MAX) return Refuse(file);

  // The image fills at least a whole texture: the fillers, the devices and
  // the 8-bit copy read a texture as 256 x 256, so a smaller picture is
  // followed by zeros up to that size.
  const uint64_t bytes = std::max<uint64_t>(pixels * 4, PEL_TEXTURE32_BYTES);
  auto* image = static_cast<uint32_t*>(Allocate(PEL_AREA_TGA, 4, static_cast<uint32_t>(bytes)));
  std::memset(image + pixels, 0, static_cast<size_t>(bytes - pixels * 4));
  const uint32_t mask = pelState.transparentTexelMask;
  for (uint32_t row = 0; row < height; ++row) {
    // A bottom-left file holds the image's last row first.
    const uint32_t fileRow = origin == kTgaTopLeft ? row : height - 1 - row;
    const uint8_t* p = in + offset + uint64_t{fileRow} * width * bytesPerPixel;
    uint32_t* out = image + uint64_t{row} * width;
    for (uint32_t x = 0; x < width; ++x, p += bytesPerPixel) {
      uint32_t bgr = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16;
      if (bytesPerPixel == 3) {
        out[x] = bgr | 0xFF000000u;
      } else {
        uint32_t pixel = bgr | uint32_t{p[3]} << 24;
        out[x] = p[3] == 0 ? pixel & mask : pixel;
      }
    }
  }
  PELMEMFREE(file);
  return image;
}

void* pelCheckGradients(void* file, const char*) {
  return FileSize(file) < PEL_GRADIENT_FILE_BYTES ? Refuse(file) : file;
}

void* pelCheckFont(void* file, const char*) {
  const auto* in = static_cast<const uint8_t*>(file);
  const uint64_t size = FileSize(file);
  if (size < PEL_FONT_HEADER_BYTES) return Refuse(file);
  const uint32_t cellWidth = pelGet32(in);
  const uint64_t rows = pelGet32(in + 4);
  const uint64_t maskOffset = pelGet32(in + 16);
  if (cellWidth > PEL_FONT_MAX_CELL_WIDTH || maskOffset + rows * PEL_FONT_ROW_BYTES > size)
    return Refuse(file);
  return file;
}

}  // extern "C"
