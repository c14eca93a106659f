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

PLACEHOLDER(attack);
PLACEHOLDER(detStop);
PLACEHOLDER(FollowMe);
PLACEHOLDER(HeliLand);
PLACEHOLDER(hercdetect);
PLACEHOLDER(mm3_plane_death);
PLACEHOLDER(MM3Detect);
PLACEHOLDER(MM3FollowMe);
PLACEHOLDER(Moroc_Multi_2_PlanesDead);
PLACEHOLDER(Moroc_Multi_2_RwayDead);
PLACEHOLDER(Moroc_multi_Home);
PLACEHOLDER(Moroc_multi_PlaneAttack);
PLACEHOLDER(Moroc_multi_planecheck);
PLACEHOLDER(Moroc_multi_planes_dead);
PLACEHOLDER(Moroc_multi_Truck);
PLACEHOLDER(MultiplayerControl);
PLACEHOLDER(Planes_Dead_Obj_Done);
PLACEHOLDER(test_for_lear_death);
PLACEHOLDER(test_for_tgt_death);
PLACEHOLDER(Wait);
