// The contrail class: a ring of the last 32 points an owner fed, aged while
// the trail is active and drawn as a fading ribbon or, far away, as lines.
#include "engine/units/effects/contrail.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/objects/spatial_grid.h"
#include "engine/units/effects/effect_drawing.h"
#include "engine/units/unit_neighbours.h"
#include "pel/fill/fill_methods.h"
#include "pel/fill/lines.h"
#include "pel/io/resources.h"
#include "pel/shape/polygon.h"
#include "pel/shape/vertex.h"

namespace {

// Parameters waiting for the next trail. The whole class shares them and they serve once:
// contrailSetup_ reads them and puts the defaults back, so a caller has to set them right before
// it creates its own trail.
struct NextTrail {
  int32_t pointsPerSlot = CONTRAIL_DEFAULT_POINTS_PER_SLOT;
  int32_t widthFactor = CONTRAIL_DEFAULT_WIDTH_FACTOR;
  int32_t range = CONTRAIL_RANGE;  // kept, but every trail draws to CONTRAIL_RANGE
};
NextTrail nextTrail;

void* trailTexture;

pelKindFunctions trailRow = {effects::Created, nullptr,          effects::Created, nullptr,
                             contrailDraw_,    contrailExtent_, effects::NoInfo,  nullptr};

ContrailData* Me() { return static_cast<ContrailData*>(OM_MyData); }

// Masking wraps the ring and needs CONTRAIL_POINTS to be a power of two. With head 2 and k 5 the
// difference is -3, and -3 & 31 gives slot 29.
int32_t Slot(int32_t head, int32_t k) { return (head - k) & (CONTRAIL_POINTS - 1); }

bool Drawable(int32_t level) { return level >= 0 && level < 15; }

int32_t Manhattan(const int32_t* a, const int32_t* b) {
  return static_cast<int32_t>(std::min<int64_t>(
      std::abs(int64_t{a[0]} - b[0]) + std::abs(int64_t{a[1]} - b[1]) + std::abs(int64_t{a[2]} - b[2]), INT32_MAX));
}

// The smallest Manhattan distance from the camera to the head, three points
// along the ring and the object.
int32_t DistanceEstimate(const ContrailData* t) {
  const int32_t* camera = pelState.cameraPosition;
  int32_t best = Manhattan(camera, &t->object->object.x);
  // Adding to the head wraps on to the oldest slots, so 2, 12 and 24 stand for the points 30, 20
  // and 8 steps back. A long trail thus still draws when only its tail is near.
  for (int32_t after : {0, 2, 12, 24})
    best = std::min(best, Manhattan(camera, t->points[(t->head + after) & (CONTRAIL_POINTS - 1)]));
  return best;
}

void SetVertex(pelVertex& v, const int32_t* camera, int32_t u, int32_t texV, int32_t opacity) {
  v = {};
  v.x = camera[0];
  v.y = camera[1];
  v.z = camera[2];
  v.attributes[0] = u;
  v.attributes[1] = texV;
  v.attributes[2] = opacity;
}

// One triangle in both windings: the library culls the one facing away, so
// the ribbon shows from either side.
void DrawTwoSided(uint32_t flags, const int32_t* a, const int32_t* b, const int32_t* c, int32_t va, int32_t vb,
                  int32_t vc, int32_t oa, int32_t ob, int32_t oc) {
  pelVertex p[3];
  SetVertex(p[0], a, 0x8F0000, va, oa);
  SetVertex(p[1], b, 0x9F0000, vb, ob);
  SetVertex(p[2], c, 0x808000, vc, oc);
  _pelDrawPoly(flags, reinterpret_cast<uintptr_t>(trailTexture), 3, &p[0], &p[1], &p[2]);
  SetVertex(p[0], a, 0x8F0000, va, oa);
  SetVertex(p[1], b, 0x9F0000, vb, ob);
  SetVertex(p[2], c, 0x808000, vc, oc);
  _pelDrawPoly(flags, reinterpret_cast<uintptr_t>(trailTexture), 3, &p[0], &p[2], &p[1]);
}

void DrawRibbon(ContrailData* t, uint32_t flags) {
  int32_t left[CONTRAIL_POINTS][3], right[CONTRAIL_POINTS][3];
  // Share of the head's width in 256ths. With 8 points per slot it is 32 after the slot's first
  // point and 256 after its eighth, so a new segment widens step by step. contrailSetup_ keeps
  // pointsPerSlot at 1 or more, which this division needs.
  const int32_t growth = (t->pointsPerSlot - t->slotCountdown + 1) * 256 / t->pointsPerSlot;
  for (int32_t k = 0; k < CONTRAIL_POINTS; ++k) {
    const int32_t s = Slot(t->head, k);
    int32_t l[3], r[3];
    for (int i = 0; i < 3; ++i) {
      // The head segment grows as its slot fills.
      const int32_t half = k == 0 ? t->halfWidths[s][i] * growth / 256 : t->halfWidths[s][i];
      l[i] = t->points[s][i] + half;
      r[i] = t->points[s][i] - half;
    }
    effects::ToCamera(l, left[k]);
    effects::ToCamera(r, right[k]);
  }
  effects::SelectColourTable(rendererBitsPerPixel == 8 ? rendererEffectColourTables.shade8
                                                   : rendererEffectColourTables.shade32);
  // Texture coordinate along the trail with 16 fraction bits. It gains 8 texels a segment and goes
  // back to 8 on reaching 256; scroll moves the start by 2 per fed point, which makes the pattern
  // run along the ribbon.
  int32_t v = t->scroll * 65536 + 0x80000;
  for (int32_t k = 0; k + 1 < CONTRAIL_POINTS; ++k) {
    int32_t next = v + 0x80000;
    if (next >= 0x1000000) next = 0x80000;
    const int32_t a = contrailPointLevel_(t, k), b = contrailPointLevel_(t, k + 1);
    if (Drawable(a) && Drawable(b)) {
      pelShadeOffset = static_cast<uint8_t>(a);
      const int32_t oa = (15 - a) << 20, ob = (15 - b) << 20;
      DrawTwoSided(flags, left[k], right[k], left[k + 1], v, v, next, oa, oa, ob);
      DrawTwoSided(flags, right[k], right[k + 1], left[k + 1], v, next, next, oa, ob, ob);
    }
    v = next;
  }
}

void InitContrailClass() {
  OM_InitFunctionTable_(&contrailClass);
  OM_Handler* h = contrailClass.handlers;
  h[OMSlot::Setup] = contrailSetup_;
  h[OMSlot::AI] = contrailAI_;
  h[OMSlot::Get3DObject] = classGetObject3D_;
  h[OMSlot::GetMain3DObject] = classGetMainObject_;
  h[OMSlot::ContrailPoint] = contrailAddPoint_;
  trailTexture = PELTEXTURELOAD("alpha2@.tm");
  nextTrail = {};
}

}  // namespace

