// Stand-ins for the engine's classes whose modules have not landed yet: each
// is registered with its name, instance size and flags and answers every
// slot with the defaults (the ILS also takes its place from its block and
// grants approaches). A class module that lands removes its line here.
#include "engine/objects/engine_classes.h"
#include "engine/objects/object_refs.h"
#include "pel/core/bytes.h"
#include "pel/fill/terrain.h"

#include <cstring>

namespace {

template <ObjectClass* C>
void DefaultHandlers() {
  OM_InitFunctionTable_(C);
}

// ILS: a runway beacon (kind 14) on the ground at its block's x and z,
// facing its heading, that grants the runway to one aircraft at a time: to
// the sender when no aircraft holds it or the sender does. The holder lets
// go by not asking for 5000 ms.
struct IlsStandin {
  GameObject3D* object;
  ObjectId holder;
  int32_t sinceAsked;
};
OM_Word IlsSetup(OM_Word block, OM_Word, OM_Word, OM_Word) {
  const auto* b = reinterpret_cast<const uint8_t*>(block);
  auto* d = static_cast<IlsStandin*>(OM_MyData);
  d->holder = OM_NO_OBJECT;
  d->sinceAsked = 0;
  if (!b) return 0;  // a record without parameters: at the origin
  pelObject& o = d->object->object;
  o.x = static_cast<int32_t>(pelGet32(b));
  o.z = static_cast<int32_t>(pelGet32(b + 8));
  o.y = HeightAt(o.x, o.z);
  o.pitch = o.roll = 0;
  o.yaw = static_cast<uint16_t>(pelGet32(b + 12));
  d->object->kind = 14;
  d->object->hitPoints = 300;
  d->object->side = static_cast<uint8_t>(pelGet32(b + 28));
  d->holder = OM_NO_OBJECT;
  d->sinceAsked = 0;
  return 0;
}
OM_Word IlsApproach(OM_Word, OM_Word, OM_Word, OM_Word) {
  auto* d = static_cast<IlsStandin*>(OM_MyData);
  if (d->holder != OM_NO_OBJECT && d->holder != OM_SenderId && OM_IsLive(d->holder) && d->sinceAsked <= 5000)
    return 0;
  d->holder = OM_SenderId;
  d->sinceAsked = 0;
  return 1;
}
OM_Word IlsAI(OM_Word, OM_Word, OM_Word, OM_Word) {
  auto* d = static_cast<IlsStandin*>(OM_MyData);
  d->sinceAsked += OM_TickLength;
  return 0;
}
void IlsInit();

}  // namespace

// The record <stem>Class; with an id, also the variable <stem>ClassId, which
// holds 0xFFFF (no class) until classInit_ registers the class.
#define STANDIN_CLASS(stem, className, bytes, classFlags) \
  ObjectClass stem##Class = {                             \
      .name = className, .size = bytes, .flags = classFlags, .init = DefaultHandlers<&stem##Class>}
#define STANDIN_CLASS_WITH_ID(stem, className, bytes, classFlags) \
  STANDIN_CLASS(stem, className, bytes, classFlags);              \
  uint16_t stem##ClassId = 0xFFFF

extern "C" {

ObjectClass ilsClass = {.name = "ILS", .size = sizeof(IlsStandin), .flags = 0, .init = IlsInit};
uint16_t ilsClassId = 0xFFFF;
STANDIN_CLASS_WITH_ID(sub, "Sub", 40, OCF_COLLIDABLE);
STANDIN_CLASS(shipGenPoint, "ShipGenPoint", 12, OCF_COLLIDABLE);
STANDIN_CLASS_WITH_ID(runwayPad, "Runway Pad", 40, OCF_COLLIDABLE);
STANDIN_CLASS_WITH_ID(advIls, "AdvILS", 172, OCF_COLLIDABLE);

}  // extern "C"

namespace {

void IlsInit() {
  OM_InitFunctionTable_(&ilsClass);
  OM_Handler* h = ilsClass.handlers;
  h[OMSlot::Setup] = IlsSetup;
  h[OMSlot::AI] = IlsAI;
  h[OMSlot::IlsApproach] = IlsApproach;
  h[OMSlot::Get3DObject] = classGetObject3D_;
  h[OMSlot::GetMain3DObject] = classGetMainObject_;
}

}  // namespace
