// The fragment class.
#include "engine/units/effects/fragment.h"

#include <cstring>

#include "engine/objects/object_refs.h"
#include "engine/units/effects/explosion2.h"
#include "engine/units/effects/searipple.h"
#include "engine/units/spawn.h"
#include "engine/view/render/renderer_links.h"
#include "engine/view/render/shadows.h"
#include "pel/fill/terrain.h"
#include "pel/scene/maths.h"

namespace {

// A bounce that leaves the fragment rising slower than this ends its flight.
constexpr int32_t kRestSpeed = -100;

FragmentData* Me() { return static_cast<FragmentData*>(OM_MyData); }

void InitFragmentClass() {
  OM_InitFunctionTable_(&fragmentClass);
  fragmentClass.handlers[OMSlot::Setup] = fragmentSetup_;
  fragmentClass.handlers[OMSlot::AI] = fragmentAI_;
}

// Rings on the water where the fragment touched it, sized by its extent.
void Ripple(pelObject& o) {
  // With an extent of 40 the single ring starts at radius 20 and is 11 wide. The added 1 keeps the
  // width above zero for tiny shapes.
  const int32_t extent = PELGETMAXEXTENT(&o);
  const SeaRippleBlock ripple = {o.x, o.z, 250, 1, 200, 2, extent / 2, extent / 4 + 1};
  units::SpawnActive(seaRippleClassId, ripple);
}

}  // namespace

extern "C" {

ObjectClass fragmentClass = {
    .name = "fragment", .size = sizeof(FragmentData), .flags = OCF_GRID_TRACKED, .init = InitFragmentClass};
uint16_t fragmentClassId = 0xFFFF;

// The block's flags are taken over whole, so a block with FRAGMENT_AT_REST set starts a fragment
// that does not move.
OM_Word fragmentSetup_(OM_Word blockWord, OM_Word, OM_Word, OM_Word) {
  FragmentData* f = Me();
  FragmentBlock block;
  std::memcpy(&block, reinterpret_cast<const void*>(blockWord), sizeof block);
  pelObject& o = f->object->object;
  _pelMoveTo(&o, block.x, block.y, block.z);
  _pelRotateTo(&o, static_cast<uint16_t>(block.pitch), static_cast<uint16_t>(block.yaw),
               static_cast<uint16_t>(block.roll));
  f->velocity[0] = block.vx;
  f->velocity[1] = block.vy;
  f->velocity[2] = block.vz;
  f->spin[0] = block.spinPitch;
  f->spin[1] = block.spinYaw;
  f->spin[2] = block.spinRoll;
  f->flags = block.flags;
  f->life = block.life;
  f->waterHits = 0;
  // A shape that cannot be loaded leaves a dummy object: the fragment still
  // flies its course unseen.
  const char* shape = OM_p_cGetStringFromRef_(static_cast<int32_t>(block.shape));
  if (!shape || !OM_bSetObjectShape_(&o, shape)) _pelCreateObject(&o, PEL_KIND_DUMMY);
  return 0;
}

OM_Word fragmentAI_(OM_Word, OM_Word, OM_Word, OM_Word) {
  FragmentData* f = Me();
  const int32_t t = OM_TickLength;
  pelObject& o = f->object->object;
  if (!(f->flags & FRAGMENT_AT_REST)) {
    // Spin is added per tick whatever its length, and the cast wraps the angle at 16 bits.
    o.pitch = static_cast<uint16_t>(o.pitch + f->spin[0]);
    o.yaw = static_cast<uint16_t>(o.yaw + f->spin[1]);
    o.roll = static_cast<uint16_t>(o.roll + f->spin[2]);
    int32_t p[3] = {o.x, o.y, o.z};
    for (int i = 0; i < 3; ++i)
      p[i] = static_cast<int32_t>(p[i] + static_cast<int32_t>((int64_t{t} * f->velocity[i]) >> 10));
    const int32_t h = HeightAt(p[0], p[2]);
    // World y grows downward, so positive speed means falling. Without that test a fragment
    // starting below the ground would be caught while still rising out of it.
    if (f->velocity[1] > 0 && p[1] >= h) {
      if (!(f->flags & FRAGMENT_BOUNCES)) {
        // Returning here skips the ripple, the shadow and the life count.
        _pelMoveTo(&o, p[0], p[1], p[2]);
        OM_DelayKillMe_(OM_MyId, 0);
        return 0;
      }
      if (rendererIsSea_(p[0], p[2])) {
        // The object moves before Ripple reads its position; otherwise the ring would appear where
        // the fragment was a tick ago.
        _pelMoveTo(&o, p[0], h, p[2]);
        Ripple(o);
        // The second touch of water ends it; this tick still completes.
        if (++f->waterHits > 1) OM_DelayKillMe_(OM_MyId, 0);
      }
      p[1] = h;
      for (int i = 0; i < 3; ++i) {
        // The shift rounds down. A fall at 201 becomes 100, turns to -100 and rests; one at 202
        // turns to -101 and flies on.
        f->velocity[i] >>= 1;
        f->spin[i] >>= 1;
      }
      f->velocity[1] = -f->velocity[1];
      if (f->velocity[1] >= kRestSpeed) f->flags |= FRAGMENT_AT_REST;
    }
    _pelMoveTo(&o, p[0], p[1], p[2]);
    // Gravity adds 1 to the speed per millisecond. It comes after the move and the bounce, so a
    // bounce at -101 ends a 40 ms tick at -61.
    f->velocity[1] += t;
    // On average one tick in 64 leaves a puff, which drifts upward.
    if ((f->flags & FRAGMENT_SMOKES) && (PELRND() & 63) == 0) {
      const int32_t at[3] = {o.x, o.y, o.z};
      const int32_t rise[3] = {0, -50, 0};
      explosion2SpawnBurst_(at, rise, 0);
    }
  }
  // From here on resting fragments take part too: they keep their shadow and still age.
  if (f->flags & FRAGMENT_SHADOW) AddShadow_(&o, _SunLight);
  f->life -= t;
  if (f->life <= 0) OM_DelayKillMe_(OM_MyId, 0);
  return 0;
}

}  // extern "C"
