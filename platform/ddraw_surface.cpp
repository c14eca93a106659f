// Surfaces and palettes of the DirectDraw-like display: locks, flips,
// blits, loss and restore, and the showing of the primary surface.
#include <algorithm>
#include <cstring>
#include <thread>

#include "platform/ddraw_internal.h"
#include "platform/handles.h"
#include "platform/messages.h"
#include "platform/d3d_internal.h"
#include "platform/window.h"

namespace plat::dd {

namespace {

// The rectangle, or the whole surface for null; false when it is empty or
// reaches outside the surface.
bool CheckRect(const Surface* s, const RECT* r, RECT* out) {
  *out = r ? *r : RECT{0, 0, static_cast<LONG>(s->width), static_cast<LONG>(s->height)};
  return out->left >= 0 && out->top >= 0 && out->left < out->right && out->top < out->bottom &&
         out->right <= static_cast<LONG>(s->width) && out->bottom <= static_cast<LONG>(s->height);
}

// Converts `height` rows of `width` pixels of `bits` each, `rowBytes` apart
// (8-bit ones through `lookup`), into 0x00RRGGBB pixels, `pitch` pixels apart.
void ConvertPixels(const uint8_t* pixels, size_t rowBytes, uint32_t bits, const uint32_t* lookup, size_t width,
                   uint32_t height, uint32_t* rows, size_t pitch) {
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* row = pixels + size_t{y} * rowBytes;
    uint32_t* out = rows + size_t{y} * pitch;
    if (bits == 8) {
      for (size_t x = 0; x < width; ++x) out[x] = lookup[row[x]];
    } else if (bits == 16) {
      for (size_t x = 0; x < width; ++x) {
        uint16_t p;
        std::memcpy(&p, row + 2 * x, 2);
        uint32_t r = (p >> 11) & 0x1F, g = (p >> 5) & 0x3F, b = p & 0x1F;
        out[x] = ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
      }
    } else {
      std::memcpy(out, row, width * 4);
      for (size_t x = 0; x < width; ++x) out[x] &= 0xFFFFFF;
    }
  }
}

constexpr uint32_t kBlack[256]{};

// The colours of the primary's 8-bit pixels: its palette's, or black.
const uint32_t* LookupOf(const Surface* primary) { return primary->palette ? primary->palette->shown : kBlack; }

// Converts the primary's rows into 0x00RRGGBB pixels, `pitch` pixels apart.
void ConvertRows(Surface* primary, uint32_t* rows, size_t pitch) {
  ConvertPixels(primary->pixels.data(), static_cast<size_t>(primary->pitch), primary->format.dwRGBBitCount,
                LookupOf(primary), primary->width, primary->height, rows, pitch);
}

void Show(Surface* primary);

// The present asked for from another thread, on the window's.
void PresentPending() {
  Guard guard(DisplayLock());
  Display& d = TheDisplay();
  if (!d.presentPending) return;
  d.presentPending = false;
  if (d.primary && !d.primary->lost) Show(d.primary);
}

// Shows the primary in the exclusive window. With a display the pixels are
// converted straight into the window's texture; without one (tests, headless
// runs) they go into the kept frame that LastShownFrame hands out. Asked for
// on another thread than the window's, the showing is left to the window's
// thread (SDL is used there only), which shows the primary as it is then.
void Show(Surface* primary) {
  Display& d = TheDisplay();
  plat::WindowInfo info;
  if (d.exclusiveWindow && plat::LookUpWindow(d.exclusiveWindow, &info) &&
      info.owner != std::this_thread::get_id()) {
    if (!d.presentPending && plat::PostTaskToWindowThread(d.exclusiveWindow, PresentPending))
      d.presentPending = true;
    return;
  }
  if (d.exclusiveWindow &&
      plat::PresentFrameRows(d.exclusiveWindow, primary->width, primary->height,
                             [primary](uint32_t* rows, size_t pitch) { ConvertRows(primary, rows, pitch); })) {
    ForgetShownFrame(d);  // nothing stale for LastShownFrame
    return;
  }
  // Kept as the primary's bytes: converted when asked for.
  d.shownWidth = primary->width;
  d.shownHeight = primary->height;
  d.shownBits = primary->format.dwRGBBitCount;
  d.shownPitch = static_cast<size_t>(primary->pitch);
  std::memcpy(d.shownLookup, LookupOf(primary), sizeof d.shownLookup);
  d.shownBytes.assign(primary->pixels.begin(), primary->pixels.begin() + primary->Bytes());
}

void ShowIfPrimary(Surface* s) {
  if (s == TheDisplay().primary && !s->lost) Show(s);
}

HRESULT Usable(Surface* s) {
  if (s->lost) return DDERR_SURFACELOST;
  if (s->locked) return DDERR_SURFACEBUSY;
  return DD_OK;
}

// Fills the rectangle: its first row pixel by pixel, every other row as a
// copy of the first.
void Fill(Surface* s, const RECT& r, uint32_t pixel) {
  if (r.left >= r.right || r.top >= r.bottom) return;
  const uint32_t n = s->PixelBytes();
  const auto count = static_cast<size_t>(r.right - r.left);
  uint8_t* first = s->At(r.left, r.top);
  if (n == 1) std::memset(first, static_cast<int>(pixel & 0xFF), count);
  else if (n == 2) {
    const auto value = static_cast<uint16_t>(pixel);
    for (size_t x = 0; x < count; ++x) std::memcpy(first + 2 * x, &value, 2);
  } else {
    for (size_t x = 0; x < count; ++x) std::memcpy(first + size_t{n} * x, &pixel, n);
  }
  for (LONG y = r.top + 1; y < r.bottom; ++y) std::memcpy(s->At(r.left, y), first, count * n);
}

// One row of a scaled or mirrored copy: each destination pixel takes the
// source pixel at its precomputed byte offset.
template <typename Pixel>
void CopyColumns(uint8_t* to, const uint8_t* from, const std::vector<size_t>& columns) {
  for (size_t x = 0; x < columns.size(); ++x) {
    Pixel p;
    std::memcpy(&p, from + columns[x], sizeof p);
    std::memcpy(to + x * sizeof p, &p, sizeof p);
  }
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
  const bool straight = dw == sw && !(mirror & DDBLTFX_MIRRORLEFTRIGHT);
  // The source column of each destination column, as a byte offset into
  // the source row, worked out once for the whole copy.
  std::vector<size_t> columns;
  if (!straight) {
    columns.resize(static_cast<size_t>(dw));
    for (int64_t x = 0; x < dw; ++x) {
      int64_t sx = x * sw / dw;
      if (mirror & DDBLTFX_MIRRORLEFTRIGHT) sx = sw - 1 - sx;
      columns[static_cast<size_t>(x)] = static_cast<size_t>((r.left + sx) * n);
    }
  }
  for (int64_t y = 0; y < dh; ++y) {
    int64_t sy = y * sh / dh;
    if (mirror & DDBLTFX_MIRRORUPDOWN) sy = sh - 1 - sy;
    uint8_t* to = dst->At(d.left, static_cast<LONG>(d.top + y));
    const uint8_t* row = base + (r.top + sy) * src->pitch;
    if (straight) std::memcpy(to, row + r.left * n, static_cast<size_t>(dw) * n);
    else if (n == 1) CopyColumns<uint8_t>(to, row, columns);
    else if (n == 2) CopyColumns<uint16_t>(to, row, columns);
    else CopyColumns<uint32_t>(to, row, columns);
  }
}

// A copy between surfaces whose frames may live in GL: a GL source is read
// back first, and a GL destination takes the changed rows afterwards.
void CopyThroughPixels(Surface* dst, const RECT& d, Surface* src, const RECT& r, DWORD mirror) {
  if (src->gl) ReadBack(src);
  if (dst->gl && dst != src) ReadBack(dst);
  Copy(dst, d, src, r, mirror);
  if (dst->gl) WriteBack(dst);
  ++dst->version;
}

}  // namespace

