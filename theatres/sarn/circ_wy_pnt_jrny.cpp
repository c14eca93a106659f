// circWyPntJrny: sends units round a closed circuit of waypoints for ever.
// Each unit keeps its own place on the circuit, starting at the waypoint
// the mission gives it; each arrival it reports sends it to the next
// waypoint, the last leading back to the first.
#include <initializer_list>

#include "pel/core/memory.h"

#include "theatres/object_groups.h"
#include "theatres/script_classes.h"

namespace {

struct CircWyPntJrnyData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup units;      // A
  ObjectGroup waypoints;  // B: in circuit order
  ObjectGroup starts;     // C: the i-th unit's start waypoint
  int32_t* cursors;       // one entry of B per unit of A; null when A is empty
  int32_t cursorCount;
};

CircWyPntJrnyData& Me() { return scriptMy<CircWyPntJrnyData>(); }

void FreeCursors(CircWyPntJrnyData& me) {
  if (me.cursors) _pelMemFree(me.cursors);
  me.cursors = nullptr;
  me.cursorCount = 0;
}

// Each unit starts at the first waypoint of B that is its start waypoint;
// without one (C too short, or naming no waypoint of B) at B's first.
void circWyPntJrny_StartCursors(CircWyPntJrnyData& me) {
  FreeCursors(me);
  if (me.units.count == 0) return;
  me.cursors = static_cast<int32_t*>(_pelMemAlloc(static_cast<uint32_t>(me.units.count) * sizeof(int32_t)));
  me.cursorCount = me.units.count;
  for (int32_t i = 0; i < me.cursorCount; ++i) {
    me.cursors[i] = 0;
    if (i >= me.starts.count) continue;
    for (int32_t j = 0; j < me.waypoints.count; ++j)
      if (me.waypoints.members[j].id == me.starts.members[i].id) {
        me.cursors[i] = j;
        break;
      }
  }
}

OM_Word circWyPntJrny_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  CircWyPntJrnyData& me = Me();
  scriptResetHead();
  for (ObjectGroup* g : {&me.units, &me.waypoints, &me.starts}) groupClear(g);
  me.cursors = nullptr;
  me.cursorCount = 0;
  return 1;
}

OM_Word circWyPntJrny_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  CircWyPntJrnyData& me = Me();
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  for (ObjectGroup* g : {&me.units, &me.waypoints, &me.starts}) {
    groupFree(g);
    scriptReadGroup(b, g);
  }
  scriptReadOwner(b);
  circWyPntJrny_StartCursors(me);
  return 0;
}

OM_Word circWyPntJrny_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  CircWyPntJrnyData& me = Me();
  scriptNoteSender();
  FreeCursors(me);
  for (ObjectGroup* g : {&me.units, &me.waypoints, &me.starts}) groupFree(g);
  return 0;
}

// The reporting unit goes on to its next waypoint; a sender outside the
// units moves the first unit's place and is sent there. Without units or
// waypoints nothing is sent.
OM_Word circWyPntJrny_RouteFinished(OM_Word, OM_Word, OM_Word, OM_Word) {
  CircWyPntJrnyData& me = Me();
  scriptNoteSender();
  if (!me.cursors || me.waypoints.count == 0) return 0;
  const ObjectId sender = me.head.lastSender;
  int32_t i = 0;
  while (i < me.cursorCount && me.units.members[i].id != sender) ++i;
  if (i >= me.cursorCount) i = 0;
  int32_t& cursor = me.cursors[i];
  cursor = cursor + 1 >= me.waypoints.count ? 0 : cursor + 1;
  missionSend(sender, OMSlot::SetTarget, me.waypoints.members[cursor].id);
  return 0;
}

void Init() {
  OM_InitFunctionTable_(&circWyPntJrnyClass);
  OM_Handler* h = circWyPntJrnyClass.handlers;
  h[OMSlot::Create] = circWyPntJrny_Create;
  h[OMSlot::Setup] = circWyPntJrny_Setup;
  h[OMSlot::Kill] = circWyPntJrny_Kill;
  h[OMSlot::RouteFinished] = circWyPntJrny_RouteFinished;
}

}  // namespace

ObjectClass circWyPntJrnyClass = {.name = "circWyPntJrny", .size = sizeof(CircWyPntJrnyData), .flags = 0, .init = Init};
