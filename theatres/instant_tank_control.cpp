// instanttankcontrol: the spawn controller of ground vehicles. A vehicle at
// the end of its road route near an anchor drives its road back; one far
// from every anchor is removed.
#include "theatres/instant_control_core.h"
#include "theatres/script_classes.h"

namespace {

constexpr int32_t kTurnBackReach = 1048576;

OM_Word instanttankcontrol_RouteFinished(OM_Word, OM_Word, OM_Word, OM_Word) {
  InstantControlData& me = instantControlMe();
  scriptNoteSender();
  const ObjectId vehicle = me.head.lastSender;
  const GameObject3D* v = scriptObject3DOf(vehicle);
  if (v)
    for (uint16_t j = 0; j < me.generators.count; ++j) {
      ObjectId anchor;
      const GameObject3D* a = instantGeneratorAnchor(me.generators.members[j].id, &anchor);
      if (!a) continue;
      const int64_t dx = int64_t{a->object.x} - v->object.x, dz = int64_t{a->object.z} - v->object.z;
      if ((dx < 0 ? -dx : dx) < kTurnBackReach && (dz < 0 ? -dz : dz) < kTurnBackReach) {
        missionSend(vehicle, OMSlot::AssignRunway, OM_NO_OBJECT);
        return 0;
      }
    }
  instantControlRelease(me, vehicle);
  OM_DelayKillMe_(vehicle, 0);
  return 0;
}

void Init() {
  instantControlInitHandlers(&instanttankcontrolClass);
  instanttankcontrolClass.handlers[OMSlot::RouteFinished] = instanttankcontrol_RouteFinished;
}

}  // namespace

ObjectClass instanttankcontrolClass = {
    .name = "instanttankcontrol", .size = sizeof(InstantControlData), .flags = 0, .init = Init};
