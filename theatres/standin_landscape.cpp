// Stand-ins for the landscape, static-object, road and route steps of a
// mission load: nothing of them is read yet, so the mission has flat land and
// only its layers' objects.
#include "theatres/mission.h"

void missionLoadMap(uint32_t, uint32_t) {}
void missionLoadStaticHash(uint32_t, bool) {}
void missionLoadRoadHash(uint32_t) {}
void missionLoadRoadArcs(uint32_t) {}
void missionLoadRoadRoutes(uint32_t) {}