void PaintBlack(const RECT& area) {
  Display& d = TheDisplay();
  if (d.primary && !d.primary->lost) {
    RECT whole{0, 0, static_cast<LONG>(d.primary->width), static_cast<LONG>(d.primary->height)};
    const RECT r{std::max(area.left, LONG{0}), std::max(area.top, LONG{0}), std::min(area.right, whole.right),
                 std::min(area.bottom, whole.bottom)};
    Fill(d.primary, r, 0);
    Show(d.primary);
    return;
  }
  if (!d.exclusiveWindow) return;
  // Without a primary the whole screen of the mode is shown black.
  const plat::DisplayModeInfo mode = CurrentMode();
  std::vector<uint32_t> black(size_t{mode.width} * mode.height, 0);
  if (plat::PresentFrame(d.exclusiveWindow, black.data(), mode.width, mode.height)) {
    ForgetShownFrame(d);
    return;
  }
  ForgetShownFrame(d);
  d.shown = std::move(black);
  d.shownWidth = mode.width;
  d.shownHeight = mode.height;
}

void ConvertShownFrame(Display& d) {
  if (d.shownBytes.empty()) return;
  // Every pixel is written, so the buffer is only sized, not cleared.
  d.shown.resize(size_t{d.shownWidth} * d.shownHeight);
  ConvertPixels(d.shownBytes.data(), d.shownPitch, d.shownBits, d.shownLookup, d.shownWidth, d.shownHeight,
                d.shown.data(), d.shownWidth);
  d.shownBytes.clear();
}

