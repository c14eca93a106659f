// The display object of the DirectDraw-like display: its modes, its video
// memory, cooperative levels and display modes, and the making of surfaces
// and palettes.
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <tuple>

#include "platform/d3d_internal.h"
#include "platform/video.h"
#include "platform/window.h"

namespace plat::dd {

// Built on the first call and kept for the whole run. It takes no lock, so the caller holds
// DisplayLock() for as long as it uses the reference.
Display& TheDisplay() {
  static Display display;
  return display;
}

// Recursive because calls nest with the lock held: SetCooperativeLevel calls RestoreDisplayMode,
// which locks again. A plain mutex would deadlock there.
std::recursive_mutex& DisplayLock() {
  static std::recursive_mutex lock;
  return lock;
}

// The handle's numeric value is the key in the display's table, so a handle that is not in the
// table gives null.
Surface* SurfaceOfDc(HDC dc) {
  auto& dcs = TheDisplay().dcs;
  auto it = dcs.find(reinterpret_cast<uintptr_t>(dc));
  return it == dcs.end() ? nullptr : it->second;
}

// A depth other than 8 or 16 gets the 32-bit masks, so callers must refuse odd depths first. 16
// bits is 5-6-5: red 0xF800, green 0x7E0, blue 0x1F.
DDPIXELFORMAT FormatOf(uint32_t bits) {
  DDPIXELFORMAT f{};
  f.dwSize = sizeof f;
  f.dwRGBBitCount = bits;
  f.dwFlags = DDPF_RGB;
  if (bits == 8) {
    f.dwFlags |= DDPF_PALETTEINDEXED8;
  } else if (bits == 16) {
    f.dwRBitMask = 0xF800;
    f.dwGBitMask = 0x7E0;
    f.dwBBitMask = 0x1F;
  } else {
    f.dwRBitMask = 0xFF0000;
    f.dwGBitMask = 0xFF00;
    f.dwBBitMask = 0xFF;
  }
  return f;
}

// Rounds the row up to the next multiple of the alignment. With 64, a row of 650 pixels at 8 bits
// gives (650 + 63) / 64 = 11 whole units, so 704 bytes.
int32_t PitchOf(uint32_t width, uint32_t bits) {
  int32_t bytes = static_cast<int32_t>(width * bits / 8);
  return (bytes + kPitchAlignment - 1) / kPitchAlignment * kPitchAlignment;
}

// SDL's resolutions, each at 8, 16 and 32 bits, and its desktop.
void ReadSdlDisplay(Display& d) {
  d.modes.clear();
  // Stands when SDL cannot report a desktop, so the sizes below never start from zero.
  d.desktop = {640, 480, 32};
  SDL_DisplayMode desktop;
  if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
    // The depth comes from the bytes a pixel occupies, not its colour bits: a desktop with 24
    // colour bits stored in 4 bytes counts as 32.
    uint32_t bytes = SDL_BYTESPERPIXEL(desktop.format);
    d.desktop = {static_cast<uint32_t>(desktop.w), static_cast<uint32_t>(desktop.h), bytes == 4 ? 32 : bytes * 8};
  }
  // 640 x 480 is offered whatever the desktop lists: the front end's screens
  // are drawn at that size and shown scaled, so it is always there.
  std::set<std::pair<uint32_t, uint32_t>> sizes{{d.desktop.width, d.desktop.height}, {640, 480}};
  // SDL lists a resolution once for each refresh rate and format; the set folds these together. On
  // an error the count is negative, the loop does not run, and the desktop and 640 x 480 remain.
  for (int i = 0; i < SDL_GetNumDisplayModes(0); ++i) {
    SDL_DisplayMode m;
    if (SDL_GetDisplayMode(0, i, &m) == 0 && m.w > 0 && m.h > 0)
      sizes.insert({static_cast<uint32_t>(m.w), static_cast<uint32_t>(m.h)});
  }
  for (auto [w, h] : sizes)
    for (uint32_t bits : {8u, 16u, 32u}) d.modes.push_back({w, h, bits});
  // The desktop's own picture is taken off the budget: 1920 x 1080 at 32 bits costs 8,294,400
  // bytes. The values are unsigned, so a desktop larger than the budget must give 0 instead of
  // wrapping round.
  uint32_t desktopBytes = d.desktop.width * d.desktop.height * d.desktop.bitsPerPixel / 8;
  d.freeVideoMemory = kDefaultVideoMemory > desktopBytes ? kDefaultVideoMemory - desktopBytes : 0;
}

