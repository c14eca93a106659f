// Particle effects: the `Explosion2` class.
//
// Every fireball, smoke column, burning-wreck trail, flak burst and hit puff
// is one Explosion2 object owning a small array of particles. Other classes
// make effects only through the seven spawn functions below, which choose the
// effect's kind; after set-up every particle is driven by the callbacks
// stored in it. The object draws itself: its 3D object is a custom-kind
// object whose draw callback projects every particle as a screen-aligned
// sprite.
#pragma once

#include <cstdint>

#include "engine/objects/objects.h"
#include "engine/objects/start_services.h"

extern "C" {

// Effect kinds; values above 13 act as 13.
enum Explosion2Kind : int32_t {
  EXPLOSION2_BLAST = 0,
  EXPLOSION2_GROUND_BLAST = 1,
  EXPLOSION2_SMOKE_SMALL = 2,    // smoke columns, kinds 2-4
  EXPLOSION2_SMOKE_MEDIUM = 3,
  EXPLOSION2_SMOKE_LARGE = 4,
  EXPLOSION2_WRECK_1 = 5,        // burning wrecks, kinds 5-7 (scale 1-3)
  EXPLOSION2_WRECK_2 = 6,
  EXPLOSION2_WRECK_3 = 7,
  EXPLOSION2_SHIP_FIRE_3 = 8,    // ship fires, kinds 8-10 (scale 3, 1, 2)
  EXPLOSION2_SHIP_FIRE_1 = 9,
  EXPLOSION2_SHIP_FIRE_2 = 10,
  EXPLOSION2_PUFFS = 11,
  EXPLOSION2_HIT_PUFF = 12,
  EXPLOSION2_FLAK = 13,
};

// Particle spaces.
enum : int32_t {
  PARTICLE_ATTACHED = 0,  // offset in the attached object's frame, scaled and rotated
  PARTICLE_WORLD = 1,     // world position
  PARTICLE_ORIGIN = 2,    // offset from the effect's origin, scaled
};

struct Explosion2Data;
struct Explosion2Particle;
typedef void (*Explosion2ParticleFn)(Explosion2Data* effect, Explosion2Particle* particle);
typedef void (*Explosion2DrawFn)(const Explosion2Particle* particle);

// Positions and sizes in 1/16 units, velocities in 1/16 units per 1024 ms,
// levels and frames x 1024.
struct Explosion2Particle {
  int32_t x, y, z;
  int32_t screenX, screenY, screenSize;  // screenSize -1: too near or behind the camera
  int32_t vx, vy, vz;
  int32_t size;
  int32_t level;
  int32_t life, age;
  int32_t frame;
  int32_t space;
  Explosion2ParticleFn motion, emitter, appearance;
  Explosion2DrawFn draw;
  int32_t dragClass;        // 0-7
  int32_t gravity;          // added to vy per 1024 ms
  int32_t emitInterval, emitTimer;
  int32_t levelRate, levelFloor;
  int32_t growRate, growLimit;
};

struct Explosion2Data {
  GameObject3D* object;
  int32_t count;
  int32_t capacity;          // 0 when the particle array could not be had
  double scale;
  ObjectId attached;         // 0xFFFF none
  int32_t offset[3];
  int32_t radius;            // as the extent callback last found it
  int32_t anchor[3];
  int32_t matrix[9];         // the attached object's world matrix (32768 = 1)
  uint8_t moving;            // kinds 11 and 12
  int32_t position16[3];
  int32_t velocity16[3];
  Explosion2Particle* particles;
};

// The parameter block of the Setup handler.
struct Explosion2SpawnBlock {
  int32_t kind;
  int32_t size;
  ObjectId attached;
  int32_t emitterLife;      // ms, kinds 2-10
  int32_t position[3];
  int32_t velocity[3];      // kinds 11 and 12
};

// Row n (1-100) column i: (0.91 + 0.01 i)^(n / 16), the share of speed a
// particle of drag class i keeps over a tick of n ms.
extern double Explosion2DragTable[101][8];

extern ObjectClass explosion2Class;
extern uint16_t explosion2ClassId;

// The spawn functions; each returns the new effect's id, 0xFFFF when none was
// made. velocity may be null for kinds that do not use it.
ObjectId explosion2Spawn_(const int32_t* position, const int32_t* velocity, int32_t size, int32_t kind);
ObjectId explosion2SpawnBomberDeath_(ObjectId attached, const int32_t* offset, int32_t variant, int32_t emitterLife);
ObjectId explosion2SpawnAircraftDeath_(ObjectId attached, const int32_t* offset, int32_t variant,
                                       int32_t emitterLife);
ObjectId explosion2SpawnShipDeath_(ObjectId attached, const int32_t* offset, int32_t variant, int32_t emitterLife);
ObjectId explosion2SpawnBurst_(const int32_t* position, const int32_t* velocity, int32_t mode);
ObjectId explosion2SpawnBulletHit_(const int32_t* position, const int32_t* velocity, int32_t mode);
ObjectId explosion2SpawnFlak_(const int32_t* position);

// Loads the four fire-frame textures into the record unless it is marked
// loaded.
void explosion2LoadTextures_(Explosion2TextureRecord* record);
// A vector of the length in a random direction (three PELRND draws).
void explosion2RandomVector_(int32_t length, int32_t* out);

// The class's handlers and drawing callbacks.
OM_Word explosion2Setup_(OM_Word block, OM_Word fromMission, OM_Word, OM_Word);
OM_Word explosion2Kill_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word explosion2AI_(OM_Word, OM_Word, OM_Word, OM_Word);
void explosion2Draw_(pelObject* object);
int32_t explosion2Extent_(pelObject* object);

// Particle callbacks.
void particleMove_(Explosion2Data* effect, Explosion2Particle* particle);
void particleMoveDrag_(Explosion2Data* effect, Explosion2Particle* particle);
void particleGrowFade_(Explosion2Data* effect, Explosion2Particle* particle);
void particleAnimate_(Explosion2Data* effect, Explosion2Particle* particle);
void particleEmitEmberPuff_(Explosion2Data* effect, Explosion2Particle* particle);
void particleEmitSmokeLarge_(Explosion2Data* effect, Explosion2Particle* particle);
void particleEmitSmokeMedium_(Explosion2Data* effect, Explosion2Particle* particle);
void particleEmitSmokeSmall_(Explosion2Data* effect, Explosion2Particle* particle);
void particleEmitTrailFire_(Explosion2Data* effect, Explosion2Particle* particle);
void particleEmitRisingFire_(Explosion2Data* effect, Explosion2Particle* particle);
void particleEmitTrailSmoke_(Explosion2Data* effect, Explosion2Particle* particle);
void particleDrawPuff_(const Explosion2Particle* particle);
void particleDrawFire_(const Explosion2Particle* particle);

}  // extern "C"
