// Lists the render devices of the program's folder as the game's device
// enumeration finds them: each device's name, then its display modes in the
// device's order, one a line.
#include <cstdio>

#include "engine/loader/loader.h"
#include "pel/pel.h"
#include "engine/objects/startup.h"

int main() {
  _mvInitialiseTheThreeDeeLibrary();
  int devices = 0;
  _pelResetGetNextDevice();
  while (pelDeviceRecord* device = _pelGetNextDevice(nullptr)) {
    std::printf("%s (%s)\n", device->header.name ? device->header.name : "", device->fileName);
    for (const pelDisplayMode* mode = device->header.modes; mode; mode = mode->next)
      std::printf("  %s\n", mode->name ? mode->name : "");
    pelCloseDevice(device);
    ++devices;
  }
  if (!devices) std::printf("No render devices found.\n");
  _pelRestoreAll();
  return devices ? 0 : 1;
}
