// Stand-ins for the parts of the front end that are not here yet: the mission
// lists (none) and the routes of their missions (the cached ones), the
// campaign's results and the loadout's prices (nothing costs anything).
#include <cstring>

#include "frontend/app/go_program.h"
#include "frontend/app/go_standins.h"

GoMissionList goInstantList{}, goMultiplayerList{}, goTrainingList{}, goCampaignList{};

GoMissionInfo* goCurrentCampaignMission = nullptr;
GoMissionInfo* goCurrentMultiplayerMission = nullptr;
uint8_t* goLoadoutConfiguration = nullptr;
void* goInstantSetup = nullptr;

int32_t goConfigurationValue(const uint8_t*) { return 0; }

int32_t goReadMissionList(const char*, GoMissionList* list) {
  *list = GoMissionList{};
  return 0;
}
void goClearTrainingSelection() {}

void goReadWaypoints(const GoMissionInfo* record, uint8_t waypoints[10][12], uint32_t* count) {
  // Only the cached route: no mission file is read yet.
  if (!record || record->WaypointCount > 10) return;
  std::memcpy(waypoints, record->Waypoints, sizeof record->Waypoints);
  *count = record->WaypointCount;
}
int32_t goMarkMissionComplete(HWND, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }
