// The device framework: the code every render device plug-in carries.
//
// A plug-in reaches the 3D library only through the library table in the
// first word of the records it is given, and takes all its memory from the
// library's tracked allocator in area 10: each allocation selects the area,
// allocates and clears the block.
#pragma once

#include <cstdarg>

#include "devices/devices.h"
#include "pel/core/library_table.h"

namespace dev {

// The library's operation in a slot of the table.
template <typename Fn>
Fn Slot(const uintptr_t* table, int slot) {
  return reinterpret_cast<Fn>(table[slot]);
}

// A zeroed block of library memory in area 10, or null.
void* Alloc(const uintptr_t* table, uint32_t bytes);
// Frees a library block; null is ignored.
void Free(const uintptr_t* table, void* block);
// The text formatted into a library block just large enough for it, or null.
char* FormatText(const uintptr_t* table, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Allocates the private state (words pointer-sized words) and the owned-block
// array (blocks entries), both zeroed, and stores the operations that are not
// null into the header. Returns 0.
int32_t AllocPrivateState(devObjectHeader* record, uint32_t words, uint32_t blocks, devCreateFn create,
                          devReleaseFn release, devRestoreFn restore);
// The restore operation of a record that has nothing to restore: null.
const char* RestoreNothing(void* record);
// Frees every mode of the mode list (its name, then the mode), the name, the
// owned blocks and their array, the private state and the record itself.
void FreeRecord(devObjectHeader* record);

// A surface as the display layer describes it.
struct SurfaceDesc {
  uint32_t flags;                 // DESC_*: which sizes are valid
  uint32_t width;
  uint32_t height;
  int32_t pitch;
  uint32_t pixelFormatFlags;      // 0x20 palette-indexed, 0x40 RGB
  uint32_t bitCount;
  uint32_t redMask, greenMask, blueMask, alphaMask;
};
constexpr uint32_t DESC_HEIGHT = 0x2;
constexpr uint32_t DESC_WIDTH = 0x4;

// Fills mode (a new one when null) from a surface description: width and
// height when valid (else 256), pitch, depth, flags and masks, the name anew,
// and the shifts unless the depth is 8. Null when memory runs out.
pelDisplayMode* ModeFromSurfaceDesc(const uintptr_t* table, pelDisplayMode* mode, const SurfaceDesc* desc);
// Fills mode (a new one when null) from source: width and height (256 when
// 0), depth, pitch = depth / 8 x the source's width, masks, shifts, flags and
// the name anew. Null when memory runs out.
pelDisplayMode* CopyMode(const uintptr_t* table, pelDisplayMode* mode, const pelDisplayMode* source);
// The four shifts from the masks: red 24, green 16, blue 8 and alpha 32 minus
// (the mask's lowest set bit plus its bit count); alpha 32 without a mask.
void ComputeShifts(pelDisplayMode* mode);

// The two built-in pixel formats, set up by SetUpPixelFormats: 8-bit and
// 32-bit, 256 x 256.
extern pelDisplayMode pixelFormat8;
extern pelDisplayMode pixelFormat32;
void SetUpPixelFormats();

// A display mode reported by the display layer, for the mode list of a
// DirectDraw-style device: 8- and 32-bit modes set their depth bit in the
// flags; a mode is listed (pushed onto the front) when it fits into the video
// memory, is at least 512 x 384 and is neither 16 nor 24 bits deep.
void ListDisplayMode(pelDeviceRecord* device, const SurfaceDesc* desc);

// The plug-in's own module, from which its texts are loaded.
HMODULE Instance();
// Text id of the plug-in's string table in the user's language, cut at 255
// characters; empty when missing.
void LoadText(UINT id, char (&buffer)[256]);

// Device name texts (string ids) and their use in names.
enum : UINT {
  TEXT_HARDWARE = 257,
  TEXT_SOFTWARE = 258,
  TEXT_DIRECTDRAW = 259,
  TEXT_LOWER_RESOLUTION = 260,
  TEXT_DIRECT3D = 261,
};

// Links a surface into its device's list (by kind) at the front, unless it is
// in it already; unlinks it again.
void LinkSurface(pelDeviceRecord* device, pelSurface* surface);
void UnlinkSurface(pelSurface* surface);
// Releases every surface of the device's three lists (hardware textures,
// textures, surfaces) through each record's own release operation, which
// unlinks it.
void ReleaseSurfaces(pelDeviceRecord* device);

}  // namespace dev
