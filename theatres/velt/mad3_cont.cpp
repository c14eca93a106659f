// Mad3Cont: the controller of a naval mission and its system object. It
// counts the losses of the enemy ships (primary objective), the enemy
// fighters (secondary) and the friendly ships (too many lost, or one by the
// player, fails the mission), announces each to the player and tells the
// objective controller; it passes kill and objective queries and the
// identify keys' requests on. Counters are 8 bits: a completion is reported
// on the step to 0 only.
#include <initializer_list>

#include "theatres/mission_objectives.h"
#include "theatres/object_groups.h"
#include "theatres/script_classes.h"

namespace {

enum : int32_t {
  kGoodShooting = 6, kShipDestroyed = 41, kTargetsRemain = 30, kAllShips = 42, kPrimaryDone = 0,
  kFighterDestroyed = 24, kAllFighters = 20, kSecondaryDone = 1, kFriendlyLost = 40, kFailed = 3,
};

struct Mad3ContData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup groupA;  // its leader answers Command 37
  ObjectId aLeader;
  ObjectGroup groupB;  // its leader keeps the objectives
  ObjectId bLeader;
  ObjectGroup groupC;  // its leader answers DescribeObject
  ObjectGroup enemyShips;  // D
  uint8_t shipsLeft;
  ObjectGroup fighters;  // E
  uint8_t fightersLeft;
  ObjectGroup friendlyShips;  // F
  uint8_t friendlyLeft;
  ObjectGroup groupG;  // its leader is the player
  ObjectId player;
  uint8_t failed;
  int16_t minimumSurvivors;
};

Mad3ContData& Me() { return scriptMy<Mad3ContData>(); }

#define MAD3_GROUPS(me) \
  { &me.groupA, &me.groupB, &me.groupC, &me.enemyShips, &me.fighters, &me.friendlyShips, &me.groupG }

OM_Word Mad3Cont_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  Mad3ContData& me = Me();
  scriptResetHead();
  for (ObjectGroup* g : MAD3_GROUPS(me)) groupClear(g);
  return 1;
}

OM_Word Mad3Cont_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  Mad3ContData& me = Me();
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  me.minimumSurvivors = static_cast<int16_t>(b.Word() & 0xFFFF);
  for (ObjectGroup* g : MAD3_GROUPS(me)) {
    groupFree(g);
    scriptReadGroup(b, g);
  }
  scriptReadOwner(b);
  OM_RegisterSystemObject_(missionMyId());
  me.failed = 0;
  me.shipsLeft = static_cast<uint8_t>(me.enemyShips.count);
  me.fightersLeft = static_cast<uint8_t>(me.fighters.count);
  me.friendlyLeft = static_cast<uint8_t>(me.friendlyShips.count);
  // An empty group has no leader (0xFFFF): what is addressed to it goes nowhere.
  me.player = groupFirstMember(&me.groupG);
  me.aLeader = groupFirstMember(&me.groupA);
  me.bLeader = groupFirstMember(&me.groupB);
  return 0;
}

OM_Word Mad3Cont_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  Mad3ContData& me = Me();
  scriptNoteSender();
  for (ObjectGroup* g : MAD3_GROUPS(me)) groupFree(g);
  OM_ReleaseSystemObject_(missionMyId());
  return 0;
}

void Announce(int32_t message) { scriptRadioMessage(Me().player, message); }
void Report(OM_Word code) { missionSend(Me().bLeader, OMSlot::Command, code, 0); }

OM_Word Mad3Cont_DestroyedReport(OM_Word source, OM_Word, OM_Word, OM_Word) {
  Mad3ContData& me = Me();
  scriptNoteSender();
  if (me.failed) return 0;
  const uint32_t bit = me.head.lastSenderBit;
  const bool byPlayer = static_cast<ObjectId>(source) == me.player;
  if (bit & me.enemyShips.mask) {
    if (byPlayer) Announce(kGoodShooting);
    Announce(kShipDestroyed);
    if (--me.shipsLeft != 0) {
      Announce(kTargetsRemain);
      return 0;
    }
    Announce(kAllShips);
    Announce(kPrimaryDone);
    Report(SCRIPT_PRIMARY_COMPLETE);
  } else if (bit & me.fighters.mask) {
    if (byPlayer) Announce(kGoodShooting);
    Announce(kFighterDestroyed);
    if (--me.fightersLeft != 0) {
      Announce(kTargetsRemain);
      return 0;
    }
    Announce(kAllFighters);
    Announce(kSecondaryDone);
    Report(SCRIPT_SECONDARY_COMPLETE);
  } else if (bit & me.friendlyShips.mask) {
    Announce(kFriendlyLost);
    if (byPlayer) me.failed = 1;
    --me.friendlyLeft;
    if (me.friendlyLeft < me.minimumSurvivors) me.failed = 1;
    if (me.failed) {
      Announce(kFailed);
      Report(SCRIPT_MISSION_FAILED);
    }
  }
  return 0;
}

OM_Word Mad3Cont_DescribeObject(OM_Word object, OM_Word, OM_Word, OM_Word) {
  Mad3ContData& me = Me();
  scriptNoteSender();
  return missionRelay(groupFirstMember(&me.groupC), OMSlot::DescribeObject, object);
}

OM_Word Mad3Cont_Command(OM_Word code, OM_Word out, OM_Word key, OM_Word) {
  Mad3ContData& me = Me();
  scriptNoteSender();
  if (code == SCRIPT_KILL_LISTS) return missionRelay(me.aLeader, OMSlot::Command, code, out, key);
  if (code == SCRIPT_OBJECTIVES) return missionRelay(me.bLeader, OMSlot::Command, code, out, key);
  return 0;
}

void Init() {
  OM_InitFunctionTable_(&Mad3ContClass);
  OM_Handler* h = Mad3ContClass.handlers;
  h[OMSlot::Create] = Mad3Cont_Create;
  h[OMSlot::Setup] = Mad3Cont_Setup;
  h[OMSlot::Kill] = Mad3Cont_Kill;
  h[OMSlot::DestroyedReport] = Mad3Cont_DestroyedReport;
  h[OMSlot::DescribeObject] = Mad3Cont_DescribeObject;
  h[OMSlot::Command] = Mad3Cont_Command;
}

}  // namespace

ObjectClass Mad3ContClass = {.name = "Mad3Cont", .size = sizeof(Mad3ContData), .flags = 0, .init = Init};
