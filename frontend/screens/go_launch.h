// The launchers of the menus (campaign mission, training lesson), the cheat that
// marks a campaign mission complete, the pilot-status sums and the numeric
// entry helpers of the set-up screens.
#pragma once

#include <cstdint>
#include <string>

#include "frontend/flight/go_instant_start.h"
#include "frontend/missions/go_mission_info.h"
#include "frontend/pilots/go_pilot.h"
#include "platform/win32_types.h"
#include "theatres/instant_action.h"

struct GoWidget;
struct GoScreen;
struct GoLabel;
struct GoTextPanel;
struct GoZoomView;
struct GoEditField;

// The training screen's cursor position in the training list.
extern int32_t goTrainingIndex;

// Starts a flight; 1 when it has begun (the instant action's start is the
// flight's, go_instant_start.h).
int32_t goStartCampaignMission(HWND window, int32_t players, int32_t slot);
int32_t goStartTraining(HWND window, int32_t players, int32_t slot);

// Cheat mode only: sets the current campaign record's results as given and
// invents the rest; 0 outside cheat mode.
int32_t goMarkMissionComplete(HWND window, int32_t failed, int32_t primary, int32_t secondary, int32_t bonus,
                              int32_t killed, int32_t captured, int32_t aircraftLost);
// The random generator of the invented results: 0..32767.
void goSeedRandom(uint32_t seed);
int32_t goRandom();

// Pilot status: the sums over the campaign records up to the current one.
struct GoPilotStatus {
  std::string values[9];  // the nine value labels, in screen order
  GoCampaignMission totals;  // Results, Kills summed (for the kills text)
};
void goComputePilotStatus(GoPilotStatus* status);
int32_t goFillPilotStatus(HWND window, GoLabel* const values[9], GoTextPanel* kills);

// Numeric entry: a control's value shown in its field, or a field's text
// read into the control's value, both kept within [minimum, maximum].
void goSyncNumberFromControl(GoZoomView* control, GoEditField* field, int32_t minimum, int32_t maximum);
void goSyncNumberFromEdit(GoEditField* field, GoZoomView* control, int32_t minimum, int32_t maximum);

// The instant-action summary and objectives texts of a block.
std::string goInstantSummaryText(const InstantActionBlock* block);
int32_t goFillInstantSummary(HWND window, const InstantActionBlock* block, GoWidget* summary, GoWidget* objectives);

// Screens.
int32_t goScreenBriefing(HWND window, int32_t message, intptr_t p, intptr_t q);
int32_t goScreenPilotStatus(HWND window, int32_t message, intptr_t p, intptr_t q);
int32_t goScreenTraining(HWND window, int32_t message, intptr_t p, intptr_t q);
int32_t goScreenInstantSetup(HWND window, int32_t message, intptr_t p, intptr_t q);

// The training screen's texts and picture of the current lesson.
int32_t goShowTrainingTexts(HWND window, GoWidget* description, GoWidget* objectives);
int32_t goShowTrainingPicture(HWND window, GoWidget* picture, int32_t index);

// Briefing helpers: a mission bound to a map (route, picture, places), the
// wingman pictures and the cluster-bomb icon.
struct GoMap;
struct GoMapPlace;
struct GoPicture;
constexpr int32_t GO_THEATRE_PLACE_LISTS = 4;
extern GoMapPlace* const goTheatrePlaces[GO_THEATRE_PLACE_LISTS];
extern GoMapPlace* const goCampaignPlaces[GO_CAMPAIGN_RECORDS];
void goSetMapMission(GoMap* map, const GoMissionInfo* mission, GoCampaignMission* record, GoMapPlace* const* table,
                     int32_t index);
int32_t goShowWingmen(GoPicture* const pictures[9], const GoMissionInfo* mission);
int32_t goShowClusterBombIcon(GoPicture* picture);

// Instant-action set-up: the time and frag fields' shared texts, and the
// pairing of a pressed enemy-forces slider with its partner (max on map never
// above total); the row, or -1 when the widget is none of the twelve.
struct GoSlider;
extern char goInstantTimeText[256];
extern char goInstantFragsText[256];
int32_t goPairInstantSliders(HWND window, GoSlider* const maxOnMap[6], GoSlider* const total[6],
                             const GoWidget* pressed);
