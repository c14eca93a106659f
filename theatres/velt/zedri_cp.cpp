// ZedriCP: a one-shot trigger. Each tick it measures the horizontal
// distance between two watched objects; once it is below the range, the
// first is ordered to attack a target and a group gets the second as
// secondary target, and the trigger sleeps. A watched object gone puts it
// to sleep without orders.
#include <initializer_list>

#include "theatres/flat_distance.h"
#include "theatres/object_groups.h"
#include "theatres/script_classes.h"
#include "theatres/unit_controllers.h"

namespace {

struct ZedriCPData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup groupA;  // its leader is watched and gets the attack order
  ObjectGroup groupB;  // each gets the C leader as secondary target
  ObjectGroup groupC;  // its leader is the second watched object
  ObjectGroup groupD;  // its leader is the A leader's target
  int32_t range;
  int32_t distance;  // the last measured
  ObjectId cLeader;
  ObjectId aLeader;
  int32_t triggered;
};

ZedriCPData& Me() { return scriptMy<ZedriCPData>(); }

OM_Word ZedriCP_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  ZedriCPData& me = Me();
  scriptResetHead();
  for (ObjectGroup* g : {&me.groupA, &me.groupB, &me.groupC, &me.groupD}) groupClear(g);
  return 1;
}

OM_Word ZedriCP_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  ZedriCPData& me = Me();
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  me.range = b.Int();
  for (ObjectGroup* g : {&me.groupA, &me.groupB, &me.groupC, &me.groupD}) {
    groupFree(g);
    scriptReadGroup(b, g);
  }
  scriptReadOwner(b);
  // Empty groups name no object (0xFFFF), which is never alive.
  me.cLeader = groupFirstMember(&me.groupC);
  me.aLeader = groupFirstMember(&me.groupA);
  me.triggered = 0;
  return 0;
}

OM_Word ZedriCP_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  ZedriCPData& me = Me();
  scriptNoteSender();
  for (ObjectGroup* g : {&me.groupA, &me.groupB, &me.groupC, &me.groupD}) groupFree(g);
  return 0;
}

void ZedriCP_CheckRange() {
  ZedriCPData& me = Me();
  if (unitIsLiving(me.cLeader) && unitIsLiving(me.aLeader)) {
    const auto* c = reinterpret_cast<const GameObject3D*>(missionSend(me.cLeader, OMSlot::Get3DObject));
    const auto* a = reinterpret_cast<const GameObject3D*>(missionSend(me.aLeader, OMSlot::Get3DObject));
    if (c && a) {
      me.distance = Trainer_Escort_FlatDistance(&c->object.x, &a->object.x);
      if (me.distance < me.range) me.triggered = 1;
      return;
    }
  }
  OM_MakeBenign_(missionMyId());
  me.triggered = 0;
}

OM_Word ZedriCP_AI(OM_Word, OM_Word, OM_Word, OM_Word) {
  ZedriCPData& me = Me();
  scriptNoteSender();
  ZedriCP_CheckRange();
  if (!me.triggered) return 0;
  missionSend(me.aLeader, OMSlot::SetTarget, groupFirstMember(&me.groupD));
  for (uint16_t i = 0; i < me.groupB.count; ++i)
    missionSend(me.groupB.members[i].id, OMSlot::SetSecondaryTarget, me.cLeader);
  OM_MakeBenign_(missionMyId());
  return 0;
}

void Init() {
  OM_InitFunctionTable_(&ZedriCPClass);
  OM_Handler* h = ZedriCPClass.handlers;
  h[OMSlot::Create] = ZedriCP_Create;
  h[OMSlot::Setup] = ZedriCP_Setup;
  h[OMSlot::Kill] = ZedriCP_Kill;
  h[OMSlot::AI] = ZedriCP_AI;
}

}  // namespace

ObjectClass ZedriCPClass = {.name = "ZedriCP", .size = sizeof(ZedriCPData), .flags = 0, .init = Init};
