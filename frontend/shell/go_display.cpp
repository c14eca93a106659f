// Taking and giving back the front end's display, its surfaces, the pixel
// format and the present.
#include "frontend/shell/go_display.h"

#include <cstring>
#include <utility>

#include "frontend/shell/go_pictures.h"
#include "platform/dib.h"
#include "platform/gdi.h"
#include "platform/window.h"

// Creates the DirectDraw object and three shared surface pointers, then moves finished drawing
// from the back surface to the display. goCreateDirectDraw comes first, goSetDisplayMode then
// makes the surfaces through goCreateSurfaces, and goReadPixelFormat needs the work surface they
// leave. A null pointer means "not there", and functions test for it instead of keeping a separate
// state. One kept copy of the back surface bridges the time without surfaces: it can be painted
// through GDI, drawn over on temporary surfaces, or put back and presented.
IDirectDraw* goDirectDraw = nullptr;
IDirectDrawSurface* goFrontSurface = nullptr;
IDirectDrawSurface* goBackSurface = nullptr;
IDirectDrawSurface* goWorkSurface = nullptr;
// All zero until goReadPixelFormat has run; with zero masks goPackColour gives 0 for every colour.
GoPixelFormat goPixelFormat{};

namespace {

// Exclusive, full screen, allow reboot.
constexpr DWORD kExclusiveLevel = 0x13;

// What the display showed when the surfaces were given back.
GoDisplayCopy keptPicture;

// 0 stands for a surface that cannot be used: null, not described, too low or without a positive
// pitch. Callers copy pitch x 480 bytes, so the height test keeps those copies inside the surface.
int32_t Pitch(IDirectDrawSurface* surface) {
  DDSURFACEDESC d{};
  d.dwSize = sizeof d;
  if (!surface || surface->GetSurfaceDesc(&d) != DD_OK || d.dwHeight < GO_DISPLAY_HEIGHT) return 0;
  return d.lPitch > 0 ? d.lPitch : 0;
}

}  // namespace

void (*goTraceHook)(const char* text, intptr_t value) = nullptr;

// Many DirectDraw calls in this code are made as the value argument, so they run whether or not a
// hook is set. Taking out such a trace line would take out the call itself.
void goTrace(const char* text, intptr_t value) {
  if (goTraceHook) goTraceHook(text, value);
}

int32_t goCreateDirectDraw(intptr_t) {
  IDirectDraw* dd = nullptr;
  // Success is judged by the pointer; the result code is only traced.
  HRESULT r = DirectDrawCreate(nullptr, &dd, nullptr);
  goTrace("DirectDrawCreate", r);
  if (!dd) return 0;
  goDirectDraw = dd;
  return 1;
}

int32_t goSetDisplayMode(HWND window, int32_t width, int32_t height, int32_t bits) {
  if (!goDirectDraw) return 0;
  // The desktop is not blackened first: the mode is never switched for real,
  // the window takes the display and nothing of the desktop shows.
  goTrace("IDirectDraw2_SetCooperativeLevel", goDirectDraw->SetCooperativeLevel(window, kExclusiveLevel));
  goTrace("IDirectDraw2_SetDisplayMode", goDirectDraw->SetDisplayMode(static_cast<DWORD>(width),
                                                                      static_cast<DWORD>(height),
                                                                      static_cast<DWORD>(bits)));
  // The surfaces come after the mode, since the primary takes its size and pixel format from it.
  // The pixel format is not decoded here: goReadPixelFormat is a separate call.
  goCreateSurfaces();
  return 1;
}

int32_t goCreateSurfaces() {
  if (!goDirectDraw) return 0;
  // Old surfaces go first, so a repeated call does not overwrite pointers that still hold
  // references.
  goReleaseSurfaces();
  DDSURFACEDESC d{};
  d.dwSize = sizeof d;
  d.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  d.dwBackBufferCount = 1;
  d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  goTrace("IDirectDraw2_CreateSurface primary", goDirectDraw->CreateSurface(&d, &goFrontSurface, nullptr));
  if (!goFrontSurface) return 0;
  DDSCAPS caps{DDSCAPS_BACKBUFFER};
  goTrace("IDirectDrawSurface2_GetAttachedSurface", goFrontSurface->GetAttachedSurface(&caps, &goBackSurface));

  DDSURFACEDESC primary{};
  primary.dwSize = sizeof primary;
  goFrontSurface->GetSurfaceDesc(&primary);
  DDSURFACEDESC w{};
  w.dwSize = sizeof w;
  w.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  // Size and pixel format are copied from the primary, so finished areas can go from work to back
  // surface without conversion.
  w.dwWidth = primary.dwWidth;
  w.dwHeight = primary.dwHeight;
  w.ddpfPixelFormat = primary.ddpfPixelFormat;
  w.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
  goTrace("IDirectDraw2_CreateSurface work", goDirectDraw->CreateSurface(&w, &goWorkSurface, nullptr));
  return 1;
}

