// The particles of Explosion2 effects: motion, growth and fading, the
// emitters that make smoke, fire and puffs, and the sprites that draw them.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/units/effects/effect_drawing.h"
#include "engine/units/effects/explosion2_internal.h"
#include "engine/units/unit_neighbours.h"
#include "engine/view/view_neighbours.h"
#include "pel/fill/fill_methods.h"
#include "pel/fill/generic_filler.h"
#include "pel/shape/projection.h"

namespace {

// The mask must be a run of low bits, since AND then gives the full range 0 to mask. Callers shift
// it to get signed spreads: (Rnd(255) - 127) * 16 lies between -2032 and 2048.
int32_t Rnd(uint32_t mask) { return static_cast<int32_t>(PELRND() & mask); }

// Turns a rate per 1024 ms into the change for this tick. The product is 64-bit so that a high
// rate cannot overflow, and the quotient truncates toward zero: at 40 ms a rate of 25 gives no
// change at all.
int32_t Step(int32_t rate) { return static_cast<int32_t>(int64_t{rate} * OM_TickLength / 1024); }

bool Live(ObjectId id) { return id != OM_NO_OBJECT && OM_IsLive(id); }

// Adds t to the emitter's timer; true when it is due (the timer restarts).
bool Due(Explosion2Particle* p) {
  // The time past the interval is dropped at the restart, so an emitter makes at most one emission
  // per update however long the tick is.
  p->emitTimer += OM_TickLength;
  if (p->emitTimer < p->emitInterval) return false;
  p->emitTimer = 0;
  return true;
}

// The fields not named here are zero, so the caller must set at least life, level and size. With a
// level of zero, particleGrowFade_ would expire the puff at its first update.
Explosion2Particle Puff() {
  Explosion2Particle c{};
  c.motion = particleMove_;
  c.appearance = particleGrowFade_;
  c.draw = particleDrawPuff_;
  return c;
}

// The emitters fill this by position, and as all fields have the same type the compiler cannot
// notice two swapped values. growLimitMask goes to Rnd and must be a low-bit mask.
struct SmokeSize {
  int32_t size, growRate, growLimitMask, growLimitBase, levelRateBase, riseBase;
};

void EmitSmoke(Explosion2Data* e, const SmokeSize& s) {
  Explosion2Particle c = Puff();
  c.space = PARTICLE_WORLD;
  c.life = 60000;
  c.level = 9216;
  c.size = s.size;
  c.growRate = s.growRate;
  // For large smoke this gives 255 * 16 + 30400 at most, so limits run from 30400 to 34480.
  c.growLimit = Rnd(static_cast<uint32_t>(s.growLimitMask)) * 16 + s.growLimitBase;
  // The rate is negative so that the level falls. From 9216 a puff has faded once it drops below
  // 1024, which takes large smoke about 5.9 s at its slowest rate of -1433.
  c.levelRate = -(s.levelRateBase + Rnd(255));
  c.vx = (Rnd(15) - 8) * 64;
  c.vy = -(s.riseBase + Rnd(255) * 16);
  c.vz = (Rnd(15) - 8) * 64;
  explosion2AddParticle_(e, &c, nullptr);
}

// 0.4 of the attached object's velocity, truncated; zero for a dead object.
void AttachedDrift(ObjectId id, int32_t* out) {
  out[0] = out[1] = out[2] = 0;
  if (!Live(id)) return;
  int32_t direction[3] = {};
  OM_Send(id, OMSlot::MyDirection, reinterpret_cast<OM_Word>(direction));
  const auto speed = static_cast<float>(OM_Send(id, OMSlot::MySpeed));
  for (int i = 0; i < 3; ++i) {
    // A direction component of 32768 at speed 1000 gives v = 100, and so a drift of 40.
    const float v = static_cast<float>(direction[i]) * speed / 327680.0f;
    out[i] = static_cast<int32_t>(0.4f * v);
  }
}

// growRate and growLimit do not concern size here: particleAnimate_ reads them as frame rate and
// last frame. 10240 is ten frames per 1024 ms and 15360 is frame 15, so the animation takes about
// 1.5 s. The caller sets size and velocity.
Explosion2Particle FireChild() {
  Explosion2Particle c{};
  c.space = PARTICLE_ATTACHED;
  c.life = 2000;
  c.growRate = 10240;
  c.growLimit = 15360;
  c.motion = particleMove_;
  c.appearance = particleAnimate_;
  c.draw = particleDrawFire_;
  return c;
}

// The particle's world position by its space; false for an attached-space
// particle of an effect that follows nothing.
bool WorldPosition(const Explosion2Data* e, const Explosion2Particle& p, int32_t* out) {
  const pelObject& o = e->object->object;
  switch (p.space) {
    case PARTICLE_ATTACHED: {
      if (e->attached == OM_NO_OBJECT) return false;
      // Positions carry four fraction bits, which are dropped before scaling: 4800 at scale 2
      // gives 600. Scaling and rotation must come before the object's position is added, as both
      // work about the effect's origin.
      out[0] = static_cast<int32_t>((p.x / 16) * e->scale);
      out[1] = static_cast<int32_t>((p.y / 16) * e->scale);
      out[2] = static_cast<int32_t>((p.z / 16) * e->scale);
      PELROTATEVECTOR(out, e->matrix);
      out[0] += o.x;
      out[1] += o.y;
      out[2] += o.z;
      return true;
    }
    // World particles take neither scale nor origin, so they stay behind when the effect moves on.
    case PARTICLE_WORLD:
      out[0] = p.x / 16;
      out[1] = p.y / 16;
      out[2] = p.z / 16;
      return true;
    // Origin particles follow the effect's position and scale but not its rotation, so upward
    // stays upward when the object turns.
    default:
      out[0] = static_cast<int32_t>((p.x / 16) * e->scale + o.x);
      out[1] = static_cast<int32_t>((p.y / 16) * e->scale + o.y);
      out[2] = static_cast<int32_t>((p.z / 16) * e->scale + o.z);
      return true;
  }
}

// Centres a square sprite on the projected point. The shade offset and the colour table are
// globals that the caller must set first.
void DrawSprite(const Explosion2Particle* p, const void* texture, int32_t size, int32_t column, int32_t row,
                int32_t kind) {
  if (!texture) return;
  pelKindPolygon r{};
  r.source = texture;
  r.sourceWidth = size;
  r.sourceHeight = size;
  r.width = p->screenSize;
  r.height = p->screenSize;
  r.x = p->screenX - p->screenSize / 2;
  r.y = p->screenY - p->screenSize / 2;
  r.column = column;
  r.row = row;
  r.kind = kind;
  PELDRAWKINDPOLYGON(&r);
}

}  // namespace

