// The DirectDraw software device: what its parts share.
//
// The device draws every frame with the 3D library's rasterisers into system
// memory and shows it through the DirectDraw-like display: full screen by
// copying the frame onto the back buffer of a flip chain and flipping, in a
// window through the library's own window output. devsoft and devsofthalf
// are built from the same code; only the second gives its full-screen frame
// surface the half-resolution landscape option.
#pragma once

#include "devices/framework/framework.h"
#include "pel/core/state.h"
#include "pel/display/screen.h"
#include "pel/fill/fill_methods.h"
#include "pel/io/resources.h"
#include "pel/raster/edges.h"
#include "pel/raster/polygon_routines.h"
#include "pel/shape/draw_statistics.h"
#include "pel/shape/polygon.h"
#include "platform/ddraw.h"

namespace soft {

// Set by each plug-in: whether its frame surface has the half-resolution
// option, the words of its surfaces' private state (the words below first),
// and what fills a polygon ring the floating-point pipeline has clipped.
extern const bool kHalfResolution;
extern const uint32_t kSurfaceWords;
using RingFiller = void (*)(pelSurface* s, devVertex* ring, uint32_t flags);
extern const RingFiller kFillRing;

// Words of the device's private state.
enum DeviceWord : uint32_t {
  PALETTE_IN_USE,
  WINDOW,
  FRONT,
  FULL_SCREEN,
  DD_PALETTE,
  BACK,
  DEVICE_FUNCTIONS,                  // the library's render functions at open, seven words
  DEVICE_WORDS = DEVICE_FUNCTIONS + 7,
};
// The device's one owned block: its copy of the last palette.
constexpr uint32_t SAVED_PALETTE = 0;

// Words of a surface's private state.
enum SurfaceWord : uint32_t {
  TINT,
  CLEAR_COLOUR,
  TARGET,
  SURFACE_FUNCTIONS,                 // the render functions saved at lock, seven words
  CAPABILITIES = SURFACE_FUNCTIONS + 7,
  BLEND,
  OPTION,
  FULL_SIZE_PIXELS,
  SURFACE_WORDS,
};
// A surface's one owned block: the quarter-size buffer of the option.
constexpr uint32_t QUARTER_BUFFER = 0;

constexpr uint32_t kNoTint = 0xFFFFFF;
constexpr uint32_t kPaletteBytes = sizeof(pelPalette);
// DirectDraw calls that a lost surface makes fail are tried this often,
// restoring in between, before the operation gives up.
constexpr int kRetries = 4;

// The library through its table.
struct Library {
  const uintptr_t* table;

