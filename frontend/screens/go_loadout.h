// The weapons loadout: the helpers the six weapons screens share (the
// mission's allowed-stores filter, weights, the nine pylon lists, presets,
// the store browser and the pylon pictures), the screens' shared state, and
// the debriefing builders.
#pragma once

#include <cstdint>

#include "engine/player/stores/armament.h"
#include "frontend/flight/go_flight_neighbours.h"
#include "frontend/missions/go_mission_info.h"
#include "frontend/pilots/go_pilot.h"
#include "frontend/widgets/go_choices.h"
#include "frontend/widgets/go_text_widgets.h"
#include "frontend/widgets/go_widgets.h"

// The heaviest loadout the jet takes off with, in grams.
constexpr uint32_t goWeightLimit = 9275000;
// The money of every loadout screen but the campaign's: no price exceeds it.
constexpr int32_t GO_UNLIMITED_MONEY = 2147483647;

// The store browser's six categories.
enum GoStoreCategory : int32_t {
  GO_CATEGORY_ALL = 0,
  GO_CATEGORY_AIR_TO_AIR = 1,
  GO_CATEGORY_AIR_TO_GROUND = 2,
  GO_CATEGORY_BOMBS = 3,
  GO_CATEGORY_ANTI_SHIP = 4,
  GO_CATEGORY_MISC = 5,
};
// What goCategoryStoreGroup gives for All: any offered store.
constexpr int32_t GO_ANY_STORE_GROUP = 5;

struct GoLoadoutWidgets {
  GoTextList* pylons[PYLON_COUNT];
  GoTextList* presets;
  GoLabel* name;
  GoPicture* picture;
  GoLabel* weight;
  GoTextPanel* description;
  GoLabel* remaining;
};

// Slots per pylon: 1 to 3 missiles, 1 to 3 bombs, 1 to 3 rocket pods, a fuel
// pod; a slot the pylon's rules never need stays empty.
constexpr int32_t GO_PYLON_SLOTS = 10;
struct GoPylonPictures {
  GoPicture* slots[PYLON_COUNT][GO_PYLON_SLOTS];
};

// The preset list's text after the last preset accepted on any screen.
extern char goLastPreset[256];

bool goStoreAllowed(const char* label, const char* weaponsAllowed);
uint32_t goConfigurationWeight(const ArmamentConfiguration* configuration);
bool goConfigurationIsEmpty(const ArmamentConfiguration* configuration);
bool goConfigurationIsEmpty(const uint8_t* configuration);
int32_t goRemoveDisallowedStores(uint8_t* configuration, const char* weaponsAllowed);
// The pylon list's items before sorting, as goFillPylonLists builds them.
void goPylonItems(const ArmamentConfiguration* configuration, int32_t pylon, const char* weaponsAllowed,
                  char* out, size_t size);
void goFillPylonLists(GoLoadoutWidgets* widgets, ArmamentConfiguration* configuration, const char* weaponsAllowed);
void goSetPylonFromList(GoLoadoutWidgets* widgets, int32_t pylon, GoPylonPictures* pictures,
                        ArmamentConfiguration* configuration, int32_t money, const char* weaponsAllowed);
void goApplyPreset(HWND window, GoTextList* presetList, GoPylonPictures* pictures, GoLoadoutWidgets* widgets,
                   ArmamentConfiguration* configuration, int32_t money, const char* weaponsAllowed);
int32_t goLoadPresetStores(const char* preset, ArmamentConfiguration* configuration, const char* weaponsAllowed);
// The preset list shows the preset that the configuration's stores came from:
// the last one accepted while the stores are still what it gave, else the
// first preset that gives them, else nothing. A page that comes back, or a
// program started again on a saved loadout, so never shows "Clear" over
// stores a preset put there.
void goShowAppliedPreset(GoTextList* presetList, const ArmamentConfiguration* configuration,
                         const char* weaponsAllowed);
void goHidePylonPictures(GoPylonPictures* pictures);
void goShowPylonPictures(HWND window, GoPylonPictures* pictures, const ArmamentConfiguration* configuration);
int32_t goShowStoreDetails(HWND window, GoLabel* name, GoPicture* picture, GoLabel* weight,
                           GoTextPanel* description, int32_t store);
// Drops the store pictures cached in the database: they live in the
// interface allocator, which a front end's end frees.
void goForgetStorePictures();
void goShowLoadoutTotals(HWND window, GoLabel* remaining, const ArmamentConfiguration* configuration);
int32_t goCategoryStoreGroup(int32_t category);
int32_t goPreviousStore(int32_t left, int32_t right, int32_t current);
int32_t goNextStore(int32_t left, int32_t right, int32_t current);
int32_t goChooseCategoryLeft(int32_t left, int32_t* right, int32_t current);
int32_t goChooseCategoryRight(int32_t* left, int32_t right, int32_t current);
// "%gKg" of grams.
void goFormatKilograms(double grams, char* out, size_t size);

// The campaign pages' overlay for a campaign state: 2 "COMPLETE.TGA", 3
// "COMPLETE2.TGA" over the screen, black transparent; other states nothing.
class IDirectDrawSurface;
void goDrawCampaignOverlay(IDirectDrawSurface* surface, int32_t state);

// The weapons screens.
int32_t goScreenWeapons(HWND window, int32_t message, intptr_t p, intptr_t q);
int32_t goScreenInstantWeapons(HWND window, int32_t message, intptr_t p, intptr_t q);
int32_t goScreenJoinWeapons(HWND window, int32_t message, intptr_t p, intptr_t q);
int32_t goScreenHostInstantWeapons(HWND window, int32_t message, intptr_t p, intptr_t q);
int32_t goScreenHostMissionWeapons(HWND window, int32_t message, intptr_t p, intptr_t q);
int32_t goScreenLoadout(HWND window, int32_t message, intptr_t p, intptr_t q);

// The debriefings.
struct GoDebriefWidgets {
  GoLabel* result;
  GoTextPanel* kills;
  GoPicture* ticks[3];
  GoPicture* crosses[3];
  GoLabel* status[3];
  GoLabel* rewards[3];
  GoLabel* flyingTime;
};
constexpr size_t GO_KILLS_TEXT_LIMIT = 2048;
void goFormatFlightTime(uint32_t milliseconds, char* out, size_t size);
// The kills lines of a record, at most GO_KILLS_TEXT_LIMIT characters, cut
// after a whole line.
void goKillsText(const GoCampaignMission* record, char* out, size_t size);
void goFillDebriefing(HWND window, const GoMissionInfo* mission, const GoCampaignMission* record,
                      const GoDebriefWidgets* widgets);
void goFillNetDebriefing(HWND window, const GoMissionInfo* mission, const GoCampaignMission* record,
                         const GoDebriefWidgets* widgets, int32_t squadron);
int32_t goScreenDebriefing(HWND window, int32_t message, intptr_t p, intptr_t q);
int32_t goScreenInstantDebrief(HWND window, int32_t message, intptr_t p, intptr_t q);
int32_t goScreenNetMissionDebrief(HWND window, int32_t message, intptr_t p, intptr_t q);
int32_t goScreenNetInstantDebrief(HWND window, int32_t message, intptr_t p, intptr_t q);
