// Bitmap fonts: cell sizes from the marker pixels, measuring, drawing with
// alignment, word wrap and markup, and the line helpers of scrolling texts.
#include "frontend/shell/go_fonts.h"

#include <algorithm>

#include "frontend/shell/go_display.h"
#include "frontend/shell/go_memory.h"
#include "frontend/shell/go_neighbours.h"
#include "frontend/shell/go_pictures.h"

namespace {

constexpr int32_t kSpaceAdvance = 4;
constexpr int32_t kFirstGlyph = 33;
constexpr int32_t kColourCodeLength = 10;  // "[C" and eight hexadecimal digits

bool Measured(GoFont* font) {
  int32_t w = 0, h = 0;
  return font && goFontCellSize(font, &w, &h) && w > 0;
}

// The first pixel of the glyph of code c, or none when the font has no glyph
// for it.
const uint32_t* Glyph(const GoFont* font, uint8_t c) {
  if (c < kFirstGlyph) return nullptr;
  const uint64_t cell = uint64_t{static_cast<uint32_t>(font->cellWidth)} * static_cast<uint32_t>(font->cellHeight);
  const uint64_t start = (c - kFirstGlyph) * cell;
  if (start + cell > font->pixelCount) return nullptr;
  return font->pixels + start;
}

// Pixels before the first marker of the glyph's first row; -1 without glyph.
int32_t GlyphWidth(const GoFont* font, uint8_t c) {
  const uint32_t* g = Glyph(font, c);
  if (!g) return -1;
  int32_t w = 0;
  while (w < font->cellWidth && g[w] != GO_FONT_MARKER) ++w;
  return w;
}

// The advance of a drawn character in the measure: its width + 1, one more
// when bold; nothing for a code without a glyph.
int32_t Advance(const GoFont* font, uint8_t c, int32_t state) {
  const int32_t w = GlyphWidth(font, c);
  return w < 0 ? 0 : w + 1 + ((state & GO_MARKUP_BOLD) ? 1 : 0);
}

// Characters left before end (none: the terminating zero), at most n.
const char* SkipUpTo(const char* p, const char* end, int32_t n) {
  for (; n > 0 && *p && p != end; --n) ++p;
  return p;
}

bool IsWordEnd(char c) { return c == '\0' || c == ' ' || c == '\n'; }

const char* WordEnd(const char* p) {
  while (!IsWordEnd(*p)) ++p;
  return p;
}

uint32_t ReadHex(const char* p, const char* end) {
  uint32_t v = 0;
  for (int i = 0; i < 8 && p != end && *p; ++i, ++p) {
    const char c = *p;
    uint32_t d;
    if (c >= '0' && c <= '9') d = static_cast<uint32_t>(c - '0');
    else if (c >= 'a' && c <= 'f') d = static_cast<uint32_t>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') d = static_cast<uint32_t>(c - 'A' + 10);
    else break;
    v = v << 4 | d;
  }
  return v;
}

// The width of the text from p up to end (none: the first line break or the
// terminating zero), starting in the markup state given.
int32_t Measure(const char* p, const char* end, GoFont* font, int32_t state) {
  const int32_t halfCell = font->cellHeight / 2;
  int32_t w = (state & GO_MARKUP_BOLD) ? 1 : 0;
  if (state & GO_MARKUP_ITALIC) w += halfCell;
  while (*p && *p != '\n' && p != end) {
    const auto c = static_cast<uint8_t>(*p);
    if (c == ' ') {
      w += kSpaceAdvance;
      ++p;
      continue;
    }
    if (c != '[') {
      w += Advance(font, c, state);
      ++p;
      continue;
    }
    const char n = p + 1 == end ? '\0' : p[1];
    if (n == 'B') {
      state ^= GO_MARKUP_BOLD;
    } else if (n == 'I') {
      if (!(state & GO_MARKUP_ITALIC)) w += halfCell;
      state ^= GO_MARKUP_ITALIC;
    } else if (n == 'C') {
      state |= GO_MARKUP_COLOUR;
      p = SkipUpTo(p, end, kColourCodeLength);
      continue;
    } else if (n == 'R') {
      if (state & GO_MARKUP_ITALIC) w += halfCell;
      state = 0;
    } else if (n == '[') {
      w += Advance(font, '[', state);
    } else {
      ++p;  // the bracket is dropped; the next character is read normally
      continue;
    }
    p += 2;
  }
  return w;
}

// Applies the codes between p and end to the state and the colour.
void ApplyMarkup(const char* p, const char* end, int32_t* state, uint32_t* colour) {
  while (*p && p != end) {
    if (*p != '[') {
      ++p;
      continue;
    }
    const char n = p + 1 == end ? '\0' : p[1];
    if (n == 'B') *state ^= GO_MARKUP_BOLD;
    else if (n == 'I') *state ^= GO_MARKUP_ITALIC;
    else if (n == 'R') *state = 0;
    else if (n == 'C') {
      *state |= GO_MARKUP_COLOUR;
      if (colour) *colour = ReadHex(SkipUpTo(p, end, 2), end);
      p = SkipUpTo(p, end, kColourCodeLength);
      continue;
    } else if (n != '[') {
      ++p;
      continue;
    }
    p = SkipUpTo(p, end, 2);
  }
}

// What one glyph is drawn with.
struct Pen {
  GoLocked surface;
  RECT clip;
  int32_t x = 0, y = 0;
  uint32_t colour = 0;
  uint16_t colour16 = 0;
  int32_t state = 0;
};

// Draws the glyph of c at the pen and advances it by the glyph's width + 1.
void DrawGlyph(uint8_t c, const GoFont* font, Pen& pen) {
  const uint32_t* g = Glyph(font, c);
  if (!g) return;  // no glyph: nothing drawn
  const GoPixelFormat& f = goPixelFormat;
  const int32_t cw = font->cellWidth, ch = font->cellHeight;
  const bool italic = (pen.state & GO_MARKUP_ITALIC) != 0;
  const int32_t startX = pen.x + (italic ? ch / 2 : 0);
  const int32_t lastColumn = std::min<int32_t>(pen.clip.right, pen.surface.width - 1);
  const uint32_t alpha = pen.colour >> 24;
  const uint32_t colourBytes[3] = {(pen.colour >> 16) & 0xFF, (pen.colour >> 8) & 0xFF, pen.colour & 0xFF};
  int32_t taken = 0;
  for (int32_t row = 0; row < ch - 1; ++row) {
    const int32_t y = pen.y + row;
    if ((row > 0 && y >= pen.clip.bottom) || y >= pen.surface.height) break;
    const uint32_t* in = g + static_cast<ptrdiff_t>(row) * cw;
    if (in[0] == GO_FONT_MARKER) continue;
    const int32_t x0 = startX - (italic ? row / 2 : 0);
    uint16_t* out = y >= 0 ? pen.surface.Row(y) : nullptr;
    int32_t col = 0;
    for (; col < cw && in[col] != GO_FONT_MARKER && x0 + col <= lastColumn; ++col) {
      const uint32_t p = in[col];
      const int32_t x = x0 + col;
      if (!out || x < 0 || p == 0xFF000000u || alpha == 0) continue;
      if (p == 0xFFFFFFFFu && alpha == 0xFF) {
        out[x] = pen.colour16;
        continue;
      }
      const uint16_t s = out[x];
      const uint32_t masks[3] = {f.redMask, f.greenMask, f.blueMask};
      const int32_t positions[3] = {f.redPosition, f.greenPosition, f.bluePosition};
      const int32_t widths[3] = {f.redWidth, f.greenWidth, f.blueWidth};
      uint32_t mixed[3];
      for (int i = 0; i < 3; ++i) {
        const uint32_t weight = ((p >> (16 - 8 * i)) & 0xFF) * alpha / 256;
        const uint32_t under = goChannel8(s, masks[i], positions[i], widths[i]);
        mixed[i] = (under * (255 - weight) + colourBytes[i] * weight) >> 8;
      }
      out[x] = goPackColour(mixed[0] << 16 | mixed[1] << 8 | mixed[2]);
    }
    taken = col;
  }
  pen.x += taken + 1;
}

void SetColour(Pen& pen, uint32_t colour) {
  pen.colour = colour;
  pen.colour16 = goPackColour(colour);
}

}  // namespace

