// The Direct3D-like part of the display: display drivers with their 3D
// capabilities, the 3D interface of a driver and its devices.
//
// A machine here has one display driver that renders in 3D when an OpenGL
// context can be had without a window (EGL on the surfaceless platform:
// Mesa's llvmpipe, or a GPU's driver); without one the enumeration reports no
// driver. The driver describes its rasteriser with a fixed capability record
// and fixed memory figures. GL is probed once per process, when the first
// caller asks; this library stays loaded while plug-ins come and go.
//
// Tests put drivers of their own in place of the machine's (any number, any
// capabilities and memory figures); those drivers render nothing unless they
// are told to use GL.
#pragma once

#include <string>
#include <vector>

#include "platform/ddraw.h"

constexpr IID IID_IDirectDraw2{16};
constexpr IID IID_IDirect3D{17};
constexpr IID IID_IDirect3DHALDevice{18};
constexpr IID IID_IDirect3DTexture{19};

// Driver capabilities (DDCAPS): the display hardware is shared with GDI; it
// renders in 3D; it cannot do 2D work while a 3D scene is open.
constexpr DWORD DDCAPS_3D = 0x1;
constexpr DWORD DDCAPS_GDI = 0x80000;
constexpr DWORD DDCAPS2_NO2DDURING3DSCENE = 0x2;

struct DDCAPS {
  DWORD dwSize;
  DWORD dwCaps;
  DWORD dwCaps2;
  DWORD dwVidMemTotal;
  DWORD dwVidMemFree;
};

// Calls the callback for each display driver: its identifier (null for the
// primary display driver), description and name, until it returns FALSE.
using LPDDENUMCALLBACKA = BOOL (*)(GUID* driver, char* description, char* name, void* context);
PLATFORM_API HRESULT DirectDrawEnumerateA(LPDDENUMCALLBACKA callback, void* context);

// The description of a 3D device.
constexpr DWORD D3DCOLOR_MONO = 1;
constexpr DWORD D3DCOLOR_RGB = 2;

// Which fields of a device description are filled.
constexpr DWORD D3DDD_COLORMODEL = 0x1;
constexpr DWORD D3DDD_DEVCAPS = 0x2;
constexpr DWORD D3DDD_LINECAPS = 0x20;
constexpr DWORD D3DDD_TRICAPS = 0x40;
constexpr DWORD D3DDD_DEVICERENDERBITDEPTH = 0x80;

// Render depths.
constexpr DWORD DDBD_8 = 0x800;
constexpr DWORD DDBD_16 = 0x400;
constexpr DWORD DDBD_24 = 0x200;
constexpr DWORD DDBD_32 = 0x100;

// Device capabilities.
constexpr DWORD D3DDEVCAPS_EXECUTESYSTEMMEMORY = 0x10;
constexpr DWORD D3DDEVCAPS_TEXTURENONLOCALVIDMEM = 0x1000;

// Rasteriser capabilities.
constexpr DWORD D3DPRASTERCAPS_DITHER = 0x1;
constexpr DWORD D3DPRASTERCAPS_SUBPIXEL = 0x20;
constexpr DWORD D3DPRASTERCAPS_FOGVERTEX = 0x80;
constexpr DWORD D3DPRASTERCAPS_FOGTABLE = 0x100;

// Blend factors the rasteriser offers (source and destination).
constexpr DWORD D3DPBLENDCAPS_ZERO = 0x1;
constexpr DWORD D3DPBLENDCAPS_ONE = 0x2;
constexpr DWORD D3DPBLENDCAPS_SRCALPHA = 0x10;
constexpr DWORD D3DPBLENDCAPS_INVSRCALPHA = 0x20;

// Shading capabilities.
constexpr DWORD D3DPSHADECAPS_COLORFLATRGB = 0x2;
constexpr DWORD D3DPSHADECAPS_COLORGOURAUDRGB = 0x8;
constexpr DWORD D3DPSHADECAPS_ALPHAFLATBLEND = 0x1000;
constexpr DWORD D3DPSHADECAPS_ALPHAFLATSTIPPLED = 0x2000;
constexpr DWORD D3DPSHADECAPS_ALPHAGOURAUDBLEND = 0x4000;
constexpr DWORD D3DPSHADECAPS_ALPHAGOURAUDSTIPPLED = 0x8000;
constexpr DWORD D3DPSHADECAPS_FOGGOURAUD = 0x80000;

