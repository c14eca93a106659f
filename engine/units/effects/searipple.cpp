// The searipple class: rings emitted at an interval that grow and fade on
// the water, drawn as discs while small and as annuli once wider than the
// ring width.
#include "engine/units/effects/searipple.h"

#include <algorithm>
#include <cstring>

#include "engine/units/effects/effect_drawing.h"
#include "engine/units/unit_neighbours.h"
#include "engine/view/view_neighbours.h"
#include "pel/fill/terrain.h"
#include "pel/io/resources.h"
#include "pel/shape/polygon.h"
#include "pel/shape/vertex.h"

namespace {

// Removing rings at this level keeps the drawn shade between 0 and 14; at 16 the mask in
// searippleDraw_ would wrap it back to 0.
constexpr int32_t kFaded = 15 * 1024;

void* rippleTexture;
// The unit circle in 32 steps of 2047 angle units, then the centre.
int32_t circle[33][3];

int32_t Extent(pelObject* object) {
  const SeaRippleData* s = effects::DataOf<SeaRippleData>(object);
  if (!s) return 0;
  int32_t largest = 0;
  for (int32_t i = 0; i < s->count; ++i) largest = std::max(largest, s->rings[i].radius / 16);
  return largest;
}

pelKindFunctions rippleRow = {effects::Created, nullptr, effects::Created, nullptr,
                              searippleDraw_,   Extent,  effects::NoInfo,  nullptr};

SeaRippleData* Me() { return static_cast<SeaRippleData*>(OM_MyData); }

// Point k is 0 to 31 on the rim or 32 for the centre. The circle values have 15 fraction bits, so
// 16384 at radius 100 gives 50. The product is 64-bit to hold large radii.
void Scaled(const int32_t* water, int32_t k, int32_t radius, int32_t* out) {
  int32_t world[3];
  for (int i = 0; i < 3; ++i)
    world[i] = water[i] + static_cast<int32_t>((int64_t{circle[k][i]} * radius) >> 15);
  effects::ToCamera(world, out);
}

void SetVertex(pelVertex& v, const int32_t* camera, int32_t u, int32_t texV) {
  v = {};
  v.x = camera[0];
  v.y = camera[1];
  v.z = camera[2];
  v.attributes[0] = u << 16;
  v.attributes[1] = texV << 16;
}

void InitSeaRippleClass() {
  OM_InitFunctionTable_(&seaRippleClass);
  OM_Handler* h = seaRippleClass.handlers;
  h[OMSlot::Setup] = searippleSetup_;
  h[OMSlot::AI] = searippleAI_;
  // The last point stands at 31 * 2047 = 63457. The drawing closes the circle by joining it back
  // to point 0.
  for (int32_t k = 0; k < 32; ++k) {
    circle[k][0] = PELSIN(k * 2047);
    circle[k][1] = 0;
    circle[k][2] = PELCOS(k * 2047);
  }
  circle[32][0] = circle[32][1] = circle[32][2] = 0;
  rippleTexture = PELTEXTURELOAD("alpha@.tm");
}

}  // namespace

