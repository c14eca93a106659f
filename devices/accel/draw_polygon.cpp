// The polygon writer: a clipped ring, from the floating-point pipeline or
// the frame's overlays, becomes transformed vertices and a fan of triangles
// in the sub-device's staging buffers.
//
// The polygon's method bits decide what is written: class k ((flags >> 10)
// & 15) the texture and the colour base, transparency t ((flags >> 8) & 3)
// the alpha and fog, the lighting bits ((flags >> 6) & 3) how the colour is
// shaded. Attributes hold 16.16 values; a colour, alpha or fog value is the
// integer part's low byte.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "devices/accel/accel.h"

namespace accel {

namespace {

constexpr uint32_t kLit = 0x40;
constexpr uint32_t kSecondLayout = 0x80;
constexpr int kMostRing = 64;
constexpr uint32_t kNone = 0xFF;  // no attribute

// Polygon state word bits.
constexpr uintptr_t kStateBlend = 0x10, kStateEightBit = 0x40, kStateBlendedTexture = 0x100, kStateFog = 0x200,
                    kStatePerspective = 0x1000;

bool Perspective(uint32_t k) { return k == 1 || k == 4 || k == 6 || k == 8 || k == 10; }
bool Textured(uint32_t k) { return k == 1 || k >= 3; }
bool Wraps(uint32_t k) { return k == 5 || k == 6 || k == 9 || k == 10; }

uint32_t ByteOf(int32_t attribute) { return (static_cast<uint32_t>(attribute) >> 16) & 0xFF; }

struct Attributes {
  uint32_t alpha2, alpha3, fog3;
};

// The attributes that carry alpha (t = 2, t = 3) and fog (t = 3).
Attributes AttributesOf(uint32_t k, uint32_t flags) {
  const uint32_t second = (flags & kSecondLayout) ? 1 : 0;
  if (k == 0) return {0 + 3 * second, 1 + 3 * second, 0 + 3 * second};
  if (k == 1) return {kNone, kNone, 3};
  if (k == 2) return {3, 4, 3};
  return {2 + second, 3 + second, 2 + second};
}

uint32_t Grey(uint32_t level) { return level << 16 | level << 8 | level; }

}  // namespace

void WritePolygon(devVertex* ring, uint32_t flags) {
  pelSurface* s = g_currentFrame;
  if (!s || !(s->state & DEV_STATE_DRAWING) || !ring) return;
  SubDevice* sub = SubDeviceOf(s);
  devVertex* vertices[kMostRing];
  int n = 0;
  devVertex* v = ring;
  do {
    if (n == kMostRing) return;
    vertices[n++] = v;
    v = v->next;
  } while (v && v != ring);
  if (n <= 1) return;

  const Library lib = Of(s);
  const pelPolygonState& polygon = lib.Polygon();
  const uint32_t k = (flags >> 10) & 0xF, t = (flags >> 8) & 3, lighting = (flags >> 6) & 3;
  const bool floats = flags & DEV_POLY_DEVICE_VERTICES;
  // Room for the ring actually written: its vertices, its fan and the
  // instructions around them; at least the usual 592 bytes.
  const uint32_t bytes = std::max<uint32_t>(592, static_cast<uint32_t>(n) * 40 + 72);
  uint32_t first = sub->ensureSpace(sub, bytes);

  void* block = Textured(k) ? polygon.texture32 : nullptr;
  pelSurface* texture = block ? TextureForDrawing(s->owner, block) : nullptr;
  uintptr_t state = 0;
  if (t) state |= kStateBlend;
  if (texture && (texture->header.flags & DEV_SURFACE_TEXTURE8)) state |= kStateEightBit;
  if (k >= 7) state |= kStateBlendedTexture;
  if (t == 3) state |= kStateFog;
  if (Perspective(k)) state |= kStatePerspective;
  uintptr_t* w = sub->header.privateState;
  const uint32_t mark = InstructionBytes(sub);
  if (state != w[PRIMITIVE_MODE]) {
    StageStates(sub, {{D3DRENDERSTATE_FOGENABLE, (state & kStateFog) ? 1u : 0u},
                      {D3DRENDERSTATE_TEXTUREPERSPECTIVE, (state & kStatePerspective) ? 1u : 0u},
                      {D3DRENDERSTATE_ALPHABLENDENABLE, (state & 0x170) ? 1u : 0u}});
    w[PRIMITIVE_MODE] = state;
  }

  // The colour base and the alpha every vertex starts with. The light level
  // is the one the library's set-up worked out for a shape's polygon (a
  // render-method polygon); any other polygon's colour arrives lit, as the
  // software device's pipeline takes it.
  const uint32_t tint = static_cast<uint32_t>(w[MODULATION]) & 0xFFFFFF;
  const uint32_t light = polygon.intensity & 0xFF;
  const bool lit = (flags & kLit) && (flags & DEV_POLY_RENDER_METHOD);
  uint32_t base = tint;
  if (k == 0) base = Modulate(lit ? soft::Scale(light, polygon.colour32) : polygon.colour32 & 0xFFFFFF, tint);
  else if (lit) base = soft::Scale(light, tint);
  uint32_t alpha = 0xFF;
  if (k == 1 && t >= 2) {
    const uint32_t offset = *lib.Data<uint8_t>(PEL_SLOT_SHADE_OFFSET);
    alpha = ((15 - offset) & 15) * 16;
  }
  const Attributes a = AttributesOf(k, flags);

  D3DTLVERTEX out[kMostRing];
  float sumU = 0, sumV = 0;
  for (int i = 0; i < n; ++i) {
    const devVertex& src = *vertices[i];
    const auto* ints = reinterpret_cast<const int32_t*>(&src.attributes[0]);
    const auto attribute = [&](uint32_t j) { return j < 5 ? ByteOf(ints[j]) : 0u; };
    D3DTLVERTEX& d = out[i];
    if (floats) {
      d.sx = src.screenX;
      d.sy = src.screenY;
    } else {
      const auto& whole = reinterpret_cast<const pelVertex&>(src);
      d.sx = static_cast<float>(whole.screenX);
      d.sy = static_cast<float>(whole.screenY);
    }
    d.sz = 0.5f;
    d.specular = 0;
    if (!Textured(k)) {
      d.rhw = 0.0f;
      d.tu = d.tv = 0.0f;
    } else {
      const float depth = floats ? src.depth : static_cast<float>(reinterpret_cast<const pelVertex&>(src).reciprocalDepth);
      d.rhw = Perspective(k) ? depth : 1.0f;
      d.tu = static_cast<float>(ints[0]) * (1.0f / 16777216.0f);
      d.tv = static_cast<float>(ints[1]) * (1.0f / 16777216.0f);
      sumU += d.tu;
      sumV += d.tv;
    }
    uint32_t rgb = base;
    if (k == 2) {
      // The library's true-colour fills take a vertex's channels from the
      // low byte up, so its first attribute is blue; the game writes its
      // per-vertex colours (the sky's bands) that way for every device.
      rgb = lighting == 3 ? tint : Modulate(attribute(2) << 16 | attribute(1) << 8 | attribute(0), tint);
    } else if (lighting == 2) {
      if (k == 0) rgb = soft::Scale(attribute(0), base);
      else if (Perspective(k)) rgb = Modulate(Grey(attribute(2)), tint);
      else rgb = soft::Scale(attribute(2), base);
    }
    // Both lighting bits (a face's lit method with the object's Gouraud
    // variant added) write the base colour: lit when 0x40 asks for it.
    uint32_t vertexAlpha = alpha;
    if (t == 1) vertexAlpha = 0x7F;
    else if (t == 2 && a.alpha2 != kNone) vertexAlpha = attribute(a.alpha2);
    else if (t == 3 && a.alpha3 != kNone) vertexAlpha = attribute(a.alpha3);
    if (t == 3 && a.fog3 < 5 && (static_cast<uint32_t>(ints[a.fog3]) >> 24) == 0) {
      const uint32_t fog = attribute(a.fog3);
      d.specular = (255 - fog) << 24;
      d.sz = static_cast<float>(fog) / 512.0f + 0.5f;
    }
    d.color = vertexAlpha << 24 | (rgb & 0xFFFFFF);
  }

  // A texture of L x L tiles: the polygon's average position picks the
  // tile, and the coordinates are taken into it.
  if (texture && State(texture)[TILES] > 1) {
    const auto tiles = static_cast<float>(State(texture)[TILES]);
    const float reciprocal = 1.0f / static_cast<float>(n);
    const auto column = static_cast<int32_t>(std::lround(tiles * sumU * reciprocal - 0.5f));
    const auto row = static_cast<int32_t>(std::lround(tiles * sumV * reciprocal - 0.5f));
    const int32_t last = static_cast<int32_t>(State(texture)[TILES]) - 1;
    const int32_t c = std::clamp(column, 0, last), r = std::clamp(row, 0, last);
    texture->selectedTile = static_cast<uint32_t>(r * (last + 1) + c);
    for (int i = 0; i < n; ++i) {
      out[i].tu = tiles * out[i].tu - static_cast<float>(c);
      out[i].tv = tiles * out[i].tv - static_cast<float>(r);
    }
  }

  // Selecting the texture may flush the batch: this polygon's instructions
  // are then staged again at the start of the new one.
  if (SelectCarrying(sub, block, mark, state)) first = 0;
  std::memcpy(VertexAt(sub, first), out, sizeof(D3DTLVERTEX) * static_cast<size_t>(n));
  SetVertexCount(sub, first + static_cast<uint32_t>(n));
  if (Wraps(k)) StageStates(sub, {{D3DRENDERSTATE_TEXTUREADDRESS, D3DTADDRESS_WRAP}});
  AlignForEntries(sub);
  auto* fan = reinterpret_cast<D3DTRIANGLE*>(
      StageInstruction(sub, D3DOP_TRIANGLE, sizeof(D3DTRIANGLE), static_cast<uint16_t>(n - 2)));
  const auto index = [first](int j) { return static_cast<WORD>(first + static_cast<uint32_t>(j)); };
  for (int j = 2; j < n; ++j) {
    const D3DTRIANGLE triangle{index(0), index(j - 1), index(j), static_cast<WORD>(j == 2 ? 0 : 0x1F)};
    std::memcpy(&fan[j - 2], &triangle, sizeof triangle);
  }
  if (Wraps(k)) StageStates(sub, {{D3DRENDERSTATE_TEXTUREADDRESS, D3DTADDRESS_CLAMP}});
}

void WritePolygonRing(pelSurface*, devVertex* ring, uint32_t flags) { WritePolygon(ring, flags); }

int32_t RasterisePolygon(pelVertex* top, uint32_t flags, int32_t, int32_t) {
  WritePolygon(reinterpret_cast<devVertex*>(top), flags);
  return 1;
}

}  // namespace accel
