// User notifications: the ring of the last ten lines, the typewriter reveal
// and the drawing with word wrap.
#include "engine/view/overlay/notify.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/objects/start_services.h"
#include "engine/sound/sound_neighbours.h"
#include "engine/view/overlay/overlay_neighbours.h"
#include "pel/display/screen.h"

namespace {

using usernotify::ENTRY_BYTES;
using usernotify::MAX_TEXT;
using usernotify::RING_ENTRIES;

usernotify::Ring g_ring = {{}, -1, 0, 0};
// The row below the lines the last draw put on the screen; 0 when it drew none.
int32_t g_linesBottom = 0;

int32_t Width(const GVFont* font, const char* text, size_t length) {
  return GVText_Width_(font, std::string(text, length).c_str());
}

// The block cursor: 8 pixels wide and a font height tall.
void DrawBlock(pelSurface* surface, int32_t left, int32_t top, int32_t height, uint32_t colour) {
  if (!surface->surfLock) return;
  const uint32_t pixel = gvtext::ColourToPixel(surface, colour);
  const int32_t width = gvtext::SurfaceWidth(surface), screenHeight = gvtext::SurfaceHeight(surface);
  surface->surfLock(surface);
  for (int32_t y = std::max(top, 0); y < std::min(top + height, screenHeight); ++y)
    for (int32_t x = std::max(left, 0); x < std::min(left + 8, width); ++x) PELPLOT(pixel, x, y);
  if (surface->surfUnlock) surface->surfUnlock(surface);
}

}  // namespace

namespace usernotify {

const Ring& Current() { return g_ring; }
void ResetForTesting() { g_ring = {{}, -1, 0, 0}; }

}  // namespace usernotify

extern "C" {

void UserNotify_Init_(void) {
  for (auto& entry : g_ring.entries) entry[0] = entry[1] = 0;
  g_ring.count = 0;
  g_ring.revealTime = 0;
  g_ring.first = 0;
  notifysound::Create();
}

void UserNotify_ReleaseSound_(void) { notifysound::Release(); }

void UserNotify_AddMessage_(int32_t mode, const char* text) {
  if (!text || g_ring.first < 0) {
    UserNotify_Init_();
    return;
  }
  const size_t n = std::min<size_t>(std::strlen(text), MAX_TEXT);
  int32_t index = 0;
  if (g_ring.count == 0) {
    g_ring.count = 1;
  } else {
    index = (g_ring.first + g_ring.count) % RING_ENTRIES;
    if (index == g_ring.first) g_ring.first = (g_ring.first + 1) % RING_ENTRIES;  // full: the oldest goes
    else ++g_ring.count;
  }
  uint8_t* entry = g_ring.entries[index];
  entry[0] = mode == 0 ? 0 : static_cast<uint8_t>(n);
  if (mode != 0) notifysound::Play();
  std::memcpy(entry + 1, text, n);
  entry[n + 1] = 0;
}

void UserNotify_AddEnumeratedMessage_(int32_t mode, int32_t id) {
  if (const char* text = stGetMessageString_(id)) UserNotify_AddMessage_(mode, text);
}

const char* p_UserNotify_LatestMessage_(void) {
  if (g_ring.first < 0 || g_ring.count == 0) return nullptr;
  return reinterpret_cast<const char*>(g_ring.entries[(g_ring.first + g_ring.count - 1) % RING_ENTRIES] + 1);
}

int32_t UserNotify_DrawWrapped_(pelSurface* surface, const GVFont* font, int32_t x, int32_t y, uint32_t colour,
                                const char* text) {
  const int32_t screenWidth = gvtext::SurfaceWidth(surface);
  if (!surface || !font || !text || screenWidth <= 0) return y;
  const auto limit = static_cast<int32_t>(0.8 * screenWidth);
  int32_t lineTop = y, last = y;
  for (const char* line = text; *line;) {
    const size_t rest = std::strlen(line);
    // Whole words, each with the blank behind it, while the line up to the
    // end of the word stays narrower than the limit.
    size_t taken = 0;
    while (taken < rest) {
      size_t end = taken;
      while (end < rest && line[end] != ' ') ++end;
      if (Width(font, line, end) >= limit) break;
      taken = end < rest ? end + 1 : end;
    }
    // A first word that alone reaches the limit is cut at the character that
    // reaches it, so that even a line of one long word moves on.
    if (taken == 0) {
      taken = 1;
      while (taken < rest && Width(font, line, taken + 1) < limit) ++taken;
    }
    GVText_Draw_(surface, nullptr, font, 0, x, lineTop, colour, std::string(line, taken).c_str());
    last = lineTop;
    lineTop += font->height + 2;
    line += taken;
  }
  return last;
}

void UserNotify_Draw_(pelSurface* surface, uint32_t colour, uint32_t milliseconds) {
  g_linesBottom = 0;
  if (!surface) return;
  if (g_ring.first < 0) UserNotify_Init_();
  if (g_ring.count == 0) return;
  g_ring.revealTime += milliseconds;
  uint32_t budget = g_ring.revealTime / 100;
  g_ring.revealTime -= 100 * budget;

  const GVFont* font = gvtext::SurfaceWidth(surface) > 640 ? &GVFont_Large : &GVFont_Small;
  const int32_t x = 10;
  int32_t y = 10;
  for (int32_t i = 0; i < g_ring.count; ++i) {
    uint8_t* entry = g_ring.entries[(g_ring.first + i) % RING_ENTRIES];
    const char* text = reinterpret_cast<const char*>(entry + 1);
    const size_t length = std::strlen(text);
    if (entry[0] >= length) {
      y = UserNotify_DrawWrapped_(surface, font, x, y, colour, text);
    } else {
      const uint32_t remaining = static_cast<uint32_t>(length - entry[0]);
      if (remaining < budget) {
        entry[0] = static_cast<uint8_t>(length);
        budget -= remaining;
        GVText_Draw_(surface, nullptr, font, 0, x, y, colour, text);
      } else {
        // Newer pending lines reveal as many characters again this frame.
        entry[0] = static_cast<uint8_t>(entry[0] + budget);
        const std::string shown(text, entry[0]);
        GVText_Draw_(surface, nullptr, font, 0, x, y, colour, shown.c_str());
        DrawBlock(surface, x + font->gap + GVText_Width_(font, shown.c_str()), y, font->height, colour);
      }
    }
    y += font->height + 2;
  }
  g_linesBottom = y - 2;
}

int32_t UserNotify_LinesBottom_(void) { return g_linesBottom; }

}  // extern "C"
