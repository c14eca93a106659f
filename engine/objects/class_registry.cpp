// The engine's class registry, team relations, armour and mission globals.
#include "engine/objects/class_registry.h"

#include <iterator>

#include "engine/objects/engine_classes.h"

namespace {

// Registration order; a class whose id the engine keeps has its variable.
struct EngineClass {
  ObjectClass* objectClass;
  uint16_t* id;
};
// A row's position becomes its class id when registration starts from an empty class table:
// missileClass gets 0, roadPieceClass 14, ejectorClass 46. A row inserted in the middle shifts the
// id of each class below it.
const EngineClass kEngineClasses[] = {
    {&missileClass, &missileClassId},
    {&bulletClass, &bulletClassId},
    {&ffarClass, &ffarClassId},
    {&landClass, &landClassId},
    {&buildingClass, &buildingClassId},
    {&tranheliClass, &tranheliClassId},
    {&explosionClass, &explosionClassId},
    {&smokegenClass, &smokegenClassId},
    {&fragmentClass, &fragmentClassId},
    {&samClass, &samClassId},
    {&multiClass, &multiClassId},
    {&contrailClass, &contrailClassId},
    {&rocketClass, &rocketClassId},
    {&bombClass, &bombClassId},
    {&roadPieceClass, nullptr},
    {&roadNodeClass, nullptr},
    {&softClass, nullptr},
    {&tankClass, &tankClassId},
    {&detectorClass, nullptr},
    {&tyvShipClass, &tyvShipClassId},
    {&dummyClass, nullptr},
    {&splashClass, &splashClassId},
    {&debrisClass, &debrisClassId},
    {&ilsClass, &ilsClassId},
    {&aaBaseGunClass, &aaBaseGunClassId},
    {&subClass, &subClassId},
    {&tyvBomberClass, &tyvBomberClassId},
    {&radarClass, &radarClassId},
    {&weaponBaseClass, &weaponBaseClassId},
    {&tyvFlakClass, &tyvFlakClassId},
    {&shipGenPointClass, nullptr},
    {&torpedoClass, &torpedoClassId},
    {&bomberFormationClass, &bomberFormationClassId},
    {&planeFormationClass, &planeFormationClassId},
    {&laserDesignatedClass, &laserDesignatedClassId},
    {&runwayPadClass, &runwayPadClassId},
    {&advIlsClass, &advIlsClassId},
    {&trainClass, &trainClassId},
    {&explosion2Class, &explosion2ClassId},
    {&gunPlacementClass, &gunPlacementClassId},
    {&craterClass, &craterClassId},
    {&seaRippleClass, &seaRippleClassId},
    {&collapsingBuildingClass, &collapsingBuildingClassId},
    {&playerPlaneClass, &playerPlaneClassId},
    {&planeClass, &planeClassId},
    {&helicopterClass, &helicopterClassId},
    {&ejectorClass, &ejectorClassId},
};
// Catches a row added or lost, but not two rows swapped, which would exchange their ids without an
// error here.
static_assert(std::size(kEngineClasses) == 47);

MissionGlobals g_missionGlobals;

}  // namespace

extern "C" {

// Zero until classInitTeams_ runs, which reads as every side being friendly to every other.
TeamRelations teamRelations;
GameObject3D* classCurrentObject;

void classInit_(void) {
  for (const EngineClass& c : kEngineClasses) {
    const uint16_t id = OM_CreateClass_(c.objectClass);
    // Classes with a null id pointer are registered all the same; only their id is not kept here.
    if (c.id) *c.id = id;
  }
}

// Rewrites the whole matrix, so alliances made before the call are lost.
void classInitTeams_(void) {
  for (int a = 0; a < TEAM_SIDES; ++a)
    for (int b = 0; b < TEAM_SIDES; ++b) teamRelations[a][b] = a == b ? 0 : 1;
}

int32_t classIsObjectEnemy_(uint8_t a, uint8_t b) {
  // Tested before equality, so sides 40 and 40 count as enemies, and no index past the matrix is
  // ever used.
  if (a >= TEAM_SIDES || b >= TEAM_SIDES) return 1;
  if (a == b) return 0;
  // Reads only a's row: if the two directions differ, the answer depends on the argument order.
  return static_cast<int32_t>(teamRelations[a][b]);
}

void classTeamAlliedTwoWay_(uint8_t a, uint8_t b) {
  if (a >= TEAM_SIDES || b >= TEAM_SIDES) return;
  teamRelations[a][b] = 0;
  teamRelations[b][a] = 0;
}

int32_t classArmourDamage_(int32_t armour, int32_t strength, int32_t amount) {
  // The unsigned subtraction wraps instead of overflowing, and only the low 16 bits are kept as a
  // signed margin. Against armour 0, strength 65536 gives 0 and full damage, while 32768 gives
  // -32768 and none.
  const int16_t margin = static_cast<int16_t>(static_cast<uint32_t>(strength) - static_cast<uint32_t>(armour));
  if (margin >= 0) return amount;
  if (margin == -1) return amount / 2;
  if (margin == -2) return amount / 4;
  return 0;
}

MissionGlobals* missionGetGlobals_(void) { return &g_missionGlobals; }

}  // extern "C"
