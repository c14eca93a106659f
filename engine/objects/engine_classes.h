// The engine's own object classes, in the order classInit_ registers them,
// and the class-id variables through which engine code creates their
// objects. Each class module defines its record and variable.
#pragma once

#include "engine/objects/objects.h"

extern "C" {

// These lines only declare; each record and id needs exactly one definition elsewhere, with the
// same type. A declaration whose type disagrees with its definition may still link, so change both
// together. Keep a new entry at its place in the registration order.
extern ObjectClass missileClass; extern uint16_t missileClassId;
extern ObjectClass bulletClass; extern uint16_t bulletClassId;
extern ObjectClass ffarClass; extern uint16_t ffarClassId;
extern ObjectClass landClass; extern uint16_t landClassId;
extern ObjectClass buildingClass; extern uint16_t buildingClassId;
extern ObjectClass tranheliClass; extern uint16_t tranheliClassId;
extern ObjectClass explosionClass; extern uint16_t explosionClassId;
extern ObjectClass smokegenClass; extern uint16_t smokegenClassId;
extern ObjectClass fragmentClass; extern uint16_t fragmentClassId;
extern ObjectClass samClass; extern uint16_t samClassId;
extern ObjectClass multiClass; extern uint16_t multiClassId;
extern ObjectClass contrailClass; extern uint16_t contrailClassId;
extern ObjectClass rocketClass; extern uint16_t rocketClassId;
extern ObjectClass bombClass; extern uint16_t bombClassId;
// This record and the two after it have no id variable declared here, so code that relies on this
// header can refer to the records but has no id to pass on.
extern ObjectClass roadPieceClass;
extern ObjectClass roadNodeClass;
extern ObjectClass softClass;
extern ObjectClass tankClass; extern uint16_t tankClassId;
// Declared without an id variable, unlike its neighbours.
extern ObjectClass detectorClass;
extern ObjectClass tyvShipClass; extern uint16_t tyvShipClassId;
// Also a record alone, with no id variable beside it.
extern ObjectClass dummyClass;
extern ObjectClass splashClass; extern uint16_t splashClassId;
extern ObjectClass debrisClass; extern uint16_t debrisClassId;
extern ObjectClass ilsClass; extern uint16_t ilsClassId;
extern ObjectClass aaBaseGunClass; extern uint16_t aaBaseGunClassId;
extern ObjectClass subClass; extern uint16_t subClassId;
extern ObjectClass tyvBomberClass; extern uint16_t tyvBomberClassId;
extern ObjectClass radarClass; extern uint16_t radarClassId;
extern ObjectClass weaponBaseClass; extern uint16_t weaponBaseClassId;
extern ObjectClass tyvFlakClass; extern uint16_t tyvFlakClassId;
// The last of the six records here that have no id variable; every entry below declares both.
extern ObjectClass shipGenPointClass;
extern ObjectClass torpedoClass; extern uint16_t torpedoClassId;
extern ObjectClass bomberFormationClass; extern uint16_t bomberFormationClassId;
extern ObjectClass planeFormationClass; extern uint16_t planeFormationClassId;
extern ObjectClass laserDesignatedClass; extern uint16_t laserDesignatedClassId;
extern ObjectClass runwayPadClass; extern uint16_t runwayPadClassId;
extern ObjectClass advIlsClass; extern uint16_t advIlsClassId;
extern ObjectClass trainClass; extern uint16_t trainClassId;
// A separate record and id from explosionClass above; the two ids are distinct variables and
// cannot stand in for each other.
extern ObjectClass explosion2Class; extern uint16_t explosion2ClassId;
extern ObjectClass gunPlacementClass; extern uint16_t gunPlacementClassId;
extern ObjectClass craterClass; extern uint16_t craterClassId;
extern ObjectClass seaRippleClass; extern uint16_t seaRippleClassId;
extern ObjectClass collapsingBuildingClass; extern uint16_t collapsingBuildingClassId;
// Has its own record and id, apart from planeClass on the next line, so a comparison with
// planeClassId alone does not cover both.
extern ObjectClass playerPlaneClass; extern uint16_t playerPlaneClassId;
extern ObjectClass planeClass; extern uint16_t planeClassId;
extern ObjectClass helicopterClass; extern uint16_t helicopterClassId;
extern ObjectClass ejectorClass; extern uint16_t ejectorClassId;

}  // extern "C"
