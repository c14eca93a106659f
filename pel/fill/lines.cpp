// Bringing lines to the screen: world points into camera space, the cut at
// the near plane, projection to 24.8 screen positions and the clip rectangle
// at pixel centres; then render-function slot 2 with the work record.
#include "pel/fill/lines.h"

#include "pel/core/state.h"
#include "pel/fill/filler_work.h"
#include "pel/fill/colour_tables.h"
#include "pel/raster/polygon_routines.h"
#include "pel/raster/render_functions.h"
#include "pel/scene/fixed_point.h"
#include "pel/scene/maths.h"
#include "pel/shape/polygon.h"
#include "pel/shape/projection.h"

namespace {

using Point = int32_t[3];

// c + d x num / den, the division truncating towards zero. The product is
// exact, so points far outside the screen still land between the two ends.
int32_t Along(int32_t c, int64_t d, int64_t num, int64_t den) {
  return pel::Low32(c + static_cast<int64_t>(static_cast<__int128>(d) * num / den));
}

// Moves point s onto the plane where coordinate `axis` equals `bound`, along
// the line to t; x and y follow in proportion (z is not clipped on screen).
void MoveOnto(int32_t* s, const int32_t* t, int axis, int32_t bound) {
  const int64_t num = int64_t{bound} - s[axis];
  const int64_t den = int64_t{t[axis]} - s[axis];
  for (int o = 0; o < 2; ++o)
    if (o != axis) s[o] = Along(s[o], int64_t{t[o]} - s[o], num, den);
  s[axis] = bound;
}

// False when both points lie behind the near plane; one behind is cut there.
bool CutAtNearPlane(int32_t* a, int32_t* b) {
  const bool aBehind = a[2] < PEL_LINE_NEAR_Z;
  const bool bBehind = b[2] < PEL_LINE_NEAR_Z;
  if (aBehind && bBehind) return false;
  if (aBehind) MoveOnto(a, b, 2, PEL_LINE_NEAR_Z);
  if (bBehind) MoveOnto(b, a, 2, PEL_LINE_NEAR_Z);
  return true;
}

// One bound of the clip rectangle; `low` says the outside lies below it.
bool ClipAtBound(int32_t* a, int32_t* b, int axis, int32_t bound, bool low) {
  const bool aOut = low ? a[axis] < bound : a[axis] > bound;
  const bool bOut = low ? b[axis] < bound : b[axis] > bound;
  if (aOut && bOut) return false;
  if (aOut) MoveOnto(a, b, axis, bound);
  if (bOut) MoveOnto(b, a, axis, bound);
  return true;
}

bool ClipToScreen(int32_t* a, int32_t* b) {
  const pelClipRect clip = pel::filler::ClipAreaOnScreen();
  return ClipAtBound(a, b, 0, clip.left8, true) && ClipAtBound(a, b, 0, clip.right8, false) &&
         ClipAtBound(a, b, 1, clip.top8, true) && ClipAtBound(a, b, 1, clip.bottom8, false);
}

bool Project(int32_t* p) {
  Point out;
  if (!PELPROJECTTOSCREEN8(out, p)) return false;
  p[0] = out[0];
  p[1] = out[1];
  p[2] = out[2];
  return true;
}

void ToCamera(int32_t* p) {
  for (int k = 0; k < 3; ++k) p[k] = pel::Sub32(p[k], pelState.cameraPosition[k]);
  PELROTATEVECTOR(p, pelState.cameraMatrix);
}

// The built-in line routines take two vertices, not the work record.
bool SlotTwoTakesTheWorkRecord() {
  const pelLineFn f = _pelrender_function.drawLine;
  return f && f != pelDrawLine8 && f != pelDrawLine32;
}

}  // namespace

extern "C" {

pelLineWork pelLineWorkRecord;

void PELDRAWLINE(const pelLineRecord* record) {
  const uint32_t flags = record->flags;
  const bool space = flags & (PEL_LINE_WORLD | PEL_LINE_CAMERA);
  Point a = {record->pointA[0], record->pointA[1], space ? record->pointA[2] : 0};
  Point b = {record->pointB[0], record->pointB[1], space ? record->pointB[2] : 0};

  if (flags & PEL_LINE_WORLD) {
    ToCamera(a);
    ToCamera(b);
  }
  if (space && !(CutAtNearPlane(a, b) && Project(a) && Project(b))) return;
  if (!ClipToScreen(a, b) || !SlotTwoTakesTheWorkRecord()) return;

  pelLineWork& w = pelLineWorkRecord;
  w.ax = a[0];
  w.ay = a[1];
  w.az = a[2];
  w.bx = b[0];
  w.by = b[1];
  w.bz = b[2];
  w.colour = static_cast<int32_t>(record->colour);
  w.pattern = static_cast<int32_t>((flags & PEL_LINE_STIPPLED) ? record->pattern : 0xFFFFFFFFu);
  w.flags = static_cast<int32_t>(flags);
  pelAsLineWorkRoutine(_pelrender_function.drawLine)(&w);
}
void _pelDrawLine(const pelLineRecord* record) { PELDRAWLINE(record); }

void pelDrawLineGeneric(pelVertex* a, pelVertex* b, uint32_t lineFlags) {
  uint32_t colour = pelPixelDepthIndex == 0 ? pelPolygon.colour8 : pelPolygon.colour32;
  if (lineFlags & PEL_POLY_SHADED) {
    const uintptr_t shade = pelPolygon.shade;
    if (pelPixelDepthIndex == 0) {
      colour = pelShadeTable8[pelPolygon.colour8 & 0xFF][(shade >> 2) & 0xFF];
    } else {
      const uint8_t* row = pelBlendTable[shade & 0xFF];
      const uint32_t c = pelPolygon.colour32;
      colour = row[c & 0xFF] | uint32_t{row[(c >> 8) & 0xFF]} << 8 | uint32_t{row[(c >> 16) & 0xFF]} << 16;
    }
  }
  const Point from = {b->x, b->y, b->z};
  const Point to = {a->x, a->y, a->z};
  const pelLineRecord line = {PEL_LINE_CAMERA, from, to, colour, 0xFFFFFFFFu};
  PELDRAWLINE(&line);
}

}  // extern "C"
