// The road network's two classes. `RoadPiece` is a static drawn as up to two
// textured strips laid over the terrain: polygons near the camera, one line
// far off at 8 and 16 bits, nothing beyond a limit. It uses the static
// list's records and the shared-object scheme of static_pool.h. `RoadNode`
// is a junction: the mission loader hands every node the routes that start
// or end at it, and vehicles ask a node for the point list that leads to a
// neighbouring node.
#pragma once

#include <cstdint>

#include "engine/objects/objects.h"

extern "C" {

// One point of a strip: world position, texel coordinates, light.
struct RoadPoint {
  int32_t x, y, z;
  int32_t u, v;
  int32_t light;
};
static_assert(sizeof(RoadPoint) == 24);

// The set-up block's parameter bytes after the static's handle: position,
// angles, land texture map, the two strip counts, then the points.
struct RoadPieceHead {
  int32_t x, y, z;
  int32_t pitch, yaw, roll;
  int32_t landTextureMap;
  int32_t strip1Count;
  int32_t strip2Count;
};
static_assert(sizeof(RoadPieceHead) == 36);

// The record's kind data, from the run-time heap.
struct RoadStrips {
  int32_t strip1Count, strip2Count;
  void* texture8;   // the land texture map's first 8-bit image
  void* texture32;  // its first 32-bit image
  RoadPoint* points1;
  RoadPoint* points2;
};

struct RoadPieceData {
  GameObject3D* object;
  int32_t users;
};

// Depths (camera space) of a strip's first point: beyond the first nothing
// is drawn, beyond the second (not at 32 bits) a line.
constexpr int32_t ROAD_DRAW_LIMIT = 1310720;
constexpr int32_t ROAD_LINE_LIMIT = 786432;
constexpr uint8_t ROAD_KIND = 0x0D;

struct RoadLink {
  ObjectId other;          // the neighbouring node
  int32_t direction;       // 1 for the route's first node, 0 for its second
  const uint32_t* points;  // {u32 count, count x (x, z)}, the loader's
  RoadLink* next;
};

struct RoadNodeData {
  GameObject3D* object;
  int32_t linkCount;
  RoadLink* links;
};

// The route block the mission loader hands a node (mode other than 1).
struct RoadRouteBlock {
  uint32_t other;
  int32_t direction;
  uint32_t route;  // the route's handle
};

constexpr int32_t ROAD_NODE_COMMAND_DATA = 55;

extern ObjectClass roadPieceClass;
extern ObjectClass roadNodeClass;

OM_Word roadPieceCreateEx_(OM_Word classId, OM_Word notInMission, OM_Word, OM_Word);
// Set-up (block, fromMission, parameter bytes after the handle).
OM_Word roadPieceSetup_(OM_Word block, OM_Word fromMission, OM_Word parameterBytes, OM_Word);
OM_Word roadPieceKill_(OM_Word argument, OM_Word, OM_Word, OM_Word);
OM_Word roadPieceSave_(OM_Word record, OM_Word file, OM_Word, OM_Word);
void roadPieceDraw_(pelObject* object);
// The colour of a strip's far line at the current pixel depth (8 or 16
// bits): from the texel at (128, 128) and the first point's light.
uint32_t roadPieceLineColour_(const RoadStrips* strips, int32_t light, int32_t depth);
ObjectId roadPieceSharedObject_(void);

OM_Word roadNodeCreate_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word roadNodeSetup_(OM_Word block, OM_Word mode, OM_Word, OM_Word);
OM_Word roadNodeKill_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word roadNodeCommand_(OM_Word code, OM_Word out, OM_Word, OM_Word);
// RoadQuery (other node, out direction) -> the route's point list, 0 when
// the node has no route to it.
OM_Word roadNodeQuery_(OM_Word other, OM_Word direction, OM_Word, OM_Word);

}  // extern "C"
