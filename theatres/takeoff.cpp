// takeoff: clears a list of aircraft waiting on the ground for take-off one
// after another, the first after a delay and the others at a fixed interval,
// then stops ticking.
#include "theatres/object_groups.h"
#include "theatres/script_classes.h"

namespace {

constexpr int32_t kDefaultInterval = 20480;  // ms, when the file gives 0

struct TakeoffData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup aircraft;  // in take-off order
  int32_t cursor;        // the next aircraft to clear; the group's count once all are
  int32_t timer;         // ms
  int32_t interval;      // ms
};

OM_Word takeoff_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptResetHead();
  groupClear(&scriptMy<TakeoffData>().aircraft);
  return 1;
}

OM_Word takeoff_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  auto& me = scriptMy<TakeoffData>();
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  me.timer = b.Int();
  me.interval = b.Int();
  if (me.interval == 0) me.interval = kDefaultInterval;
  scriptReadGroup(b, &me.aircraft);
  scriptReadOwner(b);
  me.cursor = 0;
  return 0;
}

OM_Word takeoff_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptNoteSender();
  groupFree(&scriptMy<TakeoffData>().aircraft);
  return 0;
}

OM_Word takeoff_AI(OM_Word, OM_Word, OM_Word, OM_Word) {
  auto& me = scriptMy<TakeoffData>();
  scriptNoteSender();
  if (!scriptTimerRunOut(&me.timer)) return 0;
  if (me.cursor >= me.aircraft.count) {
    OM_MakeBenign_(missionMyId());  // all cleared: no more ticks
    return 0;
  }
  missionSend(me.aircraft.members[me.cursor].id, OMSlot::TakeOffMessage);
  me.timer = me.interval;
  ++me.cursor;
  return 0;
}

void takeoffInit() {
  OM_InitFunctionTable_(&takeoffClass);
  OM_Handler* h = takeoffClass.handlers;
  h[OMSlot::Create] = takeoff_Create;
  h[OMSlot::Setup] = takeoff_Setup;
  h[OMSlot::Kill] = takeoff_Kill;
  h[OMSlot::AI] = takeoff_AI;
}

}  // namespace

ObjectClass takeoffClass = {.name = "takeoff", .size = sizeof(TakeoffData), .flags = 0, .init = takeoffInit};
