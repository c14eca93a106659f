// MasterControl, the counting objective controllers, FailedControl and
// MissionState: destructions become objectives, objectives become radio
// announcements and the flags the game view reads after a flight.
#include "theatres/mission_objectives.h"

#include "theatres/script_classes.h"

namespace {

// Each handler finds the current object's data through an unchecked cast here, so it may be
// installed only in a class whose instances hold that type. A DestroyedReport reaches the counting
// and failure controllers, which send a Command code to their owner. If that is a MasterControl,
// it announces the code by radio and relays outcomes to its stateTarget, where a MissionState sets
// its flags. Objects go through Create, which clears the groups, then Setup, which reads the
// script block, and finally Kill, which frees the groups.
template <typename T>
T& My() {
  return *static_cast<T*>(missionMyData());
}

// ---- MasterControl ----

OM_Word MasterControl_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptResetHead();
  for (ObjectGroup& g : My<MasterControlData>().groups) groupClear(&g);
  return 1;
}

// block carries an address in a word. The reads share one reader, so their order is the order of
// the data in the block: members, groups G1 to G9, owner.
OM_Word MasterControl_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  auto& me = My<MasterControlData>();
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  for (ObjectGroup& g : me.groups) scriptReadGroup(b, &g);
  scriptReadOwner(b);
  OM_RegisterSystemObject_(missionMyId());  // the first one registered stays
  // The targets are looked up once, so this must follow the reading of the groups. Indices start
  // at 0: groups[8] is G9.
  me.messageTarget = groupFirstMember(&me.groups[8]);
  me.reportTarget = groupFirstMember(&me.groups[5]);
  me.stateTarget = groupFirstMember(&me.groups[6]);
  me.describeTarget = groupFirstMember(&me.groups[7]);
  me.done = 0;
  return 0;
}

// Undoes Setup: frees the groups and gives up the system object registration.
OM_Word MasterControl_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptNoteSender();
  for (ObjectGroup& g : My<MasterControlData>().groups) groupFree(&g);
  OM_ReleaseSystemObject_(missionMyId());
  return 0;
}

// source is passed on unchanged, and the relay's result becomes this handler's own.
OM_Word MasterControl_DestroyedReport(OM_Word source, OM_Word, OM_Word, OM_Word) {
  scriptNoteSender();
  return missionRelay(My<MasterControlData>().reportTarget, OMSlot::DestroyedReport, source);
}

OM_Word MasterControl_DescribeObject(OM_Word object, OM_Word, OM_Word, OM_Word) {
  scriptNoteSender();
  return missionRelay(My<MasterControlData>().describeTarget, OMSlot::DescribeObject, object);
}

// The codes MasterControl only announces, with their messages.
struct Announcement {
  OM_Word code;
  int32_t message;
};
// The messages follow no formula (23 gives 11, but 24 gives 9), so they are listed. A code must
// not also be a case of the switch in MasterControl_Command, which returns before this table is
// searched.
constexpr Announcement kAnnouncements[] = {
    {SCRIPT_TARGET_SHOT, 6}, {20, 7}, {21, 8}, {22, 10}, {23, 11}, {24, 9}, {25, 12},
    {27, 14}, {28, 15}, {29, 16}, {34, 17}, {36, 39},
};

// Returns 1 for codes it deals with itself and 0 for unknown ones; relayed codes return the
// relay's result. out is passed along untouched, so a query's answer is written by the object that
// finally handles it.
OM_Word MasterControl_Command(OM_Word code, OM_Word out, OM_Word, OM_Word) {
  auto& me = My<MasterControlData>();
  scriptNoteSender();
  switch (code) {
    case SCRIPT_PRIMARY_COMPLETE:
    case SCRIPT_SECONDARY_COMPLETE:
    case SCRIPT_BONUS_COMPLETE:
      // Once the mission has failed, objectives are swallowed.
      if (me.done) return 1;
      // Relies on the three completion codes being consecutive: 11, 12 and 13 become messages 0, 1
      // and 2. Failure takes the next one, 3.
      scriptRadioMessage(me.messageTarget, static_cast<int32_t>(code - SCRIPT_PRIMARY_COMPLETE), out);
      return missionRelay(me.stateTarget, OMSlot::Command, code, out);
    case SCRIPT_MISSION_FAILED:
      scriptRadioMessage(me.messageTarget, 3, out);
      // From here on completions are answered with 1 but neither announced nor relayed. Objectives
      // completed earlier keep their flags in MissionState.
      me.done = 1;
      return missionRelay(me.stateTarget, OMSlot::Command, code, out);
    // Accepted without a message or a relay, so the sender does not see it as unknown.
    case 26: return 1;
    case SCRIPT_KILL_LISTS: return missionRelay(me.reportTarget, OMSlot::Command, code, out);
    case SCRIPT_OBJECTIVES: return missionRelay(me.stateTarget, OMSlot::Command, code, out);
  }
  for (const Announcement& a : kAnnouncements)
    if (a.code == code) {
      scriptRadioMessage(me.messageTarget, a.message, out);
      return 1;
    }
  return 0;
}

