// Drawing of the in-flight boxes and of the restart progress box. The
// layouts follow the surface's size and the font's height; the boxes store
// their buttons' and rows' rectangles for the mouse as they draw them.
#include <algorithm>

#include "engine/loader/loader.h"
#include "engine/view/overlay/menus_internal.h"
#include "engine/view/overlay/overlay_2d.h"
#include "engine/view/overlay/overlay_text.h"

namespace {

using usermenu::kBlack;
using usermenu::kBlue;
using usermenu::kGrey;
using usermenu::kWhite;

// The measures the boxes are built from: surface size, font, font height, and the width of a "W"
// as side padding.
struct Layout {
  int32_t w, h;
  const GVFont* font;
  int32_t fh, pad;
};

Layout LayoutOf(const pelSurface* surface) {
  Layout l;
  l.w = gvtext::SurfaceWidth(surface);
  l.h = gvtext::SurfaceHeight(surface);
  // The large font starts at a width of exactly 640.
  l.font = l.w >= 640 ? &GVFont_Large : &GVFont_Small;
  l.fh = l.font->height;
  l.pad = GVText_Width_(l.font, "W");
  return l;
}

// Grey with white top and left edges, black bottom and right.
void RaisedBox(pelSurface* s, const RECT& r) { GV2D_FilledFrame_(s, &r, kGrey, kBlack, kWhite); }
// Blue with black top and left edges, white bottom and right.
void SunkenButton(pelSurface* s, const RECT& r) { GV2D_FilledFrame_(s, &r, kBlue, kWhite, kBlack); }
// Draws the edges alone, so the grey of the panel shows through, whereas a sunken button is
// filled.
void RaisedFrame(pelSurface* s, const RECT& r) { GV2D_Frame_(s, &r, kBlack, kWhite); }
// A black rectangle one pixel outside a button.
void FocusMark(pelSurface* s, const RECT& r) {
  const RECT outside{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1};
  GV2D_Outline_(s, &outside, kBlack);
}

// Called with the very rectangle that is drawn, so the mouse area follows any change of surface
// size or font.
void Store(MouseBinding& binding, const RECT& r) {
  binding.left = r.left;
  binding.top = r.top;
  binding.right = r.right;
  binding.bottom = r.bottom;
}

int32_t CentreX(const RECT& r) { return (r.left + r.right) >> 1; }
int32_t CentreY(const RECT& r) { return (r.top + r.bottom) >> 1; }

}  // namespace

