// The DirectDraw-like display: a display object with its list of display
// modes and its video memory, cooperative levels (a normal window, or
// exclusive full screen for one window), primary surfaces with a back buffer
// and flip, off-screen surfaces in system or video memory, lock and unlock
// with a pitch, palettes, colour fill, blits (stretched and mirrored), and
// surfaces that are lost when the display mode changes and must be restored.
//
// There is one display. Its modes are the resolutions SDL reports and
// 640 x 480, each offered at 8, 16 and 32 bits (the picture is converted when
// it is shown); tests put their own list and video memory in place. A
// flipping primary and its back buffer live in video memory; a surface's rows
// are its width in bytes rounded up to 64 (640 at 16 bits: 1280). A mode is not
// switched for real: the exclusive window goes full screen and the primary
// surface is shown in it, scaled with 4:3 kept (plat::PresentFrame). With
// SDL's dummy driver nothing is shown and everything else runs.
//
// Objects are reference counted; Release returns the count left. Calls
// answer DD_OK or one of the DDERR_ codes below. Every call takes the
// display's lock, so threads may share the display.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win32_types.h"

using HRESULT = int32_t;
using ULONG = uint32_t;

constexpr HRESULT MakeDirectDrawError(uint32_t code) { return static_cast<HRESULT>(0x88760000u + code); }
constexpr HRESULT DD_OK = 0;
constexpr HRESULT DDERR_GENERIC = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT DDERR_UNSUPPORTED = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT DDERR_INVALIDPARAMS = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT DDERR_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT DDERR_INVALIDMODE = MakeDirectDrawError(90);
constexpr HRESULT DDERR_INVALIDPIXELFORMAT = MakeDirectDrawError(145);
constexpr HRESULT DDERR_INVALIDRECT = MakeDirectDrawError(150);
constexpr HRESULT DDERR_NOEXCLUSIVEMODE = MakeDirectDrawError(225);
constexpr HRESULT DDERR_NOTFOUND = MakeDirectDrawError(255);
constexpr HRESULT DDERR_OUTOFVIDEOMEMORY = MakeDirectDrawError(380);
constexpr HRESULT DDERR_SURFACEBUSY = MakeDirectDrawError(430);
constexpr HRESULT DDERR_SURFACELOST = MakeDirectDrawError(450);
constexpr HRESULT DDERR_WASSTILLDRAWING = MakeDirectDrawError(540);
constexpr HRESULT DDERR_PRIMARYSURFACEALREADYEXISTS = MakeDirectDrawError(564);
constexpr HRESULT DDERR_NOTFLIPPABLE = MakeDirectDrawError(582);
constexpr HRESULT DDERR_NOTLOCKED = MakeDirectDrawError(584);
constexpr HRESULT DDERR_UNSUPPORTEDMODE = MakeDirectDrawError(590);
constexpr HRESULT DDERR_NODIRECTDRAWHW = MakeDirectDrawError(609);

// Cooperative levels. DDSCL_SETFOCUSWINDOW alone names the window that gets
// the focus and changes nothing else here; the device-window and
// no-window-changes bits go with the exclusive level and change nothing.
constexpr DWORD DDSCL_FULLSCREEN = 0x1;
constexpr DWORD DDSCL_NOWINDOWCHANGES = 0x4;
constexpr DWORD DDSCL_NORMAL = 0x8;
constexpr DWORD DDSCL_EXCLUSIVE = 0x10;
constexpr DWORD DDSCL_SETFOCUSWINDOW = 0x80;
constexpr DWORD DDSCL_SETDEVICEWINDOW = 0x100;

// Which fields of a surface description are valid.
constexpr DWORD DDSD_CAPS = 0x1;
constexpr DWORD DDSD_HEIGHT = 0x2;
constexpr DWORD DDSD_WIDTH = 0x4;
constexpr DWORD DDSD_PITCH = 0x8;
constexpr DWORD DDSD_BACKBUFFERCOUNT = 0x20;
constexpr DWORD DDSD_LPSURFACE = 0x800;
constexpr DWORD DDSD_PIXELFORMAT = 0x1000;
constexpr DWORD DDSD_CKSRCBLT = 0x10000;
constexpr DWORD DDSD_MIPMAPCOUNT = 0x20000;

// Pixel format flags.
constexpr DWORD DDPF_ALPHAPIXELS = 0x1;
constexpr DWORD DDPF_FOURCC = 0x4;  // a compressed format named by its four characters; refused here
constexpr DWORD DDPF_PALETTEINDEXED8 = 0x20;
constexpr DWORD DDPF_RGB = 0x40;

