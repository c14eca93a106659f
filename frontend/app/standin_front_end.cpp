// Stand-ins for the parts of the front end that are not here yet: the
// campaign's launcher (the current campaign mission flown as the command
// line flies one), the instant-action launcher and the campaign's results.
#include <cstring>

#include "frontend/app/go_flight.h"
#include "frontend/app/go_program.h"
#include "frontend/app/go_net.h"
#include "frontend/app/go_standins.h"
#include "frontend/shell/go_transition.h"
#include "platform/cursor.h"

void* goInstantSetup = nullptr;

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
// The instant-action start as the Start buttons make it: the pilot saved,
// the loading screen shown, the pilot's set-up flown.
int32_t goFlyInstantAction(HWND window) {
  goSavePilot(&goPilot);
  while (ShowCursor(FALSE) >= 0) {
  }
  goReturnScreen = goCurrentScreen;
  goSetScreen(GO_SCREEN_LOADING);
  goScreenTransition(GO_SCREEN_LOADING);
  return goStartInstantAction(window, 1, 0, 0, 0, &goPilot.InstantAction) ? 1 : 0;
}
int32_t goMarkMissionComplete(HWND, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }
