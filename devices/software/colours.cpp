// Colours and pixels of the software device: colour to pixel values, the
// fill routines, tint and blend of 32-bit frames and of 8-bit palettes,
// rectangles, and the software fill and copy.
#include <algorithm>
#include <cstring>
#include <utility>

#include "devices/software/software.h"

namespace soft {

namespace {

// Set by FillRoutine and read later by the span routine, whose fixed signature has no room for a
// colour. There is one word for all surfaces, so a routine fetched earlier paints with the colour
// of the latest FillRoutine call.
uint32_t g_fillWord;

// (c >> shift) & mask; a shift by the whole width of the word gives 0.
uint32_t Channel(uint32_t colour, uint32_t shift, uint32_t mask) { return shift < 32 ? (colour >> shift) & mask : 0; }

uint32_t BytesPerPixel(const pelSurface* s) { return Format(s).depth / 8; }

uint8_t* PixelAt(const pelSurface* s, LONG x, LONG y) {
  return s->pixels + static_cast<size_t>(y) * static_cast<size_t>(Format(s).pitch) +
         static_cast<size_t>(x) * BytesPerPixel(s);
}

// A span routine (the renderer calls it through pelSpanFn, so it has that
// type): count pixels of the fill colour from the destination.
template <typename T>
void FillBackwards(uint8_t* destination, int32_t count, const int32_t*, const pelEdge*, const pelEdge*) {
  // Narrowing keeps the low 8 or 16 bits, which hold the pixel at those depths.
  const auto value = static_cast<T>(g_fillWord);
  for (int32_t i = count - 1; i >= 0; --i)
    std::memcpy(destination + static_cast<size_t>(i) * sizeof(T), &value, sizeof(T));
}

// A coordinate is either a plain integer or the bits of a float from 1 to 100, read as a
// percentage of the size: the bits of 50.0f on a width of 640 give 320. Small integers such as 640
// are tiny fractions when read as floats, so the two forms do not collide. The result is held
// within 0 and size, both included.
int32_t Coordinate(LONG word, uint32_t size) {
  uint32_t bits;
  std::memcpy(&bits, &word, sizeof bits);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  int64_t c = word;
  if (value >= 1.0f && value <= 100.0f) c = static_cast<int64_t>(static_cast<float>(size) * value / 100.0f);
  return static_cast<int32_t>(std::clamp<int64_t>(c, 0, size));
}

// With alpha 128, a value of 200 becomes 200 * 127 >> 8 = 99, and the blend colour's share is
// added to that. The sum stays within a byte as long as that share was scaled by the same alpha.
uint8_t BlendChannel(uint8_t value, uint32_t alpha, uint8_t premultiplied) {
  return static_cast<uint8_t>((value * (255 - alpha) >> 8) + premultiplied);
}

}  // namespace

uint32_t ColourToPixel(pelSurface* s, uint32_t colour) {
  const pelDisplayMode& f = Format(s);
  if (f.depth == 8) {
    // These textures take the top four bits of the colour's alpha as the pixel, so 0x80FFFFFF
    // gives 8 and the palette is not consulted.
    if (s->header.flags & DEV_SURFACE_TEXTURE8) return colour >> 28;
    const pelPalette* palette = s->owner ? SavedPalette(s->owner) : nullptr;
    if (!palette) return 1;
    return static_cast<uint32_t>(Of(s).Call<int32_t (*)(const pelPalette*, int32_t, int32_t, int32_t)>(
        PEL_SLOT_NEAREST_COLOUR)(palette, (colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF));
  }
  // In 5-6-5 the colour 0xFF8040 becomes 0xF800 | 0x400 | 0x8 = 0xFC08.
  uint32_t pixel = Channel(colour, f.redShift, f.redMask) | Channel(colour, f.greenShift, f.greenMask) |
                   Channel(colour, f.blueShift, f.blueMask);
  // Tested before alpha is added, so black never yields a colour part of 0: with an 8-8-8-8 format
  // 0xFF000000 becomes 0xFF000001.
  if (pixel == 0) pixel = 1;
  return pixel | Channel(colour, f.alphaShift, f.alphaMask);
}

// Multiplies each channel by level / 256 and drops the top byte. White is handled apart so that it
// returns the level exactly; the multiplication would give 255 * 128 >> 8 = 127 for a level of
// 128.
uint32_t Scale(uint32_t level, uint32_t colour) {
  if ((colour & 0xFFFFFF) == 0xFFFFFF) return level << 16 | level << 8 | level;
  const uint32_t r = ((colour >> 16) & 0xFF) * level >> 8;
  const uint32_t g = ((colour >> 8) & 0xFF) * level >> 8;
  const uint32_t b = (colour & 0xFF) * level >> 8;
  return r << 16 | g << 8 | b;
}

// Scales the colour by its own alpha once, ahead of the pixel loops, and keeps the alpha on top:
// 0x80FF0000 becomes 0x807F0000.
uint32_t Premultiplied(uint32_t blend) { return Scale(blend >> 24, blend) | (blend & 0xFF000000u); }

uint32_t BlendOver(uint32_t pixel, uint32_t premultiplied) {
  const uint32_t alpha = premultiplied >> 24;
  if (!alpha) return pixel;
  // The two shares of a channel add up to at most 255, so the plain addition carries nothing into
  // the next channel. The top byte of the result is the blend's alpha.
  return Scale(255 - alpha, pixel) + premultiplied;
}

void BlendAndTint(pelSurface* s, uint32_t tint, uint32_t blend) {
  const pelDisplayMode& f = Format(s);
  if (!s->pixels || f.depth != 32) return;
  const uint32_t premultiplied = Premultiplied(blend);
  const uint32_t tr = (tint >> 16) & 0xFF, tg = (tint >> 8) & 0xFF, tb = tint & 0xFF;
  for (uint32_t y = 0; y < f.height; ++y) {
    uint8_t* row = PixelAt(s, 0, static_cast<LONG>(y));
    for (uint32_t x = 0; x < f.width; ++x) {
      uint32_t p;
      std::memcpy(&p, row + 4 * x, 4);
      if (blend) p = BlendOver(p, premultiplied);
      // The tint works on the pixel already blended, so it colours the blend too, and it leaves
      // the top byte 0.
      if (tint != kNoTint)
        p = (((p >> 16) & 0xFF) * tr >> 8) << 16 | (((p >> 8) & 0xFF) * tg >> 8) << 8 | ((p & 0xFF) * tb >> 8);
      std::memcpy(row + 4 * x, &p, 4);
    }
  }
}

void TintPalette(pelSurface* s, uint32_t tint, uint32_t blend, bool tintChanged) {
  pelDeviceRecord* d = s->owner;
  const pelPalette* saved = SavedPalette(d);
  if (!saved) return;
  // Works on a copy of the saved palette, so repeated changes start from the same colours and do
  // not pile up.
  pelPalette tinted = *saved;
  const bool unchanged = tintChanged ? tint == kNoTint : blend == 0;
  if (!unchanged) {
    const uint32_t alpha = blend >> 24, premultiplied = Premultiplied(blend);
    const auto pr = static_cast<uint8_t>(premultiplied >> 16), pg = static_cast<uint8_t>(premultiplied >> 8),
               pb = static_cast<uint8_t>(premultiplied);
    for (pelPaletteEntry& e : tinted.entries) {
      if (blend && alpha) {
        e.red = BlendChannel(e.red, alpha, pr);
        e.green = BlendChannel(e.green, alpha, pg);
        e.blue = BlendChannel(e.blue, alpha, pb);
      }
      e.red = static_cast<uint8_t>(e.red * ((tint >> 16) & 0xFF) >> 8);
      e.green = static_cast<uint8_t>(e.green * ((tint >> 8) & 0xFF) >> 8);
      e.blue = static_cast<uint8_t>(e.blue * (tint & 0xFF) >> 8);
      e.flags = 0;
    }
  }
  if (FullScreen(d)) SetDisplayPalette(d, &tinted);
  else Of(s).Call<void (*)(const void*)>(PEL_SLOT_SET_PALETTE)(&tinted);
}

void SetDisplayPalette(pelDeviceRecord* d, const pelPalette* palette) {
  const auto* entries = reinterpret_cast<const PALETTEENTRY*>(palette->entries);
  auto* ddPalette = reinterpret_cast<IDirectDrawPalette*>(State(d)[DD_PALETTE]);
  // The DirectDraw palette is created on first use and kept in the device state; later calls only
  // rewrite its 256 entries. If creation fails, the pointer stays null and the front surface keeps
  // the palette it had.
  if (ddPalette) {
    ddPalette->SetEntries(0, 0, 256, entries);
  } else if (DirectDrawOf(d)->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &ddPalette, nullptr) == DD_OK) {
    State(d)[DD_PALETTE] = reinterpret_cast<uintptr_t>(ddPalette);
  }
  auto* front = reinterpret_cast<pelSurface*>(State(d)[FRONT]);
  if (front && ddPalette) DirectDrawOf(front)->SetPalette(ddPalette);
}

// Stores the pixel for the routine it returns. Depths other than 8, 16 and 32 have no routine and
// give null.
void* FillRoutine(uint32_t depth, uint32_t pixel) {
  g_fillWord = pixel;
  pelSpanFn routine = depth == 8 ? FillBackwards<uint8_t> : depth == 16 ? FillBackwards<uint16_t>
               : depth == 32 ? FillBackwards<uint32_t> : nullptr;
  return reinterpret_cast<void*>(routine);
}

// A missing rectangle means the whole surface. The edges are not sorted, because a left edge
// beyond the right one is how a mirrored copy is asked for.
RECT ConvertRect(const pelSurface* s, const RECT* r) {
  const pelDisplayMode& f = Format(s);
  if (!r) return RECT{0, 0, static_cast<LONG>(f.width), static_cast<LONG>(f.height)};
  return RECT{Coordinate(r->left, f.width), Coordinate(r->top, f.height), Coordinate(r->right, f.width),
              Coordinate(r->bottom, f.height)};
}

// Empty or reversed rectangles draw nothing, but there is no clipping here: the edges must already
// lie within the surface, as those from ConvertRect do.
void FillRect(pelSurface* s, const RECT& r, uint32_t pixel) {
  if (!s->pixels || r.left >= r.right || r.top >= r.bottom) return;
  const pelDisplayMode& f = Format(s);
  const uint32_t bytes = f.depth == 8 ? 1 : f.depth == 16 ? 2 : 4;
  const auto pitch = static_cast<size_t>(f.pitch);
  const auto count = static_cast<size_t>(r.right - r.left);
  uint8_t* row = s->pixels + static_cast<size_t>(r.top) * pitch + static_cast<size_t>(r.left) * bytes;
  // The first row is filled pixel by pixel; every further row is a copy of it.
  if (bytes == 1) {
    std::memset(row, static_cast<int>(pixel & 0xFF), count);
  } else if (bytes == 2) {
    const auto value = static_cast<uint16_t>(pixel);
    for (size_t x = 0; x < count; ++x) std::memcpy(row + 2 * x, &value, 2);
  } else {
    for (size_t x = 0; x < count; ++x) std::memcpy(row + 4 * x, &pixel, 4);
  }
  const uint8_t* first = row;
  for (LONG y = r.top + 1; y < r.bottom; ++y) {
    row += pitch;
    std::memcpy(row, first, count * bytes);
  }
}

// Swaps both rectangles together, so the mirroring ends up in the source alone. A destination from
// 10 to 0 with a source from 0 to 10 becomes 0 to 10 with a source from 10 to 0.
void TurnForwards(RECT& d, RECT& r) {
  if (d.right < d.left) {
    std::swap(d.left, d.right);
    std::swap(r.left, r.right);
  }
  if (d.bottom < d.top) {
    std::swap(d.top, d.bottom);
    std::swap(r.top, r.bottom);
  }
}

void CopySoftware(pelSurface* destination, RECT d, pelSurface* source, RECT r) {
  if (!destination->pixels || !source->pixels) return;
  TurnForwards(d, r);
  // A source axis that now runs backwards is walked from its last pixel
  // down; the copy never leaves the source rectangle.
  const LONG stepX = r.right >= r.left ? 1 : -1, stepY = r.bottom >= r.top ? 1 : -1;
  // Right and bottom edges are exclusive, so a source running from 10 to 0 starts at pixel 9.
  const LONG startX = stepX > 0 ? r.left : r.left - 1, startY = stepY > 0 ? r.top : r.top - 1;
  // The copy does not stretch; the smaller of the two sizes decides how much is copied.
  const LONG width = std::min(d.right - d.left, std::abs(r.right - r.left));
  const LONG height = std::min(d.bottom - d.top, std::abs(r.bottom - r.top));
  // The destination's pixel size is used for both sides, so both surfaces need the same depth.
  const uint32_t bytes = BytesPerPixel(destination);
  if (width <= 0 || height <= 0) return;
  // A surface copied onto itself keeps the pixel order of a plain walk, so
  // overlapping rectangles come out as they always have.
  if (destination->pixels == source->pixels) {
    for (LONG y = 0; y < height; ++y)
      for (LONG x = 0; x < width; ++x)
        std::memcpy(PixelAt(destination, d.left + x, d.top + y),
                    PixelAt(source, startX + x * stepX, startY + y * stepY), bytes);
    return;
  }
  const auto toPitch = static_cast<ptrdiff_t>(Format(destination).pitch);
  // The sign of the step makes the source pointer climb through the rows when the copy is upside
  // down.
  const auto fromPitch = static_cast<ptrdiff_t>(Format(source).pitch) * stepY;
  uint8_t* to = PixelAt(destination, d.left, d.top);
  const uint8_t* from = PixelAt(source, startX, startY);
  const auto rowBytes = static_cast<size_t>(width) * bytes;
  for (LONG y = 0; y < height; ++y, to += toPitch, from += fromPitch) {
    if (stepX > 0) {
      std::memcpy(to, from, rowBytes);
      continue;
    }
    for (LONG x = 0; x < width; ++x) std::memcpy(to + size_t(x) * bytes, from - ptrdiff_t(x) * bytes, bytes);
  }
}

}  // namespace soft
