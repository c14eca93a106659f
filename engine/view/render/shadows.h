// Ground shadows: the records the object classes file during a tick, their
// placement into the tiles of a frame's window, and their drawing after each
// tile (blob squares, silhouette pictures and, near the camera, the object's
// polygons flattened onto the ground).
#pragma once

#include <cstdint>

#include "devices/devices.h"
#include "pel/scene/object.h"
#include "pel/shape/vertex.h"

extern "C" {

// One shadow. Blob records have no object; object records take their ground
// point, darkness step and radius when they are placed.
struct ShadowRecord {
  int32_t x, y, z;
  int32_t size;         // darkness step, 15 darkest
  int32_t radius;       // half the side of the square it covers
  void* picture;        // the blob texture or the silhouette canvas
  int32_t texelExtent;  // 128 for blobs, 256 for silhouettes
  pelObject* object;
  pelObject* light;
  ShadowRecord* previous;  // the record added before this one
};

constexpr int32_t SHADOW_RECORDS = 127;
constexpr int32_t SHADOW_BLOB_TEXELS = 128;
constexpr int32_t SHADOW_SILHOUETTE_TEXELS = 256;
constexpr int32_t SHADOW_MAX_HEIGHT = 0x1E000;  // above the ground no object casts a shadow
constexpr int32_t SHADOW_BLOB_REACH = 0xE0000;  // Manhattan distance limit of blobs and silhouettes
constexpr int32_t SHADOW_PROJECTED_REACH = 0x10000;  // nearer object shadows are projected

struct ShadowTable {
  ShadowRecord records[SHADOW_RECORDS];
  int32_t count;
  ShadowRecord* newest;
};
extern ShadowTable shadowTable;

// A node of a tile's shadow list.
struct ShadowNode {
  ShadowNode* next;
  ShadowRecord* record;
};
// The lists of the frame's tile window, (z - regionMinZ) * 128 + (x - regionMinX).
constexpr int32_t SHADOW_WINDOW = 128;
extern ShadowNode* shadowTileLists[SHADOW_WINDOW * SHADOW_WINDOW];
// Nodes one placement can file; a record that finds none left is filed no
// further.
constexpr int32_t SHADOW_NODES = SHADOW_WINDOW * SHADOW_WINDOW;

// The scene's sun light (the renderer's link slot 16), handed to AddShadow_.
extern pelObject* _SunLight;

// Empties the table; called at the start of every tick and at clean-up.
void ClearShadows_(void);
// A blob at a position: size 1-15 (above 15 acts as 15, below 1 adds nothing).
void AddShadowRecord_(const int32_t* position, int32_t radius, int32_t size);
// The shadow of an object's shape; none above SHADOW_MAX_HEIGHT over the ground.
void AddShadow_(pelObject* object, pelObject* light);
// Frees the tile lists and files every record into the tiles its square touches.
void rendererPlaceShadows_(void);
// Empties the lists and the table (a new map).
void rendererResetShadows_(void);

// Drawing after a tile.
void rendererDrawTileShadows_(pelSurface* surface, int32_t x, int32_t z);
void rendererDrawShadowPicture_(int32_t x, int32_t z, const ShadowRecord* record);
void rendererFillShadowPicture_(int32_t xa, int32_t za, int32_t xb, int32_t zb, int32_t ua, int32_t va, int32_t ub,
                                int32_t vb, void* picture);
int32_t rendererRenderShadowPicture_(const ShadowRecord* record);
// Whether the landscape pass drew the triangle of tile (x, z): part 0 the one
// through (x, z + 1), part 1 the one through (x + 1, z).
bool rendererTriangleDrawn_(int32_t x, int32_t z, int32_t part);

// Projected shadows.
void rendererDrawProjectedShadow_(int32_t x, int32_t z, ShadowRecord* record);
int32_t rendererShadowPolygon_(pelVertex* ring, uint32_t flags);
// Clips a world-space ring to tile (x, z), splits it at the diagonal and lays
// the pieces on the ground; either piece may be null.
void ShadowProjectPolygon_(pelVertex* ring, int16_t x, int16_t z, pelVertex** a, pelVertex** b);
// Polygons of more corners than this are not projected: the pool would overrun.
constexpr int32_t SHADOW_POLYGON_CORNERS = 12;
constexpr int32_t SHADOW_POOL = 40;

}  // extern "C"
