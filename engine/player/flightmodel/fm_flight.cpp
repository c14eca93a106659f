#include "engine/player/flightmodel/fm_flight.h"

#include <cstring>

#include "engine/player/flightmodel/fm_maths.h"
#include "pel/scene/fixed_point.h"

namespace {

constexpr double kCentimetresPerFoot = 30.48;
constexpr double kFeetPerCentimetre = 0.03280839895013124;

int32_t FlatHeight(int32_t, int32_t) { return 0; }

void FlatNormal(const int32_t*, double normal[3]) {
  normal[0] = 0.0;
  normal[1] = 1.0;
  normal[2] = 0.0;
}

// World x and z of a flight-model point (x north, y west, ft).
void WorldXZ(const float position[3], int32_t* x, int32_t* z) {
  *x = fmTrunc_(-kCentimetresPerFoot * position[1]);
  *z = fmTrunc_(kCentimetresPerFoot * position[0]);
}

}  // namespace

const fmTerrain fmFlatGround = {FlatHeight, FlatNormal};

int32_t fmLoadFlight_(fmFlight* f, const char* base) {
  std::memset(&f->inputs, 0, sizeof f->inputs);
  std::memset(&f->state, 0, sizeof f->state);
  f->stepAccumulator = 0;
  f->steppedRollInput = 0;
  fmStepLength = 0.016f;
  fmBasePath = base;
  return aircraftPhysics_(&f->inputs, &f->state, f->record, FM_MODE_LOAD);
}

int32_t fmResetFlight_(fmFlight* f) {
  fmStepLength = 0.016f;
  const int32_t result = aircraftPhysics_(&f->inputs, &f->state, f->record, FM_MODE_RESET);
  fmAfterStep_(f);
  return result;
}

int32_t fmStepTick_(fmFlight* f, int32_t tick) {
  const int32_t pilotRoll = f->inputs.rollInput;
  f->stepAccumulator += tick;
  while (f->stepAccumulator >= 16) {
    if (f->stepAccumulator > 16 && f->stepAccumulator < 32) {
      fmStepLength = static_cast<float>(f->stepAccumulator) / 1024.0f;
      f->stepAccumulator = 0;
    } else {
      fmStepLength = 0.015625f;
      f->stepAccumulator -= 16;
    }
    const int32_t result = aircraftPhysics_(&f->inputs, &f->state, f->record, FM_MODE_STEP);
    if (result != 0) return result;
    fmAfterStep_(f);
    // The roll law writes its aileron command into the input; the pilot's
    // demand goes back for the next step.
    f->steppedRollInput = f->inputs.rollInput;
    f->inputs.rollInput = pilotRoll;
  }
  return 0;
}

void fmAfterStep_(fmFlight* f) {
  AircraftState& s = f->state;
  int32_t x, z;
  WorldXZ(s.position, &x, &z);
  // Standing height of the reference point (world y) and the aircraft's
  // height above it.
  const int32_t standing = f->terrain.heightAt(x, z) - f->wheelHeight;
  // A diverged altitude truncates to the integer indefinite; the sum keeps
  // 32-bit machine arithmetic instead of overflowing.
  const int32_t height = pel::Add32(standing, fmTrunc_(kCentimetresPerFoot * s.position[2]));
  if (height >= 0) {
    f->heightAboveGround = height;
    f->heightAboveGroundFt = static_cast<float>(standing * kFeetPerCentimetre + s.position[2]);
  } else {
    f->heightAboveGround = 0;
    f->heightAboveGroundFt = 0.0f;
    s.position[2] = static_cast<float>(-standing * kFeetPerCentimetre);
  }
  for (fmWheelGround& ground : f->inputs.wheelGround) {
    WorldXZ(ground.wheelPosition, &x, &z);
    const int32_t y = f->terrain.heightAt(x, z);
    ground.groundHeight = static_cast<float>(-y * kFeetPerCentimetre);
    const int32_t point[3] = {x, y, z};
    double n[3];
    f->terrain.normalAt(point, n);
    ground.groundNormal[0] = static_cast<float>(n[2]);
    ground.groundNormal[1] = static_cast<float>(-n[0]);
    ground.groundNormal[2] = static_cast<float>(n[1]);
  }
  aircraftPhysics_(&f->inputs, &f->state, f->record, FM_MODE_AFTER_STEP);
}
