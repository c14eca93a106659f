// The smoke generator: puff ring, emission at a fixed interval (several
// puffs spread along the step when the interval is shorter than the tick),
// drift and rise, and the puff sprites.
#include "engine/units/effects/smokegen.h"

#include <algorithm>
#include <cstring>

#include "engine/objects/object_refs.h"
#include "engine/objects/spatial_grid.h"
#include "engine/units/effects/effect_drawing.h"
#include "engine/units/unit_neighbours.h"
#include "pel/fill/fill_methods.h"
#include "pel/fill/generic_filler.h"
#include "pel/io/resources.h"
#include "pel/shape/projection.h"

namespace {

// Keeps one ring of puffs per emitter and turns it into sprites. Setup clamps the block, gives the
// ring's slots their lifetime and places the first puff in slot 0. Each tick then turns elapsed
// time into a number of new puffs, advances head by that number, and moves and ages the puffs that
// are still alive. Drawing only reads the ring, deriving radius and shade from size, age and
// depth. When the emitter's life is used up, emission stops but the object stays until its last
// puff has expired.
constexpr int32_t kFadeDepth = 1048576;

void* puffTexture;

// Uses the same growth rule as smokegenDraw_, applied to slot 0: size 4 at age 200 gives 54.
int32_t Extent(pelObject* object) {
  const SmokeGenData* s = effects::DataOf<SmokeGenData>(object);
  return s ? s->puffs[0].size + s->puffs[0].age / 4 : 0;
}

pelKindFunctions smokeRow = {effects::Created, nullptr, effects::Created, nullptr,
                             smokegenDraw_,    Extent,  effects::NoInfo,  nullptr};

SmokeGenData* Me() { return static_cast<SmokeGenData*>(OM_MyData); }

void InitSmokegenClass() {
  OM_InitFunctionTable_(&smokegenClass);
  OM_Handler* h = smokegenClass.handlers;
  h[OMSlot::Setup] = smokegenSetup_;
  h[OMSlot::AI] = smokegenAI_;
  puffTexture = PELTEXTURELOAD("alpha@.tm");
}

// Where a new puff goes: the offset turned into the followed object's frame,
// with the emitter moved to the object; else the emitter's own place.
void EmitPoint(SmokeGenData* s, int32_t* out) {
  pelObject& e = s->object->object;
  if (OM_IsLive(s->follow)) {
    if (auto* f = reinterpret_cast<GameObject3D*>(OM_Send(s->follow, OMSlot::GetMain3DObject))) {
      int32_t v[3] = {s->offset[0], s->offset[1], s->offset[2]};
      PELROTATEVECTOR(v, _pelGetWorldMatrix(&f->object));
      out[0] = v[0] + f->object.x;
      out[1] = v[1] + f->object.y;
      out[2] = v[2] + f->object.z;
      // Keeping the emitter on the followed object means that, once that object is gone, the
      // fallback below continues from its last position, without the offset.
      _pelMoveTo(&e, f->object.x, f->object.y, f->object.z);
      return;
    }
  }
  out[0] = e.x;
  out[1] = e.y;
  out[2] = e.z;
}

// The range widens with the emitter's puff size: -1 to 2 below 4, -3 to 4 below 16, otherwise -7
// to 8.
int32_t Drift(int32_t puffSize) {
  const uint32_t r = PELRND();
  if (puffSize < 4) return static_cast<int32_t>(r & 3) - 1;
  if (puffSize < 16) return static_cast<int32_t>(r & 7) - 3;
  return static_cast<int32_t>(r & 15) - 7;
}

// The lower bound of 1 keeps a puff's life usable as a divisor in smokegenDraw_, even for a block
// size of 0 or less.
int16_t Saturate16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, 1, 32767)); }

}  // namespace

