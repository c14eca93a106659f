// Putting pictures, colours, lines and darkening into 16-bit surfaces.
#include <algorithm>

#include "frontend/shell/go_display.h"
#include "frontend/shell/go_pictures.h"

namespace {

// The drawing functions lock a 16-bit surface, cut the work to its size, write pixels row by row
// and unlock it again. Fills, frames and lines go to the work surface, the others to the surface
// they are given. Colours come in as 8-bit channels and are packed by goPixelFormat, while
// darkening works on the masks of the surface itself. A failed lock draws nothing, but the result
// for it differs: lines and masked pictures return 0, the others 1.
uint32_t Byte(uint32_t p, int shift) { return (p >> shift) & 0xFF; }

// A 0xAARRGGBB pixel changed by a colour factor of the blit (alpha of the
// result unused).
uint32_t ApplyFactor(uint32_t p, uint32_t colour) {
  // An alpha from 1 to 254 scales by alpha / 256, so 200 at alpha 128 becomes 100. With alpha 0
  // the red byte multiplies and the green byte shifts right: 0x00030100 turns 100 into 150, and
  // 200 into 300, which is capped at 255. The mask of 31 keeps the shift within the width of the
  // type.
  const uint32_t alpha = colour >> 24;
  if (alpha == 0xFF) return p;  // plain copy; no other opaque factor is used
  uint32_t out = 0;
  for (int shift : {16, 8, 0}) {
    const uint32_t c = Byte(p, shift);
    const uint32_t v = alpha ? c * alpha / 256 : std::min(255u, (c * Byte(colour, 16)) >> (Byte(colour, 8) & 31));
    out |= v << shift;
  }
  return out;
}

// The three channels of a 16-bit pixel, back to 8 bits with their low bits 0.
void Unpack(uint16_t p, uint32_t c[3]) {
  const GoPixelFormat& f = goPixelFormat;
  c[0] = goChannel8(p, f.redMask, f.redPosition, f.redWidth);
  c[1] = goChannel8(p, f.greenMask, f.greenPosition, f.greenWidth);
  c[2] = goChannel8(p, f.blueMask, f.bluePosition, f.blueWidth);
}

// Each channel must be at most 255, or it would run into its neighbour.
uint16_t Pack(const uint32_t c[3]) { return goPackColour(c[0] << 16 | c[1] << 8 | c[2]); }

// The rectangle clamped to the display in place; false when it is empty.
bool ClampToDisplay(RECT* r) {
  // The caller's rectangle is changed even when the result is false. One that lies wholly beyond
  // an edge collapses onto that edge and so counts as empty.
  r->left = std::clamp<LONG>(r->left, 0, GO_DISPLAY_WIDTH);
  r->right = std::clamp<LONG>(r->right, 0, GO_DISPLAY_WIDTH);
  r->top = std::clamp<LONG>(r->top, 0, GO_DISPLAY_HEIGHT);
  r->bottom = std::clamp<LONG>(r->bottom, 0, GO_DISPLAY_HEIGHT);
  return r->left < r->right && r->top < r->bottom;
}

// The first row of a fill or frame: colour a, or the gradient from a to b.
void GradientRow(const RECT& r, uint32_t a, uint32_t b, uint16_t* row) {
  const GoPixelFormat& f = goPixelFormat;
  const int32_t w = r.right - r.left;
  for (int32_t x = r.left; x < r.right; ++x) {
    uint32_t c[3];
    for (int i = 0; i < 3; ++i) {
      const int shift = 16 - 8 * i;
      // Equal colours skip the blend because its two parts are rounded down separately: 100 at one
      // third of the way would give 66 + 33 = 99. Between 200 and 100 a quarter of the way gives
      // 150 + 25 = 175. The last pixel stops one step short of b.
      c[i] = a == b ? Byte(a, shift)
                    : Byte(a, shift) * static_cast<uint32_t>(r.right - x) / static_cast<uint32_t>(w) +
                          Byte(b, shift) * static_cast<uint32_t>(x - r.left) / static_cast<uint32_t>(w);
    }
    // Shifting up by the width and down by 8 keeps the top bits: 175 in a 5-bit channel becomes
    // 21.
    row[x - r.left] = static_cast<uint16_t>((((c[0] << f.redWidth) >> 8) << f.redPosition) |
                                            (((c[1] << f.greenWidth) >> 8) << f.greenPosition) |
                                            (((c[2] << f.blueWidth) >> 8) << f.bluePosition));
  }
}

int32_t FillOrFrame(RECT* r, uint32_t a, uint32_t b, bool frame) {
  if (!r || !ClampToDisplay(r)) return 0;
  GoLocked s;
  if (!goLockForDrawing(goWorkSurface, &s, true)) return 1;
  const RECT area{r->left, r->top, std::min<LONG>(r->right, s.width), std::min<LONG>(r->bottom, s.height)};
  if (area.left < area.right && area.top < area.bottom) {
    // The top row is built in the surface and then serves as the source for the rows below.
    uint16_t* top = s.Row(area.top) + area.left;
    GradientRow(*r, a, b, top);
    const size_t n = static_cast<size_t>(area.right - area.left);
    for (LONG y = area.top + 1; y < area.bottom; ++y) {
      uint16_t* row = s.Row(y) + area.left;
      // A frame gets a full last row like the top one; the rows between get just their two end
      // pixels, so the inside stays as it was.
      if (!frame || y == area.bottom - 1) {
        std::copy(top, top + n, row);
      } else {
        row[0] = top[0];
        row[n - 1] = top[n - 1];
      }
    }
  }
  goWorkSurface->Unlock(nullptr);
  return 1;
}

}  // namespace

