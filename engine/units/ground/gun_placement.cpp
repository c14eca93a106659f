// The GunPlacement class.
#include "engine/units/ground/gun_placement.h"

#include <cstring>

#include "engine/objects/object_refs.h"
#include "engine/objects/spatial_grid.h"
#include "engine/sound/sound.h"
#include "engine/units/ground/site_common.h"
#include "engine/units/weapons/weapons.h"

namespace {

constexpr uint8_t kSiteKind = 2;
// Only a hit harder than this counts, and it destroys the placement.
constexpr int32_t kFatalAmount = 100;
// Used negated as the station's y offset: y grows downward, so the mount lies 500 above the
// object's origin.
constexpr int32_t kMountHeight = 500;
constexpr uint8_t kStationSound = 0;
constexpr int16_t kTolerance = 100;
constexpr int32_t kDeathRadius = 3000;
constexpr int32_t kDeathDamage = 3000;
constexpr int32_t kRamDamage = 900;
constexpr int32_t kRamStrength = 10;
constexpr uint8_t kSoundClass = 2;

GunPlacementData* Me() { return static_cast<GunPlacementData*>(OM_MyData); }

void InstallHandlers() {
  OM_InitFunctionTable_(&gunPlacementClass);
  OM_Handler* h = gunPlacementClass.handlers;
  h[OMSlot::Setup] = gunPlacementSetup_;
  h[OMSlot::AI] = gunPlacementAI_;
  h[OMSlot::Damage] = gunPlacementDamage_;
  h[OMSlot::SetSecondaryTarget] = gunPlacementSetSecondaryTarget_;
  h[OMSlot::Get3DObject] = classGetObject3D_;
  h[OMSlot::GetMain3DObject] = classGetMainObject_;
  h[OMSlot::Collision] = gunPlacementCollision_;
  smRequestSoundClass_(kSoundClass);
}

}  // namespace

extern "C" {

ObjectClass gunPlacementClass = {.name = "GunPlacement",
                                 .size = sizeof(GunPlacementData),
                                 .flags = OCF_COLLIDABLE | OCF_GRID_TRACKED,
                                 .init = InstallHandlers};
uint16_t gunPlacementClassId = 0xFFFF;

OM_Word gunPlacementSetup_(OM_Word blockWord, OM_Word, OM_Word, OM_Word) {
  GunPlacementData* p = Me();
  const ObjectId me = OM_MyId;
  CollisionObject* c = p->object;
  // The class does not ask for OCF_ZERO_DATA, so everything behind the object pointer is cleared
  // here. This relies on object being the first member of GunPlacementData.
  std::memset(reinterpret_cast<uint8_t*>(p) + sizeof p->object, 0, sizeof *p - sizeof p->object);
  p->object = c;
  sites::BlockReader b(reinterpret_cast<const void*>(blockWord));
  // The reader hands out one word after another, so the order of these reads must match
  // GunPlacementSetupBlock; Skip(1) below steps over its unused word.
  const int32_t x = b.I32(), y = b.I32(), z = b.I32();
  const uint32_t side = b.U32();
  const int32_t interval = b.I32();
  const uint32_t stationA = b.U32(), stationB = b.U32(), controller = b.U32();
  b.Skip(1);
  const int32_t spreadPercent = b.I32();
  const uint32_t shape = b.U32();

  // The controller and the shape are references, whoever built the block.
  p->controller = OM_idGetObjectFromRef_(controller);
  GameObject3D& g = c->game;
  g.kind = kSiteKind;
  g.side = static_cast<uint8_t>(side);
  // Serves as a mere alive mark: a hit either leaves it at 1 or sets it to 0.
  g.hitPoints = 1;
  _pelMoveTo(&g.object, x, y, z);
  sites::KeepPosition(c);
  _pelRotateTo(&g.object, 0, 0, 0);
  sites::SetShapeFromRef(&g.object, shape);
  // The parts are looked up in the shape, so this has to follow SetShapeFromRef.
  const sites::GunParts parts = sites::FindGunParts(&g.object);
  const int32_t mount[3] = {0, -kMountHeight, 0};
  const uint16_t level[3] = {0, 0, 0};
  weaponStationInit_(&g, &p->station, WS_GUN, mount, level, stationA, interval, kStationSound, stationB);
  // A spreadPercent of 20 is passed as 0.2, which gunInit_ turns into a spread of 0.8.
  const GunSetup gun = {me,     &p->station, parts.cradle, parts.barrel, -1, 0, -1, 0, kTolerance,
                        static_cast<float>(spreadPercent * 0.01)};
  gunInit_(&p->gun, &gun);
  gridUpdateObject_(&g.object);
  return 0;
}

// A target that has died is not cleared; its id just fails the live test, and the placement goes
// back to asking its controller for work once per tick until SetSecondaryTarget names another.
OM_Word gunPlacementAI_(OM_Word, OM_Word, OM_Word, OM_Word) {
  GunPlacementData* p = Me();
  if (OM_IsLive(p->gun.target)) {
    gunUpdate_(&p->gun);
  } else {
    OM_Send(p->controller, OMSlot::RouteFinished);
  }
  return 0;
}

OM_Word gunPlacementSetSecondaryTarget_(OM_Word id, OM_Word, OM_Word, OM_Word) {
  gunSetTarget_(&Me()->gun, static_cast<ObjectId>(id));
  return 0;
}

// Works by threshold instead of wearing down hit points: an amount of 100 is ignored, 101
// destroys. The hit's strength plays no part.
OM_Word gunPlacementDamage_(OM_Word, OM_Word amount, OM_Word, OM_Word source) {
  GunPlacementData* p = Me();
  const ObjectId me = OM_MyId;
  GameObject3D& g = p->object->game;
  // A placement already destroyed in this tick is not destroyed again.
  if (static_cast<int32_t>(amount) <= kFatalAmount || g.hitPoints <= 0) return 0;
  // Zeroed before the explosion and the reports, so that further Damage arriving before the object
  // is removed stops at the check above and cannot cause a second explosion or report.
  g.hitPoints = 0;
  sites::DeathExplosion(&g, kDeathRadius, kDeathDamage);
  // The removal is deferred, which keeps p valid for the report to its controller below.
  OM_DelayKillMe_(me, 0);
  OM_Send(p->controller, OMSlot::DestroyedReport, source);
  OM_Send(OM_SystemObject, OMSlot::DestroyedReport, source);
  return 0;
}

// Rams whatever runs into the placement by sending Damage to that object's owner, with this
// placement as the source. A null object is ignored, and the placement itself takes no harm here.
OM_Word gunPlacementCollision_(OM_Word otherWord, OM_Word, OM_Word, OM_Word) {
  const ObjectId me = OM_MyId;
  const auto* other = reinterpret_cast<const GameObject3D*>(otherWord);
  if (!other) return 0;
  OM_Send(other->owner, OMSlot::Damage, otherWord, kRamDamage, kRamStrength, me);
  return 0;
}

}  // extern "C"