Display& ReadyDisplay() {
  Display& d = TheDisplay();
  // An empty list means SDL has not been read yet. ReadSdlDisplay always adds at least 640 x 480,
  // so the reading happens once, until ResetDisplayForTesting empties the list. An injected
  // display is left alone even if its list is empty.
  if (!d.injected && d.modes.empty()) {
    plat::StartVideo();
    ReadSdlDisplay(d);
  }
  return d;
}

plat::DisplayModeInfo CurrentMode() {
  Display& d = ReadyDisplay();
  // The current mode means something only while modeSet is true; RestoreDisplayMode clears the
  // flag and leaves the old value behind.
  return d.modeSet ? d.current : d.desktop;
}

// The pixel pointer stays null and DDSD_LPSURFACE unset, so a caller that maps the surface must
// add both.
void FillDescription(Surface* s, DDSURFACEDESC* out) {
  std::memset(out, 0, sizeof *out);
  out->dwSize = sizeof *out;
  out->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
  out->dwWidth = s->width;
  out->dwHeight = s->height;
  out->lPitch = s->pitch;
  out->ddpfPixelFormat = s->format;
  out->ddsCaps.dwCaps = s->caps;
  if (s->back) {
    out->dwFlags |= DDSD_BACKBUFFERCOUNT;
    out->dwBackBufferCount = 1;
  }
}

// Only marks the surfaces; their pixels and their share of the memory count are not touched.
// Surfaces in system memory survive a mode change.
void LoseVideoSurfaces() {
  for (Surface* s : TheDisplay().surfaces)
    if (s->InVideoMemory()) s->lost = true;
}

Surface* NewSurface(DirectDraw* owner, uint32_t width, uint32_t height, uint32_t bits, DWORD caps) {
  auto* s = new Surface;
  s->owner = owner;
  s->width = width;
  s->height = height;
  s->format = FormatOf(bits);
  s->pitch = PitchOf(width, bits);
  s->caps = caps;
  s->pixels.assign(s->Bytes(), 0);
  // Each surface holds a reference to its display object, which therefore outlives it. A flipping
  // primary takes two, one for each buffer.
  owner->AddRef();
  TheDisplay().surfaces.insert(s);
  // Textures count their memory where their driver keeps them (d3d_texture.cpp).
  if (s->InVideoMemory() && !(caps & (DDSCAPS_PRIMARYSURFACE | DDSCAPS_TEXTURE)))
    TheDisplay().videoMemoryUsed += s->Bytes();
  return s;
}

