// Sets the 3D library up as the engine does, for the tools and demos that
// draw with it: the window system's entry points, the host's memory
// functions and default file callbacks, the pixel depth and the renderer.
#pragma once

#include <cstdint>

namespace qortool {

// Hands the platform layer's entry points to the library in their fixed order.
void InstallSystemFunctions();

void SetUpLibrary(int32_t bitsPerPixel);

}  // namespace qortool
