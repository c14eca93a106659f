// The frame of the multiplayer watchers that poll a group on a timer: they
// test group A every period and, when their condition holds, send Notify to
// their owner once and stop polling.
#pragma once

#include <cstdint>

#include "theatres/object_groups.h"

struct PollingWatchData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup watched;  // A
  uint8_t done;
  int32_t countdown;  // ms
};

// Members of group A that exist and answer IsAlive with 0; and the members
// left alive: the group's count less every member that no longer exists or
// answers IsAlive with 0.
int32_t pollingCountDead(const ObjectGroup& group);
int32_t pollingCountAlive(const ObjectGroup& group);

// The handlers the watchers share: Create, Setup (members, group A, owner)
// and Kill; PostCreate with the class's period; AI with its period and its
// condition over group A.
OM_Word pollingCreate(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word pollingSetup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word);
OM_Word pollingKill(OM_Word, OM_Word, OM_Word, OM_Word);
void pollingPostCreate(int32_t period);
void pollingAI(int32_t period, bool (*condition)(const ObjectGroup& watched));
