// Screen projection with the current camera's focal scales and the screen
// centre: of vertex records, and of single points.
#pragma once

#include "pel/pel_api.h"
#include "pel/shape/vertex.h"

extern "C" {

// What the single-value helpers give for a point nearer than 32 units.
constexpr int32_t PEL_TOO_NEAR = static_cast<int32_t>(0xFF000000u);

// Screen x, y and reciprocal depth of a vertex whose camera-space z (8
// fraction bits) is at least the near limit; a nearer vertex keeps them.
void pelProjectVertex(pelVertex* vertex);
// Screen x and y of count vertices (at least one) along the ring, with no
// near test: the caller hands only vertices in front.
void pelProjectVertexList(pelVertex* first, int32_t count);

// Camera-space whole units.
PEL_API int32_t _pelScreenX(int32_t x, int32_t z);
PEL_API int32_t PELSCREENX(int32_t x, int32_t z);
PEL_API int32_t _pelScreenY(int32_t y, int32_t z);
PEL_API int32_t PELSCREENY(int32_t y, int32_t z);
// The reciprocal depth of a depth in whole units.
PEL_API int32_t _pelDepthToZ(int32_t z);
PEL_API int32_t PELDEPTHTOZ(int32_t z);

// point: camera-space x, y, z in whole units; out: screen x, y and 0 (with 8
// fraction bits for the second form), or a static record when out is null.
// -1 when projected; 0, leaving out as it was, for a point at or behind the
// camera of a perspective view.
PEL_API int32_t _pelProjectToScreen(int32_t* out, const int32_t* point);
PEL_API int32_t PELPROJECTTOSCREEN(int32_t* out, const int32_t* point);
PEL_API int32_t _pelProjectToScreen8(int32_t* out, const int32_t* point);
PEL_API int32_t PELPROJECTTOSCREEN8(int32_t* out, const int32_t* point);

}  // extern "C"
