// Stand-ins for the engine's classes whose modules have not landed yet: each
// is registered with its name, instance size and flags and answers every
// slot with the defaults (the Dummy also takes its place from its block). A
// class module that lands removes its line here.
#include "engine/objects/engine_classes.h"
#include "pel/core/bytes.h"

namespace {

template <ObjectClass* C>
void DefaultHandlers() {
  OM_InitFunctionTable_(C);
}

OM_Word DummySetup(OM_Word block, OM_Word, OM_Word, OM_Word) {
  pelObject& o = OM_Object3DOf(OM_MyData)->object;
  const auto* bytes = reinterpret_cast<const uint8_t*>(block);
  if (!bytes) return 0;  // a record without parameters: at the origin
  o.x = static_cast<int32_t>(pelGet32(bytes));
  o.y = static_cast<int32_t>(pelGet32(bytes + 4));
  o.z = static_cast<int32_t>(pelGet32(bytes + 8));
  return 0;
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
STANDIN_CLASS_WITH_ID(building, "Building", 4, 0);
STANDIN_CLASS_WITH_ID(tranheli, "Tranheli", 152, OCF_GRID_TRACKED | OCF_COLLIDABLE);
STANDIN_CLASS_WITH_ID(fragment, "fragment", 40, OCF_GRID_TRACKED);
STANDIN_CLASS_WITH_ID(sam, "sam", 56, OCF_GRID_TRACKED | OCF_COLLIDABLE);
STANDIN_CLASS_WITH_ID(multi, "Multi", 16, OCF_POOLED);
STANDIN_CLASS(roadPiece, "RoadPiece", 12, OCF_ZERO_DATA | OCF_POOLED);
STANDIN_CLASS(roadNode, "RoadNode", 12, 0);
STANDIN_CLASS(soft, "Soft", 16, OCF_POOLED);
STANDIN_CLASS_WITH_ID(tank, "Tank", 308, OCF_GRID_TRACKED | OCF_COLLIDABLE);
STANDIN_CLASS(detector, "Detector", 36, OCF_COLLIDABLE);
STANDIN_CLASS_WITH_ID(tyvShip, "TYVShip", 492, OCF_COLLIDABLE);
// Dummy: an invisible point, placed at the x, y, z of its 12-byte block.
ObjectClass dummyClass = {.name = "Dummy", .size = 4, .flags = 0, .init = [] {
                            OM_InitFunctionTable_(&dummyClass);
                            dummyClass.handlers[OMSlot::Setup] = DummySetup;
                          }};
STANDIN_CLASS_WITH_ID(ils, "ILS", 52, OCF_COLLIDABLE);
STANDIN_CLASS_WITH_ID(aaBaseGun, "AA_Base_Gun", 160, OCF_COLLIDABLE);
STANDIN_CLASS_WITH_ID(sub, "Sub", 40, OCF_COLLIDABLE);
STANDIN_CLASS_WITH_ID(radar, "Radar", 36, OCF_GRID_TRACKED | OCF_COLLIDABLE);
STANDIN_CLASS_WITH_ID(weaponBase, "WeaponBase", 88, OCF_GRID_TRACKED | OCF_COLLIDABLE);
STANDIN_CLASS_WITH_ID(tyvFlak, "TyvFlak", 116, OCF_COLLIDABLE);
STANDIN_CLASS(shipGenPoint, "ShipGenPoint", 12, OCF_COLLIDABLE);
STANDIN_CLASS_WITH_ID(planeFormation, "PlaneFormation", 84, OCF_COLLIDABLE);
STANDIN_CLASS_WITH_ID(laserDesignated, "LaserDesignated", 16, OCF_COLLIDABLE);
STANDIN_CLASS_WITH_ID(runwayPad, "Runway Pad", 40, OCF_COLLIDABLE);
STANDIN_CLASS_WITH_ID(advIls, "AdvILS", 172, OCF_COLLIDABLE);
STANDIN_CLASS_WITH_ID(train, "Train", 144, OCF_GRID_TRACKED | OCF_COLLIDABLE);
STANDIN_CLASS_WITH_ID(gunPlacement, "GunPlacement", 152, OCF_GRID_TRACKED | OCF_COLLIDABLE);
STANDIN_CLASS_WITH_ID(collapsingBuilding, "CollapsingBuilding", 20, OCF_POOLED);
STANDIN_CLASS_WITH_ID(helicopter, "Helicopter", 476, OCF_GRID_TRACKED | OCF_COLLIDABLE);

}  // extern "C"