// Surface capabilities.
constexpr DWORD DDSCAPS_BACKBUFFER = 0x4;
constexpr DWORD DDSCAPS_COMPLEX = 0x8;
constexpr DWORD DDSCAPS_FLIP = 0x10;
constexpr DWORD DDSCAPS_FRONTBUFFER = 0x20;
constexpr DWORD DDSCAPS_OFFSCREENPLAIN = 0x40;
constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x200;
constexpr DWORD DDSCAPS_SYSTEMMEMORY = 0x800;
constexpr DWORD DDSCAPS_TEXTURE = 0x1000;
constexpr DWORD DDSCAPS_3DDEVICE = 0x2000;
constexpr DWORD DDSCAPS_VIDEOMEMORY = 0x4000;
constexpr DWORD DDSCAPS_MIPMAP = 0x400000;
constexpr DWORD DDSCAPS_NONLOCALVIDMEM = 0x8000000;
constexpr DWORD DDSCAPS_LOCALVIDMEM = 0x10000000;

constexpr DWORD DDLOCK_WAIT = 0x1;
constexpr DWORD DDFLIP_WAIT = 0x1;
constexpr DWORD DDBLT_COLORFILL = 0x400;
constexpr DWORD DDBLT_DDFX = 0x800;
constexpr DWORD DDBLT_WAIT = 0x1000000;
constexpr DWORD DDBLTFX_MIRRORLEFTRIGHT = 0x2;
constexpr DWORD DDBLTFX_MIRRORUPDOWN = 0x4;
constexpr DWORD DDBLTFAST_WAIT = 0x10;

// Palette capabilities.
constexpr DWORD DDPCAPS_8BIT = 0x4;
constexpr DWORD DDPCAPS_ALLOW256 = 0x40;

constexpr HRESULT DDENUMRET_CANCEL = 0;
constexpr HRESULT DDENUMRET_OK = 1;

struct DDPIXELFORMAT {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwFourCC;
  DWORD dwRGBBitCount;
  DWORD dwRBitMask;
  DWORD dwGBitMask;
  DWORD dwBBitMask;
  DWORD dwRGBAlphaBitMask;
};

struct DDSCAPS {
  DWORD dwCaps;
};

struct DDSURFACEDESC {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwHeight;
  DWORD dwWidth;
  LONG lPitch;
  DWORD dwBackBufferCount;
  DWORD dwRefreshRate;
  DWORD dwMipMapCount;  // levels of a mip chain (DDSD_MIPMAPCOUNT); all down to 1 x 1 without it
  void* lpSurface;
  DDPIXELFORMAT ddpfPixelFormat;
  DDSCAPS ddsCaps;
};

// A source colour key: texels of this value (low = high) are transparent.
constexpr DWORD DDCKEY_SRCBLT = 0x8;
struct DDCOLORKEY {
  DWORD dwColorSpaceLowValue;
  DWORD dwColorSpaceHighValue;
};

// The blit effects this layer knows: mirroring, and the fill colour (a pixel
// value of the destination's format) of a colour fill.
struct DDBLTFX {
  DWORD dwSize;
  DWORD dwDDFX;
  DWORD dwFillColor;
};

class IDirectDrawSurface;
class IDirectDrawPalette;
struct DDCAPS;

using LPDDENUMMODESCALLBACK = HRESULT (*)(DDSURFACEDESC* mode, void* context);

class IDirectDraw {
 public:
  ULONG AddRef();
  ULONG Release();
  // DDSCL_NORMAL, or DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN for a window.
  // Leaving exclusive mode restores the display mode.
  HRESULT SetCooperativeLevel(HWND window, DWORD flags);
  // Needs exclusive mode; the mode must be one of the list
  // (DDERR_INVALIDMODE). DDERR_UNSUPPORTEDMODE, the mode unchanged, when the
  // exclusive window cannot go full screen. Every surface in video memory is
  // lost.
  HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel);
  HRESULT RestoreDisplayMode();
  // The modes in ascending order of width, height and depth; a filter whose
  // capabilities ask for DDSCAPS_3DDEVICE keeps the RGB modes of 16 and 32
  // bits, the ones a 3D device renders into.
  HRESULT EnumDisplayModes(DWORD flags, const DDSURFACEDESC* filter, void* context, LPDDENUMMODESCALLBACK callback);
  // The mode set, or the desktop's.
  HRESULT GetDisplayMode(DDSURFACEDESC* description);
  // Video memory for surfaces of the given capabilities: all of it, and what
  // is free. Textures (DDSCAPS_TEXTURE) of a driver with a texture memory of
  // its own count against that; otherwise everything shares the display's.
  HRESULT GetAvailableVidMem(const DDSCAPS* caps, DWORD* total, DWORD* free);
  HRESULT CreateSurface(const DDSURFACEDESC* description, IDirectDrawSurface** surface, void* outer);
  HRESULT CreatePalette(DWORD flags, const PALETTEENTRY* entries, IDirectDrawPalette** palette, void* outer);
  // The 3D part of the layer (d3d.h): the driver's capabilities and those of
  // its emulation, and its other interfaces (IID_IDirectDraw2: the object
  // itself, with a reference added; IID_IDirect3D: the driver's 3D part).
  HRESULT GetCaps(DDCAPS* driver, DDCAPS* emulation);
  HRESULT QueryInterface(const IID& iid, void** object);

 protected:
  IDirectDraw() = default;
  ~IDirectDraw() = default;
};

