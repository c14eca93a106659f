// Stand-ins for the parts of the front end that are not here yet: the
// campaign's launcher (the current campaign mission flown as the command
// line flies one), the instant-action launcher, the campaign's results, lobby
// events and the
// network (nothing: no game is ever found or joined).
#include <cstring>

#include "frontend/app/go_flight.h"
#include "frontend/app/go_program.h"
#include "frontend/app/go_standins.h"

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
// Flies the pilot's instant-action set-up as the first instant-action
// mission's theatre file, the way the command line flies one.
int32_t goFlyInstantAction(HWND window) {
  const GoMissionInfo* mission = goInstantActionList;
  if (!mission) return 0;
  goSavePilot(&goPilot);
  const int32_t back = goCurrentScreen;
  const int32_t started =
      goFlyFromCommandLine(window, mission->DLLFile, mission->MISFile, mission->MissionNumber, nullptr, nullptr);
  goReturnScreen = back;
  return started;
}
int32_t goNetGameNeedsPassword() { return 0; }
int32_t goNetCheckPassword(const char*) { return 0; }
int32_t goNetJoinGame(HWND) { return 0; }
int32_t goJoinListGameCount() { return 0; }
int32_t goMarkMissionComplete(HWND, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }
int32_t goNetEvent(HWND, WPARAM, LPARAM) { return 0; }
int32_t goNetClose(HWND) { return 1; }
int32_t goNetStartSearch(HWND) { return 1; }
