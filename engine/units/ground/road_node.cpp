// The RoadNode class.
#include <cstdlib>
#include <cstring>

#include "engine/objects/class_registry.h"
#include "engine/units/ground/roads.h"

namespace {

RoadNodeData* Me() { return static_cast<RoadNodeData*>(OM_MyData); }

void InitRoadNodeClass() {
  OM_InitFunctionTable_(&roadNodeClass);
  OM_Handler* h = roadNodeClass.handlers;
  h[OMSlot::Create] = roadNodeCreate_;
  h[OMSlot::Setup] = roadNodeSetup_;
  h[OMSlot::Kill] = roadNodeKill_;
  h[OMSlot::Command] = roadNodeCommand_;
  h[OMSlot::RoadQuery] = roadNodeQuery_;
}

}  // namespace

extern "C" {

ObjectClass roadNodeClass = {.name = "RoadNode", .size = sizeof(RoadNodeData), .flags = 0, .init = InitRoadNodeClass};

// The class flags do not ask for zeroed data, so the list must be made empty here before Setup, a
// query or Kill follows the links pointer.
OM_Word roadNodeCreate_(OM_Word, OM_Word, OM_Word, OM_Word) {
  RoadNodeData* n = Me();
  n->linkCount = 0;
  n->links = nullptr;
  return 1;
}

// Mode 1 moves the node to the three coordinates in the block; any other mode reads a route block
// and adds one link, so a node is set up once per route.
OM_Word roadNodeSetup_(OM_Word blockWord, OM_Word mode, OM_Word, OM_Word) {
  RoadNodeData* n = Me();
  if (mode == 1) {
    int32_t at[3];
    std::memcpy(at, reinterpret_cast<const void*>(blockWord), sizeof at);
    _pelMoveTo(&n->object->object, at[0], at[1], at[2]);
    return 0;
  }
  RoadRouteBlock b;
  std::memcpy(&b, reinterpret_cast<const void*>(blockWord), sizeof b);
  auto* link = static_cast<RoadLink*>(std::malloc(sizeof(RoadLink)));
  if (!link) return 0;
  const MissionGlobals* globals = missionGetGlobals_();
  link->other = b.other;
  link->direction = b.direction;
  link->points = globals && globals->getRoute ? globals->getRoute(b.route) : nullptr;
  // New links go to the front, so if two lead to the same object, a query finds the later one.
  link->next = n->links;
  n->links = link;
  n->linkCount += 1;
  return 0;
}

// Returns the link's point list, or 0 when no link leads to the object. The direction is written
// just when a link is found; a link whose route gave no points also returns 0, but with the
// direction set.
OM_Word roadNodeQuery_(OM_Word other, OM_Word direction, OM_Word, OM_Word) {
  for (const RoadLink* l = Me()->links; l; l = l->next) {
    if (l->other != static_cast<ObjectId>(other)) continue;
    if (direction) *reinterpret_cast<int32_t*>(direction) = l->direction;
    return reinterpret_cast<OM_Word>(l->points);
  }
  return 0;
}

OM_Word roadNodeCommand_(OM_Word code, OM_Word out, OM_Word, OM_Word) {
  if (code != ROAD_NODE_COMMAND_DATA) return 0;
  if (out) *reinterpret_cast<void**>(out) = OM_MyData;
  return 1;
}

// The point lists stay: they are the mission loader's.
OM_Word roadNodeKill_(OM_Word, OM_Word, OM_Word, OM_Word) {
  RoadNodeData* n = Me();
  while (RoadLink* l = n->links) {
    // The head moves on before the free, since the link's next pointer cannot be read afterwards.
    n->links = l->next;
    std::free(l);
  }
  n->linkCount = 0;
  return 0;
}

}  // extern "C"
