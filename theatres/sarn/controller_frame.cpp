/*
 * Lets a mission controller delegate its message handling to a shared frame plus its own list of
 * groups. Create empties the groups, Setup fills them and caches two leader ids, and Kill frees
 * them. In between, commands, deaths and outcomes go out through the cached ids.
 */
#include "theatres/sarn/controller_frame.h"

#include "engine/objects/message_table.h"
#include "theatres/mission_objectives.h"

void controllerCreate(ControllerFrame& f, ControllerGroups own) {
  scriptResetHead();
  // Setup reads into these groups without freeing them first, so they must be empty by then.
  for (ObjectGroup* g : {&f.deathGroup, &f.stateGroup, &f.describeGroup}) groupClear(g);
  for (ObjectGroup* g : own) groupClear(g);
  f.deathManager = OM_NO_OBJECT;
  f.missionState = OM_NO_OBJECT;
}

void controllerSetup(ControllerFrame& f, ScriptBlock& block, int32_t* leading, int leadingCount, ControllerGroups own) {
  scriptReadMembers(block);
  // Reads advance through the block, so this order is its layout; a leadingCount of 0 leaves
  // leading untouched.
  for (int i = 0; i < leadingCount; ++i) leading[i] = block.Int();
  for (ObjectGroup* g : {&f.deathGroup, &f.stateGroup, &f.describeGroup}) scriptReadGroup(block, g);
  for (ObjectGroup* g : own) scriptReadGroup(block, g);
  scriptReadOwner(block);
  OM_RegisterSystemObject_(missionMyId());
  // Must follow the group reads; a later change to either group would not reach these copies.
  f.deathManager = groupFirstMember(&f.deathGroup);
  f.missionState = groupFirstMember(&f.stateGroup);
}

void controllerKill(ControllerFrame& f, ControllerGroups own) {
  for (ObjectGroup* g : {&f.deathGroup, &f.stateGroup, &f.describeGroup}) groupFree(g);
  for (ObjectGroup* g : own) groupFree(g);
  OM_ReleaseSystemObject_(missionMyId());
}

OM_Word controllerCommand(ControllerFrame& f, OM_Word code, OM_Word out, OM_Word key) {
  switch (code) {
    case SCRIPT_KILL_LISTS: return missionRelay(f.deathManager, OMSlot::Command, code, out, key);
    case SCRIPT_OBJECTIVES: return missionRelay(f.missionState, OMSlot::Command, code, out, key);
  }
  return 0;
}

OM_Word controllerDescribeObject(ControllerFrame& f, OM_Word object) {
  return missionRelay(groupFirstMember(&f.describeGroup), OMSlot::DescribeObject, object);
}

void controllerRelayDeath(ControllerFrame& f, OM_Word killer) {
  missionRelay(f.deathManager, OMSlot::DestroyedReport, killer);
}

void controllerReport(ControllerFrame& f, OM_Word code) { missionSend(f.missionState, OMSlot::Command, code, 0); }

void controllerAnnounce(ObjectId target, int32_t message) { scriptRadioMessage(target, message); }

void controllerShow(ObjectId target, int32_t message) {
  // Passes the text's address as a word, whereas controllerAnnounce hands on the message number.
  missionSend(target, OMSlot::ShowMessage, reinterpret_cast<OM_Word>(stGetMessageString_(message)));
}
