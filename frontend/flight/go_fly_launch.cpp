// The command-line launch: straight after start-up, one mission of a theatre
// library is flown the way every launcher starts a flight, on the render
// device and display mode the pilot chose, or else on the software device in
// a 640 x 480 mode (also when the pilot's device is only the display set-up's
// pick for a pilot without one). It is flown as a training flight: one mission outside the
// campaign, which "Restart Mission" reloads in place and whose end returns to
// the training screen.
#include <cstring>

#include "engine/loader/loader.h"
#include "engine/net/recording.h"
#include "frontend/common/go_program.h"
#include "frontend/flight/go_flight.h"
#include "frontend/flight/go_flight_neighbours.h"
#include "frontend/setup/go_pc_setup.h"
#include "frontend/shell/go_display.h"
#include "frontend/widgets/go_screens.h"
#include "frontend/widgets/go_transition.h"
#include "platform/clock.h"
#include "platform/cursor.h"
#include "platform/window.h"

GoFlyRequest goFlyRequest{};

namespace {

constexpr const char* kSoftwareDevice = "devsoft";

bool Named(const pelDeviceRecord* device, const char* name) {
  if (device->header.name && std::strcmp(device->header.name, name) == 0) return true;
  // The plug-in's file name serves as well, with or without its ".so".
  const char* file = device->fileName;
  if (!file) return false;
  const char* base = std::strrchr(file, '/');
  base = base ? base + 1 : file;
  const size_t n = std::strlen(name);
  return std::strncmp(base, name, n) == 0 && (base[n] == '\0' || std::strcmp(base + n, ".so") == 0);
}

const pelDisplayMode* ModeOf(const pelDeviceRecord* device, const char* name) {
  for (const pelDisplayMode* m = device->header.modes; m; m = m->next) {
    if (name ? m->name && std::strcmp(m->name, name) == 0 : m->width == 640 && m->height == 480) return m;
  }
  return nullptr;
}

// Puts the names of the device and mode the flight is to use into the pilot
// record; an unknown name is kept as given, for the load's own box.
void ChooseDisplay(const char* device, const char* mode) {
  const char* wanted = device && *device ? device : kSoftwareDevice;
  std::strncpy(goPilot.Driver, wanted, sizeof goPilot.Driver - 1);
  if (mode && *mode) std::strncpy(goPilot.Resolution, mode, sizeof goPilot.Resolution - 1);
  _pelResetGetNextDevice();
  bool found = false;
  while (pelDeviceRecord* d = _pelGetNextDevice(nullptr)) {
    if (!found && Named(d, wanted)) {
      found = true;
      if (d->header.name) std::strncpy(goPilot.Driver, d->header.name, sizeof goPilot.Driver - 1);
      if (!(mode && *mode))
        if (const pelDisplayMode* m = ModeOf(d, nullptr); m && m->name)
          std::strncpy(goPilot.Resolution, m->name, sizeof goPilot.Resolution - 1);
    }
    pelCloseDevice(d);
  }
}

}  // namespace

int32_t goFlyFromCommandLine(HWND window, const char* library, const char* missionFile, int32_t number,
                             const char* device, const char* mode) {
  if (!goPilot.Driver[0] || goDriverFromTable || (device && *device)) ChooseDisplay(device, mode);

  // The mission's description as the launchers hand it over.
  static char dll[256], mis[256];
  std::strncpy(dll, library ? library : "", sizeof dll - 1);
  std::strncpy(mis, missionFile ? missionFile : "", sizeof mis - 1);
  static GoMissionInfo mission{};
  mission = GoMissionInfo{};
  mission.DLLFile = dll;
  mission.MISFile = mis;
  mission.MissionNumber = number;
  mission.WaypointCount = 11;

  goReturnScreen = GO_SCREEN_TRAINING;
  while (ShowCursor(FALSE) >= 0) {
  }
  goSetScreen(GO_SCREEN_LOADING);
  goScreenTransition(GO_SCREEN_LOADING);
  // No weapons screen comes before this flight: the jet carries the
  // standard loadout of the training flights, chosen here.
  const ArmamentConfiguration loadout = goStandardLoadout();
  goSetFlightLoadout(&loadout);
  goSetFlightTimeCounter(nullptr);
  if (!goStartGame(window, &mission, 0, 0, 0, 0, 1, 0)) {
    goTrace("goFlyFromCommandLine", 0);
    return 0;
  }
  goBeginFlight(window, 1, 0, nullptr, nullptr, 0);
  goEndTimerStarted = 0;
  goFrameClock = GetTickCount() - static_cast<uint32_t>(_iNetwork_InitialiseLocalPlayer());
  SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(goFlightWindowProc));
  goTrace("goFlyFromCommandLine", 1);
  return 1;
}