int32_t goReleaseSurfaces() {
  // The loop runs over the addresses of the globals, so each is cleared as well as released, and a
  // second call finds nothing to do.
  for (IDirectDrawSurface** s : {&goWorkSurface, &goBackSurface, &goFrontSurface}) {
    if (*s) (*s)->Release();
    *s = nullptr;
  }
  return 1;
}

int32_t goRestoreDisplayMode(HWND window) {
  if (!goDirectDraw) return 0;
  goTrace("IDirectDraw2_RestoreDisplayMode", goDirectDraw->RestoreDisplayMode());
  goTrace("IDirectDraw2_SetCooperativeLevel", goDirectDraw->SetCooperativeLevel(window, DDSCL_NORMAL));
  return 1;
}

int32_t goCloseDirectDraw(HWND window) {
  goReleaseSurfaces();
  goRestoreDisplayMode(window);
  // The object goes last: restoring the mode and the cooperative level still needs it.
  if (goDirectDraw) goDirectDraw->Release();
  goDirectDraw = nullptr;
  return 1;
}

void goGetSurfaces(intptr_t, GoSurfaceSet* set) {
  // The initialiser follows the field order of GoSurfaceSet, work before back. Both have the same
  // type, so a swap would compile unnoticed.
  if (!set) return;
  *set = {&goDirectDraw, &goFrontSurface, &goWorkSurface, &goBackSurface};
}

int32_t goReadPixelFormat() {
  if (!goWorkSurface) return 0;
  DDSURFACEDESC d{};
  d.dwSize = sizeof d;
  goWorkSurface->GetSurfaceDesc(&d);
  goDecodePixelFormat(&goPixelFormat, &d.ddpfPixelFormat);
  return 1;
}

namespace {

// The number of right shifts after which the mask reads 63 or 31; -1 when no
// shift does (a mask of another width, or none).
int32_t RunPosition(uint32_t mask) {
  // Shifts are tried upwards, so a six-bit field is met at its true start: 0x07E0 gives 63 at
  // shift 5 and would give 31 at shift 6. 0xF800 gives 31 at shift 11.
  for (int32_t shift = 0; shift < 32; ++shift)
    if ((mask >> shift) == 63 || (mask >> shift) == 31) return shift;
  return -1;
}

}  // namespace

int32_t goDecodePixelFormat(GoPixelFormat* f, const DDPIXELFORMAT* pf) {
  if (!f || !pf) return 0;
  std::memset(f, 0, sizeof *f);
  f->redMask = pf->dwRBitMask;
  f->greenMask = pf->dwGBitMask;
  f->blueMask = pf->dwBBitMask;
  const int32_t r = RunPosition(f->redMask), g = RunPosition(f->greenMask), b = RunPosition(f->blueMask);
  // A mask without a match gets position 0, because shifting by -1 below would be undefined.
  f->redPosition = r < 0 ? 0 : r;
  f->greenPosition = g < 0 ? 0 : g;
  f->bluePosition = b < 0 ? 0 : b;
  f->redMaximum = static_cast<int32_t>(f->redMask >> f->redPosition);
  f->greenMaximum = static_cast<int32_t>(f->greenMask >> f->greenPosition);
  f->blueMaximum = static_cast<int32_t>(f->blueMask >> f->bluePosition);
  // Each shift is the distance from a channel's top bit in 0xRRGGBB to the top bit of its field.
  // In 565, red goes from bit 23 to 15 (8), green from 15 to 10 (5) and blue from 7 to 4 (3).
  auto set = [f](int32_t rw, int32_t gw, int32_t bw, int32_t rs, int32_t gs, int32_t bs) {
    f->redWidth = rw;
    f->greenWidth = gw;
    f->blueWidth = bw;
    f->redShift = rs;
    f->greenShift = gs;
    f->blueShift = bs;
  };
  if (r == 11 && g == 5 && b == 0) {
    set(5, 6, 5, 8, 5, 3);
    return 565;
  }
  if (r == 11 && g == 6 && b == 0) {
    set(5, 5, 6, 8, 5, 2);
    return 556;
  }
  if (r == 10 && g == 5 && b == 0) {
    // 555 and 655 have the same three positions; only the red maximum, 31 or 63, tells them apart.
    if (f->redMaximum == 31) {
      set(5, 5, 5, 9, 6, 3);
      return 555;
    }
    set(6, 5, 5, 8, 6, 3);
    return 655;
  }
  return 0;
}

