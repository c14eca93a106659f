// Where the lobby finds the mission descriptions its games name.
#include "frontend/missions/go_mission_info.h"
#include "frontend/lobby/go_net.h"

GoMissionInfo* goNetFirstMultiplayerMission() { return goMultiplayerList; }
GoMissionInfo* goNetFirstInstantMission() { return goInstantActionList; }
