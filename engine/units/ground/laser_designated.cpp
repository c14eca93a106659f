// The LaserDesignated class.
#include "engine/units/ground/laser_designated.h"

#include <cstring>

#include "engine/objects/object_refs.h"
#include "engine/view/render/renderer_links.h"
#include "pel/core/memory.h"
#include "pel/fill/terrain.h"
#include "pel/scene/object.h"

namespace {

LaserDesignatedData* Me() { return static_cast<LaserDesignatedData*>(OM_MyData); }

void InitLaserDesignatedClass() {
  OM_InitFunctionTable_(&laserDesignatedClass);
  OM_Handler* h = laserDesignatedClass.handlers;
  h[OMSlot::Setup] = laserDesignatedSetup_;
  h[OMSlot::PostCreate] = laserDesignatedPostCreate_;
  h[OMSlot::AI] = laserDesignatedAI_;
  h[OMSlot::Get3DObject] = classGetObject3D_;
  h[OMSlot::MyDirection] = classGetForwardDirection_;
  h[OMSlot::GetMain3DObject] = classGetMainObject_;
}

// The static named by a block's handle, or null.
GameObject3D* StaticOf(uint32_t handle) {
  if (handle == LASER_NO_3D_OBJECT || !renderer_staticObjects) return nullptr;
  if (renderer_staticObjectCount <= 0 || handle >= static_cast<uint32_t>(renderer_staticObjectCount)) return nullptr;
  return &renderer_staticObjects[handle];
}

// Whether the designation holds: the designated object lives and still owns
// the watched 3D object, when one is watched.
bool Holds(const LaserDesignatedData* m) {
  if (!OM_IsLive(m->designated)) return false;
  return !m->designated3D || m->designated3D->owner == m->designated;
}

}  // namespace

extern "C" {

ObjectClass laserDesignatedClass = {.name = "LaserDesignated",
                                    .size = sizeof(LaserDesignatedData),
                                    .flags = OCF_COLLIDABLE,
                                    .init = InitLaserDesignatedClass};
uint16_t laserDesignatedClassId = 0xFFFF;

OM_Word laserDesignatedSetup_(OM_Word blockWord, OM_Word fromMission, OM_Word, OM_Word) {
  LaserDesignatedData* m = Me();
  LaserDesignatedSetupBlock block{};
  block.designated3D = LASER_NO_3D_OBJECT;
  if (blockWord) std::memcpy(&block, reinterpret_cast<const void*>(blockWord), sizeof block);
  CollisionObject* c = m->object;
  pelObject& o = c->game.object;
  _pelMoveTo(&o, block.x, HeightAt(block.x, block.z), block.z);
  _pelRotateTo(&o, 0, static_cast<uint16_t>(block.heading), 0);
  c->game.kind = 15;  // no terrain contact
  std::memcpy(c->previousPosition, &o.x, sizeof c->previousPosition);
  if (fromMission) {
    m->reporter = OM_idGetObjectFromRef_(block.reporter);
    m->designated = OM_idGetObjectFromRef_(block.designated);
    m->designated3D = nullptr;
  } else {
    m->reporter = block.reporter;
    m->designated = block.designated;
    m->designated3D = StaticOf(block.designated3D);
  }
  c->game.side = static_cast<uint8_t>(block.side);
  c->game.hitPoints = static_cast<int16_t>(block.hitPoints);
  return 0;
}

OM_Word laserDesignatedPostCreate_(OM_Word, OM_Word, OM_Word, OM_Word) {
  LaserDesignatedData* m = Me();
  if (!OM_IsLive(m->designated)) {
    OM_DelayKillMe_(OM_MyId, 0);
    return 0;
  }
  GameObject3D* source = m->designated3D;
  if (!source) source = reinterpret_cast<GameObject3D*>(OM_Send(m->designated, OMSlot::GetMain3DObject));
  if (!source) return 0;
  CollisionObject* c = m->object;
  pelObject& s = source->object;
  // Only a loaded shape's block carries its file's name: a source without a
  // shape (a placeholder, a self-drawing object) leaves the marker bare, and
  // it still marks the place.
  if ((s.flags & PEL_OBJECT_KIND_MASK) == PEL_KIND_SHAPE && s.shape)
    if (const char* name = PELMEMNAME(s.shape)) OM_bSetObjectShape_(&c->game.object, name);
  _pelMoveTo(&c->game.object, s.x, s.y, s.z);
  std::memcpy(c->previousPosition, &s.x, sizeof c->previousPosition);
  // The collision lists keep each object's reach from when it joined them:
  // the marker's grew with the shape.
  if (c->next) _colAddMe(c);
  return 0;
}

OM_Word laserDesignatedAI_(OM_Word, OM_Word, OM_Word, OM_Word) {
  LaserDesignatedData* m = Me();
  if (Holds(m)) return 0;
  OM_Send(m->reporter, OMSlot::DestroyedReport, OM_NO_OBJECT);
  OM_Send(OM_SystemObject, OMSlot::DestroyedReport, OM_NO_OBJECT);
  OM_DelayKillMe_(OM_MyId, 0);
  return 0;
}

}  // extern "C"
