#include "platform/ddraw.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <tuple>

#include "platform/video.h"
#include "platform/window.h"

namespace {

struct DirectDraw;
struct Surface;
struct Palette;

constexpr uint32_t kDefaultVideoMemory = 64u << 20;
constexpr uint32_t kLargestSide = 16384;
constexpr int32_t kPitchAlignment = 64;

// The one display: its modes, the mode set, the exclusive window and the
// surfaces that live in its memory.
struct Display {
  bool injected = false;
  std::vector<plat::DisplayModeInfo> modes;
  plat::DisplayModeInfo desktop{};
  uint32_t freeVideoMemory = 0;  // with no surface made
  uint32_t videoMemoryUsed = 0;
  bool modeSet = false;
  plat::DisplayModeInfo current{};
  HWND exclusiveWindow = nullptr;
  Surface* primary = nullptr;
  std::set<Surface*> surfaces;
  bool restoreFails = false;
  std::vector<uint32_t> shown;
  uint32_t shownWidth = 0, shownHeight = 0;
};

Display& TheDisplay() {
  static Display display;
  return display;
}

struct DirectDraw : IDirectDraw {
  ULONG references = 1;
};

struct Palette : IDirectDrawPalette {
  ULONG references = 1;
  PALETTEENTRY entries[256]{};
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

  bool InVideoMemory() const { return !(caps & DDSCAPS_SYSTEMMEMORY); }
  uint32_t Bytes() const { return static_cast<uint32_t>(pitch) * height; }
  uint32_t PixelBytes() const { return format.dwRGBBitCount / 8; }
  uint8_t* At(LONG x, LONG y) {
    return pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(pitch) + static_cast<size_t>(x) * PixelBytes();
  }
};

DirectDraw* Impl(IDirectDraw* d) { return static_cast<DirectDraw*>(d); }
Surface* Impl(IDirectDrawSurface* s) { return static_cast<Surface*>(s); }
Palette* Impl(IDirectDrawPalette* p) { return static_cast<Palette*>(p); }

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

int32_t PitchOf(uint32_t width, uint32_t bits) {
  int32_t bytes = static_cast<int32_t>(width * bits / 8);
  return (bytes + kPitchAlignment - 1) / kPitchAlignment * kPitchAlignment;
}

// SDL's resolutions, each at 8, 16 and 32 bits, and its desktop.
void ReadSdlDisplay(Display& d) {
  d.modes.clear();
  d.desktop = {640, 480, 32};
  SDL_DisplayMode desktop;
  if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
    uint32_t bytes = SDL_BYTESPERPIXEL(desktop.format);
    d.desktop = {static_cast<uint32_t>(desktop.w), static_cast<uint32_t>(desktop.h), bytes == 4 ? 32 : bytes * 8};
  }
  std::set<std::pair<uint32_t, uint32_t>> sizes{{d.desktop.width, d.desktop.height}};
  for (int i = 0; i < SDL_GetNumDisplayModes(0); ++i) {
    SDL_DisplayMode m;
    if (SDL_GetDisplayMode(0, i, &m) == 0 && m.w > 0 && m.h > 0)
      sizes.insert({static_cast<uint32_t>(m.w), static_cast<uint32_t>(m.h)});
  }
  for (auto [w, h] : sizes)
    for (uint32_t bits : {8u, 16u, 32u}) d.modes.push_back({w, h, bits});
  uint32_t desktopBytes = d.desktop.width * d.desktop.height * d.desktop.bitsPerPixel / 8;
  d.freeVideoMemory = kDefaultVideoMemory > desktopBytes ? kDefaultVideoMemory - desktopBytes : 0;
}

Display& ReadyDisplay() {
  Display& d = TheDisplay();
  if (!d.injected && d.modes.empty()) {
    plat::StartVideo();
    ReadSdlDisplay(d);
  }
  return d;
}

plat::DisplayModeInfo CurrentMode() {
  Display& d = ReadyDisplay();
  return d.modeSet ? d.current : d.desktop;
}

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

void LoseVideoSurfaces() {
  for (Surface* s : TheDisplay().surfaces)
    if (s->InVideoMemory()) s->lost = true;
}

