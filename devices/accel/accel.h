// The hardware render device: what its parts share.
//
// devaccel offers one device per display driver that has a 3D rasteriser
// fit for the game. In full screen the library's polygons become execute
// buffers replayed by the driver and its textures live in the driver's
// texture memory; in a window the device draws through the software
// device's surfaces, which it shares (devices/software).
#pragma once

#include <initializer_list>
#include <vector>

#include "devices/accel/texels.h"
#include "devices/software/software.h"
#include "pel/fill/lines.h"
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
// Words of a surface's private state: the software device's words first,
// since the surface operations this device shares read them, then the
// hardware device's own.
enum SurfaceWord : uint32_t {
  MODULATED_CLEAR = soft::SURFACE_WORDS,  // the clear colour modulated by the tint; the fog colour
  TWIN,                                   // the 32-bit software twin of a 16-bit surface
  GREY,                                   // grey level of the tint, 255 for none
  TILES,                                  // tiles per side of a texture
  NEXT_RECORD,                            // next record of a tile set or mip chain
  LAST_USE,                               // the sub-device's flush counter when last selected
  BLOCK_VALUE,                            // a texture block's own type word (0 to 255) before it was linked
  ACCEL_SURFACE_WORDS,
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

// The frame surface's Direct3D sub-device: the header (library table, flags,
// the 3D device interface, private state, owned blocks, the texture format
// list), its two texture formats and its three operations.
struct SubDevice;
using FlushFn = int32_t (*)(SubDevice* sub);
// The index of the next vertex, after flushing the batch when the bytes
// would not fit (then 0).
using EnsureSpaceFn = uint32_t (*)(SubDevice* sub, uint32_t bytes);
// 1 when the batch was flushed on the way.
using SelectTextureFn = int32_t (*)(SubDevice* sub, void* block);
struct SubDevice {
  devObjectHeader header;
  pelDisplayMode alphaFormat;  // chained to the colour-key format through next
  pelDisplayMode keyFormat;
  FlushFn flush;
  EnsureSpaceFn ensureSpace;
  SelectTextureFn selectTexture;
};
inline IDirect3DDevice* DeviceOf(SubDevice* sub) { return static_cast<IDirect3DDevice*>(sub->header.systemObject); }
inline SubDevice* SubDeviceOf(pelSurface* s) { return static_cast<SubDevice*>(s->subDevice); }

// Words of the sub-device's private state.
enum SubDeviceWord : uint32_t {
  VIEWPORT,             // IDirect3DViewport
  EXECUTE_BUFFER,       // IDirect3DExecuteBuffer
  VERTEX_STAGING,       // first vertex of the batch (the execute buffer's own memory when written straight)
  INSTRUCTION_STAGING,  // first staged instruction byte
  VERTEX_WRITE,         // where the next vertex goes
  INSTRUCTION_WRITE,    // where the next instruction goes
  PRIMITIVE_MODE,       // kNoPrimitive, kLines, kImages or a polygon state word
  CURRENT_TEXTURE,      // texture record selected, kNoTexture before any
  FOG_COLOUR,
  MAG_FILTER,           // 1 nearest, 2 linear
  MODULATION,           // the frame's tint, modulating vertex colours
  MIN_FILTER,
  OWNER,                // the device record
  SUB_FLAGS,            // SUB_FLAG_*
  FLUSH_COUNTER,
  FLUSHED_MAG_FILTER,   // the magnification filter at the end of the last flush, 0 before
  SUB_DEVICE_WORDS,
};
// Owned blocks: vertex staging (unless vertices go straight into the
// execute buffer), instruction staging, the device description in use.
enum SubDeviceBlock : uint32_t { VERTEX_BLOCK, INSTRUCTION_BLOCK, DESCRIPTION_BLOCK, SUB_DEVICE_BLOCKS };
constexpr uintptr_t SUB_FLAG_POWERVR = 0x1;  // the driver takes PowerVR compressed textures
constexpr uintptr_t kNoPrimitive = 0x80000000u;
constexpr uintptr_t kLines = 128;
constexpr uintptr_t kImages = 0x12345678;
constexpr uintptr_t kNoTexture = static_cast<uintptr_t>(-1);
constexpr uintptr_t kNeverUsed = static_cast<uintptr_t>(-1);  // a texture's last use before any
constexpr uint32_t kExecuteBufferBytes = 0x10000;
constexpr uint32_t kStagingBytes = 0x10000;
constexpr uint32_t kMostVertexBytes = 32000;
constexpr uint32_t kStreamReserve = 220;

// The sub-device's description in use (its capability record).
inline const D3DDEVICEDESC& DescriptionOf(SubDevice* sub) {
  return *static_cast<const D3DDEVICEDESC*>(sub->header.ownedBlocks[DESCRIPTION_BLOCK]);
}

// Sub-device set-up and release (subdevice.cpp): null with the reason when
// refused. The sub-device takes over the device interface, also when it
// refuses.
SubDevice* SetUpSubDevice(pelDeviceRecord* d, IDirect3DDevice* device, const char** error);
void ReleaseSubDevice(SubDevice* sub);
// Staging (subdevice.cpp): an instruction's entries, written after its
// header; render states; an empty TRIANGLE when the next entries would not
// start 8-aligned; the vertex at an index of the batch.
uint8_t* StageInstruction(SubDevice* sub, uint8_t opcode, uint8_t size, uint16_t count);
void StageStates(SubDevice* sub, std::initializer_list<D3DSTATE> states);
void AlignForEntries(SubDevice* sub);
D3DTLVERTEX* VertexAt(SubDevice* sub, uint32_t index);
uint32_t VertexCount(SubDevice* sub);
void SetVertexCount(SubDevice* sub, uint32_t count);
uint32_t InstructionBytes(SubDevice* sub);
// Selects the texture for a primitive whose instructions were staged from
// byte `mark` of the batch on; when that flushes the batch, they are staged
// again at the start of the new one, ahead of what the selection staged,
// and the primitive mode is the given one again. True when it flushed.
bool SelectCarrying(SubDevice* sub, void* block, uint32_t mark, uintptr_t mode);
// The 21 render states every batch begins with.
void WriteStateBlock(SubDevice* sub, uint8_t* at);

// The full-screen frame surface (frame_surface.cpp); null when the display
// gives none.
pelSurface* BuildFrameSurface(pelDeviceRecord* d);
// The frame surface whose scene is open, or the one last locked, if any.
extern pelSurface* g_currentFrame;
// The frame surface's operations (frame_ops.cpp), and its present.
void SetFrameSurfaceOperations(pelSurface* s);
int32_t ReleaseFrameSurface(void* record);
const char* RestoreFrameSurface(void* record);
// Restores the frame's back buffer and primary when they are lost, leaving
// the scene and the lock as they are; true when they were lost.
bool RestoreLostSurfaces(pelSurface* frame);

// The drawing routines of an open scene and of a locked frame
// (draw_polygon.cpp, draw_primitives.cpp).
void WritePolygon(devVertex* ring, uint32_t flags);
void WritePolygonRing(pelSurface* s, devVertex* ring, uint32_t flags);
int32_t RasterisePolygon(pelVertex* top, uint32_t flags, int32_t, int32_t);
void WriteLine(pelLineWork* line);
int32_t WriteImage(pelVertex*, uint32_t, int32_t, int32_t);
int32_t GetLockedPixel(int32_t offset);
int32_t PlotLockedPixel(int32_t offset);
int32_t PlotNothing(int32_t offset);
void LineNothing(pelVertex*, pelVertex*, uint32_t);
int32_t RasteriseNothing(pelVertex*, uint32_t, int32_t, int32_t);
// The tint of the sub-device's vertex colours: each channel x tint >> 8.
uint32_t Modulate(uint32_t colour, uint32_t tint);

// Texture formats of a sub-device (sets its flag for an alpha format).
void FindTextureFormats(SubDevice* sub);
// The sub-device's select-texture operation.
int32_t SelectTexture(SubDevice* sub, void* block);
// The texture record the drawing routines use for a texture block: the one
// its type word names, made when there is none yet; null when the device
// cannot make one.
pelSurface* TextureForDrawing(pelDeviceRecord* d, void* block);
// Uploads the textures whose upload waits for the present.
void UploadPendingTextures(pelDeviceRecord* d);
// Alpha bits of the sub-device's alpha texture format (0 without one),
// whether its hardware modulates alpha, and whether 2D work is allowed
// during a scene.
uint32_t AlphaFormatBits(pelSurface* frame);
bool ModulatesAlpha(pelSurface* frame);
bool TwoDimensionalInScene(pelSurface* frame);

// Textures (textures.cpp).
pelSurface* devGetTexture(pelDeviceRecord* d, void* block);
// The texture record a block's type word names, or null.
pelSurface* TextureOfBlock(pelDeviceRecord* d, const void* block);
// Scales the 32-bit progress picture into the frame surface.
void DrawConversionPicture(pelSurface* frame, pelSurface* picture);

// Texture flags beside the framework's kinds.
enum : uint32_t {
  TEXTURE_MANAGED = 0x10,   // a resident copy in the driver's texture memory
  TEXTURE_HARDWARE = 0x20,  // a texture of the full-screen device (listed with the hardware textures)
  TEXTURE_PENDING = 0x200,  // its resident copy waits for an upload
  TEXTURE_TWIN = 0x400,     // the 32-bit software twin of a 16-bit surface
};

// A block's type word names its texture record by a handle above 255 from
// the device's table (texture_handles.cpp), found in constant time; values
// 0 to 255 are the block's own (tiles per side, texture kind).
constexpr uint32_t kFirstHandle = 0x100;
// A new handle naming the record, written into the type words of both.
uint32_t LinkTexture(pelSurface* record, void* block);
// The record of a handle, or null for a value that names none.
pelSurface* RecordOfHandle(uint32_t handle);
// Every block linked to the record gets its own value back (its tiles per
// side or kind, kept by the record); the record's handles are freed.
void UnlinkTexture(pelSurface* record);
// The table emptied (the device is released).
void ForgetTextureHandles();

// The device's full-screen frame surface (the one with a sub-device), or null.
pelSurface* FrameSurfaceOf(pelDeviceRecord* d);
// The true-colour image of a texture's file: the named ".T32" file, else
// the ".TGA" of the same name; rows of 256 0xAARRGGBB texels, as many as the
// file holds (empty without one).
std::vector<uint32_t> LoadTextureImage(pelDeviceRecord* d, const char* name);
// The texture restore operation, which is also its loader
// (texture_loader.cpp), and its release.
const char* LoadTexture(void* record);
int32_t ReleaseTexture(void* record);
// The records of a tile set (the first and those chained to it), or the one
// record of a texture without tiles.
std::vector<pelSurface*> TileRecords(pelSurface* first);

// Resident copies of managed textures (select_texture.cpp): made in the
// driver's texture memory, making room by releasing a copy of the most
// numerous class; false when the texture has to be given up.
bool MakeResidentCopies(pelDeviceRecord* d, pelSurface* first);

// The software surfaces of the device (soft_surfaces.cpp): memory, window
// and texture records, and the 32-bit twin of a 16-bit surface.
void SetSoftwareSurfaceOperations(pelSurface* s);
pelSurface* NewMemorySurface(pelDeviceRecord* d, void* target);
pelSurface* NewWindowSurface(pelDeviceRecord* d, HWND window);
// The surface whose pixels the lock routines read and write.
extern pelSurface* g_pixelSurface;

}  // namespace accel
