// MultiplayerControl: the mission controller of two-side multiplayer
// missions. It is the system object and keeps one set of objectives per
// side: watchers signal it through Notify, and their place in its groups
// says which objective of which side their event concerns. Destroyed
// reports, describe requests and the end-of-flight queries are passed on to
// the objects its groups name.
#include "engine/objects/message_table.h"
#include "engine/view/game_view.h"
#include "theatres/mission_objectives.h"
#include "theatres/object_groups.h"
#include "theatres/script_classes.h"

namespace {

constexpr int kGroups = 16;
// Group roles: each side has four objective groups, its keeper and its
// players; then the unused group, the report target, the describer and the
// report watchers.
enum : int {
  kSideA = 0,
  kSideB = 6,
  kPrimary = 0,
  kSecondary = 1,
  kBonus = 2,
  kFailure = 3,
  kKeeper = 4,
  kPlayers = 5,
  kReportTarget = 13,
  kDescriber = 14,
  kReportWatchers = 15,
};

// Objective texts of the message table.
enum : int32_t {
  kTextPrimary = 0,
  kTextSecondary = 1,
  kTextBonus = 2,
  kTextFailed = 3,
  kTextSecondaryFailed = 4,
  kTextBonusFailed = 5,
};

struct MultiplayerControlData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup groups[kGroups];
  ObjectId reportTarget, describer, keeperA, keeperB;
  uint8_t finishedA, finishedB;
  uint32_t secondaryGuardA, secondaryGuardB, bonusGuardA, bonusGuardB;
};

MultiplayerControlData& Me() { return scriptMy<MultiplayerControlData>(); }

OM_Word MultiplayerControl_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptResetHead();
  for (ObjectGroup& g : Me().groups) groupClear(&g);
  return 1;
}

OM_Word MultiplayerControl_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  auto& me = Me();
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  me.secondaryGuardA = b.Word();
  me.secondaryGuardB = b.Word();
  me.bonusGuardA = b.Word();
  me.bonusGuardB = b.Word();
  for (ObjectGroup& g : me.groups) scriptReadGroup(b, &g);
  scriptReadOwner(b);
  // The first registration stays: a second controller does not take over.
  OM_RegisterSystemObject_(missionMyId());
  me.reportTarget = groupFirstMember(&me.groups[kReportTarget]);
  me.describer = groupFirstMember(&me.groups[kDescriber]);
  me.keeperA = groupFirstMember(&me.groups[kSideA + kKeeper]);
  me.keeperB = groupFirstMember(&me.groups[kSideB + kKeeper]);
  me.finishedA = 0;
  me.finishedB = 0;
  return 0;
}

OM_Word MultiplayerControl_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptNoteSender();
  for (ObjectGroup& g : Me().groups) groupFree(&g);
  OM_ReleaseSystemObject_(missionMyId());
  return 0;
}

OM_Word MultiplayerControl_PostCreate(OM_Word, OM_Word, OM_Word, OM_Word) {
  auto& me = Me();
  scriptNoteSender();
  // A guarded objective counts as met from the start; a Notify later fails it.
  if (me.secondaryGuardA) missionSend(me.keeperA, OMSlot::Command, SCRIPT_SECONDARY_COMPLETE, 0);
  if (me.secondaryGuardB) missionSend(me.keeperB, OMSlot::Command, SCRIPT_SECONDARY_COMPLETE, 0);
  if (me.bonusGuardA) missionSend(me.keeperA, OMSlot::Command, SCRIPT_BONUS_COMPLETE, 0);
  if (me.bonusGuardB) missionSend(me.keeperB, OMSlot::Command, SCRIPT_BONUS_COMPLETE, 0);
  return 0;
}

// Shows a side's players an objective text (no voice) and tells its keeper.
void Tell(const ObjectGroup& players, ObjectId keeper, int32_t text, OM_Word command) {
  const OM_Word line = reinterpret_cast<OM_Word>(stGetMessageString_(text));
  for (int32_t i = 0; i < players.count; ++i) missionSend(players.members[i].id, OMSlot::ShowMessage, line);
  missionSend(keeper, OMSlot::Command, command, 0);
}

