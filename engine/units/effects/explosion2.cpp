// The Explosion2 class: set-up of each kind's particle families, the
// per-tick update through the particles' own callbacks, the spawn functions
// and the textures the fire frames share with the blast.
#include "engine/units/effects/explosion2.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/objects/dvector_maths.h"
#include "engine/objects/engine_classes.h"
#include "engine/units/effects/crater.h"
#include "engine/units/effects/effect_drawing.h"
#include "engine/units/effects/explosion2_internal.h"
#include "engine/units/effects/searipple.h"
#include "engine/view/render/renderer_links.h"
#include "pel/fill/terrain.h"
#include "pel/core/memory.h"
#include "pel/io/resources.h"

namespace {

pelKindFunctions effectRow = {effects::Created, nullptr,           effects::Created, nullptr,
                              explosion2Draw_,  explosion2Extent_, effects::NoInfo,  nullptr};

Explosion2Data* Me() { return static_cast<Explosion2Data*>(OM_MyData); }

// The no-object id is ruled out first, so OM_IsLive is never asked about it.
bool Live(ObjectId id) { return id != OM_NO_OBJECT && OM_IsLive(id); }

// What the fire-frame and puff families start from.
Explosion2Particle FireFrame(int32_t life, int32_t size) {
  Explosion2Particle p{};
  p.life = life;
  p.size = size;
  p.growRate = 10240;
  p.growLimit = 15360;
  p.draw = particleDrawFire_;
  return p;
}

// Adds one fireball, one smoke puff and ten embers, which leaves 88 of the 100 slots for particles
// added later. The smoke has the longest life of these, so it keeps the effect object alive after
// the fire and embers are gone.
void Blast(Explosion2Data* e, bool ground) {
  Explosion2Particle fire = FireFrame(1500, 80000);
  fire.space = PARTICLE_ORIGIN;
  fire.vy = -3200;
  fire.motion = particleMove_;
  fire.appearance = particleAnimate_;
  explosion2AddParticle_(e, &fire, nullptr);

  Explosion2Particle smoke{};
  smoke.space = PARTICLE_ORIGIN;
  smoke.life = ground ? 20000 : 10000;
  smoke.vy = -3200;
  smoke.size = ground ? 3200 : 1600;
  smoke.growRate = 80000;
  smoke.growLimit = 160000;
  smoke.level = 10240;
  smoke.levelRate = -256;
  smoke.motion = particleMove_;
  smoke.appearance = particleGrowFade_;
  smoke.draw = particleDrawPuff_;
  explosion2AddParticle_(e, &smoke, nullptr);

  constexpr int32_t kEmberSpeed = 384000;
  for (int i = 0; i < 10; ++i) {
    Explosion2Particle ember{};
    ember.space = PARTICLE_ORIGIN;
    int32_t v[3];
    explosion2RandomVector_(kEmberSpeed, v);
    // A ground blast throws its embers upward.
    if (ground) v[1] = -(std::abs(v[1]) + kEmberSpeed / 2);
    ember.vx = v[0];
    ember.vy = v[1];
    ember.vz = v[2];
    // Picks the drag table column, so embers thrown at the same speed slow down at different rates
    // and spread out.
    ember.dragClass = static_cast<int32_t>(PELRND() & 7);
    ember.life = 1200;
    ember.size = 3200;
    ember.level = 9216;
    ember.gravity = 1600;
    ember.emitInterval = 160;
    ember.emitTimer = OM_TickLength + 1;
    ember.motion = particleMoveDrag_;
    ember.emitter = particleEmitEmberPuff_;
    ember.draw = particleDrawPuff_;
    explosion2AddParticle_(e, &ember, nullptr);
  }
}

// The block is handed over by address and belongs to the caller's frame, so the Setup handler has
// to take what it needs during the send. The object is made active only after it has been set up.
template <typename Block>
void SpawnMark(uint16_t classId, const Block& block) {
  const ObjectId id = _OM_idCreateObject(classId);
  if (id == OM_NO_OBJECT) return;
  OM_Send(id, OMSlot::Setup, reinterpret_cast<OM_Word>(&block), 0);
  _OM_MakeActive(id);
}

// Where a ground blast hit: rings on water, a crater on land when the blast
// is large enough.
void GroundMark(const pelObject& at, int32_t size) {
  if (rendererIsSea_(at.x, at.z)) {
    const SeaRippleBlock ripple = {at.x, at.z, 250, 3, 2000, 3, size / 4, size / 8 + 1};
    SpawnMark(seaRippleClassId, ripple);
  } else if (size / 2 > 50) {
    // Integer halving puts the smallest cratering size at 102, since 101 / 2 is 50 and fails the
    // test. A size of 7500 passes 3750 to the crater.
    const CraterBlock crater = {at.x, at.z, size / 2};
    SpawnMark(craterClassId, crater);
  }
}

// Adds a single emitter with no draw callback, so the column itself consists of what the emitter
// spawns. The variant indexes both tables unchecked and must be 0 to 2; Setup gets it by
// subtracting the first smoke kind from the kind.
void SmokeColumn(Explosion2Data* e, int32_t variant, int32_t emitterLife) {
  static const Explosion2ParticleFn kEmitters[3] = {particleEmitSmokeSmall_, particleEmitSmokeMedium_,
                                                    particleEmitSmokeLarge_};
  static const int32_t kIntervals[3] = {16, 32, 64};
  Explosion2Particle p{};
  p.space = PARTICLE_ATTACHED;
  p.life = emitterLife;
  p.size = 1600;
  p.level = 10240;
  p.emitter = kEmitters[variant];
  p.emitInterval = kIntervals[variant];
  explosion2AddParticle_(e, &p, nullptr);
}

// Both particles live in the attached object's frame and share one lifetime, so flame and smoke
// turn with the wreck and stop emitting together. The flame is drawn itself, while the smoke entry
// has no draw callback and only emits.
void BurningWreck(Explosion2Data* e, int32_t emitterLife) {
  Explosion2Particle fire = FireFrame(emitterLife, 1600);
  fire.space = PARTICLE_ATTACHED;
  fire.appearance = particleAnimate_;
  fire.emitter = particleEmitTrailFire_;
  fire.emitInterval = 1000;
  explosion2AddParticle_(e, &fire, nullptr);
  Explosion2Particle smoke{};
  smoke.space = PARTICLE_ATTACHED;
  smoke.life = emitterLife;
  smoke.emitter = particleEmitTrailSmoke_;
  explosion2AddParticle_(e, &smoke, nullptr);
}

void ShipFire(Explosion2Data* e, int32_t emitterLife) {
  Explosion2Particle fire = FireFrame(emitterLife, 1600);
  // An origin-space offset is not turned by the ship's matrix. The fire still travels with the
  // ship, because the effect's origin is moved each tick.
  fire.space = PARTICLE_ORIGIN;
  fire.appearance = particleAnimate_;
  fire.emitter = particleEmitRisingFire_;
  fire.emitInterval = 1000;
  explosion2AddParticle_(e, &fire, nullptr);
}

void Puffs(Explosion2Data* e, int32_t count, int32_t size) {
  for (int32_t i = 0; i < count; ++i) {
    Explosion2Particle p{};
    p.space = PARTICLE_ORIGIN;
    p.life = 50000;
    p.level = 5120;
    p.size = size;
    p.growRate = 4800;
    p.growLimit = 64000;
    p.levelRate = -409;
    p.vx = (static_cast<int32_t>(PELRND() & 127) - 64) * 16;
    // The random part is 0 to 127, so the upward speed is 6400 to 8432, or 400 to 527 whole units
    // per 1024 ms. Sideways speed stays within 64 units, so puffs mainly rise.
    p.vy = -(static_cast<int32_t>(PELRND() & 127) + 400) * 16;
    p.vz = (static_cast<int32_t>(PELRND() & 127) - 64) * 16;
    p.motion = particleMove_;
    p.appearance = particleGrowFade_;
    p.draw = particleDrawPuff_;
    explosion2AddParticle_(e, &p, nullptr);
  }
}

void Flak(Explosion2Data* e) {
  // Size and growth limit are drawn once, outside the loop, so the five puffs of a burst match
  // each other while bursts differ. Size falls between 2400 and 3408, the limit between 12000 and
  // 16080.
  const int32_t size = static_cast<int32_t>(PELRND() & 63) * 16 + 2400;
  const int32_t growLimit = static_cast<int32_t>(PELRND() & 255) * 16 + 12000;
  for (int i = 0; i < 5; ++i) {
    int32_t at[3];
    // Gives -512 to 496 in sixteenths, a start within 32 units of the burst's centre on each axis
    // before scaling.
    for (int32_t& c : at) c = static_cast<int32_t>(PELRND() & 63) * 16 - 512;
    Explosion2Particle p{};
    p.space = PARTICLE_ORIGIN;
    p.vx = (static_cast<int32_t>(PELRND() & 127) - 64) * 16;
    p.vy = (static_cast<int32_t>(PELRND() & 127) - 64) * 16;
    p.vz = (static_cast<int32_t>(PELRND() & 127) - 64) * 16;
    p.size = size;
    p.growLimit = growLimit;
    p.life = 20000;
    p.level = 7168;
    p.growRate = 16000;
    p.levelRate = -409;
    p.motion = particleMove_;
    p.appearance = particleGrowFade_;
    p.draw = particleDrawPuff_;
    explosion2AddParticle_(e, &p, at);
  }
}

// Refreshes the attached object's matrix and anchor; false when it has no
// 3D object to follow.
bool FollowAttached(Explosion2Data* e) {
  // The attached object answers two messages: its main 3D object supplies the rotation and its 3D
  // object the anchor point. Either may be absent. When the second is, the matrix has already been
  // refreshed but the effect keeps its old position.
  auto* main = reinterpret_cast<GameObject3D*>(OM_Send(e->attached, OMSlot::GetMain3DObject));
  if (!main) return false;
  const int32_t* m = PELGETWORLDMATRIX(&main->object);
  if (m) std::memcpy(e->matrix, m, sizeof e->matrix);
  auto* body = reinterpret_cast<GameObject3D*>(OM_Send(e->attached, OMSlot::Get3DObject));
  if (!body) return false;
  std::memcpy(e->anchor, &body->object.x, sizeof e->anchor);
  // The rotation works in place, so it is done on a copy. Turning e->offset itself would add up
  // the rotation tick after tick.
  int32_t at[3];
  std::memcpy(at, e->offset, sizeof at);
  PELROTATEVECTOR(at, e->matrix);
  _pelMoveTo(&e->object->object, e->anchor[0] + at[0], e->anchor[1] + at[1], e->anchor[2] + at[2]);
  return true;
}

// Setup runs before activation, so the AI handler finds initialised data. The id is returned even
// when Setup has asked for the effect to be killed because its attached object could not be
// followed.
ObjectId SpawnEffect(const Explosion2SpawnBlock& block) {
  const ObjectId id = _OM_idCreateObject(explosion2ClassId);
  if (id == OM_NO_OBJECT) return id;
  OM_Send(id, OMSlot::Setup, reinterpret_cast<OM_Word>(&block), 0);
  _OM_MakeActive(id);
  return id;
}

ObjectId SpawnAt(const int32_t* position, const int32_t* velocity, int32_t size, int32_t kind, int32_t life) {
  Explosion2SpawnBlock block{};
  block.kind = kind;
  block.size = size;
  // The zero fill would leave object id 0 here, and the effect would then try to follow or outlive
  // that object.
  block.attached = OM_NO_OBJECT;
  block.emitterLife = life;
  std::memcpy(block.position, position, sizeof block.position);
  if (velocity) std::memcpy(block.velocity, velocity, sizeof block.velocity);
  return SpawnEffect(block);
}

// For attached effects the block's position holds an offset in the attached object's frame, not a
// world position; a null offset leaves it at zero. The size is only a filler, since the death
// kinds take their scale from a table.
ObjectId SpawnDeath(ObjectId attached, const int32_t* offset, int32_t kind, int32_t emitterLife) {
  if (!Live(attached)) return OM_NO_OBJECT;
  Explosion2SpawnBlock block{};
  block.kind = kind;
  block.size = 1;
  block.attached = attached;
  block.emitterLife = emitterLife;
  if (offset) std::memcpy(block.position, offset, sizeof block.position);
  return SpawnEffect(block);
}

int32_t BurstSize(int32_t mode) { return mode == 0 ? 1 : mode == 2 ? 12 : 6; }

void InitExplosion2Class() {
  OM_InitFunctionTable_(&explosion2Class);
  OM_Handler* h = explosion2Class.handlers;
  h[OMSlot::Setup] = explosion2Setup_;
  h[OMSlot::Kill] = explosion2Kill_;
  h[OMSlot::AI] = explosion2AI_;
  explosion2LoadTextures_(&explosion2Textures);
  explosion2PuffTexture = PELTEXTURELOAD("alpha@.tm");
  // A 16 ms tick gives the base factor itself, so column 0 keeps 0.91 of the speed; over 32 ms it
  // keeps 0.91 squared, about 0.828. Row 0 is left unfilled, and the AI handler clamps the tick
  // length so that it is not selected.
  for (int n = 1; n <= 100; ++n)
    for (int i = 0; i < 8; ++i) Explosion2DragTable[n][i] = std::pow(0.91 + 0.01 * i, n / 16.0);
}

}  // namespace

