// The `Splash` class: the short spray where a bullet strikes the ground. Ten
// droplets leave the impact point with the base velocity plus a random
// spread, drawn as short vertical streaks; the splash goes after 500 ms.
#pragma once

#include <cstdint>

#include "engine/objects/objects.h"

extern "C" {

constexpr int SPLASH_DROPLETS = 10;
constexpr int32_t SPLASH_LIFETIME = 500;

// The parameter block of the Setup handler. Velocities in units per 100 ticks.
struct SplashBlock {
  int32_t x, y, z;
  int32_t vx, vy, vz;
};

struct SplashDroplet {
  int32_t position[3];
  int32_t velocity[3];
};

struct SplashData {
  GameObject3D* object;
  int32_t velocity[3];
  int32_t age;
  SplashDroplet droplets[SPLASH_DROPLETS];
};

extern ObjectClass splashClass;
extern uint16_t splashClassId;

OM_Word splashSetup_(OM_Word block, OM_Word fromMission, OM_Word, OM_Word);
OM_Word splashAI_(OM_Word, OM_Word, OM_Word, OM_Word);
void splashDraw_(pelObject* object);

}  // extern "C"
