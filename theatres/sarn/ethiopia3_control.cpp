// Ethiopia3Control: a river blockade and enemy fighters to destroy (the
// primary objective needs both), enemy guns as the secondary objective and a
// cargo ship to protect, whose loss fails the mission for good. Objectives
// fire when a counter reaches exactly 0.
#include "theatres/mission_objectives.h"
#include "theatres/sarn/controller_frame.h"
#include "theatres/script_classes.h"

namespace {

// Tracks four groups by counting their losses down. Setup loads the groups and copies their sizes
// into the counters; each DestroyedReport then finds the sender's group, lowers that one counter
// and acts when it lands on 0. Blockade and fighters share the primary objective, so each branch
// looks at the other's counter and whichever group falls last reports it. Once the last cargo
// member is gone the failed flag ends the scoring, though deaths are still relayed.
struct Ethiopia3Data {
  ControllerFrame frame;
  ObjectGroup messageGroup;  // 3: the message target first
  ObjectGroup fighters;      // 4
  ObjectGroup blockade;      // 5
  ObjectGroup cargo;         // 6
  ObjectGroup guns;          // 7
  ObjectGroup spare;         // 8: read and kept, used by nothing
  int16_t fightersLeft;
  int16_t blockadeLeft;
  int16_t cargoLeft;
  int16_t gunsLeft;
  uint8_t failed;
  ObjectId messageTarget;
};

ControllerGroups Groups(Ethiopia3Data& me) {
  return {&me.messageGroup, &me.fighters, &me.blockade, &me.cargo, &me.guns, &me.spare};
}
using Frame = ControllerHandlers<Ethiopia3Data, Groups>;

OM_Word Ethiopia3Control_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  Ethiopia3Data& me = scriptMy<Ethiopia3Data>();
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  controllerSetup(me.frame, b, nullptr, 0, Groups(me));
  // Taken after controllerSetup, which fills the groups. An empty group starts at 0, so with no
  // blockade the last fighter alone completes the primary objective.
  me.fightersLeft = static_cast<int16_t>(me.fighters.count);
  me.blockadeLeft = static_cast<int16_t>(me.blockade.count);
  me.cargoLeft = static_cast<int16_t>(me.cargo.count);
  me.gunsLeft = static_cast<int16_t>(me.guns.count);
  me.failed = 0;
  me.messageTarget = groupFirstMember(&me.messageGroup);
  return 0;
}

OM_Word Ethiopia3Control_DestroyedReport(OM_Word killer, OM_Word, OM_Word, OM_Word) {
  Ethiopia3Data& me = scriptMy<Ethiopia3Data>();
  scriptNoteSender();
  controllerRelayDeath(me.frame, killer);
  if (me.failed) return 0;
  const bool byPlayer = static_cast<ObjectId>(killer) == me.messageTarget;
  if (controllerSenderIn(me.blockade)) {
    if (byPlayer) controllerAnnounce(me.messageTarget, 6);
    // With 1 blockade member and 2 fighters, losing the blockade first brings this to 0 and gives
    // message 19 only, as fightersLeft is still 2. The primary then waits for the second fighter.
    if (--me.blockadeLeft == 0) {
      controllerAnnounce(me.messageTarget, 19);
      if (me.fightersLeft <= 0) {
        controllerAnnounce(me.messageTarget, 0);
        controllerReport(me.frame, SCRIPT_PRIMARY_COMPLETE);
      }
    }
  } else if (controllerSenderIn(me.fighters)) {
    if (byPlayer) controllerAnnounce(me.messageTarget, 6);
    controllerAnnounce(me.messageTarget, 24);
    if (--me.fightersLeft == 0) {
      controllerAnnounce(me.messageTarget, 20);
      // Below 0 counts as cleared as well: an extra report may have pushed the other counter past
      // 0.
      if (me.blockadeLeft <= 0) {
        controllerAnnounce(me.messageTarget, 0);
        controllerReport(me.frame, SCRIPT_PRIMARY_COMPLETE);
      }
    }
  } else if (controllerSenderIn(me.guns)) {
    if (byPlayer) controllerAnnounce(me.messageTarget, 6);
    controllerAnnounce(me.messageTarget, 25);
    if (--me.gunsLeft == 0) {
      controllerAnnounce(me.messageTarget, 21);
      controllerAnnounce(me.messageTarget, 1);
      controllerReport(me.frame, SCRIPT_SECONDARY_COMPLETE);
    }
  } else if (controllerSenderIn(me.cargo)) {
    // Only the loss of the last cargo member fails the mission. Earlier losses lower the counter
    // without a message, whoever the killer was.
    if (--me.cargoLeft == 0) {
      controllerAnnounce(me.messageTarget, 22);
      controllerAnnounce(me.messageTarget, 3);
      controllerReport(me.frame, SCRIPT_MISSION_FAILED);
      me.failed = 1;
    }
  }
  return 0;
}

// The command handler the controller shares with the other controllers of its kind.
OM_Word Ethiopia3Control_Command(OM_Word a, OM_Word b, OM_Word c, OM_Word d) { return Frame::Command(a, b, c, d); }

void Ethiopia3ControlInit() {
  OM_InitFunctionTable_(&Ethiopia3ControlClass);
  OM_Handler* h = Ethiopia3ControlClass.handlers;
  // Create, Kill and DescribeObject are taken straight from the shared frame; Command goes through
  // the wrapper above.
  h[OMSlot::Create] = Frame::Create;
  h[OMSlot::Setup] = Ethiopia3Control_Setup;
  h[OMSlot::Kill] = Frame::Kill;
  h[OMSlot::DestroyedReport] = Ethiopia3Control_DestroyedReport;
  h[OMSlot::Command] = Ethiopia3Control_Command;
  h[OMSlot::DescribeObject] = Frame::DescribeObject;
}

}  // namespace

ObjectClass Ethiopia3ControlClass = {.name = "Ethiopia3Control", .size = sizeof(Ethiopia3Data), .flags = 0,
                                     .init = Ethiopia3ControlInit};
