// What the Helicopter modules share among themselves: the instance whose
// handler runs, the messages to its controller and the world-position
// helpers of its steps.
#pragma once

#include <cstdint>

#include "engine/ai/heli/helicopter.h"
#include "pel/scene/fixed_point.h"

namespace heli {

inline HelicopterData* Me() { return static_cast<HelicopterData*>(OM_MyData); }
inline GameObject3D& Game(HelicopterData* h) { return h->object->game; }
inline pelObject& Body(HelicopterData* h) { return h->object->game.object; }

// The 3D object an id's Get3DObject slot answers (the null object's dummy
// for a dead id).
inline GameObject3D* Object3DOf(ObjectId id) {
  return reinterpret_cast<GameObject3D*>(OM_Send(id, OMSlot::Get3DObject));
}
inline GameObject3D* MainObject3DOf(ObjectId id) {
  return reinterpret_cast<GameObject3D*>(OM_Send(id, OMSlot::GetMain3DObject));
}

// The climb limit L of a tick (negative): the vertical speed stays within
// [L, -L].
inline int32_t ClimbLimit(int32_t tickLength) { return -(tickLength * 841 / 1024); }

// Sends a slot message to the controller and answers its result.
inline OM_Word Report(HelicopterData* h, int slot, OM_Word a = 0) { return OM_Send(h->controller, slot, a); }

}  // namespace heli
