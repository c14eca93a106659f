// Output of device-independent bitmaps into a window: 8-bit pixels through the
// bitmap's colour table, or 32-bit pixels (blue, green, red, unused), rows top
// first when the height is negative, bottom first otherwise; rows are padded
// to 4 bytes. The source rectangle's y counts from the top row of a top-down
// bitmap and from the bottom row of a bottom-up one. Output to the screen's
// device context draws nothing.
#pragma once

#include "platform/win32_types.h"

constexpr DWORD BI_RGB = 0;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr DWORD SRCCOPY = 0x00CC0020;

// bits holds `lines` scan lines from scan line startLine on. Returns the
// number of lines given, or 0 when nothing could be drawn.
PLATFORM_API int32_t SetDIBitsToDevice(HDC dc, int32_t x, int32_t y, DWORD width, DWORD height, int32_t srcX,
                                       int32_t srcY, UINT startLine, UINT lines, const void* bits,
                                       const BITMAPINFO* info, UINT usage);
// Scales the source rectangle into the destination rectangle (nearest pixel).
// Only SRCCOPY and positive sizes are drawn. Returns the source height, or 0.
PLATFORM_API int32_t StretchDIBits(HDC dc, int32_t x, int32_t y, int32_t width, int32_t height, int32_t srcX,
                                   int32_t srcY, int32_t srcWidth, int32_t srcHeight, const void* bits,
                                   const BITMAPINFO* info, UINT usage, DWORD rop);
