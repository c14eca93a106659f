// The shading functions that render methods name as their set-up routines.
// Each takes the ring entry of the current polygon.
#pragma once

#include "pel/shape/vertex.h"

extern "C" {

// Flat shading: pelPolygonState words 2, 14 and 15 from the light of the
// current normal.
void pelShadeFlat(pelVertex* ring);
// Gouraud shading: every vertex of the ring gets its light intensity x 65536
// in attribute slot k (vertex word 5 + k).
void pelShadeGouraud1(pelVertex* ring);
void pelShadeGouraud2(pelVertex* ring);
void pelShadeGouraud3(pelVertex* ring);
// Perspective attributes: words 6 and 7 of every vertex move to words 11 and
// 12 and are replaced by ((value x 2^12) / z) x 2^8.
void pelShadePerspective(pelVertex* ring);

}  // extern "C"