// Texture capabilities.
constexpr DWORD D3DPTEXTURECAPS_PERSPECTIVE = 0x1;
constexpr DWORD D3DPTEXTURECAPS_POW2 = 0x2;
constexpr DWORD D3DPTEXTURECAPS_ALPHA = 0x4;
constexpr DWORD D3DPTEXTURECAPS_TRANSPARENCY = 0x8;

// Texture filters.
constexpr DWORD D3DPTFILTERCAPS_NEAREST = 0x1;
constexpr DWORD D3DPTFILTERCAPS_LINEAR = 0x2;
constexpr DWORD D3DPTFILTERCAPS_MIPNEAREST = 0x4;
constexpr DWORD D3DPTFILTERCAPS_MIPLINEAR = 0x8;
constexpr DWORD D3DPTFILTERCAPS_LINEARMIPNEAREST = 0x10;
constexpr DWORD D3DPTFILTERCAPS_LINEARMIPLINEAR = 0x20;

// Texture blending.
constexpr DWORD D3DPTBLENDCAPS_DECAL = 0x1;
constexpr DWORD D3DPTBLENDCAPS_MODULATE = 0x2;
constexpr DWORD D3DPTBLENDCAPS_MODULATEALPHA = 0x8;

// Texture addressing.
constexpr DWORD D3DPTADDRESSCAPS_WRAP = 0x1;
constexpr DWORD D3DPTADDRESSCAPS_CLAMP = 0x4;

struct D3DPRIMCAPS {
  DWORD dwSize;
  DWORD dwMiscCaps;
  DWORD dwRasterCaps;
  DWORD dwZCmpCaps;
  DWORD dwSrcBlendCaps;
  DWORD dwDestBlendCaps;
  DWORD dwAlphaCmpCaps;
  DWORD dwShadeCaps;
  DWORD dwTextureCaps;
  DWORD dwTextureFilterCaps;
  DWORD dwTextureBlendCaps;
  DWORD dwTextureAddressCaps;
  DWORD dwStippleWidth;
  DWORD dwStippleHeight;
};

struct D3DTRANSFORMCAPS {
  DWORD dwSize;
  DWORD dwCaps;
};

struct D3DLIGHTINGCAPS {
  DWORD dwSize;
  DWORD dwCaps;
  DWORD dwLightingModel;
  DWORD dwNumLights;
};

struct D3DDEVICEDESC {
  DWORD dwSize;
  DWORD dwFlags;  // D3DDD_*: the fields filled
  DWORD dcmColorModel;
  DWORD dwDevCaps;
  D3DTRANSFORMCAPS dtcTransformCaps;
  BOOL bClipping;
  D3DLIGHTINGCAPS dlcLightingCaps;
  D3DPRIMCAPS dpcLineCaps;
  D3DPRIMCAPS dpcTriCaps;
  DWORD dwDeviceRenderBitDepth;  // DDBD_*
  DWORD dwDeviceZBufferBitDepth;
  DWORD dwMaxBufferSize;
  DWORD dwMaxVertexCount;
  DWORD dwMinTextureWidth, dwMinTextureHeight;
  DWORD dwMaxTextureWidth, dwMaxTextureHeight;
  DWORD dwMinStippleWidth, dwMaxStippleWidth;
  DWORD dwMinStippleHeight, dwMaxStippleHeight;
};
static_assert(sizeof(D3DDEVICEDESC) == 204, "the device description is 204 bytes");

constexpr HRESULT D3DENUMRET_CANCEL = 0;
constexpr HRESULT D3DENUMRET_OK = 1;

// A device of the driver: its identifier, description and name, its
// hardware (HAL) description and that of its software emulation (HEL); a HAL
// description whose flags are 0 describes no hardware.
using LPD3DENUMDEVICESCALLBACK = HRESULT (*)(GUID* device, char* description, char* name, D3DDEVICEDESC* hal,
                                             D3DDEVICEDESC* hel, void* context);

class IDirect3DViewport;

class IDirect3D {
 public:
  ULONG AddRef();
  ULONG Release();
  // The driver's 3D devices: its hardware device, and the software emulation
  // every driver has.
  HRESULT EnumDevices(LPD3DENUMDEVICESCALLBACK callback, void* context);
  HRESULT CreateViewport(IDirect3DViewport** viewport, void* outer);

