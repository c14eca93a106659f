// The Glide back end's drawing routines, installed into the 3D library's
// render functions while it is switched on: polygons and screen images as
// board polygons, lines and points, and single pixels through the locked
// frame buffer. Board state is set only when a polygon needs another
// setting than the last.
#include <cmath>

#include "engine/view/glide/glide.h"
#include "engine/view/render/renderer.h"
#include "pel/fill/generic_filler.h"
#include "pel/shape/polygon.h"

namespace {

using glidebackend::Board;
using glidebackend::Current;

constexpr int32_t kScreenHeight = 600;
constexpr uint32_t kFogMethod = 0x300;
constexpr uint32_t kTextureBits = 0x3C00, kFirstTextured = 0xC00, kLastTextured = 0x2800;
constexpr uint32_t kShadedBit = 0x80;
constexpr uint32_t kPerspectiveBit = 0x8;
constexpr int32_t kLfbReadOnly = 0, kLfbWriteOnly = 1, kBackBuffer = 1;

// Texture combine: 1 textured (the texel decals the iterated colour), 0 not.
void TextureMode(int32_t textured) {
  auto& s = Current();
  if (s.textureMode == textured) return;
  s.textureMode = textured;
  const GlideBoard& b = Board();
  if (textured) {
    b.grTexCombine(0, 1, 0, 1, 0, 0, 0);
    b.grTexClampMode(0, 1, 1);
  } else {
    b.grTexCombine(0, 0, 0, 0, 0, 0, 0);
  }
}

// Colour: 0 flat (the constant colour), 1 shaded (iterated), 2 textured and
// shaded, 3 textured with the constant's level.
void ColourMode(int32_t mode) {
  auto& s = Current();
  if (s.colourMode == mode) return;
  s.colourMode = mode;
  const GlideBoard& b = Board();
  switch (mode) {
    case 0: b.grColorCombine(1, 0, 1, 0, 0); break;
    case 1: b.grColorCombine(1, 0, 0, 0, 0); break;
    case 2: b.grColorCombine(3, 8, 0, 1, 0); break;
    default: b.grColorCombine(3, 8, 1, 1, 0); break;
  }
}

void Constant(uint32_t colour) {
  auto& s = Current();
  if (s.constantSet && s.constantColour == colour) return;
  s.constantSet = true;
  s.constantColour = colour;
  Board().grConstantColorValue(colour);
}

// Fog for method bits 8-9 = 3; otherwise those bits choose how the polygon
// blends: 0 opaque, 1 to 2 constant alpha of a half and a quarter.
void FogAndAlpha(uint32_t method) {
  auto& s = Current();
  const GlideBoard& b = Board();
  const int32_t fog = (method & kFogMethod) == kFogMethod ? 1 : 0;
  if (s.fogMode != fog) {
    s.fogMode = fog;
    b.grFogMode(fog);
  }
  if (fog) {
    if (!s.fogColourSet || s.fogColour != rendererFogColour) {
      s.fogColourSet = true;
      s.fogColour = rendererFogColour;
      b.grFogColorValue(rendererFogColour);
    }
    return;
  }
  const int32_t alpha = static_cast<int32_t>((method >> 8) & 3);
  if (s.alphaMode == alpha) return;
  s.alphaMode = alpha;
  if (alpha == 0) {
    b.grAlphaBlendFunction(1, 0, 1, 0);
  } else {
    b.grAlphaCombine(1, 0, 1, 0, 0);
    b.grAlphaBlendFunction(4, 5, 1, 0);
  }
}

uint32_t Grey(uint32_t level) {
  level &= 0xFF;
  return 0xFF000000u | level << 16 | level << 8 | level;
}

// The pixel at an offset of the locked frame buffer, or null.
template <typename T>
T* Pixel(const GrLfbInfo& lfb, int32_t offset, int32_t perWord) {
  if (!lfb.lfbPtr || offset < 0) return nullptr;
  const auto& s = Current();
  const int64_t pixels = int64_t{lfb.strideInBytes} / static_cast<int64_t>(sizeof(uint32_t)) * perWord *
                         (s.height > 0 ? s.height : kScreenHeight);
  if (offset >= pixels) return nullptr;
  return static_cast<T*>(lfb.lfbPtr);
}

}  // namespace

