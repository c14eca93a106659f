// test_for_tgt_death: passes every destroyed report it receives on to each
// member of its group B, as from the dying object.
#include "theatres/object_groups.h"
#include "theatres/script_classes.h"

namespace {

struct TgtDeathData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup unused;     // A: read from the block, used by no handler
  ObjectGroup receivers;  // B
};

TgtDeathData& Me() { return scriptMy<TgtDeathData>(); }

OM_Word test_for_tgt_death_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptResetHead();
  groupClear(&Me().unused);
  groupClear(&Me().receivers);
  return 1;
}

OM_Word test_for_tgt_death_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  // Group A has to be read to reach group B, which follows it in the block; dropping or swapping
  // these reads would put the wrong members in the receivers.
  scriptReadGroup(b, &Me().unused);
  scriptReadGroup(b, &Me().receivers);
  scriptReadOwner(b);
  return 0;
}

OM_Word test_for_tgt_death_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptNoteSender();
  groupFree(&Me().unused);
  groupFree(&Me().receivers);
  return 0;
}

// The owner is read in Setup but hears nothing here; only group B is told. With B = {a, b} and
// killer k, a and then b each get one DestroyedReport carrying k. An empty B sends nothing.
OM_Word test_for_tgt_death_DestroyedReport(OM_Word killer, OM_Word, OM_Word, OM_Word) {
  const ObjectGroup& receivers = Me().receivers;
  scriptNoteSender();
  // A relay keeps the dying object as the sender, where missionSend would name this script object
  // instead. Receivers therefore see both who died and, in the argument, who killed it.
  for (int32_t i = 0; i < receivers.count; ++i) missionRelay(receivers.members[i].id, OMSlot::DestroyedReport, killer);
  return 0;
}

void test_for_tgt_deathInit() {
  OM_InitFunctionTable_(&test_for_tgt_deathClass);
  OM_Handler* h = test_for_tgt_deathClass.handlers;
  h[OMSlot::Create] = test_for_tgt_death_Create;
  h[OMSlot::Setup] = test_for_tgt_death_Setup;
  h[OMSlot::Kill] = test_for_tgt_death_Kill;
  h[OMSlot::DestroyedReport] = test_for_tgt_death_DestroyedReport;
}

}  // namespace

ObjectClass test_for_tgt_deathClass = {.name = "test_for_tgt_death", .size = sizeof(TgtDeathData), .flags = 0,
                                       .init = test_for_tgt_deathInit};