namespace {

// A display mode as EnumDisplayModes and GetDisplayMode describe it.
void DescribeMode(const DisplayModeInfo& m, DDSURFACEDESC* out) {
  std::memset(out, 0, sizeof *out);
  out->dwSize = sizeof *out;
  out->dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
  out->dwWidth = m.width;
  out->dwHeight = m.height;
  out->lPitch = PitchOf(m.width, m.bitsPerPixel);
  out->ddpfPixelFormat = FormatOf(m.bitsPerPixel);
}

HRESULT CreatePrimary(DirectDraw* owner, const DDSURFACEDESC* desc, DWORD caps, IDirectDrawSurface** out) {
  Display& d = TheDisplay();
  if (d.primary) return DDERR_PRIMARYSURFACEALREADYEXISTS;
  // A back buffer count of 0 is a plain primary, even with the flag set.
  bool flipping = (desc->dwFlags & DDSD_BACKBUFFERCOUNT) && desc->dwBackBufferCount > 0;
  if (flipping) {
    // Exactly one back buffer is supported, and the caller must also ask for a complex, flipping
    // surface.
    if (desc->dwBackBufferCount != 1 || !(caps & DDSCAPS_FLIP) || !(caps & DDSCAPS_COMPLEX))
      return DDERR_INVALIDPARAMS;
    if (!d.exclusiveWindow) return DDERR_NOEXCLUSIVEMODE;
  }
  plat::DisplayModeInfo mode = CurrentMode();
  // Only the back buffer is measured against the budget: 640 x 480 at 16 bits needs 1280 * 480 =
  // 614,400 bytes. The test comes before any surface is made, so a refusal leaves nothing to undo.
  uint32_t bytes = static_cast<uint32_t>(PitchOf(mode.width, mode.bitsPerPixel)) * mode.height;
  if (flipping && d.videoMemoryUsed + bytes > d.freeVideoMemory) return DDERR_OUTOFVIDEOMEMORY;
  // The primary takes its size and depth from the mode, not from the description, and goes to
  // video memory even if system memory was asked for.
  Surface* primary = NewSurface(owner, mode.width, mode.height, mode.bitsPerPixel,
                                (caps & ~DDSCAPS_SYSTEMMEMORY) | DDSCAPS_VIDEOMEMORY | DDSCAPS_FRONTBUFFER);
  if (flipping) {
    const DWORD memory = d.backBufferInSystemMemory ? DDSCAPS_SYSTEMMEMORY : DDSCAPS_VIDEOMEMORY;
    // The 3D bit is passed on to the back buffer, since that is where a device renders.
    const DWORD target = caps & DDSCAPS_3DDEVICE;
    primary->back = NewSurface(owner, mode.width, mode.height, mode.bitsPerPixel,
                               DDSCAPS_BACKBUFFER | DDSCAPS_FLIP | DDSCAPS_COMPLEX | memory | target);
    primary->back->front = primary;
    // The back buffer of a 3D device whose driver renders through GL holds
    // its frame in a GL framebuffer.
    if (target && RendersWithGl(owner->driver))
      primary->back->gl = NewGlTarget(mode.width, mode.height, mode.bitsPerPixel);
  }
  // From here on a second primary is refused until this pointer is cleared.
  d.primary = primary;
  *out = primary;
  return DD_OK;
}

HRESULT CreateOffscreen(DirectDraw* owner, const DDSURFACEDESC* desc, DWORD caps, IDirectDrawSurface** out) {
  if ((desc->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT) || desc->dwWidth == 0 ||
      desc->dwHeight == 0 || desc->dwWidth > kLargestSide || desc->dwHeight > kLargestSide)
    return DDERR_INVALIDPARAMS;
  // Compressed formats (PowerVR's among them) are not made here.
  if ((desc->dwFlags & DDSD_PIXELFORMAT) && (desc->ddpfPixelFormat.dwFlags & DDPF_FOURCC))
    return DDERR_INVALIDPIXELFORMAT;
  // Without a pixel format the surface takes the depth of the mode in force now and keeps it when
  // the mode changes.
  uint32_t bits = (desc->dwFlags & DDSD_PIXELFORMAT) ? desc->ddpfPixelFormat.dwRGBBitCount
                                                      : CurrentMode().bitsPerPixel;
  if (bits != 8 && bits != 16 && bits != 32) return DDERR_INVALIDPIXELFORMAT;
  // Flip-chain bits are dropped, not refused, so an off-screen surface cannot pass for part of
  // one.
  caps &= ~(DDSCAPS_PRIMARYSURFACE | DDSCAPS_BACKBUFFER | DDSCAPS_FRONTBUFFER | DDSCAPS_FLIP | DDSCAPS_COMPLEX);
  // Anything not asked for in system memory goes to video memory. When that is full the call
  // fails; it does not fall back to system memory.
  if (!(caps & DDSCAPS_SYSTEMMEMORY)) {
    caps |= DDSCAPS_VIDEOMEMORY;
    Display& d = TheDisplay();
    uint32_t bytes = static_cast<uint32_t>(PitchOf(desc->dwWidth, bits)) * desc->dwHeight;
    if (d.videoMemoryUsed + bytes > d.freeVideoMemory) return DDERR_OUTOFVIDEOMEMORY;
  }
  *out = NewSurface(owner, desc->dwWidth, desc->dwHeight, bits, caps | DDSCAPS_OFFSCREENPLAIN);
  return DD_OK;
}

}  // namespace

}  // namespace plat::dd

