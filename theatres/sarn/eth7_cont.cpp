// Eth7Cont: ground targets (primary) and enemy fighters (secondary) to
// destroy; the player's wingmen turn on the player once the ground targets
// are gone or when the player shoots one of them, and destroying every
// wingman after the turn is the bonus. Counters are 8 bits: they fire on
// reaching 0 and wrap after.
#include "theatres/mission_objectives.h"
#include "theatres/sarn/controller_frame.h"
#include "theatres/script_classes.h"

namespace {

constexpr OM_Word kTurnWingmen = 0;  // Command to the side changer

struct Eth7Data {
  ControllerFrame frame;
  ObjectGroup groundTargets;  // 3
  uint8_t groundLeft;
  ObjectGroup fighters;  // 4
  uint8_t fightersLeft;
  ObjectGroup wingmen;  // 5
  uint8_t wingmenLeft;
  ObjectGroup sideChanger;   // 6: its leader turns the wingmen
  ObjectGroup messageGroup;  // 7: the message target first
  ObjectId messageTarget;
  uint8_t wingmenTurned;
};

ControllerGroups Groups(Eth7Data& me) {
  return {&me.groundTargets, &me.fighters, &me.wingmen, &me.sideChanger, &me.messageGroup};
}
using Frame = ControllerHandlers<Eth7Data, Groups>;

OM_Word Eth7Cont_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  Eth7Data& me = scriptMy<Eth7Data>();
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  controllerSetup(me.frame, b, nullptr, 0, Groups(me));
  me.wingmenTurned = 0;
  me.groundLeft = static_cast<uint8_t>(me.groundTargets.count);
  me.fightersLeft = static_cast<uint8_t>(me.fighters.count);
  me.wingmenLeft = static_cast<uint8_t>(me.wingmen.count);
  me.messageTarget = groupFirstMember(&me.messageGroup);
  return 0;
}

// At most once: the wingmen are told to turn on the player.
void TurnWingmen(Eth7Data& me) {
  controllerAnnounce(me.messageTarget, 26);
  missionSend(groupFirstMember(&me.sideChanger), OMSlot::Command, kTurnWingmen, 0);
  me.wingmenTurned = 1;
}

OM_Word Eth7Cont_DestroyedReport(OM_Word killer, OM_Word, OM_Word, OM_Word) {
  Eth7Data& me = scriptMy<Eth7Data>();
  scriptNoteSender();
  controllerRelayDeath(me.frame, killer);
  const bool byPlayer = static_cast<ObjectId>(killer) == me.messageTarget;
  if (controllerSenderIn(me.groundTargets)) {
    if (byPlayer) controllerAnnounce(me.messageTarget, 6);
    controllerAnnounce(me.messageTarget, 27);
    if (--me.groundLeft == 0) {
      controllerAnnounce(me.messageTarget, 0);
      controllerReport(me.frame, SCRIPT_PRIMARY_COMPLETE);
      if (me.wingmenLeft > 0 && !me.wingmenTurned) TurnWingmen(me);
    }
  } else if (controllerSenderIn(me.fighters)) {
    if (byPlayer) controllerAnnounce(me.messageTarget, 6);
    controllerAnnounce(me.messageTarget, 24);
    if (--me.fightersLeft == 0) {
      controllerAnnounce(me.messageTarget, 20);
      controllerAnnounce(me.messageTarget, 1);
      controllerReport(me.frame, SCRIPT_SECONDARY_COMPLETE);
    }
  } else if (controllerSenderIn(me.wingmen)) {
    controllerAnnounce(me.messageTarget, 29);
    if (--me.wingmenLeft == 0) {
      if (me.wingmenTurned) {
        controllerAnnounce(me.messageTarget, 28);
        controllerReport(me.frame, SCRIPT_BONUS_COMPLETE);
      }
    } else if (!me.wingmenTurned && byPlayer) {
      TurnWingmen(me);
    }
  }
  return 0;
}

// The handlers the controller shares with the other controllers of its kind.
OM_Word Eth7Cont_Create(OM_Word a, OM_Word b, OM_Word c, OM_Word d) { return Frame::Create(a, b, c, d); }
OM_Word Eth7Cont_Kill(OM_Word a, OM_Word b, OM_Word c, OM_Word d) { return Frame::Kill(a, b, c, d); }
OM_Word Eth7Cont_Command(OM_Word a, OM_Word b, OM_Word c, OM_Word d) { return Frame::Command(a, b, c, d); }
OM_Word Eth7Cont_DescribeObject(OM_Word a, OM_Word b, OM_Word c, OM_Word d) {
  return Frame::DescribeObject(a, b, c, d);
}

void Eth7ContInit() {
  OM_InitFunctionTable_(&Eth7ContClass);
  OM_Handler* h = Eth7ContClass.handlers;
  h[OMSlot::Create] = Eth7Cont_Create;
  h[OMSlot::Setup] = Eth7Cont_Setup;
  h[OMSlot::Kill] = Eth7Cont_Kill;
  h[OMSlot::DestroyedReport] = Eth7Cont_DestroyedReport;
  h[OMSlot::Command] = Eth7Cont_Command;
  h[OMSlot::DescribeObject] = Eth7Cont_DescribeObject;
}

}  // namespace

ObjectClass Eth7ContClass = {.name = "Eth7Cont", .size = sizeof(Eth7Data), .flags = 0, .init = Eth7ContInit};
