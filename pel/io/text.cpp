// Text: each character is a cell of the font, drawn row by row from its masks.
#include "pel/display/screen.h"
#include "pel/io/text.h"
#include "pel/raster/render_functions.h"
#include "pel/shape/polygon.h"
#include "pel/shape/shape.h"

extern "C" {

void PELPRINT(const void* font, uint32_t colour, int32_t x, int32_t y, const char* text) {
  const int64_t width = pelScreen.width;
  const int64_t height = pelScreen.height;
  if (!font || x >= width || y >= height) return;
  const auto* f = static_cast<const uint8_t*>(font);
  const uint32_t cellWidth = pelGet32(f);
  const uint32_t rows = pelGet32(f + 4);
  const uint32_t maskOffset = pelGet32(f + 16);
  pelPolygon.colour8 = colour;
  pelPolygon.colour32 = colour;

  for (uint32_t r = 0; r < rows; ++r) {
    const int64_t sy = int64_t{y} + r;
    if (sy < 0) continue;
    if (sy >= height) break;
    const uint64_t rowOffset = maskOffset + uint64_t{r} * 128 * 4;
    const uint64_t line = static_cast<uint64_t>(sy) * pelScreen.pitch;
    int64_t sx = x;
    for (const char* p = text; *p && sx < width; ++p) {
      const auto code = static_cast<uint8_t>(*p);
      // A row holds masks for codes 0-127 only: higher codes are blank cells.
      const uint32_t mask = code < 128 ? pelGet32(f + rowOffset + code * 4u) : 0;
      // The cell's last column is always blank.
      for (uint32_t column = 0; column < cellWidth && sx < width; ++column, ++sx)
        if (sx >= 0 && column + 1 < cellWidth && column < 32 && (mask >> column & 1))
          _pelrender_function.plot(static_cast<int32_t>(line + static_cast<uint64_t>(sx)));
    }
  }
}
void _pelPrint(const void* font, uint32_t colour, int32_t x, int32_t y, const char* text) {
  PELPRINT(font, colour, x, y, text);
}

}  // extern "C"
