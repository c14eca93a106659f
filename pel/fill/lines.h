// Line drawing of the generic filler: _pelDrawLine brings a line record's two
// points (world, camera-space or 24.8 screen positions) to the screen, clips
// them and hands the line work record to render-function slot 2, whose
// routine draws a one-pixel line at the current pixel depth, solid, stippled
// or through the current shading table. The filler installs the rasteriser in
// slot 2 and pelDrawLineGeneric, which draws the lines of shapes and
// two-vertex submissions this way, in slot 3.
#pragma once

#include "pel/pel_api.h"
#include "pel/raster/render_functions.h"
#include "pel/shape/vertex.h"

extern "C" {

// Flags of a line record.
enum : uint32_t {
  PEL_LINE_WORLD = 0x400000,   // points in world whole units
  PEL_LINE_CAMERA = 0x200000,  // points in camera space, 8 fraction bits
  PEL_LINE_SHADED = 0x200,     // pixel = shading table [colour][pixel]
  PEL_LINE_STIPPLED = 0x400,   // the pattern decides pixel by pixel
};

// Camera-space depth below which a line is cut (4 units, or 1024 whole units
// for world points).
constexpr int32_t PEL_LINE_NEAR_Z = 0x400;

// A line to draw. Each point is three signed words x, y, z; screen points
// are x and y in 24.8 (z is not read). The colour is a palette index or a
// pixel value, or with PEL_LINE_SHADED the row of the current shading table.
// The pattern is read only with PEL_LINE_STIPPLED.
struct pelLineRecord {
  uint32_t flags;
  const int32_t* pointA;
  const int32_t* pointB;
  uint32_t colour;
  uint32_t pattern;
};

// The line being drawn, as slot 2 receives it: both points after clipping and
// projection (x and y in 24.8), then the rasteriser's working values.
struct pelLineWork {
  int32_t ax, ay, az;          //  0-2
  int32_t bx, by, bz;          //  3-5
  int32_t colour;              //  6
  int32_t pattern;             //  7 all ones unless stippled
  int32_t dx, dy;              //  8-9
  int32_t minorStep;           // 10 in bytes
  int32_t majorStep;           // 11 in bytes
  int32_t minorLength;         // 12
  int32_t majorLength;         // 13
  int32_t pixelCount;          // 14
  int32_t centreDistance;      // 15
  int32_t startCorrection;     // 16
  int32_t startError;          // 17
  int32_t slope;               // 18 minor per major pixel, in 256ths
  int32_t x0, x1, y0, y1;      // 19-22 end pixels
  int32_t spare[2];            // 23-24
  int32_t flags;               // 25 the line record's flags
};
static_assert(sizeof(pelLineWork) == 26 * 4, "the line work record is 26 words");

// The record slot 2 is handed; it lives from one line to the next.
extern pelLineWork pelLineWorkRecord;

// While the filler is installed, slot 2 holds a routine of this type in a
// slot typed for the built-in line routines; these convert between the two.
typedef void (*pelLineWorkFn)(pelLineWork* work);
inline pelLineFn pelAsLineSlot(pelLineWorkFn routine) {
  return reinterpret_cast<pelLineFn>(reinterpret_cast<void (*)()>(routine));
}
inline pelLineWorkFn pelAsLineWorkRoutine(pelLineFn slot) {
  return reinterpret_cast<pelLineWorkFn>(reinterpret_cast<void (*)()>(slot));
}

// The caller's points are not changed. Draws nothing while slot 2 holds one
// of the built-in line routines, which take two vertices instead.
PEL_API void _pelDrawLine(const pelLineRecord* record);
PEL_API void PELDRAWLINE(const pelLineRecord* record);

// Slot 3 while the filler is installed: the camera-space line from b to a in
// the polygon colour (with flag 0x80000000 lit: through the 8-bit shade table
// by the shade in polygon-state word 2, or each channel through the blend
// table). Lines are not depth-tested.
void pelDrawLineGeneric(pelVertex* a, pelVertex* b, uint32_t lineFlags);
// Slot 2 while the filler is installed: draws the clipped line of a work
// record; both end pixels are drawn.
void pelRasteriseLineGeneric(pelLineWork* work);

}  // extern "C"
