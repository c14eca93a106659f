// Stand-ins for the Plane's behaviours and its fire control and threat
// handling, until those modules land: the behaviour table holds only the
// transit to the destination (mode 7), and the fire-control and threat steps
// find nothing and do nothing.
#include "engine/ai/plane.h"
#include "engine/ai/plane_internal.h"

namespace {

// Transit: steer toward the destination object.
void Transit() {
  PlaneData* d = planeMe();
  if (!OM_IsLive(d->destination)) return;
  const auto* at = reinterpret_cast<const pelObject*>(OM_Send(d->destination, OMSlot::GetMain3DObject));
  if (!at) return;
  int32_t point[3] = {at->x, at->y, at->z};
  planeSteerToPoint_(point);
}

}  // namespace

extern "C" {

PlaneBehaviour _planeModes[PLANE_MODE_COUNT];

void planeFillModes_(void) {
  for (PlaneBehaviour& b : _planeModes) b = nullptr;
  _planeModes[PLANE_MODE_TRANSIT] = Transit;
}

LockRecord* planeAIHighestThreat_(void) { return nullptr; }

ObjectId planeAIUpdateMissileList_(int32_t* distanceOut) {
  if (distanceOut) *distanceOut = 100000000;
  return OM_NO_OBJECT;
}

void planeMissileAvoid_(ObjectId) {}
void planeFireCounter_(int32_t) {}
void planeAICheckFire_(int32_t) {}
void planeAIUpdateLock_(void) {}
void planeAttackTarget_(void) {}

}  // extern "C"
