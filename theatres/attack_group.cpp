// attackGroup: attackers fed with targets from a provider (a targetGroup);
// the owner hears when the attackers are all dead or the targets run out.
#include "theatres/script_classes.h"
#include "theatres/unit_controllers.h"

namespace {

AttackGroupData& Me() { return *static_cast<AttackGroupData*>(missionMyData()); }

OM_Word attackGroup_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  AttackGroupData& me = Me();
  scriptResetHead();
  // Gives both groups and the provider a defined state before Setup, which begins by freeing the
  // groups.
  groupClear(&me.groupA);
  groupClear(&me.groupB);
  me.provider = nullptr;
  return 1;
}

OM_Word attackGroup_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  AttackGroupData& me = Me();
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  // A repeated Setup replaces the old groups, so they are released before the new ones are read.
  groupFree(&me.groupA);
  groupFree(&me.groupB);
  // All the reads draw on the same block, so their order must match its layout: members, group A,
  // group B, owner.
  scriptReadGroup(b, &me.groupA);
  scriptReadGroup(b, &me.groupB);
  scriptReadOwner(b);
  // Only the first member of group A supplies targets. The pointer leads into that group's storage
  // and must be reset whenever the group is freed.
  me.provider = me.groupA.count ? me.groupA.members : nullptr;
  return 0;
}

// The provider's id: 0xFFFF without a provider, so that nobody is asked.
ObjectId Provider(const AttackGroupData& me) { return me.provider ? me.provider->id : OM_NO_OBJECT; }

// Counted afresh on each call, so no stored total has to be kept in step with deaths.
int32_t LivingAttackers(const AttackGroupData& me) {
  int32_t k = 0;
  for (uint16_t i = 0; i < me.groupB.count; ++i)
    if (unitIsLiving(me.groupB.members[i].id)) ++k;
  return k;
}

// The provider's last living target, 0xFFFF when it has none.
ObjectId AskProvider(ObjectId provider) {
  // Preset, so that a provider that leaves the variable alone counts as having no target.
  ObjectId target = OM_NO_OBJECT;
  missionSend(provider, OMSlot::Command, UNIT_LAST_TARGET, reinterpret_cast<OM_Word>(&target));
  return target;
}

OM_Word attackGroup_DestroyedReport(OM_Word, OM_Word, OM_Word, OM_Word) {
  AttackGroupData& me = Me();
  scriptNoteSender();
  // An empty group B also counts as all dead. The owner then gets both messages, all dead first.
  if (LivingAttackers(me) > 0) return 0;
  missionSend(me.head.owner, OMSlot::Command, UNIT_ALL_DEAD, 0);
  missionSend(me.head.owner, OMSlot::Command, UNIT_TARGETS_GONE, 0);
  return 0;
}

OM_Word attackGroup_FormationQuery(OM_Word, OM_Word, OM_Word, OM_Word) {
  AttackGroupData& me = Me();
  scriptNoteSender();
  const ObjectId provider = Provider(me);
  // Without a living provider the query ends silently; the owner hears that the targets are gone
  // only when a living provider has none.
  if (!unitIsLiving(provider)) return 0;
  // Copied before the provider is asked, so a message reaching this group during that exchange
  // cannot change who gets the target.
  const ObjectId asker = me.head.lastSender;
  const ObjectId target = AskProvider(provider);
  if (target == OM_NO_OBJECT)
    missionSend(me.head.owner, OMSlot::Command, UNIT_TARGETS_GONE, 0);
  else
    missionSend(asker, OMSlot::SetSecondaryTarget, target);
  return 0;
}

// Returns 1 for a command it carried out and 0 for an unknown code or a count without a place to
// put it.
OM_Word attackGroup_Command(OM_Word code, OM_Word out, OM_Word, OM_Word) {
  AttackGroupData& me = Me();
  scriptNoteSender();
  if (code == UNIT_COUNT) {
    if (!out) return 0;
    *reinterpret_cast<ObjectId*>(out) = static_cast<ObjectId>(LivingAttackers(me));
    return 1;
  }
  if (code == UNIT_ATTACK_ALL) {
    const ObjectId provider = Provider(me);
    if (provider == OM_NO_OBJECT) return 1;
    // Asked once, so every attacker gets the same target. The result is passed on unchecked,
    // OM_NO_OBJECT included, and to dead members too.
    const ObjectId target = AskProvider(provider);
    for (uint16_t i = 0; i < me.groupB.count; ++i)
      missionSend(me.groupB.members[i].id, OMSlot::SetSecondaryTarget, target);
    return 1;
  }
  return 0;
}

OM_Word attackGroup_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  AttackGroupData& me = Me();
  scriptNoteSender();
  groupFree(&me.groupA);
  groupFree(&me.groupB);
  // It pointed into group A, which has just been freed.
  me.provider = nullptr;
  return 0;
}

void Init() {
  // Runs before the assignments below; slots not named there keep what this call gives them.
  OM_InitFunctionTable_(&attackGroupClass);
  OM_Handler* h = attackGroupClass.handlers;
  h[OMSlot::Create] = attackGroup_Create;
  h[OMSlot::Setup] = attackGroup_Setup;
  h[OMSlot::DestroyedReport] = attackGroup_DestroyedReport;
  h[OMSlot::FormationQuery] = attackGroup_FormationQuery;
  h[OMSlot::Command] = attackGroup_Command;
  h[OMSlot::Kill] = attackGroup_Kill;
}

}  // namespace

ObjectClass attackGroupClass = {.name = "attackGroup", .size = sizeof(AttackGroupData), .flags = 0, .init = Init};
