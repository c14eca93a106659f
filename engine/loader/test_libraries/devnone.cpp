// A plug-in for the loader's tests that offers no device at all.
#include "devices/devices.h"

extern "C" __attribute__((visibility("default"))) uintptr_t _GetInfo(pelDeviceRecord*, int32_t) { return 1; }
