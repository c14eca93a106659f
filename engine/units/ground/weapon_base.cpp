// The WeaponBase class and the launcher step.
#include "engine/units/ground/weapon_base.h"

#include <cstdlib>
#include <cstring>

#include "engine/objects/object_refs.h"
#include "engine/units/ground/site_common.h"
#include "engine/units/weapons/weapons.h"
#include "pel/fill/terrain.h"
#include "pel/scene/maths.h"
#include "pel/scene/object.h"

namespace {

// Runs a launcher site that holds one launch. Setup stands the site on the ground and, unless it
// is passive, loads its station with a target and a count of one. Each AI tick hands the station
// to launcherStep_, which raises the frame, turns the object and, once both are done, fires and
// takes one off the count. The station's target and userCounter are the state the handlers share:
// SetSecondaryTarget can change the target between ticks, and Damage ends the site with a blast
// and two reports.
constexpr uint8_t kSiteKind = 2;
constexpr int32_t kDeathDamage = 500;
// The frame rises at 5 angle units a millisecond until it stands above 45
// degrees.
constexpr int32_t kRaiseRate = 5;
// Rising lowers the pitch, so it is read as signed: 0xE000 is -8192, an eighth of a turn.
constexpr int16_t kRaised = -8192;
// The launcher turns a unit a millisecond until it faces the target within
// this.
constexpr int32_t kAimed = 500;

WeaponBaseData* Me() { return static_cast<WeaponBaseData*>(OM_MyData); }

void InstallHandlers() {
  OM_InitFunctionTable_(&weaponBaseClass);
  OM_Handler* h = weaponBaseClass.handlers;
  h[OMSlot::Setup] = weaponBaseSetup_;
  h[OMSlot::AI] = weaponBaseAI_;
  h[OMSlot::Damage] = weaponBaseDamage_;
  h[OMSlot::SetSecondaryTarget] = weaponBaseSetSecondaryTarget_;
  h[OMSlot::Get3DObject] = classGetObject3D_;
  h[OMSlot::GetMain3DObject] = classGetMainObject_;
}

}  // namespace

extern "C" {

ObjectClass weaponBaseClass = {.name = "WeaponBase",
                               .size = sizeof(WeaponBaseData),
                               .flags = OCF_COLLIDABLE | OCF_GRID_TRACKED,
                               .init = InstallHandlers};
uint16_t weaponBaseClassId = 0xFFFF;

void launcherStep_(GameObject3D* object, WeaponStation* station) {
  const ObjectId target = station->target;
  if (station->userCounter <= 0 || !OM_IsLive(target)) return;
  const int32_t t = OM_TickLength;
  pelObject& o = object->object;
  // A shape without a frame launches as soon as it faces the target.
  pelObject* frame = PELFINDOBJECT(&o, "frame");
  // At 40 ms a tick the frame moves 200 units, so from 0 it passes the limit on the 41st tick, at
  // -8200, and then rests.
  if (frame && static_cast<int16_t>(frame->pitch) >= kRaised)
    frame->pitch = static_cast<uint16_t>(frame->pitch - kRaiseRate * t);
  const auto* aim = reinterpret_cast<const GameObject3D*>(OM_Send(target, OMSlot::Get3DObject));
  uint16_t towards[2] = {};
  PELALIGN(towards, &o.x, &aim->object.x);
  // The 16-bit wrap gives the short way round: yaw 100 against a bearing of 65436 gives 200, not
  // -65336.
  const int32_t diff = static_cast<int16_t>(static_cast<uint16_t>(o.yaw - towards[1]));
  // diff keeps its value from before this turn, so a launcher that still had to turn fires in a
  // later tick at the earliest.
  if (std::abs(diff) > kAimed) o.yaw = static_cast<uint16_t>(diff > 0 ? o.yaw - t : o.yaw + t);
  const bool raised = !frame || static_cast<int16_t>(frame->pitch) < kRaised + 1;
  // A launcher facing the target exactly at the edge of the tolerance has
  // stopped turning, so the edge counts as aimed.
  if (raised && std::abs(diff) <= kAimed) {
    weaponStationSetTarget_(station, target, 0);
    weaponStationUpdate_(station, 0);
    --station->userCounter;
  }
}

OM_Word weaponBaseSetup_(OM_Word blockWord, OM_Word fromMission, OM_Word, OM_Word) {
  WeaponBaseData* w = Me();
  CollisionObject* c = w->object;
  // The clearing starts after the object pointer, which is already set and must survive.
  std::memset(reinterpret_cast<uint8_t*>(w) + sizeof w->object, 0, sizeof *w - sizeof w->object);
  w->object = c;
  sites::BlockReader b(reinterpret_cast<const void*>(blockWord));
  // The words are taken in block order, so these reads and skips must keep their sequence; the
  // first skip passes over y.
  const int32_t x = b.I32();
  b.Skip(1);
  const int32_t z = b.I32();
  b.Skip(2);
  const uint32_t target = b.U32(), passive = b.U32(), controller = b.U32(), shape = b.U32();
  const bool mission = fromMission != 0;

  GameObject3D& g = c->game;
  _pelMoveTo(&g.object, x, HeightAt(x, z), z);
  sites::KeepPosition(c);
  _pelRotateTo(&g.object, 0, 0, 0);
  g.kind = kSiteKind;
  w->controller = sites::BlockObject(controller, mission);
  const ObjectId firstTarget = sites::BlockObject(target, mission);
  sites::SetShapeFromRef(&g.object, shape);
  w->passive = static_cast<uint8_t>(passive);
  if (!w->passive) {
    weaponStationInitKind9_(&g, &w->station);
    w->station.userCounter = 1;
    w->station.target = firstTarget;
  } else {
    // The cleared data would leave id 0 here, which is not the same as no object.
    w->station.target = OM_NO_OBJECT;
  }
  return 0;
}

OM_Word weaponBaseAI_(OM_Word, OM_Word, OM_Word, OM_Word) {
  WeaponBaseData* w = Me();
  if (!w->passive) launcherStep_(&w->object->game, &w->station);
  return 0;
}

OM_Word weaponBaseSetSecondaryTarget_(OM_Word id, OM_Word, OM_Word, OM_Word) {
  const auto target = static_cast<ObjectId>(id);
  // A dead id leaves the earlier target in place. A new target does not give back a spent launch.
  if (OM_IsLive(target)) Me()->station.target = target;
  return 0;
}

OM_Word weaponBaseDamage_(OM_Word, OM_Word amount, OM_Word, OM_Word source) {
  WeaponBaseData* w = Me();
  const ObjectId me = OM_MyId;
  GameObject3D& g = w->object->game;
  // A site already destroyed in this tick is not destroyed again.
  if (g.hitPoints < 0) return 0;
  g.hitPoints = sites::HitPointsAfter(g.hitPoints, static_cast<int32_t>(amount));
  // Exactly zero hit points still stands; the site falls below zero.
  if (g.hitPoints >= 0) return 0;
  sites::DeathExplosion(&g, PELGETMAXEXTENT(&g.object), kDeathDamage);
  OM_Send(w->controller, OMSlot::DestroyedReport, source);
  OM_Send(OM_SystemObject, OMSlot::DestroyedReport, source);
  OM_DelayKillMe_(me, 0);
  return 0;
}

}  // extern "C"
