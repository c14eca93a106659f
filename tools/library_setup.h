// Sets the 3D library up as the engine does, for the tools and demos that
// draw with it, and opens their render device.
#pragma once

#include <cstdint>
#include <string>

#include "devices/devices.h"

namespace qortool {

// The engine's set-up of the library at the given depth.
void SetUpLibrary(int32_t bitsPerPixel);

// Opens the render device of the program's folder whose plug-in file has
// this name for the window; the others found on the way are closed. Null
// when there is none or it refuses (the reason printed after the program's
// name).
pelDeviceRecord* OpenDevice(const std::string& file, HWND window, const char* program);

}  // namespace qortool
