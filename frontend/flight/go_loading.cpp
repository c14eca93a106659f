// The loading screen and its progress: screen 24, the bar and percentage the
// theatre library's progress calls draw with the front end's surfaces, and
// the same bar the render device's progress calls draw straight into its
// 32-bit surface while it prepares the mission's textures.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "frontend/flight/go_flight.h"
#include "frontend/common/go_program.h"
#include "frontend/shell/go_display.h"
#include "frontend/shell/go_neighbours.h"
#include "frontend/shell/go_pictures.h"

// Draws the loading bar by two routes that share its geometry, text and colours. While the mission
// loads, goLoadingProgress composes whole frames on the front end's work surface and copies them
// to the back surface. Once the render device is open those surfaces are gone, so goDeviceProgress
// writes pixels into the device's own surface, mapping its percentage to the range 50 to 100.
// goLoadingDrawn carries the first route's position between calls, and the cached picture and font
// serve the second until goFreeLoadingPictures drops them.
int32_t goLoadingDrawn = 0;

namespace {

// The channels D0, CC and 82 come back as start values in both right-end colour formulas, as 208,
// 204 and 130 in the second, so a new colour has to be changed there too.
constexpr uint32_t kBarColour = 0xFFD0CC82;
constexpr RECT kTrough{198, 430, 590, 442};
constexpr int32_t kBarLeft = 199, kBarTop = 431, kBarBottom = 441;
constexpr int32_t kLoadingText = 175;
constexpr int32_t kFirstGlyph = 33;

const uint32_t* goLoadingPicture = nullptr;
GoFont* goLoadingFont = nullptr;

// The full bar is 390 pixels, which leaves one pixel of trough on either side: 50 percent gives
// 195.
int32_t BarWidth(double percentage) { return static_cast<int32_t>(percentage * 3.9); }

// String 175 filled with the percentage.
void LoadingText(int32_t percentage, char (&out)[64]) {
  const char* format = goGetString(goDataModule(), kLoadingText);
  std::snprintf(out, sizeof out, format ? format : "%d", percentage);
}

const pelDisplayMode* Format(pelSurface* surface) { return surface ? surface->header.modes : nullptr; }

// The pixels of a locked 32-bit device surface: row y at y x pitch.
uint32_t* Row(pelSurface* surface, int32_t y) {
  // Needs a surface that has passed Usable32 and is locked, as nothing is checked here.
  const pelDisplayMode* f = Format(surface);
  return reinterpret_cast<uint32_t*>(surface->pixels + static_cast<intptr_t>(y) * f->pitch);
}

bool Usable32(pelSurface* surface) {
  const pelDisplayMode* f = Format(surface);
  return f && f->depth == 32 && surface->surfLock && surface->surfUnlock;
}

// The glyph of code c, its first pixel, or none.
const uint32_t* Glyph(const GoFont* font, uint8_t c) {
  // Cells follow one another from "!", so "A" (65) is cell 32. The sizes are multiplied in 64 bits
  // and the cell's end is held against the pixel count, so a code past the font's end gives null
  // and not a stray pointer.
  if (c < kFirstGlyph || font->cellWidth <= 0 || font->cellHeight <= 0) return nullptr;
  const uint64_t cell = uint64_t(uint32_t(font->cellWidth)) * uint32_t(font->cellHeight);
  const uint64_t start = (c - kFirstGlyph) * cell;
  return start + cell <= font->pixelCount ? font->pixels + start : nullptr;
}

// Measured on the glyph's top row only, up to the marker pixel. A row without a marker counts as
// the full cell width.
int32_t GlyphWidth(const GoFont* font, const uint32_t* glyph) {
  int32_t w = 0;
  while (w < font->cellWidth && glyph[w] != GO_FONT_MARKER) ++w;
  return w;
}

// Walks the text as the device's drawing reads it: "[[" is one bracket whose
// first half takes one pixel; codes below "!" advance 5 pixels.
template <typename Visit>
int32_t WalkText(const GoFont* font, const char* text, Visit visit) {
  // Measuring and drawing both use this walk, which keeps aligned text in step with its width.
  // Each glyph adds its width and one pixel, the last one too, so two glyphs of 10 give 22. A code
  // without a cell takes no room.
  int32_t x = 0;
  for (const char* p = text; *p; ++p) {
    const auto c = static_cast<uint8_t>(*p);
    if (c == '[' && p[1] == '[') {
      x += 1;
      continue;
    }
    if (c < kFirstGlyph) {
      x += 5;
      continue;
    }
    const uint32_t* glyph = Glyph(font, c);
    if (!glyph) continue;
    visit(glyph, x);
    x += GlyphWidth(font, glyph) + 1;
  }
  return x;
}

uint8_t Channel(uint32_t colour, int shift) { return static_cast<uint8_t>(colour >> shift); }

}  // namespace

