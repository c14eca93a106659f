// What the parts of the DirectDraw-like display share: the one display
// with its modes and memory, and the objects behind the interfaces.
#pragma once

#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "platform/ddraw.h"

namespace plat::dd {

struct DirectDraw;
struct Surface;
struct Palette;
struct GlTarget;

constexpr uint32_t kDefaultVideoMemory = 64u << 20;
constexpr uint32_t kLargestSide = 16384;
constexpr int32_t kPitchAlignment = 64;

// The one display: its modes, the mode set, the exclusive window and the
// surfaces that live in its memory.
struct Display {
  bool injected = false;
  std::vector<DisplayModeInfo> modes;
  DisplayModeInfo desktop{};
  uint32_t freeVideoMemory = 0;  // with no surface made
  uint32_t videoMemoryUsed = 0;
  uint32_t textureMemoryUsed = 0;  // of a driver's own texture pool
  bool modeSet = false;
  DisplayModeInfo current{};
  HWND exclusiveWindow = nullptr;
  Surface* primary = nullptr;
  std::set<Surface*> surfaces;
  bool restoreFails = false;
  bool noDisplay = false;  // tests: no display driver at all
  bool backBufferInSystemMemory = false;  // tests: a driver that keeps the back buffer there
  // The frame shown last without a window to show it in (tests, headless
  // runs), as LastShownFrame hands it out: 0x00RRGGBB pixels in shown. A
  // present keeps only a copy of the primary's bytes as they are then, with
  // the palette's colours and the pixel size (shownBytes, shownLookup,
  // shownBits, shownPitch), and the first request converts them (see
  // ConvertShownFrame): most frames of a headless run are never looked at.
  std::vector<uint32_t> shown;
  uint32_t shownWidth = 0, shownHeight = 0;
  std::vector<uint8_t> shownBytes;  // empty when shown is up to date
  uint32_t shownLookup[256]{};
  uint32_t shownBits = 0;
  size_t shownPitch = 0;
  // A present asked for by another thread, waiting for the window's.
  bool presentPending = false;
  // The device contexts handed out by surfaces (GetDC), by handle value.
  std::map<uintptr_t, Surface*> dcs;
};

Display& TheDisplay();

// Taken by every call of the display, its surfaces and palettes, so that a
// thread other than the window's (the movie player's timer) can draw into a
// surface and flip while the window's thread shows pictures.
std::recursive_mutex& DisplayLock();
using Guard = std::lock_guard<std::recursive_mutex>;

struct DirectDraw : IDirectDraw {
  ULONG references = 1;
  uintptr_t driver = 0;  // the driver's identifier; 0 the primary display's
};

struct Palette : IDirectDrawPalette {
  ULONG references = 1;
  PALETTEENTRY entries[256]{};
  // The entries as shown, 0x00RRGGBB, kept in step with entries so that
  // showing an 8-bit frame is one look-up per pixel.
  uint32_t shown[256]{};

  void Changed() {
    for (int i = 0; i < 256; ++i)
      shown[i] = uint32_t{entries[i].peRed} << 16 | uint32_t{entries[i].peGreen} << 8 | entries[i].peBlue;
  }
};

struct Surface : IDirectDrawSurface {
  ULONG references = 1;
  DirectDraw* owner = nullptr;
  uint32_t width = 0, height = 0;
  int32_t pitch = 0;
  DWORD caps = 0;
  DDPIXELFORMAT format{};
  std::vector<uint8_t> pixels;
  bool locked = false;
  bool lost = false;
  Surface* back = nullptr;   // the primary's back buffer, held by it
  Surface* front = nullptr;  // the back buffer's primary
  Palette* palette = nullptr;
  HDC dc = nullptr;  // while GetDC has it locked
  // A back buffer a GL driver renders into: the frame lives in GL, and
  // pixels is its copy while locked (d3d_internal.h).
  GlTarget* gl = nullptr;
  // Textures: the next level of a mip chain (held by this one), the source
  // colour key, which memory pool the surface counts against, a number that
  // changes with the pixels, and the GL texture made of them.
  Surface* mip = nullptr;
  bool keyed = false;
  uint32_t colourKey = 0;
  bool countedAsTexture = false;
  uint64_t version = 0;
  uint32_t glTexture = 0;
  uint64_t glVersion = 0;

  bool IsTexture() const { return caps & DDSCAPS_TEXTURE; }

  bool InVideoMemory() const { return !(caps & DDSCAPS_SYSTEMMEMORY); }
  uint32_t Bytes() const { return static_cast<uint32_t>(pitch) * height; }
  uint32_t PixelBytes() const { return format.dwRGBBitCount / 8; }
  uint8_t* At(LONG x, LONG y) {
    return pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(pitch) + static_cast<size_t>(x) * PixelBytes();
  }
};

inline DirectDraw* Impl(IDirectDraw* d) { return static_cast<DirectDraw*>(d); }
inline Surface* Impl(IDirectDrawSurface* s) { return static_cast<Surface*>(s); }
inline Palette* Impl(IDirectDrawPalette* p) { return static_cast<Palette*>(p); }

DDPIXELFORMAT FormatOf(uint32_t bits);
int32_t PitchOf(uint32_t width, uint32_t bits);
// The display with its modes read (from SDL unless a test gave them).
Display& ReadyDisplay();
// The mode set, or the desktop's.
DisplayModeInfo CurrentMode();
void FillDescription(Surface* s, DDSURFACEDESC* out);
// Every surface in video memory is lost.
void LoseVideoSurfaces();
// Converts the frame kept by the last present without a window into
// Display::shown, if it is not there yet (the caller holds the lock).
void ConvertShownFrame(Display& d);
// Forgets the frame shown without a window (the caller holds the lock).
void ForgetShownFrame(Display& d);
// Paints the area of the screen black: the primary's pixels when there is
// one, else the whole screen of the exclusive window.
void PaintBlack(const RECT& area);
// A new surface of the display, cleared, holding a reference to its owner.
Surface* NewSurface(DirectDraw* owner, uint32_t width, uint32_t height, uint32_t bits, DWORD caps);
// The surface whose device context this is (the caller holds the lock and
// draws into the surface's pixels until ReleaseDC); null for any other
// handle.
Surface* SurfaceOfDc(HDC dc);

}  // namespace plat::dd
