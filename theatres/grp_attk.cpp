// GrpAttk: answers a unit's request for a target with the first living
// target of its list.
#include "theatres/script_classes.h"
#include "theatres/unit_controllers.h"

namespace {

// Setup stores the target list and the owner. A FormationQuery then sends its sender the first
// usable member of group A as a secondary target, and a DestroyedReport is passed up to the owner.
// The list is walked afresh for each query, so no current target is kept.
GrpAttkData& Me() { return *static_cast<GrpAttkData*>(missionMyData()); }

OM_Word GrpAttk_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptResetHead();
  groupClear(&Me().groupA);
  groupClear(&Me().groupB);
  return 1;
}

OM_Word GrpAttk_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  GrpAttkData& me = Me();
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  groupFree(&me.groupA);
  groupFree(&me.groupB);
  scriptReadGroup(b, &me.groupA);
  // Group B has to be read even though the query looks at group A alone, because the owner comes
  // after it in the block.
  scriptReadGroup(b, &me.groupB);
  scriptReadOwner(b);
  return 0;
}

OM_Word GrpAttk_FormationQuery(OM_Word, OM_Word, OM_Word, OM_Word) {
  GrpAttkData& me = Me();
  scriptNoteSender();
  const ObjectId asker = me.head.lastSender;
  for (uint16_t i = 0; i < me.groupA.count; ++i) {
    const ObjectId target = me.groupA.members[i].id;
    // The living test comes first, so IsAlive goes only to a target that passed it. If no member
    // qualifies, the asker is sent nothing.
    if (!unitIsLiving(target) || !missionSend(target, OMSlot::IsAlive)) continue;
    missionSend(asker, OMSlot::SetSecondaryTarget, target);
    break;
  }
  return 0;
}

OM_Word GrpAttk_DestroyedReport(OM_Word source, OM_Word, OM_Word, OM_Word) {
  scriptNoteSender();
  return missionRelay(Me().head.owner, OMSlot::DestroyedReport, source);
}

OM_Word GrpAttk_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptNoteSender();
  groupFree(&Me().groupA);
  groupFree(&Me().groupB);
  return 0;
}

void Init() {
  OM_InitFunctionTable_(&GrpAttkClass);
  OM_Handler* h = GrpAttkClass.handlers;
  h[OMSlot::Create] = GrpAttk_Create;
  h[OMSlot::Setup] = GrpAttk_Setup;
  h[OMSlot::FormationQuery] = GrpAttk_FormationQuery;
  h[OMSlot::DestroyedReport] = GrpAttk_DestroyedReport;
  h[OMSlot::Kill] = GrpAttk_Kill;
}

}  // namespace

ObjectClass GrpAttkClass = {.name = "GrpAttk", .size = sizeof(GrpAttkData), .flags = 0, .init = Init};
