// What the Plane modules share among themselves: the instance whose handler
// runs, the collision fields of its 3D object, the filling of the behaviour
// table, the tests of the ids it keeps and the conversions of the flight
// maths.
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

// A valid id names a live object; an alive one's IsAlive answers non-zero
// as well. The id comes first: the null object answers IsAlive with 1.
inline bool planeValid(ObjectId id) { return id != OM_NO_OBJECT && OM_IsLive(id); }
inline bool planeAlive(ObjectId id) { return planeValid(id) && OM_Send(id, OMSlot::IsAlive) != 0; }

// The main 3D object of an object; null for a dead id.
inline GameObject3D* planeMainObject(ObjectId id) {
  return reinterpret_cast<GameObject3D*>(OM_Send(id, OMSlot::GetMain3DObject));
}

// The difference of two angles as a signed 16-bit value.
inline int32_t planeAngleDiff(int32_t a, int32_t b) { return static_cast<int16_t>(static_cast<uint16_t>(a - b)); }

// A report to the aircraft's formation (the null object when it has none).
inline void planeReport(int32_t code, int32_t argument) {
  OM_Send(planeMe()->formation, OMSlot::FormationOrder, code, argument);
}

extern "C" {
// Fills _planeModes with the behaviours.
void planeFillModes_(void);
}

// The heading rate a load factor allows at a speed, pitch and pitch rate:
// too slow an aircraft, or a load factor that does not exceed the gravity
// and pitch-rate term, turns at 0.
int32_t planeTurnRate(int32_t speed, int32_t loadFactor, int32_t pitch, int32_t pitchRate);
// The speed band of a speed and the height band of a y coordinate of the
// aircraft's type, held to the tables.
int32_t planeSpeedBand(const PlaneType& t, int32_t speed);
int32_t planeHeightBand(const PlaneType& t, int32_t y);
