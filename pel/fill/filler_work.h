// The working state of the polygon the generic filler is drawing, shared by
// its dispatcher, its clipper and its true-colour shading. Every dispatch
// starts it afresh; only the flags of the last polygon-routine call outlive a
// polygon.
#pragma once

#include <cstdint>

#include "pel/core/state.h"
#include "pel/raster/render_functions.h"

namespace pel::filler {

struct Work {
  pelVertex* head = nullptr;  // ring head
  int32_t count = 0;          // vertices in the ring
  pelSpanFn span = nullptr;
  uintptr_t parameter = 0;
  uint32_t stepperIndex = 0;     // the true-colour gouraud shading makes it 3
  pelSetUpFn pending = nullptr;  // shading still to run
  int32_t minX = 0, maxX = 0, minY = 0, maxY = 0;
};
extern Work work;
// Flags of the last polygon-routine call; ORed into the stepper index that
// render-function slot 4 receives.
extern uint32_t lastFlags;

// The clip rectangle the fillers and the line clipper draw within:
// pelClipArea, cut to the selected screen. Whoever selects a screen sets the
// clip area, but a caller that selects a smaller screen without doing so
// must not have pixels written beyond its buffer. Bounds the screen cuts get
// their 24.8 values anew; the others keep those pelClipArea holds.
pelClipRect ClipAreaOnScreen();

// Screen edges of the clip rectangle, in the order they are clipped at.
enum class Edge { kTop, kRight, kLeft, kBottom };

// Empties the pool of vertices that clipping creates.
void ResetClipping();
// One clipping step each: the ring of the work state is replaced by the part
// of it on the inner side of the bound, with new vertices where its edges
// cross the bound. `slots` counts the attribute words from word 6 that are
// interpolated. false when fewer than 3 vertices are left.
bool ClipNearIntegers(int32_t plane, int32_t slots);
bool ClipNearFloats(int32_t plane, int32_t slots);
// Attribute words (and word 5 with `withReciprocal`) are interpolated as
// single floats, whatever they hold: integer words from 0 to 0x00FFFFFF read
// as floats are proportional to their values, so they come through exactly.
bool ClipScreenEdge(Edge edge, int32_t bound, int32_t slots, bool withReciprocal);

}  // namespace pel::filler
