// Stand-ins for the bombers' work until it lands: the release test over the
// target, the drop step and the gunners' target check do nothing, so a
// bomber carries its load unreleased and its gunners never engage.
#include "engine/ai/bomber/tyv_bomber.h"

extern "C" {

void tyvBomberReleaseTest_(const int32_t*) {}
void tyvBomberDropStep_(void) {}
void tyvBomberCheckGunnerTarget_(void) {}

}  // extern "C"