// Only creation is handled, with p carrying the background. The bar is drawn by the progress calls
// and not by messages.
int32_t goScreenLoading(HWND, int32_t message, intptr_t p, intptr_t) {
  if (message == GO_MSG_CREATE)
    goCreateScreen(GO_SCREEN_LOADING, 0, 0, GO_DISPLAY_WIDTH, GO_DISPLAY_HEIGHT, reinterpret_cast<GoBackground*>(p),
                   goScreenLoading);
  return 0;
}

int32_t goLoadingProgress(int32_t p) {
  if (goCurrentScreen != GO_SCREEN_LOADING) return 0;
  // Without a device depth the load fills just the first half, 80 becoming 40, and leaves the rest
  // to goDeviceProgress.
  if (goDeviceBits == 0) p /= 2;
  // goLoadingDrawn stands one past the last frame drawn. With surfaces in video memory a step from
  // 10 to 14 draws 11, 12, 13 and 14; otherwise it jumps and draws 14 alone. A smaller value than
  // before starts the bar again from there.
  if (p < goLoadingDrawn || !goSurfaceInVideoMemory()) goLoadingDrawn = p;
  const GoBackground& set = goBackgroundSetL;
  for (; goLoadingDrawn <= p; ++goLoadingDrawn) {
    const int32_t d = goLoadingDrawn;
    // The count still advances without surfaces, so the loop ends as usual.
    if (!goWorkSurface || !goBackSurface) continue;
    goBlitPicture(goWorkSurface, set.plain, nullptr, nullptr, 0, 0, GO_COPY);
    goBlitPicture(goWorkSurface, set.blended, nullptr, &kTrough, kTrough.left, kTrough.top, GO_DARKEN_95);
    const int32_t width = BarWidth(d);
    // The right end brightens with the width, so the visible part looks like a cut from one long
    // fade: 195 pixels give 231, 229, 192 and the full 390 give white.
    const uint32_t right = 0xFF000000u | uint32_t(0xD0 + width * 47 / 390) << 16 |
                           uint32_t(0xCC + width * 51 / 390) << 8 | uint32_t(0x82 + width * 125 / 390);
    RECT bar{kBarLeft, kBarTop, kBarLeft + width, kBarBottom};
    goFillRect(&bar, kBarColour, right);
    char text[64];
    LoadingText(d, text);
    const RECT area{50, 420, 198, 452};
    goDrawText(text, &area, goFontLarge, kBarColour, GO_TEXT_MIDDLE);
    goBackSurface->BltFast(0, 0, goWorkSurface, nullptr, DDBLTFAST_WAIT);
    goUpdate();
  }
  return 0;
}

void goDeviceProgress(pelSurface* surface, float p) {
  // Loaded on the first call and kept. A failed load leaves null, so the next call tries again and
  // the rest is drawn without it.
  if (!goLoadingPicture) goLoadingPicture = goLoadPicture(goOptions.background[2], GO_DISPLAY_WIDTH, GO_DISPLAY_HEIGHT);
  if (!goLoadingFont) {
    goLoadingFont = goLoadFont("ZURICHLARGE.TGA");
    int32_t w = 0, h = 0;
    if (goLoadingFont) goFontCellSize(goLoadingFont, &w, &h);
  }
  if (!Usable32(surface)) return;
  const pelDisplayMode* f = Format(surface);
  if (goLoadingPicture && surface->surfLock(surface)) {
    // Rows of 640 pixels, never wider than the surface.
    const int32_t columns = std::min<int32_t>(GO_DISPLAY_WIDTH, static_cast<int32_t>(f->width));
    const int32_t rows = std::min<int32_t>(GO_DISPLAY_HEIGHT, static_cast<int32_t>(f->height));
    // The first call paints the whole picture. Later ones repaint from row 400 down, enough to
    // wipe the old text and bar.
    for (int32_t r = p == 0.0f ? 0 : 400; r < rows; ++r)
      std::memcpy(Row(surface, r), goLoadingPicture + r * GO_DISPLAY_WIDTH, size_t(columns) * 4);
    surface->surfUnlock(surface);
  }
  const double overall = p * 0.5 + 50;
  if (goLoadingFont) {
    char text[64];
    LoadingText(static_cast<int32_t>(overall), text);
    // Flag 0x20 centres the text on y 436, the middle of the trough.
    goDeviceDrawText(surface, 0x20, goLoadingFont, kBarColour, 50, 436, text);
  }
  if (surface->surfClearRect) surface->surfClearRect(surface, &kTrough, 0x7F000000);
  // The same fade as in goLoadingProgress, reckoned from the percentage: 80 gives 246, 245, 230.
  const uint32_t right = 0xFF000000u | uint32_t(std::lround(208 + 0.47 * overall)) << 16 |
                         uint32_t(std::lround(204 + 0.51 * overall)) << 8 | uint32_t(std::lround(130 + 1.25 * overall));
  const RECT bar{kBarLeft, kBarTop, kBarLeft + BarWidth(overall), kBarBottom};
  goDeviceFillGradient(surface, &bar, kBarColour, right);
}

