// The chunks that draw: polygons, mapped polygons, sprites, lines, lit lines
// and points. Each leaves through the submission steps of the polygon
// pipeline.
#include <vector>

#include "pel/core/state.h"
#include "pel/raster/polygon_routines.h"
#include "pel/scene/fixed_point.h"
#include "pel/shape/draw_state.h"
#include "pel/shape/lighting.h"
#include "pel/shape/polygon.h"

namespace pel {
namespace {

constexpr uint32_t kDepthTestBit = 0x20;
constexpr uint32_t kLineDepthFlags = PEL_POLY_DEPTH_TEST | PEL_POLY_LINE_DEPTH;
constexpr uint32_t kMappedMethod = 0x1000;
constexpr uint32_t kSpriteMethod = 0x1C00;
constexpr uint32_t kShadedSpriteMethod = 0x600;
constexpr uint32_t kFixedSpriteMethod = 0x1D00;
constexpr uint32_t kSpriteValues = 8;  // u and v of four corners
constexpr int32_t kMappedTextureSet = 4;

// The vertex records of the listed slots, in order; false when a slot is not
// the object's.
bool ListVertices(const uint8_t* indices, uint32_t count, std::vector<pelVertex*>& out) {
  out.clear();
  for (uint32_t i = 0; i < count; ++i) {
    pelVertex* v = VertexAt(ChunkWord(indices, 4 * i));
    if (!v) return false;
    out.push_back(v);
  }
  return count > 0;
}

// The ring of the chunk being drawn; it keeps its capacity from polygon to
// polygon.
std::vector<pelVertex*> g_ring;

void SetColours(uint32_t colourWord) {
  pelPolygon.colour8 = colourWord & 0xFF;
  pelPolygon.colour32 = colourWord >> 8;
}

// Screen-aligned squares of a texture at a vertex: four corner records of
// their own, at the vertex's depth, textured from attribute set 0. A sprite
// whose set 0 has not been given, or gives fewer than its eight values, is
// not drawn.
Step Sprite(const uint8_t* chunk, uint32_t method) {
  const pelVertex* centre = VertexAt(ChunkWord(chunk, 4));
  const pelAttributeSet* set = pelAttributeSets[0];
  if (!centre || centre->z < PEL_NEAR_Z || !set || set->valueCount < kSpriteValues) return kNextStep;
  method += pelState.methodBits & kDepthTestBit;
  const int32_t depth = centre->z >> 8;
  const int32_t hw = Low32(int64_t{static_cast<int32_t>(ChunkWord(chunk, 8))} * pelState.focalScaleX / depth);
  const int32_t hh = Low32(int64_t{static_cast<int32_t>(ChunkWord(chunk, 12))} * pelState.focalScaleY / depth);
  const int32_t xs[4] = {Sub32(centre->screenX, hw), Add32(centre->screenX, hw), Add32(centre->screenX, hw),
                         Sub32(centre->screenX, hw)};
  const int32_t ys[4] = {Sub32(centre->screenY, hh), Sub32(centre->screenY, hh), Add32(centre->screenY, hh),
                         Add32(centre->screenY, hh)};
  static pelVertex corners[4];
  pelVertex* ring[4];
  for (int k = 0; k < 4; ++k) {
    pelVertex& c = corners[k];
    c = {};
    c.x = centre->x;
    c.y = centre->y;
    c.z = centre->z;
    c.screenX = xs[k];
    c.screenY = ys[k];
    c.reciprocalDepth = centre->reciprocalDepth;
    c.attributes[0] = static_cast<int32_t>(pelGet32(set->values + 8 * k));
    c.attributes[1] = static_cast<int32_t>(pelGet32(set->values + 8 * k + 4));
    c.slot = centre->slot;
    ring[k] = &c;
  }
  pelPolygon.texture8 = set->texture8;
  pelPolygon.texture32 = set->texture32;
  pelLinkRing(ring, 4);
  pelEnterPolygon(ring[0], 4, method, 0);
  return kNextStep;
}

}  // namespace

Step RunPolygon(uint8_t* chunk) {
  const uint32_t count = ChunkWord(chunk, 16);
  if (!ListVertices(chunk + 20, count, g_ring)) return kNextStep;
  // A located image holds the method's record number, a node's chunk its
  // byte offset.
  const uint32_t method = drawState.image ? ChunkWord(chunk, 8) * PEL_METHOD_RECORD_BYTES : ChunkWord(chunk, 8);
  pelSubmitShapePolygon(ChunkWord(chunk, 12), ChunkWord(chunk, 4), method, g_ring.data(), static_cast<int32_t>(count));
  return kNextStep;
}

// Texture coordinates come from the vertex normals and the first light, so
// a mapped polygon needs a light in the scene and attribute set 4 (or 3).
Step RunMappedPolygon(uint8_t* chunk) {
  const uint32_t count = ChunkWord(chunk, 4), normal = ChunkWord(chunk, 8);
  const pelAttributeSet* set = pelAttributeSets[kMappedTextureSet];
  if (!set || pelState.lightCount == 0 || !ListVertices(chunk + 12, count, g_ring)) return kNextStep;
  pelPolygon.texture8 = set->texture8;
  pelPolygon.texture32 = set->texture32;
  pelPolygon.pickId = static_cast<int32_t>(normal);
  pelLightNormalIndex = normal;
  pelLinkRing(g_ring.data(), static_cast<int32_t>(count));
  EnvironmentCoordinates(g_ring[0], count);
  pelEnterPolygon(g_ring[0], static_cast<int32_t>(count), kMappedMethod + pelState.methodBits, PEL_POLY_CAMERA_WHOLE);
  return kNextStep;
}

Step RunSprite(uint8_t* chunk) {
  return Sprite(chunk, (pelState.methodBits & kShadeTableBit) ? kShadedSpriteMethod : kSpriteMethod);
}
Step RunFixedSprite(uint8_t* chunk) { return Sprite(chunk, kFixedSpriteMethod); }

Step RunLine(uint8_t* chunk) {
  pelVertex* a = VertexAt(ChunkWord(chunk, 8));
  pelVertex* b = VertexAt(ChunkWord(chunk, 12));
  if (!a || !b) return kNextStep;
  SetColours(ChunkWord(chunk, 4));
  const uint32_t flags = (pelState.methodBits & kDepthTestBit) ? kLineDepthFlags : 0;
  _pelrender_function.drawClippedLine(b, a, flags + PEL_POLY_CAMERA_WHOLE);
  return kNextStep;
}

// A lit line takes the light of its normal at the midpoint of its ends; the
// line routine shades its colour by that intensity.
Step RunLitLine(uint8_t* chunk) {
  pelVertex* a = VertexAt(ChunkWord(chunk, 12));
  pelVertex* b = VertexAt(ChunkWord(chunk, 16));
  if (!a || !b) return kNextStep;
  SetColours(ChunkWord(chunk, 4));
  const uint32_t normal = ChunkWord(chunk, 8);
  pelLightNormalIndex = normal;
  uint32_t flags = pelState.methodBits;
  if (flags & kDepthTestBit) flags += PEL_POLY_LINE_DEPTH;
  if (pelState.methodBits & kLitVariants) {
    flags |= 0x40 | PEL_POLY_SHADED;
    polygonCentre[0] = Low32((int64_t{a->x} + b->x) / 512);
    polygonCentre[1] = Low32((int64_t{a->y} + b->y) / 512);
    polygonCentre[2] = Low32((int64_t{a->z} + b->z) / 512);
    const int32_t intensity = LightIntensity(normal, LightMode::kFace);
    pelPolygon.shade = static_cast<uintptr_t>(intensity);
    pelPolygon.intensity = static_cast<uint32_t>(intensity);
  }
  _pelrender_function.drawClippedLine(b, a, flags + PEL_POLY_CAMERA_WHOLE);
  return kNextStep;
}

Step RunPoint(uint8_t* chunk) {
  pelVertex* v = VertexAt(ChunkWord(chunk, 8));
  const uint32_t colour = ChunkWord(chunk, 4);
  if (v) pelSubmitPoint(v, pelState.methodBits & kDepthTestBit, colour & 0xFF, colour >> 8);
  return kNextStep;
}

}  // namespace pel
