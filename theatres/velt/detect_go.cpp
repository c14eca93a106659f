// detectGo: an ambush sprung by the first detection reported to it: each
// attacker gets a target, taken in turn from the target list, and a group
// of objects is stopped.
#include <initializer_list>

#include "theatres/object_groups.h"
#include "theatres/script_classes.h"
#include "theatres/unit_controllers.h"

namespace {

struct DetectGoData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup attackers;  // G1
  ObjectGroup targets;    // G2
  ObjectGroup stopped;    // G3
  uint8_t fired;
};

DetectGoData& Me() { return scriptMy<DetectGoData>(); }

OM_Word detectGo_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  DetectGoData& me = Me();
  scriptResetHead();
  for (ObjectGroup* g : {&me.attackers, &me.targets, &me.stopped}) groupClear(g);
  return 1;
}

OM_Word detectGo_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  DetectGoData& me = Me();
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  for (ObjectGroup* g : {&me.attackers, &me.targets, &me.stopped}) {
    groupFree(g);
    scriptReadGroup(b, g);
  }
  scriptReadOwner(b);
  me.fired = 0;
  return 0;
}

// Any hit counts; what was found is not looked at.
OM_Word detectGo_AreaScanHit(OM_Word, OM_Word, OM_Word, OM_Word) {
  DetectGoData& me = Me();
  scriptNoteSender();
  if (me.fired) return 0;
  me.fired = 1;
  // Targets are handed out cyclically; with no targets nobody gets one.
  if (me.targets.count > 0)
    for (uint16_t i = 0; i < me.attackers.count; ++i)
      missionSend(me.attackers.members[i].id, OMSlot::SetTarget, me.targets.members[i % me.targets.count].id);
  for (uint16_t i = 0; i < me.stopped.count; ++i) OM_MakeBenign_(me.stopped.members[i].id);
  return 0;
}

OM_Word detectGo_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  DetectGoData& me = Me();
  scriptNoteSender();
  for (ObjectGroup* g : {&me.attackers, &me.targets, &me.stopped}) groupFree(g);
  return 0;
}

void Init() {
  OM_InitFunctionTable_(&detectGoClass);
  OM_Handler* h = detectGoClass.handlers;
  h[OMSlot::Create] = detectGo_Create;
  h[OMSlot::Setup] = detectGo_Setup;
  h[OMSlot::AreaScanHit] = detectGo_AreaScanHit;
  h[OMSlot::Kill] = detectGo_Kill;
}

}  // namespace

ObjectClass detectGoClass = {.name = "detectGo", .size = sizeof(DetectGoData), .flags = 0, .init = Init};
