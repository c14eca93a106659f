// Stand-ins for the land textures, static-object, road and route steps of a
// mission load: nothing of them is read yet, so the land has no textures and
// the mission only its layers' objects.
#include "theatres/mission.h"

void missionLoadTextures(void) {}
void missionLoadStaticHash(uint32_t, bool) {}
void missionLoadRoadRoutes(uint32_t) {}
