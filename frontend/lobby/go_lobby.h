// The four lobby screens of a network game: the host's (85 mission game, 86
// instant action) and the joined pilot's (89, 90), and the routines they
// share: squadron lists that keep one selection between them, and the chat
// line sent and shown.
#pragma once

#include <cstdint>

#include "frontend/widgets/go_scroll_list.h"
#include "frontend/widgets/go_text_widgets.h"
#include "platform/win32_types.h"

int32_t goScreenHostLobbyMission(HWND window, int32_t message, intptr_t p, intptr_t q);
int32_t goScreenHostLobbyInstant(HWND window, int32_t message, intptr_t p, intptr_t q);
int32_t goScreenClientLobbyMission(HWND window, int32_t message, intptr_t p, intptr_t q);
int32_t goScreenClientLobbyInstant(HWND window, int32_t message, intptr_t p, intptr_t q);

// Every list of the array but the clicked one loses its selection.
int32_t goNetDeselectOthers(GoScrollList* clicked, GoScrollList* const* lists, int32_t count);
// Sends the field's text as "[[" + pilot name + "] " + text to every player,
// appends it to the panel when one is given and empties the field: 1 when
// sent, 0 when the field was empty.
int32_t goNetSendChatLine(HWND window, GoEditField* field, GoTextPanel* panel);
// goNetAppendChat (go_net.h) adds a line to a chat panel.

// The x ranges of the squadron columns for 1 to 6 squadrons: column k of n
// spans [goLobbyColumns[n - 1][k][0], goLobbyColumns[n - 1][k][1]).
extern const int32_t goLobbyColumns[6][6][2];
