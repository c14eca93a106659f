// The display set-up screen (65): the render device and its display mode,
// the detail level with the ten detail options it switches, and the depth
// cueing. The device table is taken from the device search once, when the
// screen is built at start-up; a pilot without a device gets the one with the
// greatest flags word, so hardware devices win over software ones.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/loader/loader.h"
#include "frontend/pilots/go_pilot.h"
#include "frontend/setup/go_pc_setup.h"
#include "frontend/common/go_program.h"
#include "frontend/common/go_screen_parts.h"
#include "frontend/shell/go_display.h"
#include "frontend/widgets/go_items.h"
#include "frontend/widgets/go_widget_support.h"

using namespace goparts;

// Creation walks the device source twice, first to count the devices and pick the one with the
// greatest flags, then to fill a table with one resolution list per device. The row of a name in
// the device list is also its index in that table, and DevicePosition, FitPilot and
// goDeviceChanged depend on this. Activation first fits the current pilot to the table and then
// shows the matching resolution list; a click on the device list repeats the second step. The
// pilot's fields are the shared state: the widgets are created on them, and goChooseDisplayIfNone
// fills them without touching a widget.
GoDeviceSource goDeviceSource = {_pelResetGetNextDevice, _pelGetNextDevice, pelCloseDevice};
std::vector<GoDisplayDevice> goDisplayDevices;
// Empty before the screen is created and when no named device was picked; goChooseDisplayIfNone
// then does nothing.
std::string goPickedDevice;
bool goDriverFromTable = false;

