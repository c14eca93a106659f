// escortGroup: the controller of a group of escorts. It tells an escort
// whom to fly with (the aircraft the escorted object names), sends escorts
// to a fallback point once the escorted object names none, answers how
// many escorts are left and tells its owner when the escort is over.
#include <initializer_list>

#include "theatres/object_groups.h"
#include "theatres/script_classes.h"
#include "theatres/unit_controllers.h"

namespace {

enum : OM_Word { kAllGone = 0, kEscortsLeft = 4, kWhomToFollow = 8, kEscortOver = 9, kNamedAircraft = 2 };

struct EscortGroupData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup fallback;  // A: its leader is the fallback point
  ObjectGroup escorted;  // B: its leader is the escorted object
  ObjectGroup escorts;   // C
  int32_t escortedEntry; // into B; B's count (no object) when B is empty
};

EscortGroupData& Me() { return scriptMy<EscortGroupData>(); }

int32_t EscortsLeft(const EscortGroupData& me) {
  int32_t n = 0;
  for (uint16_t i = 0; i < me.escorts.count; ++i)
    if (unitIsLiving(me.escorts.members[i].id)) ++n;
  return n;
}

OM_Word escortGroup_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  EscortGroupData& me = Me();
  scriptResetHead();
  for (ObjectGroup* g : {&me.fallback, &me.escorted, &me.escorts}) groupClear(g);
  me.escortedEntry = 0;
  return 1;
}

OM_Word escortGroup_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  EscortGroupData& me = Me();
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  for (ObjectGroup* g : {&me.fallback, &me.escorted, &me.escorts}) {
    groupFree(g);
    scriptReadGroup(b, g);
  }
  scriptReadOwner(b);
  me.escortedEntry = me.escorted.count > 0 ? 0 : me.escorted.count;
  return 0;
}

OM_Word escortGroup_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  EscortGroupData& me = Me();
  scriptNoteSender();
  for (ObjectGroup* g : {&me.fallback, &me.escorted, &me.escorts}) groupFree(g);
  return 0;
}

OM_Word escortGroup_Command(OM_Word code, OM_Word out, OM_Word, OM_Word) {
  EscortGroupData& me = Me();
  scriptNoteSender();
  if (code == kEscortsLeft) {
    if (!out) return 0;
    *reinterpret_cast<ObjectId*>(out) = static_cast<ObjectId>(EscortsLeft(me));
    return 1;
  }
  if (code != kWhomToFollow) return 0;
  const ObjectId asker = me.head.lastSender;
  const ObjectId escorted = groupMemberAt(&me.escorted, me.escortedEntry);
  if (!unitIsLiving(escorted)) return 1;
  // The escorted object writes an object id into the low half; nothing
  // written reads as no aircraft.
  uint32_t named = OM_NO_OBJECT;
  missionSend(escorted, OMSlot::Command, kNamedAircraft, reinterpret_cast<OM_Word>(&named));
  const auto leader = static_cast<ObjectId>(named);
  if (leader != OM_NO_OBJECT) {
    missionSend(asker, OMSlot::SetFormationLeader, leader);
    return 1;
  }
  if (me.fallback.count > 0) missionSend(asker, OMSlot::SetTarget, me.fallback.members[0].id);
  missionSend(me.head.owner, OMSlot::Command, kEscortOver, 0);
  return 1;
}

// The killer is not looked at and the report is not passed on.
OM_Word escortGroup_DestroyedReport(OM_Word, OM_Word, OM_Word, OM_Word) {
  EscortGroupData& me = Me();
  scriptNoteSender();
  if (EscortsLeft(me) != 0) return 0;
  missionSend(me.head.owner, OMSlot::Command, kAllGone, 0);
  missionSend(me.head.owner, OMSlot::Command, kEscortOver, 0);
  return 0;
}

void Init() {
  OM_InitFunctionTable_(&escortGroupClass);
  OM_Handler* h = escortGroupClass.handlers;
  h[OMSlot::Create] = escortGroup_Create;
  h[OMSlot::Setup] = escortGroup_Setup;
  h[OMSlot::Kill] = escortGroup_Kill;
  h[OMSlot::Command] = escortGroup_Command;
  h[OMSlot::DestroyedReport] = escortGroup_DestroyedReport;
}

}  // namespace

ObjectClass escortGroupClass = {.name = "escortGroup", .size = sizeof(EscortGroupData), .flags = 0, .init = Init};