// With the pointers cleared, the next goDeviceProgress loads both again and takes the background
// the options name by then.
void goFreeLoadingPictures() {
  // Both came from the interface allocator, which goes as a whole at exit.
  goLoadingPicture = nullptr;
  goLoadingFont = nullptr;
}

uint32_t goModulateColour(uint32_t a, uint32_t b) {
  // White has its own path because dividing by 256 loses a little: 255 times 255 would come out as
  // 254.
  if (b == 0x00FFFFFF) return a & 0x00FFFFFF;
  uint32_t out = 0;
  for (int shift : {0, 8, 16}) out |= uint32_t(Channel(a, shift) * Channel(b, shift) / 256) << shift;
  return out;
}

int32_t goDeviceFillGradient(pelSurface* surface, const RECT* rectangle, uint32_t a, uint32_t b) {
  if (!Usable32(surface) || !rectangle) return 0;
  const pelDisplayMode* f = Format(surface);
  const int32_t w = static_cast<int32_t>(f->width), h = static_cast<int32_t>(f->height);
  // Clamped first, so a rectangle wholly off the surface shrinks to nothing. Reversed edges are
  // then swapped, and colour a stays at the left.
  int32_t left = std::clamp<int32_t>(rectangle->left, 0, w), right = std::clamp<int32_t>(rectangle->right, 0, w);
  int32_t top = std::clamp<int32_t>(rectangle->top, 0, h), bottom = std::clamp<int32_t>(rectangle->bottom, 0, h);
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  if (!surface->surfLock(surface)) return 0;
  for (int32_t y = top; y < bottom; ++y) {
    uint32_t* row = Row(surface, y);
    for (int32_t x = left; x < right; ++x) {
      // Equal colours are written as given, top byte included, while a blend forces the top byte
      // to FF.
      if (a == b) {
        row[x] = a;
        continue;
      }
      // Runs from 0 at the left edge to just short of 1: four columns get 0, 0.25, 0.5 and 0.75.
      // The loop body needs right above left, so the divisor is not zero.
      const double t = double(x - left) / double(right - left);
      uint32_t pixel = 0xFF000000u;
      for (int shift : {0, 8, 16}) {
        const double from = Channel(a, shift), to = Channel(b, shift);
        pixel |= uint32_t(std::lround(from + (to - from) * t)) << shift;
      }
      row[x] = pixel;
    }
  }
  return surface->surfUnlock(surface);
}

int32_t goDeviceTextWidth(const GoFont* font, const char* text) {
  if (!font || !text) return 0;
  return WalkText(font, text, [](const uint32_t*, int32_t) {});
}

int32_t goDeviceDrawText(pelSurface* surface, int32_t flags, const GoFont* font, uint32_t colour, int32_t x,
                         int32_t y, const char* text) {
  if (!Usable32(surface) || !font || !text || font->cellHeight <= 0) return 0;
  // Flag 1 keeps x as the left edge and overrules 2 (centred) and 4 (right-aligned); 0x10, 0x20
  // and 0x40 do the same for y. Text 100 wide at x 300 with flag 2 starts at 250.
  if (!(flags & 1)) {
    if (flags & 2) x -= goDeviceTextWidth(font, text) / 2;
    else if (flags & 4) x -= goDeviceTextWidth(font, text);
  }
  if (!(flags & 0x10)) {
    if (flags & 0x20) y -= font->cellHeight / 2;
    else if (flags & 0x40) y -= font->cellHeight;
  }
  if (!surface->surfLock(surface)) return 0;
  const pelDisplayMode* f = Format(surface);
  const int32_t width = static_cast<int32_t>(f->width), height = static_cast<int32_t>(f->height);
  // Goes down the surface row by row and walks the whole text again for each, with the lock held
  // throughout.
  for (int32_t r = 0; r < font->cellHeight; ++r) {
    const int32_t sy = y + r;
    if (sy >= height) break;
    if (sy < 0) continue;
    uint32_t* row = Row(surface, sy);
    WalkText(font, text, [&](const uint32_t* glyph, int32_t at) {
      const uint32_t* line = glyph + r * font->cellWidth;
      for (int32_t i = 0; i < font->cellWidth && line[i] != GO_FONT_MARKER; ++i) {
        const int32_t sx = x + at + i;
        // The first column of a row is left alone.
        if (sx <= 0 || sx >= width) continue;
        const uint32_t g = line[i];
        const uint32_t inverse = ~g & 0x00FFFFFF;
        // The glyph pixel is a weight per channel: the text colour is scaled by it and the pixel
        // beneath by its inverse. With weight 64, colour 208 over 100 gives 52 + 74 = 126. The two
        // weights add up to 255, so no channel carries into the next.
        row[sx] = 0xFF000000u | (goModulateColour(colour, g) + goModulateColour(row[sx], inverse));
      }
    });
  }
  return surface->surfUnlock(surface);
}