extern "C" {

ObjectClass seaRippleClass = {
    .name = "searipple", .size = sizeof(SeaRippleData), .flags = OCF_GRID_TRACKED, .init = InitSeaRippleClass};
uint16_t seaRippleClassId = 0xFFFF;

OM_Word searippleSetup_(OM_Word blockWord, OM_Word, OM_Word, OM_Word) {
  SeaRippleData* s = Me();
  SeaRippleBlock block;
  std::memcpy(&block, reinterpret_cast<const void*>(blockWord), sizeof block);
  GameObject3D* o = s->object;
  o->kind = 0x0A;
  // The first ring comes at the first tick.
  s->timer = s->interval = block.interval;
  s->count = 0;
  s->remaining = block.rings;
  // The factors give radii four fraction bits and levels ten, so that slow growth still adds up
  // over short ticks. The AI and the drawing divide by the same factors.
  s->growth = block.growth * 16;
  s->fade = block.fade * 1024;
  s->startRadius = block.startRadius * 16;
  s->width = block.width * 16;
  effects::MakeCustomObject(o, &rippleRow);
  // World y grows downward, so the object sits 100 below the surface. searippleDraw_ takes the 100
  // off again, and the two numbers must stay equal.
  _pelMoveTo(&o->object, block.x, HeightAt(block.x, block.z) + 100, block.z);
  return 0;
}

OM_Word searippleAI_(OM_Word, OM_Word, OM_Word, OM_Word) {
  SeaRippleData* s = Me();
  const int32_t t = OM_TickLength;
  // No ripples are shown at night.
  if (renderer_nightFlag) {
    OM_DelayKillMe_(OM_MyId, 0);
    return 0;
  }
  for (int32_t i = 0; i < s->count;) {
    SeaRippleRing& ring = s->rings[i];
    // A block growth of 200 is stored as 3200, which adds 125 per 40 ms tick, or nearly 8 world
    // units.
    ring.radius += static_cast<int32_t>(int64_t{s->growth} * t / 1024);
    ring.level += static_cast<int32_t>(int64_t{s->fade} * t / 1024);
    if (ring.level >= kFaded) {
      std::memmove(&ring, &ring + 1, static_cast<size_t>(s->count - i - 1) * sizeof ring);
      s->count--;
      // The index stays put, because the next ring has just slid into this place. Stepping on
      // would leave that ring unaged for a tick.
      continue;
    }
    ++i;
  }
  s->timer += t;
  // The comparison is strict and the rest is dropped: an interval of 250 at 40 ms ticks emits
  // every seventh tick, after 280 ms.
  if (s->timer > s->interval) {
    s->timer = 0;
    // A ring that finds ten alive waits for a later interval.
    if (s->count < SEARIPPLE_MAX_RINGS && s->remaining > 0) {
      // Adding the ring after the ageing loop lets it be drawn once at its start radius and level
      // zero.
      s->rings[s->count++] = {s->startRadius, 0};
      s->remaining--;
    }
  }
  // Both counts matter: between two rings none may be alive while more are still to come.
  if (s->count <= 0 && s->remaining <= 0) OM_DelayKillMe_(OM_MyId, 0);
  return 0;
}

// Draws a ring as 32 segments in the plane of the water, with one shade per ring taken from its
// level.
void searippleDraw_(pelObject* object) {
  const SeaRippleData* s = effects::DataOf<SeaRippleData>(object);
  if (!s || !rippleTexture) return;
  effects::ShadeOffsetKept kept;
  effects::SelectColourTable(rendererEffectColourTables.puff[0]);
  const int32_t water[3] = {object->x, object->y - 100, object->z};
  const auto texture = reinterpret_cast<uintptr_t>(rippleTexture);
  for (int32_t i = 0; i < s->count; ++i) {
    const SeaRippleRing& ring = s->rings[i];
    pelShadeOffset = static_cast<uint8_t>((ring.level / 1024) & 15);
    const int32_t outer = ring.radius / 16;
    for (int32_t k = 0; k < 32; ++k) {
      const int32_t n = (k + 1) % 32;
      int32_t a[3], b[3];
      Scaled(water, k, outer, a);
      Scaled(water, n, outer, b);
      pelVertex v[4];
      if (ring.radius > s->width) {
        // Radius and width share the same fraction bits. A radius of 320 with width 176 gives an
        // outer edge at 20 and an inner one at 9.
        const int32_t inner = (ring.radius - s->width) / 16;
        int32_t c[3], d[3];
        Scaled(water, n, inner, c);
        Scaled(water, k, inner, d);
        // The corners run around the quad: outer k, outer n, inner n, inner k. Another order would
        // make its edges cross.
        SetVertex(v[0], a, 74, 118);
        SetVertex(v[1], b, 105, 118);
        SetVertex(v[2], c, 105, 149);
        SetVertex(v[3], d, 74, 149);
        _pelDrawPoly(0x200600, texture, 4, &v[0], &v[1], &v[2], &v[3]);
      } else {
        int32_t c[3];
        // Index 32 is the centre, where the radius has no effect, so the disc is a fan of 32
        // triangles. Its texture point lies in the middle of the patch used for the quads.
        Scaled(water, 32, outer, c);
        SetVertex(v[0], a, 74, 118);
        SetVertex(v[1], b, 105, 118);
        SetVertex(v[2], c, 89, 133);
        _pelDrawPoly(0x200600, texture, 3, &v[0], &v[1], &v[2]);
      }
    }
  }
}

}  // extern "C"
