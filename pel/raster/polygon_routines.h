// The built-in polygon and line routines of the render functions: near-plane,
// facing and bounds tests, clipping against the near plane and the screen,
// the hand-over of the clipped ring to the rasteriser, and outlines.
#pragma once

#include "pel/raster/render_functions.h"

extern "C" {

// Flags bits of a submission.
enum : uint32_t {
  PEL_POLY_DEPTH_TEST = 0x20,          // points and lines: test the depth buffer
  PEL_POLY_LINE_DEPTH = 0x08,          // set with 0x20 on the lines of polygons
  PEL_POLY_ALTERNATIVE = 0x4000,       // draw with the outline routine
  PEL_POLY_CAMERA_WHOLE = 0x200000,    // camera space; after projection: camera space, near-tested
  PEL_POLY_WORLD = 0x400000,           // world space, whole units
  PEL_POLY_CAMERA_FIXED = 0x800000,    // camera space, 8 fraction bits
  PEL_POLY_SHADED = 0x80000000u,       // shade the colour with the polygon's shade
  PEL_POLY_NEAR_TESTED = PEL_POLY_CAMERA_WHOLE | PEL_POLY_WORLD,
};

// Camera-space depth (8 fraction bits) of the near plane: 32 units.
constexpr int32_t PEL_NEAR_Z = 0x2000;
// A ring of more vertices is not drawn.
constexpr int32_t PEL_MAX_RING = 31;

// The polygon routine of both built-in sets: tests and clips the ring of the
// current polygon and hands it to render-function slot 4. 1 when the polygon
// faced the viewer (also when nothing of it was left to fill), 0 when it was
// behind the viewer, back-facing or off the screen.
int32_t pelDrawPolyClipped(pelVertex* head, uint32_t flags);
// The alternative polygon routine: draws the ring's edges in the outline
// colour through slot 3. 1 when the outline was drawn.
int32_t pelDrawPolyOutline(pelVertex* head, uint32_t flags);
// Fills a clipped ring with the current method's edge builder, scan loop and
// span routine; 0 when nothing was left to fill.
int32_t pelRasterisePoly(pelVertex* top, uint32_t flags, int32_t topY, int32_t bottomY);
// Clips a line against the near plane (with flags 0x200000 or 0x400000) and
// the screen, then calls slot 2 with the ends.
void pelDrawLineClipped(pelVertex* a, pelVertex* b, uint32_t lineFlags);

// The clip vertices of the polygon being drawn, taken in order. A polygon
// needs at most two per clip plane.
constexpr int32_t PEL_CLIP_VERTICES = 32;
extern pelVertex pelClipVertices[PEL_CLIP_VERTICES];
extern int32_t pelClipVertexCount;
// 1 when the last facing and bounds test passed.
extern int32_t pelFacingResult;

}  // extern "C"
