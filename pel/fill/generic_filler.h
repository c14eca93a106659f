// The generic polygon filler: the library's second polygon pipeline, for
// 8-bit and 32-bit screens alike. Every polygon takes a fill method by its
// method bits (a span routine per pixel depth, a stepper index and the word of
// the polygon state its span routine gets), is prepared, clipped against the
// near plane and the clip rectangle, and walked by the edge builders and
// scanline steppers of its stepper index. Beside it: the kind table, from
// which scaled screen-aligned images are drawn, and the true-colour shading
// functions.
#pragma once

#include "pel/fill/fill_methods.h"
#include "pel/pel_api.h"
#include "pel/raster/render_functions.h"

extern "C" {

// While on, every polygon uses the override's method instead of its own.
struct pelFillOverrideState {
  pelFillMethod method;
  uint32_t on;
};
PEL_API pelFillOverrideState pelFillOverride;

// A scaled screen-aligned image. The caller fills the words up to `kind`;
// _pelDrawKindPolygon computes the rest.
struct pelKindPolygon {
  const void* source;     //  0 rows of 256 texels
  int32_t sourceWidth;    //  1 source area in texels
  int32_t sourceHeight;   //  2
  int32_t width;          //  3 destination rectangle in pixels
  int32_t height;         //  4
  int32_t x;              //  5 destination top-left corner
  int32_t y;              //  6
  int32_t column;         //  7 source area's top-left texel
  int32_t row;            //  8
  int32_t kind;           //  9 0-31
  int32_t stepX;          // 10 texels per pixel, 16.16
  int32_t stepY;          // 11
  int32_t clippedX;       // 12 destination after clipping
  int32_t clippedY;       // 13
  int32_t clippedColumn;  // 14 whole texel of the first pixel
  int32_t clippedRow;     // 15
  int32_t fractionX;      // 16 fraction of that texel, low 16 bits
  int32_t fractionY;      // 17
  int32_t clippedWidth;   // 18
  int32_t clippedHeight;  // 19
};

// Draws a clipped kind record: from texel (column, row) with the fractions,
// the column fraction stepping by stepX per pixel and the row fraction by
// stepY per row.
typedef void (*pelKindFn)(pelKindPolygon* record);
struct pelFillKind {
  pelKindFn kind8;
  pelKindFn kindWide;
};
extern pelFillKind pelFillKindTable[32];

// The kind record being drawn; library-table slot 161 holds this reference's
// address.
PEL_API pelKindPolygon* pelCurrentKindPolygon;
// Camera-space depth (8 fraction bits) at which camera-space polygons are
// clipped: 32 until the terrain renderer moves it.
PEL_API int32_t pelFillNearPlane;

// What install saved of the render functions: the polygon group (slots 5
// and 4) and the line group (slots 3 and 2, then 6, 1 and 0). A group whose
// first routine is 0 is not saved.
struct pelSavedRenderFunctions {
  pelPolyRoutine drawPoly;
  pelRasteriseFn rasterisePoly;
  pelLineFn drawClippedLine;
  pelLineFn drawLine;
  pelRasteriseFn rasteriseKindPoly;
  pelPlotFn plot;
  pelGetPixelFn getPixel;
};
extern pelSavedRenderFunctions pelGenericFillerSaved;

// While the override is on, every polygon uses its method instead of its own.
// A kind outside 0-31 is ignored.
void _pelSetFillOverride(pelSpanFn fill8, pelSpanFn fillWide, uint32_t stepperIndex, uint32_t parameterSelector);
void PELSETFILLOVERRIDE(pelSpanFn fill8, pelSpanFn fillWide, uint32_t stepperIndex, uint32_t parameterSelector);
void _pelClearFillOverride(void);
void PELCLEARFILLOVERRIDE(void);
void _pelSetFillKind(int32_t kind, pelKindFn kind8, pelKindFn kindWide);
void PELSETFILLKIND(int32_t kind, pelKindFn kind8, pelKindFn kindWide);

// Puts the filler's routines into the render functions, each group only when
// it is not saved already; remove puts the polygon group back and leaves the
// others.
void _pelInstallGenericFiller(void);
void PELINSTALLGENERICFILLER(void);
void _pelRemoveGenericFiller(void);
void PELREMOVEGENERICFILLER(void);

// 1 when the rectangle was drawn, 0 when it was rejected.
int32_t _pelDrawKindPolygon(pelKindPolygon* record);
int32_t PELDRAWKINDPOLYGON(pelKindPolygon* record);

// Flag of _pelDrawTriangle and _pelDrawPolygonRing: the vertices hold camera
// space (words 0-2, 8 fraction bits) and are near-clipped and projected here;
// without it they hold their screen position (and word 5 for stepper indices
// 8-15). The span routine gets the parameter in polygon-state word 1; when the
// routine is that of a method whose parameter is the texture, the parameter
// also becomes the texture of the pixel depth (word 4 or 12).
enum : uint32_t { PEL_FILL_CAMERA_SPACE = 0x200000 };
// Three consecutive vertex records, linked here into a ring 0 -> 1 -> 2.
int32_t _pelDrawTriangle(uint32_t flags, pelSpanFn spanRoutine, uintptr_t parameter, uint32_t stepperIndex,
                         pelVertex* vertices);
int32_t PELDRAWTRIANGLE(uint32_t flags, pelSpanFn spanRoutine, uintptr_t parameter, uint32_t stepperIndex,
                        pelVertex* vertices);
// count consecutive vertex records, linked here into a ring in array order; 0
// at once when count is below 2.
int32_t _pelDrawPolygonRing(int32_t count, uint32_t flags, pelSpanFn spanRoutine, uintptr_t parameter,
                            uint32_t stepperIndex, pelVertex* vertices);
int32_t PELDRAWPOLYGONRING(int32_t count, uint32_t flags, pelSpanFn spanRoutine, uintptr_t parameter,
                           uint32_t stepperIndex, pelVertex* vertices);
// Word 5 of count vertices along the ring = (2^36 - 1) / z; a depth below 16,
// whose quotient does not fit, gives 0xFFFFFFFF.
void _pelSetVertexReciprocals(int32_t count, pelVertex* first);
void PELSETVERTEXRECIPROCALS(int32_t count, pelVertex* first);

// The routines install puts into the render functions.
int32_t pelGetPixelGeneric(int32_t offset);
int32_t pelPlotGeneric(int32_t offset);
int32_t pelWalkPolygonGeneric(pelVertex* top, uint32_t stepperWord, int32_t topY, int32_t bottomY);
int32_t pelDrawPolyGeneric(pelVertex* head, uint32_t flags);
// Draws the current kind record; its arguments are not used.
int32_t pelDispatchKindPolygon(pelVertex*, uint32_t, int32_t, int32_t);

// Prepares, clips and walks the ring of the vertex count already set: 1 when
// slot 4 filled it, 0 when nothing was drawn. Only flag 0x200000 counts.
int32_t pelDispatchPolygon(pelVertex* head, uint32_t stepperIndex, uintptr_t parameter, pelSpanFn spanRoutine,
                           uint32_t flags);

// Shading-function entries 8 and 9: flat and gouraud shading, with the light
// level turned into red, green and blue through the blend table. The gouraud
// one puts the three channels into attribute words 6-8, so the polygon goes on
// with stepper index 3.
int32_t pelShadeFlat32(pelVertex* ring);
int32_t pelShadeGouraud32(pelVertex* ring);

}  // extern "C"