int32_t goSurfaceInVideoMemory() {
  if (!goBackSurface) return 0;
  DDSURFACEDESC d{};
  d.dwSize = sizeof d;
  goBackSurface->GetSurfaceDesc(&d);
  return (d.ddsCaps.dwCaps & DDSCAPS_SYSTEMMEMORY) ? 0 : 1;
}

int32_t goUpdate() {
  if (!goFrontSurface || !goBackSurface || !goWorkSurface) return 0;
  // A new present makes the kept picture stale. The test above comes first, so a call without a
  // front surface leaves it alone.
  keptPicture = GoDisplayCopy{};
  goTrace("goUpdate FLIP", goFrontSurface->Flip(nullptr, DDFLIP_WAIT));
  RECT whole{0, 0, GO_DISPLAY_WIDTH, GO_DISPLAY_HEIGHT};
  // After the flip the back buffer no longer holds the picture just shown, so it is copied back;
  // otherwise the next partial update would be drawn over an older picture.
  goTrace("goUpdate BLTFAST", goBackSurface->BltFast(0, 0, goFrontSurface, &whole, DDBLTFAST_WAIT));
  return 1;
}

uint16_t goPackColour(uint32_t c) {
  const GoPixelFormat& f = goPixelFormat;
  // In 565, 0xFF8040 gives 0xF800 + 0x0400 + 0x0008 = 0xFC08. The masks cut off the low bits that
  // do not fit.
  return static_cast<uint16_t>((((c & 0xFF0000u) >> f.redShift) & f.redMask) +
                               (((c & 0xFF00u) >> f.greenShift) & f.greenMask) +
                               (((c & 0xFFu) >> f.blueShift) & f.blueMask));
}

bool goKeepPicture(GoDisplayCopy* picture) {
  const int32_t pitch = Pitch(goBackSurface);
  if (!picture || !pitch) return false;
  const auto* pixels = static_cast<const uint8_t*>(goLockDDSurface(goBackSurface));
  if (!pixels) return false;
  // Whole rows are copied, padding included; at a pitch of 1280 that is 614400 bytes. The copy
  // must be finished before the unlock.
  picture->pixels.assign(pixels, pixels + static_cast<size_t>(pitch) * GO_DISPLAY_HEIGHT);
  picture->pitch = pitch;
  goUnlockDDSurface(goBackSurface);
  return true;
}

bool goPutBackPicture(GoDisplayCopy* picture) {
  if (!picture) return false;
  // Emptied before the checks, so a copy that is then refused is gone too and cannot be tried
  // again.
  const GoDisplayCopy kept = std::move(*picture);
  *picture = GoDisplayCopy{};
  // The same pitch is what counts as the same layout, and it also makes the copy below fit the
  // surface.
  if (kept.pixels.empty() || Pitch(goBackSurface) != kept.pitch) return false;
  auto* pixels = static_cast<uint8_t*>(goLockDDSurface(goBackSurface));
  if (!pixels) return false;
  std::memcpy(pixels, kept.pixels.data(), kept.pixels.size());
  goUnlockDDSurface(goBackSurface);
  goUpdate();
  return true;
}

// Must run before goReleaseSurfaces, since it reads the back surface; if that fails, the earlier
// kept picture stays.
void goKeepShownPicture() { goKeepPicture(&keptPicture); }

int32_t goShowKeptPicture() { return goPutBackPicture(&keptPicture) ? 1 : 0; }