// One side's objectives for the sender's bit; each test stands alone.
void NotifySide(int side, ObjectId keeper, uint32_t secondaryGuard, uint32_t bonusGuard, uint8_t* finished) {
  auto& me = Me();
  const uint32_t bit = me.head.lastSenderBit;
  const ObjectGroup* g = &me.groups[side];
  const ObjectGroup& players = g[kPlayers];
  if (bit & g[kPrimary].mask) Tell(players, keeper, kTextPrimary, SCRIPT_PRIMARY_COMPLETE);
  if (bit & g[kSecondary].mask) {
    if (secondaryGuard)
      Tell(players, keeper, kTextSecondaryFailed, SCRIPT_CLEAR_SECONDARY);
    else
      Tell(players, keeper, kTextSecondary, SCRIPT_SECONDARY_COMPLETE);
  }
  if (bit & g[kBonus].mask) {
    if (bonusGuard)
      Tell(players, keeper, kTextBonusFailed, SCRIPT_CLEAR_SECONDARY_2);
    else
      Tell(players, keeper, kTextBonus, SCRIPT_BONUS_COMPLETE);
  }
  if (bit & g[kFailure].mask) {
    Tell(players, keeper, kTextFailed, SCRIPT_MISSION_FAILED);
    *finished = 1;
  }
}

OM_Word MultiplayerControl_Notify(OM_Word, OM_Word, OM_Word, OM_Word) {
  auto& me = Me();
  scriptNoteSender();
  if (!me.finishedA) NotifySide(kSideA, me.keeperA, me.secondaryGuardA, me.bonusGuardA, &me.finishedA);
  if (!me.finishedB) NotifySide(kSideB, me.keeperB, me.secondaryGuardB, me.bonusGuardB, &me.finishedB);
  return 0;
}

OM_Word MultiplayerControl_DestroyedReport(OM_Word killer, OM_Word, OM_Word, OM_Word) {
  auto& me = Me();
  scriptNoteSender();
  missionRelay(me.reportTarget, OMSlot::DestroyedReport, killer);
  const ObjectGroup& watchers = me.groups[kReportWatchers];
  for (int32_t i = 0; i < watchers.count; ++i) missionRelay(watchers.members[i].id, OMSlot::DestroyedReport, killer);
  return 0;
}

OM_Word MultiplayerControl_Command(OM_Word code, OM_Word out, OM_Word key, OM_Word) {
  auto& me = Me();
  scriptNoteSender();
  switch (code) {
    case SCRIPT_KILL_LISTS: return missionRelay(me.reportTarget, OMSlot::Command, code, out, key);
    case SCRIPT_OBJECTIVES: {
      // The query names its asker after the answer word; the asker's side
      // answers.
      if (!out) return 0;
      const uint32_t bit = groupSetBitOf(reinterpret_cast<const ObjectiveQuery*>(out)->player);
      ObjectId keeper = OM_NO_OBJECT;
      if (bit & me.groups[kSideA + kPlayers].mask)
        keeper = me.keeperA;
      else if (bit & me.groups[kSideB + kPlayers].mask)
        keeper = me.keeperB;
      else
        return 0;
      return missionRelay(keeper, OMSlot::Command, code, out, key);
    }
  }
  return 0;
}

OM_Word MultiplayerControl_DescribeObject(OM_Word a, OM_Word b, OM_Word c, OM_Word d) {
  scriptNoteSender();
  return missionRelay(Me().describer, OMSlot::DescribeObject, a, b, c, d);
}

void MultiplayerControlInit() {
  OM_InitFunctionTable_(&MultiplayerControlClass);
  OM_Handler* h = MultiplayerControlClass.handlers;
  h[OMSlot::Create] = MultiplayerControl_Create;
  h[OMSlot::Setup] = MultiplayerControl_Setup;
  h[OMSlot::Kill] = MultiplayerControl_Kill;
  h[OMSlot::PostCreate] = MultiplayerControl_PostCreate;
  h[OMSlot::DestroyedReport] = MultiplayerControl_DestroyedReport;
  h[OMSlot::Command] = MultiplayerControl_Command;
  h[OMSlot::Notify] = MultiplayerControl_Notify;
  h[OMSlot::DescribeObject] = MultiplayerControl_DescribeObject;
}

}  // namespace

ObjectClass MultiplayerControlClass = {.name = "MultiplayerControl", .size = sizeof(MultiplayerControlData),
                                       .flags = 0, .init = MultiplayerControlInit};