class IDirectDrawSurface {
 public:
  ULONG AddRef();
  ULONG Release();
  // Maps the surface: lpSurface and lPitch of the description tell where the
  // pixels are. A rectangle locks only that part (lpSurface at its corner).
  HRESULT Lock(const RECT* rectangle, DDSURFACEDESC* description, DWORD flags, HANDLE event);
  HRESULT Unlock(void* pixels);
  HRESULT GetSurfaceDesc(DDSURFACEDESC* description);
  // The back buffer of a flipping primary (DDSCAPS_BACKBUFFER), or the next
  // level of a mip chain (DDSCAPS_MIPMAP).
  HRESULT GetAttachedSurface(const DDSCAPS* caps, IDirectDrawSurface** surface);
  // Swaps the front and the back buffer's pictures and shows the new front
  // (on the exclusive window's thread: a flip on another thread swaps at once
  // and leaves the showing to the window's thread, without waiting for it).
  // The flip is never still drawing.
  HRESULT Flip(IDirectDrawSurface* target, DWORD flags);
  // Colour fill (DDBLT_COLORFILL with fx->dwFillColor), or a copy from the
  // source rectangle, stretched to the destination's and mirrored as fx says
  // with DDBLT_DDFX. Null rectangles are whole surfaces.
  HRESULT Blt(const RECT* destination, IDirectDrawSurface* source, const RECT* sourceRect, DWORD flags,
              const DDBLTFX* fx);
  // An unstretched copy to (x, y).
  HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface* source, const RECT* sourceRect, DWORD flags);
  HRESULT SetPalette(IDirectDrawPalette* palette);
  // A device context for DIB drawing into the surface (DrawDibDraw,
  // drawdib.h); the surface is locked until ReleaseDC gives it back.
  HRESULT GetDC(HDC* dc);
  HRESULT ReleaseDC(HDC dc);
  // DDCKEY_SRCBLT: the texels of a texture that are keyed out.
  HRESULT SetColorKey(DWORD flags, const DDCOLORKEY* key);
  HRESULT IsLost();
  HRESULT Restore();
  // The 3D part of the layer (d3d.h): IID_IDirect3DHALDevice gives the 3D
  // device of a back buffer made for one, IID_IDirect3DTexture the texture
  // interface of a texture surface.
  HRESULT QueryInterface(const IID& iid, void** object);

 protected:
  IDirectDrawSurface() = default;
  ~IDirectDrawSurface() = default;
};

class IDirectDrawPalette {
 public:
  ULONG AddRef();
  ULONG Release();
  HRESULT SetEntries(DWORD flags, DWORD start, DWORD count, const PALETTEENTRY* entries);
  HRESULT GetEntries(DWORD flags, DWORD start, DWORD count, PALETTEENTRY* entries);

 protected:
  IDirectDrawPalette() = default;
  ~IDirectDrawPalette() = default;
};

// A display object for the display driver (null: the primary one, the only
// one there is). DDERR_NODIRECTDRAWHW when no display is available.
PLATFORM_API HRESULT DirectDrawCreate(GUID* driver, IDirectDraw** display, void* outer);

namespace plat {

struct DisplayModeInfo {
  uint32_t width;
  uint32_t height;
  uint32_t bitsPerPixel;
};

// The desktop's mode (640 x 480 x 32 when there is no display).
DisplayModeInfo DesktopMode();

// Tests: the display's mode list, its desktop mode and its free video memory
// instead of SDL's; reset to SDL's.
void SetDisplayForTesting(const std::vector<DisplayModeInfo>& modes, DisplayModeInfo desktop,
                          uint32_t freeVideoMemory);
void ResetDisplayForTesting();
// Every surface in video memory is lost now.
void LoseVideoSurfacesForTesting();
// While set, restoring a lost surface fails and it stays lost.
void SetRestoreFailsForTesting(bool fails);
// While set, DirectDrawCreate fails as on a machine without a usable display
// driver.
void SetNoDisplayForTesting(bool none);
// While set, a flipping primary gets its back buffer in system memory, as
// some display drivers place it; otherwise the whole flip chain is in video
// memory.
void SetBackBufferInSystemMemoryForTesting(bool system);
// The last picture shown in full screen as 0x00RRGGBB pixels when it was
// shown without a display (dummy driver, headless); false when nothing has
// been shown that way. With a display the picture goes straight into the
// window's texture and is not kept.
bool LastShownFrame(std::vector<uint32_t>* pixels, uint32_t* width, uint32_t* height);
// The picture the primary surface holds now, which is what the display shows
// (or last showed), as 0x00RRGGBB pixels: taken before the display mode is
// given back, it can be painted again while the surfaces are gone. False
// without a primary, or with a lost one.
bool ShownPicture(std::vector<uint32_t>* pixels, uint32_t* width, uint32_t* height);

}  // namespace plat