// The rectangle, or the whole surface for null; false when it is empty or
// reaches outside the surface.
bool CheckRect(const Surface* s, const RECT* r, RECT* out) {
  *out = r ? *r : RECT{0, 0, static_cast<LONG>(s->width), static_cast<LONG>(s->height)};
  return out->left >= 0 && out->top >= 0 && out->left < out->right && out->top < out->bottom &&
         out->right <= static_cast<LONG>(s->width) && out->bottom <= static_cast<LONG>(s->height);
}

// Shows the primary in the exclusive window as 0x00RRGGBB pixels.
void Show(Surface* primary) {
  Display& d = TheDisplay();
  d.shownWidth = primary->width;
  d.shownHeight = primary->height;
  d.shown.assign(size_t{primary->width} * primary->height, 0);
  uint32_t bits = primary->format.dwRGBBitCount;
  for (uint32_t y = 0; y < primary->height; ++y) {
    const uint8_t* row = primary->At(0, static_cast<LONG>(y));
    uint32_t* out = d.shown.data() + size_t{y} * primary->width;
    for (uint32_t x = 0; x < primary->width; ++x) {
      if (bits == 8) {
        const PALETTEENTRY e = primary->palette ? primary->palette->entries[row[x]] : PALETTEENTRY{};
        out[x] = uint32_t{e.peRed} << 16 | uint32_t{e.peGreen} << 8 | e.peBlue;
      } else if (bits == 16) {
        uint16_t p;
        std::memcpy(&p, row + 2 * x, 2);
        uint32_t r = (p >> 11) & 0x1F, g = (p >> 5) & 0x3F, b = p & 0x1F;
        out[x] = ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
      } else {
        uint32_t p;
        std::memcpy(&p, row + 4 * x, 4);
        out[x] = p & 0xFFFFFF;
      }
    }
  }
  if (d.exclusiveWindow) plat::PresentFrame(d.exclusiveWindow, d.shown.data(), primary->width, primary->height);
}

void ShowIfPrimary(Surface* s) {
  if (s == TheDisplay().primary && !s->lost) Show(s);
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
  owner->AddRef();
  TheDisplay().surfaces.insert(s);
  if (s->InVideoMemory() && !(caps & DDSCAPS_PRIMARYSURFACE)) TheDisplay().videoMemoryUsed += s->Bytes();
  return s;
}

HRESULT CreatePrimary(DirectDraw* owner, const DDSURFACEDESC* desc, DWORD caps, IDirectDrawSurface** out) {
  Display& d = TheDisplay();
  if (d.primary) return DDERR_PRIMARYSURFACEALREADYEXISTS;
  bool flipping = (desc->dwFlags & DDSD_BACKBUFFERCOUNT) && desc->dwBackBufferCount > 0;
  if (flipping) {
    if (desc->dwBackBufferCount != 1 || !(caps & DDSCAPS_FLIP) || !(caps & DDSCAPS_COMPLEX))
      return DDERR_INVALIDPARAMS;
    if (!d.exclusiveWindow) return DDERR_NOEXCLUSIVEMODE;
  }
  plat::DisplayModeInfo mode = CurrentMode();
  uint32_t bytes = static_cast<uint32_t>(PitchOf(mode.width, mode.bitsPerPixel)) * mode.height;
  if (flipping && d.videoMemoryUsed + bytes > d.freeVideoMemory) return DDERR_OUTOFVIDEOMEMORY;
  Surface* primary = NewSurface(owner, mode.width, mode.height, mode.bitsPerPixel,
                                (caps & ~DDSCAPS_SYSTEMMEMORY) | DDSCAPS_VIDEOMEMORY | DDSCAPS_FRONTBUFFER);
  if (flipping) {
    primary->back = NewSurface(owner, mode.width, mode.height, mode.bitsPerPixel,
                               DDSCAPS_BACKBUFFER | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_VIDEOMEMORY);
    primary->back->front = primary;
  }
  d.primary = primary;
  *out = primary;
  return DD_OK;
}