extern "C" {

int32_t glideGetPixel(int32_t offset) {
  const GlideBoard& b = Board();
  GrLfbInfo lfb{};
  lfb.size = sizeof lfb;
  if (!b.grLfbLock(kLfbReadOnly, kBackBuffer, 0, 0, 0, &lfb)) return 0;
  uint32_t value = 0;
  // Two 16-bit pixels to a 32-bit word, the odd one in the upper half.
  if (const uint32_t* words = Pixel<const uint32_t>(lfb, offset, 2)) {
    const uint32_t word = words[offset / 2];
    const uint32_t p = (offset & 1) ? word >> 16 : word & 0xFFFF;
    value = ((p >> 11) & 0x1F) << 19 | ((p >> 5) & 0x3F) << 10 | (p & 0x1F) << 3;
  }
  b.grLfbUnlock(kLfbReadOnly, kBackBuffer);
  return static_cast<int32_t>(value);
}

int32_t glidePlot(int32_t offset) {
  const GlideBoard& b = Board();
  GrLfbInfo lfb{};
  lfb.size = sizeof lfb;
  if (!b.grLfbLock(kLfbWriteOnly, kBackBuffer, 0, 0, 0, &lfb)) return 0;
  if (uint32_t* pixels = Pixel<uint32_t>(lfb, offset, 1)) pixels[offset] = pelPolygon.colour32;
  b.grLfbUnlock(kLfbWriteOnly, kBackBuffer);
  return 1;
}

// The end points are whole screen pixels here: a line whose ends share one
// pixel is a point.
void glideLine(pelVertex* a, pelVertex* b, uint32_t flags) {
  if (!a || !b) return;
  const double ax = a->screenX, ay = a->screenY, bx = b->screenX, by = b->screenY;
  const auto inside = [](double x, double y) { return x >= 0 && x <= 799.9 && y >= 0 && y <= 599.9; };
  if (!inside(ax, ay) || !inside(bx, by)) return;
  GrVertex va{}, vb{};
  const uint32_t colour = pelPolygon.colour32;
  for (GrVertex* v : {&va, &vb}) {
    v->r = static_cast<float>((colour >> 16) & 0xFF);
    v->g = static_cast<float>((colour >> 8) & 0xFF);
    v->b = static_cast<float>(colour & 0xFF);
    // A translucent line carries its alpha in the colour's top byte.
    v->a = _PolygonHardwareOverride ? static_cast<float>(colour >> 24) : 255.0f;
    v->oow = 1.0f;
  }
  va.x = static_cast<float>(ax);
  va.y = static_cast<float>(ay);
  vb.x = static_cast<float>(bx);
  vb.y = static_cast<float>(by);
  (void)flags;
  if (std::fabs(ax - bx) < 1.0 && std::fabs(ay - by) < 1.0) Board().grDrawPoint(&va);
  else Board().grDrawLine(&va, &vb);
}

int32_t glidePolygon(pelVertex* top, uint32_t, int32_t, int32_t) {
  if (!top) return 0;
  GrVertex vertices[glidebackend::kMaxPolygonVertices];
  int32_t indices[glidebackend::kMaxPolygonVertices];
  int32_t n = 0;
  const pelVertex* v = top;
  do {
    // A ring of more vertices than the board takes is not handed to it.
    if (n == glidebackend::kMaxPolygonVertices) return 0;
    indices[n] = n;
    GrVertex& g = vertices[n++];
    g = {};
    g.x = static_cast<float>(v->screenX);
    g.y = static_cast<float>(v->screenY);
    const float level = static_cast<float>(v->attributes[2] >> 16);
    g.r = g.g = g.b = level;
    g.a = 255.0f;
    v = v->next;
  } while (v && v != top);

  const uint32_t method = pelState.methodBits;
  FogAndAlpha(method);
  const uint32_t textureBits = method & kTextureBits;
  const bool textured = textureBits >= kFirstTextured && textureBits <= kLastTextured && pelPolygon.texture32;
  const bool shaded = (method & kShadedBit) != 0;
  if (textured) {
    glideUseTexture(pelPolygon.texture32);
    TextureMode(1);
    ColourMode(shaded ? 2 : 3);
  } else {
    TextureMode(0);
    ColourMode(shaded ? 1 : 0);
  }
  if (!shaded) Constant(Grey(static_cast<uint32_t>(pelPolygon.shade)));
  v = top;
  for (int32_t i = 0; i < n; ++i, v = v->next) {
    GrVertex& g = vertices[i];
    if (method & kPerspectiveBit) {
      // The vertex's stored depth gives the perspective values.
      const float oow = static_cast<float>(v->reciprocalDepth) / 65536.0f;
      g.oow = oow;
      g.tmuvtx[0] = {static_cast<float>(v->attributes[0] >> 16) * oow, static_cast<float>(v->attributes[1] >> 16) * oow,
                     oow};
    } else {
      g.oow = 1.0f;
      g.tmuvtx[0] = {static_cast<float>(v->attributes[0] >> 16), static_cast<float>(v->attributes[1] >> 16), 1.0f};
    }
  }
  Board().grDrawPolygon(n, indices, vertices);
  return 1;
}

// The current screen image: its clipped rectangle as a textured four-vertex
// polygon, texture coordinates in 16.16; a kind above 0 is drawn translucent
// (constant alpha 255 less eight times the kind).
int32_t glideSprite(pelVertex*, uint32_t, int32_t, int32_t) {
  const pelKindPolygon* r = pelCurrentKindPolygon;
  if (!r || r->clippedWidth <= 0 || r->clippedHeight <= 0) return 0;
  if (pelPolygon.texture32) glideUseTexture(pelPolygon.texture32);
  TextureMode(1);
  ColourMode(3);
  const int32_t alpha = r->kind > 0 ? 255 - 8 * (r->kind & 31) : 255;
  Constant(static_cast<uint32_t>(alpha) << 24 | 0xFFFFFF);
  FogAndAlpha(r->kind > 0 ? 0x100 : 0);
  const float x0 = static_cast<float>(r->clippedX), y0 = static_cast<float>(r->clippedY);
  const float x1 = x0 + static_cast<float>(r->clippedWidth), y1 = y0 + static_cast<float>(r->clippedHeight);
  const float u0 = static_cast<float>(r->clippedColumn) + static_cast<float>(r->fractionX) / 65536.0f;
  const float v0 = static_cast<float>(r->clippedRow) + static_cast<float>(r->fractionY) / 65536.0f;
  const float u1 = u0 + static_cast<float>(int64_t{r->clippedWidth} * r->stepX) / 65536.0f;
  const float v1 = v0 + static_cast<float>(int64_t{r->clippedHeight} * r->stepY) / 65536.0f;
  GrVertex q[4]{};
  const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1}, us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
  for (int i = 0; i < 4; ++i) {
    q[i].x = xs[i];
    q[i].y = ys[i];
    q[i].a = static_cast<float>(alpha);
    q[i].oow = 1.0f;
    q[i].tmuvtx[0] = {us[i], vs[i], 1.0f};
  }
  const int32_t indices[4] = {0, 1, 2, 3};
  Board().grDrawPolygon(4, indices, q);
  return 1;
}

}  // extern "C"