extern "C" {

// Zero-filled instance data: a Kill before any Setup (a mission torn down at
// once) finds nothing to release.
ObjectClass explosion2Class = {
    .name = "Explosion2", .size = sizeof(Explosion2Data), .flags = OCF_GRID_TRACKED | OCF_ZERO_DATA, .init = InitExplosion2Class};
uint16_t explosion2ClassId = 0xFFFF;

double Explosion2DragTable[101][8];
Explosion2TextureRecord explosion2Textures;
void* explosion2PuffTexture;
const double* explosion2DragRow = Explosion2DragTable[100];

void explosion2LoadTextures_(Explosion2TextureRecord* record) {
  if (record->loaded) return;
  static const char* const kNames[4] = {"Exp1@.tm", "Exp2@.tm", "Exp3@.tm", "Exp4@.tm"};
  for (int i = 0; i < 4; ++i) record->textures[i] = reinterpret_cast<uintptr_t>(PELTEXTURELOAD(kNames[i]));
  record->loaded = 1;
}

void explosion2RandomVector_(int32_t length, int32_t* out) {
  int16_t angles[3];
  for (int16_t& a : angles) a = static_cast<int16_t>(PELRND() - 0x7FFF);
  // The vector starts along the x axis and is turned by the three random angles, so its length
  // stays as asked apart from rounding.
  out[0] = length;
  out[1] = out[2] = 0;
  vectorRotateByAngles_(out, angles);
}

// The position always replaces the model's own x, y and z. New particles go at the end and the
// array never moves or grows, so the AI handler's pointers stay valid when an emitter adds some.
// With capacity 0 the first test also covers a null array.
void explosion2AddParticle_(Explosion2Data* e, const Explosion2Particle* model, const int32_t* position) {
  if (e->count >= e->capacity) return;
  Explosion2Particle& p = e->particles[e->count];
  p = *model;
  p.x = position ? position[0] : 0;
  p.y = position ? position[1] : 0;
  p.z = position ? position[2] : 0;
  if (p.space == PARTICLE_WORLD) {
    const pelObject& o = e->object->object;
    // World particles are stored in sixteenths, so an effect at x 100 contributes 1600. The
    // position argument must already be in sixteenths.
    p.x += o.x * 16;
    p.y += o.y * 16;
    p.z += o.z * 16;
  }
  e->count++;
}

OM_Word explosion2Setup_(OM_Word blockWord, OM_Word, OM_Word, OM_Word) {
  Explosion2Data* e = Me();
  const ObjectId me = OM_MyId;
  Explosion2SpawnBlock block;
  std::memcpy(&block, reinterpret_cast<const void*>(blockWord), sizeof block);
  GameObject3D* o = e->object;
  o->kind = 0x1A;
  o->hitPoints = 0;
  // Cleared before the early return below, so the Kill handler finds no stale array to free when
  // the attached object cannot be followed.
  e->count = e->capacity = 0;
  e->particles = nullptr;
  e->moving = 0;
  e->radius = 0;
  e->scale = 1;
  e->attached = block.attached;
  std::memcpy(e->offset, block.position, sizeof e->offset);
  effects::MakeCustomObject(o, &effectRow);

  // An id that is no longer live falls through to the other branch, which reads the block's
  // position as world coordinates. The id stays in e->attached, so the first AI tick ends the
  // effect.
  if (Live(e->attached)) {
    if (!FollowAttached(e)) {
      OM_DelayKillMe_(me, 0);
      return 0;
    }
  } else {
    _pelMoveTo(&o->object, block.position[0], block.position[1], block.position[2]);
  }

  // The unsigned comparison catches negative kinds as well: -1 becomes a huge value and turns into
  // flak. After this the kind is a valid index for both 14-entry tables.
  const auto kind = static_cast<uint32_t>(block.kind) > EXPLOSION2_FLAK ? EXPLOSION2_FLAK : block.kind;
  static const int32_t kCapacity[14] = {100, 100, 100, 100, 100, 30, 30, 30, 30, 30, 30, 3, 5, 5};
  static const double kScale[14] = {0, 0, 1, 1, 1, 1, 2, 3, 3, 1, 2, 0, 5, 1};
  // A blast of size 7500 has scale 1 and one of 3750 has 0.5. Puffs use the size directly, and the
  // other kinds take a fixed table value, so the zeros at 0, 1 and 11 are not read.
  e->scale = kind <= EXPLOSION2_GROUND_BLAST ? block.size / 7500.0
             : kind == EXPLOSION2_PUFFS      ? static_cast<double>(block.size)
                                             : kScale[kind];
  PELMEMSETAREA(11);
  e->particles = static_cast<Explosion2Particle*>(PELMEMALLOC(kCapacity[kind] * sizeof(Explosion2Particle)));
  // When the allocation fails, capacity 0 makes every add a no-op, the count stays 0 and the first
  // AI tick removes the effect.
  e->capacity = e->particles ? kCapacity[kind] : 0;
  if (kind == EXPLOSION2_PUFFS || kind == EXPLOSION2_HIT_PUFF) {
    e->moving = 1;
    for (int i = 0; i < 3; ++i) {
      // Sixteenths keep slow drift from being lost to truncation. A velocity of 10 becomes 160,
      // which in a 16 ms tick moves 2 sixteenths; in whole units the same step would round to 0.
      e->position16[i] = block.position[i] * 16;
      e->velocity16[i] = block.velocity[i] * 16;
    }
  }

  switch (kind) {
    case EXPLOSION2_BLAST:
      Blast(e, false);
      break;
    case EXPLOSION2_GROUND_BLAST: {
      pelObject& at = o->object;
      // The block's height is ignored: the blast is placed 300 units above the terrain, up being
      // negative. This precedes Blast and GroundMark so that both work from the final position.
      _pelMoveTo(&at, at.x, HeightAt(at.x, at.z) - 300, at.z);
      Blast(e, true);
      GroundMark(at, block.size);
      break;
    }
    case EXPLOSION2_SMOKE_SMALL:
    case EXPLOSION2_SMOKE_MEDIUM:
    case EXPLOSION2_SMOKE_LARGE:
      SmokeColumn(e, kind - EXPLOSION2_SMOKE_SMALL, block.emitterLife);
      break;
    case EXPLOSION2_WRECK_1:
    case EXPLOSION2_WRECK_2:
    case EXPLOSION2_WRECK_3:
      BurningWreck(e, block.emitterLife);
      break;
    case EXPLOSION2_SHIP_FIRE_3:
    case EXPLOSION2_SHIP_FIRE_1:
    case EXPLOSION2_SHIP_FIRE_2:
      ShipFire(e, block.emitterLife);
      break;
    case EXPLOSION2_PUFFS:
      Puffs(e, 3, 80);
      break;
    case EXPLOSION2_HIT_PUFF:
      Puffs(e, 1, 800);
      break;
    default:
      Flak(e);
      break;
  }
  return 0;
}

OM_Word explosion2Kill_(OM_Word, OM_Word, OM_Word, OM_Word) {
  Explosion2Data* e = Me();
  if (e->particles) PELMEMFREE(e->particles);
  // Clearing the pointer and the counts means a repeated Kill frees nothing, and a later add finds
  // no room.
  e->particles = nullptr;
  e->count = e->capacity = 0;
  return 0;
}

OM_Word explosion2AI_(OM_Word, OM_Word, OM_Word, OM_Word) {
  Explosion2Data* e = Me();
  const int32_t t = OM_TickLength;
  // The count is tested at the start of a tick, so an effect whose last particle expires goes in
  // the next one. Losing the attached object ends the effect at once, even with particles still
  // alive.
  if (e->count <= 0 || (e->attached != OM_NO_OBJECT && !Live(e->attached))) {
    OM_DelayKillMe_(OM_MyId, 0);
    return 0;
  }
  if (e->attached != OM_NO_OBJECT) {
    // The result is ignored, so an object that is live but briefly has no 3D object leaves the
    // effect at its last position.
    FollowAttached(e);
  } else if (e->moving) {
    for (int i = 0; i < 3; ++i) e->position16[i] += static_cast<int32_t>(int64_t{e->velocity16[i]} * t / 1024);
    _pelMoveTo(&e->object->object, e->position16[0] >> 4, e->position16[1] >> 4, e->position16[2] >> 4);
  }
  // Has to be set before the loop, since the drag row is shared by all effects and depends on this
  // tick's length. A tick of 250 ms uses row 100.
  explosion2DragRow = Explosion2DragTable[std::clamp(t, 1, 100)];
  // Particles added during the loop lie beyond end and wait for the next tick. With five
  // particles, one emission makes count 6 and leaves end at 5. If another then expires, both drop
  // by one, so the boundary still falls just before the new particle.
  int32_t end = e->count;
  for (int32_t i = 0; i < end;) {
    Explosion2Particle* p = &e->particles[i];
    p->age += t;
    if (p->age > p->life) {
      // Closing the gap keeps the particles in order, and the index is not advanced because the
      // next particle now sits in this slot.
      std::memmove(p, p + 1, static_cast<size_t>(e->count - i - 1) * sizeof *p);
      e->count--;
      end--;
      continue;
    }
    // Motion runs first, so an emitter sees the particle where it is this tick. Any callback may
    // be null, and is then skipped.
    if (p->motion) p->motion(e, p);
    if (p->emitter) p->emitter(e, &e->particles[i]);
    if (p->appearance) e->particles[i].appearance(e, &e->particles[i]);
    ++i;
  }
  return 0;
}

ObjectId explosion2Spawn_(const int32_t* position, const int32_t* velocity, int32_t size, int32_t kind) {
  // The emitter life is 0, which suits kinds that do not read it, such as the two blasts; a smoke
  // emitter made this way would expire in its first tick.
  return SpawnAt(position, velocity, size, kind, 0);
}

ObjectId explosion2SpawnBomberDeath_(ObjectId attached, const int32_t* offset, int32_t variant, int32_t emitterLife) {
  // Variants 0, 1 and 2 select the small, medium and large smoke columns. Other values count as 1.
  const int32_t kind = variant == 0 ? 2 : variant == 2 ? 4 : 3;
  return SpawnDeath(attached, offset, kind, emitterLife);
}

ObjectId explosion2SpawnAircraftDeath_(ObjectId attached, const int32_t* offset, int32_t variant,
                                       int32_t emitterLife) {
  // Variants 1 and 2 give wreck kinds 6 and 7, with scales 2 and 3. Anything else gives kind 5 at
  // scale 1.
  const int32_t kind = variant == 1 ? 6 : variant == 2 ? 7 : 5;
  return SpawnDeath(attached, offset, kind, emitterLife);
}

ObjectId explosion2SpawnShipDeath_(ObjectId attached, const int32_t* offset, int32_t variant, int32_t emitterLife) {
  // The ship kinds are not in order of scale: variant 1 takes kind 10 at scale 2, variant 2 takes
  // kind 8 at scale 3, and the rest take kind 9 at scale 1.
  const int32_t kind = variant == 1 ? 10 : variant == 2 ? 8 : 9;
  return SpawnDeath(attached, offset, kind, emitterLife);
}

ObjectId explosion2SpawnBurst_(const int32_t* position, const int32_t* velocity, int32_t mode) {
  // Here the burst size becomes the effect's scale: 1 for mode 0, 12 for mode 2 and 6 otherwise.
  // The final 1 has no influence, because puffs set their own lifetime.
  return SpawnAt(position, velocity, BurstSize(mode), EXPLOSION2_PUFFS, 1);
}

ObjectId explosion2SpawnBulletHit_(const int32_t* position, const int32_t* velocity, int32_t mode) {
  return SpawnAt(position, velocity, BurstSize(mode), EXPLOSION2_HIT_PUFF, 1);
}

ObjectId explosion2SpawnFlak_(const int32_t* position) {
  // Size 0 does no harm here: flak takes scale 1 from the table and draws its puff sizes at
  // random.
  return SpawnAt(position, nullptr, 0, EXPLOSION2_FLAK, 0);
}

}  // extern "C"
