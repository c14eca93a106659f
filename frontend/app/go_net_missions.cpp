// Where the lobby finds the mission descriptions its games name.
#include "frontend/app/go_net.h"
#include "frontend/app/go_standins.h"

GoMissionInfo* goNetFirstMultiplayerMission() { return goMultiplayerList.first; }
GoMissionInfo* goNetFirstInstantMission() { return goInstantList.first; }
