#include "platform/dib.h"

#include <algorithm>
#include <vector>

#include "platform/gdi.h"
#include "platform/window.h"

namespace {

// A bitmap the caller handed over, read in image coordinates (row 0 on top).
struct Bitmap {
  const uint8_t* bits;
  int64_t width;
  int64_t height;
  bool topDown;
  int bitCount;
  int64_t stride;
  const RGBQUAD* colours;
  uint32_t colourCount;
  int64_t firstScan;  // scan line (storage order) that bits starts with
  int64_t scans;

  bool Read(const BITMAPINFO* info, const void* data, UINT usage, UINT startLine, UINT lines) {
    if (!info || !data || usage != DIB_RGB_COLORS) return false;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || h.biCompression != BI_RGB) return false;
    if ((h.biBitCount != 8 && h.biBitCount != 32) || h.biWidth <= 0 || h.biHeight == 0) return false;
    bits = static_cast<const uint8_t*>(data);
    width = h.biWidth;
    height = h.biHeight < 0 ? -int64_t{h.biHeight} : int64_t{h.biHeight};
    topDown = h.biHeight < 0;
    bitCount = h.biBitCount;
    stride = (width * bitCount + 31) / 32 * 4;
    // The colour table follows the header, whatever size the header says it has.
    colours = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const uint8_t*>(info) + h.biSize);
    colourCount = bitCount == 8 ? (h.biClrUsed && h.biClrUsed < 256 ? h.biClrUsed : 256) : 0;
    firstScan = startLine;
    scans = lines;
    return true;
  }

  // Image row of the source rectangle's top edge, from the caller's y.
  int64_t TopRow(int64_t srcY, int64_t rows) const { return topDown ? srcY : height - srcY - rows; }

  // The stored line of the image row, or null where the bitmap has none.
  const uint8_t* Line(int64_t row) const {
    if (row < 0 || row >= height) return nullptr;
    int64_t scan = (topDown ? row : height - 1 - row) - firstScan;
    if (scan < 0 || scan >= scans) return nullptr;
    return bits + scan * stride;
  }

  // The 8-bit colour table as 0x00RRGGBB, indices past the table black.
  void Colours(uint32_t* out) const {
    for (uint32_t i = 0; i < 256; ++i) {
      out[i] = 0;
      if (i >= colourCount) continue;
      const RGBQUAD& c = colours[i];
      out[i] = (uint32_t{c.rgbRed} << 16) | (uint32_t{c.rgbGreen} << 8) | c.rgbBlue;
    }
  }
};

// Draws the source rectangle (srcX, top row, srcWidth, srcHeight) of the
// bitmap scaled into the destination rectangle of the device context's window.
bool Draw(HDC dc, int64_t x, int64_t y, int64_t width, int64_t height, const Bitmap& bitmap, int64_t srcX,
          int64_t top, int64_t srcWidth, int64_t srcHeight) {
  HWND window;
  if (width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0) return false;
  if (!plat::WindowOfDc(dc, &window) || !window) return false;
  return plat::DrawToWindow(window, [&](plat::ClientPixels& client) {
    int64_t x0 = std::max<int64_t>(x, 0), x1 = std::min<int64_t>(x + width, client.width);
    int64_t y0 = std::max<int64_t>(y, 0), y1 = std::min<int64_t>(y + height, client.height);
    if (x0 >= x1 || y0 >= y1) return;
    // Source columns grow with destination columns, so those inside the
    // bitmap are one run: the rectangle is clipped to it once.
    std::vector<int64_t> sourceX;
    sourceX.reserve(static_cast<size_t>(x1 - x0));
    for (int64_t px = x0; px < x1; ++px) {
      const int64_t sx = srcX + (px - x) * srcWidth / width;
      if (sx < 0) x0 = px + 1;
      else if (sx >= bitmap.width) {
        x1 = px;
        break;
      } else sourceX.push_back(sx);
    }
    if (x0 >= x1) return;
    uint32_t palette[256];
    if (bitmap.bitCount == 8) bitmap.Colours(palette);
    for (int64_t py = y0; py < y1; ++py) {
      const uint8_t* line = bitmap.Line(top + (py - y) * srcHeight / height);
      if (!line) continue;
      uint32_t* out = client.pixels + py * client.width + x0;
      if (bitmap.bitCount == 8) {
        for (size_t i = 0; i < sourceX.size(); ++i) out[i] = palette[line[sourceX[i]]];
      } else {
        for (size_t i = 0; i < sourceX.size(); ++i) {
          const uint8_t* p = line + sourceX[i] * 4;
          out[i] = (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
        }
      }
    }
  });
}

}  // namespace

int32_t SetDIBitsToDevice(HDC dc, int32_t x, int32_t y, DWORD width, DWORD height, int32_t srcX, int32_t srcY,
                          UINT startLine, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
  Bitmap bitmap;
  if (!bitmap.Read(info, bits, usage, startLine, lines)) return 0;
  int64_t top = bitmap.TopRow(srcY, height);
  if (!Draw(dc, x, y, width, height, bitmap, srcX, top, width, height)) return 0;
  return static_cast<int32_t>(lines);
}

int32_t StretchDIBits(HDC dc, int32_t x, int32_t y, int32_t width, int32_t height, int32_t srcX, int32_t srcY,
                      int32_t srcWidth, int32_t srcHeight, const void* bits, const BITMAPINFO* info, UINT usage,
                      DWORD rop) {
  Bitmap bitmap;
  if (rop != SRCCOPY || !bitmap.Read(info, bits, usage, 0, UINT32_MAX)) return 0;
  int64_t top = bitmap.TopRow(srcY, srcHeight);
  if (!Draw(dc, x, y, width, height, bitmap, srcX, top, srcWidth, srcHeight)) return 0;
  return srcHeight;
}
