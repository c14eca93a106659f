// Stand-in for the player aircraft's start-of-play globals, its view update
// and the cockpit's hooks until the jet's class and the cockpit land.
#include "engine/view/game_view.h"

extern "C" {

uint32_t PlayerCommon_ArmamentCount;
void* PlayerCommon_ArmamentTable;
uint32_t PlayerCommon_RouteCount;
int32_t (*PlayerCommon_Route)[3];

void QorPlayer_ViewUpdate_(PlayerData* data, Camera* camera) { NoteViewCall(viewNeighbourCalls.events, "jet view"); }

void cockpitDrawView_(CockpitRecord* cockpit, PlayerData* data, Camera* camera) {
  NoteViewCall(viewNeighbourCalls.events, "cockpit");
}

void cockpitInit_(void) {}

}  // extern "C"
