// attack: waits until a detector of its group B sees something, then clears
// the aircraft of its group A for take-off one after another, 30720 ms
// apart, and deletes itself once all have gone.
#include "theatres/object_groups.h"
#include "theatres/script_classes.h"

namespace {

constexpr int32_t kReleaseInterval = 30720;  // ms

struct AttackData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup aircraft;   // A, in release order
  ObjectGroup detectors;  // B
  int32_t cursor;         // the next aircraft of A; A's count once all are cleared
  int32_t countdown;      // ms
  uint32_t armed;
};

AttackData& Me() { return scriptMy<AttackData>(); }

OM_Word attack_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptResetHead();
  groupClear(&Me().aircraft);
  groupClear(&Me().detectors);
  return 1;
}

OM_Word attack_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  auto& me = Me();
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  scriptReadGroup(b, &me.aircraft);
  scriptReadGroup(b, &me.detectors);
  scriptReadOwner(b);
  me.cursor = 0;
  me.countdown = 0;
  me.armed = 0;
  return 0;
}

OM_Word attack_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptNoteSender();
  groupFree(&Me().aircraft);
  groupFree(&Me().detectors);
  return 0;
}

OM_Word attack_AreaScanHit(OM_Word, OM_Word, OM_Word, OM_Word) {
  auto& me = Me();
  scriptNoteSender();
  if (!groupHasSender(&me.detectors)) return 0;
  me.armed = 1;
  // The first detector's scan has done its work.
  OM_MakeBenign_(groupFirstMember(&me.detectors));
  return 0;
}

OM_Word attack_AI(OM_Word, OM_Word, OM_Word, OM_Word) {
  auto& me = Me();
  scriptNoteSender();
  if (!me.armed) return 0;
  if (!scriptTimerRunOut(&me.countdown)) return 0;
  if (me.cursor < me.aircraft.count) {
    missionSend(me.aircraft.members[me.cursor].id, OMSlot::TakeOffMessage);
    me.countdown = kReleaseInterval;
    ++me.cursor;
    return 0;
  }
  OM_DelayKillMe_(missionMyId(), 0);
  return 0;
}

void attackInit() {
  OM_InitFunctionTable_(&attackClass);
  OM_Handler* h = attackClass.handlers;
  h[OMSlot::Create] = attack_Create;
  h[OMSlot::Setup] = attack_Setup;
  h[OMSlot::Kill] = attack_Kill;
  h[OMSlot::AI] = attack_AI;
  h[OMSlot::AreaScanHit] = attack_AreaScanHit;
}

}  // namespace

ObjectClass attackClass = {.name = "attack", .size = sizeof(AttackData), .flags = 0, .init = attackInit};
