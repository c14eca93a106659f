// A plug-in for the loader's tests that describes one device but cannot open
// it: it exports no _Init. Asked for its next number it answers with the
// record without describing it, which the loader must take as the end.
#include "devices/framework/framework.h"

extern "C" __attribute__((visibility("default"))) uintptr_t _GetInfo(pelDeviceRecord* record, int32_t subIndex) {
  if (!record->header.libraryTable || subIndex > 1) return 1;
  if (subIndex == 0) {
    record->header.name = dev::FormatText(record->header.libraryTable, "Without Init");
    record->header.flags = DEV_FLAG_DEVICE;
  }
  return reinterpret_cast<uintptr_t>(record);
}