extern "C" {

ObjectClass contrailClass = {.name = "contrail", .size = sizeof(ContrailData), .flags = 0, .init = InitContrailClass};
uint16_t contrailClassId = 0xFFFF;

void contrailSetParameters_(int32_t pointsPerSlot, int32_t widthFactor, int32_t range) {
  nextTrail.pointsPerSlot = pointsPerSlot ? pointsPerSlot : CONTRAIL_DEFAULT_POINTS_PER_SLOT;
  nextTrail.widthFactor = widthFactor ? widthFactor : CONTRAIL_DEFAULT_WIDTH_FACTOR;
  nextTrail.range = range ? range : CONTRAIL_RANGE;
}

// Position and age both wear a point down. A fresh 255 gives 15 - 15 = 0 at the head but 15 at 30
// points back, so with levels up to 255 the last two slots stay undrawn.
int32_t contrailPointLevel_(const ContrailData* t, int32_t k) {
  return 15 - t->levels[Slot(t->head, k)] / 16 + k / 2;
}

OM_Word contrailSetup_(OM_Word blockWord, OM_Word, OM_Word, OM_Word) {
  ContrailData* t = Me();
  int32_t first[3];
  std::memcpy(first, reinterpret_cast<const void*>(blockWord), sizeof first);
  GameObject3D* o = t->object;
  o->kind = 9;
  // The whole ring starts at the first point, so that slots not yet fed do not pull the average
  // and the extent in contrailAddPoint_ toward the world origin. Their level 15 divided by 16 is
  // 0, which puts them at step 15 or more and keeps them invisible.
  for (int32_t s = 0; s < CONTRAIL_POINTS; ++s) {
    std::memcpy(t->points[s], first, sizeof first);
    std::memset(t->halfWidths[s], 0, sizeof t->halfWidths[s]);
    t->levels[s] = 15;
  }
  std::memcpy(t->lastPoint, first, sizeof first);
  t->head = t->scroll = t->extent = t->idleTime = t->style = 0;
  t->width = nextTrail.pointsPerSlot * nextTrail.widthFactor;
  t->pointsPerSlot = nextTrail.pointsPerSlot <= 1 ? 1 : nextTrail.pointsPerSlot;
  // The first fed point brings this to 0 and so opens a new slot at once; slot 0 keeps the set-up
  // point.
  t->slotCountdown = 1;
  t->range = CONTRAIL_RANGE;
  effects::MakeCustomObject(o, &trailRow);
  _pelMoveTo(&o->object, first[0], first[1], first[2]);
  gridUpdateObject_(&o->object);
  nextTrail = {};
  return 0;
}

OM_Word contrailAddPoint_(OM_Word pointWord, OM_Word level, OM_Word, OM_Word) {
  ContrailData* t = Me();
  const auto* point = reinterpret_cast<const int32_t*>(pointWord);
  std::memcpy(t->lastPoint, point, sizeof t->lastPoint);
  // Until the countdown runs out, each point overwrites the head slot, so the newest end follows
  // the owner. With 8 points per slot the head moves on at the ninth, and the ring covers up to
  // 256 feeds.
  if (--t->slotCountdown < 1) {
    t->head = (t->head + 1) % CONTRAIL_POINTS;
    t->slotCountdown = t->pointsPerSlot;
  }
  const int32_t half = t->width / 2;
  for (int i = 0; i < 3; ++i) t->halfWidths[t->head][i] = half;
  t->levels[t->head] = static_cast<int32_t>(level);
  std::memcpy(t->points[t->head], point, sizeof t->points[t->head]);

  int64_t sum[3] = {};
  for (int32_t k = 0; k < 4; ++k)
    for (int i = 0; i < 3; ++i) sum[i] += t->points[Slot(t->head, k)][i];
  _pelMoveTo(&t->object->object, static_cast<int32_t>(sum[0] / 4), static_cast<int32_t>(sum[1] / 4),
             static_cast<int32_t>(sum[2] / 4));
  t->scroll = (t->scroll + 2) % 256;

  int32_t low[2] = {INT32_MAX, INT32_MAX}, high[2] = {INT32_MIN, INT32_MIN};
  for (const auto& p : t->points) {
    low[0] = std::min(low[0], p[0]), high[0] = std::max(high[0], p[0]);
    low[1] = std::min(low[1], p[2]), high[1] = std::max(high[1], p[2]);
  }
  // Half the wider of the x and z spans; height does not count. Spans of 3000 and 1000 give 1500,
  // and the widest possible span halves to INT32_MAX, so the cast holds.
  t->extent = static_cast<int32_t>(std::max(int64_t{high[0]} - low[0], int64_t{high[1]} - low[1]) / 2);
  gridUpdateObject_(&t->object->object);
  t->idleTime = 0;
  return 1;
}

OM_Word contrailAI_(OM_Word, OM_Word, OM_Word, OM_Word) {
  ContrailData* t = Me();
  // This takes off 128 levels in 1024 ms: 5 in a 40 ms tick, nothing in a tick under 8 ms. A point
  // fed at 255 falls to 15 and out of sight after 1920 ms, before the idle limit removes the
  // trail.
  const int32_t fade = OM_TickLength * 128 / 1024;
  for (int32_t& level : t->levels) level -= fade;
  t->idleTime += OM_TickLength;
  if (t->idleTime > CONTRAIL_IDLE_LIMIT)
    OM_DelayKillMe_(OM_MyId, 0);
  else
    gridUpdateObject_(&t->object->object);
  return 0;
}

void contrailDraw_(pelObject* object) {
  ContrailData* t = effects::DataOf<ContrailData>(object);
  if (!t) return;
  effects::ShadeOffsetKept kept;
  const int32_t glide = glideTextureType;
  // The drawing below runs with type 0 and the old value goes back at the end, so a return added
  // in between would leave it changed.
  glideTextureType = 0;
  const int32_t distance = DistanceEstimate(t);
  if (distance <= t->range) {
    // The ribbon gives way to lines beyond 512 times the width: 131072 for the default 256, 8192
    // for a trail 16 wide.
    if (int64_t{distance} > (int64_t{t->width} << 16) / 128)
      contrailDrawLines_(t);
    else
      DrawRibbon(t, _PolygonHardwareOverride ? 0x201200 : 0x200600);
  }
  glideTextureType = glide;
}

void contrailDrawLines_(ContrailData* t) {
  int32_t camera[CONTRAIL_POINTS][3];
  for (int32_t k = 0; k < CONTRAIL_POINTS; ++k) effects::ToCamera(t->points[Slot(t->head, k)], camera[k]);
  for (int32_t k = 0; k + 1 < CONTRAIL_POINTS; ++k) {
    // Only the newer end is tested, so unlike the ribbon a line may run on to a point that has
    // itself faded out.
    const int32_t level = contrailPointLevel_(t, k);
    if (!Drawable(level)) continue;
    const uint32_t colour = _PolygonHardwareOverride ? (static_cast<uint32_t>(15 - level) << 28) | 0xFFFFFFu
                                                     : static_cast<uint32_t>(15 - level);
    const pelLineRecord line = {0x200200, camera[k], camera[k + 1], colour, 0};
    PELDRAWLINE(&line);
  }
}

int32_t contrailExtent_(pelObject* object) {
  const ContrailData* t = effects::DataOf<ContrailData>(object);
  return t ? t->extent : 0;
}

}  // extern "C"
