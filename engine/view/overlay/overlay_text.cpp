// Overlay text: measuring, alignment, clipping and the pixel-by-pixel drawing
// of the two overlay fonts.
#include "engine/view/overlay/overlay_text.h"

#include <algorithm>
#include <utility>

#include "pel/display/screen.h"

namespace gvtext {

// Null and a missing pixel format give 0, so Screen below becomes {0, 0, -1, -1}, an empty
// rectangle in which no pixel passes the bounds test.
int32_t SurfaceWidth(const pelSurface* surface) {
  return surface && surface->header.modes ? static_cast<int32_t>(surface->header.modes->width) : 0;
}

int32_t SurfaceHeight(const pelSurface* surface) {
  return surface && surface->header.modes ? static_cast<int32_t>(surface->header.modes->height) : 0;
}

uint32_t ColourToPixel(pelSurface* surface, uint32_t colour) {
  const pelDisplayMode* format = surface ? surface->header.modes : nullptr;
  if (!format) return 0;
  // Only 8-bit surfaces need the conversion, because their pixels are palette indices; without a
  // conversion function the result is 0.
  if (format->depth == 8) return surface->surfColourToPixel ? surface->surfColourToPixel(surface, colour) : 0;
  return colour;
}

}  // namespace gvtext

namespace {

using gvtext::SurfaceHeight;
using gvtext::SurfaceWidth;

// Plots the text with its top-left corner at (left, top). Only pixels inside
// the bounds are plotted when `test` is set. The surface is locked around the
// plotting, which makes it the library's memory screen; should the selected
// screen be smaller than the surface claims (or missing), the text is held to
// what the screen really has, so a plot never lands outside its pixels.
void Plot(pelSurface* surface, RECT bounds, bool test, const GVFont* font, int32_t left, int32_t top,
          uint32_t colour, const char* text) {
  if (!surface->surfLock) return;
  surface->surfLock(surface);
  // The lock has already been taken here, so this early return has to release it as well.
  if (!pelScreen.screen || !pelScreen.pixels) {
    if (surface->surfUnlock) surface->surfUnlock(surface);
    return;
  }
  // The smaller of the two widths, less 1, is the last usable column, because bounds are
  // inclusive.
  const auto screenRight = static_cast<LONG>(std::min<uint32_t>(pelScreen.width, SurfaceWidth(surface))) - 1;
  const auto screenBottom = static_cast<LONG>(std::min<uint32_t>(pelScreen.height, SurfaceHeight(surface))) - 1;
  // Even the unclipped path turns to per-pixel testing when its bounds reach past the real screen.
  // With bounds.right at 319 and a screen 300 wide, right becomes 299 and test is set.
  if (bounds.right > screenRight || bounds.bottom > screenBottom) {
    bounds.right = std::min(bounds.right, screenRight);
    bounds.bottom = std::min(bounds.bottom, screenBottom);
    test = true;
  }
  // One row's length in the units of x, since the offset below adds x to it directly. 64 bits keep
  // the product with y from overflowing.
  const int64_t rowLength = pelScreen.pitch;
  const int32_t height = font->height;
  int32_t x = left;
  // Characters are read as unsigned so that codes above 127 index the 256-entry table: "\xC9" is
  // entry 201, not a negative index.
  for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    const uint8_t* glyph = font->glyphs ? font->glyphs[*p] : nullptr;
    if (!glyph) {
      // A blank without a glyph still advances, while other codes without a glyph take no room.
      // GVText_Width_ follows the same rules; if the two differed, aligned text would be placed
      // wrongly.
      if (*p == ' ') x += font->space + font->gap;
      continue;
    }
    const int32_t width = glyph[0];
    const uint8_t* ink = glyph + 1;
    for (int32_t r = 0; r < height; ++r) {
      const int32_t y = top + r;
      for (int32_t c = 0; c < width; ++c) {
        if (!ink[r * width + c]) continue;
        // Columns need the test as much as rows do: the plot takes a single offset, so an x of -1
        // would fall at the end of the row above.
        if (test && (x + c < bounds.left || x + c > bounds.right || y < bounds.top || y > bounds.bottom)) continue;
        PELPLOTAT(colour, static_cast<int32_t>(y * rowLength + x + c));
      }
    }
    x += width + font->gap;
  }
  if (surface->surfUnlock) surface->surfUnlock(surface);
}

