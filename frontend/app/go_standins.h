// What the program calls of parts of the front end and the engine that are
// not here yet. Each declaration moves to its owner's header when the owner
// replaces its stand-in (standin_*.cpp).
#pragma once

#include <cstdint>

#include "platform/win32_types.h"

// The pilot record, as far as start-up reads and writes it.
struct GoPilot {
  char PlayerName[256];
  char CurrentGame[256];
  char CurrentMission[256];
};
extern GoPilot goPilot;
int32_t goDefaultPilot(GoPilot* pilot);
int32_t goLoadPilot(GoPilot* pilot, const char* name);
int32_t goLoadGame(GoPilot* pilot, const char* name);
int32_t goSavePilot(GoPilot* pilot);
int32_t goSaveSystemVolumes(GoPilot* pilot);
int32_t goRestoreSystemVolumes(GoPilot* pilot);

// Mission description lists.
struct GoMissionInfo {
  char title[256];
  GoMissionInfo* next;
};
struct GoMissionList {
  GoMissionInfo* first;
  GoMissionInfo* current;
  int32_t position;
};
extern GoMissionList goInstantList, goMultiplayerList, goTrainingList, goCampaignList;
int32_t goReadMissionList(const char* name, GoMissionList* list);
void goClearTrainingSelection();

// CD music, the intro, the campaign's results, lobby events.
extern uint32_t goCDDevice;
int32_t goSetCDTrack(int32_t track);
int32_t goCDOpen(HWND window);
int32_t goCDStop(uint32_t device);
int32_t goCDPlay(HWND window, uint32_t device);
int32_t goCDFadeOut(HWND window, uint32_t device, int32_t play);
int32_t goCDClose(uint32_t device);
int32_t goCDNotify(HWND window, WPARAM wParam, LPARAM lParam);
int32_t goPlayIntroOnce(HWND window);
int32_t goMarkMissionComplete(HWND window, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f,
                              int32_t g);
int32_t goNetEvent(HWND window, WPARAM type, LPARAM data);
// A theatre library loaded by a mission, or none.
extern HMODULE goTheatreLibrary;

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
GO_STANDIN_SCREEN(goScreenLoading)
GO_STANDIN_SCREEN(goScreenCredits)
GO_STANDIN_SCREEN(goScreenLoadout)
#undef GO_STANDIN_SCREEN

// The engine's services the program calls.
extern "C" {
void PlayerArmament_InitialisePylonDatabase_(void);
void _CloseMultiPlayer(void);
}