 protected:
  IDirect3D() = default;
  ~IDirect3D() = default;
};

// The 3D device of a render target: the back buffer of a flipping primary
// made with DDSCAPS_3DDEVICE (IDirectDrawSurface::QueryInterface with
// IID_IDirect3DHALDevice). It replays execute buffers: transformed and lit
// vertices in pixels, drawn as triangles and lines with the render states
// they set. A driver that renders through GL draws into a GL framebuffer of
// the back buffer's size and depth (5-6-5 or 8-8-8-8); locking the back
// buffer reads the frame back, unlocking writes back what changed, and a
// flip shows it. Other drivers draw nothing.

// Execute buffers.
constexpr DWORD D3DDEB_BUFSIZE = 0x1;
constexpr DWORD D3DDEB_CAPS = 0x2;
constexpr DWORD D3DDEB_LPDATA = 0x4;
constexpr DWORD D3DDEBCAPS_SYSTEMMEMORY = 0x1;

struct D3DEXECUTEBUFFERDESC {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwCaps;
  DWORD dwBufferSize;
  void* lpData;  // while locked
};

struct D3DRECT {
  LONG x1, y1, x2, y2;
};
struct D3DSTATUS {
  DWORD dwFlags;
  DWORD dwStatus;
  D3DRECT drExtent;
};
// Where the vertices and the instructions of an execute buffer lie.
struct D3DEXECUTEDATA {
  DWORD dwSize;
  DWORD dwVertexOffset;
  DWORD dwVertexCount;
  DWORD dwInstructionOffset;
  DWORD dwInstructionLength;
  DWORD dwHVertexOffset;
  D3DSTATUS dsStatus;
};
static_assert(sizeof(D3DEXECUTEDATA) == 48, "the execute data is 48 bytes");

// The instruction stream: each instruction a header {opcode, size of one
// entry, entry count} followed by its entries.
struct D3DINSTRUCTION {
  BYTE bOpcode;
  BYTE bSize;
  WORD wCount;
};
constexpr BYTE D3DOP_LINE = 2;
constexpr BYTE D3DOP_TRIANGLE = 3;
constexpr BYTE D3DOP_STATERENDER = 8;
constexpr BYTE D3DOP_PROCESSVERTICES = 9;
constexpr BYTE D3DOP_EXIT = 11;

constexpr DWORD D3DPROCESSVERTICES_COPY = 0x2;
struct D3DPROCESSVERTICES {
  DWORD dwFlags;
  WORD wStart;
  WORD wDest;
  DWORD dwCount;
  DWORD dwReserved;
};
static_assert(sizeof(D3DPROCESSVERTICES) == 16);

struct D3DTRIANGLE {
  WORD v1, v2, v3;
  WORD wFlags;
};
struct D3DLINE {
  WORD v1, v2;
};
struct D3DSTATE {
  DWORD dwState;  // D3DRENDERSTATE_*
  DWORD dwArg;
};

// A vertex in pixels: screen x and y, z 0 to 1, the reciprocal of w, the
// diffuse colour 0xAARRGGBB, the specular colour (its alpha is the vertex
// fog factor, 255 for none) and the texture coordinates.
struct D3DTLVERTEX {
  float sx, sy, sz, rhw;
  DWORD color;
  DWORD specular;
  float tu, tv;
};
static_assert(sizeof(D3DTLVERTEX) == 32, "a transformed vertex is 32 bytes");

