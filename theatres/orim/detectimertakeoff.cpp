// detectimertakeoff: once a detector of its own sights something, clears a
// list of aircraft for take-off one after another: the first when the first
// delay has run out, each further one an interval later. The reporting
// detector is silenced.
#include <initializer_list>

#include "theatres/object_groups.h"
#include "theatres/script_classes.h"

namespace {

constexpr int32_t kDefaultInterval = 20480;  // ms

struct DetectimertakeoffData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup aircraft;   // A: in launch order
  ObjectGroup detectors;  // B
  int32_t next;           // into A
  int32_t countdown;      // ms
  int32_t interval;       // ms
  uint8_t triggered;
};

DetectimertakeoffData& Me() { return scriptMy<DetectimertakeoffData>(); }

OM_Word detectimertakeoff_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  DetectimertakeoffData& me = Me();
  scriptResetHead();
  groupClear(&me.aircraft);
  groupClear(&me.detectors);
  return 1;
}

OM_Word detectimertakeoff_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  DetectimertakeoffData& me = Me();
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  me.countdown = b.Int();
  me.interval = b.Int();
  if (me.interval == 0) me.interval = kDefaultInterval;
  groupFree(&me.aircraft);
  groupFree(&me.detectors);
  scriptReadGroup(b, &me.aircraft);
  scriptReadGroup(b, &me.detectors);
  scriptReadOwner(b);
  me.next = 0;
  me.triggered = 0;
  return 0;
}

OM_Word detectimertakeoff_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  DetectimertakeoffData& me = Me();
  scriptNoteSender();
  groupFree(&me.aircraft);
  groupFree(&me.detectors);
  return 0;
}

// What was found is not looked at: a report from one of its detectors arms
// the launches and silences that detector.
OM_Word detectimertakeoff_AreaScanHit(OM_Word, OM_Word, OM_Word, OM_Word) {
  DetectimertakeoffData& me = Me();
  scriptNoteSender();
  if (!groupHasSender(&me.detectors)) return 0;
  me.triggered = 1;
  _OM_MakeActive(missionMyId());
  OM_MakeBenign_(me.head.lastSender);
  return 0;
}

OM_Word detectimertakeoff_AI(OM_Word, OM_Word, OM_Word, OM_Word) {
  DetectimertakeoffData& me = Me();
  scriptNoteSender();
  if (!me.triggered) {
    OM_MakeBenign_(missionMyId());
    return 0;
  }
  if (!scriptTimerRunOut(&me.countdown)) return 0;
  if (me.next >= me.aircraft.count) {
    OM_MakeBenign_(missionMyId());
    return 0;
  }
  missionSend(me.aircraft.members[me.next].id, OMSlot::TakeOffMessage);
  me.countdown = me.interval;
  ++me.next;
  return 0;
}

void Init() {
  OM_InitFunctionTable_(&detectimertakeoffClass);
  OM_Handler* h = detectimertakeoffClass.handlers;
  h[OMSlot::Create] = detectimertakeoff_Create;
  h[OMSlot::Setup] = detectimertakeoff_Setup;
  h[OMSlot::Kill] = detectimertakeoff_Kill;
  h[OMSlot::AreaScanHit] = detectimertakeoff_AreaScanHit;
  h[OMSlot::AI] = detectimertakeoff_AI;
}

}  // namespace

ObjectClass detectimertakeoffClass = {.name = "detectimertakeoff", .size = sizeof(DetectimertakeoffData), .flags = 0,
                                      .init = Init};
