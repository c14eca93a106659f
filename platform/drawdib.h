// DIB drawing for movie frames: an uncompressed device-independent bitmap
// (BI_RGB, 8 bits through its colour table, 16 bits as 5-5-5, 24 or 32 bits
// blue-green-red; rows bottom first, padded to 4 bytes) stretched by the
// nearest pixel into a rectangle of a display surface, through the device
// context the surface hands out (IDirectDrawSurface::GetDC), and converted
// to the surface's 16- or 32-bit pixels.
#pragma once

#include "platform/dib.h"
#include "platform/win32_types.h"

struct HDRAWDIB__;
using HDRAWDIB = HDRAWDIB__*;

PLATFORM_API HDRAWDIB DrawDibOpen(void);
PLATFORM_API BOOL DrawDibClose(HDRAWDIB drawDib);
// Prepares drawing of bitmaps of that header; FALSE for a format it cannot
// draw. The device context may be null (any surface later).
PLATFORM_API BOOL DrawDibBegin(HDRAWDIB drawDib, HDC dc, int destinationWidth, int destinationHeight,
                               const BITMAPINFOHEADER* header, int sourceWidth, int sourceHeight, UINT flags);
// Draws the source rectangle of the bits (laid out as the header says; the
// colour table of an 8-bit bitmap follows the header) into the destination
// rectangle, clipped to the surface. FALSE when the handle has not begun, the
// format or a rectangle is refused or the device context is no surface's.
PLATFORM_API BOOL DrawDibDraw(HDRAWDIB drawDib, HDC dc, int x, int y, int width, int height,
                              const BITMAPINFOHEADER* header, const void* bits, int sourceX, int sourceY,
                              int sourceWidth, int sourceHeight, UINT flags);
PLATFORM_API BOOL DrawDibEnd(HDRAWDIB drawDib);

namespace plat {

// The bytes of one row of a bitmap of that header, padded to 4; 0 for a
// header DrawDib cannot draw (bad size, compression, depth or dimensions).
uint32_t DibRowBytes(const BITMAPINFOHEADER& header);

}  // namespace plat