void MasterInit() {
  // Must come before the assignments, which replace entries of the table it sets up; slots not
  // named below keep what it put there.
  OM_InitFunctionTable_(&MasterControlClass);
  OM_Handler* h = MasterControlClass.handlers;
  h[OMSlot::Create] = MasterControl_Create;
  h[OMSlot::Setup] = MasterControl_Setup;
  h[OMSlot::Kill] = MasterControl_Kill;
  h[OMSlot::DestroyedReport] = MasterControl_DestroyedReport;
  h[OMSlot::DescribeObject] = MasterControl_DescribeObject;
  h[OMSlot::Command] = MasterControl_Command;
}

// ---- PrimaryControl, SecondaryControl, BonusControl ----

OM_Word CountingCreate(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptResetHead();
  for (ObjectGroup& g : My<CountingControlData>().groups) groupClear(&g);
  return 1;
}

// Serves all three counting classes, which differ only in the code they send on completion.
OM_Word CountingSetup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  auto& me = My<CountingControlData>();
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  // G4 is not used afterwards but still has to be read, because the owner comes after it in the
  // block.
  for (ObjectGroup& g : me.groups) scriptReadGroup(b, &g);
  scriptReadOwner(b);
  // An empty G3 names no attacker: 0xFFFF, which counts as a dead one.
  me.attacker = groupFirstMember(&me.groups[2]);
  // pending has the bits of the targets in G1 and G2, and remaining is how many there are: two in
  // G1 and one in G2 give 3.
  me.pending = me.groups[0].mask | me.groups[1].mask;
  me.remaining = static_cast<uint16_t>(me.groups[0].count + me.groups[1].count);
  return 0;
}

OM_Word CountingKill(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptNoteSender();
  for (ObjectGroup& g : My<CountingControlData>().groups) groupFree(&g);
  return 0;
}

// Counts a destroyed target; the owner hears of a target shot by the watched
// attacker, and of the objective once the count reaches 0.
template <OM_Word completionCode>
OM_Word CountingDestroyedReport(OM_Word source, OM_Word, OM_Word, OM_Word) {
  auto& me = My<CountingControlData>();
  // Must run before lastSenderBit is tested below, as that bit identifies who sent the present
  // report.
  scriptNoteSender();
  // Stands before the count, so without a live attacker a destroyed target does not lower
  // remaining.
  if (missionHeapIndexOf(me.attacker) == OM_NULL_HEAP_INDEX) return 0;
  if (!(me.head.lastSenderBit & me.pending)) return 0;
  --me.remaining;
  // source is compared with the attacker, while the sender is the target. When the attacker shoots
  // the last target, the owner gets the target-shot code first and the completion code second.
  if (static_cast<ObjectId>(source) == me.attacker) missionSend(me.head.owner, OMSlot::Command, SCRIPT_TARGET_SHOT, 0);
  if (me.remaining == 0) missionSend(me.head.owner, OMSlot::Command, completionCode, 0);
  return 0;
}

// The completion code is a template argument because a handler has no parameter for it; each class
// thus gets its own DestroyedReport and shares the other three handlers.
template <ObjectClass* C, OM_Word completionCode>
void CountingInit() {
  OM_InitFunctionTable_(C);
  OM_Handler* h = C->handlers;
  h[OMSlot::Create] = CountingCreate;
  h[OMSlot::Setup] = CountingSetup;
  h[OMSlot::Kill] = CountingKill;
  h[OMSlot::DestroyedReport] = CountingDestroyedReport<completionCode>;
}

// ---- FailedControl ----

OM_Word FailedControl_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptResetHead();
  for (ObjectGroup& g : My<FailedControlData>().groups) groupClear(&g);
  return 1;
}

OM_Word FailedControl_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  auto& me = My<FailedControlData>();
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  for (ObjectGroup& g : me.groups) scriptReadGroup(b, &g);
  scriptReadOwner(b);
  // Unlike the counting controllers it keeps no count, since the loss of a single protected object
  // is enough.
  me.pending = me.groups[0].mask | me.groups[1].mask;
  me.fired = 0;
  return 0;
}

OM_Word FailedControl_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptNoteSender();
  for (ObjectGroup& g : My<FailedControlData>().groups) groupFree(&g);
  return 0;
}