HRESULT CreateOffscreen(DirectDraw* owner, const DDSURFACEDESC* desc, DWORD caps, IDirectDrawSurface** out) {
  if ((desc->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT) || desc->dwWidth == 0 ||
      desc->dwHeight == 0 || desc->dwWidth > kLargestSide || desc->dwHeight > kLargestSide)
    return DDERR_INVALIDPARAMS;
  uint32_t bits = (desc->dwFlags & DDSD_PIXELFORMAT) ? desc->ddpfPixelFormat.dwRGBBitCount
                                                      : CurrentMode().bitsPerPixel;
  if (bits != 8 && bits != 16 && bits != 32) return DDERR_INVALIDPIXELFORMAT;
  caps &= ~(DDSCAPS_PRIMARYSURFACE | DDSCAPS_BACKBUFFER | DDSCAPS_FRONTBUFFER | DDSCAPS_FLIP | DDSCAPS_COMPLEX);
  if (!(caps & DDSCAPS_SYSTEMMEMORY)) {
    caps |= DDSCAPS_VIDEOMEMORY;
    Display& d = TheDisplay();
    uint32_t bytes = static_cast<uint32_t>(PitchOf(desc->dwWidth, bits)) * desc->dwHeight;
    if (d.videoMemoryUsed + bytes > d.freeVideoMemory) return DDERR_OUTOFVIDEOMEMORY;
  }
  *out = NewSurface(owner, desc->dwWidth, desc->dwHeight, bits, caps | DDSCAPS_OFFSCREENPLAIN);
  return DD_OK;
}

HRESULT Usable(Surface* s) {
  if (s->lost) return DDERR_SURFACELOST;
  if (s->locked) return DDERR_SURFACEBUSY;
  return DD_OK;
}

void Fill(Surface* s, const RECT& r, uint32_t pixel) {
  uint32_t n = s->PixelBytes();
  for (LONG y = r.top; y < r.bottom; ++y)
    for (LONG x = r.left; x < r.right; ++x) std::memcpy(s->At(x, y), &pixel, n);
}

// Copies the source rectangle onto the destination rectangle, one source
// pixel per destination pixel by nearest position, mirrored as asked.
void Copy(Surface* dst, const RECT& d, Surface* src, const RECT& r, DWORD mirror) {
  // The source as it was, in case it is the destination.
  std::vector<uint8_t> saved;
  const uint8_t* base = src->pixels.data();
  if (src == dst) {
    saved = src->pixels;
    base = saved.data();
  }
  const int64_t dw = d.right - d.left, dh = d.bottom - d.top;
  const int64_t sw = r.right - r.left, sh = r.bottom - r.top;
  const uint32_t n = dst->PixelBytes();
  auto from = [&](int64_t x, int64_t y) { return base + y * src->pitch + x * n; };
  for (int64_t y = 0; y < dh; ++y) {
    int64_t sy = y * sh / dh;
    if (mirror & DDBLTFX_MIRRORUPDOWN) sy = sh - 1 - sy;
    uint8_t* to = dst->At(d.left, static_cast<LONG>(d.top + y));
    if (dw == sw && !(mirror & DDBLTFX_MIRRORLEFTRIGHT)) {
      std::memcpy(to, from(r.left, r.top + sy), static_cast<size_t>(dw) * n);
      continue;
    }
    for (int64_t x = 0; x < dw; ++x) {
      int64_t sx = x * sw / dw;
      if (mirror & DDBLTFX_MIRRORLEFTRIGHT) sx = sw - 1 - sx;
      std::memcpy(to + x * n, from(r.left + sx, r.top + sy), n);
    }
  }
}

}  // namespace

// The display object.

ULONG IDirectDraw::AddRef() { return ++Impl(this)->references; }

ULONG IDirectDraw::Release() {
  DirectDraw* d = Impl(this);
  if (--d->references) return d->references;
  delete d;
  return 0;
}

HRESULT IDirectDraw::SetCooperativeLevel(HWND window, DWORD flags) {
  Display& d = ReadyDisplay();
  if (flags & DDSCL_EXCLUSIVE) {
    if (!(flags & DDSCL_FULLSCREEN) || !IsWindow(window)) return DDERR_INVALIDPARAMS;
    d.exclusiveWindow = window;
    return DD_OK;
  }
  if (!(flags & DDSCL_NORMAL)) return DDERR_INVALIDPARAMS;
  if (d.exclusiveWindow) {
    RestoreDisplayMode();
    d.exclusiveWindow = nullptr;
  }
  return DD_OK;
}