// The area is in picture coordinates and its top left corner lands on x, y. The extent gives the
// row length and height of the picture; a null extent or area stands for the whole display size.
int32_t goBlitPicture(IDirectDrawSurface* surface, const uint32_t* picture, const RECT* extent, const RECT* area,
                      int32_t x, int32_t y, uint32_t colour) {
  if (!surface || !picture) return 0;
  const RECT whole{0, 0, GO_DISPLAY_WIDTH, GO_DISPLAY_HEIGHT};
  const RECT e = extent ? *extent : whole;
  RECT a = area ? *area : whole;
  const int32_t rowLength = e.right - e.left;
  GoLocked s;
  if (!goLockForDrawing(surface, &s, true)) return 1;
  // Keep to the picture's extent and to the surface: an area that reaches out
  // of either is cut, never read or written past its edge.
  const int32_t ox = x - a.left, oy = y - a.top;  // picture to surface
  // With x = -20 and an area from 0, ox is -20 and left becomes 20, so picture column 20 lands on
  // surface column 0. If nothing remains, the loops do not run.
  a.left = std::max<LONG>({a.left, 0, -ox});
  a.top = std::max<LONG>({a.top, 0, -oy});
  a.right = std::min<LONG>({a.right, rowLength, s.width - ox});
  a.bottom = std::min<LONG>({a.bottom, e.bottom - e.top, s.height - oy});
  for (LONG py = a.top; py < a.bottom; ++py) {
    const uint32_t* in = picture + static_cast<size_t>(py) * static_cast<size_t>(rowLength);
    uint16_t* out = s.Row(py + oy) + ox;
    for (LONG px = a.left; px < a.right; ++px) out[px] = goPackColour(ApplyFactor(in[px], colour));
  }
  surface->Unlock(nullptr);
  return 1;
}

// Each mask channel weighs the picture against the surface. Without a mask the picture is copied;
// without a picture the mask darkens. Negative positions are refused, while the right and bottom
// are cut.
int32_t goDrawMaskedPicture(IDirectDrawSurface* surface, const uint32_t* picture, const uint32_t* mask, int32_t x,
                            int32_t y, int32_t width, int32_t height) {
  if (x < 0 || y < 0 || (!picture && !mask)) return 0;
  GoLocked s;
  if (!goLockForDrawing(surface, &s, true)) return 0;
  const int32_t w = std::min(width, s.width - x), h = std::min(height, s.height - y);
  for (int32_t py = 0; py < h; ++py) {
    uint16_t* out = s.Row(y + py) + x;
    // Steps by the full width, not the cut one, or the rows of a cut picture would slant.
    const size_t base = static_cast<size_t>(py) * static_cast<size_t>(width);
    for (int32_t px = 0; px < w; ++px) {
      if (!mask) {
        out[px] = goPackColour(picture[base + px]);
        continue;
      }
      const uint32_t m = mask[base + px];
      // Black leaves the pixel exactly as it is; the formula below would turn 200 into 200 * 255
      // >> 8 = 199.
      if (m == 0xFF000000u) continue;
      if (!picture && m == 0xFFFFFFFFu) {
        out[px] = 0;
        continue;
      }
      uint32_t c[3];
      Unpack(out[px], c);
      for (int i = 0; i < 3; ++i) {
        const int shift = 16 - 8 * i;
        const uint32_t mc = Byte(m, shift);
        // At mask 128, surface 200 and picture 100 give (200 * 127 + 100 * 128) >> 8 = 149.
        c[i] = picture ? (c[i] * (255 - mc) + Byte(picture[base + px], shift) * mc) >> 8 : (c[i] * (255 - mc)) >> 8;
      }
      out[px] = Pack(c);
    }
  }
  surface->Unlock(nullptr);
  return 1;
}

int32_t goFillRect(RECT* rectangle, uint32_t a, uint32_t b) { return FillOrFrame(rectangle, a, b, false); }

int32_t goFrameRect(RECT* rectangle, uint32_t a, uint32_t b) { return FillOrFrame(rectangle, a, b, true); }

