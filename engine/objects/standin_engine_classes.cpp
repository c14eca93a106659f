// Stand-ins for the engine's classes whose modules have not landed yet: each
// is registered with its name, instance size and flags and answers every
// slot with the defaults (the Dummy and the ILS also take their places from
// their blocks, and the ILS grants approaches). A class module that lands
// removes its line here.
#include "engine/objects/engine_classes.h"
#include "pel/core/bytes.h"
#include "pel/fill/terrain.h"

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

// The ILS stand-in's data: its 3D object and the aircraft it grants the
// runway to.
struct IlsStandin {
  GameObject3D* object;
  ObjectId holder;
};

OM_Word IlsSetup(OM_Word block, OM_Word, OM_Word, OM_Word) {
  auto* d = static_cast<IlsStandin*>(OM_MyData);
  d->holder = OM_NO_OBJECT;
  GameObject3D* g = d->object;
  g->kind = 14;
  const auto* bytes = reinterpret_cast<const uint8_t*>(block);
  if (!bytes) return 0;
  pelObject& o = g->object;
  o.x = static_cast<int32_t>(pelGet32(bytes));
  o.z = static_cast<int32_t>(pelGet32(bytes + 8));
  o.y = HeightAt(o.x, o.z);
  o.pitch = o.roll = 0;
  o.yaw = static_cast<uint16_t>(pelGet32(bytes + 12));
  g->side = bytes[28];
  g->hitPoints = 300;
  return 0;
}

OM_Word IlsApproach(OM_Word, OM_Word, OM_Word, OM_Word) {
  auto* d = static_cast<IlsStandin*>(OM_MyData);
  if (!OM_IsLive(d->holder)) d->holder = OM_SenderId;
  return d->holder == OM_SenderId ? 1 : 0;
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
// ILS: a runway beacon (kind 14) placed from its block (x, y, z, heading,
// width, length, linked reference, side) on the ground under it, that grants
// the runway to the first aircraft that asks and to it alone.
ObjectClass ilsClass = {.name = "ILS", .size = 52, .flags = OCF_COLLIDABLE, .init = [] {
                          OM_InitFunctionTable_(&ilsClass);
                          ilsClass.handlers[OMSlot::Setup] = IlsSetup;
                          ilsClass.handlers[OMSlot::IlsApproach] = IlsApproach;
                        }};
uint16_t ilsClassId = 0xFFFF;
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
