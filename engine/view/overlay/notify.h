// User notifications: the last ten lines of text shown at the top left of the
// in-flight view (radio messages, objective notices, chat lines, object
// descriptions), typed out behind a block cursor or shown at once with a
// sound.
#pragma once

#include <cstdint>

#include "devices/devices.h"
#include "engine/view/overlay/overlay_text.h"
#include "pel/pel_api.h"

extern "C" {

// mode 0 types the line out at ten characters a second; any other mode shows
// it at once with the notification sound. A null text empties the ring.
PEL_API void UserNotify_AddMessage_(int32_t mode, const char* text);
// The message table's text of the id, added as above; an id without text adds nothing.
PEL_API void UserNotify_AddEnumeratedMessage_(int32_t mode, int32_t id);
// Draws the lines, revealing typed-out ones by the elapsed milliseconds.
// colour is handed to the text drawing as a pixel value.
void UserNotify_Draw_(pelSurface* surface, uint32_t colour, uint32_t milliseconds);
// The row just below the lines the last UserNotify_Draw_ drew, 0 when it
// drew none: what is printed over the frame after them keeps clear of them.
int32_t UserNotify_LinesBottom_(void);
// Draws text word-wrapped at 0.8 x the surface's width, lines font height + 2
// apart, the first with its top at y; returns the top of the last line.
int32_t UserNotify_DrawWrapped_(pelSurface* surface, const GVFont* font, int32_t x, int32_t y, uint32_t colour,
                                const char* text);
// The newest line, or null when the ring is empty or not initialised.
const char* p_UserNotify_LatestMessage_(void);
void UserNotify_Init_(void);
void UserNotify_ReleaseSound_(void);

}  // extern "C"

namespace usernotify {

constexpr int32_t RING_ENTRIES = 10;
constexpr int32_t ENTRY_BYTES = 256;
constexpr int32_t MAX_TEXT = ENTRY_BYTES - 2;

// The ring as the module keeps it: entry byte 0 is the number of characters
// revealed, bytes 1.. the text.
struct Ring {
  uint8_t entries[RING_ENTRIES][ENTRY_BYTES];
  int32_t first;   // the oldest entry; -1 until initialised
  int32_t count;
  uint32_t revealTime;  // milliseconds not yet turned into characters
};
const Ring& Current();
// Back to the state at program start: not initialised.
void ResetForTesting();

}  // namespace usernotify
