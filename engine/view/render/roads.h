// Roads on the terrain: each road arc of the map drawn per tile, as a fogged
// line laid along the ground when it is thin on the screen and otherwise as
// textured pieces clipped to the tile and split at its diagonal, which the
// road mesh cache keeps from frame to frame.
#pragma once

#include <cstdint>

#include "engine/view/render/land_tile.h"

extern "C" {

// The fields of a RoadArc (land_tile.h) as the renderer reads them: words
// are the centre line's ends (x0, z0, x1, z1); points the road quad's
// corners {x, z, u, v} in ring order (u and v in texels); values the width
// and the side vector's x and z (a horizontal unit vector scaled by 32767,
// stored as 16-bit words).
inline int32_t RoadArcWidth(const RoadArc& a) { return a.values[0]; }
inline int32_t RoadArcSideX(const RoadArc& a) { return static_cast<int16_t>(a.values[1]); }
inline int32_t RoadArcSideZ(const RoadArc& a) { return static_cast<int16_t>(a.values[2]); }

// A corner of a cached road piece.
struct RoadCorner {
  int32_t x, z, u, v;
};
// One piece of a road on one triangle of a tile.
struct RoadPart {
  uint8_t count;  // 0 to 8
  RoadCorner corners[8];
};
enum : uint8_t {
  ROAD_MESH_PART_A = 1,   // the triangle above the diagonal (z - x greater)
  ROAD_MESH_PART_B = 2,   // the one below it
  ROAD_MESH_NOTHING = 4,  // no part of the arc lies on the tile
};
struct RoadMesh {
  uint8_t flags;  // 0: not built
  uint16_t key;   // piece key: which tile's piece of the arc
  RoadPart a, b;
};

// A node of the cache's circular lists; a sentinel's data is null.
struct RoadCacheNode {
  void* data;
  RoadCacheNode* next;
  RoadCacheNode* previous;
};

constexpr int32_t ROAD_CACHE_BUCKETS = 256;
constexpr int32_t ROAD_CACHE_ENTRIES = 128;
constexpr int32_t ROAD_CACHE_MESHES = 256;
constexpr int32_t ROAD_CACHE_SLOTS = 16;

struct RoadCacheEntry {
  RoadMesh* slots[ROAD_CACHE_SLOTS];
  RoadCacheNode meshes;  // sentinel of the meshes the entry owns
  uint16_t lock;         // 1 while the entry is being given a mesh
  uint16_t arc;
  RoadCacheNode* bucketNode;
  RoadCacheNode* recentNode;
};

struct RoadMeshCache {
  RoadCacheNode buckets[ROAD_CACHE_BUCKETS];
  RoadCacheNode recent;  // entries in use, least recently used first
  RoadCacheNode freeEntries;
  RoadCacheNode freeBucketNodes;
  RoadCacheNode freeMeshes;
  RoadCacheEntry entries[ROAD_CACHE_ENTRIES];
  RoadMesh meshes[ROAD_CACHE_MESHES];
  RoadCacheNode meshNodes[ROAD_CACHE_MESHES];
  RoadCacheNode recentNodes[ROAD_CACHE_ENTRIES];
  RoadCacheNode bucketNodes[ROAD_CACHE_ENTRIES];
};

// The renderer's one cache.
extern RoadMeshCache* rendererRoadCache;
void rendererRoadCacheInit_(RoadMeshCache* cache);
// The mesh of a road item (arc index in the low 16 bits, piece key in the
// high ones): the cached one (flags set) or a reset one (flags 0) already
// keyed, which the caller builds at once. Never null.
RoadMesh* RoadCacheLookup_(uint32_t reference, RoadMeshCache* cache);

// Drawing.
void rendererDrawRoadArc_(uint32_t reference, int16_t x, int16_t z, RoadMeshCache* cache);
// The fog level of a point: level 0..255, whether it is visible at all and
// whether it is fogged.
void rendererFogLevel_(float squaredDistance, float negatedHeight, int32_t* level, int32_t* visible,
                       int32_t* fogged);
// A colour lit by an intensity and, fogged, fogged to a level.
uint32_t rendererFogColour_(int32_t fogged, int32_t level, uint32_t base, uint32_t intensity);
void rendererDrawRoadLine_(const RoadArc* arc, int32_t x, int32_t z);
void rendererDrawRoadSegment_(int32_t xa, int32_t za, int32_t xb, int32_t zb, uint32_t colour);
void rendererBuildRoadMesh_(uint32_t reference, const RoadArc* arc, int32_t x, int32_t z, RoadMeshCache* cache);
void rendererDrawRoadMeshPart_(const RoadPart* part, const RoadArc* arc);
// Clips the arc's quad to tile (x, z) grown by 256 units and splits it at the
// diagonal into the mesh's parts (flags set; 4 when nothing is left).
void rendererClipRoadMesh_(const RoadArc* arc, int32_t x, int32_t z, RoadMesh* mesh);

}  // extern "C"
