// Finding pictures, background sets, blending and tinting pictures, and
// pictures turned into surfaces.
#include "frontend/shell/go_pictures.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "frontend/shell/go_display.h"
#include "frontend/shell/go_memory.h"
#include "frontend/shell/go_neighbours.h"
#include "pel/core/memory.h"
#include "pel/io/resources.h"

namespace {

constexpr int32_t kScreenPixels = GO_DISPLAY_WIDTH * GO_DISPLAY_HEIGHT;

// Worked out in 64 bits, where even two sides of 2^31 - 1 times 4 still fit, so a huge size can't
// wrap round to a small one before it is compared with the bytes held.
uint64_t PictureBytes(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return 0;
  return uint64_t{static_cast<uint32_t>(width)} * static_cast<uint32_t>(height) * 4;
}

uint32_t Byte(uint32_t p, int shift) { return (p >> shift) & 0xFF; }

}  // namespace

// A resource of that name settles the matter: when it is too small the answer is none, and the
// .TGA file is not tried. The resource comes back as it lies in the library, so callers must not
// write to it, while a .TGA picture is a copy in the allocator.
const uint32_t* goLoadPicture(const char* name, int32_t width, int32_t height) {
  if (!name) return nullptr;
  const uint64_t wanted = PictureBytes(width, height);
  uint32_t bytes = 0;
  if (const void* resource = goFindFileResource(goDataModule(), name, &bytes))
    return bytes >= wanted ? static_cast<const uint32_t*>(resource) : nullptr;
  const void* tga = PELTEXTURETGALOAD(name);
  // goAlloc ends the program for requests from UINT32_MAX - 1 up, so anything larger than
  // UINT32_MAX - 2 is refused here first. The bound also makes the cast to 32 bits below lossless.
  if (!tga || PELMEMSIZE(tga) < wanted || wanted > UINT32_MAX - 2) return nullptr;
  auto* copy = static_cast<uint32_t*>(goAlloc(static_cast<uint32_t>(wanted)));
  std::memcpy(copy, tga, static_cast<size_t>(wanted));
  return copy;
}

// Overwrites both pointers of the set with new allocator blocks, 1,228,800 bytes of pixels each,
// which stay taken until goFreeAll.
int32_t goBuildBackground(GoBackground* set, const char* background, const char* foreground, uint32_t tint) {
  if (!set) return 0;
  // Working copies, so that the shared resources are never changed.
  std::vector<uint32_t> back(kScreenPixels, 0xFF000000u), front(kScreenPixels, 0xFF000000u);
  // When loading fails the opaque black fill stays, so a missing foreground still darkens the
  // blended picture: each background channel keeps 63 / 256 of its value.
  if (const uint32_t* p = goLoadPicture(background, GO_DISPLAY_WIDTH, GO_DISPLAY_HEIGHT))
    std::copy(p, p + kScreenPixels, back.begin());
  if (const uint32_t* p = goLoadPicture(foreground, GO_DISPLAY_WIDTH, GO_DISPLAY_HEIGHT))
    std::copy(p, p + kScreenPixels, front.begin());
  if (tint) {
    goTintPicture(back.data(), GO_DISPLAY_WIDTH, GO_DISPLAY_HEIGHT, tint);
    goTintPicture(front.data(), GO_DISPLAY_WIDTH, GO_DISPLAY_HEIGHT, tint);
  }
  set->plain = static_cast<uint32_t*>(goAlloc(kScreenPixels * 4));
  std::copy(back.begin(), back.end(), set->plain);
  // Blending writes its result into back, so the plain picture has to be copied out before this
  // call.
  goBlendPictures(back.data(), front.data(), GO_DISPLAY_WIDTH, GO_DISPLAY_HEIGHT, 192);
  set->blended = static_cast<uint32_t*>(goAlloc(kScreenPixels * 4));
  std::copy(back.begin(), back.end(), set->blended);
  return 1;
}

