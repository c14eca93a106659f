// The render-function record: the routines through which pixels, lines and
// polygons are drawn, selected per pixel depth. Plug-ins reach the live
// record through the library table and replace single slots in place, so the
// slots keep their order; each is pointer-sized.
//
// Beside it: the render-method records, one per method number, from which
// every polygon takes its set-up, edge, scan-loop and span routines, and the
// working fields of the polygon being drawn.
#pragma once

#include "pel/pel_api.h"
#include "pel/shape/vertex.h"

extern "C" {

struct pelEdge;
struct pelRenderMethod;

// Pixel offsets count pixels from the screen state's first pixel: y x pitch + x.
typedef int32_t (*pelGetPixelFn)(int32_t offset);
typedef int32_t (*pelPlotFn)(int32_t offset);
// A line between two vertices; the built-in routines draw from b to a.
typedef void (*pelLineFn)(pelVertex* a, pelVertex* b, uint32_t lineFlags);
// Fills scanlines top to bottom - 1 of a clipped ring entered at its top vertex.
typedef void (*pelRasteriseFn)(pelVertex* top, uint32_t flags, int32_t topY, int32_t bottomY);
// A polygon routine: the ring head and the submission flags; 1 when the
// polygon faced the viewer and was handed on, else 0.
typedef int32_t (*pelPolyRoutine)(pelVertex* head, uint32_t flags);
// Takes one Vertices chunk of a located shape and returns where the chunk
// stream continues.
typedef const void* (*pelVertexBlockHook)(const void* chunk);

struct pelRenderFunctions {
  pelGetPixelFn getPixel;               //  0 the pixel value at an offset
  pelPlotFn plot;                       //  1 writes the current colour at an offset
  pelLineFn drawLine;                   //  2 line between two vertices on the screen
  pelLineFn drawClippedLine;            //  3 clips, then calls slot 2
  pelRasteriseFn rasterisePoly;         //  4 fills a clipped ring
  pelPolyRoutine drawPoly;              //  5 the polygon routine of every submission
  pelRasteriseFn rasteriseKindPoly;     //  6 fill step of the kind polygons
  pelPolyRoutine spare;                 //  7 a copy of the polygon routine; not called
  pelRenderMethod* methodTable;         //  8 render-method table of the pixel depth
  uint32_t pixelShift;                  //  9 log2 of the bytes per pixel
  pelVertexBlockHook vertexBlockHook;   // 10 takes Vertices chunks when set
};
static_assert(sizeof(pelRenderFunctions) == 11 * sizeof(void*), "every slot is pointer-sized");

// The live record; it starts as the 8-bit set.
PEL_API pelRenderFunctions _pelrender_function;
PEL_API const pelRenderFunctions pelRenderFunctions8;
PEL_API const pelRenderFunctions pelRenderFunctions32;

// 0 selects the 8-bit set, 1 the 32-bit set, anything else is the address of
// a caller's record. The mode flags become the new pixel shift, so picking is
// off afterwards.
PEL_API void _pelSetRenderFunctions(intptr_t set);
PEL_API void PELSETRENDERFUNCTIONS(intptr_t set);

// The built-in routines of both sets.
int32_t pelGetPixel8(int32_t offset);
int32_t pelPlot8(int32_t offset);
void pelDrawLine8(pelVertex* a, pelVertex* b, uint32_t lineFlags);
int32_t pelGetPixel32(int32_t offset);
int32_t pelPlot32(int32_t offset);
void pelDrawLine32(pelVertex* a, pelVertex* b, uint32_t lineFlags);

// Polygon set-up routines take the ring entry. The shading functions are
// set-up routines too; the flat one gives the polygon's light intensity, which
// the generic filler reads, so every set-up has a result.
typedef int32_t (*pelSetUpFn)(pelVertex* ring);
// Builds the edge list of one side from the top vertex along the previous
// (PEL_LINK_PREVIOUS, left side) or next links; 0 when the side turns upwards
// or needs more records than a list holds.
typedef int32_t (*pelEdgeBuilderFn)(pelVertex* top, int32_t link, pelEdge* list, int32_t budget);
// Steps both edge lists down from the row address, one span per scanline,
// until the counter ((height - 1) x 65536) runs out.
typedef void (*pelScanLoopFn)(pelEdge* left, pelEdge* right, uint8_t* row, int32_t counter);
// Fills count pixels from the destination; steps hold one per-pixel step per
// interpolated slot in slot order, the left edge the values at the first pixel.
typedef void (*pelSpanFn)(uint8_t* destination, int32_t count, const int32_t* steps, const pelEdge* left,
                          const pelEdge* right);

enum : int32_t { PEL_LINK_PREVIOUS = 0, PEL_LINK_NEXT = 1 };

// A render method. The interpolation code (bits 16-23 of the code word) is
// n, the attribute slots 1..n interpolated, plus 8 when slot 0 (the
// reciprocal depth) is interpolated too.
struct pelRenderMethod {
  uint32_t code;                // interpolation code << 16
  pelSetUpFn setUp;             // shading set-up, before the clips, or 0
  pelSetUpFn secondSetUp;       // after the near clip (perspective), or 0
  pelEdgeBuilderFn edgeBuilder;
  pelScanLoopFn scanLoop;
  pelSpanFn span;               // 0 draws nothing
  uintptr_t spareWord;          // kept for the registering caller; read by nothing
  pelSetUpFn submissionSetUp;   // replaces setUp while _pelDrawPoly draws
};

// Method numbers are the flags bits 5-13 (flags & 0x3FE0) / 32.
constexpr uint32_t PEL_METHOD_MASK = 0x3FE0;
constexpr uint32_t PEL_METHOD_SHIFT = 5;
constexpr uint32_t PEL_METHOD_COUNT8 = 384;
constexpr uint32_t PEL_METHOD_COUNT32 = 256;

PEL_API pelRenderMethod pelRenderMethods8[PEL_METHOD_COUNT8];
PEL_API pelRenderMethod pelRenderMethods32[PEL_METHOD_COUNT32];

// The record that a flags word (or a shape's method word plus the method
// bits) selects in the current table, or null when it lies outside the table.
// A caller's own table must hold PEL_METHOD_COUNT32 records.
pelRenderMethod* pelRenderMethodAt(uint32_t flags);

// Registers a method in the table of the current render functions. `method`
// is a flags value with only bits 5-13 set; an edge builder or scan loop of 0
// takes the default of `code`. A method outside the table or a code above 15
// is ignored.
PEL_API void _pelSetRenderMethodEntry(uint32_t method, uint32_t code, pelSetUpFn setUp,
                                      pelSetUpFn submissionSetUp, pelSetUpFn secondSetUp,
                                      pelEdgeBuilderFn edgeBuilder, pelScanLoopFn scanLoop, pelSpanFn span,
                                      uintptr_t spare);
PEL_API void PELSETRENDERMETHODENTRY(uint32_t method, uint32_t code, pelSetUpFn setUp,
                                     pelSetUpFn submissionSetUp, pelSetUpFn secondSetUp,
                                     pelEdgeBuilderFn edgeBuilder, pelScanLoopFn scanLoop, pelSpanFn span,
                                     uintptr_t spare);

PEL_API void _pelSetOutlineColour(uint32_t colour);
PEL_API void PELSETOUTLINECOLOUR(uint32_t colour);

// The method of the polygon being drawn, chosen by the submitter: a working
// copy of its code word (bits 0-15 count the vertices behind the near plane)
// and the record itself.
extern uint32_t pelCurrentMethodCode;
extern pelRenderMethod* pelCurrentMethod;

}  // extern "C"