// fired makes this a one-time signal: the first loss from G1 or G2 fails the mission, and later
// ones send nothing.
OM_Word FailedControl_DestroyedReport(OM_Word, OM_Word, OM_Word, OM_Word) {
  auto& me = My<FailedControlData>();
  scriptNoteSender();
  if ((me.head.lastSenderBit & me.pending) && !me.fired) {
    missionSend(me.head.owner, OMSlot::Command, SCRIPT_MISSION_FAILED, 0);
    me.fired = 1;
  }
  return 0;
}

void FailedInit() {
  OM_InitFunctionTable_(&FailedControlClass);
  OM_Handler* h = FailedControlClass.handlers;
  h[OMSlot::Create] = FailedControl_Create;
  h[OMSlot::Setup] = FailedControl_Setup;
  h[OMSlot::Kill] = FailedControl_Kill;
  h[OMSlot::DestroyedReport] = FailedControl_DestroyedReport;
}

// ---- MissionState ----

OM_Word MissionState_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptResetHead();
  scriptNoteSender();
  return 1;
}

OM_Word MissionState_PostCreate(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptNoteSender();
  // Cleared here as well as in Setup, so a query that comes between the two finds no objective
  // set.
  My<MissionStateData>().flags = {};
  return 0;
}

OM_Word MissionState_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  scriptReadOwner(b);
  My<MissionStateData>().flags = {};
  return 0;
}

// This class holds no groups, so there is nothing to free.
OM_Word MissionState_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptNoteSender();
  return 0;
}

// Setting a flag twice does no harm, and a failure leaves the completion flags alone. The query
// hands out the address of the flags inside this object, not a copy, so the asker sees later
// changes and must not use it after the object is gone.
OM_Word MissionState_Command(OM_Word code, OM_Word out, OM_Word, OM_Word) {
  ObjectiveReport& flags = My<MissionStateData>().flags;
  scriptNoteSender();
  switch (code) {
    case SCRIPT_PRIMARY_COMPLETE: flags.primary = 1; return 1;
    case SCRIPT_SECONDARY_COMPLETE: flags.secondary = 1; return 1;
    case SCRIPT_BONUS_COMPLETE: flags.bonus = 1; return 1;
    case SCRIPT_MISSION_FAILED: flags.failed = 1; return 1;
    case SCRIPT_OBJECTIVES:
      // The asker passes where the address goes; without one nothing is written.
      if (!out) return 0;
      *reinterpret_cast<ObjectiveReport**>(out) = &flags;
      return 1;
    case SCRIPT_CLEAR_SECONDARY:
    // Only the secondary flag can be taken back. MasterControl does not relay these two codes, so
    // they have to be sent to this object directly.
    case SCRIPT_CLEAR_SECONDARY_2: flags.secondary = 0; return 1;
  }
  return 0;
}

void StateInit() {
  OM_InitFunctionTable_(&MissionStateClass);
  OM_Handler* h = MissionStateClass.handlers;
  h[OMSlot::Create] = MissionState_Create;
  h[OMSlot::PostCreate] = MissionState_PostCreate;
  h[OMSlot::Setup] = MissionState_Setup;
  h[OMSlot::Kill] = MissionState_Kill;
  h[OMSlot::Command] = MissionState_Command;
}

}  // namespace

// size must be that of the struct the handlers cast to through My, or they would reach past the
// instance's data.
ObjectClass MasterControlClass = {.name = "MasterControl", .size = sizeof(MasterControlData), .flags = 0, .init = MasterInit};
// The three counting classes share one data layout; the init template ties each to its own table
// and completion code.
ObjectClass PrimaryControlClass = {.name = "PrimaryControl", .size = sizeof(CountingControlData), .flags = 0,
                                   .init = CountingInit<&PrimaryControlClass, SCRIPT_PRIMARY_COMPLETE>};
ObjectClass SecondaryControlClass = {.name = "SecondaryControl", .size = sizeof(CountingControlData), .flags = 0,
                                     .init = CountingInit<&SecondaryControlClass, SCRIPT_SECONDARY_COMPLETE>};
ObjectClass BonusControlClass = {.name = "BonusControl", .size = sizeof(CountingControlData), .flags = 0,
                                 .init = CountingInit<&BonusControlClass, SCRIPT_BONUS_COMPLETE>};
ObjectClass FailedControlClass = {.name = "FailedControl", .size = sizeof(FailedControlData), .flags = 0, .init = FailedInit};
ObjectClass MissionStateClass = {.name = "MissionState", .size = sizeof(MissionStateData), .flags = 0, .init = StateInit};