// goFree only looks the pointers up; the pixels stay allocated until goFreeAll. Clearing the
// pointers lets a second call pass without effect.
int32_t goFreeBackground(GoBackground* set) {
  if (!set) return 0;
  if (set->plain) goFree(set->plain);
  if (set->blended) goFree(set->blended);
  set->plain = set->blended = nullptr;
  return 1;
}

// The weights are alpha and 255 - alpha, both over 256, so the sum can't pass 254 and needs no
// clamp. White over white at 192 gives 191 + 62 = 253. Only the low 8 bits of alpha count, and the
// result is opaque whatever the inputs' alpha bytes hold.
int32_t goBlendPictures(uint32_t* destination, const uint32_t* source, int32_t width, int32_t height,
                        int32_t alpha) {
  if (!destination || !source || width <= 0 || height <= 0) return 1;
  const uint32_t a = static_cast<uint32_t>(alpha) & 0xFF;
  const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
  for (size_t i = 0; i < n; ++i) {
    uint32_t out = 0xFF000000u;
    for (int shift : {16, 8, 0}) {
      const uint32_t c = Byte(source[i], shift) * a / 256 + Byte(destination[i], shift) * (255 - a) / 256;
      out |= c << shift;
    }
    destination[i] = out;
  }
  return 1;
}

// The colour's alpha byte picks the operation: 0xFF multiplies each channel by the colour's own, 1
// to 254 scales all three channels by alpha / 256, and 0 multiplies by red / green, saturating at
// 255.
int32_t goTintPicture(uint32_t* picture, int32_t width, int32_t height, uint32_t colour) {
  const uint32_t alpha = colour >> 24;
  const uint32_t red = Byte(colour, 16), green = Byte(colour, 8);
  // With alpha 0 green is the divisor, so a zero green is refused before a pixel is touched.
  if (alpha == 0 && green == 0) return 0;
  if (!picture || width <= 0 || height <= 0) return 1;
  const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
  for (size_t i = 0; i < n; ++i) {
    uint32_t out = 0xFF000000u;
    // GO_COPY has zero colour bytes, so the multiplication would give black too; here the picture
    // simply becomes opaque black.
    if (colour != GO_COPY) {
      for (int shift : {16, 8, 0}) {
        const uint32_t c = Byte(picture[i], shift);
        uint32_t v;
        if (alpha == 0xFF) v = c * Byte(colour, shift) / 256;
        else if (alpha) v = c * alpha / 256;
        else v = std::min(255u, static_cast<uint32_t>(static_cast<double>(c) * red / green));
        out |= v << shift;
      }
    }
    picture[i] = out;
  }
  return 1;
}

int32_t goGetFileName(const char* path, char* out) {
  if (!path || !out) return 0;
  const char* slash = std::strrchr(path, '\\');
  const char* name = slash ? slash + 1 : path;
  // One byte is held back for the terminator, so at most 259 characters of the name are copied.
  const size_t length = std::min(std::strlen(name), GO_FILE_NAME_BYTES - 1);
  std::memcpy(out, name, length);
  out[length] = '\0';
  return 1;
}

// On true the surface stays locked and the caller must unlock it; on false *out is left as it was.
// With wait set, DirectDraw keeps trying while the surface is busy instead of returning an error
// at once.
bool goLockForDrawing(IDirectDrawSurface* surface, GoLocked* out, bool wait) {
  if (!surface) return false;
  DDSURFACEDESC d{};
  d.dwSize = sizeof d;
  if (surface->Lock(nullptr, &d, wait ? DDLOCK_WAIT : 0, nullptr) != DD_OK) return false;
  // Row hands out 16-bit pixels, so other depths are refused, and the lock just taken is undone
  // first.
  if (d.ddpfPixelFormat.dwRGBBitCount != 16) {
    surface->Unlock(nullptr);
    return false;
  }
  out->pixels = static_cast<uint8_t*>(d.lpSurface);
  out->pitch = d.lPitch;
  out->width = static_cast<int32_t>(d.dwWidth);
  out->height = static_cast<int32_t>(d.dwHeight);
  return true;
}

