// Kind polygons: scaled screen-aligned images, clipped to the clip rectangle
// here and drawn by the kind table's routine for the pixel depth.
#include "pel/core/state.h"
#include "pel/fill/filler_work.h"
#include "pel/fill/generic_filler.h"

namespace {

// One axis of the rectangle: position, size, first texel and its fraction,
// clipped to [low, high).
struct Axis {
  int32_t position, size, texel, fraction;
};

// false when nothing of the axis is left.
bool ClipAxis(Axis& a, int32_t step, int32_t low, int32_t high) {
  if (a.position < low) {
    const int32_t cut = a.position - low;
    a.size += cut;
    const int64_t p = int64_t{cut} * step;
    a.texel = static_cast<int32_t>(a.texel - (p >> 16));
    a.fraction = static_cast<int32_t>((-p) & 0xFFFF);
    a.position = low;
  }
  if (int64_t{a.position} + a.size > high) a.size = static_cast<int32_t>(int64_t{high} - a.position);
  return a.size > 0;
}

// (source << 16) / destination in 32-bit arithmetic; destination is above 1.
int32_t Step(int32_t source, int32_t destination) {
  return static_cast<int32_t>(static_cast<uint32_t>(source) << 16) / destination;
}

}  // namespace

extern "C" {

int32_t PELDRAWKINDPOLYGON(pelKindPolygon* r) {
  pelCurrentKindPolygon = r;
  const pelClipRect clip = pel::filler::ClipAreaOnScreen();
  if (r->width <= 1 || r->height <= 1 || r->x >= clip.right || int64_t{r->x} + r->width <= clip.left ||
      r->y >= clip.bottom || int64_t{r->y} + r->height <= clip.top)
    return 0;
  r->stepX = Step(r->sourceWidth, r->width);
  r->stepY = Step(r->sourceHeight, r->height);
  Axis across{r->x, r->width, r->column, 0};
  Axis down{r->y, r->height, r->row, 0};
  if (!ClipAxis(across, r->stepX, clip.left, clip.right) || !ClipAxis(down, r->stepY, clip.top, clip.bottom)) return 0;
  r->clippedX = across.position;
  r->clippedY = down.position;
  r->clippedColumn = across.texel;
  r->clippedRow = down.texel;
  r->fractionX = across.fraction;
  r->fractionY = down.fraction;
  r->clippedWidth = across.size;
  r->clippedHeight = down.size;
  _pelrender_function.rasteriseKindPoly(nullptr, 0, 0, 0);
  return 1;
}
int32_t _pelDrawKindPolygon(pelKindPolygon* record) { return PELDRAWKINDPOLYGON(record); }

int32_t pelDispatchKindPolygon(pelVertex*, uint32_t, int32_t, int32_t) {
  pelKindPolygon* r = pelCurrentKindPolygon;
  if (!r || r->kind < 0 || r->kind >= 32) return 0;
  const pelFillKind& k = pelFillKindTable[r->kind];
  const pelKindFn draw = pelPixelDepthIndex == 0 ? k.kind8 : pelPixelDepthIndex == 2 ? k.kindWide : nullptr;
  if (!draw) return 0;
  draw(r);
  return 1;
}

}  // extern "C"
