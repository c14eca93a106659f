// The Runway Pad class: a box on the ground from one marker object to
// another that passes the player's jet on to its linked mission object.
#include <cmath>
#include <cstring>

#include "engine/objects/object_refs.h"
#include "engine/units/effects/effect_drawing.h"
#include "engine/units/ground/ils.h"

namespace {

RunwayPadData* Me() { return static_cast<RunwayPadData*>(OM_MyData); }

pelKindFunctions padRow = {effects::Created,    nullptr,         effects::Created, nullptr, nullptr,
                           runwayPadMaxExtent_, runwayPadInfo_,  nullptr};

const GameObject3D* MarkerObject(ObjectId id) {
  if (!OM_IsLive(id)) return nullptr;
  return reinterpret_cast<const GameObject3D*>(OM_Send(id, OMSlot::Get3DObject));
}

void InitRunwayPadClass() {
  OM_InitFunctionTable_(&runwayPadClass);
  OM_Handler* h = runwayPadClass.handlers;
  h[OMSlot::Setup] = runwayPadSetup_;
  h[OMSlot::GetMain3DObject] = classGetMainObject_;
  h[OMSlot::Collision] = runwayPadCollision_;
}

}  // namespace

extern "C" {

// The pad stands at marker A facing marker B, and its box reaches the
// horizontal distance between them toward B, so that it lies between the
// two markers.
OM_Word runwayPadSetup_(OM_Word blockWord, OM_Word fromMission, OM_Word, OM_Word) {
  RunwayPadData* p = Me();
  RunwayPadSetupBlock b{};
  if (blockWord) std::memcpy(&b, reinterpret_cast<const void*>(blockWord), sizeof b);
  auto id = [fromMission](uint32_t word) { return fromMission ? OM_idGetObjectFromRef_(word) : ObjectId(word); };
  p->linked = id(b.linked);
  const ObjectId markerA = id(b.markerA), markerB = id(b.markerB);
  const GameObject3D* a = MarkerObject(markerA);
  const GameObject3D* bo = MarkerObject(markerB);
  // Read both before anything else is sent: the answers point into the
  // markers' own records.
  int32_t at[3] = {}, to[3] = {};
  if (a) std::memcpy(at, &a->object.x, sizeof at);
  if (bo) std::memcpy(to, &bo->object.x, sizeof to);
  if (!a || !bo) std::memcpy(to, at, sizeof to);
  const int64_t dx = int64_t{to[0]} - at[0], dz = int64_t{to[2]} - at[2];
  const int32_t length =
      static_cast<int32_t>(std::min(std::sqrt(double(dx) * double(dx) + double(dz) * double(dz)), 2147483647.0));
  p->maxExtent = static_cast<int32_t>(std::sqrt(static_cast<double>(length) * length + 1000000.0));
  runwayBoxWrite_(&p->box, RUNWAY_PAD_HALF_WIDTH, length);
  CollisionObject* c = p->object;
  GameObject3D& g = c->game;
  pelObject& o = g.object;
  _pelCreateObject(&o, PEL_KIND_CALLER, &padRow, 0);
  _pelSetRenderMethod(&o, 0);
  g.kind = 9;
  _pelMoveTo(&o, at[0], at[1], at[2]);
  _pelRotateTo(&o, 0, static_cast<uint16_t>(PELATAN(static_cast<int32_t>(dx), static_cast<int32_t>(dz))), 0);
  std::memcpy(c->previousPosition, at, sizeof at);
  return 0;
}

int32_t runwayPadMaxExtent_(pelObject* object) {
  const RunwayPadData* p = effects::DataOf<RunwayPadData>(object);
  return p ? p->maxExtent : 0;
}

void* runwayPadInfo_(pelObject* object) {
  RunwayPadData* p = effects::DataOf<RunwayPadData>(object);
  return p ? p->box.bytes : nullptr;
}

OM_Word runwayPadCollision_(OM_Word otherWord, OM_Word, OM_Word, OM_Word) {
  const auto* other = reinterpret_cast<const GameObject3D*>(otherWord);
  if (other && (other->kind & OBJ_KIND_PLAYER)) OM_Send(Me()->linked, OMSlot::Collision, otherWord);
  return 0;
}

ObjectClass runwayPadClass = {
    .name = "Runway Pad", .size = sizeof(RunwayPadData), .flags = OCF_COLLIDABLE, .init = InitRunwayPadClass};
uint16_t runwayPadClassId = 0xFFFF;

}  // extern "C"
