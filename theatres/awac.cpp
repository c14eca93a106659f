// awac: keeps one aircraft flying a closed circuit of waypoints, handing it
// the next one each time a route is reported finished.
#include "theatres/object_groups.h"
#include "theatres/script_classes.h"

namespace {

struct AwacData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup aircraft;  // A: its first member flies the circuit
  ObjectGroup circuit;   // B: the waypoints in order
  int32_t cursor;        // into B
};

OM_Word awac_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  auto& me = scriptMy<AwacData>();
  scriptResetHead();
  groupClear(&me.aircraft);
  groupClear(&me.circuit);
  return 1;
}

OM_Word awac_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  auto& me = scriptMy<AwacData>();
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  scriptReadGroup(b, &me.aircraft);
  scriptReadGroup(b, &me.circuit);
  scriptReadOwner(b);
  me.cursor = 0;
  return 0;
}

OM_Word awac_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  auto& me = scriptMy<AwacData>();
  scriptNoteSender();
  groupFree(&me.aircraft);
  groupFree(&me.circuit);
  return 0;
}

// Whoever reports: the aircraft goes on to the next waypoint, round and
// round the circuit.
OM_Word awac_RouteFinished(OM_Word, OM_Word, OM_Word, OM_Word) {
  auto& me = scriptMy<AwacData>();
  scriptNoteSender();
  if (me.aircraft.count == 0 || me.circuit.count == 0) return 0;
  if (me.cursor >= me.circuit.count) me.cursor = 0;
  missionSend(me.aircraft.members[0].id, OMSlot::SetTarget, me.circuit.members[me.cursor].id);
  ++me.cursor;
  return 0;
}

void awacInit() {
  OM_InitFunctionTable_(&awacClass);
  OM_Handler* h = awacClass.handlers;
  h[OMSlot::Create] = awac_Create;
  h[OMSlot::Setup] = awac_Setup;
  h[OMSlot::Kill] = awac_Kill;
  h[OMSlot::RouteFinished] = awac_RouteFinished;
}

}  // namespace

ObjectClass awacClass = {.name = "awac", .size = sizeof(AwacData), .flags = 0, .init = awacInit};
