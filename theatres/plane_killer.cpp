// PlaneKiller: at its first tick removes every member of group B whose
// partner at the same place in group A exists.
#include "theatres/script_classes.h"
#include "theatres/unit_controllers.h"

namespace {

PairGroupsData& Me() { return *static_cast<PairGroupsData*>(missionMyData()); }

OM_Word PlaneKiller_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptResetHead();
  groupClear(&Me().groupA);
  groupClear(&Me().groupB);
  return 1;
}

OM_Word PlaneKiller_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  PairGroupsData& me = Me();
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  groupFree(&me.groupA);
  groupFree(&me.groupB);
  scriptReadGroup(b, &me.groupA);
  scriptReadGroup(b, &me.groupB);
  scriptReadOwner(b);
  return 0;
}

OM_Word PlaneKiller_PostCreate(OM_Word, OM_Word, OM_Word, OM_Word) {
  PairGroupsData& me = Me();
  scriptNoteSender();
  // The walk ends with the shorter group: a member of A without a partner
  // in B removes nothing.
  for (uint16_t i = 0; i < me.groupA.count && i < me.groupB.count; ++i)
    if (unitIsLiving(me.groupA.members[i].id)) OM_DelayKillMe_(me.groupB.members[i].id, 0);
  return 0;
}

OM_Word PlaneKiller_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptNoteSender();
  groupFree(&Me().groupA);
  groupFree(&Me().groupB);
  return 0;
}

void Init() {
  OM_InitFunctionTable_(&PlaneKillerClass);
  OM_Handler* h = PlaneKillerClass.handlers;
  h[OMSlot::Create] = PlaneKiller_Create;
  h[OMSlot::Setup] = PlaneKiller_Setup;
  h[OMSlot::PostCreate] = PlaneKiller_PostCreate;
  h[OMSlot::Kill] = PlaneKiller_Kill;
}

}  // namespace

ObjectClass PlaneKillerClass = {.name = "PlaneKiller", .size = sizeof(PairGroupsData), .flags = 0, .init = Init};
