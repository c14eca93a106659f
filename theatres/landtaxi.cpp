// landtaxi: leads aircraft that have landed along a chain of taxi waypoints
// to the parking spots, each spot handed out once for the whole mission.
#include "theatres/flat_distance.h"
#include "theatres/object_groups.h"
#include "theatres/script_classes.h"

namespace {

// A leg ends "at" a waypoint when the aircraft stops closer than this.
constexpr int32_t kAtWaypoint = 1000;

struct LandtaxiData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup taxiway;  // A: taxi waypoints in order
  ObjectGroup parking;  // B: parking spots in order
  int32_t taxiCursor;   // into A
  int32_t parkCursor;   // into B: the next free spot; B's count once all are taken
};

OM_Word landtaxi_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  auto& me = scriptMy<LandtaxiData>();
  scriptResetHead();
  groupClear(&me.taxiway);
  groupClear(&me.parking);
  return 1;
}

OM_Word landtaxi_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  auto& me = scriptMy<LandtaxiData>();
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  scriptReadGroup(b, &me.taxiway);
  scriptReadGroup(b, &me.parking);
  scriptReadOwner(b);
  me.taxiCursor = 0;
  me.parkCursor = 0;
  return 0;
}

OM_Word landtaxi_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  auto& me = scriptMy<LandtaxiData>();
  scriptNoteSender();
  groupFree(&me.taxiway);
  groupFree(&me.parking);
  return 0;
}

// An aircraft's roll-out is over: it taxis to the first waypoint.
OM_Word landtaxi_LandingComplete(OM_Word, OM_Word, OM_Word, OM_Word) {
  auto& me = scriptMy<LandtaxiData>();
  scriptNoteSender();
  me.taxiCursor = 0;
  if (me.taxiway.count == 0) return 0;
  missionSend(me.head.lastSender, OMSlot::SetTarget, me.taxiway.members[0].id);
  return 0;
}

// A taxiing aircraft reached the end of a leg: on to the waypoint after the
// one it stopped at, and from the last one to the next free parking spot.
OM_Word landtaxi_RouteFinished(OM_Word, OM_Word, OM_Word, OM_Word) {
  auto& me = scriptMy<LandtaxiData>();
  scriptNoteSender();
  const ObjectId aircraft = me.head.lastSender;
  const GameObject3D* plane = scriptObject3DOf(aircraft);
  if (!plane) return 0;
  for (me.taxiCursor = 0; me.taxiCursor < me.taxiway.count; ++me.taxiCursor) {
    const GameObject3D* waypoint = scriptObject3DOf(me.taxiway.members[me.taxiCursor].id);
    if (!waypoint || Trainer_Escort_FlatDistance(&waypoint->object.x, &plane->object.x) >= kAtWaypoint) continue;
    if (me.taxiCursor + 1 < me.taxiway.count) {
      missionSend(aircraft, OMSlot::SetTarget, me.taxiway.members[me.taxiCursor + 1].id);
    } else if (me.parkCursor < me.parking.count) {
      missionSend(aircraft, OMSlot::SetTarget, me.parking.members[me.parkCursor].id);
      ++me.parkCursor;
    }
    return 0;
  }
  return 0;
}

void landtaxiInit() {
  OM_InitFunctionTable_(&landtaxiClass);
  OM_Handler* h = landtaxiClass.handlers;
  h[OMSlot::Create] = landtaxi_Create;
  h[OMSlot::Setup] = landtaxi_Setup;
  h[OMSlot::Kill] = landtaxi_Kill;
  h[OMSlot::LandingComplete] = landtaxi_LandingComplete;
  h[OMSlot::RouteFinished] = landtaxi_RouteFinished;
}

}  // namespace

ObjectClass landtaxiClass = {.name = "landtaxi", .size = sizeof(LandtaxiData), .flags = 0, .init = landtaxiInit};
