// A target class of the jet's weapons tests: a collidable drone that takes
// the damage it is sent off its hit points and dies when they run out.
#pragma once

#include "engine/objects/collision.h"
#include "engine/objects/objects.h"

namespace dronetest {

struct DroneData {
  CollisionObject* object;
};

inline void InstallDrone();
inline ObjectClass droneClass = {
    .name = "Drone", .size = sizeof(DroneData), .flags = OCF_COLLIDABLE | OCF_ZERO_DATA, .init = [] {
      InstallDrone();
    }};
inline void InstallDrone() {
  OM_InitFunctionTable_(&droneClass);
  droneClass.handlers[OMSlot::Damage] = [](OM_Word, OM_Word amount, OM_Word, OM_Word) -> OM_Word {
    GameObject3D* o = OM_Object3DOf(OM_MyData);
    o->hitPoints = static_cast<int16_t>(o->hitPoints - static_cast<int32_t>(amount));
    if (o->hitPoints < 0) OM_DelayKillMe_(OM_MyId, 0);
    return 0;
  };
}

}  // namespace dronetest