void ForgetShownFrame(Display& d) {
  d.shown.clear();
  d.shownBytes.clear();
}

}  // namespace plat::dd

namespace plat {

bool ShownPicture(std::vector<uint32_t>* pixels, uint32_t* width, uint32_t* height) {
  dd::Guard guard(dd::DisplayLock());
  dd::Surface* primary = dd::TheDisplay().primary;
  if (!primary || primary->lost || !pixels || !width || !height) return false;
  pixels->resize(size_t{primary->width} * primary->height);
  dd::ConvertRows(primary, pixels->data(), primary->width);
  *width = primary->width;
  *height = primary->height;
  return true;
}

}  // namespace plat

using namespace plat::dd;

// Surfaces.

ULONG IDirectDrawSurface::AddRef() {
  Guard guard(DisplayLock());
  return ++Impl(this)->references;
}

ULONG IDirectDrawSurface::Release() {
  Guard guard(DisplayLock());
  Surface* s = Impl(this);
  if (--s->references) return s->references;
  Display& d = TheDisplay();
  if (s->back) {
    s->back->front = nullptr;
    s->back->Release();
  }
  if (s->front) s->front->back = nullptr;
  if (s->palette) s->palette->Release();
  if (s->dc) d.dcs.erase(plat::HandleValue(s->dc));
  if (d.primary == s) d.primary = nullptr;
  DeleteGlTarget(s->gl);
  if (s->IsTexture()) ForgetTexture(s);
  if (s->mip) s->mip->Release();
  if (s->countedAsTexture) d.textureMemoryUsed -= s->Bytes();
  else if (s->InVideoMemory() && !(s->caps & DDSCAPS_PRIMARYSURFACE)) d.videoMemoryUsed -= s->Bytes();
  d.surfaces.erase(s);
  DirectDraw* owner = s->owner;
  delete s;
  owner->Release();
  return 0;
}

HRESULT IDirectDrawSurface::Lock(const RECT* rectangle, DDSURFACEDESC* description, DWORD, HANDLE) {
  Guard guard(DisplayLock());
  Surface* s = Impl(this);
  if (!description) return DDERR_INVALIDPARAMS;
  if (HRESULT r = Usable(s)) return r;
  RECT area;
  if (!CheckRect(s, rectangle, &area)) return DDERR_INVALIDRECT;
  if (s->gl) ReadBack(s);
  FillDescription(s, description);
  description->dwFlags |= DDSD_LPSURFACE;
  description->lpSurface = s->At(area.left, area.top);
  s->locked = true;
  return DD_OK;
}

