// Stand-in for the Plane's transit behaviour until its module lands: mode 7
// steers straight toward the destination object.
#include "engine/ai/plane.h"
#include "engine/ai/plane_internal.h"

extern "C" {

void planeFlyToObject_(void) {
  PlaneData* d = planeMe();
  if (!OM_IsLive(d->destination)) return;
  const auto* at = reinterpret_cast<const pelObject*>(OM_Send(d->destination, OMSlot::GetMain3DObject));
  if (!at) return;
  int32_t point[3] = {at->x, at->y, at->z};
  planeSteerToPoint_(point);
}

}  // extern "C"