using namespace plat::dd;

// The display object.

ULONG IDirectDraw::AddRef() {
  Guard guard(DisplayLock());
  return ++Impl(this)->references;
}

ULONG IDirectDraw::Release() {
  Guard guard(DisplayLock());
  DirectDraw* d = Impl(this);
  if (--d->references) return d->references;
  // Surfaces hold references too, so this is reached only once theirs are given back. The guard
  // holds a lock outside the object and can still be released after the delete.
  delete d;
  return 0;
}

HRESULT IDirectDraw::SetCooperativeLevel(HWND window, DWORD flags) {
  Guard guard(DisplayLock());
  Display& d = ReadyDisplay();
  // An exact comparison, not a bit test: combined with other flags, the focus bit is ignored and
  // the rest decides.
  if (flags == DDSCL_SETFOCUSWINDOW) return IsWindow(window) ? DD_OK : DDERR_INVALIDPARAMS;
  if (flags & DDSCL_EXCLUSIVE) {
    if (!(flags & DDSCL_FULLSCREEN) || !IsWindow(window)) return DDERR_INVALIDPARAMS;
    // Only remembers the window. It goes full screen when SetDisplayMode is called.
    d.exclusiveWindow = window;
    return DD_OK;
  }
  if (!(flags & DDSCL_NORMAL)) return DDERR_INVALIDPARAMS;
  if (d.exclusiveWindow) {
    // Must come before the window is forgotten: RestoreDisplayMode uses exclusiveWindow to take it
    // out of full screen.
    RestoreDisplayMode();
    d.exclusiveWindow = nullptr;
  }
  return DD_OK;
}

HRESULT IDirectDraw::SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) {
  Guard guard(DisplayLock());
  Display& d = ReadyDisplay();
  if (!d.exclusiveWindow) return DDERR_NOEXCLUSIVEMODE;
  // Width, height and depth must all match; no nearest mode is chosen.
  auto it = std::find_if(d.modes.begin(), d.modes.end(), [&](const plat::DisplayModeInfo& m) {
    return m.width == width && m.height == height && m.bitsPerPixel == bitsPerPixel;
  });
  if (it == d.modes.end()) return DDERR_INVALIDMODE;
  // A window the system will not put in full screen (it has gone, or the
  // video driver refuses) keeps the mode as it was, and the caller is told.
  if (!plat::SetFullScreen(d.exclusiveWindow, true)) return DDERR_UNSUPPORTEDMODE;
  d.current = *it;
  d.modeSet = true;
  plat::SetScreenModeSize(static_cast<int>(width), static_cast<int>(height));
  // Happens even when the mode set is the one already in force.
  LoseVideoSurfaces();
  // A new mode leaves nothing of the old picture: the window is to be
  // painted again, as every window is after the display changes.
  InvalidateRect(d.exclusiveWindow, nullptr, TRUE);
  return DD_OK;
}

