// The services the overlay's text, cursor, notifications and boxes call in
// the modules around them: the renderer's pixel depth and colours (defined
// by the renderer, engine/view/render: renderer_settings.cpp and
// sun_flare.cpp), the input layers of the active game view (input_handler.h)
// and the notification sound.
#pragma once

#include <cstdint>

#include "engine/objects/message_table.h"
#include "engine/view/input/input_handler.h"
#include "pel/pel_api.h"

extern "C" {

// Renderer: its frame-buffer depth (8 or 32) and the pixel value of a colour
// at that depth.
extern int32_t rendererBitsPerPixel;
uint32_t rendererColourToPixel_(int32_t red, int32_t green, int32_t blue);

}  // extern "C"

// The notification sound: a duplicate of the typing-tick sound class with its
// 3D processing off, panned to the left; silent while there is no sound.
namespace notifysound {

void Create();
void Play();
void Release();

}  // namespace notifysound
