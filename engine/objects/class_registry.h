// The engine's class registry, the side relations, the armour rule, the
// mission globals and the handlers' shared scratch pointer.
#pragma once

#include "engine/objects/objects.h"
#include "engine/objects/ltm_record.h"

extern "C" {

// Filled by the theatre library right after it is loaded; the engine only
// reads it.
struct MissionGlobals {
  LTMRecord* (*getLTMRecord)(int32_t index);  // the record of a land-texture-map index
  uint32_t* missionStartTime;                 // ms
  // The point list of a route by the handle its objects were handed: {u32
  // count, count x (x, z) i32}, owned by the theatre library; null when none.
  const uint32_t* (*getRoute)(uint32_t handle);
};

// [a][b] is 1 when side a treats side b as an enemy. Sides are the side byte
// of an object's 3D object, 0 to 31.
constexpr int TEAM_SIDES = 32;
typedef uint32_t TeamRelations[TEAM_SIDES][TEAM_SIDES];
PEL_API TeamRelations teamRelations;

// The 3D object a class handler works on; any nested send may overwrite it.
PEL_API GameObject3D* classCurrentObject;

// Registers the engine's classes in their fixed order, so that they hold the
// lowest class ids, and keeps the ids the engine creates objects by.
PEL_API void classInit_(void);
// Every side hostile to every other and friendly to itself.
PEL_API void classInitTeams_(void);
// 1 when either side is 32 or more; 0 for one side; else the matrix entry.
PEL_API int32_t classIsObjectEnemy_(uint8_t a, uint8_t b);
// Makes two sides below 32 friends both ways.
PEL_API void classTeamAlliedTwoWay_(uint8_t a, uint8_t b);
// The damage that gets through armour: all of it when the weapon's strength
// is at least the armour, a half one below, a quarter two below, else none.
PEL_API int32_t classArmourDamage_(int32_t armour, int32_t strength, int32_t amount);
PEL_API MissionGlobals* missionGetGlobals_(void);

}  // extern "C"
