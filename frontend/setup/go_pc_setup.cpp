// What the three PC set-up screens share: their frame with the row of tabs,
// the items of the serial widgets, and the restart of the game search.
#include "frontend/setup/go_setup_neighbours.h"
#include "frontend/setup/go_pc_setup.h"

#include <string>

#include "frontend/common/go_program.h"
#include "frontend/common/go_screen_parts.h"
#include "frontend/shell/go_display.h"
#include "frontend/widgets/go_widgets.h"

using namespace goparts;

namespace {

// The three tables share one index, the tab number 0 to 2 that goCreateSetupFrame takes as
// current, so a tab's position, text and target screen must be moved together.
constexpr int32_t kTabX[3] = {20, 100, 180};
constexpr int32_t kTabText[3] = {82, 280, 194};
constexpr int32_t kTabScreen[3] = {GO_SCREEN_PC_SETUP, GO_SCREEN_SOUND_SETUP, GO_SCREEN_PROTOCOL_SETUP};

// The serial ports' baud rates, fastest first.
constexpr uint32_t kBaudRates[] = {256000, 128000, 115200, 57600, 56000, 38400, 19200, 14400, 9600, 0};

bool IsLobby(int32_t id) {
  return id == GO_SCREEN_HOST_LOBBY_MISSION || id == GO_SCREEN_HOST_LOBBY_INSTANT ||
         id == GO_SCREEN_CLIENT_LOBBY_MISSION || id == GO_SCREEN_CLIENT_LOBBY_INSTANT;
}

}  // namespace

// Clears the frame first, so the entries of tabs and dimLabels at the index current stay null: the
// current screen has a bright label and no tab widget to click.
void goCreateSetupFrame(GoScreen* screen, const GoStyle* style, int32_t current, GoSetupFrame* frame) {
  *frame = GoSetupFrame{};
  goAddScreenPanel(screen, 0, 0, 640, 26, GO_PANEL_RAISED);
  goAddScreenPanel(screen, 0, 450, 640, 30, GO_PANEL_RAISED);
  // The other tabs lie under the large panel's edge, the current one over it.
  for (int32_t t = 0; t < 3; ++t)
    if (t != current) frame->tabPanels[t] = goAddScreenPanel(screen, kTabX[t], 42, 80, 18, GO_PANEL_OPEN_BOTTOM);
  goAddScreenPanel(screen, 20, 59, 600, 360, GO_PANEL_RAISED);
  frame->tabPanels[current] = goAddScreenPanel(screen, kTabX[current], 40, 80, 21, GO_PANEL_OPEN_BOTTOM);
  for (int32_t t = 0; t < 3; ++t) {
    if (t == current) {
      Label(screen, kTabX[t], 42, 80, 18, style, kTabText[t], kBright, 5);
    } else {
      frame->dimLabels[t] = Label(screen, kTabX[t], 44, 80, 16, style, kTabText[t], kDim, 5);
      frame->tabs[t] = goCreateTab(screen, kTabX[t], 42, 80, 16);
    }
  }
  frame->okay = goCreateButton(screen, 10, 454, 88, 22, style, Text(224));
}

int32_t goSetupTabTarget(const GoSetupFrame& frame, const GoWidget* widget) {
  // The widget is tested for null because the current screen's own entry in tabs is null; without
  // the test a null widget would match it and give the current screen as target.
  for (int32_t t = 0; t < 3; ++t)
    if (widget && frame.tabs[t] == widget) return kTabScreen[t];
  return 0;
}

void goShowMultiplayerTab(GoSetupFrame* frame) {
  const bool shown = !IsLobby(goReturnScreen);
  Show(frame->tabs[2], shown);
  Show(frame->dimLabels[2], shown);
  if (frame->tabPanels[2]) frame->tabPanels[2]->visible = shown;
}

std::string goComPortItems(const NetHardwareRecord& hardware) {
  std::string items;
  for (int32_t port = 4; port >= 1; --port)
    if (hardware.baud[port - 1] > 0) items += "COM " + std::to_string(port) + "|";
  return items;
}

std::string goBaudRateItems(const NetHardwareRecord& hardware) {
  // Zero stands for no port found yet. With best rates of 115200 and 19200 it ends at 19200, so
  // the items are 19200, 14400 and 9600, none above either port's best.
  uint32_t slowest = 0;
  for (uint32_t rate : hardware.baud)
    if (rate > 0 && (slowest == 0 || rate < slowest)) slowest = rate;
  std::string items;
  if (slowest == 0) return items;
  // The closing 0 of kBaudRates ends this loop, so it has to stay last. A slowest rate below 9600
  // yields no items.
  for (const uint32_t* rate = kBaudRates; *rate; ++rate)
    if (*rate <= slowest) items += std::to_string(*rate) + "|";
  return items;
}

int32_t goRestartGameSearch(HWND window) {
  goTrace("goRestartGameSearch", 0);
  // The network is closed before the lists are emptied, and the new search comes last.
  _CloseMultiPlayer();
  goNetClearLists(window);
  goNetStartSearch(window);
  return 1;
}
