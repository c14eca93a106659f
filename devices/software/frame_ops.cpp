// The operations of the full-screen frame surface, a DirectDraw surface in
// system memory: while it is locked the device's own polygon pipeline draws
// into it; presenting copies it onto the back buffer and flips.
//
// Calls that a lost surface makes fail are repeated after restoring, at most
// kRetries times; a surface that stays lost makes the operation report 1.
#include <cstdarg>
#include <initializer_list>
#include <utility>

#include "devices/software/software.h"

namespace soft {

namespace {

bool Halved(pelSurface* s) { return State(s)[FULL_SIZE_PIXELS] != 0; }

// Makes the DirectDraw call until it reports anything but a lost surface, at
// most kRetries times, restoring the surfaces (in this order) after each
// loss; the last result.
template <typename Call>
HRESULT WhileLost(Call call, std::initializer_list<pelSurface*> restore) {
  HRESULT result = DDERR_SURFACELOST;
  for (int attempt = 0; attempt < kRetries && result == DDERR_SURFACELOST; ++attempt) {
    result = call();
    if (result == DDERR_SURFACELOST)
      for (pelSurface* s : restore) Restored(s);
  }
  return result;
}

int32_t Lock(pelSurface* s) {
  if (g_lockedSurface && g_lockedSurface != s) EndAndUnlock(g_lockedSurface);
  const Library lib = Of(s);
  if (!(s->state & DEV_STATE_LOCKED)) {
    IDirectDrawSurface* dds = DirectDrawOf(s);
    DDSURFACEDESC desc{};
    HRESULT result = DDERR_GENERIC;
    for (int attempt = 0; attempt < kRetries; ++attempt) {
      result = dds->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr);
      if (result == DD_OK || result == DDERR_UNSUPPORTED) break;
      if (result == DDERR_SURFACELOST) dds->Restore();
    }
    if (result != DD_OK) return 1;
    // While the option is on, the world is drawn into the quarter buffer.
    auto* pixels = static_cast<uint8_t*>(desc.lpSurface);
    if (Halved(s)) State(s)[FULL_SIZE_PIXELS] = reinterpret_cast<uintptr_t>(pixels);
    else s->pixels = pixels;
    SaveRenderFunctions(lib, State(s) + SURFACE_FUNCTIONS);
  }
  SelectAsScreen(s);
  lib.Render().drawPoly = DevicePolygon;
  lib.Render().vertexBlockHook = VertexHook;
  s->state |= DEV_STATE_LOCKED;
  g_lockedSurface = s;
  return 0;
}

int32_t Unlock(pelSurface* s) {
  if (s->state & DEV_STATE_LOCKED) {
    DirectDrawOf(s)->Unlock(nullptr);
    PutBackRenderFunctions(Of(s), State(s) + SURFACE_FUNCTIONS);
  }
  if (g_lockedSurface == s) g_lockedSurface = nullptr;
  s->state &= ~DEV_STATE_LOCKED;
  return 0;
}

int32_t SetTint(pelSurface* s, uint32_t colour) {
  const bool changed = State(s)[TINT] != colour;
  State(s)[TINT] = colour;
  if (changed && Format(s).depth == 8) TintPalette(s, colour, static_cast<uint32_t>(State(s)[BLEND]), true);
  return 0;
}

int32_t SetBlendColour(pelSurface* s, uint32_t colour) {
  const bool changed = State(s)[BLEND] != colour;
  State(s)[BLEND] = colour;
  if (changed && Format(s).depth == 8) TintPalette(s, static_cast<uint32_t>(State(s)[TINT]), colour, false);
  return 0;
}

int32_t ClearRect(pelSurface* s, const RECT* rectangle, uint32_t colour) {
  EndAndUnlock(s);
  const RECT r = ConvertRect(s, rectangle);
  const uint32_t pixel = ColourToPixel(s, colour);
  // The quarter buffer of the option is not the DirectDraw surface's.
  if (Halved(s)) {
    FillRect(s, r, pixel);
    return 0;
  }
  DDBLTFX fx{sizeof fx, 0, pixel};
  const auto fill = [&] { return DirectDrawOf(s)->Blt(&r, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx); };
  return WhileLost(fill, {s}) == DDERR_SURFACELOST ? 1 : 0;
}

int32_t Present(pelSurface* s, int32_t) {
  EndAndUnlock(s);
  const auto tint = static_cast<uint32_t>(State(s)[TINT]), blend = static_cast<uint32_t>(State(s)[BLEND]);
  if (Format(s).depth == 32 && (tint != kNoTint || blend) && s->surfLock(s) == 0) {
    BlendAndTint(s, tint, blend);
    s->surfUnlock(s);
  }
  pelDeviceRecord* d = s->owner;
  auto* front = reinterpret_cast<pelSurface*>(State(d)[FRONT]);
  auto* back = reinterpret_cast<pelSurface*>(State(d)[BACK]);
  if (!front) return 1;
  // A lost flip chain needs its primary restored before the copy succeeds.
  pelSurface* target = back ? back : front;
  const auto copy = [&] { return DirectDrawOf(target)->BltFast(0, 0, DirectDrawOf(s), nullptr, DDBLTFAST_WAIT); };
  if (WhileLost(copy, {s, front}) != DD_OK) return 1;
  if (!back) return 0;
  const auto flip = [&] { return DirectDrawOf(front)->Flip(nullptr, DDFLIP_WAIT); };
  return WhileLost(flip, {front}) == DD_OK ? 0 : 1;
}

}  // namespace

