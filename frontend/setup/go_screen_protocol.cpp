// The multiplayer set-up screen (68): the network protocol and the
// parameters of each transport the machine has (asked of the network once,
// when the screen is built at start-up). Leaving it while the join screens
// search for games restarts the search when the protocol changed.
#include <string>

#include "engine/net/network.h"
#include "frontend/pilots/go_pilot.h"
#include "frontend/setup/go_pc_setup.h"
#include "frontend/common/go_program.h"
#include "frontend/common/go_screen_parts.h"
#include "frontend/shell/go_display.h"

using namespace goparts;

namespace {

// Creation asks the network for its hardware and adds input fields just for the transports found,
// while the panels and the protocol choice are there in any case. Activation remembers the
// selected protocol. The three ways out, deactivation, a tab and the okay button, call Leave
// before they change the screen, and Leave compares the selection with the remembered one to
// decide on a new game search.
constexpr int32_t kJoinWeaponsScreen = 88;

struct Protocol {
  GoScreen* screen;
  GoSetupFrame frame;
  int32_t remembered;  // the protocol when the screen was last activated
  std::string comItems, baudItems;
} m;

// "Port" ending 10 pixels left of x 450.
void PortCaption(GoScreen* sc, const GoStyle* style, int32_t y) {
  // The label is placed by its measured width: a word 28 pixels wide starts at 412 and ends at
  // 440.
  const char* port = Text(242);
  const int32_t width = goTextWidth(port, style->font);
  goCreateLabel(sc, 440 - width, y, width, 15, style, port, kOrange, 0);
}

void Build(GoScreen* sc, const GoStyle* style) {
  // The large panels come in pairs, the second inset by 2 pixels on each side: 28, 68, 204, 104
  // encloses 30, 70, 200, 100. The smaller ones lie behind the input fields.
  const int32_t panels[][5] = {
      {28, 68, 204, 104, 8},   {242, 68, 370, 204, 8},  {28, 182, 204, 152, 8},  {242, 282, 370, 52, 8},
      {30, 70, 200, 100, 1},   {244, 70, 366, 200, 1},  {30, 184, 200, 148, 1},  {244, 284, 366, 48, 1},
      {447, 82, 154, 24, 8},   {447, 296, 154, 24, 8},  {253, 137, 348, 24, 8},  {253, 162, 348, 24, 8},
      {253, 187, 348, 24, 8},  {253, 212, 348, 24, 8},  {253, 237, 348, 24, 8},  {39, 237, 182, 24, 8},
      {39, 287, 182, 24, 8}};
  for (const auto& r : panels) goAddScreenPanel(sc, r[0], r[1], r[2], r[3], r[4]);

  goCreateLabel(sc, 42, 87, goTextWidth(Text(253), style->font), 20, style, Text(253), kBright, 0);
  // Three buttons 15 high with gaps of 10 give a step of 25, which the captions at 87, 112 and 137
  // follow. Changing the gap means moving the captions.
  goCreateRadioButton(sc, 120, 85, 15, 15, style, 10, 3, &goPilot.ProtocolSelected);
  Caption(sc, 153, 87, style, 160, kOrange);
  Caption(sc, 153, 112, style, 294, kOrange);
  Caption(sc, 153, 137, style, 271, kOrange);

  // Zeroed first, so a field the search does not set reads as an absent transport.
  NetHardwareRecord hardware{};
  _FindHWare(&hardware);
  if (hardware.ipx) {
    goCreateLabel(sc, 256, 301, goTextWidth(Text(160), style->font), 20, style, Text(160), kBright, 0);
    PortCaption(sc, style, 301);
    goCreateEditField(sc, 450, 299, 148, 18, style, GO_CHARS_DIGITS, goPilot.IPXPort);
  }
  if (hardware.udp) {
    Caption(sc, 256, 87, style, 294, kBright);
    PortCaption(sc, style, 87);
    goCreateEditField(sc, 450, 85, 148, 18, style, GO_CHARS_DIGITS, goPilot.UDPPort);
    Caption(sc, 256, 120, style, 2, kBright);
    char* addresses[5] = {goPilot.UDPAddresses1, goPilot.UDPAddresses2, goPilot.UDPAddresses3, goPilot.UDPAddresses4,
                          goPilot.UDPAddresses5};
    // The rows lie at 140, 165, 190, 215 and 240, each 3 pixels below the top of its panel.
    for (int32_t k = 0; k < 5; ++k)
      goCreateEditField(sc, 256, 140 + 25 * k, 342, 18, style, GO_CHARS_ALL, addresses[k]);
  }
  // An empty string means no serial port: the whole section is left out and the baud rates are not
  // asked for.
  m.comItems = goComPortItems(hardware);
  if (!m.comItems.empty()) {
    m.baudItems = goBaudRateItems(hardware);
    Caption(sc, 42, 201, style, 271, kBright);
    Caption(sc, 42, 220, style, 56, kBright);
    goCreateTextList(sc, 42, 240, 176, 16, style, 4, 12, goPilot.COMPort, m.comItems.c_str());
    Caption(sc, 42, 270, style, 20, kBright);
    goCreateTextList(sc, 42, 290, 176, 16, style, 4, 12, goPilot.BaudRate, m.baudItems.c_str());
  }
}

// Leaving while the join screens search: a changed protocol restarts the
// search with the new one.
void Leave(HWND window) {
  // Just the two join screens have a search to restart. A protocol changed and then set back
  // before leaving counts as unchanged.
  if ((goReturnScreen == GO_SCREEN_JOIN_GAME || goReturnScreen == kJoinWeaponsScreen) &&
      goPilot.ProtocolSelected != m.remembered)
    goRestartGameSearch(window ? window : goWindow);
}

}  // namespace

int32_t goScreenProtocolSetup(HWND window, int32_t message, intptr_t p, intptr_t q) {
  switch (message) {
    case GO_MSG_CREATE: {
      const auto* style = reinterpret_cast<const GoStyle*>(q);
      m = Protocol{};
      m.screen = goCreateScreen(GO_SCREEN_PROTOCOL_SETUP, 0, 0, GO_DISPLAY_WIDTH, GO_DISPLAY_HEIGHT,
                                reinterpret_cast<GoBackground*>(p), goScreenProtocolSetup);
      goCreateSetupFrame(m.screen, style, 2, &m.frame);
      Build(m.screen, style);
      m.remembered = goPilot.ProtocolSelected;
      return 0;
    }
    case GO_MSG_ACTIVATE:
      if (q == 0) {
        Leave(window);
        GoTo(goReturnScreen);
        return 0;
      }
      if (m.screen) m.screen->focused = m.frame.okay;
      // Taken anew at each activation, so that a change made on an earlier visit or by choosing
      // another pilot does not restart the search.
      m.remembered = goPilot.ProtocolSelected;
      return 0;
    case GO_MSG_COMMAND: {
      const auto* w = reinterpret_cast<GoWidget*>(p);
      if (const int32_t target = goSetupTabTarget(m.frame, w)) {
        Leave(window);
        goSetScreen(target);
        Repaint(window);
      } else if (w && w == m.frame.okay) {
        Leave(window);
        GoTo(goReturnScreen);
      }
      return 0;
    }
    default: return 0;
  }
}
