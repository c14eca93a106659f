// ReturnFire: keeps a group asleep until something shoots near a watched
// site. Every 1024 ms it searches round the site's first position for
// missiles and projectiles; the first one found wakes the group and the
// search stops. Losses of the units it controls go on to its owner.
#include <initializer_list>

#include "engine/objects/collision.h"
#include "theatres/object_groups.h"
#include "theatres/script_classes.h"

namespace {

constexpr int32_t kDefaultRange = 50000;
constexpr int32_t kSearchPeriod = 1024;  // ms
constexpr uint16_t kShotKinds = 0x180;   // missiles (7) and projectiles (8)
constexpr uint8_t kMissile = 7, kProjectile = 8;

struct ReturnFireData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup sleepers;  // A
  ObjectGroup site;      // B: its leader is the watched site
  int32_t range;
  int32_t siteEntry;     // into B
  int32_t sitePosition[3];
  int32_t countdown;     // ms
};

ReturnFireData& Me() { return scriptMy<ReturnFireData>(); }

OM_Word ReturnFire_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  ReturnFireData& me = Me();
  scriptResetHead();
  groupClear(&me.sleepers);
  groupClear(&me.site);
  return 1;
}

OM_Word ReturnFire_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  ReturnFireData& me = Me();
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  me.range = b.Int();
  if (me.range == 0) me.range = kDefaultRange;
  groupFree(&me.sleepers);
  groupFree(&me.site);
  scriptReadGroup(b, &me.sleepers);
  scriptReadGroup(b, &me.site);
  scriptReadOwner(b);
  me.countdown = kSearchPeriod;
  return 0;
}

OM_Word ReturnFire_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  ReturnFireData& me = Me();
  scriptNoteSender();
  groupFree(&me.sleepers);
  groupFree(&me.site);
  return 0;
}

// The group goes to sleep and the site's position is taken once: a site
// that moves later is still searched where it stood. No site (an empty
// group) asks the null object, whose position is searched.
OM_Word ReturnFire_PostCreate(OM_Word, OM_Word, OM_Word, OM_Word) {
  ReturnFireData& me = Me();
  scriptNoteSender();
  for (uint16_t i = 0; i < me.sleepers.count; ++i) OM_MakeBenign_(me.sleepers.members[i].id);
  me.siteEntry = 0;
  const auto* site = reinterpret_cast<const GameObject3D*>(missionSend(groupFirstMember(&me.site), OMSlot::Get3DObject));
  for (int i = 0; i < 3; ++i) me.sitePosition[i] = site ? (&site->object.x)[i] : 0;
  return 0;
}

OM_Word ReturnFire_AI(OM_Word, OM_Word, OM_Word, OM_Word) {
  ReturnFireData& me = Me();
  scriptNoteSender();
  if (!scriptTimerRunOut(&me.countdown)) return 0;
  // A search the object system refuses this tick is simply lost.
  lookInAreaForTypesEx_(me.sitePosition, missionMyId(), nullptr, me.range, kShotKinds, nullptr);
  me.countdown = kSearchPeriod;
  return 0;
}

OM_Word ReturnFire_AreaScanHit(OM_Word hitWord, OM_Word, OM_Word, OM_Word) {
  ReturnFireData& me = Me();
  scriptNoteSender();
  const auto* hit = reinterpret_cast<const GameObject3D*>(hitWord);
  if (!hit) return 0;
  const uint8_t kind = hit->kind & OBJ_KIND_MASK;
  if (kind != kMissile && kind != kProjectile) return 0;
  for (uint16_t i = 0; i < me.sleepers.count; ++i) _OM_MakeActive(me.sleepers.members[i].id);
  OM_MakeBenign_(missionMyId());
  return 0;
}

OM_Word ReturnFire_DestroyedReport(OM_Word killer, OM_Word, OM_Word, OM_Word) {
  scriptNoteSender();
  missionRelay(Me().head.owner, OMSlot::DestroyedReport, killer);
  return 0;
}

void Init() {
  OM_InitFunctionTable_(&ReturnFireClass);
  OM_Handler* h = ReturnFireClass.handlers;
  h[OMSlot::Create] = ReturnFire_Create;
  h[OMSlot::Setup] = ReturnFire_Setup;
  h[OMSlot::Kill] = ReturnFire_Kill;
  h[OMSlot::PostCreate] = ReturnFire_PostCreate;
  h[OMSlot::AI] = ReturnFire_AI;
  h[OMSlot::AreaScanHit] = ReturnFire_AreaScanHit;
  h[OMSlot::DestroyedReport] = ReturnFire_DestroyedReport;
}

}  // namespace

ObjectClass ReturnFireClass = {.name = "ReturnFire", .size = sizeof(ReturnFireData), .flags = 0, .init = Init};
