// What the Plane modules share among themselves: the instance whose handler
// runs, the collision fields of its 3D object, the filling of the behaviour
// table and the conversions of the flight maths.
#pragma once

#include <cstdint>

#include "engine/ai/plane.h"
#include "engine/objects/collision.h"

// The Plane whose handler runs.
inline PlaneData* planeMe() { return static_cast<PlaneData*>(OM_MyData); }

// The previous position of a Plane's (collidable) 3D object.
inline int32_t* planePreviousPosition(PlaneData* d) {
  return reinterpret_cast<CollisionObject*>(d->object3D)->previousPosition;
}
inline int32_t planeBoundingRadius(const PlaneData* d) {
  return reinterpret_cast<const CollisionObject*>(d->object3D)->boundingRadius;
}

extern "C" {
// Fills _planeModes with the behaviours.
void planeFillModes_(void);
}