// Render states and their values.
enum : DWORD {
  D3DRENDERSTATE_TEXTUREHANDLE = 1,
  D3DRENDERSTATE_ANTIALIAS = 2,
  D3DRENDERSTATE_TEXTUREADDRESS = 3,
  D3DRENDERSTATE_TEXTUREPERSPECTIVE = 4,
  D3DRENDERSTATE_ZENABLE = 7,
  D3DRENDERSTATE_SHADEMODE = 9,
  D3DRENDERSTATE_ZWRITEENABLE = 14,
  D3DRENDERSTATE_LASTPIXEL = 16,
  D3DRENDERSTATE_TEXTUREMAG = 17,
  D3DRENDERSTATE_TEXTUREMIN = 18,
  D3DRENDERSTATE_SRCBLEND = 19,
  D3DRENDERSTATE_DESTBLEND = 20,
  D3DRENDERSTATE_TEXTUREMAPBLEND = 21,
  D3DRENDERSTATE_CULLMODE = 22,
  D3DRENDERSTATE_DITHERENABLE = 26,
  D3DRENDERSTATE_ALPHABLENDENABLE = 27,
  D3DRENDERSTATE_FOGENABLE = 28,
  D3DRENDERSTATE_SPECULARENABLE = 29,
  D3DRENDERSTATE_SUBPIXEL = 31,
  D3DRENDERSTATE_STIPPLEDALPHA = 33,
  D3DRENDERSTATE_FOGCOLOR = 34,
  D3DRENDERSTATE_FOGTABLEMODE = 35,
  D3DRENDERSTATE_FOGTABLESTART = 36,  // floats, as their bits
  D3DRENDERSTATE_FOGTABLEEND = 37,
  D3DRENDERSTATE_FOGTABLEDENSITY = 38,
  D3DRENDERSTATE_COUNT = 64,
};
constexpr DWORD D3DSHADE_FLAT = 1;
constexpr DWORD D3DSHADE_GOURAUD = 2;
constexpr DWORD D3DCULL_NONE = 1;
constexpr DWORD D3DCULL_CW = 2;
constexpr DWORD D3DCULL_CCW = 3;
constexpr DWORD D3DBLEND_ZERO = 1;
constexpr DWORD D3DBLEND_ONE = 2;
constexpr DWORD D3DBLEND_SRCCOLOR = 3;
constexpr DWORD D3DBLEND_INVSRCCOLOR = 4;
constexpr DWORD D3DBLEND_SRCALPHA = 5;
constexpr DWORD D3DBLEND_INVSRCALPHA = 6;
constexpr DWORD D3DTBLEND_DECAL = 1;
constexpr DWORD D3DTBLEND_MODULATE = 2;
constexpr DWORD D3DTBLEND_MODULATEALPHA = 4;
constexpr DWORD D3DFILTER_NEAREST = 1;
constexpr DWORD D3DFILTER_LINEAR = 2;
constexpr DWORD D3DFILTER_MIPNEAREST = 3;
constexpr DWORD D3DFILTER_MIPLINEAR = 4;
constexpr DWORD D3DFILTER_LINEARMIPNEAREST = 5;
constexpr DWORD D3DFILTER_LINEARMIPLINEAR = 6;
constexpr DWORD D3DTADDRESS_WRAP = 1;
constexpr DWORD D3DTADDRESS_CLAMP = 3;
constexpr DWORD D3DFOG_NONE = 0;
constexpr DWORD D3DFOG_EXP = 1;
constexpr DWORD D3DFOG_EXP2 = 2;
constexpr DWORD D3DFOG_LINEAR = 3;

constexpr DWORD D3DEXECUTE_CLIPPED = 0x1;
constexpr DWORD D3DEXECUTE_UNCLIPPED = 0x2;

// The execute buffer is locked already.
constexpr HRESULT D3DERR_EXECUTE_LOCKED = MakeDirectDrawError(710);
constexpr HRESULT D3DERR_EXECUTE_NOT_LOCKED = MakeDirectDrawError(711);
constexpr HRESULT D3DERR_SCENE_IN_SCENE = MakeDirectDrawError(770);
constexpr HRESULT D3DERR_SCENE_NOT_IN_SCENE = MakeDirectDrawError(771);

struct D3DVIEWPORT {
  DWORD dwSize;
  DWORD dwX, dwY;
  DWORD dwWidth, dwHeight;
  float dvScaleX, dvScaleY;
  float dvMaxX, dvMaxY;
  float dvMinZ, dvMaxZ;
};

using D3DTEXTUREHANDLE = DWORD;

class IDirect3DDevice;

// The texture interface of a texture surface (IDirectDrawSurface::
// QueryInterface with IID_IDirect3DTexture). Textures are surfaces with
// DDSCAPS_TEXTURE and an RGB pixel format of 16 or 32 bits; in system memory
// (DDSCAPS_SYSTEMMEMORY), or in the driver's texture memory, which they
// count against: creating one fails with DDERR_OUTOFVIDEOMEMORY when that is
// used up. DDSCAPS_MIPMAP | DDSCAPS_COMPLEX makes a mip chain. A device
// draws a texture by its handle, with the texels its surface holds at the
// time; keyed texels (SetColorKey) are left out.
class IDirect3DTexture {
 public:
  ULONG AddRef();
  ULONG Release();
  // The texture's handle for the device; 0 is no texture.
  HRESULT GetHandle(IDirect3DDevice* device, D3DTEXTUREHANDLE* handle);
  // Copies the source texture's texels (every level) into this one, of the
  // same size and format.
  HRESULT Load(IDirect3DTexture* source);