namespace usermenu {

void DrawQuestionBox(pelSurface* s) {
  const Menu& m = Mutable();
  const Layout l = LayoutOf(s);
  RECT button;
  const int32_t bw = GVText_Width_(l.font, m.texts[1]) + 2 * l.pad;
  // Keeps at least 10 pixels free on either side, however long the text. The right edge mirrors
  // the left: a width of 640 and a button of 100 give 270 and 370.
  button.left = std::max((l.w - bw) / 2, 10);
  button.right = l.w - button.left;
  button.top = l.h / 2 + l.fh;
  button.bottom = button.top + 2 * l.fh;
  Store(QuestionBoxMouseBindings[0], button);

  RECT panel;
  const int32_t pw = GVText_Width_(l.font, m.texts[0]) + 2 * l.pad;
  panel.left = std::max((l.w - pw) / 2, 0);
  // The panel reaches at least 5 pixels beyond the button on both sides. As the button starts at
  // 10 or more, the panel still begins on the surface.
  if (button.left - 5 < panel.left) panel.left = button.left - 5;
  panel.right = l.w - panel.left;
  // With a height of 480 and a font height of 16, the panel runs from 192 to 304, the question
  // stands at 208 and the button takes 256 to 288.
  panel.top = l.h / 2 - 3 * l.fh;
  panel.bottom = button.bottom + l.fh;
  RaisedBox(s, panel);
  GVText_Draw_(s, &panel, l.font, GVTEXT_CENTRE, l.w / 2, panel.top + l.fh, m.blackPixel, m.texts[0]);

  if (m.pressedA) SunkenButton(s, button);
  else RaisedFrame(s, button);
  GVText_Draw_(s, &button, l.font, GVTEXT_CENTRE | GVTEXT_VCENTRE, CentreX(button), CentreY(button), m.blackPixel,
               m.texts[1]);
}

void DrawTextEntry(pelSurface* s) {
  const Menu& m = Mutable();
  const Layout l = LayoutOf(s);
  // A third of the surface, or more when the title needs it.
  const int32_t pw = std::max(l.w / 3, GVText_Width_(l.font, m.texts[0]) + 10);
  RECT panel;
  panel.left = (l.w - pw) / 2;
  panel.right = panel.left + pw;
  // Nine font heights, centred. For a height of 480 and a font of 16 the panel is 168 to 312, the
  // title at 192, the text field 224 to 248 and the buttons 272 to 304.
  panel.top = (l.h - 9 * l.fh) / 2;
  panel.bottom = panel.top + 9 * l.fh;
  RaisedBox(s, panel);

  RECT field{panel.left + pw / 64, panel.top + (7 * l.fh) / 2, panel.right - pw / 64, panel.top + 5 * l.fh};
  Store(TextEntryMouseBindings[2], field);
  RaisedFrame(s, field);
  // A second frame one pixel further in, with the two colours swapped, gives the field a raised
  // rim around a sunken inside.
  const RECT sunk{field.left + 1, field.top + 1, field.right - 1, field.bottom - 1};
  GV2D_Frame_(s, &sunk, kWhite, kBlack);

  // Half a button's width. In a panel of 240 each button is 80 wide and centred 60 from the
  // middle, which leaves 40 between them.
  const int32_t b = pw / 6;
  const int32_t centres[2] = {l.w / 2 - pw / 4, l.w / 2 + pw / 4};
  // The same i is the field number, the index of the mouse entry and, plus 1, that of the label,
  // so these orders must stay in step.
  for (int32_t i = 0; i < 2; ++i) {
    RECT button;
    button.left = centres[i] - b;
    button.right = button.left + 2 * b;
    button.bottom = panel.bottom - l.fh / 2;
    button.top = button.bottom - 2 * l.fh;
    Store(TextEntryMouseBindings[i], button);
    if (m.field == i) FocusMark(s, button);
    const bool pressed = i == 0 ? m.pressedA : m.pressedB;
    if (pressed) SunkenButton(s, button);
    else RaisedFrame(s, button);
    GVText_Draw_(s, nullptr, l.font, GVTEXT_CENTRE, centres[i], button.top + l.fh / 2,
                 pressed ? m.whitePixel : m.blackPixel, m.texts[1 + i]);
  }
  GVText_Draw_(s, nullptr, l.font, GVTEXT_CENTRE, l.w / 2, (l.h - 6 * l.fh) / 2, m.blackPixel, m.texts[0]);

  // The text ends 5 pixels into the field, or at its right when it is too
  // long, so that the end stays visible and the start is clipped.
  const RECT inner{field.left + 1, field.top + 1, field.right - 1, field.bottom - 1};
  const int32_t tw = GVText_Width_(l.font, m.buffer);
  // This is the text's right edge. In a field running from 200 to 300 inside, a text of 60 ends at
  // 265; one of 95 exceeds the limit of 90 and ends at 295.
  const int32_t x = tw <= (inner.right - inner.left) - 10 ? inner.left + 5 + tw : inner.right - 5;
  GVText_Draw_(s, &inner, l.font, GVTEXT_RIGHT, x, inner.top + 1, m.blackPixel, m.buffer);
  if (m.field == 2 && m.blinkPhase == 0) {
    // Two pixels wide and just after the text. Even when the text is too long it ends one pixel
    // short of the inner right edge.
    const RECT caret{x + 2, inner.top + 2, x + 4, inner.bottom - 2};
    GV2D_FillRect_(s, &caret, kBlack);
  }
}

void DrawItemMenu(pelSurface* s) {
  const Menu& m = Mutable();
  MenuItem* items = m.items;
  // The items are already detached while the menu's callback runs.
  if (!items) return;
  const Layout l = LayoutOf(s);
  const int32_t count = items[0].count, visible = items[0].visibleCount;
  int32_t widest = 0;
  for (int32_t i = 0; i < count; ++i)
    if (items[i].messageId != MENUITEM_HIDDEN) widest = std::max(widest, GVText_Width_(l.font, items[i].text));
  const int32_t pw = std::min(widest + 2 * l.pad, l.w);
  // A row takes the font height and 7 pixels, of which 3 are the gap to the next. With a font of
  // 16 and 4 visible items: rows of 23, a panel height of 4 * 23 + 6 = 98.
  const int32_t rh = l.fh + 7;
  const int32_t height = visible * rh + 6;
  RECT panel;
  panel.left = (l.w - pw) / 2;
  panel.right = l.w - 1 - panel.left;
  if (height <= l.h) {
    panel.top = (l.h - height) / 2;
    panel.bottom = l.h - 1 - panel.top;
  } else {
    // A menu taller than the surface is pinned to its top and bottom edges instead of being
    // centred, which would give a negative top.
    panel.top = 0;
    panel.bottom = l.h - 1;
  }
  RaisedBox(s, panel);

  int32_t rowTop = panel.top + 3;
  for (int32_t i = 0; i < count; ++i) {
    MenuItem& item = items[i];
    // A hidden item must not advance rowTop, since the panel's height counts the visible ones
    // alone.
    if (item.messageId == MENUITEM_HIDDEN) continue;
    const RECT row{panel.left + 4, rowTop, panel.right - 4, rowTop + rh - 3};
    item.left = row.left;
    item.top = row.top;
    item.right = row.right;
    item.bottom = row.bottom;
    // From here on the mouse functions accept the rectangle just written.
    item.flags |= MENUITEM_LAID_OUT;
    // A disabled item shows its text without a frame, and so without any mark of press or focus.
    if (item.flags & MENUITEM_ENABLED) {
      if (item.flags & MENUITEM_PRESSED) SunkenButton(s, row);
      else RaisedFrame(s, row);
      if (item.flags & MENUITEM_HIGHLIGHTED) FocusMark(s, row);
    }
    GVText_Draw_(s, &row, l.font, GVTEXT_CENTRE, l.w / 2, row.top + 3, m.blackPixel, item.text);
    rowTop += rh;
  }
}

}  // namespace usermenu

