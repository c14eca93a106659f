// The splash class: droplets moved once a tick, drawn as 300-unit streaks.
#include "engine/units/effects/splash.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "engine/objects/spatial_grid.h"
#include "engine/units/effects/effect_drawing.h"
#include "engine/units/unit_neighbours.h"
#include "pel/fill/fill_methods.h"
#include "pel/fill/lines.h"

namespace {

// Throws a fixed set of droplets from one point and draws each as a vertical streak. Setup gives
// every droplet the block's velocity plus a random spread, then creates a custom object at the
// starting point. Each tick moves the droplets in straight lines and requests removal once the
// lifetime has passed. The object itself stays at the starting point, so the draw range is
// measured from there and not from the droplets.
constexpr int32_t kDrawRange = 100000;

// The droplet array handed at creation is kept in the shape word.
int32_t Create(pelObject* object, va_list* arguments) {
  object->shape = va_arg(*arguments, void*);
  return 1;
}
int32_t NoExtent(pelObject*) { return 0; }

pelKindFunctions splashRow = {Create, nullptr, Create, nullptr, splashDraw_, NoExtent, effects::NoInfo, nullptr};

SplashData* Me() { return static_cast<SplashData*>(OM_MyData); }

void InitSplashClass() {
  OM_InitFunctionTable_(&splashClass);
  OM_Handler* h = splashClass.handlers;
  h[OMSlot::Setup] = splashSetup_;
  h[OMSlot::AI] = splashAI_;
}

// A spread of `width` around zero from the top 16 bits of a draw.
int32_t Spread(int32_t width) {
  const auto r = static_cast<int32_t>(PELRND() >> 16);
  return width / 2 - ((r * width) >> 16);
}

}  // namespace

extern "C" {

ObjectClass splashClass = {.name = "Splash", .size = sizeof(SplashData), .flags = 0, .init = InitSplashClass};
uint16_t splashClassId = 0xFFFF;

OM_Word splashSetup_(OM_Word blockWord, OM_Word, OM_Word, OM_Word) {
  SplashData* s = Me();
  SplashBlock block;
  std::memcpy(&block, reinterpret_cast<const void*>(blockWord), sizeof block);
  s->age = 0;
  s->velocity[0] = block.vx;
  s->velocity[1] = block.vy;
  s->velocity[2] = block.vz;
  for (SplashDroplet& d : s->droplets) {
    d.position[0] = block.x;
    d.position[1] = block.y;
    d.position[2] = block.z;
    d.velocity[0] = block.vx + Spread(5000);
    d.velocity[1] = block.vy + Spread(500);
    d.velocity[2] = block.vz + Spread(5000);
  }
  GameObject3D* o = s->object;
  // Create reads this argument back as void*, hence the cast. The pointer leads into the splash's
  // own data, so that data must outlive the object's use of it.
  _pelCreateObject(&o->object, PEL_KIND_CALLER, &splashRow, static_cast<void*>(s->droplets));
  _pelSetRenderMethod(&o->object, 0x8000);
  _pelMoveTo(&o->object, block.x, block.y, block.z);
  gridUpdateObject_(&o->object);
  return 0;
}

OM_Word splashAI_(OM_Word, OM_Word, OM_Word, OM_Word) {
  SplashData* s = Me();
  s->age += OM_TickLength;
  if (s->age > SPLASH_LIFETIME) OM_DelayKillMe_(OM_MyId, 0);
  for (SplashDroplet& d : s->droplets)
    for (int i = 0; i < 3; ++i) d.position[i] += d.velocity[i] / 100;
  gridUpdateObject_(&s->object->object);
  return 0;
}

void splashDraw_(pelObject* object) {
  const SplashData* s = effects::DataOf<SplashData>(object);
  if (!s) return;
  const int32_t* eye = pelState.cameraPosition;
  // Tests x and z separately and ignores height, so the visible area is a square around the
  // camera. The 64-bit difference cannot overflow for positions far apart.
  if (std::abs(int64_t{eye[0]} - object->x) > kDrawRange || std::abs(int64_t{eye[2]} - object->z) > kDrawRange)
    return;
  effects::SelectColourTable(rendererEffectColourTables.puff[0]);
  const uint32_t colour = _PolygonHardwareOverride ? 0xFFFFFFFFu : 2u;
  for (const SplashDroplet& d : s->droplets) {
    // World y grows downward, so adding 300 puts the streak's second end beneath the droplet,
    // whichever way it flies.
    const int32_t below[3] = {d.position[0], d.position[1] + 300, d.position[2]};
    const pelLineRecord line = {PEL_LINE_WORLD | PEL_LINE_SHADED, d.position, below, colour, 0};
    PELDRAWLINE(&line);
  }
}

}  // extern "C"
