/*
 * Draws uncompressed bottom-up bitmaps, scaled to the nearest pixel, into the DirectDraw surface
 * behind a device context. A handle is opened, begun, drawn with any number of times, ended and
 * closed; all it keeps is whether it has been begun. DrawDibDraw therefore checks its own header
 * and sizes afresh, then converts each source pixel to 0x00RRGGBB and packs it by the surface's
 * channel masks.
 */
#include "platform/drawdib.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/ddraw_internal.h"
#include "platform/dib.h"
#include "platform/handles.h"

namespace {

// Bounds source and destination sides alike. The widest row, 16384 pixels of 32 bits, is 524288
// bits, so the row size fits easily in 32 bits.
constexpr LONG kLargestSide = 16384;

// Guards g_handles. DrawDibDraw lets go of it before taking the display lock, so the two are not
// held together there.
std::mutex g_mutex;
std::unordered_map<uintptr_t, bool> g_handles;  // begun or not

// Where a channel of a mask lies: the shift of its lowest bit and its width.
struct Channel {
  int shift = 0;
  int width = 0;
};
// For 0xF800 the shift is 11 and the width 5. A zero mask returns early because the first loop
// would never end on it. Counting stops at the first gap in the mask.
Channel ChannelOf(uint32_t mask) {
  Channel c;
  if (!mask) return c;
  while (!(mask & 1)) {
    mask >>= 1;
    ++c.shift;
  }
  while (mask & 1) {
    mask >>= 1;
    ++c.width;
  }
  return c;
}

// Narrow channels keep the top bits of the value: 0xFF in a 5-bit channel at shift 11 gives 31 <<
// 11 = 0xF800. A channel of width 0 shifts the value out entirely and adds nothing. Channels wider
// than 8 bits get the value in their upper bits.
uint32_t Place(uint32_t value8, const Channel& c) {
  return c.width >= 8 ? value8 << (c.shift + c.width - 8) : (value8 >> (8 - c.width)) << c.shift;
}

// The colour of source pixel x of a row as 0x00RRGGBB.
uint32_t SourceColour(const BITMAPINFOHEADER& h, const uint8_t* row, LONG x, const uint32_t* table) {
  switch (h.biBitCount) {
    case 8: return table[row[x]];
    case 16: {
      // Pixels are stored low byte first with 5 bits per channel, the top bit unused. Repeating
      // the upper bits below widens 31 to 255 and 16 to 132, so full intensity stays full.
      const uint32_t p = row[2 * x] | row[2 * x + 1] << 8;
      const uint32_t r = (p >> 10) & 0x1F, g = (p >> 5) & 0x1F, b = p & 0x1F;
      return (r << 3 | r >> 2) << 16 | (g << 3 | g >> 2) << 8 | (b << 3 | b >> 2);
    }
    case 24: return uint32_t{row[3 * x + 2]} << 16 | uint32_t{row[3 * x + 1]} << 8 | row[3 * x];
    default: return uint32_t{row[4 * x + 2]} << 16 | uint32_t{row[4 * x + 1]} << 8 | row[4 * x];
  }
}

}  // namespace

namespace plat {

// Returns 0 for a bitmap that cannot be drawn, which callers use as their format check; a
// negative, top-down height is among those. Rows are padded to 4 bytes: 3 pixels of 24 bits are 72
// bits, giving 12 bytes.
uint32_t DibRowBytes(const BITMAPINFOHEADER& h) {
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biCompression != BI_RGB || h.biWidth <= 0 || h.biHeight <= 0 ||
      h.biWidth > kLargestSide || h.biHeight > kLargestSide || h.biClrUsed > 256)
    return 0;
  if (h.biBitCount != 8 && h.biBitCount != 16 && h.biBitCount != 24 && h.biBitCount != 32) return 0;
  return (static_cast<uint32_t>(h.biWidth) * h.biBitCount + 31) / 32 * 4;
}

}  // namespace plat

HDRAWDIB DrawDibOpen(void) {
  const uintptr_t handle = plat::NewHandleValue();
  std::lock_guard<std::mutex> lock(g_mutex);
  g_handles[handle] = false;
  return plat::ToHandle<HDRAWDIB>(handle);
}

BOOL DrawDibClose(HDRAWDIB drawDib) {
  std::lock_guard<std::mutex> lock(g_mutex);
  // Closing a handle a second time returns FALSE, as nothing is left to erase.
  return g_handles.erase(plat::HandleValue(drawDib)) ? TRUE : FALSE;
}