extern "C" {

ObjectClass smokegenClass = {
    .name = "smokegen", .size = sizeof(SmokeGenData), .flags = 0, .init = InitSmokegenClass};
uint16_t smokegenClassId = 0xFFFF;

OM_Word smokegenSetup_(OM_Word blockWord, OM_Word fromMission, OM_Word, OM_Word) {
  SmokeGenData* s = Me();
  SmokeGenBlock block;
  std::memcpy(&block, reinterpret_cast<const void*>(blockWord), sizeof block);
  s->follow = fromMission ? OM_idGetObjectFromRef_(block.follow) : block.follow;
  GameObject3D* o = s->object;
  effects::MakeCustomObject(o, &smokeRow);
  // Folded to 0 or 1 because smokegenDraw_ uses it as an array index.
  s->style = static_cast<uint8_t>(block.style) == 0 ? 0 : 1;
  o->kind = 9;
  _pelRotateTo(&o->object, 0, 0, 0);
  _pelMoveTo(&o->object, block.x, block.y, block.z);
  // Blocks can come from mission files: a count or interval below 1 would
  // divide by zero or never end the emission loop.
  s->puffSize = std::max(block.puffSize, 1);
  s->count = std::clamp(block.puffCount, 1, SMOKEGEN_MAX_PUFFS);
  s->interval = std::max(block.interval, 1);
  s->rise = block.rise;
  o->hitPoints = static_cast<int16_t>(block.emitterLife);
  s->head = 0;
  // Starting with a full interval makes the first tick emit at once instead of waiting.
  s->accumulated = s->interval;
  // A puff lives size x interval ms, held at 32767 rather than wrapping.
  const int16_t life = Saturate16(int64_t{block.puffSize} * s->interval);
  std::memset(s->puffs, 0, sizeof s->puffs);
  for (int i = 0; i < s->count; ++i) s->puffs[i].life = life;
  // Copies x, y and z together, and must come before EmitPoint, which reads the offset when an
  // object is followed.
  std::memcpy(s->offset, &block.x, sizeof s->offset);
  int32_t at[3];
  EmitPoint(s, at);
  std::memcpy(s->puffs[0].position, at, sizeof at);
  s->puffs[0].size = static_cast<int16_t>(s->puffSize);
  s->puffs[0].age = 0;
  return 0;
}

OM_Word smokegenAI_(OM_Word, OM_Word, OM_Word, OM_Word) {
  SmokeGenData* s = Me();
  const int32_t t = OM_TickLength;
  auto life = static_cast<uint16_t>(s->object->hitPoints);
  // Life is read as unsigned, so 0xFFFF is the endless mark and not -1. With 40 ms ticks, a life
  // of 40 fails this test: no more time accumulates, so emission ends.
  if (int32_t{life} - t > 0) {
    if (life != SMOKEGEN_ENDLESS) life = static_cast<uint16_t>(life - t);
    s->accumulated += t;
  }
  s->object->hitPoints = static_cast<int16_t>(life);
  int32_t k = 0;
  // The remainder stays for the next tick, so the average rate holds when the interval does not
  // divide the tick.
  while (s->accumulated >= s->interval) {
    s->accumulated -= s->interval;
    ++k;
  }
  const int32_t head0 = s->head;
  if (k > 0) {
    s->head = (head0 + k) % s->count;
    SmokePuff& p = s->puffs[s->head];
    EmitPoint(s, p.position);
    p.size = static_cast<int16_t>(s->puffSize);
    p.age = 0;
    if (k > 1) {
      // Positions are held in sixteenths, in 64 bits, so the division keeps part of the fraction
      // and large coordinates do not overflow. With k = 4 and the previous newest puff 3000 units
      // away, the step is 1000 units, giving puffs at 0, 1000 and 2000 back from the emitter.
      int64_t P[3], Q[3], step[3];
      for (int i = 0; i < 3; ++i) {
        P[i] = int64_t{p.position[i]} * 16;
        Q[i] = int64_t{s->puffs[head0].position[i]} * 16;
        step[i] = (P[i] - Q[i]) / (k - 1);
      }
      for (int32_t j = 0; j <= k - 2; ++j) {
        // The second modulo brings a negative remainder back into the ring: head 1, j 3 and count
        // 16 give -2, then slot 14.
        SmokePuff& q = s->puffs[((s->head - j) % s->count + s->count) % s->count];
        for (int i = 0; i < 3; ++i) q.position[i] = static_cast<int32_t>((P[i] - j * step[i]) >> 4);
        q.size = static_cast<int16_t>(s->puffSize);
        q.age = Saturate16(int64_t{j} * s->interval);
        // Saturate16 never returns 0, so the newest puff's age is set separately.
        if (j == 0) q.age = 0;
      }
    }
  }
  bool live = false;
  for (int i = 0; i < s->count; ++i) {
    SmokePuff& p = s->puffs[i];
    // Tested before ageing, so a puff emitted this tick counts as live at least once.
    if (p.age >= p.life) continue;
    live = true;
    p.position[0] += Drift(s->puffSize);
    p.position[2] += Drift(s->puffSize);
    p.position[1] -= s->rise;
    // No life exceeds 32767, so an age held there still reaches it, whereas a wrapped negative age
    // would revive the puff.
    p.age = static_cast<int16_t>(std::min(int32_t{p.age} + t, 32767));
  }
  gridUpdateObject_(&s->object->object);
  if (!live) OM_DelayKillMe_(OM_MyId, 0);
  return 0;
}

void smokegenDraw_(pelObject* object) {
  const SmokeGenData* s = effects::DataOf<SmokeGenData>(object);
  if (!s || !puffTexture) return;
  effects::ShadeOffsetKept kept;
  effects::SelectColourTable(rendererEffectColourTables.puff[s->style]);
  for (int n = 0; n < s->count; ++n) {
    // Starts one past head, so older puffs are drawn first and the newest last, over them.
    const SmokePuff& p = s->puffs[(s->head + 1 + n) % s->count];
    if (p.life <= 0) continue;
    int32_t camera[3];
    effects::ToCamera(p.position, camera);
    // Also keeps the depth positive for the radius division below.
    if (camera[2] <= 256) continue;
    int32_t screen[3];
    if (!PELPROJECTTOSCREEN(screen, camera)) continue;
    const auto r = static_cast<int32_t>(
        std::max<int64_t>(1, (int64_t{p.size} + p.age / 4) * pelState.focalScaleX / camera[2]));
    // Falls from 16 to 0 over the puff's life: life 400 at age 100 gives 12. An expired puff gives
    // 0 or less and is dropped below, so no separate age test is needed.
    int32_t shade = (p.life - p.age) * 16 / p.life;
    // Beyond the fade depth one shade step is lost per 65536 of depth, so distant puffs vanish
    // gradually.
    if (camera[2] > kFadeDepth) shade -= (camera[2] - kFadeDepth) / 65536;
    shade = std::min(shade, 15);
    if (shade <= 0) continue;
    // Maps shades 1 to 15 onto offsets 0 to 10.
    pelShadeOffset = static_cast<uint8_t>(shade * 2 / 3);
    pelKindPolygon k{};
    k.source = puffTexture;
    k.sourceWidth = 101;
    k.sourceHeight = 101;
    k.column = 153;
    k.row = 153;
    k.width = k.height = 2 * r;
    k.x = screen[0] - r;
    k.y = screen[1] - r;
    k.kind = 12;
    PELDRAWKINDPOLYGON(&k);
  }
}

}  // extern "C"
