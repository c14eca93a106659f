// Wait: holds group A until a detector of group B sees something. Placed
// active, its first tick puts group A and itself to sleep; every report from
// a detector of group B wakes group A and puts B's first detector to sleep.
#include "theatres/object_groups.h"
#include "theatres/script_classes.h"

namespace {

struct WaitData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup sleepers;   // A
  ObjectGroup detectors;  // B
};

WaitData& Me() { return scriptMy<WaitData>(); }

OM_Word Wait_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptResetHead();
  groupClear(&Me().sleepers);
  groupClear(&Me().detectors);
  return 1;
}

OM_Word Wait_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  scriptReadGroup(b, &Me().sleepers);
  scriptReadGroup(b, &Me().detectors);
  scriptReadOwner(b);
  return 0;
}

OM_Word Wait_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptNoteSender();
  groupFree(&Me().sleepers);
  groupFree(&Me().detectors);
  return 0;
}

OM_Word Wait_AI(OM_Word, OM_Word, OM_Word, OM_Word) {
  const ObjectGroup& sleepers = Me().sleepers;
  scriptNoteSender();
  for (int32_t i = 0; i < sleepers.count; ++i) OM_MakeBenign_(sleepers.members[i].id);
  OM_MakeBenign_(missionMyId());
  return 0;
}

OM_Word Wait_AreaScanHit(OM_Word, OM_Word, OM_Word, OM_Word) {
  auto& me = Me();
  scriptNoteSender();
  if (!groupHasSender(&me.detectors)) return 0;
  for (int32_t i = 0; i < me.sleepers.count; ++i) _OM_MakeActive(me.sleepers.members[i].id);
  OM_MakeBenign_(groupFirstMember(&me.detectors));
  return 0;
}

void WaitInit() {
  OM_InitFunctionTable_(&WaitClass);
  OM_Handler* h = WaitClass.handlers;
  h[OMSlot::Create] = Wait_Create;
  h[OMSlot::Setup] = Wait_Setup;
  h[OMSlot::Kill] = Wait_Kill;
  h[OMSlot::AI] = Wait_AI;
  h[OMSlot::AreaScanHit] = Wait_AreaScanHit;
}

}  // namespace

ObjectClass WaitClass = {.name = "Wait", .size = sizeof(WaitData), .flags = 0, .init = WaitInit};