  template <typename T>
  T* Data(int slot) const {
    return reinterpret_cast<T*>(table[slot]);
  }
  template <typename Fn>
  Fn Call(int slot) const {
    return dev::Slot<Fn>(table, slot);
  }
  pelLibraryState& State() const { return *Data<pelLibraryState>(PEL_SLOT_LIBRARY_STATE); }
  pelScreenState& Screen() const { return *Data<pelScreenState>(PEL_SLOT_SCREEN_STATE); }
  pelRenderFunctions& Render() const { return *Data<pelRenderFunctions>(PEL_SLOT_RENDER_FUNCTIONS); }
  pelPolygonState& Polygon() const { return *Data<pelPolygonState>(PEL_SLOT_POLYGON_STATE); }
  pelDrawStatistics& Drawing() const { return *Data<pelDrawStatistics>(PEL_SLOT_DRAW_STATISTICS); }
  uint8_t DepthIndex() const { return *Data<uint8_t>(PEL_SLOT_PIXEL_DEPTH_INDEX); }
};
inline Library Of(const void* record) { return Library{static_cast<const devObjectHeader*>(record)->libraryTable}; }

inline uintptr_t* State(pelSurface* s) { return s->header.privateState; }
inline uintptr_t* State(pelDeviceRecord* d) { return d->header.privateState; }
// The surface's pixel format; an all-zero one for a surface that has none.
const pelDisplayMode& Format(const pelSurface* s);
inline IDirectDraw* DirectDrawOf(pelDeviceRecord* d) { return static_cast<IDirectDraw*>(d->header.systemObject); }
inline IDirectDrawSurface* DirectDrawOf(pelSurface* s) {
  return static_cast<IDirectDrawSurface*>(s->header.systemObject);
}
inline bool FullScreen(pelDeviceRecord* d) { return State(d) && State(d)[FULL_SCREEN] != 0; }
inline const pelPalette* SavedPalette(pelDeviceRecord* d) {
  return d->header.ownedBlocks ? static_cast<const pelPalette*>(d->header.ownedBlocks[SAVED_PALETTE]) : nullptr;
}

// A DirectDraw surface description (a surface's or a display mode's) as the
// framework reads it.
dev::SurfaceDesc Describe(const DDSURFACEDESC& d);

// The current pixel format: one of the framework's two built-in formats
// (pixel_format.cpp). ChoosePixelFormat is the device operation
// devChoosePixelFormat (depth 0: the desktop's); a full-screen mode switches
// to its depth's format, keeping the one before for the return to a window.
const pelDisplayMode* CurrentPixelFormat();
bool PixelFormatChosen();
void ChoosePixelFormat(pelDeviceRecord* device, int32_t depth);
void UsePixelFormatOfMode(uint32_t depth);
void UseSavedPixelFormat();
void ForgetPixelFormat();

// The seven render functions a device or surface keeps: entries 0, 1, 2, 4,
// 6, 5 and 10, in this order.
void SaveRenderFunctions(const Library& lib, uintptr_t* words);
void PutBackRenderFunctions(const Library& lib, const uintptr_t* words);

// Makes the surface the library's memory screen: size, pixels and pitch,
// pixel-depth shift, hardware override, depth and clip area.
void SelectAsScreen(pelSurface* s);

// The surface operations of surfaces in system memory (memory, window and
// texture surfaces) and of the full-screen frame surface; the flip chain's
// records take only the first nine of the frame's.
void SetMemoryOperations(pelSurface* s);
void SetFrameOperations(pelSurface* s, bool all);
// The operations both kinds share: clear colour, filtering, colour to pixel
// and fill colour.
void SetSharedOperations(pelSurface* s);
// Ends the drawing bracket and unlocks, where open: what every operation
// that touches pixels or the DirectDraw surface does first.
void EndAndUnlock(pelSurface* s);

// Releases a surface or texture of any kind and frees its record.
int32_t ReleaseSurface(void* record);
// The restore operation of surfaces with a DirectDraw surface.
const char* RestoreSurface(void* record);
// Restores the surface (ended and unlocked first) and says whether it is
// usable again.
bool Restored(pelSurface* s);
// The DirectDraw surface currently locked by the plug-in, or null.
extern pelSurface* g_lockedSurface;

// Colours (colours.cpp).
uint32_t ColourToPixel(pelSurface* s, uint32_t colour);
uint32_t Scale(uint32_t level, uint32_t colour);
uint32_t Premultiplied(uint32_t blend);
uint32_t BlendOver(uint32_t pixel, uint32_t premultiplied);
// The blend pass (when a blend colour is set) and the tint pass over the
// surface's 32-bit pixels.
void BlendAndTint(pelSurface* s, uint32_t tint, uint32_t blend);
// Rebuilds an 8-bit frame surface's palette from its device's saved one with
// the tint and blend colour.
void TintPalette(pelSurface* s, uint32_t tint, uint32_t blend, bool tintChanged);
// Puts the palette's entries into the device's DirectDraw palette (made on
// first use) and attaches it to the primary.
void SetDisplayPalette(pelDeviceRecord* d, const pelPalette* palette);
// The plug-in's fill word and its routine for the depth.
void* FillRoutine(uint32_t depth, uint32_t pixel);
// A rectangle of four words whose floats 1.0 to 100.0 are percentages of the
// size, clamped to the surface; null is the whole surface.
RECT ConvertRect(const pelSurface* s, const RECT* r);
// Fills the rectangle with a pixel value in software.
void FillRect(pelSurface* s, const RECT& r, uint32_t pixel);
// Exchanges both rectangles' left and right (top and bottom) where the
// destination runs right to left (bottom to top).
void TurnForwards(RECT& destination, RECT& source);
// The software copy of a rectangle, mirrored where the rectangles run
// opposite ways.
void CopySoftware(pelSurface* destination, RECT d, pelSurface* source, RECT r);

// A float truncated to an integer, as the processor's chop mode converts it:
// a value outside the 32-bit range (or not a number) gives the "integer
// indefinite" 0x80000000 instead of undefined behaviour. Shape coordinates
// come from files, so any value can arrive here.
inline int32_t Chop(float f) {
  return f > -2147483904.0f && f < 2147483648.0f ? static_cast<int32_t>(f) : INT32_MIN;
}

// The floating-point pipeline (pipeline.cpp, pipeline_fill.cpp).
const void* VertexHook(const void* chunk);
int32_t DevicePolygon(pelVertex* ring, uint32_t flags);
// The floating projection of a device vertex on the surface.
uint32_t ProjectFloat(pelSurface* s, devVertex* v);
// The clip codes of a screen position on the surface, beyond the near plane.
uint32_t ScreenCodes(const pelSurface* s, float x, float y);
// Fills a clipped ring of device vertices with the fill method of the flags.
void FillPolygon(pelSurface* s, devVertex* ring, uint32_t flags);
// The full-screen frame surface's polygon, projection and copy (frame_ops.cpp).
int32_t FrameDrawPolygon(pelSurface* s, uint32_t flags, uintptr_t colour, int32_t count, ...);
uint32_t FrameProjectVertex(pelSurface* s, void* vertex);
int32_t FrameCopyRect(pelSurface* destination, const RECT* destinationRect, pelSurface* source,
                      const RECT* sourceRect);
// Frees the device vertex buffer.
void FreePipeline(const Library& lib);

// The half-resolution option of the frame surface (half_resolution.cpp).
int32_t SetOption(pelSurface* s, int32_t option, int32_t on);

}  // namespace soft
