// The bullet class and its tracers.
#include "engine/units/weapons/bullet.h"

#include <cstdarg>
#include <cstdlib>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/objects/object_refs.h"
#include "engine/objects/spatial_grid.h"
#include "engine/units/effects/effect_drawing.h"
#include "engine/units/effects/explosion.h"
#include "engine/units/effects/explosion2.h"
#include "engine/units/spawn.h"
#include "engine/units/effects/splash.h"
#include "engine/view/game_view.h"
#include "pel/fill/fill_methods.h"
#include "pel/fill/lines.h"
#include "pel/fill/terrain.h"
#include "pel/io/resources.h"
#include "pel/shape/polygon.h"
#include "pel/shape/vertex.h"

namespace {

constexpr int32_t kBrightBlastRadius = 1000;
// Compared with the camera-space depth of the streak's head, whereas kLineRange limits the world
// distance on x and on z separately.
constexpr int32_t kQuadRange = 70000;
constexpr int32_t kLineRange = 60000;
constexpr int32_t kQuadHalfWidth = 20;

void* tracerTexture;

int32_t UnitExtent(pelObject*) { return 1; }
int32_t LongExtent(pelObject*) { return 600; }

// Indexed by the BULLET_TRACER_ kinds, so the order of the rows must match those constants. The
// first and last rows draw alike and differ only in the extent they report.
pelKindFunctions tracerRows[3] = {
    {bulletTracerCreate_, nullptr, bulletTracerCreate_, nullptr, bulletTracerDraw_, UnitExtent, effects::NoInfo,
     nullptr},
    {bulletTracerCreate_, nullptr, bulletTracerCreate_, nullptr, bulletTracerDrawBright_, UnitExtent,
     effects::NoInfo, nullptr},
    {bulletTracerCreate_, nullptr, bulletTracerCreate_, nullptr, bulletTracerDraw_, LongExtent, effects::NoInfo,
     nullptr},
};

BulletData* Me() { return static_cast<BulletData*>(OM_MyData); }

void InitBulletClass() {
  // The table is initialised first, so the four handlers below replace whatever it puts in their
  // slots.
  OM_InitFunctionTable_(&bulletClass);
  OM_Handler* h = bulletClass.handlers;
  h[OMSlot::Setup] = bulletSetup_;
  h[OMSlot::PostCreate] = bulletPostCreate_;
  h[OMSlot::AI] = bulletAI_;
  h[OMSlot::Collision] = bulletCollision_;
  tracerTexture = PELTEXTURELOAD("alpha@.tga");
}

// The streak a tracer keeps in its angle words (signed).
void Streak(const pelObject* o, int32_t* out) {
  // The angle words are unsigned, so the cast restores the sign: a component of -300 is stored as
  // 65236 and comes back as -300.
  out[0] = static_cast<int16_t>(o->pitch);
  out[1] = static_cast<int16_t>(o->yaw);
  out[2] = static_cast<int16_t>(o->roll);
}

using units::SpawnActive;

// Draws the streak from the bullet backwards, one full-colour segment followed by fading ones,
// each starting where the last ended.
void DrawLines(pelObject* object, bool bright) {
  const BulletData* b = effects::DataOf<BulletData>(object);
  const int32_t* eye = pelState.cameraPosition;
  // The differences are taken in 64 bits, as two far-apart 32-bit coordinates could overflow.
  // Height is not considered.
  if (!b || std::abs(int64_t{eye[0]} - object->x) > kLineRange ||
      std::abs(int64_t{eye[2]} - object->z) > kLineRange)
    return;
  // 64 bits: a fast bullet's speed x age passes 2^31 within its life.
  const int64_t travelled = int64_t{b->speed} * b->age;
  // The streak grows to 14 fading segments as the bullet flies; it stops
  // there, as levels below 0 would wrap into full-strength colours.
  const int32_t fade = travelled < 0x14000000 ? std::max(15 - static_cast<int32_t>(travelled >> 23), 0) : 0;
  int32_t streak[3];
  Streak(object, streak);
  const bool eightBit = rendererBitsPerPixel == 8;
  const uint32_t flags = eightBit ? (PEL_LINE_WORLD | PEL_LINE_SHADED) : PEL_LINE_WORLD;
  int32_t head[3] = {object->x, object->y, object->z};
  int32_t tail[3];
  auto Segment = [&](uint32_t colour) {
    for (int i = 0; i < 3; ++i) tail[i] = head[i] - streak[i];
    const pelLineRecord line = {flags, head, tail, colour, 0};
    PELDRAWLINE(&line);
    // The tail becomes the next head only after the line is drawn, because the record points at
    // both arrays.
    std::memcpy(head, tail, sizeof head);
  };
  Segment(GameView_TracerPixel);
  // With speed 50000 and age 1000 the product shifted by 23 is 5, so fade is 10 and levels 14 to
  // 11 give four fading segments. A bullet just fired has fade 15 and shows none.
  for (int32_t level = 14; level > fade; --level) {
    const uint32_t shade = bright ? 0xFFFFFFu : 0xFFFF10u;
    // In 8-bit modes the colour is the bare level; otherwise the level fills the top four bits, so
    // level 14 in yellow is 0xE0FFFF10.
    Segment(eightBit ? static_cast<uint32_t>(level) : (static_cast<uint32_t>(level) << 28) | shade);
  }
}

}  // namespace

