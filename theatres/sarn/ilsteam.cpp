// ilsteam: switches the ILS beacons of a group to the other side once,
// right after the mission is loaded.
#include <initializer_list>

#include "theatres/object_groups.h"
#include "theatres/script_classes.h"

namespace {

constexpr OM_Word kSwitchBeaconSide = 56;

struct IlsteamData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup beacons;  // A
};

IlsteamData& Me() { return scriptMy<IlsteamData>(); }

OM_Word ilsteam_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptResetHead();
  groupClear(&Me().beacons);
  return 1;
}

OM_Word ilsteam_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  IlsteamData& me = Me();
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  groupFree(&me.beacons);
  scriptReadGroup(b, &me.beacons);
  scriptReadOwner(b);
  return 0;
}

OM_Word ilsteam_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptNoteSender();
  groupFree(&Me().beacons);
  return 0;
}

// PostCreate runs once for every new object, whatever its active flag.
OM_Word ilsteam_PostCreate(OM_Word, OM_Word, OM_Word, OM_Word) {
  IlsteamData& me = Me();
  scriptNoteSender();
  for (uint16_t i = 0; i < me.beacons.count; ++i)
    missionSend(me.beacons.members[i].id, OMSlot::Command, kSwitchBeaconSide, 0);
  return 0;
}

void Init() {
  OM_InitFunctionTable_(&ilsteamClass);
  OM_Handler* h = ilsteamClass.handlers;
  h[OMSlot::Create] = ilsteam_Create;
  h[OMSlot::Setup] = ilsteam_Setup;
  h[OMSlot::Kill] = ilsteam_Kill;
  h[OMSlot::PostCreate] = ilsteam_PostCreate;
}

}  // namespace

ObjectClass ilsteamClass = {.name = "ilsteam", .size = sizeof(IlsteamData), .flags = 0, .init = Init};
