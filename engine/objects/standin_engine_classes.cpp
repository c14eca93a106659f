// Stand-ins for the engine's classes whose modules have not landed yet: each
// is registered with its name, instance size and flags and answers every
// slot with the defaults. A class module that lands removes its line here.
#include "engine/objects/engine_classes.h"

#include <cstring>

namespace {

template <ObjectClass* C>
void DefaultHandlers() {
  OM_InitFunctionTable_(C);
}

// A building or a dummy point stands where the first three words of its
// block put it, so that objects that fly or drive to one find it there.
OM_Word PlaceSetup(OM_Word block, OM_Word, OM_Word, OM_Word) {
  int32_t at[3] = {};
  if (block) std::memcpy(at, reinterpret_cast<const void*>(block), sizeof at);
  pelObject& o = OM_Object3DOf(OM_MyData)->object;
  o.x = at[0];
  o.y = at[1];
  o.z = at[2];
  return 0;
}

template <ObjectClass* C>
void PlacedHandlers() {
  OM_InitFunctionTable_(C);
  C->handlers[OMSlot::Setup] = PlaceSetup;
}

}  // namespace

// The record <stem>Class; with an id, also the variable <stem>ClassId, which
// holds 0xFFFF (no class) until classInit_ registers the class.
#define STANDIN_CLASS(stem, className, bytes, classFlags) \
  ObjectClass stem##Class = {                             \
      .name = className, .size = bytes, .flags = classFlags, .init = DefaultHandlers<&stem##Class>}
#define STANDIN_CLASS_WITH_ID(stem, className, bytes, classFlags) \
  STANDIN_CLASS(stem, className, bytes, classFlags);              \
  uint16_t stem##ClassId = 0xFFFF

extern "C" {

STANDIN_CLASS_WITH_ID(land, "Land", 36, OCF_COLLIDABLE);
ObjectClass buildingClass = {
    .name = "Building", .size = sizeof(void*), .flags = 0, .init = PlacedHandlers<&buildingClass>};
uint16_t buildingClassId = 0xFFFF;
STANDIN_CLASS_WITH_ID(fragment, "fragment", 40, OCF_GRID_TRACKED);
STANDIN_CLASS_WITH_ID(multi, "Multi", 16, OCF_POOLED);
STANDIN_CLASS(roadPiece, "RoadPiece", 12, OCF_ZERO_DATA | OCF_POOLED);
STANDIN_CLASS(roadNode, "RoadNode", 12, 0);
STANDIN_CLASS(soft, "Soft", 16, OCF_POOLED);
STANDIN_CLASS_WITH_ID(tank, "Tank", 308, OCF_GRID_TRACKED | OCF_COLLIDABLE);
STANDIN_CLASS_WITH_ID(tyvShip, "TYVShip", 492, OCF_COLLIDABLE);
ObjectClass dummyClass = {.name = "Dummy", .size = sizeof(void*), .flags = 0, .init = PlacedHandlers<&dummyClass>};
STANDIN_CLASS_WITH_ID(ils, "ILS", 52, OCF_COLLIDABLE);
STANDIN_CLASS_WITH_ID(sub, "Sub", 40, OCF_COLLIDABLE);
STANDIN_CLASS_WITH_ID(tyvBomber, "TyvBomber", 800, OCF_GRID_TRACKED | OCF_COLLIDABLE);
STANDIN_CLASS(shipGenPoint, "ShipGenPoint", 12, OCF_COLLIDABLE);
STANDIN_CLASS_WITH_ID(bomberFormation, "BomberFormation", 112, OCF_COLLIDABLE);
STANDIN_CLASS_WITH_ID(planeFormation, "PlaneFormation", 84, OCF_COLLIDABLE);
STANDIN_CLASS_WITH_ID(laserDesignated, "LaserDesignated", 16, OCF_COLLIDABLE);
STANDIN_CLASS_WITH_ID(runwayPad, "Runway Pad", 40, OCF_COLLIDABLE);
STANDIN_CLASS_WITH_ID(advIls, "AdvILS", 172, OCF_COLLIDABLE);
STANDIN_CLASS_WITH_ID(train, "Train", 144, OCF_GRID_TRACKED | OCF_COLLIDABLE);
STANDIN_CLASS_WITH_ID(collapsingBuilding, "CollapsingBuilding", 20, OCF_POOLED);

}  // extern "C"
