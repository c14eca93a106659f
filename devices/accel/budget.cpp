// The hardware device's display modes and the texture budget of a mode.
//
// A mode is offered when its front and back buffer, with room for textures
// when the card has no texture memory of its own, fit into the video memory.
// The budget estimates what texture memory is left once a mode is set, and
// with automatic reduction chooses the texture size and which classes of
// textures are drawn at double size. Everything is reckoned in 64-bit signed
// arithmetic, so large memory figures cannot wrap into a small budget.
#include "devices/accel/accel.h"
#include "devices/framework/framework.h"

namespace accel {

namespace {

constexpr int64_t kTextureRoom = 0x20000;

}  // namespace

void ListMode3D(pelDeviceRecord* d, const DDSURFACEDESC& mode) {
  const DDPIXELFORMAT& f = mode.ddpfPixelFormat;
  const uint32_t depth = f.dwRGBBitCount;
  if (f.dwFlags != DDPF_RGB || (depth != 16 && depth != 32)) return;
  if (!(d->header.flags & (depth == 16 ? DEV_FLAG_DEPTH16 : DEV_FLAG_DEPTH32))) return;
  int64_t need = int64_t{mode.dwWidth} * mode.dwHeight * 2 * depth / 8;
  if (d->textureMemory == 0) need += kTextureRoom;
  else if (d->textureMemory < kTextureRoom) return;
  if (need > int64_t{d->videoMemory} || mode.dwWidth < 512 || mode.dwHeight < 384) return;
  const dev::SurfaceDesc desc = soft::Describe(mode);
  pelDisplayMode* m = dev::ModeFromSurfaceDesc(d->header.libraryTable, nullptr, &desc);
  if (!m) return;
  m->next = d->header.modes;
  d->header.modes = m;
}

int64_t TextureBudget(IDirectDraw* dd, int64_t modeBytes) {
  DWORD total = 0, textures = 0, video = 0;
  DDSCAPS texture{DDSCAPS_TEXTURE};
  DDSCAPS local{DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM};
  dd->GetAvailableVidMem(&texture, &total, &textures);
  dd->GetAvailableVidMem(&local, &total, &video);
  DDCAPS caps{sizeof(DDCAPS), 0, 0, 0, 0};
  dd->GetCaps(&caps, nullptr);
  const int64_t m = textures, v = video;
  int64_t t = m;
  if (caps.dwCaps & DDCAPS_GDI) t += modeBytes;
  if (v < m) t -= 3 * modeBytes;
  else if (v == m) t -= 2 * modeBytes;
  if (caps.dwCaps2 & DDCAPS2_NO2DDURING3DSCENE) t /= 2;
  return t;
}

BudgetRow BudgetRowFor(int64_t t) {
  if (t <= 0xFFFFF) return {2, {0, 0, 0, 0}};
  if (t <= 0x1FFFFF) return {2, {0, 1, 0, 0}};
  if (t <= 0x2FFFFF) return {2, {1, 1, 0, 0}};
  if (t <= 0x4FFFFF) return {1, {0, 0, 0, 0}};
  if (t <= 0x8FFFFF) return {1, {0, 1, 1, 1}};
  return {0, {0, 0, 0, 0}};
}

}  // namespace accel