extern "C" {

void particleMove_(Explosion2Data*, Explosion2Particle* p) {
  p->x += Step(p->vx);
  p->y += Step(p->vy);
  p->z += Step(p->vz);
}

// Gravity is added before the factor, so drag damps it too, and the new velocity moves the
// particle in the same update. With a factor of 0.9 and 100 of gravity per update, the fall
// settles near 900.
void particleMoveDrag_(Explosion2Data*, Explosion2Particle* p) {
  const double f = explosion2DragRow[p->dragClass & 7];
  p->vx = static_cast<int32_t>(p->vx * f);
  p->x += Step(p->vx);
  p->vy = static_cast<int32_t>((p->vy + Step(p->gravity)) * f);
  p->vz = static_cast<int32_t>(p->vz * f);
  p->y += Step(p->vy);
  p->z += Step(p->vz);
}

void particleGrowFade_(Explosion2Data*, Explosion2Particle* p) {
  // The test comes before the step, so size can pass its limit by part of one step: from 4800 in
  // steps of 500 toward 30400 it stops at 30800. The level can likewise end just under its floor.
  if (p->size < p->growLimit) p->size += Step(p->growRate);
  if (p->level > p->levelFloor) p->level += Step(p->levelRate);
  // A particle faded out expires at the next update.
  if ((p->level >> 10) <= 0) p->age = p->life;
}

// Unlike the size in particleGrowFade_, the frame is clamped exactly to its limit and then holds
// there.
void particleAnimate_(Explosion2Data*, Explosion2Particle* p) {
  p->frame = std::min(p->frame + Step(p->growRate), p->growLimit);
}

void particleEmitEmberPuff_(Explosion2Data* e, Explosion2Particle* p) {
  if (!Due(p)) return;
  // The share of life left shrinks the puffs as the ember ages; life must not be zero. At half
  // life a puff starts at 16000, grows by 40000 per 1024 ms and stops near 40000.
  const double r = static_cast<double>(p->life - p->age) / p->life;
  Explosion2Particle c = Puff();
  c.space = PARTICLE_ORIGIN;
  c.life = 60000;
  c.level = 10240;
  c.levelRate = -307;
  c.size = static_cast<int32_t>(2000 * r) * 16;
  c.growLimit = static_cast<int32_t>(5000 * r) * 16;
  c.growRate = static_cast<int32_t>(80000 * r);
  c.vy = -(3200 + Rnd(255) * 16);
  const int32_t at[3] = {p->x, p->y, p->z};
  explosion2AddParticle_(e, &c, at);
}

void particleEmitSmokeLarge_(Explosion2Data* e, Explosion2Particle* p) {
  if (Due(p)) EmitSmoke(e, {4800, 12800, 255, 30400, 1433, 12800});
}

void particleEmitSmokeMedium_(Explosion2Data* e, Explosion2Particle* p) {
  if (Due(p)) EmitSmoke(e, {2400, 16000, 255, 14400, 2867, 12800});
}

// Compared with the larger kinds this smoke rises faster, stays smaller and fades in about 1.5 s.
void particleEmitSmokeSmall_(Explosion2Data* e, Explosion2Particle* p) {
  if (Due(p)) EmitSmoke(e, {2400, 16000, 127, 7200, 5529, 14400});
}

void particleEmitTrailFire_(Explosion2Data* e, Explosion2Particle* p) {
  if (!Due(p)) return;
  // A new interval of 200 to 231 is drawn after the old one has run out, which keeps several
  // emitters from pulsing in step.
  p->emitInterval = 200 + Rnd(31);
  Explosion2Particle c = FireChild();
  c.vx = (Rnd(255) - 127) * 16;
  c.vy = (Rnd(255) - 127) * 16;
  // Attached space is turned by the effect's matrix, so negative z streams out along the object's
  // own axis, not a world axis.
  c.vz = -Rnd(511) * 16;
  c.size = Rnd(255) * 16 + 1600;
  explosion2AddParticle_(e, &c, nullptr);
  // One emission in eight also starts a separate burst, which drifts with part of the object's
  // velocity, or stands still if that object is gone.
  if (Rnd(7) == 0) {
    int32_t drift[3];
    AttachedDrift(e->attached, drift);
    explosion2SpawnBurst_(e->anchor, drift, 1);
  }
}

void particleEmitRisingFire_(Explosion2Data* e, Explosion2Particle* p) {
  if (!Due(p)) return;
  p->emitInterval = 200 + Rnd(31);
  Explosion2Particle c = FireChild();
  c.space = PARTICLE_ORIGIN;
  c.vx = (Rnd(255) - 127) * 16;
  // World y grows downward, so this negative speed makes the flames rise.
  c.vy = -Rnd(511) * 16;
  c.vz = (Rnd(255) - 127) * 16;
  c.size = Rnd(255) * 16 + 1600;
  explosion2AddParticle_(e, &c, nullptr);
  if (Rnd(7) == 0) {
    const int32_t still[3] = {};
    explosion2SpawnBurst_(e->anchor, still, 1);
  }
}

void particleEmitTrailSmoke_(Explosion2Data* e, Explosion2Particle* p) {
  if (!Due(p)) return;
  p->emitInterval = 500 + Rnd(127);
  Explosion2Particle c = Puff();
  c.space = PARTICLE_ATTACHED;
  c.vx = (Rnd(255) - 127) * 16;
  c.vy = (Rnd(255) - 127) * 16;
  c.vz = -Rnd(511) * 16;
  c.growLimit = Rnd(255) * 16 + 6400;
  c.levelRate = -(2867 + Rnd(255));
  c.life = 10000;
  c.level = 9216;
  c.size = 160;
  c.growRate = 8000;
  explosion2AddParticle_(e, &c, nullptr);
}

void particleDrawPuff_(const Explosion2Particle* p) {
  const int32_t level = (p->level / 1024) & 15;
  // A level of 9216 gives shade 9, or 6 with the hardware override, where the scale runs the other
  // way.
  pelShadeOffset = static_cast<uint8_t>(_PolygonHardwareOverride ? 15 - level : level);
  effects::SelectColourTable(rendererEffectColourTables.puff[1]);
  DrawSprite(p, explosion2PuffTexture, 101, 153, 153, 12);
}

void particleDrawFire_(const Explosion2Particle* p) {
  const int32_t n = std::clamp(p->frame / 1024, 0, 15);
  // Sixteen frames lie in four textures of two by two cells. Frame 6 is in texture 1 at column 0,
  // row 128.
  const auto* texture = reinterpret_cast<const void*>(explosion2Textures.textures[n / 4]);
  pelShadeOffset = _PolygonHardwareOverride ? 6 : 9;
  effects::SelectColourTable(rendererEffectColourTables.fire);
  const int32_t kind = rendererBitsPerPixel == 32 || rendererDetail.lights ? 3 : 1;
  DrawSprite(p, texture, 126, (n & 1) * 128, ((n >> 1) & 1) * 128, kind);
}

// Works in two passes: the first projects the particles and stores their screen place and size,
// the second draws from those stored values.
void explosion2Draw_(pelObject* object) {
  Explosion2Data* e = effects::DataOf<Explosion2Data>(object);
  if (!e || (e->attached != OM_NO_OBJECT && !Live(e->attached))) return;
  effects::ShadeOffsetKept kept;
  int32_t centre[3];
  effects::ToCamera(&object->x, centre);
  if (centre[2] <= 0) return;
  const double cameraScale = pelState.focalScaleX * e->scale;
  // The radius comes from the last explosion2Extent_ call. An effect of two pixels or less is
  // skipped, and so is one without particles, whose radius is -1.
  if (static_cast<int64_t>(cameraScale * e->radius / centre[2]) <= 2) return;
  const auto spriteScale = static_cast<int64_t>(cameraScale);
  for (int32_t i = 0; i < e->count; ++i) {
    Explosion2Particle& p = e->particles[i];
    int32_t at[3];
    if (!WorldPosition(e, p, at)) break;
    int32_t camera[3];
    effects::ToCamera(at, camera);
    int32_t screen[3];
    if (camera[2] <= 32 || !PELPROJECTTOSCREEN(screen, camera)) {
      // The negative size makes the second pass skip a particle too near or off the projection;
      // otherwise it would reuse the values of an earlier frame.
      p.screenSize = -1;
      continue;
    }
    p.screenX = screen[0];
    p.screenY = screen[1];
    // A size of 4800 with a sprite scale of 500 at depth 3000 gives 300 * 500 / 3000 = 50 pixels.
    p.screenSize = static_cast<int32_t>(int64_t{p.size / 16} * spriteScale / camera[2]);
  }
  for (int32_t i = 0; i < e->count; ++i) {
    const Explosion2Particle& p = e->particles[i];
    if (p.screenSize > 2 && p.draw) p.draw(&p);
  }
}

int32_t explosion2Extent_(pelObject* object) {
  Explosion2Data* e = effects::DataOf<Explosion2Data>(object);
  if (!e || (e->attached != OM_NO_OBJECT && !Live(e->attached))) return 0;
  int64_t radius = -1;
  for (int32_t i = 0; i < e->count; ++i) {
    const Explosion2Particle& p = e->particles[i];
    int32_t at[3];
    if (!WorldPosition(e, p, at)) continue;
    const int32_t* o = &object->x;
    // The extent is the largest distance along one axis plus half the sprite. Size has four
    // fraction bits, hence 32: a particle 100 away with size 4800 reaches 250.
    for (int a = 0; a < 3; ++a) radius = std::max(radius, std::abs(int64_t{at[a]} - o[a]) + p.size / 32);
  }
  e->radius = static_cast<int32_t>(std::min<int64_t>(radius, INT32_MAX));
  return e->radius;
}

}  // extern "C"
