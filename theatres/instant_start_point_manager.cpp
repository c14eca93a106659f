// instantStartPointManager: turns a start-point number into a start
// position taken from the mission's object of that number: on the runway at
// an ILS beacon, in the air at any other marker.
#include "theatres/instant_action.h"
#include "theatres/instant_support.h"
#include "theatres/mission.h"
#include "theatres/script_classes.h"

namespace {

uint16_t ilsClassId = 0xFFFF;

InstantManagerData& Me() { return *static_cast<InstantManagerData*>(missionMyData()); }

OM_Word instantStartPointManager_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptResetHead();
  groupClear(&Me().group);
  return 1;
}

OM_Word instantStartPointManager_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  groupFree(&Me().group);
  scriptReadGroup(b, &Me().group);
  scriptReadOwner(b);
  return 0;
}

OM_Word instantStartPointManager_Command(OM_Word code, OM_Word out, OM_Word, OM_Word) {
  InstantManagerData& me = Me();
  scriptNoteSender();
  if (code != INSTANT_START_POINT || !out) return 0;
  const auto& query = *reinterpret_cast<const InstantStartPointQuery*>(out);
  // A number past the group names no start point: the record stays as it is.
  if (query.number >= me.group.count || !query.record) return 1;
  const ObjectId point = me.group.members[query.number].id;
  const uint16_t heap = missionHeapIndexOf(point);
  if (heap == OM_NULL_HEAP_INDEX) return 1;
  const OM_HeapEntry& entry = missionOMLinks.handlerHeap[heap];
  const GameObject3D* o = entry.data ? OM_Object3DOf(entry.data) : nullptr;
  if (!o) return 1;
  InstantStartRecord& r = *query.record;
  r.x = o->object.x;
  r.y = o->object.y;
  r.z = o->object.z;
  r.angles[0] = o->object.pitch;
  r.angles[1] = o->object.yaw;
  r.angles[2] = o->object.roll;
  r.airborne = entry.objectClass->id == ilsClassId ? 0 : 1;
  return 1;
}

OM_Word instantStartPointManager_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptNoteSender();
  groupFree(&Me().group);
  return 0;
}

void Init() {
  OM_InitFunctionTable_(&instantStartPointManagerClass);
  OM_Handler* h = instantStartPointManagerClass.handlers;
  h[OMSlot::Create] = instantStartPointManager_Create;
  h[OMSlot::Setup] = instantStartPointManager_Setup;
  h[OMSlot::Command] = instantStartPointManager_Command;
  h[OMSlot::Kill] = instantStartPointManager_Kill;
  OM_GetClassRef_(&ilsClassId, "ILS");
}

}  // namespace

ObjectClass instantStartPointManagerClass = {
    .name = "instantStartPointManager", .size = sizeof(InstantManagerData), .flags = 0, .init = Init};
