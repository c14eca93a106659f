// What the four lobby screens are made of: the bars, the squadron columns
// (heading, list and their frames), the chat area, the instruction area with
// its two alternating labels, and the button area; and what they do alike
// with them.
#pragma once

#include <cstdint>

#include "frontend/widgets/go_screens.h"
#include "frontend/widgets/go_scroll_list.h"
#include "frontend/widgets/go_text_widgets.h"
#include "frontend/widgets/go_widgets.h"

namespace golobby {

struct Column {
  GoPanel *headingFrame, *headingBack, *listFrame;
  GoLabel* heading;
  GoScrollList* list;
};

struct Lobby {
  GoScreen* screen;
  int32_t count;        // columns: 2 or 6
  Column columns[6];    // columns[k] holds squadron k + 1
  GoTextPanel* chat;
  GoEditField* chatField;
  GoLabel* choose;      // "Click on the squadron you wish to join."
  GoLabel* next;        // what follows the choice
  GoButton* setup;      // PC Setup
};

// The panels of the bars, the squadron area, the chat, instruction and
// button areas, and buttonFrames frames in the button area.
struct Shape {
  int32_t id;
  GoScreenHandler handler;
  int32_t count;           // 2: the mission game's fixed columns; 6: placed on entry
  int32_t buttonFrames;    // 3 for the host, 1 for a joined pilot
  int32_t nextText;        // the label shown once the squadron is chosen
  GoScrollList** lists;    // the lobby's list globals, filled here
  GoTextPanel** chatPanel; // the lobby's chat panel global, filled here
};

// Builds the panels, then PC Setup, then calls addButtons (the screen's own
// buttons, in the order of the Tab key), then the columns, the chat and the
// instructions.
void Build(Lobby* lobby, const Shape& shape, GoBackground* background, const GoStyle* style,
           void (*addButtons)(GoScreen* screen, const GoStyle* style));
// Places columns 1 to n by the column table and hides the others; 0 for an n
// outside 1 to 6 (nothing moved).
int32_t PlaceColumns(Lobby* lobby, int32_t n);
// The squadron of a list of the lobby, 0 for another widget.
int32_t SquadronOf(const Lobby* lobby, const GoWidget* widget);
// Every list of the lobby but the clicked one loses its selection.
void DeselectOthers(Lobby* lobby, GoWidget* clicked);
// The names the lobby's lists hold together.
int32_t ListedNames(const Lobby* lobby);
// Label 51 shown (true) or the label that follows it.
void ShowChoose(Lobby* lobby, bool choose);
bool ChooseShown(const Lobby* lobby);
void Grey(GoWidget* widget, bool greyed);
// Enter in the chat field: discarded before the squadron is chosen, else
// sent, with the field and the panel redrawn.
void ChatEnter(HWND window, Lobby* lobby, bool chosen);
// A new visit's chat, entered from `previous`: no line of an earlier game in
// the panel, nothing typed. A box the lobby showed gives it back as it was.
void ClearChat(Lobby* lobby, intptr_t previous);
// Redraws the current screen and presents it.
void RedrawScreen();
// The OK box of an impossible squadron count.
void SquadronCountBox(HWND window);
bool FromPcSetup(intptr_t previous);

}  // namespace golobby
