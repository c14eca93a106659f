// MM3Detect: signals its owner once when a detector of its group A reports
// the watched object (group B's first member), then goes benign.
#include "theatres/object_groups.h"
#include "theatres/script_classes.h"

namespace {

struct MM3DetectData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup detectors;  // A
  ObjectGroup watched;    // B: the watched object first
  ObjectId watchedId;     // B's first member; 0xFFFF when B is empty
  uint8_t done;
};

MM3DetectData& Me() { return scriptMy<MM3DetectData>(); }

OM_Word MM3Detect_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptResetHead();
  groupClear(&Me().detectors);
  groupClear(&Me().watched);
  return 1;
}

OM_Word MM3Detect_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  auto& me = Me();
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  scriptReadGroup(b, &me.detectors);
  scriptReadGroup(b, &me.watched);
  scriptReadOwner(b);
  me.watchedId = groupFirstMember(&me.watched);
  me.done = 0;
  return 0;
}

OM_Word MM3Detect_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptNoteSender();
  groupFree(&Me().detectors);
  groupFree(&Me().watched);
  return 0;
}

OM_Word MM3Detect_AreaScanHit(OM_Word hit, OM_Word, OM_Word, OM_Word) {
  auto& me = Me();
  scriptNoteSender();
  const auto* found = reinterpret_cast<const GameObject3D*>(hit);
  if (me.done || !found || !groupHasSender(&me.detectors) || found->owner != me.watchedId) return 0;
  missionSend(me.head.owner, OMSlot::Notify);
  me.done = 1;
  OM_MakeBenign_(missionMyId());
  return 0;
}

void MM3DetectInit() {
  OM_InitFunctionTable_(&MM3DetectClass);
  OM_Handler* h = MM3DetectClass.handlers;
  h[OMSlot::Create] = MM3Detect_Create;
  h[OMSlot::Setup] = MM3Detect_Setup;
  h[OMSlot::Kill] = MM3Detect_Kill;
  h[OMSlot::AreaScanHit] = MM3Detect_AreaScanHit;
}

}  // namespace

ObjectClass MM3DetectClass = {.name = "MM3Detect", .size = sizeof(MM3DetectData), .flags = 0, .init = MM3DetectInit};
