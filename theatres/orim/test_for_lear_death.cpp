// test_for_lear_death: signals its owner at every destroyed report it
// receives, whoever the killer and however often one object reports.
#include "theatres/object_groups.h"
#include "theatres/script_classes.h"

namespace {

struct LearDeathData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup watched;  // A
};

LearDeathData& Me() { return scriptMy<LearDeathData>(); }

OM_Word test_for_lear_death_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptResetHead();
  // Clearing comes before Setup fills the group, so Kill has a defined group to free even if Setup
  // never ran.
  groupClear(&Me().watched);
  return 1;
}

OM_Word test_for_lear_death_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  scriptNoteSender();
  // The block is read in sequence: members, group A, then owner. The group must be read even
  // though the report handler never consults it, or the owner would be taken from the group's
  // data.
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  scriptReadGroup(b, &Me().watched);
  scriptReadOwner(b);
  return 0;
}

OM_Word test_for_lear_death_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptNoteSender();
  groupFree(&Me().watched);
  return 0;
}

// No argument is looked at and no done flag is kept, so two reports produce two Notify messages.
// An owner that counts them counts reports, not distinct objects.
OM_Word test_for_lear_death_DestroyedReport(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptNoteSender();
  missionSend(Me().head.owner, OMSlot::Notify);
  return 0;
}

void test_for_lear_deathInit() {
  OM_InitFunctionTable_(&test_for_lear_deathClass);
  // The slots are filled after the table is initialised, so that the initialisation cannot
  // overwrite them.
  OM_Handler* h = test_for_lear_deathClass.handlers;
  h[OMSlot::Create] = test_for_lear_death_Create;
  h[OMSlot::Setup] = test_for_lear_death_Setup;
  h[OMSlot::Kill] = test_for_lear_death_Kill;
  h[OMSlot::DestroyedReport] = test_for_lear_death_DestroyedReport;
}

}  // namespace

ObjectClass test_for_lear_deathClass = {.name = "test_for_lear_death", .size = sizeof(LearDeathData), .flags = 0,
                                        .init = test_for_lear_deathInit};
