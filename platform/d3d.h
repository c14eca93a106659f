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

class IDirect3D {
 public:
  ULONG AddRef();
  ULONG Release();
  // The driver's 3D devices: its hardware device, and the software emulation
  // every driver has.
  HRESULT EnumDevices(LPD3DENUMDEVICESCALLBACK callback, void* context);

 protected:
  IDirect3D() = default;
  ~IDirect3D() = default;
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

}  // namespace plat
