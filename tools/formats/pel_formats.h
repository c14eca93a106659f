// Writers of the 3D library's file formats: palettes (.COL), colour gradients
// (.CG), 8-bit and 32-bit raw textures (.TM, .T32), Truevision images (.TGA)
// and fonts (.FNT). The tests make their fixtures with them and the build its
// demo content.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/formats/byte_writer.h"

namespace qorfmt {

// One palette entry with 6-bit values (0-63), as the .COL file stores it.
struct Rgb6 {
  uint8_t red, green, blue;
};
// 256 entries of red, green, blue: 768 bytes.
Bytes WriteCol(const std::array<Rgb6, 256>& entries);

// Colour gradients: rows of 256 palette indices, one per light level, written
// one after the other. The library reads its shading table from the third row.
Bytes WriteCg(const std::vector<std::array<uint8_t, 256>>& rows);

// A texture of palette indices, row after row; a whole one is 256 x 256
// (65536 bytes). The pixels given are written, however many.
Bytes WriteTm(const std::vector<uint8_t>& indices);
// An image of pixels 0xAARRGGBB, row after row, each pixel the bytes blue,
// green, red, alpha; a whole one is 256 x 256 (262144 bytes).
Bytes WriteT32(const std::vector<uint32_t>& pixels);

// A Truevision image. Pixels are 0xAARRGGBB, top row first; the writer stores
// them in the file's row order and depth. The header fields other than size,
// depth and origin are open so that refused variants can be written too.
struct TgaImage {
  uint16_t width = 0;
  uint16_t height = 0;
  std::vector<uint32_t> pixels;
  uint8_t bitsPerPixel = 32;   // 24 or 32; 16 writes the low two bytes of each pixel
  bool topLeft = false;        // origin: top-left (descriptor 0x20) or bottom-left
  uint8_t imageType = 2;       // 2 = uncompressed true colour
  std::string id;              // identification field, at most 255 bytes
  uint8_t colourMapType = 0;   // 1: a colour map of the size below follows the id
  uint16_t colourMapLength = 0;
  uint8_t colourMapEntryBits = 0;
  uint8_t descriptorExtra = 0;  // OR-ed into the descriptor (alpha bits, bit 4)
};
Bytes WriteTga(const TgaImage& image);

// A font: header of five words, then for each row (top first) the masks of
// the 128 character codes; bit 0 of a mask is the leftmost pixel.
struct FontImage {
  uint32_t cellWidth = 8;
  uint32_t rows = 0;
  uint32_t lineHint = 0;   // third header word, not read by the library
  uint32_t reserved = 0;   // fourth header word
  uint32_t maskOffset = 20;
  std::vector<std::array<uint32_t, 128>> masks;  // one entry per row
};
Bytes WriteFnt(const FontImage& font);

}  // namespace qorfmt
