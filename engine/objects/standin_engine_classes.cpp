// Stand-ins for the engine's classes whose modules have not landed yet: each
// is registered with its name, instance size and flags and answers every
// slot with the defaults. A class module that lands removes its lines here.
#include "engine/objects/engine_classes.h"

namespace {

template <ObjectClass* C>
void DefaultHandlers() {
  OM_InitFunctionTable_(C);
}

}  // namespace

#define STANDIN_CLASS(record, className, bytes, classFlags) \
  ObjectClass record = {.name = className, .size = bytes, .flags = classFlags, .init = DefaultHandlers<&record>}

extern "C" {

STANDIN_CLASS(missileClass, "Missile", 100, OCF_COLLIDABLE);
uint16_t missileClassId = 0xFFFF;
STANDIN_CLASS(bulletClass, "bullet", 52, OCF_COLLIDABLE);
uint16_t bulletClassId = 0xFFFF;
STANDIN_CLASS(ffarClass, "FFAR", 24, OCF_COLLIDABLE);
uint16_t ffarClassId = 0xFFFF;
STANDIN_CLASS(landClass, "Land", 36, OCF_COLLIDABLE);
uint16_t landClassId = 0xFFFF;
STANDIN_CLASS(buildingClass, "Building", 4, 0);
uint16_t buildingClassId = 0xFFFF;
STANDIN_CLASS(tranheliClass, "Tranheli", 152, OCF_GRID_TRACKED | OCF_COLLIDABLE);
uint16_t tranheliClassId = 0xFFFF;
STANDIN_CLASS(explosionClass, "explosion", 60, OCF_COLLIDABLE);
uint16_t explosionClassId = 0xFFFF;
STANDIN_CLASS(smokegenClass, "smokegen", 8240, 0);
uint16_t smokegenClassId = 0xFFFF;
STANDIN_CLASS(fragmentClass, "fragment", 40, OCF_GRID_TRACKED);
uint16_t fragmentClassId = 0xFFFF;
STANDIN_CLASS(samClass, "sam", 56, OCF_GRID_TRACKED | OCF_COLLIDABLE);
uint16_t samClassId = 0xFFFF;
STANDIN_CLASS(multiClass, "Multi", 16, OCF_POOLED);
uint16_t multiClassId = 0xFFFF;
STANDIN_CLASS(contrailClass, "contrail", 948, 0);
uint16_t contrailClassId = 0xFFFF;
STANDIN_CLASS(rocketClass, "rocket", 24, OCF_COLLIDABLE);
uint16_t rocketClassId = 0xFFFF;
STANDIN_CLASS(bombClass, "bomb", 136, OCF_COLLIDABLE);
uint16_t bombClassId = 0xFFFF;
STANDIN_CLASS(roadPieceClass, "RoadPiece", 12, OCF_ZERO_DATA | OCF_POOLED);
STANDIN_CLASS(roadNodeClass, "RoadNode", 12, 0);
STANDIN_CLASS(softClass, "Soft", 16, OCF_POOLED);
STANDIN_CLASS(tankClass, "Tank", 308, OCF_GRID_TRACKED | OCF_COLLIDABLE);
uint16_t tankClassId = 0xFFFF;
STANDIN_CLASS(detectorClass, "Detector", 36, OCF_COLLIDABLE);
STANDIN_CLASS(tyvShipClass, "TYVShip", 492, OCF_COLLIDABLE);
uint16_t tyvShipClassId = 0xFFFF;
STANDIN_CLASS(dummyClass, "Dummy", 4, 0);
STANDIN_CLASS(splashClass, "Splash", 260, 0);
uint16_t splashClassId = 0xFFFF;
STANDIN_CLASS(debrisClass, "debris", 40, OCF_COLLIDABLE);
uint16_t debrisClassId = 0xFFFF;
STANDIN_CLASS(ilsClass, "ILS", 52, OCF_COLLIDABLE);
uint16_t ilsClassId = 0xFFFF;
STANDIN_CLASS(aaBaseGunClass, "AA_Base_Gun", 160, OCF_COLLIDABLE);
uint16_t aaBaseGunClassId = 0xFFFF;
STANDIN_CLASS(subClass, "Sub", 40, OCF_COLLIDABLE);
uint16_t subClassId = 0xFFFF;
STANDIN_CLASS(tyvBomberClass, "TyvBomber", 800, OCF_GRID_TRACKED | OCF_COLLIDABLE);
uint16_t tyvBomberClassId = 0xFFFF;
STANDIN_CLASS(radarClass, "Radar", 36, OCF_GRID_TRACKED | OCF_COLLIDABLE);
uint16_t radarClassId = 0xFFFF;
STANDIN_CLASS(weaponBaseClass, "WeaponBase", 88, OCF_GRID_TRACKED | OCF_COLLIDABLE);
uint16_t weaponBaseClassId = 0xFFFF;
STANDIN_CLASS(tyvFlakClass, "TyvFlak", 116, OCF_COLLIDABLE);
uint16_t tyvFlakClassId = 0xFFFF;
STANDIN_CLASS(shipGenPointClass, "ShipGenPoint", 12, OCF_COLLIDABLE);
STANDIN_CLASS(torpedoClass, "torpedo", 32, OCF_COLLIDABLE);
uint16_t torpedoClassId = 0xFFFF;
STANDIN_CLASS(bomberFormationClass, "BomberFormation", 112, OCF_COLLIDABLE);
uint16_t bomberFormationClassId = 0xFFFF;
STANDIN_CLASS(planeFormationClass, "PlaneFormation", 84, OCF_COLLIDABLE);
uint16_t planeFormationClassId = 0xFFFF;
STANDIN_CLASS(laserDesignatedClass, "LaserDesignated", 16, OCF_COLLIDABLE);
uint16_t laserDesignatedClassId = 0xFFFF;
STANDIN_CLASS(runwayPadClass, "Runway Pad", 40, OCF_COLLIDABLE);
uint16_t runwayPadClassId = 0xFFFF;
STANDIN_CLASS(advIlsClass, "AdvILS", 172, OCF_COLLIDABLE);
uint16_t advIlsClassId = 0xFFFF;
STANDIN_CLASS(trainClass, "Train", 144, OCF_GRID_TRACKED | OCF_COLLIDABLE);
uint16_t trainClassId = 0xFFFF;
STANDIN_CLASS(explosion2Class, "Explosion2", 136, OCF_GRID_TRACKED);
uint16_t explosion2ClassId = 0xFFFF;
STANDIN_CLASS(gunPlacementClass, "GunPlacement", 152, OCF_GRID_TRACKED | OCF_COLLIDABLE);
uint16_t gunPlacementClassId = 0xFFFF;
STANDIN_CLASS(craterClass, "crater", 52, OCF_GRID_TRACKED);
uint16_t craterClassId = 0xFFFF;
STANDIN_CLASS(seaRippleClass, "searipple", 116, OCF_GRID_TRACKED);
uint16_t seaRippleClassId = 0xFFFF;
STANDIN_CLASS(collapsingBuildingClass, "CollapsingBuilding", 20, OCF_POOLED);
uint16_t collapsingBuildingClassId = 0xFFFF;
STANDIN_CLASS(playerPlaneClass, "Player_Plane", 6600, OCF_COLLIDABLE);
uint16_t playerPlaneClassId = 0xFFFF;
STANDIN_CLASS(planeClass, "Plane", 1612, OCF_GRID_TRACKED | OCF_COLLIDABLE);
uint16_t planeClassId = 0xFFFF;
STANDIN_CLASS(helicopterClass, "Helicopter", 476, OCF_GRID_TRACKED | OCF_COLLIDABLE);
uint16_t helicopterClassId = 0xFFFF;
STANDIN_CLASS(ejectorClass, "ejector", 40, OCF_COLLIDABLE);
uint16_t ejectorClassId = 0xFFFF;

}  // extern "C"