HRESULT IDirectDraw::SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) {
  Display& d = ReadyDisplay();
  if (!d.exclusiveWindow) return DDERR_NOEXCLUSIVEMODE;
  auto it = std::find_if(d.modes.begin(), d.modes.end(), [&](const plat::DisplayModeInfo& m) {
    return m.width == width && m.height == height && m.bitsPerPixel == bitsPerPixel;
  });
  if (it == d.modes.end()) return DDERR_INVALIDMODE;
  d.current = *it;
  d.modeSet = true;
  LoseVideoSurfaces();
  plat::SetFullScreen(d.exclusiveWindow, true);
  return DD_OK;
}

HRESULT IDirectDraw::RestoreDisplayMode() {
  Display& d = ReadyDisplay();
  if (!d.modeSet) return DD_OK;
  d.modeSet = false;
  LoseVideoSurfaces();
  if (d.exclusiveWindow) plat::SetFullScreen(d.exclusiveWindow, false);
  return DD_OK;
}

HRESULT IDirectDraw::EnumDisplayModes(DWORD, const DDSURFACEDESC*, void* context, LPDDENUMMODESCALLBACK callback) {
  if (!callback) return DDERR_INVALIDPARAMS;
  std::vector<plat::DisplayModeInfo> modes = ReadyDisplay().modes;
  std::sort(modes.begin(), modes.end(), [](const plat::DisplayModeInfo& a, const plat::DisplayModeInfo& b) {
    return std::tie(a.width, a.height, a.bitsPerPixel) < std::tie(b.width, b.height, b.bitsPerPixel);
  });
  for (const plat::DisplayModeInfo& m : modes) {
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    desc.dwWidth = m.width;
    desc.dwHeight = m.height;
    desc.lPitch = PitchOf(m.width, m.bitsPerPixel);
    desc.ddpfPixelFormat = FormatOf(m.bitsPerPixel);
    if (callback(&desc, context) == DDENUMRET_CANCEL) break;
  }
  return DD_OK;
}

HRESULT IDirectDraw::GetDisplayMode(DDSURFACEDESC* description) {
  if (!description) return DDERR_INVALIDPARAMS;
  plat::DisplayModeInfo m = CurrentMode();
  std::memset(description, 0, sizeof *description);
  description->dwSize = sizeof *description;
  description->dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
  description->dwWidth = m.width;
  description->dwHeight = m.height;
  description->lPitch = PitchOf(m.width, m.bitsPerPixel);
  description->ddpfPixelFormat = FormatOf(m.bitsPerPixel);
  return DD_OK;
}

HRESULT IDirectDraw::GetAvailableVidMem(const DDSCAPS*, DWORD* total, DWORD* free) {
  Display& d = ReadyDisplay();
  const plat::DisplayModeInfo& m = d.desktop;
  uint32_t desktopBytes = m.width * m.height * m.bitsPerPixel / 8;
  if (total) *total = d.freeVideoMemory + desktopBytes;
  if (free) *free = d.freeVideoMemory - std::min(d.videoMemoryUsed, d.freeVideoMemory);
  return DD_OK;
}

HRESULT IDirectDraw::CreateSurface(const DDSURFACEDESC* description, IDirectDrawSurface** surface, void*) {
  if (!description || !surface) return DDERR_INVALIDPARAMS;
  *surface = nullptr;
  ReadyDisplay();
  DWORD caps = (description->dwFlags & DDSD_CAPS) ? description->ddsCaps.dwCaps : 0;
  if (caps & DDSCAPS_PRIMARYSURFACE) return CreatePrimary(Impl(this), description, caps, surface);
  return CreateOffscreen(Impl(this), description, caps, surface);
}

HRESULT IDirectDraw::CreatePalette(DWORD flags, const PALETTEENTRY* entries, IDirectDrawPalette** palette, void*) {
  if (!palette || !entries || !(flags & DDPCAPS_8BIT)) return DDERR_INVALIDPARAMS;
  auto* p = new Palette;
  std::memcpy(p->entries, entries, sizeof p->entries);
  *palette = p;
  return DD_OK;
}

// Surfaces.

ULONG IDirectDrawSurface::AddRef() { return ++Impl(this)->references; }