HRESULT IDirectDrawSurface::Unlock(void*) {
  Guard guard(DisplayLock());
  Surface* s = Impl(this);
  if (!s->locked) return DDERR_NOTLOCKED;
  if (s->gl) WriteBack(s);
  ++s->version;
  s->locked = false;
  ShowIfPrimary(s);
  return DD_OK;
}

HRESULT IDirectDrawSurface::GetSurfaceDesc(DDSURFACEDESC* description) {
  Guard guard(DisplayLock());
  if (!description) return DDERR_INVALIDPARAMS;
  FillDescription(Impl(this), description);
  return DD_OK;
}

HRESULT IDirectDrawSurface::GetAttachedSurface(const DDSCAPS* caps, IDirectDrawSurface** surface) {
  Guard guard(DisplayLock());
  Surface* s = Impl(this);
  if (!caps || !surface) return DDERR_INVALIDPARAMS;
  *surface = nullptr;
  Surface* attached = (caps->dwCaps & DDSCAPS_BACKBUFFER) ? s->back : (caps->dwCaps & DDSCAPS_MIPMAP) ? s->mip : nullptr;
  if (!attached) return DDERR_NOTFOUND;
  attached->AddRef();
  *surface = attached;
  return DD_OK;
}

HRESULT IDirectDrawSurface::Flip(IDirectDrawSurface*, DWORD) {
  Guard guard(DisplayLock());
  Surface* s = Impl(this);
  if (!s->back) return DDERR_NOTFLIPPABLE;
  if (!TheDisplay().exclusiveWindow) return DDERR_NOEXCLUSIVEMODE;
  if (HRESULT r = Usable(s)) return r;
  if (HRESULT r = Usable(s->back)) return r;
  if (s->back->gl) ReadBack(s->back);
  std::swap(s->pixels, s->back->pixels);
  Show(s);
  return DD_OK;
}

HRESULT IDirectDrawSurface::Blt(const RECT* destination, IDirectDrawSurface* source, const RECT* sourceRect,
                                DWORD flags, const DDBLTFX* fx) {
  Guard guard(DisplayLock());
  Surface* s = Impl(this);
  if (HRESULT r = Usable(s)) return r;
  RECT d;
  if (!CheckRect(s, destination, &d)) return DDERR_INVALIDRECT;
  // Effects asked for without their description would be dropped unseen.
  if ((flags & DDBLT_DDFX) && !fx) return DDERR_INVALIDPARAMS;
  if (flags & DDBLT_COLORFILL) {
    if (!fx) return DDERR_INVALIDPARAMS;
    if (s->gl) ClearGl(s, d, fx->dwFillColor);
    else Fill(s, d, fx->dwFillColor);
    ++s->version;
  } else {
    if (!source) return DDERR_INVALIDPARAMS;
    Surface* from = Impl(source);
    if (HRESULT r = Usable(from)) return r;
    if (from->format.dwRGBBitCount != s->format.dwRGBBitCount) return DDERR_INVALIDPIXELFORMAT;
    RECT r;
    if (!CheckRect(from, sourceRect, &r)) return DDERR_INVALIDRECT;
    CopyThroughPixels(s, d, from, r, (flags & DDBLT_DDFX) ? fx->dwDDFX : 0);
  }
  ShowIfPrimary(s);
  return DD_OK;
}

HRESULT IDirectDrawSurface::BltFast(DWORD x, DWORD y, IDirectDrawSurface* source, const RECT* sourceRect, DWORD) {
  Guard guard(DisplayLock());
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
  CopyThroughPixels(s, d, from, r, 0);
  ShowIfPrimary(s);
  return DD_OK;
}

