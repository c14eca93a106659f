// What the program calls of parts of the front end and the engine that are
// not here yet. Each declaration moves to its owner's header when the owner
// replaces its stand-in (standin_*.cpp).
#pragma once

#include <cstdint>

#include "platform/win32_types.h"

// A 480-byte record of one flown mission: the campaign's 40, and the three
// records of the flights outside the campaign.
struct GoCampaignMission {
  char Title[64];
  uint32_t Results[50];
  uint8_t Armament[72];  // an ArmamentConfiguration
  uint8_t Waypoints[10][12];
  uint32_t WaypointCount;
  int32_t Money;
  uint32_t FlightTime;
  int32_t Kills;
  uint32_t PlanesLost;
  uint32_t Flags;
};
static_assert(sizeof(GoCampaignMission) == 480, "the campaign record is 480 bytes");

// GoCampaignMission Flags bits.
enum : uint32_t {
  GO_MISSION_KILLED = 0x01,
  GO_MISSION_CAPTURED = 0x02,
  GO_MISSION_AIRCRAFT_LOST = 0x04,
  GO_MISSION_NOT_COMPLETED = 0x08,
  GO_MISSION_PRIMARY_COMPLETE = 0x10,
  GO_MISSION_SECONDARY_COMPLETE = 0x20,
  GO_MISSION_BONUS_COMPLETE = 0x40,
};

// The pilot record, as far as start-up and the flights read and write it
// (the fields in the record's order).
struct GoPilot {
  char PlayerName[256];
  char Driver[256];
  char Resolution[256];
  int32_t Clouds;
  int32_t PerspectiveCorrection;
  int32_t SpriteSmoothing;
  int32_t LensFlare;
  int32_t GroundShadows;
  int32_t Lights;
  int32_t Roads;
  int32_t DitheringIn8Bit;
  int32_t MipMapping;
  int32_t BilinearFiltering;
  int32_t Attenuation;
  int32_t FXVolume;
  int32_t CDVolume;
  int32_t Sound3D;  // the "3DSound" setting
  int32_t SoundQuality;
  GoCampaignMission MultiplayerRecord;
  GoCampaignMission MultiplayerInstantRecord;
  GoCampaignMission InstantRecord;
  uint32_t HUDColour;
  uint32_t MFDColour;
  uint32_t TextColour;
  uint8_t CockpitLevel;
  uint8_t CockpitFlag;
  uint8_t CockpitSpare;
  uint8_t CockpitShown;
  char CurrentGame[256];
  char CurrentMission[256];
  int32_t CampaignIndex;
  GoCampaignMission* Campaign;  // 40 records, or none
};
extern GoPilot goPilot;
int32_t goDefaultPilot(GoPilot* pilot);
int32_t goLoadPilot(GoPilot* pilot, const char* name);
int32_t goLoadGame(GoPilot* pilot, const char* name);
int32_t goSavePilot(GoPilot* pilot);
int32_t goSaveSystemVolumes(GoPilot* pilot);
int32_t goRestoreSystemVolumes(GoPilot* pilot);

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

// The campaign's results, lobby events.
int32_t goMarkMissionComplete(HWND window, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f,
                              int32_t g);
int32_t goNetEvent(HWND window, WPARAM type, LPARAM data);
int32_t goNetClose(HWND window);
int32_t goNetStartSearch(HWND window);
// The campaign's records and the loadout's prices.
int32_t goResetCampaignMission(const GoMissionInfo* description, GoCampaignMission* record);
int32_t goConfigurationValue(const uint8_t* configuration);
int32_t goSaveGame(GoPilot* pilot);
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
void _CloseMultiPlayer(void);
void _CancelGame(void);
}
