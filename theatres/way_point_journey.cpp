// wayPointJourney: leads a group of units along a route of waypoints, one
// waypoint further at each finished route, and tells its owner (Command 7)
// at every finished route once the route is used up.
#include "theatres/object_groups.h"
#include "theatres/script_classes.h"

namespace {

constexpr OM_Word kJourneyOver = 7;

struct JourneyData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup units;      // A: the travelling units
  ObjectGroup waypoints;  // B: in order
  int32_t cursor;         // into B; B's count once the route is used up
};

OM_Word wayPointJourney_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  auto& me = scriptMy<JourneyData>();
  scriptResetHead();
  groupClear(&me.units);
  groupClear(&me.waypoints);
  return 1;
}

OM_Word wayPointJourney_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  auto& me = scriptMy<JourneyData>();
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  scriptReadGroup(b, &me.units);
  scriptReadGroup(b, &me.waypoints);
  scriptReadOwner(b);
  // The units head for the first waypoint through their own set-up; the
  // journey goes on from the second. A route of fewer than two waypoints
  // starts at its end.
  me.cursor = me.waypoints.count < 1 ? me.waypoints.count : 1;
  return 0;
}

OM_Word wayPointJourney_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  auto& me = scriptMy<JourneyData>();
  scriptNoteSender();
  groupFree(&me.units);
  groupFree(&me.waypoints);
  return 0;
}

OM_Word wayPointJourney_RouteFinished(OM_Word, OM_Word, OM_Word, OM_Word) {
  auto& me = scriptMy<JourneyData>();
  scriptNoteSender();
  if (me.cursor >= me.waypoints.count) {
    missionSend(me.head.owner, OMSlot::Command, kJourneyOver, 0);
    return 0;
  }
  const ObjectId waypoint = me.waypoints.members[me.cursor].id;
  for (int32_t i = 0; i < me.units.count; ++i) missionSend(me.units.members[i].id, OMSlot::SetTarget, waypoint);
  ++me.cursor;
  return 0;
}

OM_Word wayPointJourney_DestroyedReport(OM_Word source, OM_Word, OM_Word, OM_Word) {
  scriptNoteSender();
  missionRelay(scriptMy<JourneyData>().head.owner, OMSlot::DestroyedReport, source);
  return 0;
}

void wayPointJourneyInit() {
  OM_InitFunctionTable_(&wayPointJourneyClass);
  OM_Handler* h = wayPointJourneyClass.handlers;
  h[OMSlot::Create] = wayPointJourney_Create;
  h[OMSlot::Setup] = wayPointJourney_Setup;
  h[OMSlot::Kill] = wayPointJourney_Kill;
  h[OMSlot::RouteFinished] = wayPointJourney_RouteFinished;
  h[OMSlot::DestroyedReport] = wayPointJourney_DestroyedReport;
}

}  // namespace

ObjectClass wayPointJourneyClass = {.name = "wayPointJourney", .size = sizeof(JourneyData), .flags = 0,
                                    .init = wayPointJourneyInit};