ULONG IDirectDrawSurface::Release() {
  Surface* s = Impl(this);
  if (--s->references) return s->references;
  Display& d = TheDisplay();
  if (s->back) {
    s->back->front = nullptr;
    s->back->Release();
  }
  if (s->front) s->front->back = nullptr;
  if (s->palette) s->palette->Release();
  if (d.primary == s) d.primary = nullptr;
  if (s->InVideoMemory() && !(s->caps & DDSCAPS_PRIMARYSURFACE)) d.videoMemoryUsed -= s->Bytes();
  d.surfaces.erase(s);
  DirectDraw* owner = s->owner;
  delete s;
  owner->Release();
  return 0;
}

HRESULT IDirectDrawSurface::Lock(const RECT* rectangle, DDSURFACEDESC* description, DWORD, HANDLE) {
  Surface* s = Impl(this);
  if (!description) return DDERR_INVALIDPARAMS;
  if (HRESULT r = Usable(s)) return r;
  RECT area;
  if (!CheckRect(s, rectangle, &area)) return DDERR_INVALIDRECT;
  FillDescription(s, description);
  description->dwFlags |= DDSD_LPSURFACE;
  description->lpSurface = s->At(area.left, area.top);
  s->locked = true;
  return DD_OK;
}

HRESULT IDirectDrawSurface::Unlock(void*) {
  Surface* s = Impl(this);
  if (!s->locked) return DDERR_NOTLOCKED;
  s->locked = false;
  ShowIfPrimary(s);
  return DD_OK;
}

HRESULT IDirectDrawSurface::GetSurfaceDesc(DDSURFACEDESC* description) {
  if (!description) return DDERR_INVALIDPARAMS;
  FillDescription(Impl(this), description);
  return DD_OK;
}

HRESULT IDirectDrawSurface::GetAttachedSurface(const DDSCAPS* caps, IDirectDrawSurface** surface) {
  Surface* s = Impl(this);
  if (!caps || !surface) return DDERR_INVALIDPARAMS;
  *surface = nullptr;
  if (!(caps->dwCaps & DDSCAPS_BACKBUFFER) || !s->back) return DDERR_NOTFOUND;
  s->back->AddRef();
  *surface = s->back;
  return DD_OK;
}

HRESULT IDirectDrawSurface::Flip(IDirectDrawSurface*, DWORD) {
  Surface* s = Impl(this);
  if (!s->back) return DDERR_NOTFLIPPABLE;
  if (!TheDisplay().exclusiveWindow) return DDERR_NOEXCLUSIVEMODE;
  if (HRESULT r = Usable(s)) return r;
  if (HRESULT r = Usable(s->back)) return r;
  std::swap(s->pixels, s->back->pixels);
  Show(s);
  return DD_OK;
}

HRESULT IDirectDrawSurface::Blt(const RECT* destination, IDirectDrawSurface* source, const RECT* sourceRect,
                                DWORD flags, const DDBLTFX* fx) {
  Surface* s = Impl(this);
  if (HRESULT r = Usable(s)) return r;
  RECT d;
  if (!CheckRect(s, destination, &d)) return DDERR_INVALIDRECT;
  if (flags & DDBLT_COLORFILL) {
    if (!fx) return DDERR_INVALIDPARAMS;
    Fill(s, d, fx->dwFillColor);
  } else {
    if (!source) return DDERR_INVALIDPARAMS;
    Surface* from = Impl(source);
    if (HRESULT r = Usable(from)) return r;
    if (from->format.dwRGBBitCount != s->format.dwRGBBitCount) return DDERR_INVALIDPIXELFORMAT;
    RECT r;
    if (!CheckRect(from, sourceRect, &r)) return DDERR_INVALIDRECT;
    Copy(s, d, from, r, (flags & DDBLT_DDFX) && fx ? fx->dwDDFX : 0);
  }
  ShowIfPrimary(s);
  return DD_OK;
}