RECT Screen(const pelSurface* surface) { return RECT{0, 0, SurfaceWidth(surface) - 1, SurfaceHeight(surface) - 1}; }

}  // namespace

extern "C" {

// Adds up the same advances as Plot makes, each with its gap, and takes the last gap off. For "iA"
// in the small font that is 1 + 1 + 4 + 1 - 1 = 6.
int32_t GVText_Width_(const GVFont* font, const char* text) {
  if (!font || !text) return 0;
  int32_t width = 0;
  for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    const uint8_t* glyph = font->glyphs ? font->glyphs[*p] : nullptr;
    if (glyph) width += glyph[0] + font->gap;
    else if (*p == ' ') width += font->space + font->gap;
  }
  // The test keeps text that takes no room at 0 instead of minus one gap.
  return width ? width - font->gap : 0;
}

void GVText_DrawUnclipped_(pelSurface* surface, const GVFont* font, int32_t left, int32_t top, uint32_t colour,
                           const char* text) {
  if (!surface || !font || !text) return;
  // The bounds are not tested per pixel here; Plot uses them to notice a library screen smaller
  // than the surface.
  Plot(surface, Screen(surface), false, font, left, top, colour, text);
}

void GVText_DrawClipped_(pelSurface* surface, const RECT* clip, const GVFont* font, int32_t left, int32_t top,
                         uint32_t colour, const char* text) {
  if (!surface || !font || !text) return;
  // Plot lowers only the right and bottom of the clip. Its edges must already be in order, with
  // left and top not negative, as GVText_Draw_ arranges.
  Plot(surface, clip ? *clip : Screen(surface), true, font, left, top, colour, text);
}

void GVText_Draw_(pelSurface* surface, const RECT* clip, const GVFont* font, uint32_t flags, int32_t x, int32_t y,
                  uint32_t colour, const char* text) {
  if (!surface || !font || !text) return;
  const int32_t w = SurfaceWidth(surface), h = SurfaceHeight(surface);
  const int32_t tw = GVText_Width_(font, text);
  // Zero width means nothing to draw, and the box computed below would have its right edge before
  // its left.
  if (!tw) return;

  // c is a copy, so ordering and limiting the clip leaves the caller's rectangle unchanged.
  RECT c = Screen(surface);
  if (clip) {
    c = *clip;
    if (c.left > c.right) std::swap(c.left, c.right);
    if (c.top > c.bottom) std::swap(c.top, c.bottom);
    // Rejects a clip wholly off the surface before it is limited. Column w is already outside,
    // hence >=.
    if (c.right < 0 || c.bottom < 0 || c.left >= w || c.top >= h) return;
    c.left = std::max<LONG>(c.left, 0);
    c.top = std::max<LONG>(c.top, 0);
    c.right = std::min<LONG>(c.right, w - 1);
    c.bottom = std::min<LONG>(c.bottom, h - 1);
  }

  // Half the height is rounded down: with y = 20 and a height of 14 the text covers rows 13 to 26.
  const int32_t top = (flags & GVTEXT_VCENTRE) ? y - (font->height >> 1) : y;
  const int32_t bottom = top + font->height - 1;
  int32_t left, right;
  if (flags & GVTEXT_RIGHT) {
    // The box includes both edges: for x = 100 and a width of 30, right alignment gives columns 71
    // to 100 and centring 85 to 114.
    right = x;
    left = x - (tw - 1);
  } else if (flags & GVTEXT_CENTRE) {
    left = x - (tw >> 1);
    right = left + tw - 1;
  } else {
    left = x;
    right = x + tw - 1;
  }

  if (left > c.right || top > c.bottom || right < c.left || bottom < c.top) return;
  // c lies within the surface by now, so a box wholly inside it can skip the per-pixel test.
  // Partly covered text takes the clipped path.
  if (left >= c.left && right <= c.right && top >= c.top && bottom <= c.bottom)
    GVText_DrawUnclipped_(surface, font, left, top, colour, text);
  else
    GVText_DrawClipped_(surface, &c, font, left, top, colour, text);
}

}  // extern "C"
