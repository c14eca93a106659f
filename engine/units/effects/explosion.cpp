// The explosion class: a collidable sphere that damages what touches it in
// its first contact tick, drifts and shows as a fireball, and keeps its
// sound going for four seconds.
#include "engine/units/effects/explosion.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/objects/object_refs.h"
#include "engine/objects/spatial_grid.h"
#include "engine/units/effects/effect_drawing.h"
#include "engine/units/effects/explosion2.h"
#include "engine/units/unit_neighbours.h"
#include "engine/units/weapons/weapons.h"
#include "pel/fill/fill_methods.h"
#include "pel/fill/generic_filler.h"
#include "pel/fill/landscape.h"
#include "pel/fill/terrain.h"
#include "pel/shape/projection.h"

namespace {

// Serves both as the last age at which the blast moves and animates and as the starting hitAge, so
// a first contact is accepted up to and including this age. It spans 16 fire frames of 64 ms.
constexpr int32_t kBlastAge = 1024;
constexpr int32_t kSoundTime = 4000;

// The fire frames' textures: entries 4n to 4n + 3 are texture n + 1.
const void* frameTextures[16];

ExplosionData* Me() { return static_cast<ExplosionData*>(OM_MyData); }

int32_t Radius(pelObject* object) {
  const ExplosionData* x = effects::DataOf<ExplosionData>(object);
  return x ? x->radius : 0;
}

pelKindFunctions blastRow = {effects::Created, nullptr, effects::Created, nullptr,
                             explosionDraw_,   Radius,  effects::NoInfo,  nullptr};

// Radii from 10000 up take class 42 without a random draw. Below that, 161 of the 256 low-byte
// values select the first choice, which is 40 for radii under 2000 and 41 for the rest.
uint8_t BlastSoundClass(int32_t radius) {
  if (radius >= 10000) return 42;
  const bool first = (PELRND() & 255) <= 160;
  if (radius < 2000) return first ? 40 : 41;
  return first ? 41 : 40;
}

void InitExplosionClass() {
  OM_InitFunctionTable_(&explosionClass);
  OM_Handler* h = explosionClass.handlers;
  h[OMSlot::Setup] = explosionSetup_;
  h[OMSlot::AI] = explosionAI_;
  h[OMSlot::Collision] = explosionCollision_;
  // The record is shared with the Explosion2 class and the loader returns at once when it is
  // already filled, so either class may initialise first. The loop below copies the handles, so it
  // must come after this call.
  explosion2LoadTextures_(&explosion2Textures);
  for (int i = 0; i < 16; ++i) frameTextures[i] = reinterpret_cast<const void*>(explosion2Textures.textures[i / 4]);
  // The sprite fillers' shade rows: entry k of row r is 128 + r x k.
  for (int r = -16; r <= 16; ++r)
    for (int k = 0; k < 256; ++k) pelProductTable[r + 16][k] = 128 + r * k;
  smRequestSoundClass_(40);
  smRequestSoundClass_(41);
  smRequestSoundClass_(42);
}

}  // namespace

