// Sets the 3D library up as the engine does, for the tools and demos that
// draw with it: the window system's entry points, the host's memory
// functions and default file callbacks, the pixel depth and the renderer.
#pragma once

#include <cstdint>
#include <string>

#include "devices/devices.h"

namespace qortool {

// Hands the platform layer's entry points to the library in their fixed order.
void InstallSystemFunctions();

void SetUpLibrary(int32_t bitsPerPixel);

// Opens the render device of the program's folder whose plug-in file has
// this name for the window; the others found on the way are closed. Null
// when there is none or it refuses (the reason printed after the program's
// name).
pelDeviceRecord* OpenDevice(const std::string& file, HWND window, const char* program);

}  // namespace qortool
