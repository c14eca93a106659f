/*
 * These helpers serve the widget types with hit testing, redrawing, box and picture drawing, and
 * fixed-size text buffers. The redraw helpers have the screen draw an area into the back surface,
 * and goUpdate then presents it. The box and picture helpers paint straight into goWorkSurface, so
 * they belong inside a widget's draw step. The pointer position comes from the shared goMouse.
 */
#include "frontend/widgets/go_widget_support.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "frontend/shell/go_display.h"
#include "frontend/shell/go_memory.h"
#include "frontend/shell/go_neighbours.h"
#include "frontend/shell/go_pictures.h"

bool goPointerInside(const RECT& r) {
  return r.left < goMouse.x && goMouse.x < r.right && r.top < goMouse.y && goMouse.y < r.bottom;
}

void goRedrawArea(const GoWidget* widget, const RECT& area) {
  goDrawWidget(widget->screen, goBackSurface, &area);
}

void goRedrawAreaAndPresent(const GoWidget* widget, const RECT& area) {
  goRedrawArea(widget, area);
  goUpdate();
}

void goSendCommand(HWND window, GoWidget* widget, intptr_t q) {
  if (widget->screen && widget->screen->handler)
    widget->screen->handler(window, GO_MSG_COMMAND, reinterpret_cast<intptr_t>(widget), q);
}

namespace {

const uint32_t* Plain(const GoWidget* widget) {
  return widget->screen && widget->screen->background ? widget->screen->background->plain : nullptr;
}

// The clipped rectangle and its own corner go to the blit together, which keeps the picture
// aligned with the screen. A screen without a plain picture draws nothing here.
void Background(const GoWidget* widget, const RECT& area, uint32_t factor) {
  const uint32_t* plain = Plain(widget);
  if (!plain || area.left >= area.right || area.top >= area.bottom) return;
  // Outside the display there is no picture to show.
  RECT r = area;
  const RECT display{0, 0, GO_DISPLAY_WIDTH, GO_DISPLAY_HEIGHT};
  goClipRect(&r, &display);
  if (r.left >= r.right || r.top >= r.bottom) return;
  goBlitPicture(goWorkSurface, plain, nullptr, &r, r.left, r.top, factor);
}

}  // namespace

void goDrawDarkBox(const GoWidget* widget, const RECT& area) {
  // With an area from 10 to 20, the frame lies on pixels 8 and 21 and the darkening covers 9 to
  // 20, just inside it.
  RECT frame{area.left - 2, area.top - 2, area.right + 2, area.bottom + 2};
  goFrameRect(&frame, GO_BLACK, GO_BLACK);
  Background(widget, {area.left - 1, area.top - 1, area.right + 1, area.bottom + 1}, GO_DARKEN_95);
}

void goDrawPlainBackground(const GoWidget* widget, const RECT& area) { Background(widget, area, GO_COPY); }

void goDrawStylePicture(const uint32_t* picture, const uint32_t* mask, int32_t pictureWidth, int32_t pictureHeight,
                        int32_t x, int32_t y, int32_t width, int32_t height) {
  if (!picture && !mask) return;
  if (width >= pictureWidth && height >= pictureHeight) {
    goDrawMaskedPicture(goWorkSurface, picture, mask, x, y, pictureWidth, pictureHeight);
    return;
  }
  // A smaller area shows the picture's top-left part: copy it out with rows of
  // the area's width.
  const int32_t w = std::clamp(width, 0, pictureWidth), h = std::clamp(height, 0, pictureHeight);
  // The clamp turns negative sizes into 0, so only positive sizes reach the size_t casts below.
  if (w == 0 || h == 0) return;
  std::vector<uint32_t> part[2];
  const uint32_t* source[2] = {picture, mask};
  for (int i = 0; i < 2; ++i) {
    if (!source[i]) continue;
    part[i].resize(static_cast<size_t>(w) * h);
    // Source rows are pictureWidth apart and copied rows w apart. A 12 x 12 picture in an 8 x 20
    // area gives w 8 and h 12, so row 1 goes from pixel 12 to pixel 8.
    for (int32_t row = 0; row < h; ++row)
      std::memcpy(&part[i][static_cast<size_t>(row) * w], source[i] + static_cast<size_t>(row) * pictureWidth,
                  static_cast<size_t>(w) * 4);
  }
  goDrawMaskedPicture(goWorkSurface, picture ? part[0].data() : nullptr, mask ? part[1].data() : nullptr, x, y, w, h);
}

void goCopyToBuffer(char* buffer, const char* text) {
  if (!buffer) return;
  if (!text) {
    buffer[0] = '\0';
    return;
  }
  size_t n = 0;
  while (n < GO_TEXT_BUFFER - 1 && text[n]) ++n;
  // The length is found before anything is written, and memmove allows the text to overlap the
  // buffer or be the buffer itself.
  std::memmove(buffer, text, n);
  buffer[n] = '\0';
}

char* goNewTextBuffer() { return static_cast<char*>(goAlloc(GO_TEXT_BUFFER)); }

int32_t goCellHeight(GoFont* font) {
  int32_t h = 0;
  return goFontCellSize(font, nullptr, &h) ? h : 0;
}
