// Placeholder descriptors for the mission-script classes not built yet: the
// class name, a script object's instance data, flags 0 and default
// handlers. A class module that lands removes its line here.
#include "theatres/mission_script.h"
#include "theatres/script_classes.h"

namespace {

template <ObjectClass* C>
void DefaultHandlers() {
  OM_InitFunctionTable_(C);
}

}  // namespace

#define PLACEHOLDER(className) \
  ObjectClass className##Class = { \
      .name = #className, .size = sizeof(ScriptObjectData), .flags = 0, .init = DefaultHandlers<&className##Class>}

PLACEHOLDER(bomber_refuel);
PLACEHOLDER(changeSide);
PLACEHOLDER(circWyPntJrny);
PLACEHOLDER(DelayedAttack);
PLACEHOLDER(detectGo);
PLACEHOLDER(detectimertakeoff);
PLACEHOLDER(escortGroup);
PLACEHOLDER(GoChinookGo);
PLACEHOLDER(goneHome);
PLACEHOLDER(Herc_interceptor_m10);
PLACEHOLDER(ilsteam);
PLACEHOLDER(Mad3Cont);
PLACEHOLDER(ReturnFire);
PLACEHOLDER(shipsretreat);
PLACEHOLDER(timerActive);
PLACEHOLDER(ZedriCP);