extern "C" {

ObjectClass bulletClass = {
    .name = "bullet", .size = sizeof(BulletData), .flags = OCF_COLLIDABLE, .init = InitBulletClass};
uint16_t bulletClassId = 0xFFFF;

OM_Word bulletSetup_(OM_Word blockWord, OM_Word fromMission, OM_Word, OM_Word) {
  BulletData* b = Me();
  BulletSetupBlock block;
  std::memcpy(&block, reinterpret_cast<const void*>(blockWord), sizeof block);
  // A mission stores its owner as a reference, which has to be turned into an object id; a
  // launcher passes the id itself.
  b->shooter = fromMission ? OM_idGetObjectFromRef_(block.owner) : block.owner;
  GameObject3D& g = b->object->game;
  g.side = static_cast<uint8_t>(block.side);
  b->speed = static_cast<int32_t>(block.speed);
  b->damage = static_cast<int32_t>(block.damage);
  // The damage doubles as blast radius unless the bullet gets the bright tracer further down.
  b->blastRadius = b->damage;
  b->visible = static_cast<uint8_t>(block.drawn);
  b->explosive = static_cast<int32_t>(block.burst);
  g.kind = 0x18;
  pelObject& o = g.object;
  _pelMoveTo(&o, block.position[0], block.position[1], block.position[2]);
  // Previous and current position start out equal, so no path from an old position exists before
  // the first tick.
  std::memcpy(b->object->previousPosition, block.position, sizeof block.position);
  b->age = 0;
  b->spare = 0;
  b->lifetime = block.life < 1 ? BULLET_DEFAULT_LIFETIME : block.life;
  b->longRange = static_cast<uint8_t>(block.cannonLook);
  const uint16_t angles[3] = {static_cast<uint16_t>(block.angles[0]), static_cast<uint16_t>(block.angles[1]),
                              static_cast<uint16_t>(block.angles[2])};
  int32_t v[3] = {0, 0, 0};
  // speed / 10 is units per second, and the further / 8 makes it units per 125 ms, close to the
  // 128 ms that the shift by 7 in bulletAI_ assumes. Speed 80000 gives 1000.
  PELPROJECTPOINT(v, angles, (b->speed / 10) / 8);
  std::memcpy(b->velocity, v, sizeof v);
  // The heading must be in place before the tracer is created, because bulletTracerCreate_
  // computes the streak from it.
  o.pitch = angles[0];
  o.yaw = angles[1];
  o.roll = angles[2];
  if (b->visible) {
    uint8_t kind = BULLET_TRACER_ORDINARY;
    // The cannon look wins when a block asks for both looks.
    if (block.cannonLook)
      kind = BULLET_TRACER_LONG_RANGE;
    else if (block.rocketLook)
      kind = BULLET_TRACER_BRIGHT;
    if (kind == BULLET_TRACER_BRIGHT) b->blastRadius = kBrightBlastRadius;
    // The position is kept across _pelCreateObject and put back afterwards, so the bullet stays at
    // its muzzle point whatever creation does to it.
    const int32_t x = o.x, y = o.y, z = o.z;
    _pelCreateObject(&o, PEL_KIND_CALLER, &tracerRows[kind], b->speed);
    _pelSetRenderMethod(&o, 0x8000);
    _pelMoveTo(&o, x, y, z);
  }
  return 0;
}

// Receives the speed passed to _pelCreateObject and replaces the object's angles with the streak
// vector of one segment. Speed 81920 gives a length of 20 + 2 = 22 units.
int32_t bulletTracerCreate_(pelObject* object, va_list* arguments) {
  const int32_t speed = va_arg(*arguments, int32_t);
  int32_t streak[3] = {0, 0, 0};
  PELPROJECTPOINT(streak, &object->pitch, speed / 4096 + speed / 32768);
  // From here on these words hold no heading. Each component has to fit in 16 signed bits for
  // Streak to read it back.
  object->pitch = static_cast<uint16_t>(streak[0]);
  object->yaw = static_cast<uint16_t>(streak[1]);
  object->roll = static_cast<uint16_t>(streak[2]);
  object->shape = nullptr;
  return 1;
}

// Moves the bullet from the ordinary collision objects to the projectiles, taking it out of the
// first before adding it to the second.
OM_Word bulletPostCreate_(OM_Word, OM_Word, OM_Word, OM_Word) {
  CollisionObject* c = Me()->object;
  colRemoveMe_(c);
  _colAddProjectile(c);
  return 0;
}

// Ages the bullet, ends it when its lifetime is over, and otherwise moves it one tick. An
// explosive bullet that runs out of time bursts where it is.
OM_Word bulletAI_(OM_Word, OM_Word, OM_Word, OM_Word) {
  BulletData* b = Me();
  const int32_t t = OM_TickLength;
  b->age += t;
  if (b->age > b->lifetime) {
    if (b->explosive)
      bulletExplode_(b);
    else
      OM_DelayKillMe_(OM_MyId, 0);
    return 0;
  }
  pelObject& o = b->object->game.object;
  if (b->visible) gridUpdateObject_(&o);
  // Saved before the move, so previous and current position span exactly this tick's path.
  b->object->previousPosition[0] = o.x;
  b->object->previousPosition[1] = o.y;
  b->object->previousPosition[2] = o.z;
  // The product is formed in 64 bits before the shift. Velocity 1000 over a 40 ms tick gives 40000
  // >> 7 = 312 units.
  const int32_t x = o.x + static_cast<int32_t>((int64_t{b->velocity[0]} * t) >> 7);
  // Gravity comes from the age and is never added to the stored velocity. At 800 ms it contributes
  // 100, or 31 more units down in a 40 ms tick.
  const int32_t y = o.y + static_cast<int32_t>((int64_t{(b->age >> 3) + b->velocity[1]} * t) >> 7);
  const int32_t z = o.z + static_cast<int32_t>((int64_t{b->velocity[2]} * t) >> 7);
  _pelMoveTo(&o, x, y, z);
  return 0;
}

OM_Word bulletCollision_(OM_Word otherWord, OM_Word, OM_Word, OM_Word) {
  BulletData* b = Me();
  pelObject& o = b->object->game.object;
  auto* other = reinterpret_cast<GameObject3D*>(otherWord);
  if (!other) {
    const int32_t ground = HeightAt(o.x, o.z);
    // With y pointing down, a ground value at or above o.y numerically means the bullet has not
    // gone below the surface.
    if (ground >= o.y) return 0;
    if (!b->explosive) {
      _pelMoveTo(&o, o.x, ground, o.z);
      // Five of the 16 values pass, and each axis then gains 15 to 30, drawn separately, so the
      // bullet skids off its line.
      if ((PELRND() & 15) > 10)
        for (int32_t& v : b->velocity) v += 30 - static_cast<int32_t>(PELRND() & 15);
      // Half of the contacts raise dust.
      if ((PELRND() & 15) > 7) {
        const SplashBlock dust = {o.x, o.y, o.z, 0, -1000, 0};
        SpawnActive(splashClassId, dust);
      }
    }
    // Ground contact costs seven extra ticks of age, 280 ms at 40 ms a tick, so a bullet on the
    // ground expires much sooner.
    b->age += 7 * OM_TickLength;
    if (b->explosive) bulletExplode_(b);
    return 0;
  }
  // Damage 0 marks a bullet that has already hit something, and the shooter's own object is passed
  // through.
  if (b->damage == 0 || other->owner == b->shooter) return 0;
  const uint8_t kind = other->kind & OBJ_KIND_MASK;
  // Returning here leaves the damage unspent, so the bullet can still hit something behind.
  if (kind == 8 || kind == 10) return 0;
  OM_Send(other->owner, OMSlot::Damage, otherWord, static_cast<OM_Word>(b->damage), 2, b->shooter);
  // Cleared after the message is sent, so one bullet hurts at most one object. A bullet that is
  // not explosive flies on harmlessly until it expires.
  b->damage = 0;
  // One hit in 16 shows the hit effect.
  if ((PELRND() & 15) == 0) {
    const int32_t at[3] = {o.x, o.y, o.z};
    explosion2SpawnBulletHit_(at, b->velocity, 0);
  }
  if (b->explosive) bulletExplode_(b);
  return 0;
}

// Ends the current object through OM_MyId, so it must be called from the bullet's own handlers.
void bulletExplode_(BulletData* b) {
  const pelObject& o = b->object->game.object;
  const ExplosionSpawnBlock blast = {{o.x, o.y, o.z},
                                     static_cast<int16_t>(o.pitch),
                                     static_cast<int16_t>(o.yaw),
                                     static_cast<int16_t>(o.roll),
                                     0,
                                     4,
                                     b->shooter,
                                     b->blastRadius,
                                     b->damage};
  SpawnActive(explosionClassId, blast);
  OM_DelayKillMe_(OM_MyId, 0);
}

void bulletTracerDraw_(pelObject* object) {
  if (_PolygonHardwareOverride)
    bulletTracerQuad_(object);
  else
    DrawLines(object, false);
}

void bulletTracerDrawBright_(pelObject* object) {
  // On the line path the white colour applies only outside 8-bit modes, where lines are drawn by
  // level alone.
  if (_PolygonHardwareOverride)
    bulletTracerQuad_(object);
  else
    DrawLines(object, rendererBitsPerPixel != 8);
}

void bulletTracerQuad_(pelObject* object) {
  if (!tracerTexture) return;
  int32_t streak[3];
  Streak(object, streak);
  const int32_t headWorld[3] = {object->x, object->y, object->z};
  // The quad covers eight streak lengths behind the bullet at once, in place of separate segments.
  const int32_t tailWorld[3] = {object->x - 8 * streak[0], object->y - 8 * streak[1], object->z - 8 * streak[2]};
  int32_t head[3], tail[3];
  effects::ToCamera(headWorld, head);
  effects::ToCamera(tailWorld, tail);
  if (head[2] > kQuadRange) return;
  effects::ShadeOffsetKept kept;
  pelShadeOffset = 0;
  // The quad's width runs across the streak on the screen: perpendicular to
  // it in the camera's x-y plane.
  const double dx = tail[0] - head[0], dy = tail[1] - head[1];
  // The floor of 1 avoids dividing by zero when the streak points straight at the camera. For dx
  // 30 and dy 40 the length is 50 and the offset (-16, 12), which is 20 long.
  const double len = std::max(1.0, std::sqrt(dx * dx + dy * dy));
  const auto ox = static_cast<int32_t>(-dy / len * kQuadHalfWidth);
  const auto oy = static_cast<int32_t>(dx / len * kQuadHalfWidth);
  pelVertex v[4] = {};
  // The corners run round the quad, so the two triangles drawn below share the diagonal from
  // corner 0 to corner 2.
  const int32_t corners[4][3] = {{head[0] + ox, head[1] + oy, head[2]},
                                 {head[0] - ox, head[1] - oy, head[2]},
                                 {tail[0] - ox, tail[1] - oy, tail[2]},
                                 {tail[0] + ox, tail[1] + oy, tail[2]}};
  static const int32_t kTexels[4][2] = {{128, 0}, {159, 0}, {159, 255}, {128, 255}};
  for (int i = 0; i < 4; ++i) {
    v[i].x = corners[i][0];
    v[i].y = corners[i][1];
    v[i].z = corners[i][2];
    // Texel coordinates are passed in 16.16 fixed point. The second one runs from 0 at the head to
    // 255 at the tail.
    v[i].attributes[0] = kTexels[i][0] << 16;
    v[i].attributes[1] = kTexels[i][1] << 16;
  }
  const auto texture = reinterpret_cast<uintptr_t>(tracerTexture);
  _pelDrawPoly(0x200600, texture, 3, &v[0], &v[1], &v[2]);
  _pelDrawPoly(0x200600, texture, 3, &v[0], &v[2], &v[3]);
}

}  // extern "C"
