// The operations of surfaces that live in system memory without a
// DirectDraw surface: memory surfaces, window surfaces and textures.
#include <cmath>
#include <cstdarg>
#include <cstring>

#include "devices/software/software.h"

namespace soft {

namespace {

// Locking twice is the same as locking once: the render functions are saved at the first lock
// alone, since a second save would overwrite the originals with the replaced ones. One unlock ends
// it.
int32_t Lock(pelSurface* s) {
  if (!(s->state & DEV_STATE_LOCKED)) {
    const Library lib = Of(s);
    SaveRenderFunctions(lib, State(s) + SURFACE_FUNCTIONS);
    // A memory surface or a texture is drawn with the library's own
    // routines, also while the frame surface has its pipeline installed: the
    // pipeline fills only the frame, within the frame's bounds.
    if (s->header.systemObject || (s->header.flags & DEV_SURFACE_MEMORY) == DEV_SURFACE_MEMORY ||
        (s->header.flags & DEV_SURFACE_TEXTURE))
      PutBackRenderFunctions(lib, State(s->owner) + DEVICE_FUNCTIONS);
  }
  // Done on a repeated lock too, so that drawing returns to this surface after another one was
  // selected.
  SelectAsScreen(s);
  s->state |= DEV_STATE_LOCKED;
  return 0;
}

// The functions are put back only from a locked state, because otherwise the save area holds
// nothing that belongs to this moment.
int32_t Unlock(pelSurface* s) {
  if (s->state & DEV_STATE_LOCKED) PutBackRenderFunctions(Of(s), State(s) + SURFACE_FUNCTIONS);
  s->state &= ~DEV_STATE_LOCKED;
  return 0;
}

// Only stored here; Present applies it to the pixels of a 32-bit surface.
int32_t SetTint(pelSurface* s, uint32_t colour) {
  State(s)[TINT] = colour;
  return 0;
}

int32_t SetBlendColour(pelSurface* s, uint32_t colour) {
  State(s)[BLEND] = colour;
  return 0;
}

int32_t ClearRect(pelSurface* s, const RECT* rectangle, uint32_t colour) {
  EndAndUnlock(s);
  // A memory surface can have no pixels yet, and clearing it then counts as done.
  if (!s->pixels) return 0;
  FillRect(s, ConvertRect(s, rectangle), ColourToPixel(s, colour));
  return 0;
}

int32_t Present(pelSurface* s, int32_t) {
  // Textures leave before the unlock, so presenting a locked one keeps it locked.
  if (s->header.flags & DEV_SURFACE_TEXTURE) return 0;
  EndAndUnlock(s);
  // The library's show call takes a target and a position but no surface, so this one must be the
  // selected screen first.
  SelectAsScreen(s);
  const uint32_t tint = static_cast<uint32_t>(State(s)[TINT]);
  if (Format(s).depth == 32 && tint != kNoTint) BlendAndTint(s, tint, static_cast<uint32_t>(State(s)[BLEND]));
  const uintptr_t target = State(s)[TARGET];
  if ((target & DEV_MEMORY_SURFACE_BITS) == DEV_MEMORY_SURFACE_BITS || !s->pixels) return 0;
  Of(s).Call<void (*)(intptr_t, int32_t, int32_t)>(PEL_SLOT_SHOW_SCREEN)(static_cast<intptr_t>(target), 0, 0);
  return 0;
}

using DrawPolyFn = void (*)(uint32_t, uintptr_t, int32_t, ...);

// Returns 1 when the polygon went to the library, 0 when it was dropped. The limit of 8 is the
// size of the vertex array.
int32_t DrawPolygon(pelSurface* s, uint32_t flags, uintptr_t colour, int32_t count, ...) {
  if (count < 1 || count > 8) return 0;
  pelVertex* v[8];
  va_list args;
  va_start(args, count);
  for (int32_t i = 0; i < count; ++i) v[i] = va_arg(args, pelVertex*);
  va_end(args);
  if (flags & DEV_POLY_DEVICE_VERTICES) {
    // The codes are joined with OR, so a missing "not left" bit means that every vertex is left of
    // the screen. With x at -5, -9 and -1 the polygon is dropped; with one vertex at 3 it is
    // drawn. The side test is skipped when a vertex is nearer than the near plane, as that one has
    // no screen position.
    uint32_t codes = 0;
    for (int32_t i = 0; i < count; ++i) codes |= reinterpret_cast<devVertex*>(v[i])->clipCodes;
    constexpr uint32_t kInside = DEV_CLIP_NOT_LEFT | DEV_CLIP_NOT_RIGHT | DEV_CLIP_NOT_ABOVE | DEV_CLIP_NOT_BELOW;
    if (!(codes & DEV_CLIP_BEYOND_NEAR) || (!(codes & DEV_CLIP_NEAR) && (codes & kInside) != kInside)) return 0;
    // The flag describes the device's vertices to this function and is not passed on to the
    // library.
    flags &= ~DEV_POLY_DEVICE_VERTICES;
  }
  const auto draw = Of(s).Call<DrawPolyFn>(PEL_SLOT_DRAW_POLY);
  if (!draw) return 0;
  // A variable argument list cannot be passed on with a count known only at run time, hence one
  // call for each count.
  switch (count) {
    case 1: draw(flags, colour, count, v[0]); break;
    case 2: draw(flags, colour, count, v[0], v[1]); break;
    case 3: draw(flags, colour, count, v[0], v[1], v[2]); break;
    case 4: draw(flags, colour, count, v[0], v[1], v[2], v[3]); break;
    case 5: draw(flags, colour, count, v[0], v[1], v[2], v[3], v[4]); break;
    case 6: draw(flags, colour, count, v[0], v[1], v[2], v[3], v[4], v[5]); break;
    case 7: draw(flags, colour, count, v[0], v[1], v[2], v[3], v[4], v[5], v[6]); break;
    default: draw(flags, colour, count, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]); break;
  }
  return 1;
}

// Floats in; whole numbers and the depth word out, as the library's polygon
// call takes them.
// Asked without a vertex, the answer 0 tells that the library projects its
// vertices itself.
uint32_t ProjectVertex(pelSurface* s, void* vertex) {
  if (!vertex) return 0;
  auto* v = static_cast<devVertex*>(vertex);
  auto* whole = static_cast<pelVertex*>(vertex);
  const Library lib = Of(s);
  // Read out first, because the results are written into the same vertex.
  const float x = v->x, y = v->y, z = v->z;
  // A vertex in front of the near plane keeps just this code: it is not divided by its small or
  // negative depth, and its screen position stays as it was.
  uint32_t codes = DEV_CLIP_NEAR;
  if (z >= DEV_NEAR_PLANE) {
    const pelScreenState& screen = lib.Screen();
    // With a focal scale of 320, x = 1 and z = 4 this gives 80, plus the screen centre. The sum is
    // unsigned so that it wraps instead of overflowing.
    const auto sx = static_cast<int32_t>(
        static_cast<uint32_t>(Chop(static_cast<float>(lib.State().focalScaleX) * x / z)) + screen.centreX);
    const auto sy = static_cast<int32_t>(
        static_cast<uint32_t>(Chop(static_cast<float>(lib.State().focalScaleY) * y / z)) + screen.centreY);
    codes = ScreenCodes(s, static_cast<float>(sx), static_cast<float>(sy));
    whole->screenX = sx;
    whole->screenY = sy;
    // The depth word the library's perspective fillers read, as its own
    // projection makes it from a depth with 8 fraction bits.
    whole->reciprocalDepth =
        static_cast<int32_t>(((int64_t{1} << 44) - 1) / (static_cast<int64_t>(Chop(z)) * 256));
  }
  whole->x = Chop(x);
  whole->y = Chop(y);
  whole->z = Chop(z);
  v->clipCodes = codes;
  return codes;
}

int32_t CopyRect(pelSurface* destination, const RECT* destinationRect, pelSurface* source, const RECT* sourceRect) {
  EndAndUnlock(destination);
  EndAndUnlock(source);
  // Depths are not converted: an 8-bit destination with a 32-bit source copies nothing and answers
  // 8.
  if (Format(destination).depth != Format(source).depth) return static_cast<int32_t>(Format(destination).depth);
  CopySoftware(destination, ConvertRect(destination, destinationRect), source, ConvertRect(source, sourceRect));
  return 0;
}

// Accepts every option and ignores it.
int32_t NoOption(pelSurface*, int32_t, int32_t) { return 0; }

}  // namespace

