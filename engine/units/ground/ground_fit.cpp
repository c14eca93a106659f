// The ground fit of vehicles.
#include "engine/units/ground/ground_fit.h"

#include "pel/fill/terrain.h"
#include "pel/scene/maths.h"

namespace {

int32_t GroundAlong(const pelObject& o, uint16_t heading) {
  int32_t at[3] = {o.x, 0, o.z};
  const uint16_t angles[3] = {0, heading, 0};
  PELPROJECTPOINT(at, angles, GROUND_FIT_REACH);
  return HeightAt(at[0], at[2]);
}

}  // namespace

extern "C" {

void groundFit_(pelObject* object) {
  pelObject& o = *object;
  const int32_t here = HeightAt(o.x, o.z);
  const int32_t ahead = GroundAlong(o, o.yaw);
  const int32_t side = GroundAlong(o, static_cast<uint16_t>(o.yaw + 0x4000));
  // y grows downward: ground rising ahead gives a negative (nose-up) pitch.
  o.pitch = static_cast<uint16_t>(PELATAN(ahead - here, GROUND_FIT_REACH));
  o.roll = static_cast<uint16_t>(PELATAN(here - side, GROUND_FIT_REACH));
  o.y = here;
}

}  // extern "C"