BOOL DrawDibBegin(HDRAWDIB drawDib, HDC, int destinationWidth, int destinationHeight,
                  const BITMAPINFOHEADER* header, int sourceWidth, int sourceHeight, UINT) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = g_handles.find(plat::HandleValue(drawDib));
  if (it == g_handles.end() || !header || !plat::DibRowBytes(*header)) return FALSE;
  if (destinationWidth <= 0 || destinationHeight <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return FALSE;
  // The sizes and header are checked but not stored. A refused call leaves the earlier state as it
  // was.
  it->second = true;
  return TRUE;
}

BOOL DrawDibEnd(HDRAWDIB drawDib) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = g_handles.find(plat::HandleValue(drawDib));
  if (it == g_handles.end()) return FALSE;
  // The handle stays open and can be begun again; ending one that was not begun also succeeds.
  it->second = false;
  return TRUE;
}

BOOL DrawDibDraw(HDRAWDIB drawDib, HDC dc, int x, int y, int width, int height, const BITMAPINFOHEADER* header,
                 const void* bits, int sourceX, int sourceY, int sourceWidth, int sourceHeight, UINT) {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_handles.find(plat::HandleValue(drawDib));
    if (it == g_handles.end() || !it->second) return FALSE;
  }
  if (!header || !bits) return FALSE;
  const uint32_t rowBytes = plat::DibRowBytes(*header);
  if (!rowBytes || width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide) return FALSE;
  // The source rectangle must lie within the bitmap, whereas the destination may hang over the
  // surface and is clipped.
  if (sourceX < 0 || sourceY < 0 || sourceWidth <= 0 || sourceHeight <= 0 || sourceX + sourceWidth > header->biWidth ||
      sourceY + sourceHeight > header->biHeight)
    return FALSE;

  // The colour table of an 8-bit bitmap, as 0x00RRGGBB; missing entries black.
  uint32_t table[256] = {};
  if (header->biBitCount == 8) {
    const auto* quads = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const uint8_t*>(header) + header->biSize);
    // A count of 0 means a full table. DibRowBytes has already refused counts above 256, so the
    // loop stays inside table.
    const uint32_t count = header->biClrUsed ? header->biClrUsed : 256;
    for (uint32_t i = 0; i < count; ++i)
      table[i] = uint32_t{quads[i].rgbRed} << 16 | uint32_t{quads[i].rgbGreen} << 8 | quads[i].rgbBlue;
  }

  using namespace plat::dd;
  // Held until the function returns, so it covers finding the surface as well as writing its
  // pixels.
  Guard guard(DisplayLock());
  Surface* s = SurfaceOfDc(dc);
  // Surfaces of 8-bit pixels are refused.
  if (!s || (s->PixelBytes() != 2 && s->PixelBytes() != 4)) return FALSE;
  const Channel red = ChannelOf(s->format.dwRBitMask), green = ChannelOf(s->format.dwGBitMask),
                blue = ChannelOf(s->format.dwBBitMask);
  const auto* image = static_cast<const uint8_t*>(bits);
  const LONG rows = header->biHeight;
  // The destination rectangle clipped to the surface.
  const LONG left = std::max<LONG>(x, 0), top = std::max<LONG>(y, 0);
  const LONG right = std::min<LONG>(x + width, static_cast<LONG>(s->width));
  const LONG bottom = std::min<LONG>(y + height, static_cast<LONG>(s->height));
  // Source columns are worked out once for all rows. They are measured from the unclipped x: with
  // x = -2, width 4 and source width 2, the first visible column takes source column 2 * 2 / 4 =
  // 1. With nothing visible the list is empty and the call still returns TRUE.
  std::vector<LONG> columns;
  for (LONG dx = left; dx < right; ++dx)
    columns.push_back(sourceX + static_cast<LONG>(int64_t{dx - x} * sourceWidth / width));
  for (LONG dy = top; dy < bottom; ++dy) {
    // Source rows counted from the top; stored bottom first.
    const LONG sy = sourceY + static_cast<LONG>(int64_t{dy - y} * sourceHeight / height);
    // With 3 rows, top row 0 is stored last, at index 2.
    const uint8_t* row = image + static_cast<size_t>(rows - 1 - sy) * rowBytes;
    uint8_t* to = s->At(left, dy);
    for (size_t i = 0; i < columns.size(); ++i) {
      const uint32_t c = SourceColour(*header, row, columns[i], table);
      const uint32_t pixel = Place(c >> 16 & 0xFF, red) | Place(c >> 8 & 0xFF, green) | Place(c & 0xFF, blue);
      if (s->PixelBytes() == 2) {
        // memcpy writes the pixel without asking for an aligned address.
        const auto p = static_cast<uint16_t>(pixel);
        std::memcpy(to + 2 * i, &p, 2);
      } else {
        std::memcpy(to + 4 * i, &pixel, 4);
      }
    }
  }
  return TRUE;
}
