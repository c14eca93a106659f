// Stand-ins for the parts of the front end that are not here yet: the pilot
// record (no pilot or game file loads, so start-up lands on the pilots
// screen; the defaults are the record's own; saving a pilot writes no file
// but keeps the pilot's name in the registry, as every pilot save does), the
// mission lists (none), CD music, the intro (no movie plays, but the
// registry remembers the first start as the intro check does), the
// campaign's results, the loadout's prices (nothing costs anything), lobby
// events and the network (nothing).
#include <cstring>

#include "frontend/app/go_program.h"
#include "frontend/app/go_standins.h"

GoPilot goPilot{};
GoMissionList goInstantList{}, goMultiplayerList{}, goTrainingList{}, goCampaignList{};
uint32_t goCDDevice = 0;

GoMissionInfo* goCurrentCampaignMission = nullptr;
GoMissionInfo* goCurrentMultiplayerMission = nullptr;
uint8_t* goLoadoutConfiguration = nullptr;
void* goInstantSetup = nullptr;

int32_t goDefaultPilot(GoPilot* pilot) {
  if (!pilot) return 0;
  *pilot = GoPilot{};
  pilot->PerspectiveCorrection = 1;
  pilot->LensFlare = 1;
  pilot->Roads = 1;
  pilot->DitheringIn8Bit = 1;
  pilot->Attenuation = 1;
  pilot->FXVolume = 50;
  pilot->CDVolume = 1000;
  pilot->Sound3D = 1;
  pilot->SoundQuality = 1;
  pilot->HUDColour = 0xFF32FF32;
  pilot->MFDColour = 0xFF32FF32;
  pilot->TextColour = 0xFFFF0000;
  pilot->CockpitShown = 1;
  goResetCampaignMission(nullptr, &pilot->MultiplayerRecord);
  goResetCampaignMission(nullptr, &pilot->MultiplayerInstantRecord);
  goResetCampaignMission(nullptr, &pilot->InstantRecord);
  return 1;
}

int32_t goResetCampaignMission(const GoMissionInfo* description, GoCampaignMission* record) {
  if (!record) return 0;
  record->Flags = GO_MISSION_NOT_COMPLETED | (record->Flags & 0x80u);
  record->Money = 0;
  record->FlightTime = 0;
  record->Kills = 0;
  record->PlanesLost = 0;
  std::memset(record->Results, 0, sizeof record->Results);
  std::memset(record->Title, 0, sizeof record->Title);
  std::memset(record->Waypoints, 0, sizeof record->Waypoints);
  record->WaypointCount = 0;
  if (description) {
    if (description->Title) std::strncpy(record->Title, description->Title, sizeof record->Title);
    if (description->WaypointCount <= 10) {
      record->WaypointCount = description->WaypointCount;
      std::memcpy(record->Waypoints, description->Waypoints, sizeof record->Waypoints);
    }
  }
  // Every pylon empty: no units of store 30.
  std::memset(record->Armament, 0, sizeof record->Armament);
  for (int pylon = 0; pylon < 9; ++pylon) record->Armament[pylon * 8 + 4] = 30;
  return 1;
}

int32_t goConfigurationValue(const uint8_t*) { return 0; }
int32_t goSaveGame(GoPilot*) { return 1; }
int32_t goLoadPilot(GoPilot*, const char*) { return 0; }
int32_t goLoadGame(GoPilot*, const char*) { return 0; }
int32_t goSavePilot(GoPilot* pilot) {
  return pilot && goSetLastPilot(pilot->PlayerName, GO_REG_MAKER, GO_REG_TITLE, GO_REG_VERSION) ? 1 : 0;
}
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
int32_t goSetCDVolume(HWND, float, int32_t) { return 1; }
int32_t goPlayIntroOnce(HWND) {
  uint8_t played = 0;
  if (goRegGetBinary(GO_REG_MAKER, GO_REG_TITLE, GO_REG_VERSION, "AVIPlayed", &played, 1) && played) return 0;
  played = 1;
  goRegSetBinary(GO_REG_MAKER, GO_REG_TITLE, GO_REG_VERSION, "AVIPlayed", &played, 1);
  // There is no movie to play yet: the caller starts the music and shows the
  // screen, as after a start without the intro.
  return 0;
}
int32_t goMarkMissionComplete(HWND, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }
int32_t goNetEvent(HWND, WPARAM, LPARAM) { return 0; }
int32_t goNetClose(HWND) { return 1; }
int32_t goNetStartSearch(HWND) { return 1; }
