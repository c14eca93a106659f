// Writers of the front end's pictures and bitmap fonts.
//
// A picture is width x height pixels 0xAARRGGBB, top row first, stored as
// little-endian words without a header. A font is a picture one cell wide
// holding the glyphs of the codes 33 upwards, each in a cell of cell height
// rows: the glyph rows, each with a marker pixel (opaque pure red) just right
// of the glyph, then a separator row of markers. Glyph pixels are grey levels
// on black (0xFF000000 is transparent).
#pragma once

#include <cstdint>
#include <vector>

#include "tools/formats/byte_writer.h"

namespace qorfmt {

constexpr uint32_t kFontMarker = 0xFFFF0000;

Bytes WritePicture(const std::vector<uint32_t>& pixels);

// One glyph: width x rows grey pixels, top row first.
struct FrontGlyph {
  int width = 0;
  std::vector<uint32_t> pixels;
};
// The font picture of the glyphs of codes 33 upwards. Each glyph must be at
// most cellWidth - 1 wide and cellHeight - 1 high.
std::vector<uint32_t> WriteFrontFont(int cellWidth, int cellHeight, const std::vector<FrontGlyph>& glyphs);

// A demo font of glyphCount glyphs from a built-in 5 x 7 design, each pixel
// scaled to scale x scale with a soft grey edge at its right when scaled,
// placed from the top row of the cell; codes above 126 get a hollow box.
std::vector<uint32_t> DemoFrontFont(int cellWidth, int cellHeight, int glyphCount, int scale);

}  // namespace qorfmt
