// samradar: the radars of group A feed what they find to every SAM site of
// group B, which then acts as if it had found the target itself.
#include "theatres/script_classes.h"
#include "theatres/unit_controllers.h"

namespace {

PairGroupsData& Me() { return *static_cast<PairGroupsData*>(missionMyData()); }

OM_Word samradar_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptResetHead();
  groupClear(&Me().groupA);
  groupClear(&Me().groupB);
  return 1;
}

OM_Word samradar_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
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

OM_Word samradar_AreaScanHit(OM_Word hit, OM_Word, OM_Word, OM_Word) {
  PairGroupsData& me = Me();
  scriptNoteSender();
  // Only the radars of group A are heard; each site sees the radar as the
  // sender of the hit.
  if (!(me.head.lastSenderBit & me.groupA.mask)) return 0;
  for (uint16_t i = 0; i < me.groupB.count; ++i) missionRelay(me.groupB.members[i].id, OMSlot::AreaScanHit, hit);
  return 0;
}

OM_Word samradar_DestroyedReport(OM_Word source, OM_Word, OM_Word, OM_Word) {
  scriptNoteSender();
  return missionRelay(Me().head.owner, OMSlot::DestroyedReport, source);
}

OM_Word samradar_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptNoteSender();
  groupFree(&Me().groupA);
  groupFree(&Me().groupB);
  return 0;
}

void Init() {
  OM_InitFunctionTable_(&samradarClass);
  OM_Handler* h = samradarClass.handlers;
  h[OMSlot::Create] = samradar_Create;
  h[OMSlot::Setup] = samradar_Setup;
  h[OMSlot::AreaScanHit] = samradar_AreaScanHit;
  h[OMSlot::DestroyedReport] = samradar_DestroyedReport;
  h[OMSlot::Kill] = samradar_Kill;
}

}  // namespace

ObjectClass samradarClass = {.name = "samradar", .size = sizeof(PairGroupsData), .flags = 0, .init = Init};