int32_t FrameDrawPolygon(pelSurface* s, uint32_t flags, uintptr_t colour, int32_t count, ...) {
  if (count < 1 || count > 8) return 0;
  devVertex* v[8];
  va_list args;
  va_start(args, count);
  for (int32_t i = 0; i < count; ++i) v[i] = va_arg(args, devVertex*);
  va_end(args);
  for (int32_t i = 0; i < count; ++i) {
    v[i]->next = v[(i + 1) % count];
    v[i]->previous = v[(i + count - 1) % count];
    if (!(flags & DEV_POLY_DEVICE_VERTICES)) v[i]->clipCodes = ScreenCodes(s, v[i]->screenX, v[i]->screenY);
  }
  pelPolygonState& polygon = Of(s).Polygon();
  polygon.colour8 = static_cast<uint32_t>(colour);
  polygon.colour32 = static_cast<uint32_t>(colour);
  polygon.texture8 = polygon.texture32 = reinterpret_cast<void*>(colour);
  polygon.vertexCount = static_cast<uint32_t>(count);
  polygon.flags = flags;
  return DevicePolygon(reinterpret_cast<pelVertex*>(v[0]), flags | DEV_POLY_DEVICE_VERTICES);
}

// Asked without a vertex, the answer 0 tells that the library projects its
// vertices itself.
uint32_t FrameProjectVertex(pelSurface* s, void* vertex) {
  return vertex ? ProjectFloat(s, static_cast<devVertex*>(vertex)) : 0;
}

int32_t FrameCopyRect(pelSurface* destination, const RECT* destinationRect, pelSurface* source,
                      const RECT* sourceRect) {
  EndAndUnlock(destination);
  EndAndUnlock(source);
  if (Format(destination).depth != Format(source).depth) return static_cast<int32_t>(Format(destination).depth);
  RECT d = ConvertRect(destination, destinationRect), r = ConvertRect(source, sourceRect);
  IDirectDrawSurface* to = DirectDrawOf(destination);
  IDirectDrawSurface* from = DirectDrawOf(source);
  // Without a DirectDraw surface on both sides there is nothing to blit
  // between: the pixels are copied in software, with the side that has one
  // locked around the copy (a frame surface copied into a memory surface or
  // texture, too, which a blit would take to a missing destination).
  if (!from || !to) {
    pelSurface* locked = to ? destination : source;
    if (locked->surfLock(locked) != 0) return 1;
    CopySoftware(destination, d, source, r);
    locked->surfUnlock(locked);
    return 0;
  }
  TurnForwards(d, r);
  DDBLTFX fx{sizeof fx, 0, 0};
  if (r.right < r.left) {
    fx.dwDDFX |= DDBLTFX_MIRRORLEFTRIGHT;
    std::swap(r.left, r.right);
  }
  if (r.bottom < r.top) {
    fx.dwDDFX |= DDBLTFX_MIRRORUPDOWN;
    std::swap(r.top, r.bottom);
  }
  const auto blit = [&] { return to->Blt(&d, from, &r, DDBLT_WAIT | DDBLT_DDFX, &fx); };
  return WhileLost(blit, {destination, source}) == DDERR_SURFACELOST ? 1 : 0;
}

void SetFrameOperations(pelSurface* s, bool all) {
  SetSharedOperations(s);
  s->surfBegin = Lock;
  s->surfEnd = Unlock;
  s->surfLock = Lock;
  s->surfUnlock = Unlock;
  s->surfSetTint = SetTint;
  s->surfClearRect = ClearRect;
  s->surfPresent = Present;
  if (!all) {
    s->surfColourToPixel = nullptr;
    s->surfSetFillColour = nullptr;
    return;
  }
  s->surfDrawPolygon = FrameDrawPolygon;
  s->surfProjectVertex = FrameProjectVertex;
  s->surfCopyRect = FrameCopyRect;
  s->surfSetBlendColour = SetBlendColour;
  s->surfSetOption = SetOption;
}

}  // namespace soft