HRESULT IDirectDraw::RestoreDisplayMode() {
  Guard guard(DisplayLock());
  Display& d = ReadyDisplay();
  if (!d.modeSet) return DD_OK;
  // Cleared first, so CurrentMode answers with the desktop again. The exclusive window is kept, so
  // another mode can be set without a new cooperative level; lost surfaces stay lost until they
  // are restored.
  d.modeSet = false;
  plat::SetScreenModeSize(0, 0);
  LoseVideoSurfaces();
  if (d.exclusiveWindow) plat::SetFullScreen(d.exclusiveWindow, false);
  return DD_OK;
}

HRESULT IDirectDraw::EnumDisplayModes(DWORD, const DDSURFACEDESC* filter, void* context,
                                      LPDDENUMMODESCALLBACK callback) {
  if (!callback) return DDERR_INVALIDPARAMS;
  const bool targets3D = filter && (filter->dwFlags & DDSD_CAPS) && (filter->ddsCaps.dwCaps & DDSCAPS_3DDEVICE);
  std::vector<plat::DisplayModeInfo> modes;
  {
    // The list is copied so that the callback runs without this call holding the lock, and changes
    // to the display meanwhile do not disturb the loop.
    Guard guard(DisplayLock());
    modes = ReadyDisplay().modes;
  }
  // An injected list may come in any order. Depth decides last: 640 x 480 x 16, 640 x 480 x 32,
  // then 800 x 600 x 8.
  std::sort(modes.begin(), modes.end(), [](const plat::DisplayModeInfo& a, const plat::DisplayModeInfo& b) {
    return std::tie(a.width, a.height, a.bitsPerPixel) < std::tie(b.width, b.height, b.bitsPerPixel);
  });
  for (const plat::DisplayModeInfo& m : modes) {
    if (targets3D && m.bitsPerPixel != 16 && m.bitsPerPixel != 32) continue;
    DDSURFACEDESC desc;
    DescribeMode(m, &desc);
    if (callback(&desc, context) == DDENUMRET_CANCEL) break;
  }
  return DD_OK;
}

HRESULT IDirectDraw::GetDisplayMode(DDSURFACEDESC* description) {
  Guard guard(DisplayLock());
  if (!description) return DDERR_INVALIDPARAMS;
  DescribeMode(CurrentMode(), description);
  return DD_OK;
}

HRESULT IDirectDraw::GetAvailableVidMem(const DDSCAPS* caps, DWORD* total, DWORD* free) {
  Guard guard(DisplayLock());
  Display& d = ReadyDisplay();
  // Only a texture query looks for the driver (which probes GL).
  const Driver* driver = caps && (caps->dwCaps & DDSCAPS_TEXTURE) ? DriverOf(Impl(this)->driver) : nullptr;
  if (driver && driver->textureMemory) {
    if (total) *total = driver->textureMemory;
    // Capped before subtracting, so use beyond the driver's size reports 0 free instead of
    // wrapping to a huge number.
    if (free) *free = driver->textureMemory - std::min(d.textureMemoryUsed, driver->textureMemory);
    return DD_OK;
  }
  const plat::DisplayModeInfo& m = d.desktop;
  uint32_t desktopBytes = m.width * m.height * m.bitsPerPixel / 8;
  // The desktop's share is added back, so with SDL's display the total is kDefaultVideoMemory
  // whenever that exceeds the desktop.
  if (total) *total = d.freeVideoMemory + desktopBytes;
  if (free) *free = d.freeVideoMemory - std::min(d.videoMemoryUsed, d.freeVideoMemory);
  return DD_OK;
}

HRESULT IDirectDraw::CreateSurface(const DDSURFACEDESC* description, IDirectDrawSurface** surface, void*) {
  Guard guard(DisplayLock());
  if (!description || !surface) return DDERR_INVALIDPARAMS;
  *surface = nullptr;
  // Fills in the modes and the memory budget before the makers below read them straight from
  // TheDisplay().
  ReadyDisplay();
  DWORD caps = (description->dwFlags & DDSD_CAPS) ? description->ddsCaps.dwCaps : 0;
  // The primary bit is tested first, so it wins over the texture bit. A description without valid
  // capabilities becomes an off-screen surface in video memory.
  if (caps & DDSCAPS_PRIMARYSURFACE) return CreatePrimary(Impl(this), description, caps, surface);
  if (caps & DDSCAPS_TEXTURE) return CreateTexture(Impl(this), description, caps, surface);
  return CreateOffscreen(Impl(this), description, caps, surface);
}

