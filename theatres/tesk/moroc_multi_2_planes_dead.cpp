// Moroc_Multi_2_PlanesDead: counts the members of its group that report
// their destruction, each once, and signals its owner at the fourth and at
// every further one.
#include "theatres/object_groups.h"
#include "theatres/script_classes.h"

namespace {

// Turns destroyed reports into signals for the owner. Setup reads the group and the owner from the
// block, PostCreate takes a working copy of the group's mask, and DestroyedReport strikes the
// sender's bit from that copy as it counts. PostCreate has to follow Setup, because the mask is
// copied only there.
struct PlanesDeadData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup watched;  // A
  uint32_t remaining;   // members not yet counted
  int16_t count;
};

PlanesDeadData& Me() { return scriptMy<PlanesDeadData>(); }

OM_Word Moroc_Multi_2_PlanesDead_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptResetHead();
  groupClear(&Me().watched);
  return 1;
}

OM_Word Moroc_Multi_2_PlanesDead_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  scriptReadGroup(b, &Me().watched);
  scriptReadOwner(b);
  return 0;
}

OM_Word Moroc_Multi_2_PlanesDead_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptNoteSender();
  groupFree(&Me().watched);
  return 0;
}

OM_Word Moroc_Multi_2_PlanesDead_PostCreate(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptNoteSender();
  Me().remaining = Me().watched.mask;
  Me().count = 0;
  return 0;
}

OM_Word Moroc_Multi_2_PlanesDead_DestroyedReport(OM_Word, OM_Word, OM_Word, OM_Word) {
  auto& me = Me();
  scriptNoteSender();
  // Zero for a sender outside the group and for a member already counted, so neither moves the
  // count.
  const uint32_t bit = me.head.lastSenderBit & me.remaining;
  if (!bit) return 0;
  ++me.count;
  me.remaining &= ~bit;
  // Reports from members 0, 0, 1, 2, 3, 4 bring the count to 1, 1, 2, 3, 4, 5, so the last two
  // signal. A group of fewer than four members can never signal.
  if (me.count > 3) missionSend(me.head.owner, OMSlot::Notify);
  return 0;
}

void Moroc_Multi_2_PlanesDeadInit() {
  OM_InitFunctionTable_(&Moroc_Multi_2_PlanesDeadClass);
  OM_Handler* h = Moroc_Multi_2_PlanesDeadClass.handlers;
  h[OMSlot::Create] = Moroc_Multi_2_PlanesDead_Create;
  h[OMSlot::Setup] = Moroc_Multi_2_PlanesDead_Setup;
  h[OMSlot::Kill] = Moroc_Multi_2_PlanesDead_Kill;
  h[OMSlot::PostCreate] = Moroc_Multi_2_PlanesDead_PostCreate;
  h[OMSlot::DestroyedReport] = Moroc_Multi_2_PlanesDead_DestroyedReport;
}

}  // namespace

ObjectClass Moroc_Multi_2_PlanesDeadClass = {.name = "Moroc_Multi_2_PlanesDead", .size = sizeof(PlanesDeadData),
                                             .flags = 0, .init = Moroc_Multi_2_PlanesDeadInit};
