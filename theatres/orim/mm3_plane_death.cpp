// mm3_plane_death: signals its owner once for every entry of its group
// that names the killer of a reported destruction.
#include "theatres/object_groups.h"
#include "theatres/script_classes.h"

namespace {

// Setup fills group A from the mission block, and DestroyedReport compares the killer's id with
// each entry, turning matches into Notify messages to the owner that Setup also read. Nothing
// records that a signal was sent, so a later report naming the same killer signals again. Kill
// frees the group.
struct PlaneDeathData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup killers;  // A
};

PlaneDeathData& Me() { return scriptMy<PlaneDeathData>(); }

OM_Word mm3_plane_death_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptResetHead();
  groupClear(&Me().killers);
  return 1;
}

OM_Word mm3_plane_death_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  scriptReadGroup(b, &Me().killers);
  scriptReadOwner(b);
  return 0;
}

OM_Word mm3_plane_death_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptNoteSender();
  groupFree(&Me().killers);
  return 0;
}

OM_Word mm3_plane_death_DestroyedReport(OM_Word killer, OM_Word, OM_Word, OM_Word) {
  auto& me = Me();
  scriptNoteSender();
  // The loop runs on after a match: with entries 7, 9, 7 and killer 7 the owner gets two Notify
  // messages, with killer 8 or an empty group none.
  for (int32_t i = 0; i < me.killers.count; ++i)
    if (me.killers.members[i].id == static_cast<ObjectId>(killer)) missionSend(me.head.owner, OMSlot::Notify);
  return 0;
}

void mm3_plane_deathInit() {
  OM_InitFunctionTable_(&mm3_plane_deathClass);
  OM_Handler* h = mm3_plane_deathClass.handlers;
  h[OMSlot::Create] = mm3_plane_death_Create;
  h[OMSlot::Setup] = mm3_plane_death_Setup;
  h[OMSlot::Kill] = mm3_plane_death_Kill;
  h[OMSlot::DestroyedReport] = mm3_plane_death_DestroyedReport;
}

}  // namespace

ObjectClass mm3_plane_deathClass = {.name = "mm3_plane_death", .size = sizeof(PlaneDeathData), .flags = 0,
                                        .init = mm3_plane_deathInit};
