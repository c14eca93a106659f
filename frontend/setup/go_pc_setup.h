// The PC set-up screens: display (65), sound (66) and multiplayer protocol
// (68), joined by a row of tabs. Every value they edit is a field of the
// pilot record; the display values count from the next flight, the volumes
// at once and the protocol at the next network start (or at once while the
// join screens search for games).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "devices/devices.h"
#include "engine/net/network.h"
#include "frontend/common/go_screen_ids.h"
#include "frontend/widgets/go_choices.h"
#include "frontend/widgets/go_sliders.h"
#include "frontend/widgets/go_text_widgets.h"
#include "frontend/widgets/go_widgets.h"
#include "platform/win32_types.h"

int32_t goScreenDisplaySetup(HWND window, int32_t message, intptr_t p, intptr_t q);
int32_t goScreenSoundSetup(HWND window, int32_t message, intptr_t p, intptr_t q);
int32_t goScreenProtocolSetup(HWND window, int32_t message, intptr_t p, intptr_t q);

// Where the display screen takes its render devices from: the engine's
// device search, or a test's own records.
struct GoDeviceSource {
  void (*reset)();
  pelDeviceRecord* (*next)(const char* folder);
  int32_t (*close)(pelDeviceRecord* record);
};
extern GoDeviceSource goDeviceSource;

// One render device of the display screen, at its place in the device list
// (the list shows the devices in the reverse of their enumeration).
struct GoDisplayDevice {
  std::string name;
  uint32_t flags;
  std::string modes;        // the mode names, each followed by '|'
  GoTextList* resolutions;  // bound to the pilot's Resolution
  std::string chosenMode;   // the mode this device's list stands on
};
// Bit 15 of a device's flags: a hardware-accelerated device.
constexpr uint32_t GO_DEVICE_HARDWARE = 0x8000;

// The device table, taken once when the display screen is built, and the
// device that the greatest flags word picked for a pilot without one.
extern std::vector<GoDisplayDevice> goDisplayDevices;
extern std::string goPickedDevice;
// Set when the pilot of start-up had no device and took the table's pick:
// the command line's launch then keeps its own default device.
extern bool goDriverFromTable;

// The detail options in switch-on order: dithering in 8 bit, lens flare,
// sprite smoothing, perspective correction, roads, ground shadows, lights,
// clouds, mip mapping, bilinear filtering.
constexpr int32_t GO_DETAIL_OPTIONS = 10;

// The device list's choice shows that device's resolution list and takes its
// mode; a hardware device greys dithering, mip mapping and bilinear filtering
// (their ticks stay as they are).
int32_t goDeviceChanged(GoTextList* deviceList, std::vector<GoDisplayDevice>* devices,
                        GoToggle* const options[GO_DETAIL_OPTIONS]);
// The detail level n switches on the first n options and off the others, and
// sets the depth cueing (near below 3, medium to 5, far from 6).
int32_t goDetailLevelChanged(HWND window, GoSlider* level, GoToggle* const options[GO_DETAIL_OPTIONS],
                             GoRadio* depthCueing);
// The mode a device's list takes: the one named, else the first whose name
// holds "640x480", else the first; "" for a device without modes.
std::string goResolveMode(const std::string& modes, const char* wanted);

// The serial widgets' items from the hardware record: "COM n|" for every port
// with a positive best rate, from the highest port down; the baud rates of
// the table not above the slowest such port's best, in table order. Both ""
// when no port has a rate.
std::string goComPortItems(const NetHardwareRecord& hardware);
std::string goBaudRateItems(const NetHardwareRecord& hardware);
// Closes the network, empties the lobby's lists and searches for games anew
// with the pilot's protocol. Returns 1.
int32_t goRestartGameSearch(HWND window);

// The frame the three screens share: the title and bottom bars, the large
// panel, the row of tabs "Display", "Sound", "Multiplayer" (the current
// screen's a bright label, the others dim labels over tab widgets) and
// "Okay".
struct GoSetupFrame {
  GoWidget* tabs[3];  // none for the current screen's own
  GoLabel* dimLabels[3];
  GoPanel* tabPanels[3];
  GoButton* okay;
};
// current: 0 display, 1 sound, 2 multiplayer.
void goCreateSetupFrame(GoScreen* screen, const GoStyle* style, int32_t current, GoSetupFrame* frame);
// The screen a tab of the frame opens, or 0 for any other widget.
int32_t goSetupTabTarget(const GoSetupFrame& frame, const GoWidget* widget);
// The protocol cannot be changed from a lobby: the Multiplayer tab, its
// label and its panel show only while the return screen is no lobby screen.
void goShowMultiplayerTab(GoSetupFrame* frame);

// A pilot who has chosen no render device flies on the one the display
// set-up screen's device table picked (the greatest flags word), in the mode
// that screen would choose.
void goChooseDisplayIfNone();
