// Opens the headless test device of the output folder, closing every other
// device found on the way; null when it is missing or refuses.
#pragma once

#include <string>

#include "engine/loader/loader.h"

namespace qortest {

inline pelDeviceRecord* OpenTestDevice() {
  pelDeviceRecord* device = nullptr;
  _pelResetGetNextDevice();
  while (pelDeviceRecord* r = _pelGetNextDevice(nullptr)) {
    if (!device && std::string(r->fileName) == "devtest.so" && r->header.modes) device = r;
    else pelCloseDevice(r);
  }
  if (device && pelOpenDevice(device, nullptr)) {
    pelCloseDevice(device);
    return nullptr;
  }
  return device;
}

}  // namespace qortest