HRESULT IDirectDraw::CreatePalette(DWORD flags, const PALETTEENTRY* entries, IDirectDrawPalette** palette, void*) {
  Guard guard(DisplayLock());
  if (!palette || !entries || !(flags & DDPCAPS_8BIT)) return DDERR_INVALIDPARAMS;
  auto* p = new Palette;
  // Copies a full table with no count from the caller, so the array must hold as many entries as
  // the palette.
  std::memcpy(p->entries, entries, sizeof p->entries);
  p->Changed();
  *palette = p;
  return DD_OK;
}

HRESULT DirectDrawCreate(GUID* driver, IDirectDraw** display, void*) {
  Guard guard(DisplayLock());
  if (!display) return DDERR_INVALIDPARAMS;
  *display = nullptr;
  // A driver other than the primary display's must be one the enumeration
  // reported.
  if (driver && (driver->id == 0 || driver->id >= Drivers().size())) return DDERR_INVALIDPARAMS;
  // noDisplay wins even over an injected display, while an injected one works without starting
  // SDL's video.
  if (TheDisplay().noDisplay || (!TheDisplay().injected && !plat::StartVideo())) return DDERR_NODIRECTDRAWHW;
  auto* d = new DirectDraw;
  d->driver = driver ? driver->id : 0;
  *display = d;
  return DD_OK;
}

namespace plat {

void SetDisplayForTesting(const std::vector<DisplayModeInfo>& modes, DisplayModeInfo desktop,
                          uint32_t freeVideoMemory) {
  Guard guard(DisplayLock());
  Display& d = TheDisplay();
  d.injected = true;
  d.modes = modes;
  d.desktop = desktop;
  // Taken as given: unlike ReadSdlDisplay, nothing is subtracted for the desktop.
  d.freeVideoMemory = freeVideoMemory;
}

void ResetDisplayForTesting() {
  Guard guard(DisplayLock());
  Display& d = TheDisplay();
  d.injected = false;
  // The empty list makes ReadyDisplay read SDL again, which also replaces the injected desktop and
  // memory size. Surfaces and the exclusive window are not touched here.
  d.modes.clear();
  d.restoreFails = false;
  d.noDisplay = false;
  d.backBufferInSystemMemory = false;
  d.modeSet = false;
  plat::SetScreenModeSize(0, 0);
  ForgetShownFrame(d);
}

void LoseVideoSurfacesForTesting() {
  Guard guard(DisplayLock());
  LoseVideoSurfaces();
}

DisplayModeInfo DesktopMode() {
  Guard guard(DisplayLock());
  return ReadyDisplay().desktop;
}

void SetRestoreFailsForTesting(bool fails) {
  Guard guard(DisplayLock());
  TheDisplay().restoreFails = fails;
}

void SetNoDisplayForTesting(bool none) {
  Guard guard(DisplayLock());
  TheDisplay().noDisplay = none;
}

void SetBackBufferInSystemMemoryForTesting(bool system) {
  Guard guard(DisplayLock());
  TheDisplay().backBufferInSystemMemory = system;
}

// The outputs are written only on success, and then all three pointers must be valid.
bool LastShownFrame(std::vector<uint32_t>* pixels, uint32_t* width, uint32_t* height) {
  Guard guard(DisplayLock());
  Display& d = TheDisplay();
  ConvertShownFrame(d);
  if (d.shown.empty()) return false;
  *pixels = d.shown;
  *width = d.shownWidth;
  *height = d.shownHeight;
  return true;
}

}  // namespace plat
