// instanttransportcontrol: the spawn controller of transport aircraft, which
// are removed once their landing roll-out is over.
#include "theatres/instant_control_core.h"
#include "theatres/script_classes.h"

namespace {

OM_Word instanttransportcontrol_LandingComplete(OM_Word, OM_Word, OM_Word, OM_Word) {
  InstantControlData& me = instantControlMe();
  scriptNoteSender();
  instantControlRelease(me, me.head.lastSender);
  OM_DelayKillMe_(me.head.lastSender, 0);
  return 0;
}

void Init() {
  instantControlInitHandlers(&instanttransportcontrolClass);
  instanttransportcontrolClass.handlers[OMSlot::LandingComplete] = instanttransportcontrol_LandingComplete;
}

}  // namespace

ObjectClass instanttransportcontrolClass = {
    .name = "instanttransportcontrol", .size = sizeof(InstantControlData), .flags = 0, .init = Init};