 protected:
  IDirect3DTexture() = default;
  ~IDirect3DTexture() = default;
};

class IDirect3DViewport {
 public:
  ULONG AddRef();
  ULONG Release();
  HRESULT SetViewport(const D3DVIEWPORT* viewport);

 protected:
  IDirect3DViewport() = default;
  ~IDirect3DViewport() = default;
};

class IDirect3DExecuteBuffer {
 public:
  ULONG AddRef();
  ULONG Release();
  // lpData of the description is the buffer's memory while it is locked;
  // D3DERR_EXECUTE_LOCKED when it is locked already.
  HRESULT Lock(D3DEXECUTEBUFFERDESC* description);
  HRESULT Unlock();
  HRESULT SetExecuteData(const D3DEXECUTEDATA* data);

 protected:
  IDirect3DExecuteBuffer() = default;
  ~IDirect3DExecuteBuffer() = default;
};

// Texture formats a device takes: 1-5-5-5, 4-4-4-4, 5-6-5 and 8-8-8-8,
// each described by its pixel format.
using LPD3DENUMTEXTUREFORMATSCALLBACK = HRESULT (*)(DDSURFACEDESC* format, void* context);

class IDirect3DTexture;

class IDirect3DDevice {
 public:
  ULONG AddRef();
  ULONG Release();
  HRESULT GetCaps(D3DDEVICEDESC* hal, D3DDEVICEDESC* hel);
  HRESULT EnumTextureFormats(LPD3DENUMTEXTUREFORMATSCALLBACK callback, void* context);
  HRESULT AddViewport(IDirect3DViewport* viewport);
  // DDERR_SURFACELOST while the render target is lost.
  HRESULT BeginScene();
  HRESULT EndScene();
  HRESULT CreateExecuteBuffer(const D3DEXECUTEBUFFERDESC* description, IDirect3DExecuteBuffer** buffer,
                              void* outer);
  // Replays the buffer's instructions (its execute data says where they and
  // the vertices lie) on the render target.
  HRESULT Execute(IDirect3DExecuteBuffer* buffer, IDirect3DViewport* viewport, DWORD flags);

 protected:
  IDirect3DDevice() = default;
  ~IDirect3DDevice() = default;
};

namespace plat {

// Whether this machine can render through GL without a window, and its
// renderer's name ("" without GL). The first call probes.
bool OpenGlAvailable();
std::string OpenGlRenderer();

// The capability record of the GL driver's hardware device: RGB; render
// depths 16 and 32; Gouraud RGB and alpha, flat alpha, flat-RGB lines;
// perspective textures, transparency, modulate and modulate-alpha; mip and
// linear filters; Gouraud and table fog, dither, sub-pixel; blend factor ONE.
D3DDEVICEDESC GlDeviceDescription();

// A display driver of a test. The first driver given is the primary display
// driver (no identifier); the others get identifiers.
struct Direct3DDriverForTesting {
  // Renders through the GL context (needs one); otherwise draws nothing.
  bool rendersWithGl = false;
  std::string description = "Test 3D adapter";
  std::string name = "test";
  DWORD caps = DDCAPS_3D;
  DWORD caps2 = 0;
  D3DDEVICEDESC hal = GlDeviceDescription();
  // Free texture memory of a pool of its own; 0: textures share the
  // display's video memory.
  uint32_t textureMemory = 0;
};
void SetDirect3DDriversForTesting(const std::vector<Direct3DDriverForTesting>& drivers);
// The machine's drivers again.
void ResetDirect3DDriversForTesting();

// Tests: while recording, every execute keeps a copy of its buffer's bytes
// (from the start to the end of its instructions) and its execute data.
struct RecordedExecute {
  std::vector<uint8_t> bytes;
  D3DEXECUTEDATA data;
};
void SetExecuteRecordingForTesting(bool on);
std::vector<RecordedExecute> RecordedExecutes();
// The next `count` locks of execute buffers fail with `result`.
void FailExecuteBufferLocksForTesting(int count, HRESULT result);
// Every texture surface (system memory too) is lost now.
void LoseTexturesForTesting();

}  // namespace plat
