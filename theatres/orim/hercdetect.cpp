// hercdetect: tells its owner (Command 11) once when anything reports seeing
// the watched object, group B's first member.
#include "theatres/mission_objectives.h"
#include "theatres/object_groups.h"
#include "theatres/script_classes.h"

namespace {

struct HercDetectData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup unused;   // A: read from the block, used by no handler
  ObjectGroup watched;  // B: the watched object first
  uint8_t done;
};

HercDetectData& Me() { return scriptMy<HercDetectData>(); }

OM_Word hercdetect_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptResetHead();
  groupClear(&Me().unused);
  groupClear(&Me().watched);
  return 1;
}

OM_Word hercdetect_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  auto& me = Me();
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  scriptReadGroup(b, &me.unused);
  scriptReadGroup(b, &me.watched);
  scriptReadOwner(b);
  me.done = 0;
  return 0;
}

OM_Word hercdetect_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptNoteSender();
  groupFree(&Me().unused);
  groupFree(&Me().watched);
  return 0;
}

OM_Word hercdetect_AreaScanHit(OM_Word hit, OM_Word, OM_Word, OM_Word) {
  auto& me = Me();
  scriptNoteSender();
  const auto* found = reinterpret_cast<const GameObject3D*>(hit);
  // An empty group B watches nothing (its leader reads 0xFFFF).
  if (me.done || !found || found->owner != groupFirstMember(&me.watched)) return 0;
  missionSend(me.head.owner, OMSlot::Command, SCRIPT_PRIMARY_COMPLETE, 0);
  me.done = 1;
  return 0;
}

void hercdetectInit() {
  OM_InitFunctionTable_(&hercdetectClass);
  OM_Handler* h = hercdetectClass.handlers;
  h[OMSlot::Create] = hercdetect_Create;
  h[OMSlot::Setup] = hercdetect_Setup;
  h[OMSlot::Kill] = hercdetect_Kill;
  h[OMSlot::AreaScanHit] = hercdetect_AreaScanHit;
}

}  // namespace

ObjectClass hercdetectClass = {.name = "hercdetect", .size = sizeof(HercDetectData), .flags = 0,
                               .init = hercdetectInit};
