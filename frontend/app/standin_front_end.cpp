// Stand-ins for the parts of the front end that are not here yet: the
// campaign's launcher (the current campaign mission flown as the command
// line flies one), the campaign's results, the loadout's prices and filter
// (nothing costs anything, everything is allowed).
#include <cstring>

#include "frontend/app/go_flight.h"
#include "frontend/app/go_program.h"
#include "frontend/app/go_standins.h"

uint8_t* goLoadoutConfiguration = nullptr;
void* goInstantSetup = nullptr;

int32_t goConfigurationValue(const uint8_t*) { return 0; }

void goClearTrainingSelection() {}

int32_t goStartCampaignMission(HWND window, int32_t, int32_t) {
  const GoMissionInfo* mission = goCurrentCampaignMission;
  if (!mission) return 0;
  // The launch names the training screen as the way back; the campaign's
  // caller chose its own.
  const int32_t back = goReturnScreen;
  const int32_t started =
      goFlyFromCommandLine(window, mission->DLLFile, mission->MISFile, mission->MissionNumber, nullptr, nullptr);
  goReturnScreen = back;
  return started;
}
int32_t goRemoveDisallowedStores(uint8_t*, const char*) { return 0; }
int32_t goMarkMissionComplete(HWND, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }
