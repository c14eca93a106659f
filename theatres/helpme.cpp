// helpme: when a protected object is destroyed by one particular enemy, the
// rescuers are sent against that enemy.
#include <initializer_list>

#include "theatres/script_classes.h"
#include "theatres/unit_controllers.h"

namespace {

// Setup reads three groups, in order the protected objects, the rescuers and the enemy, and keeps
// shortcuts into them. DestroyedReport uses these to pass the report to the owner and, when sender
// and source match, to give the rescuers the enemy as their secondary target.
HelpMeData& Me() { return *static_cast<HelpMeData*>(missionMyData()); }

OM_Word helpme_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  HelpMeData& me = Me();
  scriptResetHead();
  for (ObjectGroup* g : {&me.groupA, &me.groupB, &me.groupC}) groupClear(g);
  me.protectedMask = 0;
  me.rescuers = me.enemy = nullptr;
  return 1;
}

OM_Word helpme_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  HelpMeData& me = Me();
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  for (ObjectGroup* g : {&me.groupA, &me.groupB, &me.groupC}) {
    groupFree(g);
    scriptReadGroup(b, g);
  }
  scriptReadOwner(b);
  // The shortcuts are taken after the reads, as they refer to what the groups hold. The two
  // pointers own nothing, so Kill frees the groups and then nulls them.
  me.protectedMask = me.groupA.mask;
  me.rescuers = me.groupB.members;
  me.enemy = me.groupC.members;
  return 0;
}

OM_Word helpme_DestroyedReport(OM_Word sourceWord, OM_Word, OM_Word, OM_Word) {
  HelpMeData& me = Me();
  scriptNoteSender();
  const ObjectId enemy = me.enemy ? me.enemy->id : OM_NO_OBJECT;
  if (!unitIsLiving(enemy)) return 0;
  missionRelay(me.head.owner, OMSlot::DestroyedReport, sourceWord);
  // Both must hold: the sender belongs to group A and the reported source is the first member of
  // group C. With a mask of 5, a sender bit of 4 passes and one of 2 does not.
  if ((me.head.lastSenderBit & me.protectedMask) && static_cast<ObjectId>(sourceWord) == enemy)
    for (uint16_t i = 0; i < me.groupB.count; ++i) missionSend(me.rescuers[i].id, OMSlot::SetSecondaryTarget, enemy);
  return 0;
}

OM_Word helpme_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  HelpMeData& me = Me();
  scriptNoteSender();
  for (ObjectGroup* g : {&me.groupA, &me.groupB, &me.groupC}) groupFree(g);
  me.rescuers = me.enemy = nullptr;
  return 0;
}

void Init() {
  OM_InitFunctionTable_(&helpmeClass);
  OM_Handler* h = helpmeClass.handlers;
  h[OMSlot::Create] = helpme_Create;
  h[OMSlot::Setup] = helpme_Setup;
  h[OMSlot::DestroyedReport] = helpme_DestroyedReport;
  h[OMSlot::Kill] = helpme_Kill;
}

}  // namespace

ObjectClass helpmeClass = {.name = "helpme", .size = sizeof(HelpMeData), .flags = 0, .init = Init};
