// Shared parts of the headless test device.
#pragma once

#include <string>

#include "devices/framework/framework.h"

namespace testdev {

// Words of the device's private state.
enum DeviceWord : uint32_t { PALETTE, WINDOW, FULL_SCREEN, PIXEL_FORMAT, SAVED_PIXEL_FORMAT, DEVICE_WORDS };

// Words of a surface's private state.
enum SurfaceWord : uint32_t { TINT, CLEAR_COLOUR, TARGET, FILL_COLOUR, BLEND_COLOUR, OPTION, FRAMES, SURFACE_WORDS };
// Blocks a surface owns: its memory-screen record, its pixels, its depth buffer.
enum SurfaceBlock : uint32_t { SCREEN_RECORD, PIXELS, DEPTH, SURFACE_BLOCKS };

void Note(const std::string& line);
std::string Hex(uintptr_t value);

// A new surface of the device, linked into its list: pixel format a copy of
// format (zeroed when null), pixels allocated for that format unless given.
pelSurface* NewSurface(pelDeviceRecord* device, uint32_t flags, const pelDisplayMode* format, void* pixels,
                       void* target);
int32_t ReleaseSurface(void* surface);

}  // namespace testdev