// Makes a single attempt, without waiting or checking the pixel depth, and returns only the
// address, not the pitch. Pair a non-null result with goUnlockDDSurface.
void* goLockDDSurface(IDirectDrawSurface* surface) {
  if (!surface) return nullptr;
  DDSURFACEDESC d{};
  d.dwSize = sizeof d;
  if (surface->Lock(nullptr, &d, 0, nullptr) != DD_OK) return nullptr;
  return d.lpSurface;
}

int32_t goUnlockDDSurface(IDirectDrawSurface* surface) {
  if (!surface) return 0;
  return surface->Unlock(nullptr) == DD_OK ? 1 : 0;
}

namespace {

// The shifts of goMakeSurface, derived once from the display's format.
struct SurfaceShifts {
  bool known = false;
  DDPIXELFORMAT format{};
  int32_t red = 0, green = 0, blue = 0;
};
SurfaceShifts surfaceShifts;

// Gives -1 for an empty mask; the shift made from it does no harm, since the same empty mask
// clears the field afterwards.
int32_t HighestBit(uint32_t mask) {
  int32_t bit = -1;
  for (int32_t i = 0; i < 32; ++i)
    if (mask & (1u << i)) bit = i;
  return bit;
}

}  // namespace

IDirectDrawSurface* goMakeSurface(const uint32_t* pixels, int32_t width, int32_t height) {
  if (!goDirectDraw || width <= 0 || height <= 0) return nullptr;
  SurfaceShifts& s = surfaceShifts;
  if (!s.known) {
    if (!goFrontSurface) return nullptr;
    DDSURFACEDESC d{};
    d.dwSize = sizeof d;
    goFrontSurface->GetSurfaceDesc(&d);
    s.format = d.ddpfPixelFormat;
    // Each shift moves a channel's top bit from its place in 0xAARRGGBB to the top of the
    // display's field. For a 565 display the highest mask bits are 15, 10 and 4, which gives
    // shifts of 8, 5 and 3.
    s.red = 24 - (HighestBit(s.format.dwRBitMask) + 1);
    s.green = 16 - (HighestBit(s.format.dwGBitMask) + 1);
    s.blue = 8 - (HighestBit(s.format.dwBBitMask) + 1);
    s.known = true;
  }
  DDSURFACEDESC d{};
  d.dwSize = sizeof d;
  d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  d.dwWidth = static_cast<DWORD>(width);
  d.dwHeight = static_cast<DWORD>(height);
  d.ddpfPixelFormat = s.format;
  d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
  IDirectDrawSurface* surface = nullptr;
  if (goDirectDraw->CreateSurface(&d, &surface, nullptr) != DD_OK || !surface) return nullptr;
  if (!pixels) return surface;
  GoLocked locked;
  // The caller gets no pointer on this path, so the new surface must be released here.
  if (!goLockForDrawing(surface, &locked, true)) {
    surface->Release();
    return nullptr;
  }
  // A shift is negative when the display's field lies above the picture's: blue in the top five
  // bits of a 16-bit pixel gives 8 - 16 = -8, a shift to the left.
  auto shift = [](uint32_t v, int32_t by) { return by >= 0 ? v >> by : v << -by; };
  for (int32_t y = 0; y < height; ++y) {
    // Surface rows are pitch bytes apart, which may be more than width x 2, while the picture's
    // rows follow each other without gaps.
    uint16_t* row = locked.Row(y);
    const uint32_t* in = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t p = in[x];
      // Masking after the shift drops the bits the field can't hold: red 0x64 becomes 0x6400, then
      // 0x6000 under the mask 0xF800.
      row[x] = static_cast<uint16_t>((shift(p & 0xFF0000u, s.red) & s.format.dwRBitMask) |
                                     (shift(p & 0xFF00u, s.green) & s.format.dwGBitMask) |
                                     (shift(p & 0xFFu, s.blue) & s.format.dwBBitMask));
    }
  }
  surface->Unlock(nullptr);
  return surface;
}
