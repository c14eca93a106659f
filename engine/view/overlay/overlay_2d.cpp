// The overlay's arrow cursor and 2D primitives.
#include "engine/view/overlay/overlay_2d.h"

#include <cmath>
#include <initializer_list>

#include "engine/view/overlay/overlay_neighbours.h"
#include "engine/view/overlay/overlay_text.h"
#include "pel/display/screen.h"

namespace {

// The arrow, row by row: 0 transparent, 1 white, 2 black.
constexpr char kArrow[GVCURSOR_HEIGHT][GVCURSOR_WIDTH + 1] = {
    "o.........", "oo........", "o#o.......", "o##o......", "o###o.....", "o####o....",
    "o#####o...", "o######o..", "o#######o.", "o####ooooo", "o##o#o....", "o#oo##o...",
    "oo..o#o...", "o...o##o..", ".....o#o..", ".....o##o.", "......o#o.", ".......o..",
};

// The setters below write this state and GVCursor_Draw_ reads it. Reset assigns the same literal
// values, so a change to the start state has to be made in both places.
gvcursor::State g_cursor = {0, 40, 40, {0, 0, 320, 200}};

// Right and bottom are excluded by the surface's clear, so callers with inclusive edges pass them
// plus 1. The surface and its surfClearRect are not tested here; each caller does that first.
void Clear(pelSurface* surface, LONG left, LONG top, LONG right, LONG bottom, uint32_t colour) {
  const RECT r{left, top, right, bottom};
  surface->surfClearRect(surface, &r, colour);
}

// The rectangle's coordinates shifted right by the level.
RECT Scaled(const RECT& r, int32_t level) { return RECT{r.left >> level, r.top >> level, r.right >> level, r.bottom >> level}; }

}  // namespace

namespace gvcursor {

// Returns a reference to the live state, so later setter calls show through it.
const State& Current() { return g_cursor; }
void Reset() { g_cursor = {0, 40, 40, {0, 0, 320, 200}}; }

}  // namespace gvcursor

