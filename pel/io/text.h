// Text drawn with a font of 128 character cells, and the two library fonts.
#pragma once

#include <bit>

#include "pel/pel_api.h"

// A font in memory has the layout of its .FNT file: five header words, then
// for each row of the cell (top first) one mask per character code 0-127, bit 0
// the leftmost pixel. The library fonts are records of that layout, so they
// are byte for byte the files only on a little-endian machine.
static_assert(std::endian::native == std::endian::little, "the library fonts are stored little-endian");

extern "C" {

struct pelFontHeader {
  uint32_t cellWidth;   // pixels per character, the last column always blank
  uint32_t rows;        // rows of the cell
  uint32_t lineHint;    // not read by the library
  uint32_t reserved;    // not read by the library
  uint32_t maskOffset;  // offset of the first mask row from the font's start
};

struct pelFont7x7Data {
  pelFontHeader header;
  uint32_t masks[7][128];
};
static_assert(sizeof(pelFont7x7Data) == 3604);

struct pelFont12x24Data {
  pelFontHeader header;
  uint32_t masks[23][128];
};
static_assert(sizeof(pelFont12x24Data) == 11796);

// Cell 8 x 7: codes 0-31 (symbols) and 33-127.
PEL_API const pelFont7x7Data _pelFont7x7;
// Cell 12 x 23: codes 48-90 (digits, ":;<=>?@" and the capital letters).
PEL_API const pelFont12x24Data _pelFont12x24;

// Draws text with its top-left corner at (x, y) of the current screen, in the
// colour (a palette index on 8-bit screens, 0x00RRGGBB on 32-bit screens).
// Pixels off the screen are skipped; codes above 127 are blank cells.
PEL_API void _pelPrint(const void* font, uint32_t colour, int32_t x, int32_t y, const char* text);
PEL_API void PELPRINT(const void* font, uint32_t colour, int32_t x, int32_t y, const char* text);

}  // extern "C"