namespace {

struct Display {
  GoScreen* screen;
  GoSetupFrame frame;
  GoTextList* devices;
  std::string deviceItems;
  GoSlider* level;
  // Indexed by switch-on order, not by place on the screen, so that detail level n can switch on
  // entries 0 to n - 1.
  GoToggle* options[GO_DETAIL_OPTIONS];
  GoRadio* depthCueing;
} d;

// Options whose effect a hardware device decides itself (switch-on order).
constexpr int32_t kDithering = 0, kMipMapping = 8, kBilinear = 9;

// The buffer must hold GO_TEXT_BUFFER characters; longer text is cut to leave room for the
// terminator.
void CopyText(char* buffer, const std::string& text) {
  const size_t n = std::min(text.size(), size_t{GO_TEXT_BUFFER - 1});
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

// A bar follows each name, the last one too, so two modes give "A|B|". Unnamed modes are left out,
// and a device without named modes gives an empty string, which TakeDevices tests for.
std::string ModeNames(const pelDeviceRecord* device) {
  std::string modes;
  for (const pelDisplayMode* m = device->header.modes; m; m = m->next)
    if (m->name) modes += std::string(m->name) + "|";
  return modes;
}

// Counts the devices and remembers the name of the one with the greatest
// flags word (compared unsigned; the first of equals).
size_t CountDevices(std::string* picked) {
  size_t count = 0;
  uint32_t best = 0;
  picked->clear();
  goDeviceSource.reset();
  while (pelDeviceRecord* device = goDeviceSource.next(nullptr)) {
    const uint32_t flags = device->header.flags;
    // The count test takes the first device even when its flags are 0; after that a strictly
    // greater word is needed. Flags 1, 5, 5 pick the second device.
    if (count == 0 || flags > best) {
      best = flags;
      *picked = device->header.name ? std::string(device->header.name).substr(0, 255) : std::string();
    }
    ++count;
    goDeviceSource.close(device);
  }
  goDeviceSource.reset();
  return count;
}

// The device table in list order (the list shows its items in the reverse
// of the order they are given), each device's resolution list made on the
// screen and bound to the pilot's Resolution.
void TakeDevices(GoScreen* screen, const GoStyle* style, size_t count) {
  goDisplayDevices.assign(count, GoDisplayDevice{});
  d.deviceItems.clear();
  const std::string stored = goPilot.Resolution;
  size_t k = 0;
  goDeviceSource.reset();
  while (pelDeviceRecord* device = goDeviceSource.next(nullptr)) {
    // The count comes from the earlier walk; a device beyond it has no table entry and is just
    // closed.
    if (k < count) {
      // With three devices the first goes to entry 2 and the last to entry 0, which matches their
      // rows in the list.
      GoDisplayDevice& entry = goDisplayDevices[count - 1 - k];
      entry.name = device->header.name ? device->header.name : "";
      entry.flags = device->header.flags;
      entry.modes = ModeNames(device);
      d.deviceItems += entry.name + "|";
      // Each list starts from the stored mode: it stands on it when it has
      // it, else on its first mode.
      CopyText(goPilot.Resolution, stored);
      entry.resolutions = goCreateTextList(screen, 426, 110, 173, 16, style, 5, 12, goPilot.Resolution,
                                           entry.modes.c_str());
      // Read at once, because the next round puts the stored mode back into the same buffer.
      entry.chosenMode = entry.modes.empty() ? "" : goPilot.Resolution;
    }
    ++k;
    goDeviceSource.close(device);
  }
  goDeviceSource.reset();
  CopyText(goPilot.Resolution, stored);
}

int32_t DevicePosition() {
  // The result is -1 for a missing list, a text that is no item or a row without a table entry, so
  // a result of 0 or more can index the table directly.
  if (!d.devices || !d.devices->items) return -1;
  const int32_t i = goFindItem(d.devices->items, d.devices->text);
  return i >= 0 && static_cast<size_t>(i) < goDisplayDevices.size() ? i : -1;
}

// The list stands on the mode: the row it opens on and the shown text.
void StandOn(GoDisplayDevice* device, const std::string& mode) {
  // The choice is kept even when the device has no list. A mode that is not among the items leaves
  // the row where it was. The text itself is copied by the callers or, after FitPilot, by
  // goDeviceChanged.
  device->chosenMode = mode;
  if (!device->resolutions) return;
  const int32_t row = goFindItem(device->resolutions->items, mode.c_str());
  if (row >= 0) device->resolutions->hoverIndex = row;
}

void Build(HWND, GoScreen* sc, const GoStyle* style) {
  const size_t count = CountDevices(&goPickedDevice);
  // The driver is settled before the device list is created on it further down. The flag tells
  // that the name came from the table and not from the pilot.
  goDriverFromTable = !goPilot.Driver[0] && !goPickedDevice.empty();
  if (goDriverFromTable) CopyText(goPilot.Driver, goPickedDevice);

  const int32_t panels[][5] = {{28, 68, 584, 69, 8},   {28, 148, 584, 69, 8}, {28, 228, 584, 144, 8},
                               {30, 70, 580, 65, 1},   {30, 150, 580, 65, 1}, {30, 230, 580, 140, 1},
                               {38, 107, 379, 24, 8},  {423, 107, 179, 24, 8}};
  for (const auto& r : panels) goAddScreenPanel(sc, r[0], r[1], r[2], r[3], r[4]);
  Caption(sc, 41, 90, style, 118, kBright);
  Caption(sc, 426, 90, style, 259, kBright);

  TakeDevices(sc, style, count);
  d.devices = goCreateTextList(sc, 41, 110, 373, 16, style, 5, 12, goPilot.Driver, d.deviceItems.c_str());
  // The resolution lists all lie at the same place, so they are hidden together before the chosen
  // one is shown.
  for (GoDisplayDevice& device : goDisplayDevices) Show(device.resolutions, false);
  if (const int32_t i = DevicePosition(); i >= 0) {
    GoDisplayDevice& device = goDisplayDevices[static_cast<size_t>(i)];
    Show(device.resolutions, true);
    const std::string mode = goResolveMode(device.modes, goPilot.Resolution);
    StandOn(&device, mode);
    CopyText(goPilot.Resolution, mode);
  }

  Caption(sc, 40, 160, style, 79, kBright);
  const char* low = Text(176);
  const char* high = Text(124);
  const int32_t lowWidth = goTextWidth(low, style->font), highWidth = goTextWidth(high, style->font);
  // The slider keeps 10 pixels from both words. With words 30 and 35 pixels wide, "Low" ends at
  // 70, the slider runs from 80 to 555 and "High" from 565 to 600.
  d.level = goCreateSlider(sc, 50 + lowWidth, 180, 540 - lowWidth - highWidth, 12, style, 10, &goPilot.DetailLevel);
  Caption(sc, 40, 180, style, 176, kOrange);
  goCreateLabel(sc, 600 - highWidth, 180, highWidth, 15, style, high, kOrange, 0);

  Caption(sc, 40, 240, style, 3, kBright);
  struct Option {
    int32_t x, y, text;
    int32_t* value;
    int32_t order;  // place in the switch-on order
  };
  const Option options[] = {
      {40, 259, 53, &goPilot.Clouds, 7},           {40, 279, 230, &goPilot.PerspectiveCorrection, 3},
      {40, 299, 281, &goPilot.SpriteSmoothing, 2}, {40, 319, 172, &goPilot.LensFlare, 1},
      {40, 339, 185, &goPilot.MipMapping, 8},      {260, 259, 119, &goPilot.GroundShadows, 5},
      {260, 279, 173, &goPilot.Lights, 6},         {260, 299, 264, &goPilot.Roads, 4},
      {260, 319, 83, &goPilot.DitheringIn8Bit, 0}, {260, 339, 21, &goPilot.BilinearFiltering, 9},
  };
  for (const Option& o : options) {
    // The order column holds each number from 0 to 9 once and must agree with kDithering,
    // kMipMapping and kBilinear, which index the same array.
    d.options[o.order] = goCreateToggleButton(sc, o.x, o.y, 14, 14, style, o.value);
    Caption(sc, o.x + 20, o.y, style, o.text, kOrange);
  }

  Caption(sc, 480, 260, style, 78, kBright);
  d.depthCueing = goCreateRadioButton(sc, 480, 278, 15, 15, style, 5, 3, &goPilot.Attenuation);
  Caption(sc, 500, 280, style, 199, kOrange);
  Caption(sc, 500, 300, style, 181, kOrange);
  Caption(sc, 500, 320, style, 102, kOrange);
}

// A pilot chosen after start-up may name no device (a new pilot) or one
// this machine lacks: it gets the device and mode the table would have
// given it; a pilot's own mode is taken when the device has it.
void FitPilot() {
  // An unknown driver is replaced by the head of the item list, an empty one by the device with
  // the greatest flags.
  if (DevicePosition() < 0 && d.devices && d.devices->items)
    CopyText(goPilot.Driver, goPilot.Driver[0] ? std::string(d.devices->items->text) : goPickedDevice);
  // Looked up again, since the copy above can turn a miss into a hit.
  if (const int32_t i = DevicePosition(); i >= 0) {
    GoDisplayDevice& device = goDisplayDevices[static_cast<size_t>(i)];
    StandOn(&device, goResolveMode(device.modes, goPilot.Resolution));
  }
}

// The index is written on a match only. The null test keeps a null widget from matching a device
// that has no list.
bool IsResolutionList(const GoWidget* w, size_t* index) {
  for (size_t i = 0; i < goDisplayDevices.size(); ++i)
    if (w && goDisplayDevices[i].resolutions == w) {
      *index = i;
      return true;
    }
  return false;
}

}  // namespace

// Takes the wanted mode if it is listed, else the first item containing "640x480", else the head
// of the list. "512x384|640x480|" with "800x600" wanted gives "640x480". The result is empty when
// the string yields no items.
std::string goResolveMode(const std::string& modes, const char* wanted) {
  int32_t count = 0;
  GoItem* items = goParseItems(modes.c_str(), &count);
  std::string chosen;
  if (items) {
    const GoItem* found = nullptr;
    if (wanted && *wanted) {
      const int32_t i = goFindItem(items, wanted);
      if (i >= 0) found = goItemAt(items, i);
    }
    for (const GoItem* item = items; !found && item; item = item->older)
      if (item->text && std::strstr(item->text, "640x480")) found = item;
    if (!found) found = items;
    // The text is copied into a string before the items that own it are freed.
    chosen = found->text ? found->text : "";
  }
  goFreeItems(items);
  return chosen;
}

int32_t goDeviceChanged(GoTextList* deviceList, std::vector<GoDisplayDevice>* devices,
                        GoToggle* const options[GO_DETAIL_OPTIONS]) {
  if (!devices) return 0;
  // Hiding comes before the lookup, so an unknown device leaves no resolution list visible and the
  // result is 0.
  for (GoDisplayDevice& device : *devices) Show(device.resolutions, false);
  const int32_t i = deviceList && deviceList->items ? goFindItem(deviceList->items, deviceList->text) : -1;
  if (i < 0 || static_cast<size_t>(i) >= devices->size()) return 0;
  GoDisplayDevice& device = (*devices)[static_cast<size_t>(i)];
  Show(device.resolutions, true);
  if (device.resolutions) {
    // Each device keeps its own choice, so going to another device and back restores the mode
    // chosen for it.
    CopyText(device.resolutions->text, device.chosenMode);
    StandOn(&device, device.chosenMode);
  }
  const bool hardware = (device.flags & GO_DEVICE_HARDWARE) != 0;
  // Greying changes just the widget flag; the option values stay, and goDetailLevelChanged still
  // writes them.
  for (int32_t k : {kDithering, kMipMapping, kBilinear}) {
    if (!options || !options[k]) continue;
    if (hardware)
      options[k]->flags |= GO_WIDGET_GREYED;
    else
      options[k]->flags &= static_cast<uint8_t>(~GO_WIDGET_GREYED);
  }
  return 1;
}

int32_t goDetailLevelChanged(HWND, GoSlider* level, GoToggle* const options[GO_DETAIL_OPTIONS], GoRadio* depthCueing) {
  if (!level || !level->value) return 0;
  // Level 4 switches on the options of order 0 to 3, switches off the rest and sets depth cueing
  // to 1. Cueing is 0 below level 3 and 2 from level 6 up.
  const int32_t n = std::clamp(*level->value, 0, GO_DETAIL_OPTIONS);
  for (int32_t k = 0; k < GO_DETAIL_OPTIONS; ++k)
    if (options && options[k] && options[k]->value) *options[k]->value = k < n ? 1 : 0;
  if (depthCueing && depthCueing->value) *depthCueing->value = n < 3 ? 0 : n <= 5 ? 1 : 2;
  // The values were written behind the widgets' backs, so their part of the screen is redrawn.
  goRedrawAreaAndPresent(level, RECT{30, 230, 610, 350});
  return 1;
}

void goChooseDisplayIfNone() {
  if (goPilot.Driver[0] || goPickedDevice.empty()) return;
  CopyText(goPilot.Driver, goPickedDevice);
  for (GoDisplayDevice& device : goDisplayDevices) {
    if (device.name != goPickedDevice) continue;
    CopyText(goPilot.Resolution, goResolveMode(device.modes, goPilot.Resolution));
    break;
  }
}

int32_t goScreenDisplaySetup(HWND window, int32_t message, intptr_t p, intptr_t q) {
  switch (message) {
    case GO_MSG_CREATE: {
      const auto* style = reinterpret_cast<const GoStyle*>(q);
      d = Display{};
      d.screen = goCreateScreen(GO_SCREEN_PC_SETUP, 0, 0, GO_DISPLAY_WIDTH, GO_DISPLAY_HEIGHT,
                                reinterpret_cast<GoBackground*>(p), goScreenDisplaySetup);
      goCreateSetupFrame(d.screen, style, 0, &d.frame);
      Build(window, d.screen, style);
      return 0;
    }
    case GO_MSG_ACTIVATE:
      if (q == 0) {
        GoTo(goReturnScreen);
        return 0;
      }
      if (d.screen) d.screen->focused = d.frame.okay;
      // FitPilot must come first: goDeviceChanged copies chosenMode into the list's text, and a
      // choice left from an earlier pilot would replace this pilot's mode.
      FitPilot();
      goDeviceChanged(d.devices, &goDisplayDevices, d.options);
      goShowMultiplayerTab(&d.frame);
      return 0;
    case GO_MSG_COMMAND: {
      const auto* w = reinterpret_cast<GoWidget*>(p);
      size_t list = 0;
      if (const int32_t target = goSetupTabTarget(d.frame, w)) {
        goSetScreen(target);
        Repaint(window);
      } else if (w && w == d.frame.okay) {
        GoTo(goReturnScreen);
      } else if (w && w == d.devices) {
        goDeviceChanged(d.devices, &goDisplayDevices, d.options);
        Repaint(window);
      } else if (IsResolutionList(w, &list)) {
        // Remembered per device, as the buffer is shared by the lists of all devices.
        goDisplayDevices[list].chosenMode = goPilot.Resolution;
      } else if (w && w == d.level) {
        goDetailLevelChanged(window, d.level, d.options, d.depthCueing);
      }
      return 0;
    }
    default: return 0;
  }
}
