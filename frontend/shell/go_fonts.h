// Bitmap fonts and text drawing.
//
// A font is a picture one cell wide holding the glyphs of the codes 33 ("!")
// upwards, each in a cell of cell height rows: the glyph rows, then a
// separator row of marker pixels (0xFFFF0000). In every glyph row the pixel
// just right of the glyph is a marker, so a glyph's width is the number of
// pixels before the first marker of its first row. Glyph pixels are grey
// levels on black weighting the text colour. The space has no glyph and
// advances 4 pixels; a code without a glyph in the font draws nothing.
//
// Markup inside a text: "[B" bold, "[I" italic (both toggle), "[C" and eight
// hexadecimal digits a colour 0xAARRGGBB, "[R" back to plain and the call's
// colour, "[[" an opening bracket; a bracket before anything else is dropped.
#pragma once

#include <cstdint>

#include "platform/win32_types.h"

struct GoFont {
  const uint32_t* pixels;
  uint32_t pixelCount;  // what the picture holds; nothing past it is read
  int32_t cellWidth;    // 0 until measured
  int32_t cellHeight;
};

constexpr uint32_t GO_FONT_MARKER = 0xFFFF0000;

// GoMarkupState bits.
constexpr int32_t GO_MARKUP_BOLD = 1;
constexpr int32_t GO_MARKUP_ITALIC = 2;
constexpr int32_t GO_MARKUP_COLOUR = 4;

// GoTextFlags.
constexpr int32_t GO_TEXT_CENTRE = 1;
constexpr int32_t GO_TEXT_RIGHT = 2;
constexpr int32_t GO_TEXT_MIDDLE = 4;
constexpr int32_t GO_TEXT_BOTTOM = 8;
constexpr int32_t GO_TEXT_WRAP = 16;

// A font over a picture of that many pixels, from the interface allocator;
// none without pixels.
GoFont* goMakeFont(const uint32_t* pixels, uint32_t pixelCount);
// The data library's FILE resource of that name as a font, or none.
GoFont* goLoadFont(const char* name);

int32_t goFontCellSize(GoFont* font, int32_t* cellWidth, int32_t* cellHeight);
int32_t goTextWidth(const char* text, GoFont* font);
int32_t goMeasureText(const char* text, GoFont* font, int32_t markupState);
int32_t goDrawText(const char* text, const RECT* rectangle, GoFont* font, uint32_t colour, int32_t flags);
int32_t goDrawTextEx(const char* text, const RECT* rectangle, GoFont* font, uint32_t colour, int32_t flags,
                     int32_t markupState, uint32_t overrideColour);
int32_t goCountTextLines(const char* text, GoFont* font, int32_t width);
const char* goFindTextLine(const char* text, GoFont* font, int32_t width, int32_t line, int32_t* markupState,
                           uint32_t* colour);
int32_t goParseMarkup(const char* text, int32_t* markupState, uint32_t* colour);
