// Mission descriptions: the four description files (instant action,
// multiplayer, training, campaign) read into doubly linked lists of
// GoMissionInfo records, the places in a mission file the front end reads
// itself (slot 0's route, the 512 x 512 map picture), the list cursors that
// move with the pilot record, and the small helpers the screens share.
#pragma once

#include <cstdint>

#include "platform/win32_types.h"

struct GoScreen;
struct GoWidget;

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
  uint32_t WaypointCount;  // 0..10; 11: not read yet
  uint32_t MapOffset;
  uint32_t MapLength;
  uint32_t* MapPicture;
};

// The 21 keys of a description record, in the order of the fields they fill.
constexpr int32_t GO_MISSION_KEYS = 21;
extern const char* const goMissionKeys[GO_MISSION_KEYS];
// A record's values as parsed: one text or none per key (pointers into the
// working text).
struct GoMissionFields {
  const char* values[GO_MISSION_KEYS];
  int32_t MissionNumber, NumberOfWingmen, CDTrack;
};

// The side of the map picture and the waypoint block's layout.
constexpr uint32_t GO_MAP_SIDE = 512;
constexpr uint32_t GO_MAP_BYTES = GO_MAP_SIDE * GO_MAP_SIDE * 4;
constexpr uint32_t GO_SLOT_ROUTE_BYTES = 184;   // read of a slot's block
constexpr uint32_t GO_SLOT_ROUTE_COUNT_AT = 176;
constexpr uint32_t GO_SLOT_ROUTE_AT = 56;
constexpr uint32_t GO_WAYPOINTS_UNREAD = 11;

// The lists and their cursors.
extern GoMissionInfo* goInstantActionList;
extern GoMissionInfo* goMultiplayerList;
extern GoMissionInfo* goCurrentMultiplayerMission;
extern GoMissionInfo* goTrainingList;
extern GoMissionInfo* goCurrentTrainingMission;
extern GoMissionInfo* goCampaignList;
extern GoMissionInfo* goCurrentCampaignMission;

GoMissionInfo* goReadMissionList(const char* name);
// The cleaning passes over a whole description text, in place.
void goCleanDescriptionText(char* text);
// The value after a key: from the first double quote after `at` (within the
// record ending at `end`) to the next one, whose quote becomes a NUL; none
// when no quote follows.
char* goQuotedValue(char* at, char* end);
GoMissionInfo* goAddMissionInfo(GoMissionInfo* list, const GoMissionFields* fields);
void goFreeMissionList(GoMissionInfo* head);
int32_t goReadMissionValues(const GoMissionInfo* record, uint32_t* offset, uint32_t* length);
int32_t goReadMissionHeader(const GoMissionInfo* record, uint32_t* offset, uint32_t* length);
void goReadWaypoints(const GoMissionInfo* record, uint8_t waypoints[10][12], uint32_t* count);
uint32_t* goReadMissionMap(const GoMissionInfo* record);
int32_t goShowMissionTexts(GoScreen* screen, const GoMissionInfo* record, GoWidget* description,
                           GoWidget* objectives, GoWidget* title);

int32_t goPreviousCampaignMission();
int32_t goNextCampaignMission();
int32_t goCampaignMissionState();
void goUpdateCampaignButtons(GoWidget* previous, GoWidget* next, GoWidget* status0, GoWidget* status1,
                             GoWidget* status2);
int32_t goPreviousMultiplayerMission();
int32_t goNextMultiplayerMission();
void goUpdateMultiplayerMissionButtons(GoWidget* previous, GoWidget* next);
void goUpdateTrainingButtons(GoWidget* previous, GoWidget* next);
int32_t goFlyCampaignMission(HWND window);

// The host screens' counts: a control is a rocker switch bound to its
// integer, the entry field shows that integer as decimal text.
struct GoZoomView;
struct GoEditField;
void goSyncPilotCountFromControl(GoZoomView* pilotControl, GoEditField* pilotField, GoZoomView* squadronControl,
                                 GoEditField* squadronField);
void goSyncPilotCountFromEdit(GoEditField* pilotField, GoZoomView* pilotControl, GoEditField* squadronField,
                              GoZoomView* squadronControl);
