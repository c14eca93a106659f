// The Building class.
#include "engine/units/ground/building.h"

#include <cstring>

#include "engine/objects/object_refs.h"
#include "pel/scene/object.h"

namespace {

void InitBuildingClass() {
  OM_InitFunctionTable_(&buildingClass);
  buildingClass.handlers[OMSlot::Setup] = buildingSetup_;
}

}  // namespace

extern "C" {

// Grid-tracked: the scene renderer draws the objects the spatial grid holds,
// and a building's shape is there to be seen.
ObjectClass buildingClass = {
    .name = "Building", .size = sizeof(BuildingData), .flags = OCF_GRID_TRACKED, .init = InitBuildingClass};
uint16_t buildingClassId = 0xFFFF;

OM_Word buildingSetup_(OM_Word blockWord, OM_Word, OM_Word, OM_Word) {
  BuildingSetupBlock block{};
  if (blockWord) std::memcpy(&block, reinterpret_cast<const void*>(blockWord), sizeof block);
  GameObject3D* g = static_cast<BuildingData*>(OM_MyData)->object;
  g->hitPoints = 100;
  g->kind = 3;
  _pelMoveTo(&g->object, block.x, block.y, block.z);
  _pelRotateTo(&g->object, 0, static_cast<uint16_t>(block.yaw), 0);
  g->side = static_cast<uint8_t>(block.side);
  // Blocks built in code name the shape by a string reference as mission
  // files do.
  if (const char* shape = OM_p_cGetStringFromRef_(static_cast<int32_t>(block.shape)))
    OM_bSetObjectShape_(&g->object, shape);
  return 0;
}

}  // extern "C"
