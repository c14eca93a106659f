// Stand-in for the player aircraft's start-of-play globals and its view
// update until the jet's class lands.
#include "engine/view/game_view.h"

extern "C" {

uint32_t PlayerCommon_ArmamentCount;
void* PlayerCommon_ArmamentTable;
uint32_t PlayerCommon_RouteCount;
int32_t (*PlayerCommon_Route)[3];

void QorPlayer_ViewUpdate_(PlayerData* data, Camera* camera) { NoteViewCall(viewNeighbourCalls.events, "jet view"); }

}  // extern "C"
