// Gun projectiles: the `bullet` class. A bullet flies a straight line with a
// drop that grows with its age, damages the first object the collision pass
// reports (once), skips along the ground raising dust, and ends after its
// lifetime; an explosive bullet bursts at its first hit, ground contact or
// end. Visible bullets draw as tracers: a textured streak on a hardware
// device, a fading line of segments on the software device.
#pragma once

#include <cstdint>

#include "engine/objects/collision.h"
#include "engine/units/weapons/weapon_records.h"

extern "C" {

constexpr int32_t BULLET_DEFAULT_LIFETIME = 2048;

// Tracer kinds.
enum : uint8_t { BULLET_TRACER_ORDINARY = 0, BULLET_TRACER_BRIGHT = 1, BULLET_TRACER_LONG_RANGE = 2 };

struct BulletData {
  CollisionObject* object;
  int32_t velocity[3];   // units per 128 ms
  int32_t speed;
  ObjectId shooter;
  int32_t age;
  int32_t spare;
  int32_t damage;        // 0 once spent
  int32_t blastRadius;
  int32_t explosive;
  int32_t lifetime;
  uint8_t longRange;
  uint8_t visible;
};

extern ObjectClass bulletClass;
extern uint16_t bulletClassId;

OM_Word bulletSetup_(OM_Word block, OM_Word fromMission, OM_Word, OM_Word);
OM_Word bulletPostCreate_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word bulletAI_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word bulletCollision_(OM_Word other, OM_Word, OM_Word, OM_Word);
void bulletExplode_(BulletData* bullet);

int32_t bulletTracerCreate_(pelObject* object, va_list* arguments);
void bulletTracerDraw_(pelObject* object);
void bulletTracerDrawBright_(pelObject* object);
void bulletTracerQuad_(pelObject* object);

}  // extern "C"