HRESULT IDirectDrawSurface::BltFast(DWORD x, DWORD y, IDirectDrawSurface* source, const RECT* sourceRect, DWORD) {
  Surface* s = Impl(this);
  if (!source) return DDERR_INVALIDPARAMS;
  Surface* from = Impl(source);
  if (HRESULT r = Usable(s)) return r;
  if (HRESULT r = Usable(from)) return r;
  if (from->format.dwRGBBitCount != s->format.dwRGBBitCount) return DDERR_INVALIDPIXELFORMAT;
  RECT r, d;
  if (!CheckRect(from, sourceRect, &r)) return DDERR_INVALIDRECT;
  const RECT wanted{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x) + (r.right - r.left),
                    static_cast<LONG>(y) + (r.bottom - r.top)};
  if (x > kLargestSide || y > kLargestSide || !CheckRect(s, &wanted, &d)) return DDERR_INVALIDRECT;
  Copy(s, d, from, r, 0);
  ShowIfPrimary(s);
  return DD_OK;
}

HRESULT IDirectDrawSurface::SetPalette(IDirectDrawPalette* palette) {
  Surface* s = Impl(this);
  if (palette) palette->AddRef();
  if (s->palette) s->palette->Release();
  s->palette = palette ? Impl(palette) : nullptr;
  ShowIfPrimary(s);
  return DD_OK;
}

HRESULT IDirectDrawSurface::IsLost() { return Impl(this)->lost ? DDERR_SURFACELOST : DD_OK; }

HRESULT IDirectDrawSurface::Restore() {
  Surface* s = Impl(this);
  if (!s->lost) return DD_OK;
  if (TheDisplay().restoreFails) return DDERR_GENERIC;
  for (Surface* part : {s, s->back}) {
    if (!part) continue;
    part->lost = false;
    std::fill(part->pixels.begin(), part->pixels.end(), uint8_t{0});
  }
  return DD_OK;
}

// Palettes.

ULONG IDirectDrawPalette::AddRef() { return ++Impl(this)->references; }

ULONG IDirectDrawPalette::Release() {
  Palette* p = Impl(this);
  if (--p->references) return p->references;
  delete p;
  return 0;
}

HRESULT IDirectDrawPalette::SetEntries(DWORD, DWORD start, DWORD count, const PALETTEENTRY* entries) {
  if (!entries || start > 256 || count > 256 - start) return DDERR_INVALIDPARAMS;
  Palette* p = Impl(this);
  std::memcpy(p->entries + start, entries, count * sizeof *entries);
  Surface* primary = TheDisplay().primary;
  if (primary && primary->palette == p) ShowIfPrimary(primary);
  return DD_OK;
}

HRESULT IDirectDrawPalette::GetEntries(DWORD, DWORD start, DWORD count, PALETTEENTRY* entries) {
  if (!entries || start > 256 || count > 256 - start) return DDERR_INVALIDPARAMS;
  std::memcpy(entries, Impl(this)->entries + start, count * sizeof *entries);
  return DD_OK;
}

HRESULT DirectDrawCreate(GUID* driver, IDirectDraw** display, void*) {
  if (!display) return DDERR_INVALIDPARAMS;
  *display = nullptr;
  if (driver) return DDERR_INVALIDPARAMS;  // there is only the primary display driver
  if (!TheDisplay().injected && !plat::StartVideo()) return DDERR_NODIRECTDRAWHW;
  *display = new DirectDraw;
  return DD_OK;
}

namespace plat {

void SetDisplayForTesting(const std::vector<DisplayModeInfo>& modes, DisplayModeInfo desktop,
                          uint32_t freeVideoMemory) {
  Display& d = TheDisplay();
  d.injected = true;
  d.modes = modes;
  d.desktop = desktop;
  d.freeVideoMemory = freeVideoMemory;
}

void ResetDisplayForTesting() {
  Display& d = TheDisplay();
  d.injected = false;
  d.modes.clear();
  d.restoreFails = false;
  d.modeSet = false;
  d.shown.clear();
}

void LoseVideoSurfacesForTesting() { LoseVideoSurfaces(); }

DisplayModeInfo DesktopMode() { return ReadyDisplay().desktop; }

void SetRestoreFailsForTesting(bool fails) { TheDisplay().restoreFails = fails; }

bool LastShownFrame(std::vector<uint32_t>* pixels, uint32_t* width, uint32_t* height) {
  const Display& d = TheDisplay();
  if (d.shown.empty()) return false;
  *pixels = d.shown;
  *width = d.shownWidth;
  *height = d.shownHeight;
  return true;
}

}  // namespace plat
