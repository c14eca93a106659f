// instantFatController: the system object of an instant-action scenario.
// It hands the parts of the front end's set-up record to the leaders of its
// ten groups (players, start points, the kill counter, six spawn
// controllers, the object descriptions), counts the time limit down and
// passes destroyed reports, kill queries and descriptions on.
#include "theatres/instant_action.h"
#include "theatres/instant_support.h"
#include "theatres/mission.h"
#include "theatres/script_classes.h"

namespace {

// Spreads one scenario record over the leaders of ten groups and afterwards acts as a relay and a
// clock. Setup reads the groups in the order of these indices and keeps the first member of each
// as its leader. INSTANT_SETUP then resolves the start positions, places the players, configures
// the spawn controllers and the kill counter, and arms the time limit. From then on AI counts the
// limit down, while reports, kill queries and descriptions go to the leader concerned and its
// answer is returned.
enum Leader { kPlayers = 0, kStartPoints = 1, kKills = 2, kFirstSpawn = 3, kDescriptions = 9 };

InstantFatControllerData& Me() { return *static_cast<InstantFatControllerData*>(missionMyData()); }

OM_Word instantFatController_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  InstantFatControllerData& me = Me();
  scriptResetHead();
  for (ObjectGroup& g : me.groups) groupClear(&g);
  for (ObjectId& l : me.leaders) l = OM_NO_OBJECT;
  me.timeLeft = 0;
  me.timeUp = nullptr;
  return 1;
}

OM_Word instantFatController_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  InstantFatControllerData& me = Me();
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  // The position of a group in the block decides its role, so this loop must run between the
  // members and the owner. Each group is freed first, which lets Setup run on one that is already
  // filled.
  for (ObjectGroup& g : me.groups) {
    groupFree(&g);
    scriptReadGroup(b, &g);
  }
  scriptReadOwner(b);
  OM_RegisterSystemObject_(missionMyId());  // the first registration of a mission wins
  // A group without members has no leader: its part of the set-up goes to
  // nobody.
  for (int k = 0; k < 10; ++k) me.leaders[k] = groupFirstMember(&me.groups[k]);
  // With no callback the countdown has no effect, so the limit stays off until INSTANT_SETUP
  // arrives.
  me.timeLeft = 0;
  me.timeUp = nullptr;
  return 0;
}

// Command 30: the scenario's set-up from the front end's record.
OM_Word SetUpScenario(InstantFatControllerData& me, const InstantActionSetup& setup) {
  // Zeroed first, so a record that no start point fills in holds zeros. The count is clamped
  // because the table has room for INSTANT_START_ENTRIES records only.
  InstantStartTable table{};
  table.count = setup.entryCount > INSTANT_START_ENTRIES ? INSTANT_START_ENTRIES : setup.entryCount;
  table.noStartMask = 0;
  for (uint32_t i = 0; i < table.count; ++i) {
    const InstantStartEntry& entry = setup.entries[i];
    // For kind 1 the value is the address of a ready record, or 0 to keep the mission's own start.
    // Entry 2 with value 0 sets mask bit 1 << 2 = 4, and the player manager then skips member 2.
    if (entry.kind == 1) {
      if (entry.value)
        table.records[i] = *reinterpret_cast<const InstantStartRecord*>(entry.value);
      else
        table.noStartMask |= 1u << i;
    } else {
      // For other kinds the value is a start-point number. The manager writes straight into this
      // table's record during the send, so all entries are resolved before the table goes to the
      // players.
      InstantStartPointQuery query{static_cast<uint32_t>(entry.value), &table.records[i]};
      missionSend(me.leaders[kStartPoints], OMSlot::Command, INSTANT_START_POINT, reinterpret_cast<OM_Word>(&query));
    }
  }
  missionSend(me.leaders[kPlayers], OMSlot::Command, INSTANT_PLACE_PLAYERS, reinterpret_cast<OM_Word>(&table));
  // Spawn block k goes to leader 3 + k, whose controller hands the entries on to its own
  // generators.
  for (int k = 0; k < INSTANT_SPAWN_BLOCKS; ++k)
    missionSend(me.leaders[kFirstSpawn + k], OMSlot::Command, INSTANT_CONFIGURE,
                reinterpret_cast<OM_Word>(&setup.spawn[k]));
  missionSend(me.leaders[kKills], OMSlot::Command, INSTANT_KILL_LIMIT, reinterpret_cast<OM_Word>(&setup.killLimit));
  me.timeLeft = setup.timeLimit;
  me.timeUp = setup.timeUp;
  return 1;
}

OM_Word instantFatController_Command(OM_Word code, OM_Word out, OM_Word, OM_Word) {
  InstantFatControllerData& me = Me();
  scriptNoteSender();
  switch (code) {
    case INSTANT_SETUP:
      if (!out) return 0;
      return SetUpScenario(me, *reinterpret_cast<const InstantActionSetup*>(out));
    case INSTANT_KILL_LISTS:
    case INSTANT_KILL_LIMIT:
      return missionRelay(me.leaders[kKills], OMSlot::Command, code, out);
  }
  return 0;
}

OM_Word instantFatController_DestroyedReport(OM_Word source, OM_Word, OM_Word, OM_Word) {
  scriptNoteSender();
  return missionRelay(Me().leaders[kKills], OMSlot::DestroyedReport, source);
}

OM_Word instantFatController_DescribeObject(OM_Word object, OM_Word, OM_Word, OM_Word) {
  scriptNoteSender();
  return missionRelay(Me().leaders[kDescriptions], OMSlot::DescribeObject, object);
}

OM_Word instantFatController_AI(OM_Word, OM_Word, OM_Word, OM_Word) {
  InstantFatControllerData& me = Me();
  scriptNoteSender();
  me.timeLeft -= *missionGameLink[0];
  // Fires only below zero: 10 left and a tick of 10 gives 0, so the call waits for the next tick
  // that takes time off.
  if (me.timeLeft < 0 && me.timeUp) {
    // The field is cleared before the call, not after, so a callback that sets up a new scenario
    // keeps the limit it has just armed.
    const InstantLimitCallback timeUp = me.timeUp;
    me.timeUp = nullptr;  // called once
    OM_MakeBenign_(missionMyId());
    timeUp();
  }
  return 0;
}

// Undoes Setup: frees the ten groups and gives up the system-object registration made there.
OM_Word instantFatController_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  InstantFatControllerData& me = Me();
  scriptNoteSender();
  for (ObjectGroup& g : me.groups) groupFree(&g);
  OM_ReleaseSystemObject_(missionMyId());
  return 0;
}

void Init() {
  OM_InitFunctionTable_(&instantFatControllerClass);
  OM_Handler* h = instantFatControllerClass.handlers;
  h[OMSlot::Create] = instantFatController_Create;
  h[OMSlot::Setup] = instantFatController_Setup;
  h[OMSlot::Command] = instantFatController_Command;
  h[OMSlot::DestroyedReport] = instantFatController_DestroyedReport;
  h[OMSlot::DescribeObject] = instantFatController_DescribeObject;
  h[OMSlot::AI] = instantFatController_AI;
  h[OMSlot::Kill] = instantFatController_Kill;
}

}  // namespace

ObjectClass instantFatControllerClass = {
    .name = "instantFatController", .size = sizeof(InstantFatControllerData), .flags = 0, .init = Init};
