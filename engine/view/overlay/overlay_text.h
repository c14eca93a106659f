// Overlay text: the two proportional bitmap fonts of the in-flight overlay,
// text measuring and drawing into a device surface, pixel by pixel through
// the 3D library's plot.
#pragma once

#include <cstdint>

#include "devices/devices.h"
#include "pel/pel_api.h"
#include "platform/win32_types.h"

extern "C" {

// A font: constant data. A glyph is its width, then width x height bytes row
// after row from the top, each 0 (transparent) or not 0 (ink); codes without
// a glyph have a null entry.
struct GVFont {
  uint8_t height;
  uint8_t gap;    // pixels between two glyphs
  uint8_t space;  // advance of a blank without a glyph, before the gap
  const uint8_t* const* glyphs;  // 256 entries, by character code
};

// Built from the glyph art in tools/fonts.
extern const GVFont GVFont_Small;
extern const GVFont GVFont_Large;

// Alignment flags of GVText_Draw_; none: x is the left edge and y the top row.
constexpr uint32_t GVTEXT_CENTRE = 0x01;   // centre horizontally on x
constexpr uint32_t GVTEXT_RIGHT = 0x02;    // right-align on x (wins over centring)
constexpr uint32_t GVTEXT_VCENTRE = 0x04;  // centre vertically on y

// Width in pixels, without a gap after the last glyph; 0 for a null font or text.
int32_t GVText_Width_(const GVFont* font, const char* text);
// Draws text aligned on (x, y), clipped to the rectangle (inclusive edges,
// surface pixels) or, when null, to the surface's screen. The colour is a
// pixel value of the surface.
void GVText_Draw_(pelSurface* surface, const RECT* clip, const GVFont* font, uint32_t flags, int32_t x, int32_t y,
                  uint32_t colour, const char* text);
// The two drawing paths: text known to lie inside the screen, and text that
// is tested pixel by pixel against the clip rectangle.
void GVText_DrawUnclipped_(pelSurface* surface, const GVFont* font, int32_t left, int32_t top, uint32_t colour,
                           const char* text);
void GVText_DrawClipped_(pelSurface* surface, const RECT* clip, const GVFont* font, int32_t left, int32_t top,
                         uint32_t colour, const char* text);

}  // extern "C"

namespace gvtext {

// The surface's screen size in pixels; 0 x 0 without a pixel format.
int32_t SurfaceWidth(const pelSurface* surface);
int32_t SurfaceHeight(const pelSurface* surface);
// A colour as a pixel value of the surface: 0 without a pixel format, the
// surface's own conversion at 8 bits, else the colour itself.
uint32_t ColourToPixel(pelSurface* surface, uint32_t colour);

}  // namespace gvtext
