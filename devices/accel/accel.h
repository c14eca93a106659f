// The hardware render device: what its parts share.
//
// devaccel offers one device per display driver that has a 3D rasteriser
// fit for the game. In full screen the library's polygons become execute
// buffers replayed by the driver and its textures live in the driver's
// texture memory; in a window the device draws through the software
// device's surfaces, which it shares (devices/software).
#pragma once

#include "devices/software/software.h"
#include "platform/d3d.h"

namespace accel {

using soft::Library;
using soft::Of;
using soft::State;

// Words of the device's private state: the software device's words first,
// since its surfaces read them, then the hardware device's own.
enum DeviceWord : uint32_t {
  PROGRESS = soft::DEVICE_WORDS,  // devSetProgressCallback
  REDUCTION_LEVEL,                // the texture reduction in use, 0 to 3
  REQUESTED_REDUCTION,            // -1 automatic, else 0 to 3
  // The four size-doubling switches, one per class of texture names.
  SWITCH_TILED_LLLL,
  SWITCH_QOR_TYV,
  SWITCH_OTHER,
  SWITCH_PLAIN_LLLL,
  ACCEL_DEVICE_WORDS,
};
// Owned blocks: the saved palette (the software device's block 0) and the
// darkening texture.
constexpr uint32_t DARKENING_TEXTURE = 1;
constexpr uint32_t ACCEL_OWNED_BLOCKS = 2;

// Capability bits of the device flags, from the driver's hardware
// description.
enum : uint32_t {
  CAP_GOURAUD_ALPHA = 0x10,
  CAP_FLAT_ALPHA = 0x20,
  CAP_ALPHA_FORMAT = 0x40,  // the frame's sub-device found a texture format with alpha
  CAP_LINE_RGB = 0x80,
  CAP_TRANSPARENCY = 0x100,
  CAP_GOURAUD_FOG = 0x200,
  CAP_MIP_MAPS = 0x400,
  CAP_ALWAYS = 0xB000,
  CAP_NO_2D_IN_SCENE = 0x4000,  // set by the frame's sub-device
};

// The identifier of the device's driver while described: a library block
// holding a GUID, null for the primary display driver.
inline GUID* DriverOf(pelDeviceRecord* d) { return static_cast<GUID*>(d->header.systemObject); }

// Whether the description qualifies a device for the game, and the
// capability bits it gives (device.cpp).
bool Qualifies(const D3DDEVICEDESC& hal);
uint32_t CapabilityBits(const D3DDEVICEDESC& hal);

// Display modes and the texture budget (budget.cpp).
// A display mode of a 3D target for the device's mode list.
void ListMode3D(pelDeviceRecord* d, const DDSURFACEDESC& mode);
// The budget for textures of a mode of size bytes (width x height x
// depth / 8) from the driver's free texture and video memory and its
// capabilities.
int64_t TextureBudget(IDirectDraw* dd, int64_t modeBytes);
struct BudgetRow {
  int32_t level;
  uint32_t switches[4];  // tiled "LLLL", "Qor"/"tyv", other names, plain "LLLL"
};
BudgetRow BudgetRowFor(int64_t budget);

// The device operations (device_ops.cpp).
void* devSetDisplayMode(pelDeviceRecord* d, pelDisplayMode* mode, void* palette);
void* devSetPalette(pelDeviceRecord* d, void* palette);
pelSurface* devGetScreenSurface(pelDeviceRecord* d, void* target);
void devSetWindow(pelDeviceRecord* d, HWND window);
void devSetTextureReduction(pelDeviceRecord* d, int32_t level);
void devSetProgressCallback(pelDeviceRecord* d, devProgressFn callback);
// Releases every surface and texture of the three lists and the front
// record.
void ReleaseEverySurface(pelDeviceRecord* d);

// Converts every texture of the library's texture areas into a hardware
// texture, showing progress on the frame surface (conversion.cpp).
void ConvertTextures(pelDeviceRecord* d, pelSurface* frame);
// Releases what remains of the textures of the library's texture areas.
void ReleaseTextureBlocks(pelDeviceRecord* d);

// The frame surface and its sub-device.
// The full-screen frame surface; null when the display gives none.
pelSurface* BuildFrameSurface(pelDeviceRecord* d);
// Alpha bits of the sub-device's alpha texture format (0 without one),
// whether its hardware modulates alpha, and whether 2D work is allowed
// during a scene.
uint32_t AlphaFormatBits(pelSurface* frame);
bool ModulatesAlpha(pelSurface* frame);
bool TwoDimensionalInScene(pelSurface* frame);

// Textures.
pelSurface* devGetTexture(pelDeviceRecord* d, void* block);
// The texture record a block's type word names, or null.
pelSurface* TextureOfBlock(pelDeviceRecord* d, const void* block);
// Scales the 32-bit progress picture into the frame surface.
void DrawConversionPicture(pelSurface* frame, pelSurface* picture);

}  // namespace accel
