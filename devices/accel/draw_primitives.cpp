// The line and image writers of an open scene, and the pixel routines of a
// locked frame surface.
#include <algorithm>
#include <cstring>

#include "devices/accel/accel.h"
#include "pel/fill/generic_filler.h"
#include "pel/fill/lines.h"

namespace accel {

namespace {

// Bits of the image's kind. Both may be set, in which case the shade offset darkens the colour;
// with shading alone it lowers the alpha.
constexpr uint32_t kImageShaded = 0x4;
constexpr uint32_t kImageAdditive = 0x10;

// The pixel at an offset of the locked frame, or null outside it.
uint8_t* PixelAt(pelSurface* s, int32_t offset) {
  // The offset counts pixels, not bytes: at 16 bits a pixel, offset 100 is byte 200. The limit is
  // pitch times height, so the padding at the end of a row is within range, and the test includes
  // the pixel's last byte.
  const pelDisplayMode& f = soft::Format(s);
  const size_t bytes = f.depth / 8, at = static_cast<size_t>(offset) * bytes;
  if (!s->pixels || offset < 0 || !bytes || at + bytes > static_cast<size_t>(f.pitch) * f.height) return nullptr;
  return s->pixels + at;
}

// Gives null unless a scene is open. The state must be tested as well as the pointer, because Lock
// also sets g_currentFrame and nothing may be staged then.
SubDevice* SceneSubDevice() {
  pelSurface* s = g_currentFrame;
  return s && (s->state & DEV_STATE_DRAWING) ? SubDeviceOf(s) : nullptr;
}

void PutTriangle(D3DTRIANGLE* at, WORD a, WORD b, WORD c, WORD flags) {
  const D3DTRIANGLE t{a, b, c, flags};
  std::memcpy(at, &t, sizeof t);
}

}  // namespace

// Adds two vertices and one line instruction to the current batch, and does nothing outside a
// scene. Render states are staged only when the previous primitive was of another mode, so a run
// of lines shares one set-up.
void WriteLine(pelLineWork* line) {
  SubDevice* sub = SceneSubDevice();
  if (!sub || !line) return;
  uintptr_t* w = sub->header.privateState;
  uint32_t first = sub->ensureSpace(sub, 100);
  if (w[PRIMITIVE_MODE] != kLines) {
    // The mark is taken before the states are staged, so that if selecting no texture starts a new
    // batch, the states are carried into it. The vertices then begin at index 0 there, not at the
    // index ensureSpace gave.
    const uint32_t mark = InstructionBytes(sub);
    StageStates(sub, {{D3DRENDERSTATE_FOGENABLE, 0}, {D3DRENDERSTATE_ALPHABLENDENABLE, 1}});
    w[PRIMITIVE_MODE] = kLines;
    if (SelectCarrying(sub, nullptr, mark, kLines)) first = 0;
  }
  const auto colour = static_cast<uint32_t>(line->colour);
  // Blending stays on for every line, so an unshaded one needs full alpha to cover what is
  // beneath; the colour's top byte counts only for a shaded line.
  const uint32_t alpha = (line->flags & PEL_LINE_SHADED) ? colour >> 24 : 0xFF;
  const uint32_t diffuse = alpha << 24 | (Modulate(colour, static_cast<uint32_t>(w[MODULATION])) & 0xFFFFFF);
  D3DTLVERTEX* v = VertexAt(sub, first);
  // The ends have eight fraction bits: an ax of 2560 becomes x = 10.0.
  const D3DTLVERTEX ends[2] = {
      {static_cast<float>(line->ax) / 256.0f, static_cast<float>(line->ay) / 256.0f, 0, 0, diffuse, 0, 0, 0},
      {static_cast<float>(line->bx) / 256.0f, static_cast<float>(line->by) / 256.0f, 0, 0, diffuse, 0, 0, 0},
  };
  std::memcpy(v, ends, sizeof ends);
  SetVertexCount(sub, first + 2);
  const D3DLINE joined{static_cast<WORD>(first), static_cast<WORD>(first + 1)};
  std::memcpy(StageInstruction(sub, D3DOP_LINE, sizeof(D3DLINE), 1), &joined, sizeof joined);
}

// Draws the library's current image as a textured rectangle of two triangles. Gives 1 when it was
// staged and 0 when there is no scene, no image or no suitable blending; the arguments are not
// used.
int32_t WriteImage(pelVertex*, uint32_t, int32_t, int32_t) {
  SubDevice* sub = SceneSubDevice();
  if (!sub) return 0;
  const Library lib = Of(g_currentFrame);
  const pelKindPolygon* image = *lib.Data<pelKindPolygon*>(PEL_SLOT_KIND_POLYGON);
  if (!image) return 0;
  const auto kind = static_cast<uint32_t>(image->kind);
  const bool additive = kind & kImageAdditive, shaded = kind & kImageShaded;
  const D3DPRIMCAPS& caps = DescriptionOf(sub).dpcTriCaps;
  // Adding to the frame needs a factor of one on both sides of the blend. The test comes before
  // anything is staged, so a refusal leaves the batch and its mode unchanged.
  if (additive && !((caps.dwSrcBlendCaps & D3DPBLENDCAPS_ONE) && (caps.dwDestBlendCaps & D3DPBLENDCAPS_ONE)))
    return 0;
  void* block = const_cast<void*>(image->source);
  TextureForDrawing(g_currentFrame->owner, block);
  uintptr_t* w = sub->header.privateState;
  uint32_t first = sub->ensureSpace(sub, 176);
  const uint32_t mark = InstructionBytes(sub);
  if (w[PRIMITIVE_MODE] != kImages) {
    StageStates(sub, {{D3DRENDERSTATE_FOGENABLE, 0},
                      {D3DRENDERSTATE_TEXTUREPERSPECTIVE, 0},
                      {D3DRENDERSTATE_ALPHABLENDENABLE, 1}});
    w[PRIMITIVE_MODE] = kImages;
  }
  const uint32_t offset = *lib.Data<uint8_t>(PEL_SLOT_SHADE_OFFSET);
  uint32_t colour = static_cast<uint32_t>(w[MODULATION]) & 0xFFFFFF;
  uint32_t alpha = 0xFF;
  if (additive) {
    // The mode word does not record additive blending, so these factors are staged for every
    // additive image, even when the mode is already kImages.
    StageStates(sub, {{D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE}, {D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE}});
    if (shaded) colour = soft::Scale(255 - offset, colour);
  } else if (shaded) {
    // Offset 0 gives alpha 240, offset 5 gives 160, and 15 or more gives 0. Even the lightest
    // shading is therefore slightly transparent, unlike an unshaded image at 255.
    alpha = static_cast<uint32_t>(std::clamp<int32_t>((15 - static_cast<int32_t>(offset)) * 16, 0, 255));
  }
  const auto x = static_cast<float>(image->x), y = static_cast<float>(image->y);
  const auto width = static_cast<float>(image->width), height = static_cast<float>(image->height);
  // Texel coordinates of 256-texel rows; the steps are 16.16 texels a pixel.
  const float u = static_cast<float>(image->column) / 256.0f, v = static_cast<float>(image->row) / 256.0f;
  // A column of 64 starts at u = 0.25; a width of 128 pixels at a step of 65536, one texel a
  // pixel, adds 0.5 and ends at 0.75.
  const float right = u + width * static_cast<float>(image->stepX) / (65536.0f * 256.0f);
  const float bottom = v + height * static_cast<float>(image->stepY) / (65536.0f * 256.0f);
  const DWORD diffuse = alpha << 24 | colour;
  const D3DTLVERTEX corners[4] = {
      {x, y, 0.5f, 1.0f, diffuse, 0, u, v},
      {x + width, y, 0.5f, 1.0f, diffuse, 0, right, v},
      {x + width, y + height, 0.5f, 1.0f, diffuse, 0, right, bottom},
      {x, y + height, 0.5f, 1.0f, diffuse, 0, u, bottom},
  };
  // The states staged since the mark move along if this starts a new batch, so the index is
  // settled only here and the vertices must be written afterwards.
  if (SelectCarrying(sub, block, mark, kImages)) first = 0;
  std::memcpy(VertexAt(sub, first), corners, sizeof corners);
  SetVertexCount(sub, first + 4);
  AlignForEntries(sub);
  auto* triangles = reinterpret_cast<D3DTRIANGLE*>(StageInstruction(sub, D3DOP_TRIANGLE, sizeof(D3DTRIANGLE), 2));
  const auto at = [first](uint32_t j) { return static_cast<WORD>(first + j); };
  PutTriangle(&triangles[0], at(0), at(1), at(2), 1);
  PutTriangle(&triangles[1], at(0), at(2), at(3), 0x1F);
  // The usual factors must come back at once: later primitives rely on them and do not stage them
  // again.
  if (additive)
    StageStates(sub, {{D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA}, {D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA}});
  return 1;
}

// Gives the raw index at 8 bits, the whole word at 32, and otherwise a colour put together from
// the format's masks. Without a pixel surface, or outside its pixels, the result is 0.
int32_t GetLockedPixel(int32_t offset) {
  pelSurface* s = g_pixelSurface;
  const uint8_t* at = s ? PixelAt(s, offset) : nullptr;
  if (!at) return 0;
  const pelDisplayMode& f = soft::Format(s);
  if (f.depth == 8) return *at;
  if (f.depth == 32) {
    uint32_t p;
    std::memcpy(&p, at, 4);
    return static_cast<int32_t>(p);
  }
  uint16_t p;
  std::memcpy(&p, at, 2);
  // Each channel moves up to its place in an 8-8-8 colour: mask 0xF800 with shift 8 turns 0xF800
  // into 0xF80000. The low bits stay zero, and a shift of 32 or more, undefined in C++, gives 0.
  const auto channel = [p](uint32_t mask, uint32_t shift) { return shift < 32 ? (p & mask) << shift : 0u; };
  return static_cast<int32_t>(channel(f.redMask, f.redShift) | channel(f.greenMask, f.greenShift) |
                              channel(f.blueMask, f.blueShift) | 0xFF000000u);
}

// Writes the polygon state's colour at an offset, only while the surface is locked. The result is
// 0 whether or not a pixel was written.
int32_t PlotLockedPixel(int32_t offset) {
  pelSurface* s = g_pixelSurface;
  uint8_t* at = s && (s->state & DEV_STATE_LOCKED) ? PixelAt(s, offset) : nullptr;
  if (!at) return 0;
  const pelPolygonState& polygon = Of(s).Polygon();
  const pelDisplayMode& f = soft::Format(s);
  if (f.depth == 8) {
    *at = static_cast<uint8_t>(polygon.colour8);
  } else if (f.depth == 32) {
    std::memcpy(at, &polygon.colour32, 4);
  } else {
    const auto p = static_cast<uint16_t>(soft::ColourToPixel(s, polygon.colour32));
    std::memcpy(at, &p, 2);
  }
  return 0;
}

int32_t PlotNothing(int32_t) { return 0; }

void LineNothing(pelVertex*, pelVertex*, uint32_t) {}

int32_t RasteriseNothing(pelVertex*, uint32_t, int32_t, int32_t) { return 0; }

}  // namespace accel
