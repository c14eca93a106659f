// The tests and clippers of the polygon routine. They work in place on the
// ring of the current polygon, entered at pelPolygonState word 0 (the ring
// entry), which they move to the top vertex or to a vertex they create.
#pragma once

#include <cstdint>

#include "pel/shape/vertex.h"

namespace pel {

// Screen bounds a ring is clipped at.
constexpr uint32_t kClipLeft = 1, kClipRight = 2, kClipTop = 4, kClipBottom = 8;

// The facing cross product of the entry and the next two vertices in 32-bit
// arithmetic: below 0 the ring runs anticlockwise on the screen (back-facing).
int32_t FacingCross(const pelVertex* entry);
// Facing and bounds test: false when the ring is back-facing, has more than
// 31 vertices or lies off the screen (the facing result becomes 0). Else the
// clip code says which screen edges the ring crosses.
bool FacingAndBounds(uint32_t* clipCode);
// After the x clips: false when nothing is left on the screen; else the
// code of the y edges still crossed.
bool VerticalBounds(uint32_t* clipCode);
// Moves the ring entry to the top vertex and gives the top and bottom
// scanline; false for a ring of more than 31 vertices or one that does not
// lie wholly on the screen.
bool TopVertex(int32_t* top, int32_t* bottom);

// Clips the ring at one screen edge; false when nothing of it is left.
bool ClipScreenEdge(uint32_t edge);
// Clips the ring at the near plane, from the last vertex found behind it;
// false when the ring is not one that can be clipped.
bool ClipNear();

// Makes c the copy of s (behind the near plane) moved towards t onto the
// plane: depth, reciprocal depth and screen position; camera x and y stay.
// Returns the 16.16 fraction of the way from s to t.
int64_t NearClipVertex(pelVertex* c, const pelVertex* s, const pelVertex* t);

// (d x t) >> 16 with a 16.16 fraction t, as the clippers interpolate.
int64_t Interpolate(int64_t d, int64_t t);

// Fixed-point words wrap at 32 bits.
inline int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

// The word a 16.16 fraction f of the way from `from` to `to`.
inline int32_t Lerp(int32_t from, int32_t to, int64_t f) { return Wrap(from + Interpolate(int64_t{to} - from, f)); }

}  // namespace pel
