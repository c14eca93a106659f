// The 2D overlay of a game view, drawn onto the finished frame before it is
// presented: notification lines, the speed and altitude readouts, the pause
// and screenshot notices, the open box, the mouse cursor and the debug pages.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "devices/devices.h"
#include "engine/view/overlay/game_debug_pages.h"
#include "engine/view/overlay/notify.h"
#include "engine/view/game_frame_internal.h"
#include "pel/io/text.h"

namespace {

constexpr int32_t kPauseMessage = 154;
constexpr size_t kPauseTextLimit = 63;
constexpr int32_t kSavedNoticeMs = 2000;
constexpr int32_t kBigGlyph = 12;
constexpr int32_t kPauseTextRow = 78;
constexpr int32_t kPauseTextGap = 4;

int32_t SurfaceWidth(const pelSurface* surface) {
  return surface->header.modes ? static_cast<int32_t>(surface->header.modes->width) : 0;
}

// Prints a line with the library's 12 x 24 font into the locked surface.
void PrintBig(pelSurface* surface, const char* text, int32_t x, int32_t y) {
  surface->surfLock(surface);
  _pelPrint(&_pelFont12x24, 0, x, y, text);
  surface->surfUnlock(surface);
}

// The colour of the notification lines and the readouts as a pixel value of
// the surface. At 8 bits per pixel the colour word's low byte alone would be
// taken as a palette index (the red of 0xFFFF0000 showing as entry 0), so
// the colour is converted to the palette's nearest entry there, as the
// menus convert theirs; at 32 bits it is the pixel as it stands.
uint32_t MessagePixel(const GameView* view, pelSurface* surface) {
  return gameframe::ColourToPixel(surface, view->messageColour);
}

void DrawSpeedAndAltitude(const GameView* view, pelSurface* surface) {
  const Camera* camera = view->camera;
  if (camera->targetId != GameView_LocalPlayerId || gameframe::InCockpit(view)) return;
  PlayerData* player = p_PlayerCommon_PlayerData_(GameView_LocalPlayerId);
  if (!player || iPlayerCommon_FlightModelType_(player) != 0) return;
  if (camera->mode != CAMERA_ORBIT && camera->mode != CAMERA_CHASE && camera->mode != CAMERA_TRAIL) return;

  const int32_t width = SurfaceWidth(surface);
  const GVFont* font = width > 640 ? &GVFont_Large : &GVFont_Small;
  const int32_t x = width - 4 * GVText_Width_(font, "W");
  char text[32];
  std::snprintf(text, sizeof text, "%d kts", static_cast<int32_t>(fPlayerCommon_Airspeed_(player)));
  GVText_Draw_(surface, nullptr, font, GVTEXT_RIGHT, x, font->height, MessagePixel(view, surface), text);
  std::snprintf(text, sizeof text, "%d ft", static_cast<int32_t>(fPlayerCommon_Altitude_(player)));
  GVText_Draw_(surface, nullptr, font, GVTEXT_RIGHT, x, 2 * font->height, MessagePixel(view, surface), text);
}

void DrawPauseText(const GameView* view, pelSurface* surface) {
  if (view->state != 1) return;
  const char* message = stGetMessageString_(kPauseMessage);
  if (!message || std::strlen(message) >= kPauseTextLimit) return;
  char text[kPauseTextLimit];
  std::strcpy(text, message);
  for (char* c = text; *c; ++c)
    if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 'a' + 'A');
  const auto length = static_cast<int32_t>(std::strlen(text));
  // At its row unless the notification lines reach down to it (a lesson's
  // block of ten lines does): then just below them, never over them.
  const int32_t y = std::max(kPauseTextRow, UserNotify_LinesBottom_() + kPauseTextGap);
  PrintBig(surface, text, (SurfaceWidth(surface) - kBigGlyph * length) / 2, y);
}

void DrawScreenshotNotice(GameView* view, pelSurface* surface) {
  if (view->requests & 1) {
    // 8-bit frames are never saved.
    if (rendererBitsPerPixel > 8) {
      surface->surfLock(surface);
      rendererSaveScreenshot_(nullptr);
      surface->surfUnlock(surface);
      view->savedNoticeTime = kSavedNoticeMs;
    }
    view->requests &= static_cast<uint8_t>(~1u);
  }
  if (view->savedNoticeTime > 0) {
    view->savedNoticeTime -= static_cast<int32_t>(view->frameDelta);
    PrintBig(surface, "SAVED SCREEN", SurfaceWidth(surface) / 2 - 72, 50);
  }
}

}  // namespace

extern "C" void GameView_DrawOverlay_(GameView* view) {
  pelSurface* surface = view->camera->surface;
  UserNotify_Draw_(surface, MessagePixel(view, surface), view->frameDelta);
  DrawSpeedAndAltitude(view, surface);
  DrawPauseText(view, surface);
  UserNotify_DrawMenu_(surface, view->frameDelta);
  GVCursor_Draw_(surface);
  DrawScreenshotNotice(view, surface);
  gamedebug::DrawPage(view, surface);
}
