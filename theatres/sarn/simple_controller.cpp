// SimpleController: three target groups (enemy ships, enemy fighters, bonus
// targets), each counted down to its objective. The counters keep counting
// after an objective, so every further report repeats its completion.
#include "theatres/mission_objectives.h"
#include "theatres/sarn/controller_frame.h"
#include "theatres/script_classes.h"

namespace {

// Counts the losses of three target groups and reports an objective when a group is used up. Setup
// reads the groups through the shared frame and sets one counter per group; from then on a
// DestroyedReport is relayed first, then matched by its sender to a group, whose counter drops by
// one. Announcements go to messageTarget and completions to the mission state through the frame.
// Setup must therefore precede the first report.
struct SimpleData {
  ControllerFrame frame;
  ObjectGroup primary;       // 3: enemy ships
  ObjectGroup secondary;     // 4: enemy fighters
  ObjectGroup bonus;         // 5
  ObjectGroup messageGroup;  // 6: the message target first
  ObjectId messageTarget;
  int16_t primaryLeft;
  int16_t secondaryLeft;
  int16_t bonusLeft;
};

ControllerGroups Groups(SimpleData& me) { return {&me.primary, &me.secondary, &me.bonus, &me.messageGroup}; }
using Frame = ControllerHandlers<SimpleData, Groups>;

OM_Word SimpleController_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  SimpleData& me = scriptMy<SimpleData>();
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  controllerSetup(me.frame, b, nullptr, 0, Groups(me));
  // Valid only after controllerSetup has read the groups, as are the counts below.
  me.messageTarget = groupFirstMember(&me.messageGroup);
  // Counts must fit in 16 signed bits, at most 32767. An empty group starts at 0 yet completes
  // nothing, because its counter is tested only when a member reports.
  me.primaryLeft = static_cast<int16_t>(me.primary.count);
  me.secondaryLeft = static_cast<int16_t>(me.secondary.count);
  me.bonusLeft = static_cast<int16_t>(me.bonus.count);
  return 0;
}

OM_Word SimpleController_DestroyedReport(OM_Word killer, OM_Word, OM_Word, OM_Word) {
  SimpleData& me = scriptMy<SimpleData>();
  scriptNoteSender();
  controllerRelayDeath(me.frame, killer);
  const bool byPlayer = static_cast<ObjectId>(killer) == me.messageTarget;
  // The first matching group wins, so a unit listed in two groups counts only for the earlier one.
  if (controllerSenderIn(me.primary)) {
    if (byPlayer) controllerAnnounce(me.messageTarget, 6);
    controllerAnnounce(me.messageTarget, 41);
    // With 2 ships the counter goes to 1 without completing, then to 0 and completes.
    if (--me.primaryLeft <= 0) {
      controllerAnnounce(me.messageTarget, 42);
      controllerAnnounce(me.messageTarget, 0);
      controllerReport(me.frame, SCRIPT_PRIMARY_COMPLETE);
    }
  } else if (controllerSenderIn(me.secondary)) {
    if (byPlayer) controllerAnnounce(me.messageTarget, 6);
    controllerAnnounce(me.messageTarget, 24);
    if (--me.secondaryLeft <= 0) {
      controllerAnnounce(me.messageTarget, 20);
      controllerAnnounce(me.messageTarget, 1);
      controllerReport(me.frame, SCRIPT_SECONDARY_COMPLETE);
    }
  } else if (controllerSenderIn(me.bonus)) {
    if (byPlayer) controllerAnnounce(me.messageTarget, 6);
    if (--me.bonusLeft <= 0) {
      controllerAnnounce(me.messageTarget, 2);
      controllerReport(me.frame, SCRIPT_BONUS_COMPLETE);
    }
  }
  return 0;
}

void SimpleControllerInit() {
  OM_InitFunctionTable_(&SimpleControllerClass);
  OM_Handler* h = SimpleControllerClass.handlers;
  h[OMSlot::Create] = Frame::Create;
  h[OMSlot::Setup] = SimpleController_Setup;
  h[OMSlot::Kill] = Frame::Kill;
  h[OMSlot::DestroyedReport] = SimpleController_DestroyedReport;
  h[OMSlot::Command] = Frame::Command;
  h[OMSlot::DescribeObject] = Frame::DescribeObject;
}

}  // namespace

ObjectClass SimpleControllerClass = {.name = "SimpleController", .size = sizeof(SimpleData), .flags = 0,
                                     .init = SimpleControllerInit};
