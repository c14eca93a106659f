// targetGroup: a list of targets that hands them out by Command (the last
// living one, the next in turn, the count) and tells its owner once, one
// check period after they are all destroyed.
#include "theatres/script_classes.h"
#include "theatres/unit_controllers.h"

namespace {

// Keeps a group of targets and answers queries about those still living. Setup fills the group and
// starts the timer. Each AI tick runs that timer and, when it expires, recounts the living.
// Command answers between ticks from the same group, writing through the caller's pointer. Living
// state is asked afresh each time, so no cached count can go stale.
TargetGroupData& Me() { return *static_cast<TargetGroupData*>(missionMyData()); }

OM_Word targetGroup_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  TargetGroupData& me = Me();
  scriptResetHead();
  groupClear(&me.targets);
  me.period = me.timer = 0;
  me.done = 0;
  me.rotation = 0;
  return 1;
}

OM_Word targetGroup_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  TargetGroupData& me = Me();
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  me.period = b.Int();
  // Relies on Create having cleared the group. The reads around it must keep the block's order:
  // members, period, targets, owner.
  groupFree(&me.targets);
  scriptReadGroup(b, &me.targets);
  scriptReadOwner(b);
  me.timer = me.period;
  me.done = 0;
  me.rotation = 0;
  return 0;
}

int32_t LivingCount(const TargetGroupData& me) {
  int32_t k = 0;
  for (uint16_t i = 0; i < me.targets.count; ++i)
    if (unitIsLiving(me.targets.members[i].id)) ++k;
  return k;
}

OM_Word targetGroup_AI(OM_Word, OM_Word, OM_Word, OM_Word) {
  TargetGroupData& me = Me();
  scriptNoteSender();
  if (me.done || !scriptTimerRunOut(&me.timer)) return 0;
  // An empty group also counts as zero living, so it reports at the first expiry. The flag then
  // stops further checks until Setup resets it.
  me.done = LivingCount(me) == 0;
  if (me.done) missionSend(me.head.owner, OMSlot::Command, UNIT_ALL_DEAD, 0);
  me.timer = me.period;
  return 0;
}

OM_Word targetGroup_Command(OM_Word code, OM_Word out, OM_Word, OM_Word) {
  TargetGroupData& me = Me();
  scriptNoteSender();
  auto* answer = reinterpret_cast<ObjectId*>(out);
  switch (code) {
    case UNIT_LAST_TARGET:
      if (!answer) return 0;
      *answer = OM_NO_OBJECT;
      // No break: later living members overwrite earlier ones.
      for (uint16_t i = 0; i < me.targets.count; ++i)
        if (unitIsLiving(me.targets.members[i].id)) *answer = me.targets.members[i].id;
      return 1;
    case UNIT_NEXT_TARGET: {
      if (!answer) return 0;
      ++me.rotation;  // raised before use: successive calls hand out the targets in turn
      const int32_t k = LivingCount(me);
      // Guards the modulo below against zero; the answer still counts as given.
      if (k == 0) {
        *answer = OM_NO_OBJECT;
        return 1;
      }
      // With three living, the first call after Setup has rotation 1 and picks the second, then
      // the third, then the first. A death between calls shifts the ranks, so a target may be
      // repeated or skipped.
      uint32_t rank = me.rotation % static_cast<uint32_t>(k);
      for (uint16_t i = 0; i < me.targets.count; ++i) {
        if (!unitIsLiving(me.targets.members[i].id)) continue;
        if (rank-- == 0) {
          *answer = me.targets.members[i].id;
          break;
        }
      }
      return 1;
    }
    case UNIT_COUNT:
      if (!answer) return 0;
      *answer = static_cast<ObjectId>(LivingCount(me));
      return 1;
  }
  return 0;
}

OM_Word targetGroup_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptNoteSender();
  groupFree(&Me().targets);
  return 0;
}

void Init() {
  OM_InitFunctionTable_(&targetGroupClass);
  OM_Handler* h = targetGroupClass.handlers;
  h[OMSlot::Create] = targetGroup_Create;
  h[OMSlot::Setup] = targetGroup_Setup;
  h[OMSlot::AI] = targetGroup_AI;
  h[OMSlot::Command] = targetGroup_Command;
  h[OMSlot::Kill] = targetGroup_Kill;
}

}  // namespace

ObjectClass targetGroupClass = {.name = "targetGroup", .size = sizeof(TargetGroupData), .flags = 0, .init = Init};
