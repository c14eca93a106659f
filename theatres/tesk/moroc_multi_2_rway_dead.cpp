// Moroc_Multi_2_RwayDead: signals its owner at every destroyed report of a
// member of its group (a runway hit again signals again).
#include "theatres/object_groups.h"
#include "theatres/script_classes.h"

namespace {

// Passes destroyed reports from group members on to the owner, with no count or threshold. Setup
// fills the group and the owner from the block, PostCreate copies the group's mask, and
// DestroyedReport tests the sender's bit against that copy. Until PostCreate has run after Setup,
// the copy does not reflect the group.
struct RwayDeadData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup watched;  // A
  uint32_t remaining;   // never cleared
};

RwayDeadData& Me() { return scriptMy<RwayDeadData>(); }

OM_Word Moroc_Multi_2_RwayDead_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptResetHead();
  groupClear(&Me().watched);
  return 1;
}

OM_Word Moroc_Multi_2_RwayDead_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  // Block order matters: the group comes before the owner, so these two reads can't be swapped.
  scriptReadGroup(b, &Me().watched);
  scriptReadOwner(b);
  return 0;
}

OM_Word Moroc_Multi_2_RwayDead_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptNoteSender();
  groupFree(&Me().watched);
  return 0;
}

OM_Word Moroc_Multi_2_RwayDead_PostCreate(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptNoteSender();
  Me().remaining = Me().watched.mask;
  return 0;
}

OM_Word Moroc_Multi_2_RwayDead_DestroyedReport(OM_Word, OM_Word, OM_Word, OM_Word) {
  auto& me = Me();
  scriptNoteSender();
  // The bit stays set after a match. Reports from member 0, an outsider, member 0 and member 1
  // thus send three signals, and only the outsider's is dropped.
  if (me.head.lastSenderBit & me.remaining) missionSend(me.head.owner, OMSlot::Notify);
  return 0;
}

void Moroc_Multi_2_RwayDeadInit() {
  OM_InitFunctionTable_(&Moroc_Multi_2_RwayDeadClass);
  OM_Handler* h = Moroc_Multi_2_RwayDeadClass.handlers;
  h[OMSlot::Create] = Moroc_Multi_2_RwayDead_Create;
  h[OMSlot::Setup] = Moroc_Multi_2_RwayDead_Setup;
  h[OMSlot::Kill] = Moroc_Multi_2_RwayDead_Kill;
  h[OMSlot::PostCreate] = Moroc_Multi_2_RwayDead_PostCreate;
  h[OMSlot::DestroyedReport] = Moroc_Multi_2_RwayDead_DestroyedReport;
}

}  // namespace

ObjectClass Moroc_Multi_2_RwayDeadClass = {.name = "Moroc_Multi_2_RwayDead", .size = sizeof(RwayDeadData), .flags = 0,
                                           .init = Moroc_Multi_2_RwayDeadInit};