GoFont* goMakeFont(const uint32_t* pixels, uint32_t pixelCount) {
  if (!pixels) return nullptr;
  auto* font = static_cast<GoFont*>(goAlloc(sizeof(GoFont)));
  font->pixels = pixels;
  font->pixelCount = pixelCount;
  return font;
}

GoFont* goLoadFont(const char* name) {
  uint32_t bytes = 0;
  const void* data = goFindFileResource(goDataModule(), name, &bytes);
  return data ? goMakeFont(static_cast<const uint32_t*>(data), bytes / 4) : nullptr;
}

int32_t goFontCellSize(GoFont* font, int32_t* cellWidth, int32_t* cellHeight) {
  if (!font) return 0;
  if (font->cellWidth == 0) {
    // Cell width: from the first marker to the next (the first glyph's second
    // row). Cell height: 3 + the single markers that follow before the first
    // pair of adjacent markers (the separator row). A picture that does not
    // read this way gives no font.
    const uint32_t* p = font->pixels;
    const uint32_t n = font->pixelCount;
    auto next = [&](uint32_t from) {
      while (from < n && p[from] != GO_FONT_MARKER) ++from;
      return from;
    };
    const uint32_t first = next(0);
    const uint32_t second = first < n ? next(first + 1) : n;
    int32_t singles = 0;
    bool pair = false;
    for (uint32_t at = second < n ? next(second + 1) : n; at < n; at = next(at + 1)) {
      if (at + 1 < n && p[at + 1] == GO_FONT_MARKER) {
        pair = true;
        break;
      }
      ++singles;
    }
    if (!pair || second - first < 2) return 0;
    font->cellWidth = static_cast<int32_t>(second - first);
    font->cellHeight = 3 + singles;
  }
  if (cellWidth) *cellWidth = font->cellWidth;
  if (cellHeight) *cellHeight = font->cellHeight;
  return 1;
}