namespace {

// A 640 x 480 surface in system memory in the front end's pixel format.
IDirectDrawSurface* StandInSurface() {
  DDSURFACEDESC d{};
  d.dwSize = sizeof d;
  d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  d.dwWidth = GO_DISPLAY_WIDTH;
  d.dwHeight = GO_DISPLAY_HEIGHT;
  d.ddpfPixelFormat.dwSize = sizeof d.ddpfPixelFormat;
  d.ddpfPixelFormat.dwFlags = DDPF_RGB;
  d.ddpfPixelFormat.dwRGBBitCount = 16;
  // The masks are those last decoded by goReadPixelFormat, so it must have run while the real
  // surfaces existed.
  d.ddpfPixelFormat.dwRBitMask = goPixelFormat.redMask;
  d.ddpfPixelFormat.dwGBitMask = goPixelFormat.greenMask;
  d.ddpfPixelFormat.dwBBitMask = goPixelFormat.blueMask;
  d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
  IDirectDrawSurface* s = nullptr;
  goTrace("IDirectDraw2_CreateSurface stand-in", goDirectDraw->CreateSurface(&d, &s, nullptr));
  return s;
}

// Copies the kept picture into a surface of its layout.
void PutKeptPicture(IDirectDrawSurface* surface) {
  // With nothing kept, or another pitch, the surface stays as it was created.
  if (keptPicture.pixels.empty() || Pitch(surface) != keptPicture.pitch) return;
  if (auto* pixels = static_cast<uint8_t*>(goLockDDSurface(surface))) {
    std::memcpy(pixels, keptPicture.pixels.data(), keptPicture.pixels.size());
    goUnlockDDSurface(surface);
  }
}

}  // namespace

int32_t goDrawWhileAway(HWND window, void (*draw)()) {
  // Refused while any real surface exists: the globals are borrowed below and set to null
  // afterwards, which would lose its reference.
  if (!goDirectDraw || goFrontSurface || goBackSurface || goWorkSurface || !draw) return 0;
  IDirectDrawSurface* back = StandInSurface();
  IDirectDrawSurface* work = back ? StandInSurface() : nullptr;
  bool kept = false;
  if (work) {
    PutKeptPicture(back);
    PutKeptPicture(work);
    // No front surface: goUpdate presents nothing and leaves the kept
    // picture alone; the back surface is what the display would show.
    goBackSurface = back;
    goWorkSurface = work;
    draw();
    // Reads goBackSurface, so it must come before the globals are cleared; they in turn are
    // cleared before the release, so none points to a freed surface.
    kept = goKeepPicture(&keptPicture);
    goBackSurface = goWorkSurface = nullptr;
  }
  for (IDirectDrawSurface* s : {work, back})
    if (s) s->Release();
  return kept ? goPaintKeptPicture(window) : 0;
}

int32_t goPaintKeptPicture(HWND window) {
  if (keptPicture.pixels.empty()) return 0;
  // The 16-bit pixels as 32-bit ones, each channel's top bits repeated below
  // it as the display shows them.
  const GoPixelFormat& f = goPixelFormat;
  // In 565 a full red of 31 becomes 248, and 248 | 248 >> 5 gives 255, so white stays fully white;
  // 16 becomes 128 | 4 = 132.
  auto channel = [](uint32_t p, uint32_t mask, int32_t position, int32_t width) {
    const uint32_t c = goChannel8(p, mask, position, width);
    return c | c >> width;
  };
  std::vector<uint32_t> bgrx(static_cast<size_t>(GO_DISPLAY_WIDTH) * GO_DISPLAY_HEIGHT);
  for (int32_t y = 0; y < GO_DISPLAY_HEIGHT; ++y) {
    // Source rows are a pitch apart and may be padded, while the output rows are packed at 640
    // pixels.
    const uint8_t* row = keptPicture.pixels.data() + static_cast<size_t>(y) * keptPicture.pitch;
    for (int32_t x = 0; x < GO_DISPLAY_WIDTH; ++x) {
      const uint32_t p = static_cast<uint32_t>(row[2 * x] | row[2 * x + 1] << 8);
      bgrx[static_cast<size_t>(y) * GO_DISPLAY_WIDTH + x] =
          channel(p, f.redMask, f.redPosition, f.redWidth) << 16 |
          channel(p, f.greenMask, f.greenPosition, f.greenWidth) << 8 |
          channel(p, f.blueMask, f.bluePosition, f.blueWidth);
    }
  }
  return goPaintPicture(window, bgrx.data(), GO_DISPLAY_WIDTH, GO_DISPLAY_HEIGHT);
}

int32_t goPaintPicture(HWND window, const uint32_t* pixels, int32_t width, int32_t height) {
  if (!pixels || width <= 0 || height <= 0) return 0;
  // A top-down DIB of 32-bit pixels, stretched over the whole client area.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // The negative height marks the top row as first; a positive one would show the picture upside
  // down.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  RECT client{};
  GetClientRect(window, &client);
  HDC dc = GetDC(window);
  const int32_t drawn = StretchDIBits(dc, 0, 0, client.right - client.left, client.bottom - client.top, 0, 0, width,
                                      height, pixels, &info, DIB_RGB_COLORS, SRCCOPY);
  ReleaseDC(window, dc);
  return drawn ? 1 : 0;
}
