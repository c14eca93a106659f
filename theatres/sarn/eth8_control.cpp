// Eth8Control: the escort of a transport. Its landing meets the primary
// objective and its loss fails the mission; the enemy fighters are the
// secondary and the enemy guns the bonus objective.
#include "theatres/mission_objectives.h"
#include "theatres/sarn/controller_frame.h"
#include "theatres/script_classes.h"

namespace {

// Keeps score for an escort mission from the reports other objects send it. Setup fills the groups
// and derives the counters from them, so it has to come before a report is handled.
// DestroyedReport then sorts each loss by the group its sender belongs to, while LandingComplete
// listens to the transport alone. Both speak to the message target and report results through the
// frame. The failed flag stops the scoring of losses but is not read on a landing.
struct Eth8Data {
  ControllerFrame frame;
  ObjectGroup fighters;      // 3
  ObjectGroup guns;          // 4
  ObjectGroup transport;     // 5
  ObjectGroup messageGroup;  // 6: the message target first
  ObjectId messageTarget;
  int16_t fightersLeft;
  int16_t gunsLeft;
  uint8_t failed;
};

// Listed in the order of the numbers beside the fields. Setup hands this list to controllerSetup,
// so keep the two in step.
ControllerGroups Groups(Eth8Data& me) { return {&me.fighters, &me.guns, &me.transport, &me.messageGroup}; }
using Frame = ControllerHandlers<Eth8Data, Groups>;

OM_Word Eth8Control_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  Eth8Data& me = scriptMy<Eth8Data>();
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  controllerSetup(me.frame, b, nullptr, 0, Groups(me));
  me.failed = 0;
  // The groups have their counts only once controllerSetup has filled them, so the counters are
  // taken after it.
  me.fightersLeft = static_cast<int16_t>(me.fighters.count);
  me.gunsLeft = static_cast<int16_t>(me.guns.count);
  me.messageTarget = groupFirstMember(&me.messageGroup);
  return 0;
}

OM_Word Eth8Control_DestroyedReport(OM_Word killer, OM_Word, OM_Word, OM_Word) {
  Eth8Data& me = scriptMy<Eth8Data>();
  scriptNoteSender();
  // Comes before the failed check, so deaths are still relayed after the mission is lost.
  controllerRelayDeath(me.frame, killer);
  if (me.failed) return 0;
  // The message target stands for the player: a kill by anyone else skips message 6 but still
  // counts towards the objective.
  const bool byPlayer = static_cast<ObjectId>(killer) == me.messageTarget;
  if (controllerSenderIn(me.guns)) {
    if (byPlayer) controllerAnnounce(me.messageTarget, 6);
    controllerAnnounce(me.messageTarget, 25);
    // With 2 guns the counter goes 2, 1, 0 and the second loss reports the bonus. The test holds
    // below 0 too, so a further gun report would announce it again.
    if (--me.gunsLeft <= 0) {
      controllerAnnounce(me.messageTarget, 21);
      controllerAnnounce(me.messageTarget, 2);
      controllerReport(me.frame, SCRIPT_BONUS_COMPLETE);
    }
  } else if (controllerSenderIn(me.fighters)) {
    if (byPlayer) controllerAnnounce(me.messageTarget, 6);
    controllerAnnounce(me.messageTarget, 24);
    if (--me.fightersLeft <= 0) {
      controllerAnnounce(me.messageTarget, 20);
      controllerAnnounce(me.messageTarget, 1);
      controllerReport(me.frame, SCRIPT_SECONDARY_COMPLETE);
    }
  } else if (controllerSenderIn(me.transport)) {
    // No counter here: the first transport member lost fails the mission, and the flag then closes
    // the gun and fighter objectives.
    controllerAnnounce(me.messageTarget, 31);
    controllerAnnounce(me.messageTarget, 3);
    controllerReport(me.frame, SCRIPT_MISSION_FAILED);
    me.failed = 1;
  }
  return 0;
}

// The transport's landing roll-out is over; every landing report of it
// repeats the announcement, failed or not.
OM_Word Eth8Control_LandingComplete(OM_Word, OM_Word, OM_Word, OM_Word) {
  Eth8Data& me = scriptMy<Eth8Data>();
  scriptNoteSender();
  if (!controllerSenderIn(me.transport)) return 0;
  controllerAnnounce(me.messageTarget, 32);
  controllerAnnounce(me.messageTarget, 33);
  controllerReport(me.frame, SCRIPT_PRIMARY_COMPLETE);
  controllerAnnounce(me.messageTarget, 0);
  return 0;
}

// The handlers the controller shares with the other controllers of its kind.
OM_Word Eth8Control_Create(OM_Word a, OM_Word b, OM_Word c, OM_Word d) { return Frame::Create(a, b, c, d); }
OM_Word Eth8Control_Kill(OM_Word a, OM_Word b, OM_Word c, OM_Word d) { return Frame::Kill(a, b, c, d); }
OM_Word Eth8Control_Command(OM_Word a, OM_Word b, OM_Word c, OM_Word d) { return Frame::Command(a, b, c, d); }
OM_Word Eth8Control_DescribeObject(OM_Word a, OM_Word b, OM_Word c, OM_Word d) {
  return Frame::DescribeObject(a, b, c, d);
}

void Eth8ControlInit() {
  OM_InitFunctionTable_(&Eth8ControlClass);
  OM_Handler* h = Eth8ControlClass.handlers;
  h[OMSlot::Create] = Eth8Control_Create;
  h[OMSlot::Setup] = Eth8Control_Setup;
  h[OMSlot::Kill] = Eth8Control_Kill;
  h[OMSlot::DestroyedReport] = Eth8Control_DestroyedReport;
  h[OMSlot::Command] = Eth8Control_Command;
  h[OMSlot::DescribeObject] = Eth8Control_DescribeObject;
  h[OMSlot::LandingComplete] = Eth8Control_LandingComplete;
}

}  // namespace

ObjectClass Eth8ControlClass = {.name = "Eth8Control", .size = sizeof(Eth8Data), .flags = 0, .init = Eth8ControlInit};
