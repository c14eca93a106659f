// The screens that lead from the multiplayer menu into a network game: the
// list of games found to join (87), and the set-up of an instant-action game
// (83) or a mission game (81) to host; the details of a listed game.
#pragma once

#include <cstdint>

#include "platform/win32_types.h"

struct GoWidget;
struct GoZoomView;
struct GoEditField;

int32_t goScreenJoinGame(HWND window, int32_t message, intptr_t p, intptr_t q);
int32_t goScreenHostInstant(HWND window, int32_t message, intptr_t p, intptr_t q);
int32_t goScreenHostMission(HWND window, int32_t message, intptr_t p, intptr_t q);

// Shows the background and objectives (and, for a mission game, the title)
// of the listed game of that name; 1 when shown, 0 when no such game is
// listed or its mission is not described here (the widgets are then
// cleared). Any widget may be absent.
int32_t goFillGameDetails(HWND window, const char* gameName, GoWidget* summary, GoWidget* objectives,
                          GoWidget* title);

// The squadron count of the host's instant-action screen, kept within 1 and
// the pilot count: from its zoom view (a value out of range is brought back
// without touching the field), or from its field's text (rewritten when out
// of range).
void goSyncSquadronCountFromControl(GoZoomView* control, GoEditField* field);
void goSyncSquadronCountFromEdit(GoEditField* field, GoZoomView* control);

// The pilot-count and squadron-count fields' texts; the pilot-count text is
// shared by both host screens.
extern char goPilotCountText[256];
extern char goSquadronCountText[256];
