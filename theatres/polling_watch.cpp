/*
 * Shared handlers for script objects that watch one group and signal their owner once when a
 * condition holds. pollingPostCreate must arm the countdown and clear the done flag before
 * pollingAI runs; each class supplies its own period and condition.
 */
#include "theatres/polling_watch.h"

#include "theatres/script_positions.h"

namespace {

PollingWatchData& Me() { return scriptMy<PollingWatchData>(); }

}  // namespace

int32_t pollingCountDead(const ObjectGroup& group) {
  int32_t dead = 0;
  for (int32_t i = 0; i < group.count; ++i) {
    const ObjectId id = group.members[i].id;
    if (scriptObjectExists(id) && missionSend(id, OMSlot::IsAlive) == 0) ++dead;
  }
  return dead;
}

// Starts from the full count and subtracts, so a deleted member counts as not alive, while
// pollingCountDead skips it. Of five members, one deleted and one answering 0, this gives 3 and
// pollingCountDead gives 1.
int32_t pollingCountAlive(const ObjectGroup& group) {
  int32_t alive = group.count;
  for (int32_t i = 0; i < group.count; ++i) {
    const ObjectId id = group.members[i].id;
    if (!scriptObjectExists(id) || missionSend(id, OMSlot::IsAlive) == 0) --alive;
  }
  return alive;
}

OM_Word pollingCreate(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptResetHead();
  groupClear(&Me().watched);
  return 1;
}

OM_Word pollingSetup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  scriptReadGroup(b, &Me().watched);
  scriptReadOwner(b);
  return 0;
}

OM_Word pollingKill(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptNoteSender();
  groupFree(&Me().watched);
  return 0;
}

void pollingPostCreate(int32_t period) {
  scriptNoteSender();
  Me().done = 0;
  Me().countdown = period;
}

void pollingAI(int32_t period, bool (*condition)(const ObjectGroup& watched)) {
  auto& me = Me();
  scriptNoteSender();
  if (me.done) return;
  if (!scriptTimerRunOut(&me.countdown)) return;
  if (condition(me.watched)) {
    missionSend(me.head.owner, OMSlot::Notify);
    me.done = 1;
  }
  // Rearmed after every check, so a failed condition is tried again one period later.
  me.countdown = period;
}
