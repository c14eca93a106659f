// detActiveGroup: group A waits asleep until the first detection of the
// watched side wakes it and puts group B to sleep.
#include "theatres/script_classes.h"
#include "theatres/unit_controllers.h"

namespace {

// The handlers share one instance record, reached through Me(), and Init enters them in the
// class's function table. Create and Setup fill the record, AI uses its one tick to put group A
// and then this object to sleep, and AreaScanHit performs the swap once, with triggered as the
// latch.
DetActiveGroupData& Me() { return *static_cast<DetActiveGroupData*>(missionMyData()); }

OM_Word detActiveGroup_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  DetActiveGroupData& me = Me();
  scriptResetHead();
  // Setup calls groupFree on both groups, so they must already be in the cleared state by then.
  groupClear(&me.groupA);
  groupClear(&me.groupB);
  me.triggered = 0;
  return 1;
}

OM_Word detActiveGroup_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  DetActiveGroupData& me = Me();
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  // The reads must follow the block's order: members, side, group A, group B, owner.
  scriptReadMembers(b);
  me.side = b.Int();
  groupFree(&me.groupA);
  groupFree(&me.groupB);
  scriptReadGroup(b, &me.groupA);
  scriptReadGroup(b, &me.groupB);
  scriptReadOwner(b);
  me.triggered = 0;
  return 0;
}

OM_Word detActiveGroup_AI(OM_Word, OM_Word, OM_Word, OM_Word) {
  DetActiveGroupData& me = Me();
  scriptNoteSender();
  // One tick: group A goes to sleep, and so does this object.
  for (uint16_t i = 0; i < me.groupA.count; ++i) OM_MakeBenign_(me.groupA.members[i].id);
  OM_MakeBenign_(missionMyId());
  return 0;
}

OM_Word detActiveGroup_AreaScanHit(OM_Word hitWord, OM_Word, OM_Word, OM_Word) {
  DetActiveGroupData& me = Me();
  scriptNoteSender();
  const auto* hit = reinterpret_cast<const GameObject3D*>(hitWord);
  if (me.triggered || !hit) return 0;
  // Side -1 accepts a hit of any side. With side 2, a hit of side 1 returns here with triggered
  // still 0, so a later hit can still fire.
  if (me.side != -1 && me.side != hit->side) return 0;
  me.triggered = 1;
  for (uint16_t i = 0; i < me.groupA.count; ++i) _OM_MakeActive(me.groupA.members[i].id);
  for (uint16_t i = 0; i < me.groupB.count; ++i) OM_MakeBenign_(me.groupB.members[i].id);
  return 0;
}

OM_Word detActiveGroup_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  DetActiveGroupData& me = Me();
  scriptNoteSender();
  groupFree(&me.groupA);
  groupFree(&me.groupB);
  return 0;
}

void Init() {
  OM_InitFunctionTable_(&detActiveGroupClass);
  OM_Handler* h = detActiveGroupClass.handlers;
  h[OMSlot::Create] = detActiveGroup_Create;
  h[OMSlot::Setup] = detActiveGroup_Setup;
  h[OMSlot::AI] = detActiveGroup_AI;
  h[OMSlot::AreaScanHit] = detActiveGroup_AreaScanHit;
  h[OMSlot::Kill] = detActiveGroup_Kill;
}

}  // namespace

ObjectClass detActiveGroupClass = {
    .name = "detActiveGroup", .size = sizeof(DetActiveGroupData), .flags = 0, .init = Init};