extern "C" {

// Only replaces the rectangle. The stored position is not moved until the next
// GVCursor_SetPosition_.
void GVCursor_SetClamp_(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  g_cursor.clamp = RECT{left, top, right, bottom};
}

void GVCursor_SetPosition_(int32_t x, int32_t y) {
  const RECT& c = g_cursor.clamp;
  // The right and bottom of the clamp count as excluded here. With a clamp of 0 to 640 the largest
  // x is 640 - 10 - 0 = 630, and the arrow then covers columns 630 to 639.
  if (x < c.left + GVCURSOR_HOT_X) x = c.left + GVCURSOR_HOT_X;
  else if (x > c.right - GVCURSOR_WIDTH - GVCURSOR_HOT_X) x = c.right - GVCURSOR_WIDTH - GVCURSOR_HOT_X;
  if (y < c.top + GVCURSOR_HOT_Y) y = c.top + GVCURSOR_HOT_Y;
  else if (y > c.bottom - GVCURSOR_HEIGHT - GVCURSOR_HOT_Y) y = c.bottom - GVCURSOR_HEIGHT - GVCURSOR_HOT_Y;
  g_cursor.x = x;
  g_cursor.y = y;
}

// The flag is stored as given, but GVCursor_Draw_ draws only for exactly 1, not for other non-zero
// values.
void GVCursor_SetVisible_(int32_t flag) { g_cursor.visible = flag; }

void GVCursor_Draw_(pelSurface* surface) {
  if (g_cursor.visible != 1 || !surface || !surface->surfLock) return;
  // These values serve direct-colour pixels. At 8 bits a pixel is a palette index, so both are
  // looked up through the renderer instead.
  uint32_t white = 0xFFFFFF, black = 0;
  if (rendererBitsPerPixel == 8) {
    white = rendererColourToPixel_(255, 255, 255);
    black = rendererColourToPixel_(0, 0, 0);
  }
  // Both are 0 for a surface without a pixel format, so the bounds test below then rejects every
  // pixel.
  const int32_t width = gvtext::SurfaceWidth(surface), height = gvtext::SurfaceHeight(surface);
  // PELPLOT names no surface: it plots into the library's current screen, which the lock makes
  // this surface's. Plotting therefore has to stay between lock and unlock.
  surface->surfLock(surface);
  for (int32_t r = 0; r < GVCURSOR_HEIGHT; ++r)
    for (int32_t c = 0; c < GVCURSOR_WIDTH; ++c) {
      const char p = kArrow[r][c];
      if (p == '.') continue;
      const int32_t x = g_cursor.x - GVCURSOR_HOT_X + c, y = g_cursor.y - GVCURSOR_HOT_Y + r;
      // The clamp rectangle can be larger than the surface, so each pixel is tested. An x beyond
      // the row would otherwise land on a neighbouring row.
      if (x < 0 || x >= width || y < 0 || y >= height) continue;
      // In the art '#' is white, and what remains after skipping '.' is the black 'o' of the
      // border.
      PELPLOT(p == '#' ? white : black, x, y);
    }
  if (surface->surfUnlock) surface->surfUnlock(surface);
}

void GV2D_FillRect_(pelSurface* surface, const RECT* rectangle, uint32_t colour) {
  if (!surface || !rectangle || !surface->surfClearRect) return;
  surface->surfClearRect(surface, rectangle, colour);
}

// The outline is the frame's four one-pixel fills in a single colour.
void GV2D_Outline_(pelSurface* surface, const RECT* rectangle, uint32_t colour) {
  GV2D_Frame_(surface, rectangle, colour, colour);
}

void GV2D_Frame_(pelSurface* surface, const RECT* rectangle, uint32_t colour1, uint32_t colour2) {
  if (!surface || !rectangle || !surface->surfClearRect) return;
  const RECT& r = *rectangle;
  // The edges are inclusive, hence the + 1. The order decides the shared corners: colour2 comes
  // last and takes the top right and bottom left pixels. For {2, 3, 8, 7}, colour1 keeps row 7
  // from column 3 and column 8 from row 4.
  Clear(surface, r.left, r.bottom, r.right + 1, r.bottom + 1, colour1);
  Clear(surface, r.right, r.top, r.right + 1, r.bottom + 1, colour1);
  Clear(surface, r.left, r.top, r.left + 1, r.bottom + 1, colour2);
  Clear(surface, r.left, r.top, r.right + 1, r.top + 1, colour2);
}

void GV2D_FilledFrame_(pelSurface* surface, const RECT* rectangle, uint32_t fill, uint32_t colour1,
                       uint32_t colour2) {
  if (!surface || !rectangle || !surface->surfClearRect) return;
  const RECT& r = *rectangle;
  // Fills only the inside, since right and bottom are excluded: {2, 3, 8, 7} fills columns 3 to 7
  // and rows 4 to 6. The frame then covers the border.
  Clear(surface, r.left + 1, r.top + 1, r.right, r.bottom, fill);
  GV2D_Frame_(surface, rectangle, colour1, colour2);
}

void GV2D_RoundCorners_(pelSurface* surface, const RECT* rectangle, int32_t radius) {
  if (!surface || !rectangle || !surface->surfClearRect || radius <= 0) return;
  const LONG right = rectangle->right, bottom = rectangle->bottom;
  // 64 bits keep r * r from overflowing for a large radius.
  const int64_t r = radius;
  for (int32_t i = 0; i < radius; ++i) {
    // k is the row's distance from the arc's centre and w the arc's half width there, rounded
    // down. With radius 8, row 0 has k = 7 and w = 3 (the root of 15), so 8 - 3 = 5 pixels go
    // black at each end.
    const int64_t k = r - 1 - i;
    const auto w = static_cast<int32_t>(std::sqrt(static_cast<double>(r * r - k * k)));
    if (radius - w <= 0) continue;  // the span of this row is empty
    // The arc is symmetrical, so one width serves the row counted from the top and its mirror
    // counted up from the inclusive bottom.
    for (const LONG row : {static_cast<LONG>(i), static_cast<LONG>(bottom - i)}) {
      Clear(surface, 0, row, radius - w, row + 1, 0xFF000000u);
      Clear(surface, right - radius + w + 1, row, right + 1, row + 1, 0xFF000000u);
    }
  }
}

void CopySurfaceRectScaled_(pelSurface* destination, const RECT* destinationRect, pelSurface* source,
                            const RECT* sourceRect) {
  if (!destination || !destinationRect || !source || !sourceRect || !source->surfCopyRect) return;
  // Each rectangle is shifted by its own surface's level, as the two can differ. At level 2, {128,
  // 128, 256, 256} becomes {32, 32, 64, 64}.
  const RECT d = Scaled(*destinationRect, GV2D_SurfaceLevel_(destination));
  const RECT s = Scaled(*sourceRect, GV2D_SurfaceLevel_(source));
  source->surfCopyRect(destination, &d, source, &s);
}

int32_t GV2D_SurfaceLevel_(const pelSurface* surface) {
  // Bit 0x04 marks a surface with a size level; without it coordinates are used unscaled.
  if (!surface || !(surface->header.flags & 0x04)) return 0;
  const int32_t width = gvtext::SurfaceWidth(surface);
  int32_t level = 0;
  // A width of 96 halves 256 to 128 and then 64, giving level 2. A width of 0 ends at level 9,
  // when size reaches 0.
  for (int32_t size = 256; size > width && size > 0; size >>= 1) ++level;
  return level;
}

}  // extern "C"
