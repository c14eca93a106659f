// InstantPlaneAction: the generator of enemy aircraft, which appear in the
// air at a ring point round the anchor and are sent against it.
#include "engine/ai/plane.h"
#include "pel/scene/maths.h"
#include "theatres/instant_air_core.h"
#include "theatres/script_classes.h"

namespace {

// Supplies the aircraft-specific parts of the shared air generator: the class, the set-up block
// and the way of creating the object. The shared tick reaches them through kKind.
uint16_t planeClass = 0xFFFF;

// Repeated names weight the draw: of ten slots MIG19 has four, MIG21 three and the other shapes
// one each.
const char* const kShapes[10] = {"Qor_AI_1.3DW", "MIG19_1.3DW", "MIG21_1.3DW", "MIG21_1.3DW", "MIG19_1.3DW",
                                 "MIG19_1.3DW",  "MIG19_1.3DW", "SU27_1.3DW",  "MIG21_1.3DW", "MIG29_1.3DW"};

void InstantPlaneAction_Block(const InstantAirActionData& me, const int32_t* at, uint32_t* b) {
  // Drawn anew for every block, so successive aircraft can differ in shape.
  const char* shape = kShapes[_pelRnd() % 10u];
  const uint32_t words[19] = {255, 7, 0, 100, me.anchor, me.anchor, static_cast<uint32_t>(at[0]),
                              static_cast<uint32_t>(at[1]), static_cast<uint32_t>(at[2]), 0, 0, 0, me.head.owner,
                              me.anchor, 0, OM_NO_OBJECT, planeShapeHandle_(shape), 0, 100};
  for (int i = 0; i < 19; ++i) b[i] = words[i];
}

ObjectId InstantPlaneAction_Create(uint16_t classId) { return _OM_idCreateObject(classId); }

// Declared ahead because the AI handler uses kKind and kKind in turn names the AI handler.
extern const InstantAirKind kKind;
OM_Word InstantPlaneAction_AI(OM_Word, OM_Word, OM_Word, OM_Word) { return instantAirTick(kKind); }

const InstantAirKind kKind = {&InstantPlaneActionClass, &planeClass, 0x10, -65536, InstantPlaneAction_Block,
                              InstantPlaneAction_Create, false, InstantPlaneAction_AI};

void Init() {
  instantAirInitHandlers(&kKind);
  OM_GetClassRef_(&planeClass, "Plane");
}

}  // namespace

ObjectClass InstantPlaneActionClass = {
    .name = "InstantPlaneAction", .size = sizeof(InstantAirActionData), .flags = 0, .init = Init};
