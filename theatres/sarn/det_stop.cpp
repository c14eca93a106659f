// detStop: stops ships when a detector sees one. A sighted ship of group A
// stops groups A and C; once group B's leader is gone, any ship sighted
// stops group C alone. It stops once. The death of group B's leader after a
// group-A ship was seen sets group A moving again.
#include <initializer_list>

#include "theatres/object_groups.h"
#include "theatres/script_classes.h"
#include "theatres/script_positions.h"

namespace {

constexpr uint8_t kShipKind = 1;

struct DetStopData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup groupA, groupB, groupC;
  uint8_t stopped;  // latched at the first sighting that stops anything
  uint8_t seen;     // a ship of group A has been sighted
};

DetStopData& Me() { return scriptMy<DetStopData>(); }

OM_Word detStop_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptResetHead();
  for (ObjectGroup* g : {&Me().groupA, &Me().groupB, &Me().groupC}) groupClear(g);
  return 1;
}

OM_Word detStop_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  auto& me = Me();
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  for (ObjectGroup* g : {&me.groupA, &me.groupB, &me.groupC}) scriptReadGroup(b, g);
  scriptReadOwner(b);
  me.stopped = 0;
  me.seen = 0;
  return 0;
}

OM_Word detStop_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptNoteSender();
  for (ObjectGroup* g : {&Me().groupA, &Me().groupB, &Me().groupC}) groupFree(g);
  return 0;
}

void StopAll(const ObjectGroup& g) {
  for (int32_t i = 0; i < g.count; ++i) OM_MakeBenign_(g.members[i].id);
}

OM_Word detStop_AreaScanHit(OM_Word hit, OM_Word, OM_Word, OM_Word) {
  auto& me = Me();
  scriptNoteSender();
  const auto* found = reinterpret_cast<const GameObject3D*>(hit);
  if (!found || (found->kind & OBJ_KIND_MASK) != kShipKind || me.stopped) return 0;
  // An empty group B has no leader (0xFFFF), which names no object.
  if (!scriptObjectExists(groupFirstMember(&me.groupB))) {
    me.stopped = 1;
    StopAll(me.groupC);
    return 0;
  }
  for (int32_t i = 0; i < me.groupA.count; ++i)
    if (me.groupA.members[i].id == found->owner) {
      me.seen = 1;
      me.stopped = 1;
      StopAll(me.groupA);
      StopAll(me.groupC);
      return 0;
    }
  return 0;
}

OM_Word detStop_DestroyedReport(OM_Word, OM_Word, OM_Word, OM_Word) {
  auto& me = Me();
  scriptNoteSender();
  if (me.head.lastSender != groupFirstMember(&me.groupB) || !me.seen) return 0;
  for (int32_t i = 0; i < me.groupA.count; ++i) _OM_MakeActive(me.groupA.members[i].id);
  return 0;
}

void detStopInit() {
  OM_InitFunctionTable_(&detStopClass);
  OM_Handler* h = detStopClass.handlers;
  h[OMSlot::Create] = detStop_Create;
  h[OMSlot::Setup] = detStop_Setup;
  h[OMSlot::Kill] = detStop_Kill;
  h[OMSlot::AreaScanHit] = detStop_AreaScanHit;
  h[OMSlot::DestroyedReport] = detStop_DestroyedReport;
}

}  // namespace

ObjectClass detStopClass = {.name = "detStop", .size = sizeof(DetStopData), .flags = 0, .init = detStopInit};