// The shared operations go in first, so that the entries set here win. Begin and lock are one
// function, as are end and unlock.
void SetMemoryOperations(pelSurface* s) {
  SetSharedOperations(s);
  s->surfBegin = Lock;
  s->surfEnd = Unlock;
  s->surfLock = Lock;
  s->surfUnlock = Unlock;
  s->surfSetTint = SetTint;
  s->surfClearRect = ClearRect;
  s->surfPresent = Present;
  s->surfDrawPolygon = DrawPolygon;
  s->surfProjectVertex = ProjectVertex;
  s->surfCopyRect = CopyRect;
  s->surfSetBlendColour = SetBlendColour;
  s->surfSetOption = NoOption;
}

// Each side sets one bit of a pair, which lets DrawPolygon test whole polygons by OR. The far
// edges count as inside: at a width of 640, x = 640 is not right of the screen, 641 is.
uint32_t ScreenCodes(const pelSurface* s, float x, float y) {
  const pelDisplayMode& f = Format(s);
  const auto w = static_cast<float>(f.width), h = static_cast<float>(f.height);
  return DEV_CLIP_BEYOND_NEAR | (x < 0 ? DEV_CLIP_LEFT : DEV_CLIP_NOT_LEFT) |
         (x > w ? DEV_CLIP_RIGHT : DEV_CLIP_NOT_RIGHT) | (y < 0 ? DEV_CLIP_ABOVE : DEV_CLIP_NOT_ABOVE) |
         (y > h ? DEV_CLIP_BELOW : DEV_CLIP_NOT_BELOW);
}

}  // namespace soft
