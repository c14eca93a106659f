// detMessage: the first detection of the watched side puts group A to
// sleep and makes the owner announce it (base, convoy or cargo ship under
// attack, or a large convoy approaching).
#include "theatres/script_classes.h"
#include "theatres/unit_controllers.h"

namespace {

DetMessageData& Me() { return *static_cast<DetMessageData*>(missionMyData()); }

// The announcement of each report kind.
constexpr OM_Word kReports[4] = {25, 29, 34, 36};

OM_Word detMessage_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  DetMessageData& me = Me();
  scriptResetHead();
  groupClear(&me.groupA);
  groupClear(&me.groupB);
  me.watched = nullptr;
  me.triggered = 0;
  return 1;
}

OM_Word detMessage_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  DetMessageData& me = Me();
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  me.side = b.Int();
  me.reportKind = b.Int();
  groupFree(&me.groupA);
  groupFree(&me.groupB);
  scriptReadGroup(b, &me.groupA);
  scriptReadGroup(b, &me.groupB);
  scriptReadOwner(b);
  me.watched = me.groupB.members;
  me.triggered = 0;
  return 0;
}

OM_Word detMessage_AreaScanHit(OM_Word hitWord, OM_Word, OM_Word, OM_Word) {
  DetMessageData& me = Me();
  scriptNoteSender();
  const auto* hit = reinterpret_cast<const GameObject3D*>(hitWord);
  if (me.triggered || !hit) return 0;
  if (me.side != -1 && me.side != hit->side) return 0;
  me.triggered = 1;
  for (uint16_t i = 0; i < me.groupA.count; ++i) OM_MakeBenign_(me.groupA.members[i].id);
  if (me.reportKind >= 0 && me.reportKind < 4) missionSend(me.head.owner, OMSlot::Command, kReports[me.reportKind], 0);
  return 0;
}

OM_Word detMessage_AI(OM_Word, OM_Word, OM_Word, OM_Word) {
  DetMessageData& me = Me();
  scriptNoteSender();
  // Once the watched object is gone there is nothing left to watch.
  if (!me.watched || !unitIsLiving(me.watched->id)) OM_MakeBenign_(missionMyId());
  return 0;
}

OM_Word detMessage_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  DetMessageData& me = Me();
  scriptNoteSender();
  groupFree(&me.groupA);
  groupFree(&me.groupB);
  me.watched = nullptr;
  return 0;
}

void Init() {
  OM_InitFunctionTable_(&detMessageClass);
  OM_Handler* h = detMessageClass.handlers;
  h[OMSlot::Create] = detMessage_Create;
  h[OMSlot::Setup] = detMessage_Setup;
  h[OMSlot::AreaScanHit] = detMessage_AreaScanHit;
  h[OMSlot::AI] = detMessage_AI;
  h[OMSlot::Kill] = detMessage_Kill;
}

}  // namespace

ObjectClass detMessageClass = {.name = "detMessage", .size = sizeof(DetMessageData), .flags = 0, .init = Init};