HRESULT IDirectDrawSurface::SetPalette(IDirectDrawPalette* palette) {
  Guard guard(DisplayLock());
  Surface* s = Impl(this);
  if (palette) palette->AddRef();
  if (s->palette) s->palette->Release();
  s->palette = palette ? Impl(palette) : nullptr;
  ShowIfPrimary(s);
  return DD_OK;
}

HRESULT IDirectDrawSurface::GetDC(HDC* dc) {
  Guard guard(DisplayLock());
  if (!dc) return DDERR_INVALIDPARAMS;
  *dc = nullptr;
  Surface* s = Impl(this);
  if (HRESULT r = Usable(s)) return r;
  s->locked = true;
  s->dc = plat::ToHandle<HDC>(plat::NewHandleValue());
  TheDisplay().dcs[plat::HandleValue(s->dc)] = s;
  *dc = s->dc;
  return DD_OK;
}

HRESULT IDirectDrawSurface::ReleaseDC(HDC dc) {
  Guard guard(DisplayLock());
  Surface* s = Impl(this);
  if (!dc || dc != s->dc) return DDERR_INVALIDPARAMS;
  TheDisplay().dcs.erase(plat::HandleValue(dc));
  s->dc = nullptr;
  s->locked = false;
  ShowIfPrimary(s);
  return DD_OK;
}

HRESULT IDirectDrawSurface::IsLost() {
  Guard guard(DisplayLock());
  return Impl(this)->lost ? DDERR_SURFACELOST : DD_OK;
}

HRESULT IDirectDrawSurface::SetColorKey(DWORD flags, const DDCOLORKEY* key) {
  Guard guard(DisplayLock());
  Surface* s = Impl(this);
  if (!(flags & DDCKEY_SRCBLT)) return DDERR_INVALIDPARAMS;
  // The key goes with every level of a mip chain.
  for (Surface* level = s; level; level = level->mip) {
    level->keyed = key != nullptr;
    level->colourKey = key ? key->dwColorSpaceLowValue : 0;
    ++level->version;
  }
  return DD_OK;
}

HRESULT IDirectDrawSurface::Restore() {
  Guard guard(DisplayLock());
  Surface* s = Impl(this);
  if (!s->lost) return DD_OK;
  if (TheDisplay().restoreFails) return DDERR_GENERIC;
  std::vector<Surface*> parts{s};
  if (s->back) parts.push_back(s->back);
  for (Surface* level = s->mip; level; level = level->mip) parts.push_back(level);
  for (Surface* part : parts) {
    part->lost = false;
    std::fill(part->pixels.begin(), part->pixels.end(), uint8_t{0});
    ++part->version;
    if (part->gl) ClearGl(part, RECT{0, 0, LONG(part->width), LONG(part->height)}, 0);
  }
  return DD_OK;
}

// Palettes.

ULONG IDirectDrawPalette::AddRef() {
  Guard guard(DisplayLock());
  return ++Impl(this)->references;
}

ULONG IDirectDrawPalette::Release() {
  Guard guard(DisplayLock());
  Palette* p = Impl(this);
  if (--p->references) return p->references;
  delete p;
  return 0;
}

HRESULT IDirectDrawPalette::SetEntries(DWORD, DWORD start, DWORD count, const PALETTEENTRY* entries) {
  Guard guard(DisplayLock());
  if (!entries || start > 256 || count > 256 - start) return DDERR_INVALIDPARAMS;
  Palette* p = Impl(this);
  std::memcpy(p->entries + start, entries, count * sizeof *entries);
  p->Changed();
  Surface* primary = TheDisplay().primary;
  if (primary && primary->palette == p) ShowIfPrimary(primary);
  return DD_OK;
}

HRESULT IDirectDrawPalette::GetEntries(DWORD, DWORD start, DWORD count, PALETTEENTRY* entries) {
  Guard guard(DisplayLock());
  if (!entries || start > 256 || count > 256 - start) return DDERR_INVALIDPARAMS;
  std::memcpy(entries, Impl(this)->entries + start, count * sizeof *entries);
  return DD_OK;
}