extern "C" void UserNotify_DrawRestartProgress_(int32_t percent) {
  pelDeviceRecord* device = _pelGetPresentDevice();
  pelSurface* s = device && device->getScreenSurface ? device->getScreenSurface(device, nullptr) : nullptr;
  if (!s) return;
  // Keeps the blue fill within the bar for values below 0 or above 100.
  const int32_t p = std::clamp(percent, 0, 100);
  const int32_t w = gvtext::SurfaceWidth(s), h = gvtext::SurfaceHeight(s);
  // Serves as the panel's left edge and its width alike: a third of the surface puts the panel in
  // the middle third.
  int32_t bw = w / 3;
  const GVFont* font = &GVFont_Large;
  const char* text = stGetMessageString_(122);
  if (text && GVText_Width_(font, text) + 10 > bw) {
    font = &GVFont_Small;
    if (GVText_Width_(font, text) + 10 > bw) bw = GVText_Width_(font, text) + 10;
  }
  const int32_t fh = font->height, a = fh + fh / 2, m = h / 64;
  // With a height of 480 and a font height of 16, a is 24 and m is 7: the panel runs from 186 to
  // 259, the text stands at 193 and the bar takes 228 to 252.
  const RECT panel{bw, h / 2 - a - 2 * m - fh, 2 * bw, (h + a) / 2 + m};
  RaisedBox(s, panel);
  const RECT bar{bw + m, (h - a) / 2, 2 * bw - m, (h + a) / 2};
  RaisedFrame(s, bar);
  // Multiplied before dividing, as p / 100 alone would be 0 for anything below 100. A bar 200 wide
  // has 198 inside its edges, so 50 percent fills 99.
  const RECT fill{bar.left + 1, bar.top + 1, bar.left + 1 + p * (bar.right - bar.left - 2) / 100, bar.bottom - 1};
  GV2D_FillRect_(s, &fill, kBlue);
  GVText_Draw_(s, nullptr, font, GVTEXT_CENTRE, w / 2, h / 2 - a - m - fh, gvtext::ColourToPixel(s, kBlack), text);
  // The frame loop does not run during a restart: shown at once.
  if (s->surfPresent) s->surfPresent(s, 0);
}
