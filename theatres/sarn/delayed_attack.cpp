// DelayedAttack: waits until every attacking aircraft is airborne, then
// after a delay gives them their target; while targets survive, an attacker
// asking for a target gets the next one still standing, and once all are
// gone every attacker is sent to the fallback target.
#include <initializer_list>

#include "theatres/object_groups.h"
#include "theatres/script_classes.h"
#include "theatres/unit_controllers.h"

namespace {

constexpr int32_t kDefaultDelay = 30720;  // ms

struct DelayedAttackData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup attackers;  // A
  ObjectGroup targets;    // B: in order of preference
  ObjectGroup fallback;   // C: its leader is the fallback target
  int32_t countdown;      // ms
  int32_t targetEntry;    // into B; B's count once every target is gone
  int32_t fallbackEntry;  // into C
  uint32_t attackersMask;
  int16_t started;
  int16_t attackerCount;
  int16_t airborne;
};

DelayedAttackData& Me() { return scriptMy<DelayedAttackData>(); }

OM_Word DelayedAttack_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  DelayedAttackData& me = Me();
  scriptResetHead();
  for (ObjectGroup* g : {&me.attackers, &me.targets, &me.fallback}) groupClear(g);
  return 1;
}

OM_Word DelayedAttack_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  DelayedAttackData& me = Me();
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  me.countdown = b.Int();
  if (me.countdown == 0) me.countdown = kDefaultDelay;
  for (ObjectGroup* g : {&me.attackers, &me.targets, &me.fallback}) {
    groupFree(g);
    scriptReadGroup(b, g);
  }
  scriptReadOwner(b);
  me.targetEntry = 0;
  me.fallbackEntry = 0;
  me.attackersMask = me.attackers.mask;
  me.attackerCount = static_cast<int16_t>(me.attackers.count);
  me.airborne = 0;
  me.started = 0;
  // The countdown waits until every attacker is airborne.
  OM_MakeBenign_(missionMyId());
  return 0;
}

OM_Word DelayedAttack_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  DelayedAttackData& me = Me();
  scriptNoteSender();
  for (ObjectGroup* g : {&me.attackers, &me.targets, &me.fallback}) groupFree(g);
  return 0;
}

OM_Word DelayedAttack_TakeOffComplete(OM_Word, OM_Word, OM_Word, OM_Word) {
  DelayedAttackData& me = Me();
  scriptNoteSender();
  if (!(me.head.lastSenderBit & me.attackersMask)) return 0;
  if (++me.airborne == me.attackerCount) _OM_MakeActive(missionMyId());
  return 0;
}

OM_Word DelayedAttack_AI(OM_Word, OM_Word, OM_Word, OM_Word) {
  DelayedAttackData& me = Me();
  scriptNoteSender();
  if (!scriptTimerRunOut(&me.countdown)) return 0;
  const ObjectId target = groupMemberAt(&me.targets, me.targetEntry);
  for (uint16_t i = 0; i < me.attackers.count; ++i) {
    missionSend(me.attackers.members[i].id, OMSlot::SetSecondaryTarget, target);
    me.started = 1;
  }
  OM_MakeBenign_(missionMyId());
  return 0;
}

OM_Word DelayedAttack_FormationQuery(OM_Word, OM_Word, OM_Word, OM_Word) {
  DelayedAttackData& me = Me();
  scriptNoteSender();
  if (!me.started) return 0;
  while (me.targetEntry < me.targets.count && !unitIsLiving(me.targets.members[me.targetEntry].id)) ++me.targetEntry;
  if (me.targetEntry < me.targets.count) {
    missionSend(me.head.lastSender, OMSlot::SetSecondaryTarget, me.targets.members[me.targetEntry].id);
    return 0;
  }
  const ObjectId fallback = groupMemberAt(&me.fallback, me.fallbackEntry);
  for (uint16_t i = 0; i < me.attackers.count; ++i)
    missionSend(me.attackers.members[i].id, OMSlot::SetSecondaryTarget, fallback);
  return 0;
}

OM_Word DelayedAttack_DestroyedReport(OM_Word killer, OM_Word, OM_Word, OM_Word) {
  scriptNoteSender();
  missionRelay(Me().head.owner, OMSlot::DestroyedReport, killer);
  return 0;
}

void Init() {
  OM_InitFunctionTable_(&DelayedAttackClass);
  OM_Handler* h = DelayedAttackClass.handlers;
  h[OMSlot::Create] = DelayedAttack_Create;
  h[OMSlot::Setup] = DelayedAttack_Setup;
  h[OMSlot::Kill] = DelayedAttack_Kill;
  h[OMSlot::AI] = DelayedAttack_AI;
  h[OMSlot::TakeOffComplete] = DelayedAttack_TakeOffComplete;
  h[OMSlot::FormationQuery] = DelayedAttack_FormationQuery;
  h[OMSlot::DestroyedReport] = DelayedAttack_DestroyedReport;
}

}  // namespace

ObjectClass DelayedAttackClass = {.name = "DelayedAttack", .size = sizeof(DelayedAttackData), .flags = 0, .init = Init};
