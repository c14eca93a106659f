// timerActive: holds a group dormant from the mission's start and wakes it
// once a delay has run out, then never ticks again.
#include <initializer_list>

#include "theatres/object_groups.h"
#include "theatres/script_classes.h"

namespace {

struct TimerActiveData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup held;  // G1
  int32_t delay;     // ms left
  int32_t hold;      // set by Setup: the first tick puts the group to sleep
};

TimerActiveData& Me() { return scriptMy<TimerActiveData>(); }

OM_Word timerActive_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptResetHead();
  groupClear(&Me().held);
  return 1;
}

OM_Word timerActive_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  TimerActiveData& me = Me();
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  me.delay = b.Int();
  groupFree(&me.held);
  scriptReadGroup(b, &me.held);
  scriptReadOwner(b);
  me.hold = 1;
  return 0;
}

OM_Word timerActive_AI(OM_Word, OM_Word, OM_Word, OM_Word) {
  TimerActiveData& me = Me();
  scriptNoteSender();
  if (me.hold) {
    for (uint16_t i = 0; i < me.held.count; ++i) OM_MakeBenign_(me.held.members[i].id);
    me.hold = 0;
    return 0;
  }
  if (!scriptTimerRunOut(&me.delay)) return 0;
  // A member destroyed meanwhile has a stale id: waking it does nothing.
  for (uint16_t i = 0; i < me.held.count; ++i) _OM_MakeActive(me.held.members[i].id);
  OM_MakeBenign_(missionMyId());
  return 0;
}

OM_Word timerActive_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptNoteSender();
  groupFree(&Me().held);
  return 0;
}

void Init() {
  OM_InitFunctionTable_(&timerActiveClass);
  OM_Handler* h = timerActiveClass.handlers;
  h[OMSlot::Create] = timerActive_Create;
  h[OMSlot::Setup] = timerActive_Setup;
  h[OMSlot::AI] = timerActive_AI;
  h[OMSlot::Kill] = timerActive_Kill;
}

}  // namespace

ObjectClass timerActiveClass = {.name = "timerActive", .size = sizeof(TimerActiveData), .flags = 0, .init = Init};
