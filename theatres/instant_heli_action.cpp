// InstantHeliAction: the generator of enemy combat helicopters, which rise
// from the ground at a ring point round the anchor and are sent against it.
#include "engine/ai/plane.h"
#include "theatres/instant_air_core.h"
#include "theatres/script_classes.h"

namespace {

uint16_t helicopterClass = 0xFFFF;

void InstantHeliAction_Block(const InstantAirActionData& me, const int32_t* at, uint32_t* b) {
  const uint32_t words[19] = {255, 200, 0, 140, 16, 72, 1200, 20, 20, me.anchor, OM_NO_OBJECT,
                              static_cast<uint32_t>(at[0]), static_cast<uint32_t>(at[1]),
                              static_cast<uint32_t>(at[2]), 0, 0, 0, me.head.owner,
                              planeShapeHandle_("COBRA_1.3DW")};
  for (int i = 0; i < 19; ++i) b[i] = words[i];
}

// Made through its create-with-parameters slot and kept off the post-create
// list: the generator runs its PostCreate after the Setup.
ObjectId InstantHeliAction_Create(uint16_t classId) {
  return OM_idCreateObjectEx_(classId, reinterpret_cast<void*>(1), 1);
}

extern const InstantAirKind kKind;
OM_Word InstantHeliAction_AI(OM_Word, OM_Word, OM_Word, OM_Word) { return instantAirTick(kKind); }

const InstantAirKind kKind = {&InstantHeliActionClass, &helicopterClass, 0x20, 0, InstantHeliAction_Block,
                              InstantHeliAction_Create, true, InstantHeliAction_AI};

void Init() {
  instantAirInitHandlers(&kKind);
  OM_GetClassRef_(&helicopterClass, "Helicopter");
}

}  // namespace

ObjectClass InstantHeliActionClass = {
    .name = "InstantHeliAction", .size = sizeof(InstantAirActionData), .flags = 0, .init = Init};
