// The front end's home: the main menu with the top ten earners, the pilots
// screen, the new-game screen, the single-player and multiplayer menus, the
// password popup of a network game, and the credits.
#pragma once

#include <cstdint>
#include <string>

#include "frontend/pilots/go_pilot.h"
#include "frontend/common/go_screen_ids.h"
#include "frontend/widgets/go_widgets.h"
#include "platform/win32_types.h"

// Lists of names and score entries are cut to whole items within this many
// characters.
constexpr size_t GO_LIST_LIMIT = 1024;
// The rows of the top ten.
constexpr int32_t GO_HIGH_SCORE_ROWS = 10;

int32_t goScreenMainMenu(HWND window, int32_t message, intptr_t p, intptr_t q);
int32_t goScreenSinglePlayer(HWND window, int32_t message, intptr_t p, intptr_t q);
int32_t goScreenMultiplayer(HWND window, int32_t message, intptr_t p, intptr_t q);
int32_t goScreenPassword(HWND window, int32_t message, intptr_t p, intptr_t q);
int32_t goScreenPilots(HWND window, int32_t message, intptr_t p, intptr_t q);
int32_t goScreenNewGame(HWND window, int32_t message, intptr_t p, intptr_t q);
int32_t goScreenCredits(HWND window, int32_t message, intptr_t p, intptr_t q);

// Set by start-up when the last pilot's file was found damaged: the file is
// left as it is until the player saves, chooses or deletes a pilot, so the
// screens' own saves (activation, exit) skip it meanwhile.
extern bool goPilotFileDamaged;
// Saves the pilot, unless its file is damaged and kept, as the screens do
// on their own.
int32_t goSavePilotUnlessKept();

// Saves the pilot and closes the front end's window.
int32_t goExitProgram(HWND window);
// The pilot is valid when named (not the name prompt); the game when named
// (not the "no games" text).
bool goPilotValid(const GoPilot* pilot);
bool goGameValid(const GoPilot* pilot);
// The pilots screen's lists: the pilot folders, or the current pilot's
// games, cut to whole items within 1024 characters, the prompt alone when
// there are none; a text that is no item becomes the first item (true then).
struct GoListBox;
bool goFillPilotList(GoListBox* box);
bool goFillGameList(GoListBox* box);
// Moves the campaign cursor forward from where it stands to the description
// titled as the pilot's current mission, or back to the first.
void goFindCurrentMission();
// The campaign starts afresh at its first description.
void goStartNewCampaign();
// A '|'-terminated list cut after its last '|' within the first 1024
// characters.
void goCutItemList(std::string* list);

// The top ten: entries "earnings - [[pilot] game", each followed by '|'.
int32_t goListHighScores(std::string* list);
int32_t goListPilotScores(std::string* list, const char* folder, const char* pilotName);
int32_t goAddScoreEntry(std::string* list, const char* path, const char* pilotName, const char* fileName);
int32_t goCurrentScoreEntry(const GoPilot* pilot, std::string* out);
int32_t goSortHighScores(std::string* list);
void goShowHighScores(GoScreen* screen, GoLabel* labels[GO_HIGH_SCORE_ROWS]);

// The credits: pages of three lines, ended by a page of none.
struct GoCreditPage {
  const char* lines[3];
};
extern const GoCreditPage goCreditPages[];
// The roll's state, for the screen and its tests.
struct GoCreditsState {
  int32_t phase;  // 0 fade in, 1 hold, 2 fade out, 3 next page
  int32_t page;
  int32_t level;  // 0..255
  uint32_t lastTick;
  uint32_t holdStart;
  GoLabel* lines[3];
  bool marked[3];
};
extern GoCreditsState goCredits;
