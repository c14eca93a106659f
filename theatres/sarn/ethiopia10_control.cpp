// Ethiopia10Control: a mission won by a detector's report, lost when the
// player destroys a protected object or when too many of the first set are
// lost to others; once won, the player is reminded how to leave the flight.
#include "theatres/mission.h"
#include "theatres/mission_objectives.h"
#include "theatres/sarn/controller_frame.h"
#include "theatres/script_classes.h"

namespace {

constexpr int32_t kReminderStart = 10000;  // ms: the first reminder 5 s after success
constexpr int32_t kReminderPeriod = 15000;
constexpr int32_t kReminderMessage = 501;

struct Ethiopia10Data {
  ControllerFrame frame;
  ObjectGroup messageGroup;  // 3: the message target first
  ObjectGroup limited;       // 4: protected, may be lost to others in limited number
  ObjectGroup untouchable;   // 5: the player must not destroy these
  ObjectGroup detectors;     // 6: a hit reported by any of them meets the objective
  int16_t lossesLeft;
  int32_t minimumRemaining;
  uint8_t succeeded;
  uint8_t failed;
  ObjectId messageTarget;
  int32_t reminderTimer;  // ms
};

ControllerGroups Groups(Ethiopia10Data& me) {
  return {&me.messageGroup, &me.limited, &me.untouchable, &me.detectors};
}
using Frame = ControllerHandlers<Ethiopia10Data, Groups>;

OM_Word Ethiopia10Control_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  Ethiopia10Data& me = scriptMy<Ethiopia10Data>();
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  controllerSetup(me.frame, b, &me.minimumRemaining, 1, Groups(me));
  me.lossesLeft = static_cast<int16_t>(me.limited.count);
  me.succeeded = 0;
  me.failed = 0;
  me.messageTarget = groupFirstMember(&me.messageGroup);
  me.reminderTimer = kReminderStart;
  // Not ticked until the objective is met.
  OM_MakeBenign_(missionMyId());
  return 0;
}

void Fail(Ethiopia10Data& me) {
  controllerReport(me.frame, SCRIPT_MISSION_FAILED);
  controllerAnnounce(me.messageTarget, 3);
  me.failed = 1;
}

OM_Word Ethiopia10Control_DestroyedReport(OM_Word killer, OM_Word, OM_Word, OM_Word) {
  Ethiopia10Data& me = scriptMy<Ethiopia10Data>();
  scriptNoteSender();
  controllerRelayDeath(me.frame, killer);
  if (me.failed || me.succeeded) return 0;
  const bool byPlayer = static_cast<ObjectId>(killer) == me.messageTarget;
  if (controllerSenderIn(me.untouchable)) {
    if (byPlayer) Fail(me);
    return 0;
  }
  if (!controllerSenderIn(me.limited)) return 0;
  if (byPlayer) {
    Fail(me);
    return 0;
  }
  --me.lossesLeft;
  if (int32_t{me.lossesLeft} < me.minimumRemaining) Fail(me);
  return 0;
}

OM_Word Ethiopia10Control_AreaScanHit(OM_Word, OM_Word, OM_Word, OM_Word) {
  Ethiopia10Data& me = scriptMy<Ethiopia10Data>();
  scriptNoteSender();
  if (me.failed || me.succeeded || !controllerSenderIn(me.detectors)) return 0;
  controllerReport(me.frame, SCRIPT_PRIMARY_COMPLETE);
  controllerAnnounce(me.messageTarget, 0);
  _OM_MakeActive(missionMyId());
  me.succeeded = 1;
  return 0;
}

OM_Word Ethiopia10Control_AI(OM_Word, OM_Word, OM_Word, OM_Word) {
  Ethiopia10Data& me = scriptMy<Ethiopia10Data>();
  scriptNoteSender();
  me.reminderTimer += *missionGameLink[0];
  if (me.succeeded && me.reminderTimer > kReminderPeriod) {
    me.reminderTimer = 0;
    controllerShow(me.messageTarget, kReminderMessage);
  }
  return 0;
}

// The handlers the controller shares with the other controllers of its kind.
OM_Word Ethiopia10Control_Create(OM_Word a, OM_Word b, OM_Word c, OM_Word d) { return Frame::Create(a, b, c, d); }
OM_Word Ethiopia10Control_Kill(OM_Word a, OM_Word b, OM_Word c, OM_Word d) { return Frame::Kill(a, b, c, d); }
OM_Word Ethiopia10Control_Command(OM_Word a, OM_Word b, OM_Word c, OM_Word d) { return Frame::Command(a, b, c, d); }
OM_Word Ethiopia10Control_DescribeObject(OM_Word a, OM_Word b, OM_Word c, OM_Word d) {
  return Frame::DescribeObject(a, b, c, d);
}

void Ethiopia10ControlInit() {
  OM_InitFunctionTable_(&Ethiopia10ControlClass);
  OM_Handler* h = Ethiopia10ControlClass.handlers;
  h[OMSlot::Create] = Ethiopia10Control_Create;
  h[OMSlot::Setup] = Ethiopia10Control_Setup;
  h[OMSlot::Kill] = Ethiopia10Control_Kill;
  h[OMSlot::DestroyedReport] = Ethiopia10Control_DestroyedReport;
  h[OMSlot::Command] = Ethiopia10Control_Command;
  h[OMSlot::DescribeObject] = Ethiopia10Control_DescribeObject;
  h[OMSlot::AI] = Ethiopia10Control_AI;
  h[OMSlot::AreaScanHit] = Ethiopia10Control_AreaScanHit;
}

}  // namespace

ObjectClass Ethiopia10ControlClass = {.name = "Ethiopia10Control", .size = sizeof(Ethiopia10Data), .flags = 0,
                                      .init = Ethiopia10ControlInit};
