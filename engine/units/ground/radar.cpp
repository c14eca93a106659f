// The Radar class: a destructible search radar that forwards what it sees
// above its horizon to its linked object.
#include <cstddef>

#include "engine/objects/class_registry.h"
#include "engine/objects/vector_maths.h"
#include "engine/units/ground/sensor.h"
#include "engine/units/ground/site_common.h"
#include "engine/view/render/terrain_ray.h"
#include "pel/scene/maths.h"

namespace {

constexpr uint8_t kRadarKind = 2;
constexpr int16_t kHitPoints = 50;
constexpr uint16_t kArmour = 3;
// The horizon rises from 1000 over the radar to 4600 at this distance and
// stays there beyond it.
constexpr int32_t kHorizonDistance = 196608;
constexpr int32_t kFarHorizon = 4600;
// A hit this far above the horizon is always seen.
constexpr uint32_t kSureDetection = 9000;
constexpr int32_t kAntennaHeight = 100;
constexpr int32_t kBlastRadius = 2000;
constexpr int32_t kBlastDamage = 100;
constexpr int32_t kRamDamage = 200;
constexpr int32_t kRamStrength = 2;

uint16_t blastClassId = 0xFFFF;

SensorData* Me() { return static_cast<SensorData*>(OM_MyData); }

void InstallHandlers() {
  OM_InitFunctionTable_(&radarClass);
  OM_Handler* h = radarClass.handlers;
  h[OMSlot::Setup] = radarSetup_;
  h[OMSlot::AI] = sensorAI_;
  h[OMSlot::Damage] = radarDamage_;
  h[OMSlot::Get3DObject] = classGetObject3D_;
  h[OMSlot::MyDirection] = classGetZeroVector_;
  h[OMSlot::GetMain3DObject] = classGetMainObject_;
  h[OMSlot::Collision] = radarCollision_;
  h[OMSlot::AreaScanHit] = radarAreaScanHit_;
  OM_GetClassRef_(&blastClassId, "explosion");
}

}  // namespace

extern "C" {

ObjectClass radarClass = {.name = "Radar",
                          .size = sizeof(SensorData),
                          .flags = OCF_COLLIDABLE | OCF_GRID_TRACKED,
                          .init = InstallHandlers};
uint16_t radarClassId = 0xFFFF;

int32_t radarHorizon_(int32_t distance) {
  if (distance > kHorizonDistance) return kFarHorizon;
  return static_cast<int32_t>(1000.0f + static_cast<float>(distance) * 3600.0f * (1.0f / 196608.0f));
}

OM_Word radarSetup_(OM_Word blockWord, OM_Word fromMission, OM_Word, OM_Word) {
  detectorSetup_(blockWord, fromMission, 0, 0);
  SensorData* s = Me();
  GameObject3D& g = s->object->game;
  sites::BlockReader b(reinterpret_cast<const uint8_t*>(blockWord) + offsetof(DetectorSetupBlock, shape));
  g.kind = kRadarKind;
  sites::SetShapeFromRef(&g.object, b.U32());
  s->range = static_cast<int32_t>(static_cast<uint32_t>(s->range) * 2);
  g.hitPoints = kHitPoints;
  s->armour = kArmour;
  return 0;
}

OM_Word radarAreaScanHit_(OM_Word hitWord, OM_Word, OM_Word, OM_Word) {
  const SensorData* s = Me();
  auto* hit = reinterpret_cast<GameObject3D*>(hitWord);
  if (!hit || !OM_IsLive(hit->owner)) return 0;
  // The whole kind byte, flags and all, is held against the mask.
  if ((hit->kind & s->typeMask) == 0) return 0;
  pelObject& radar = s->object->game.object;
  const int32_t* here = &radar.x;
  const int32_t* there = &hit->object.x;
  const int32_t horizon = radarHorizon_(vectorDistance_(there, here));
  const int64_t above = int64_t{radar.y} - hit->object.y - horizon;
  if (above <= 0) return 0;
  if (PELRND() % kSureDetection >= static_cast<uint64_t>(above)) return 0;
  const int32_t antenna[3] = {radar.x, radar.y - kAntennaHeight, radar.z};
  if (TerrainRayCast_(antenna, there, nullptr) != 0) return 0;
  OM_Send(hit->owner, OMSlot::RadarLockOnMe, 0);
  // The scan reached twice the range; only what lies within the range
  // itself, measured across the ground, goes on.
  if (vectorDistanceXZ_(there, here) > s->range / 2) return 0;
  OM_Send(s->linked, OMSlot::AreaScanHit, hitWord);
  return 0;
}

OM_Word radarDamage_(OM_Word, OM_Word amount, OM_Word strength, OM_Word source) {
  SensorData* s = Me();
  const ObjectId me = OM_MyId;
  GameObject3D& g = s->object->game;
  // A radar already destroyed in this tick is not destroyed again.
  if (g.hitPoints <= 0) return 0;
  const int32_t d = classArmourDamage_(s->armour, static_cast<int32_t>(strength), static_cast<int32_t>(amount));
  if (d == 0) return 0;
  g.hitPoints = sites::HitPointsAfter(g.hitPoints, d);
  if (g.hitPoints > 0) return 0;
  sites::DeathExplosion(&g, kBlastRadius, kBlastDamage, blastClassId, true);
  const ObjectId linked = s->linked;
  OM_Send(linked, OMSlot::DestroyedReport, source);
  OM_Send(OM_SystemObject, OMSlot::DestroyedReport, source);
  OM_DelayKillMe_(me, 0);
  return 0;
}

OM_Word radarCollision_(OM_Word otherWord, OM_Word, OM_Word, OM_Word) {
  const ObjectId me = OM_MyId;
  const auto* other = reinterpret_cast<const GameObject3D*>(otherWord);
  if (!other) return 0;
  OM_Send(other->owner, OMSlot::Damage, otherWord, kRamDamage, kRamStrength, me);
  return 0;
}

}  // extern "C"