int32_t goTextWidth(const char* text, GoFont* font) { return goMeasureText(text, font, 0); }

int32_t goMeasureText(const char* text, GoFont* font, int32_t markupState) {
  if (!text || !Measured(font)) return 0;
  return Measure(text, nullptr, font, markupState);
}

int32_t goDrawText(const char* text, const RECT* rectangle, GoFont* font, uint32_t colour, int32_t flags) {
  return goDrawTextEx(text, rectangle, font, colour, flags, 0, 0);
}

int32_t goDrawTextEx(const char* text, const RECT* rectangle, GoFont* font, uint32_t colour, int32_t flags,
                     int32_t markupState, uint32_t overrideColour) {
  if (!text || !rectangle || !Measured(font)) return 0;
  const int32_t ch = font->cellHeight;
  RECT r = *rectangle;
  r.left = std::clamp<LONG>(r.left, 0, GO_DISPLAY_WIDTH);
  r.right = std::clamp<LONG>(r.right, 0, GO_DISPLAY_WIDTH);
  r.top = std::clamp<LONG>(r.top, 0, GO_DISPLAY_HEIGHT);
  r.bottom = std::clamp<LONG>(r.bottom, 0, GO_DISPLAY_HEIGHT);
  if (r.left >= r.right || r.top >= r.bottom) return 0;

  int32_t x = r.left;
  if (flags & GO_TEXT_CENTRE) {
    const int32_t spare = r.right - r.left - goMeasureText(text, font, 0);
    x = r.left + (spare >= 0 ? spare / 2 : -((1 - spare) / 2));  // rounding down
  } else if (flags & GO_TEXT_RIGHT) {
    x = r.right - goMeasureText(text, font, 0);
  }
  if (x < 0 || x > GO_DISPLAY_WIDTH) return 0;
  int64_t y = r.top;
  if (flags & GO_TEXT_MIDDLE) {
    // The difference is taken unsigned: a rectangle lower than a cell puts the
    // start far below the display, and nothing is drawn.
    y = r.top + static_cast<int64_t>(static_cast<uint32_t>(r.bottom - r.top - ch) / 2);
  } else if (flags & GO_TEXT_BOTTOM) {
    y = r.bottom - ch;
  }
  if (y < 0 || y > GO_DISPLAY_HEIGHT) return 0;

  Pen pen;
  if (!goLockForDrawing(goWorkSurface, &pen.surface, true)) return 0;
  pen.clip = r;
  pen.x = x;
  pen.y = static_cast<int32_t>(y);
  pen.state = markupState;
  SetColour(pen, (markupState & GO_MARKUP_COLOUR) ? overrideColour : colour);
  const bool wrap = (flags & GO_TEXT_WRAP) != 0;
  const int32_t halfCell = ch / 2;

  const char* p = text;
  while (*p && pen.y < r.bottom && (wrap || pen.x <= r.right)) {
    const auto c = static_cast<uint8_t>(*p);
    if (c == '\n') {
      pen.y += ch;
      pen.x = r.left;
      ++p;
      continue;
    }
    if (c == ' ') {
      pen.x += kSpaceAdvance;
      ++p;
      if (wrap && pen.x + Measure(p, WordEnd(p), font, pen.state) > r.right) {
        pen.y += ch;
        pen.x = r.left;
      }
      continue;
    }
    if (c == '[') {
      const char n = p[1];
      if (n == 'B' || n == 'I' || n == 'C' || n == 'R') {
        if (n == 'B') {
          pen.state ^= GO_MARKUP_BOLD;
        } else if (n == 'I') {
          if (pen.state & GO_MARKUP_ITALIC) pen.x += halfCell;
          pen.state ^= GO_MARKUP_ITALIC;
        } else if (n == 'R') {
          if (pen.state & GO_MARKUP_ITALIC) pen.x += halfCell;
          pen.state = 0;
          SetColour(pen, colour);
        } else {
          const uint32_t rgb = ReadHex(p + 2, nullptr) & 0xFFFFFFu;
          SetColour(pen, (colour & 0xFF000000u) | rgb);
          pen.state |= GO_MARKUP_COLOUR;
          p = SkipUpTo(p, nullptr, kColourCodeLength);
          continue;
        }
        p += 2;
        continue;
      }
      if (n != '[') {
        ++p;  // the bracket is dropped
        continue;
      }
      ++p;  // "[[": the second bracket is drawn
    }
    const int32_t before = pen.x;
    DrawGlyph(static_cast<uint8_t>(*p), font, pen);
    if (pen.state & GO_MARKUP_BOLD) {
      pen.x = before + 1;
      DrawGlyph(static_cast<uint8_t>(*p), font, pen);
    }
    ++p;
  }
  goWorkSurface->Unlock(nullptr);
  return 1;
}

