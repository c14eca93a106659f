// goneHome: once a target has been destroyed, a detector's sighting of the
// watched aircraft (coming home) completes the secondary objective, once.
#include <initializer_list>

#include "theatres/mission_objectives.h"
#include "theatres/object_groups.h"
#include "theatres/script_classes.h"
#include "theatres/unit_controllers.h"

namespace {

struct GoneHomeData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup g1;  // its first member is the watched aircraft
  ObjectGroup g2;  // its first member is the target
  ObjectGroup g3;  // kept, not used
  ObjectId watched;
  ObjectId target;
  int32_t done;
};

GoneHomeData& Me() { return scriptMy<GoneHomeData>(); }

OM_Word goneHome_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  GoneHomeData& me = Me();
  scriptResetHead();
  groupClear(&me.g1);
  groupClear(&me.g2);
  groupClear(&me.g3);
  return 1;
}

OM_Word goneHome_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  GoneHomeData& me = Me();
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  for (ObjectGroup* g : {&me.g1, &me.g2, &me.g3}) {
    groupFree(g);
    scriptReadGroup(b, g);
  }
  scriptReadOwner(b);
  // An empty group names no object (0xFFFF).
  me.watched = groupFirstMember(&me.g1);
  me.target = groupFirstMember(&me.g2);
  me.done = 0;
  return 0;
}

OM_Word goneHome_AreaScanHit(OM_Word hitWord, OM_Word, OM_Word, OM_Word) {
  GoneHomeData& me = Me();
  scriptNoteSender();
  const auto* hit = reinterpret_cast<const GameObject3D*>(hitWord);
  if (me.done || !hit || me.watched == OM_NO_OBJECT || hit->owner != me.watched) return 0;
  if (unitIsLiving(me.target)) return 0;
  missionSend(me.head.owner, OMSlot::Command, SCRIPT_SECONDARY_COMPLETE, 0);
  me.done = 1;
  return 0;
}

OM_Word goneHome_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  GoneHomeData& me = Me();
  scriptNoteSender();
  groupFree(&me.g1);
  groupFree(&me.g2);
  groupFree(&me.g3);
  return 0;
}

void Init() {
  OM_InitFunctionTable_(&goneHomeClass);
  OM_Handler* h = goneHomeClass.handlers;
  h[OMSlot::Create] = goneHome_Create;
  h[OMSlot::Setup] = goneHome_Setup;
  h[OMSlot::AreaScanHit] = goneHome_AreaScanHit;
  h[OMSlot::Kill] = goneHome_Kill;
}

}  // namespace

ObjectClass goneHomeClass = {.name = "goneHome", .size = sizeof(GoneHomeData), .flags = 0, .init = Init};