// The factor counts in 256ths: 128 halves, and 256 leaves the pixel unchanged. From 0 to 256 a
// channel cannot outgrow its mask.
int32_t goDarkenSurface(IDirectDrawSurface* surface, const RECT* rectangle, int32_t factor) {
  if (!rectangle) return 1;
  GoLocked s;
  if (!goLockForDrawing(surface, &s, false)) return 1;
  DDSURFACEDESC d{};
  // DirectDraw requires the size to be set before the call.
  d.dwSize = sizeof d;
  surface->GetSurfaceDesc(&d);
  const uint32_t masks[3] = {d.ddpfPixelFormat.dwRBitMask, d.ddpfPixelFormat.dwGBitMask,
                             d.ddpfPixelFormat.dwBBitMask};
  const LONG left = std::max<LONG>(rectangle->left, 0), top = std::max<LONG>(rectangle->top, 0);
  const LONG right = std::min<LONG>(rectangle->right, s.width), bottom = std::min<LONG>(rectangle->bottom, s.height);
  const uint32_t f = static_cast<uint32_t>(factor);
  for (LONG y = top; y < bottom; ++y) {
    uint16_t* row = s.Row(y);
    for (LONG x = left; x < right; ++x) {
      uint32_t out = 0;
      // The channel is scaled in place, and the final mask drops bits that fall into the one
      // below: red 0xF800 at 128 gives 0x7C00, masked to 0x7800.
      for (uint32_t m : masks) out |= (((row[x] & m) * f) >> 8) & m;
      row[x] = static_cast<uint16_t>(out);
    }
  }
  surface->Unlock(nullptr);
  return 1;
}

namespace {

// One bit per side, 0 for a point inside or on an edge. Two ends that share a bit lie beyond the
// same side.
int32_t Outcode(int32_t x, int32_t y, const RECT& r) {
  return (x < r.left ? 1 : 0) | (x > r.right ? 2 : 0) | (y < r.top ? 4 : 0) | (y > r.bottom ? 8 : 0);
}

// Cohen-Sutherland clipping with the rectangle's edges inside; false when the
// segment lies wholly outside.
bool ClipSegment(int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1, const RECT& r) {
  int32_t c0 = Outcode(x0, y0, r), c1 = Outcode(x1, y1, r);
  for (;;) {
    if (!(c0 | c1)) return true;
    if (c0 & c1) return false;
    const int32_t out = c0 ? c0 : c1;
    // The products are formed in 64 bits, as they can exceed 32. The divisor is not 0: the other
    // end does not share the chosen bit, so the ends differ in that coordinate.
    const int64_t dx = x1 - x0, dy = y1 - y0;
    int64_t x = 0, y = 0;
    if (out & 8) {
      y = r.bottom;
      x = x0 + dx * (r.bottom - y0) / dy;
    } else if (out & 4) {
      y = r.top;
      x = x0 + dx * (r.top - y0) / dy;
    } else if (out & 2) {
      x = r.right;
      y = y0 + dy * (r.right - x0) / dx;
    } else {
      x = r.left;
      y = y0 + dy * (r.left - x0) / dx;
    }
    // The moved end can still lie beyond another side, so its code is computed again. From 0, 0 to
    // 100, 50 with the right edge at 60, the far end moves to 60, 30.
    if (out == c0) {
      x0 = static_cast<int32_t>(x);
      y0 = static_cast<int32_t>(y);
      c0 = Outcode(x0, y0, r);
    } else {
      x1 = static_cast<int32_t>(x);
      y1 = static_cast<int32_t>(y);
      c1 = Outcode(x1, y1, r);
    }
  }
}

}  // namespace

int32_t goDrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const RECT* clip, uint32_t colour,
                   uint8_t pattern) {
  if (!clip || !ClipSegment(x0, y0, x1, y1, *clip)) return 0;
  // Drawing runs from left to right, so dx is not negative and only y needs a direction.
  if (x0 > x1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  const uint16_t pixel = goPackColour(colour);
  GoLocked s;
  if (!goLockForDrawing(goWorkSurface, &s, true)) return 0;
  const int32_t dx = x1 - x0, dy = std::abs(y1 - y0), sy = y1 >= y0 ? 1 : -1;
  // The right-hand end is left out: 0, 0 to 3, 0 draws x 0, 1 and 2. A single point still draws
  // one pixel.
  const int32_t steps = std::max(1, std::max(dx, dy));
  int32_t x = x0, y = y0;
  int32_t error = (dx >= dy ? dx : dy) / 2;
  // The pattern is read from its lowest bit and repeats every 8 steps, counted from the left end
  // after clipping.
  for (int32_t k = 0; k < steps; ++k) {
    // A clip rectangle's right and bottom edges count as inside; the surface
    // ends before them.
    if ((pattern >> (k % 8)) & 1 && x >= 0 && y >= 0 && x < s.width && y < s.height) s.Row(y)[x] = pixel;
    // The longer axis advances each step and the other when the error drops below 0: from 0, 0 to
    // 4, 2 the pixels are 0, 0; 1, 0; 2, 1; 3, 1.
    if (dx >= dy) {
      ++x;
      error -= dy;
      if (error < 0) {
        y += sy;
        error += dx;
      }
    } else {
      y += sy;
      error -= dx;
      if (error < 0) {
        ++x;
        error += dy;
      }
    }
  }
  goWorkSurface->Unlock(nullptr);
  return 1;
}
