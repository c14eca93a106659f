// Shape render hooks: draw functions that take the place of the 3D library's
// own for chosen objects, adjust what is drawn and call the function they
// replaced. The clip hook draws a shape only above a horizontal level (a
// sinking ship, a building collapsing into the ground); the nozzle hook
// morphs the jet's engine nozzle between two key frames and sets its glow.
//
// A hook copies the object's kind row once into a private row of its own,
// keeps the row's draw function, puts its own in its place and points the
// chosen objects' internal records at the private row.
#pragma once

#include "pel/scene/object.h"
#include "pel/shape/vertex.h"

extern "C" {

// Installs the clip hook on a shape object and all its descendants, with the
// level as world y: only what lies above it (smaller y) is drawn.
void shapeSetClipHook_(pelObject* object, int32_t level);
// The clip hook's draw function.
void shapeClipDraw_(pelObject* object);
// The polygon routine while a clipped object draws: the ring cut at the level;
// 0 when nothing is drawn.
int32_t shapeClipPolygon_(pelVertex* ring, uint32_t flags);
// Moves a vertex below the level onto it, along the edge to its neighbour
// above; positions are world positions in 1/256 units.
void clipVertexToLevel_(pelVertex* below, const pelVertex* above, uint32_t flags);

// Installs the nozzle hook on one object (not its children). The object's
// data word holds the morph fraction (bits 0-7, 0 = frame A, 256 would be
// frame B) and the glow level (bits 8-15).
void shapeSetNozzleHook_(pelObject* object);
void shapeNozzleDraw_(pelObject* object);
// Forgets the nozzle hook's held draw function (at each mission's start).
void shapeResetNozzleHook_(void);

// Where the nozzle shape keeps its morphed data: 12 current points, key
// frames A and B (each 12 x {x, y, z}), and the glow block whose words 0, 2
// and 4 are intensities in 16.16.
constexpr uint32_t NOZZLE_POINTS = 0x110;
constexpr uint32_t NOZZLE_FRAME_A = 0x1A0;
constexpr uint32_t NOZZLE_FRAME_B = 0x230;
constexpr uint32_t NOZZLE_GLOW = 0x4E8;
constexpr uint32_t NOZZLE_SHAPE_BYTES = 0x4F8;  // a smaller shape is drawn unmorphed
constexpr int NOZZLE_POINT_COUNT = 12;

}  // extern "C"
