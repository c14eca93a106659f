// Moroc_multi_PlaneAttack: shares its targets among its attackers once, in
// turn, at the first tick; later an attacker that asks gets the first target
// still standing, or the fallback object when none is left.
#include <initializer_list>

#include "theatres/object_groups.h"
#include "theatres/script_classes.h"
#include "theatres/script_positions.h"

namespace {

struct PlaneAttackData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup attackers;  // A
  ObjectGroup targets;    // B
  ObjectGroup fallback;   // C: its first member
  int32_t fallbackCursor;
  uint8_t pending;  // the sharing pass is still to come
};

PlaneAttackData& Me() { return scriptMy<PlaneAttackData>(); }

OM_Word Moroc_multi_PlaneAttack_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptResetHead();
  for (ObjectGroup* g : {&Me().attackers, &Me().targets, &Me().fallback}) groupClear(g);
  return 1;
}

OM_Word Moroc_multi_PlaneAttack_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  auto& me = Me();
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  for (ObjectGroup* g : {&me.attackers, &me.targets, &me.fallback}) scriptReadGroup(b, g);
  scriptReadOwner(b);
  me.pending = 0;
  return 0;
}

OM_Word Moroc_multi_PlaneAttack_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptNoteSender();
  for (ObjectGroup* g : {&Me().attackers, &Me().targets, &Me().fallback}) groupFree(g);
  return 0;
}

OM_Word Moroc_multi_PlaneAttack_PostCreate(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptNoteSender();
  Me().fallbackCursor = 0;
  Me().pending = 1;
  return 0;
}

// One pass: each existing attacker in turn gets the next existing target,
// round the target list; the pass ends when a whole turn finds none.
void SharingPass() {
  auto& me = Me();
  const int32_t targets = me.targets.count;
  int32_t cursor = 0;
  for (int32_t i = 0; i < me.attackers.count; ++i) {
    const ObjectId attacker = me.attackers.members[i].id;
    if (!scriptObjectExists(attacker)) continue;
    ObjectId target = OM_NO_OBJECT;
    for (int32_t step = 0; step < targets; ++step) {
      const ObjectId candidate = me.targets.members[cursor].id;
      cursor = (cursor + 1) % targets;
      if (scriptObjectExists(candidate)) {
        target = candidate;
        break;
      }
    }
    if (target == OM_NO_OBJECT) return;
    missionSend(attacker, OMSlot::SetSecondaryTarget, target);
  }
}

OM_Word Moroc_multi_PlaneAttack_AI(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptNoteSender();
  if (!Me().pending) return 0;
  SharingPass();
  Me().pending = 0;
  return 0;
}

OM_Word Moroc_multi_PlaneAttack_FormationQuery(OM_Word, OM_Word, OM_Word, OM_Word) {
  auto& me = Me();
  scriptNoteSender();
  const ObjectId asker = me.head.lastSender;
  for (int32_t i = 0; i < me.targets.count; ++i) {
    const ObjectId target = me.targets.members[i].id;
    if (scriptObjectExists(target)) {
      missionSend(asker, OMSlot::SetSecondaryTarget, target);
      return 0;
    }
  }
  missionSend(asker, OMSlot::SetTarget, groupMemberAt(&me.fallback, me.fallbackCursor));
  return 0;
}

void Moroc_multi_PlaneAttackInit() {
  OM_InitFunctionTable_(&Moroc_multi_PlaneAttackClass);
  OM_Handler* h = Moroc_multi_PlaneAttackClass.handlers;
  h[OMSlot::Create] = Moroc_multi_PlaneAttack_Create;
  h[OMSlot::Setup] = Moroc_multi_PlaneAttack_Setup;
  h[OMSlot::Kill] = Moroc_multi_PlaneAttack_Kill;
  h[OMSlot::PostCreate] = Moroc_multi_PlaneAttack_PostCreate;
  h[OMSlot::AI] = Moroc_multi_PlaneAttack_AI;
  h[OMSlot::FormationQuery] = Moroc_multi_PlaneAttack_FormationQuery;
}

}  // namespace

ObjectClass Moroc_multi_PlaneAttackClass = {.name = "Moroc_multi_PlaneAttack", .size = sizeof(PlaneAttackData),
                                            .flags = 0, .init = Moroc_multi_PlaneAttackInit};
