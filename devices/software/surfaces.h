// Making the software device's surfaces: the flip chain of the full-screen
// frame surface, the windowed placeholder, memory and window surfaces, and
// textures. Each new surface is linked into its device's list.
#pragma once

#include "devices/software/software.h"

namespace soft {

// A zeroed surface record of the device: its private state (the plug-in's
// word count), one owned block, tint off, the target kept.
pelSurface* NewRecord(pelDeviceRecord* d, uint32_t flags, void* target, bool directDraw);
// A record around a DirectDraw surface with its pixel format from the
// surface's description and the frame surface's operations (all sixteen, or
// the first nine of a flip chain's front and back records); it takes over
// the surface.
pelSurface* WrapDirectDraw(pelDeviceRecord* d, IDirectDrawSurface* dds, uint32_t caps, bool all);
// The full-screen frame surface with its front and back records; null when
// the display gives no primary surface.
pelSurface* BuildFlipChain(pelDeviceRecord* d);
// The frame surface while windowed: no pixels, not to be drawn into.
pelSurface* NewWindowedPlaceholder(pelDeviceRecord* d);
// A surface whose size and pixels the caller sets.
pelSurface* NewMemorySurface(pelDeviceRecord* d, void* target);
// A surface of the window's client size (width rounded up to 16), cleared.
pelSurface* NewWindowSurface(pelDeviceRecord* d, HWND window);
// The texture record of a texture pixel block, made on first request.
pelSurface* GetTexture(pelDeviceRecord* d, void* block);

}  // namespace soft
