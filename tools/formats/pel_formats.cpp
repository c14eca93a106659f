/*
 * Turns in-memory palettes, textures, images and fonts into the bytes of their files. The writers
 * append fields in file order to a local ByteWriter and return its buffer through Take, so they
 * share no state and touch no disk. SaveBytes is the separate step that puts a finished buffer
 * under a path.
 */
#include "tools/formats/pel_formats.h"

#include "platform/atomic_write.h"

namespace qorfmt {

bool SaveBytes(const std::string& path, const Bytes& bytes) {
  return plat::ReplaceFileAtomically(path, bytes.data(), bytes.size());
}

Bytes WriteCol(const std::array<Rgb6, 256>& entries) {
  ByteWriter w;
  for (const Rgb6& e : entries) {
    w.U8(e.red);
    w.U8(e.green);
    w.U8(e.blue);
  }
  return w.Take();
}

Bytes WriteCg(const std::vector<std::array<uint8_t, 256>>& rows) {
  ByteWriter w;
  for (const auto& row : rows) w.Raw(row.data(), row.size());
  return w.Take();
}

Bytes WriteTm(const std::vector<uint8_t>& indices) {
  ByteWriter w;
  w.Raw(indices.data(), indices.size());
  return w.Take();
}

Bytes WriteT32(const std::vector<uint32_t>& pixels) {
  ByteWriter w;
  for (uint32_t p : pixels) w.U32(p);
  return w.Take();
}

Bytes WriteTga(const TgaImage& image) {
  ByteWriter w;
  // The length field is a single byte, so a 300-character id is cut to its first 255 bytes.
  uint8_t idLength = static_cast<uint8_t>(image.id.size() > 255 ? 255 : image.id.size());
  w.U8(idLength);
  w.U8(image.colourMapType);
  w.U8(image.imageType);
  w.U16(0);  // first colour-map entry
  w.U16(image.colourMapLength);
  w.U8(image.colourMapEntryBits);
  w.U16(0);  // x origin
  w.U16(0);  // y origin
  w.U16(image.width);
  w.U16(image.height);
  w.U8(image.bitsPerPixel);
  w.U8(static_cast<uint8_t>((image.topLeft ? 0x20 : 0) | image.descriptorExtra));
  w.Raw(image.id.data(), idLength);
  // The map is written as zeros, with entries rounded up to whole bytes: 16 entries of 15 bits
  // take 16 x 2 = 32 bytes.
  if (image.colourMapType != 0)
    w.Zeros(size_t{image.colourMapLength} * ((image.colourMapEntryBits + 7u) / 8u));

  uint32_t bytesPerPixel = (image.bitsPerPixel + 7u) / 8u;
  for (uint32_t r = 0; r < image.height; ++r) {
    // With a bottom-left origin the last image row goes first: at height 2, r = 0 takes row 1.
    uint32_t row = image.topLeft ? r : image.height - 1 - r;
    for (uint32_t x = 0; x < image.width; ++x) {
      size_t i = size_t{row} * image.width + x;
      // A short pixel list is filled up with zeros, so the body still has the size the header
      // announces.
      uint32_t p = i < image.pixels.size() ? image.pixels[i] : 0;
      for (uint32_t b = 0; b < bytesPerPixel; ++b) w.U8(static_cast<uint8_t>(p >> (8 * b)));
    }
  }
  return w.Take();
}

Bytes WriteFnt(const FontImage& font) {
  ByteWriter w;
  w.U32(font.cellWidth);
  w.U32(font.rows);
  w.U32(font.lineHint);
  w.U32(font.reserved);
  w.U32(font.maskOffset);
  // The five header words take 20 bytes, so an offset of 24 adds 4 zeros and the default of 20
  // none.
  if (font.maskOffset > w.data().size()) w.Zeros(font.maskOffset - w.data().size());
  for (const auto& row : font.masks)
    for (uint32_t mask : row) w.U32(mask);
  return w.Take();
}

}  // namespace qorfmt
