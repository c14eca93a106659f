// Stand-in for the overlay's text and mouse cursor until they land: glyphs
// are all as wide as a blank, and what is drawn is recorded.
#include <cstring>

#include "engine/view/game_view.h"

extern "C" {

const GVFont GVFont_Small = {9, 1, 5, nullptr};
const GVFont GVFont_Large = {14, 1, 5, nullptr};

int32_t GVText_Width_(const GVFont* font, const char* text) {
  if (!font || !text || !*text) return 0;
  return static_cast<int32_t>(std::strlen(text)) * (font->space + font->gap) - font->gap;
}

void GVText_Draw_(pelSurface* surface, const RECT* clip, const GVFont* font, uint32_t flags, int32_t x, int32_t y,
                  uint32_t colour, const char* text) {
  NoteViewCall(viewNeighbourCalls.texts, std::string(text) + " @" + std::to_string(x) + "," + std::to_string(y));
}

void GVCursor_Draw_(pelSurface* surface) { NoteViewCall(viewNeighbourCalls.events, "cursor"); }

}  // extern "C"