extern "C" {

ObjectClass explosionClass = {
    .name = "explosion", .size = sizeof(ExplosionData), .flags = OCF_COLLIDABLE, .init = InitExplosionClass};
uint16_t explosionClassId = 0xFFFF;

void explosionNop_(void) {}

OM_Word explosionSetup_(OM_Word blockWord, OM_Word fromMission, OM_Word, OM_Word) {
  ExplosionData* x = Me();
  const ObjectId me = OM_MyId;
  const ObjectId sender = OM_SenderId;
  ExplosionSpawnBlock block;
  std::memcpy(&block, reinterpret_cast<const void*>(blockWord), sizeof block);
  CollisionObject* c = x->object;
  c->game.hitPoints = 0;
  c->game.kind = 0x1A;
  effects::MakeCustomObject(&c->game, &blastRow);
  pelObject& o = c->game.object;
  _pelMoveTo(&o, block.position[0], block.position[1], block.position[2]);
  // Previous and current position start equal, so the sphere has no path behind it before its
  // first drift.
  std::memcpy(c->previousPosition, block.position, sizeof c->previousPosition);
  _pelRotateTo(&o, static_cast<uint16_t>(block.pitch), static_cast<uint16_t>(block.yaw),
               static_cast<uint16_t>(block.roll));

  x->hitAge = kBlastAge;
  x->radius = block.radius;
  c->boundingRadius = block.radius;
  x->strength = static_cast<int16_t>(block.strength);
  // The collision handler compares this with the owner of whatever it touches, which is how the
  // creator's own 3D objects are spared.
  x->owner = sender;
  x->damage = block.damage;
  x->speed = block.speed;
  x->source = fromMission ? OM_idGetObjectFromRef_(block.source) : block.source;

  // The sound class is drawn once, so both channels of the pair play the same class.
  const SoundRequest request = {me, BlastSoundClass(block.radius), 0, 1};
  x->sound1 = smCreateSound_(&request);
  x->sound2 = smCreateSound_(&request);
  x->soundTimer = kSoundTime;
  smPlayStereoPair_(x->sound1, x->sound2);
  return 0;
}

OM_Word explosionAI_(OM_Word, OM_Word, OM_Word, OM_Word) {
  ExplosionData* x = Me();
  const int32_t t = OM_TickLength;
  CollisionObject* c = x->object;
  pelObject& o = c->game.object;
  // Age is kept in the 16-bit hit points, so the stored value is capped at 32767 instead of
  // wrapping negative, which would reopen the contact window.
  const int32_t age = c->game.hitPoints + t;
  c->game.hitPoints = static_cast<int16_t>(std::min(age, 32767));
  x->soundTimer -= t;
  if (age > kBlastAge) {
    // A spent blast waits, unseen, for its sound to end.
    if (x->soundTimer < 0) OM_DelayKillMe_(OM_MyId, 0);
    return 0;
  }
  // The 64-bit product keeps a fast blast from overflowing before the division. The speed then
  // loses an eighth each tick, whatever the tick length: 1000 becomes 875, then 765. Integer
  // truncation brings it to exactly 0 in the end, which stops the drift.
  if (x->speed != 0) {
    std::memcpy(c->previousPosition, &o.x, sizeof c->previousPosition);
    const uint16_t angles[3] = {o.pitch, o.yaw, o.roll};
    PELPROJECTPOINT(&o.x, angles, static_cast<int32_t>(int64_t{x->speed} * t / 10240));
    x->speed = x->speed * 7 / 8;
  }
  // The fireball never sinks into the ground.
  const int32_t ground = HeightAt(o.x, o.z);
  if (ground < o.y) o.y = ground;
  const int32_t frame = age / 64;
  o.data = static_cast<uint32_t>(frame);
  gridUpdateObject_(&o);
  // Only a blast less than 16384 units above the ground adds a shadow record. The last argument is
  // 3 at frame 0, peaks at 15 at frame 6 and then drops by two a frame.
  if (o.y > ground - 16384) AddShadowRecord_(&o.x, x->radius, 15 - 2 * std::abs(frame - 6));
  return 0;
}

OM_Word explosionCollision_(OM_Word otherWord, OM_Word, OM_Word, OM_Word) {
  ExplosionData* x = Me();
  auto* other = reinterpret_cast<GameObject3D*>(otherWord);
  if (!other) return 0;
  const int32_t age = x->object->game.hitPoints;
  const uint8_t kind = other->kind & OBJ_KIND_MASK;
  // While hitAge is 1024 each contact passes. If the first comes at age 64, hitAge becomes 64:
  // others in that tick still pass, but age 128 in a later tick is refused. Spared objects return
  // before hitAge is set, so touching one does not use up the contact tick.
  if (age > x->hitAge || other->owner == x->owner || kind == 10 || kind == 8) return 0;
  // Everything touching the sphere in the first contact tick is hit; nothing
  // later. No fall-off inside the radius.
  x->hitAge = age;
  const OM_Word amount = classPassThird_(otherWord, 0, x->damage, 0);
  OM_Send(other->owner, OMSlot::Damage, otherWord, amount, x->strength, x->source);
  return 0;
}

void explosionDraw_(pelObject* object) {
  const ExplosionData* x = effects::DataOf<ExplosionData>(object);
  if (!x) return;
  int32_t camera[3];
  effects::ToCamera(&object->x, camera);
  // This near limit also keeps the depth used as a divisor below well away from zero.
  if (camera[2] < 32) return;
  int32_t screen[3];
  if (!PELPROJECTTOSCREEN(screen, camera)) return;
  const auto half = static_cast<uint32_t>(int64_t{pelState.focalScaleX} * x->radius / camera[2]);
  if (half <= 2) return;
  effects::ShadeOffsetKept kept;
  const int32_t frame = std::clamp(static_cast<int32_t>(object->data), 0, 15);
  effects::SelectColourTable(rendererEffectColourTables.fire);
  pelKindPolygon r{};
  r.source = frameTextures[frame];
  if (!r.source) return;
  r.sourceWidth = 127;
  r.sourceHeight = 126;
  r.width = r.height = static_cast<int32_t>(2 * half);
  r.x = screen[0] - static_cast<int32_t>(half);
  r.y = screen[1] - static_cast<int32_t>(half);
  // Each texture holds a two by two grid of 128-texel cells. Frame 5 uses the second texture,
  // column 128 and row 0.
  r.column = (frame & 1) * 128;
  r.row = ((frame >> 1) & 1) * 128;
  r.kind = rendererBitsPerPixel == 32 || half > 64 ? 3 : 1;
  PELDRAWKINDPOLYGON(&r);
}

}  // extern "C"
