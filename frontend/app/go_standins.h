// What the program calls of parts of the front end and the engine that are
// not here yet. Each declaration moves to its owner's header when the owner
// replaces its stand-in (standin_*.cpp).
#pragma once

#include <cstdint>

#include "frontend/app/go_pilot.h"
#include "platform/win32_types.h"

// Mission description lists: one record per described mission.
struct GoMissionInfo {
  char* Title;
  char* MissionDescription;
  char* CampaignTitle;
  char* CampaignDescription;
  char* PrimaryObjective;
  char* SecondaryObjective;
  char* BonusObjective;
  char* PrimaryReward;
  char* SecondaryReward;
  char* BonusReward;
  char* SuccessfulText;
  char* UnsuccessfulText;
  char* SuccessfulText2;
  char* UnsuccessfulText2;
  char* MISFile;
  char* DLLFile;
  int32_t MissionNumber;
  char* Screenshot;
  char* WeaponsAllowed;
  int32_t NumberOfWingmen;
  int32_t CDTrack;
  GoMissionInfo* Next;
  GoMissionInfo* Previous;
  uint32_t SlotDataOffset;
  uint32_t SlotDataLength;
  uint8_t Waypoints[10][12];
  uint32_t WaypointCount;
  uint32_t MapOffset;
  uint32_t MapLength;
  uint32_t* MapPicture;
};
struct GoMissionList {
  GoMissionInfo* first;
  GoMissionInfo* current;
  int32_t position;
};
extern GoMissionList goInstantList, goMultiplayerList, goTrainingList, goCampaignList;
int32_t goReadMissionList(const char* name, GoMissionList* list);
void goClearTrainingSelection();
// The mission's route: the description's cached waypoints (count at most
// 10), else read from its mission file; nothing written when unavailable.
void goReadWaypoints(const GoMissionInfo* record, uint8_t waypoints[10][12], uint32_t* count);

// The campaign's results.
int32_t goMarkMissionComplete(HWND window, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f,
                              int32_t g);
// The loadout's prices.
int32_t goConfigurationValue(const uint8_t* configuration);
// The mission descriptions the flights take their texts from.
extern GoMissionInfo* goCurrentCampaignMission;
extern GoMissionInfo* goCurrentMultiplayerMission;
// The in-flight loadout screen edits this configuration in place.
extern uint8_t* goLoadoutConfiguration;
// The instant-action set-up a flight's system object takes, or none.
extern void* goInstantSetup;
// A theatre library loaded by a mission, or none.

// The screens other than the two message boxes.
#define GO_STANDIN_SCREEN(name) int32_t name(HWND window, int32_t message, intptr_t p, intptr_t q);
GO_STANDIN_SCREEN(goScreenMainMenu)
GO_STANDIN_SCREEN(goScreenSinglePlayer)
GO_STANDIN_SCREEN(goScreenMultiplayer)
GO_STANDIN_SCREEN(goScreenPilots)
GO_STANDIN_SCREEN(goScreenBriefing)
GO_STANDIN_SCREEN(goScreenWeapons)
GO_STANDIN_SCREEN(goScreenPilotStatus)
GO_STANDIN_SCREEN(goScreenDebriefing)
GO_STANDIN_SCREEN(goScreenNewGame)
GO_STANDIN_SCREEN(goScreenInstantSetup)
GO_STANDIN_SCREEN(goScreenInstantWeapons)
GO_STANDIN_SCREEN(goScreenInstantDebrief)
GO_STANDIN_SCREEN(goScreenTraining)
GO_STANDIN_SCREEN(goScreenDisplaySetup)
GO_STANDIN_SCREEN(goScreenSoundSetup)
GO_STANDIN_SCREEN(goScreenProtocolSetup)
GO_STANDIN_SCREEN(goScreenHostMission)
GO_STANDIN_SCREEN(goScreenHostMissionWeapons)
GO_STANDIN_SCREEN(goScreenHostInstant)
GO_STANDIN_SCREEN(goScreenHostInstantWeapons)
GO_STANDIN_SCREEN(goScreenHostLobbyMission)
GO_STANDIN_SCREEN(goScreenHostLobbyInstant)
GO_STANDIN_SCREEN(goScreenJoinGame)
GO_STANDIN_SCREEN(goScreenJoinWeapons)
GO_STANDIN_SCREEN(goScreenClientLobbyMission)
GO_STANDIN_SCREEN(goScreenClientLobbyInstant)
GO_STANDIN_SCREEN(goScreenPassword)
GO_STANDIN_SCREEN(goScreenNetMissionDebrief)
GO_STANDIN_SCREEN(goScreenNetInstantDebrief)
GO_STANDIN_SCREEN(goScreenCredits)
GO_STANDIN_SCREEN(goScreenLoadout)
#undef GO_STANDIN_SCREEN

// The engine's services the program calls.
extern "C" {
void PlayerArmament_InitialisePylonDatabase_(void);
}
