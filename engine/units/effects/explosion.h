// Blast damage: the `explosion` class.
//
// A detonating weapon or a dying unit creates one explosion object with an
// ExplosionSpawnBlock, adds it to collision and makes it active. The object is
// a collidable sphere of the blast radius: every object touching it in the
// first tick anything touches it is damaged (its creator excepted), none
// later. It shows as a fireball sprite for about a second and keeps its
// sound going for four.
#pragma once

#include <cstdint>

#include "engine/objects/collision.h"
#include "engine/sound/sound.h"

extern "C" {

// The parameter block of the Setup handler.
struct ExplosionSpawnBlock {
  int32_t position[3];
  int32_t pitch, yaw, roll;  // low 16 bits: the direction of drift
  int32_t speed;             // initial drift speed
  int32_t strength;          // low 16 bits
  uint32_t source;           // credited with the damage; a mission reference when from a mission
  int32_t radius;
  int32_t damage;
};
static_assert(sizeof(ExplosionSpawnBlock) == 44);

struct ExplosionData {
  CollisionObject* object;   // hit points: age in ms; caller data word: frame
  int32_t speed;
  ObjectId source;
  SoundChannel* sound1;
  SoundChannel* sound2;
  int32_t radius;
  int32_t damage;
  int32_t hitAge;            // age of the first contact tick; 1024 until then
  int16_t strength;
  ObjectId owner;            // the creator, spared
  int32_t soundTimer;
};

extern ObjectClass explosionClass;
extern uint16_t explosionClassId;

OM_Word explosionSetup_(OM_Word block, OM_Word fromMission, OM_Word, OM_Word);
OM_Word explosionAI_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word explosionCollision_(OM_Word other, OM_Word, OM_Word, OM_Word);
void explosionDraw_(pelObject* object);
// An empty routine the helicopter crash handlers call.
void explosionNop_(void);

}  // extern "C"