namespace {

// Walks the text word by word as wrapped to the width; calls found(position,
// line) for the start of every line after the first and stops when it answers
// true. Words are measured in the running markup state, or plain.
template <typename Found>
int32_t WalkLines(const char* text, GoFont* font, int32_t width, bool runningState, int32_t* state, uint32_t* colour,
                  Found found) {
  int32_t line = 1, pen = 0;
  const char* p = text;
  while (*p) {
    if (*p == '\n') {
      pen = 0;
      ++p;
      if (found(p, ++line)) return line;
      continue;
    }
    if (*p == ' ') {
      pen += kSpaceAdvance;
      ++p;
      continue;
    }
    const char* end = WordEnd(p);
    const int32_t w = Measure(p, end, font, runningState ? *state : 0);
    if (pen + w > width) {
      pen = w;
      if (found(p, ++line)) return line;
    } else {
      pen += w;
    }
    ApplyMarkup(p, end, state, colour);
    p = end;
  }
  return line;
}

}  // namespace

int32_t goCountTextLines(const char* text, GoFont* font, int32_t width) {
  if (!text || !Measured(font)) return 0;
  int32_t state = 0;
  return WalkLines(text, font, width, true, &state, nullptr, [](const char*, int32_t) { return false; });
}

const char* goFindTextLine(const char* text, GoFont* font, int32_t width, int32_t line, int32_t* markupState,
                           uint32_t* colour) {
  if (!text || !Measured(font)) return nullptr;
  if (line == 1) return text;
  int32_t localState = 0;
  int32_t* state = markupState ? markupState : &localState;
  const char* start = nullptr;
  WalkLines(text, font, width, false, state, colour, [&](const char* at, int32_t n) {
    if (n != line) return false;
    start = at;
    return true;
  });
  return start;
}

int32_t goParseMarkup(const char* text, int32_t* markupState, uint32_t* colour) {
  if (!text || !markupState) return 0;
  ApplyMarkup(text, nullptr, markupState, colour);
  return 1;
}
