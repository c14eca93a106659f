// Stand-ins for the parts of the front end that are not here yet: the pilot
// record (no pilot or game file loads, so start-up lands on the pilots
// screen), the mission lists (none), CD music, the intro (played before),
// the campaign's results and lobby events (nothing).
#include <cstring>

#include "frontend/app/go_standins.h"

GoPilot goPilot{};
GoMissionList goInstantList{}, goMultiplayerList{}, goTrainingList{}, goCampaignList{};
uint32_t goCDDevice = 0;
HMODULE goTheatreLibrary = nullptr;

int32_t goDefaultPilot(GoPilot* pilot) {
  *pilot = GoPilot{};
  return 1;
}
int32_t goLoadPilot(GoPilot*, const char*) { return 0; }
int32_t goLoadGame(GoPilot*, const char*) { return 0; }
int32_t goSavePilot(GoPilot*) { return 1; }
int32_t goSaveSystemVolumes(GoPilot*) { return 1; }
int32_t goRestoreSystemVolumes(GoPilot*) { return 1; }

int32_t goReadMissionList(const char*, GoMissionList* list) {
  *list = GoMissionList{};
  return 0;
}
void goClearTrainingSelection() {}

int32_t goSetCDTrack(int32_t) { return 1; }
int32_t goCDOpen(HWND) { return 0; }
int32_t goCDStop(uint32_t) { return 0; }
int32_t goCDPlay(HWND, uint32_t) { return 0; }
int32_t goCDFadeOut(HWND, uint32_t, int32_t) { return 0; }
int32_t goCDClose(uint32_t) { return 0; }
int32_t goCDNotify(HWND, WPARAM, LPARAM) { return 0; }
int32_t goPlayIntroOnce(HWND) { return 0; }
int32_t goMarkMissionComplete(HWND, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }
int32_t goNetEvent(HWND, WPARAM, LPARAM) { return 0; }
