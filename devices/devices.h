// Render devices: the records that a render device plug-in and the engine
// share, and the plug-in's three exports.
//
// A plug-in never links against the engine: everything it needs of the 3D
// library it reaches through the library table whose address the engine puts
// into the first word of every record it hands over. Devices, surfaces and
// textures all start with the same object header. Words that hold addresses
// are pointer-sized; the records keep their fields in this order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pel/shape/vertex.h"
#include "platform/win32_types.h"

extern "C" {

struct pelDeviceRecord;
struct pelDisplayMode;
struct pelSurface;

// Operations of the object header. A device's create operation opens it
// (record, window) and returns null or an error text; a surface's sets it up.
typedef const char* (*devCreateFn)(void* record, void* argument);
typedef int32_t (*devReleaseFn)(void* record);
// A restore operation answers null, or a text telling what it did.
typedef const char* (*devRestoreFn)(void* record);

struct devObjectHeader {
  const uintptr_t* libraryTable;  //  1 a record without it is refused
  char* name;                     //  2 library-memory text: device or texture name
  uint32_t flags;                 //  3 device: DEV_FLAG_*; surface: DEV_SURFACE_*
  void* systemObject;             //  4 the display object of the device or surface
  uintptr_t* privateState;        //  5 the record kind's own words
  uint32_t ownedCount;            //  6
  void** ownedBlocks;             //  7 library blocks freed with the record
  pelDisplayMode* modes;          //  8 device: mode list; surface: its pixel format
  devCreateFn create;             //  9 device: the engine's open operation
  devReleaseFn release;           // 10 device: the engine's close operation
  devRestoreFn restore;           // 11 restores a lost surface; null when nothing to do
};
static_assert(sizeof(devObjectHeader) == 11 * sizeof(void*), "one word per header field");

// Device flags.
constexpr uint32_t DEV_FLAG_DEVICE = 0x80000000u;  // the record describes a usable device
constexpr uint32_t DEV_FLAG_DEPTH8 = 0x1;          // modes of 8 x (n + 1) bits: bit n
constexpr uint32_t DEV_FLAG_DEPTH16 = 0x2;
constexpr uint32_t DEV_FLAG_DEPTH24 = 0x4;
constexpr uint32_t DEV_FLAG_DEPTH32 = 0x8;

// Surface kinds in the flags.
constexpr uint32_t DEV_SURFACE_TEXTURE = 0x4;
constexpr uint32_t DEV_SURFACE_WINDOWED_FRAME = 0x20;  // placeholder of the frame surface
constexpr uint32_t DEV_SURFACE_WINDOW = 0x60;
constexpr uint32_t DEV_SURFACE_TEXTURE8 = 0x100;      // 8-bit texture (name holds "@")
constexpr uint32_t DEV_SURFACE_MEMORY = 0x800;

// A display mode of a device; also the pixel format of every surface.
struct pelDisplayMode {
  char* name;                 // "%dx%d (%d Bit)" in library memory; null in built-in formats
  uint32_t pixelFormatFlags;  // 0x20 palette-indexed 8-bit, 0x40 RGB
  uint32_t width;
  uint32_t height;
  int32_t pitch;              // bytes per line
  uint32_t depth;             // bits per pixel
  uint32_t redMask, greenMask, blueMask, alphaMask;
  // Right shifts that bring the top bits of a channel of 0xAARRGGBB onto its mask.
  uint32_t redShift, greenShift, blueShift, alphaShift;
  pelDisplayMode* next;
};

// Surface targets of devGetScreenSurface: null is the frame surface, a value
// with all these bits set a memory surface, anything else a window handle.
constexpr uintptr_t DEV_MEMORY_SURFACE_BITS = 0xAAAA0000u;

typedef void* (*devSetDisplayModeFn)(pelDeviceRecord* device, pelDisplayMode* mode, void* palette);
typedef void* (*devSetPaletteFn)(pelDeviceRecord* device, void* palette);
typedef pelSurface* (*devGetScreenSurfaceFn)(pelDeviceRecord* device, void* target);
typedef pelSurface* (*devGetTextureFn)(pelDeviceRecord* device, void* textureBlock);
typedef void (*devSetWindowFn)(pelDeviceRecord* device, HWND window);
typedef void (*devSetTextureReductionFn)(pelDeviceRecord* device, int32_t level);
typedef void (*devChoosePixelFormatFn)(pelDeviceRecord* device, int32_t depth);
// Called by a device with its 32-bit frame surface and the percentage (0 to
// 100) while it prepares a mission's textures; the software devices have
// nothing to prepare and never call it.
typedef void (*devProgressFn)(pelSurface* surface, float percentage);
typedef void (*devSetProgressCallbackFn)(pelDeviceRecord* device, devProgressFn callback);

// Built and zeroed by the engine with the plug-in's file name stored right
// behind it in the same block; filled by the plug-in.
struct pelDeviceRecord {
  devObjectHeader header;
  uintptr_t link;                   // 0 on a device (surfaces keep their next link here)
  char* fileName;                   // the name text behind the record
  HMODULE module;                   // the plug-in while the device is open
  uint32_t videoMemory;             // bytes of display memory for modes
  uint32_t textureMemory;           // all bits set when not separate
  pelDisplayMode* currentMode;
  pelSurface* surfaces;             // surfaces that are not textures
  pelSurface* hardwareTextures;     // textures with DEV_SURFACE_WINDOWED_FRAME set
  pelSurface* textures;             // other textures
  // The device operations, filled by _Init.
  devSetDisplayModeFn setDisplayMode;
  devSetPaletteFn setPalette;
  devGetScreenSurfaceFn getScreenSurface;
  devGetTextureFn getTexture;
  devSetWindowFn setWindow;
  devSetTextureReductionFn setTextureReduction;
  devChoosePixelFormatFn choosePixelFormat;
  devSetProgressCallbackFn setProgressCallback;
};

// Surface operations, in slot order. A rectangle is left, top, right, bottom
// with right and bottom excluded; null means the whole surface.
typedef int32_t (*surfBracketFn)(pelSurface* surface);
typedef int32_t (*surfSetColourFn)(pelSurface* surface, uint32_t colour);
typedef int32_t (*surfSetSwitchFn)(pelSurface* surface, int32_t on);
typedef int32_t (*surfClearRectFn)(pelSurface* surface, const RECT* rectangle, uint32_t colour);
typedef int32_t (*surfPresentFn)(pelSurface* surface, int32_t value);
typedef uint32_t (*surfColourToPixelFn)(pelSurface* surface, uint32_t colour);
typedef void* (*surfSetFillColourFn)(pelSurface* surface, uint32_t colour);
typedef int32_t (*surfDrawPolygonFn)(pelSurface* surface, uint32_t flags, uintptr_t colour, int32_t count, ...);
typedef uint32_t (*surfProjectVertexFn)(pelSurface* surface, void* vertex);
typedef int32_t (*surfCopyRectFn)(pelSurface* destination, const RECT* destinationRect, pelSurface* source,
                                  const RECT* sourceRect);
typedef int32_t (*surfSetOptionFn)(pelSurface* surface, int32_t option, int32_t on);

// A surface or texture of a device, allocated in library memory area 10 and
// zeroed at creation.
struct pelSurface {
  devObjectHeader header;
  pelSurface* next;                 // links of the device list the surface is in
  pelSurface* previous;             // the head's names the last entry
  pelSurface* texturePartner;
  void* textureInterface;
  uint32_t textureHandle;
  uint8_t* pixels;                  // first pixel while locked
  pelDeviceRecord* owner;
  uint32_t state;                   // DEV_STATE_*
  void* subDevice;
  void* sceneSubDevice;
  uint32_t selectedTile;
  surfBracketFn surfBegin;
  surfBracketFn surfEnd;
  surfBracketFn surfLock;
  surfBracketFn surfUnlock;
  surfSetColourFn surfSetTint;
  surfSetColourFn surfSetClearColour;
  surfSetSwitchFn surfSetFiltering;
  surfClearRectFn surfClearRect;
  surfPresentFn surfPresent;
  surfColourToPixelFn surfColourToPixel;
  surfSetFillColourFn surfSetFillColour;
  surfDrawPolygonFn surfDrawPolygon;
  surfProjectVertexFn surfProjectVertex;
  surfCopyRectFn surfCopyRect;
  surfSetColourFn surfSetBlendColour;
  surfSetOptionFn surfSetOption;
};

constexpr uint32_t DEV_STATE_LOCKED = 0x80000000u;
constexpr uint32_t DEV_STATE_DRAWING = 0x40000000u;   // drawing bracket open
constexpr uint32_t DEV_STATE_HARDWARE = 0x80u;        // selecting raises the hardware override

// A vertex as surfProjectVertex and surfDrawPolygon take it, and as a
// device's own polygon pipeline keeps it: laid out like the library's
// pelVertex, with the camera-space position, the screen position and the
// depth word (256 / z) as floats. The memory surfaces' projection leaves
// whole numbers in the first five words instead, so that the vertex can go
// on to the library's polygon call.
struct devVertex {
  float x, y, z;           // camera space, world units; z is the depth
  float screenX, screenY;
  float depth;             // 256 / z
  uint32_t attributes[5];  // integers, or floats once prepared for filling
  uint32_t clipCodes;      // DEV_CLIP_*
  uint32_t spare;
  devVertex* next;         // ring links
  devVertex* previous;
  uint32_t source;         // the library vertex it mirrors
};
static_assert(sizeof(devVertex) == sizeof(pelVertex), "laid out like the library's vertex");
static_assert(offsetof(devVertex, next) == offsetof(pelVertex, next), "with its links in the same place");
static_assert(offsetof(devVertex, source) == offsetof(pelVertex, slot), "and its source index");

// Clip codes, set by projection: outside an edge of the screen, or inside it,
// for each of the four edges; nearer than the near plane (depth 32) or
// beyond it.
enum : uint32_t {
  DEV_CLIP_LEFT = 0x1,
  DEV_CLIP_RIGHT = 0x2,
  DEV_CLIP_ABOVE = 0x4,
  DEV_CLIP_BELOW = 0x8,
  DEV_CLIP_NEAR = 0x10,
  DEV_CLIP_NOT_LEFT = 0x100,
  DEV_CLIP_NOT_RIGHT = 0x200,
  DEV_CLIP_NOT_ABOVE = 0x400,
  DEV_CLIP_NOT_BELOW = 0x800,
  DEV_CLIP_BEYOND_NEAR = 0x1000,
};
constexpr float DEV_NEAR_PLANE = 32.0f;

// Polygon flags a device reads beside the library's.
constexpr uint32_t DEV_POLY_RENDER_METHOD = 0x80000000u;  // a shape polygon with its render method
constexpr uint32_t DEV_POLY_DEVICE_VERTICES = 0x40000000u;  // device vertices with their clip codes

// The exports of every plug-in, bound by name.
// _GetInfo: 0 = this number is not usable, ask the next; 1 = no (further)
// device; otherwise the record, described, with DEV_FLAG_DEVICE set.
typedef uintptr_t (*devGetInfoExport)(pelDeviceRecord* record, int32_t subIndex);
typedef const char* (*devInitExport)(pelDeviceRecord* record, HWND window);
typedef int32_t (*devReleaseExport)(pelDeviceRecord* record);

// Refusal of a record without library table, by every plug-in entry.
inline constexpr const char* DEV_NO_TABLE_TEXT = "3DW Vtbl Not Given";

}  // extern "C"
