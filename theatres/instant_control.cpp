// instantcontrol: the spawn controller of units that ask for a target (AI
// aircraft, helicopters, ships): it answers with the nearest anchor of its
// generators.
#include <cmath>

#include "theatres/instant_control_core.h"
#include "theatres/script_classes.h"

namespace {

OM_Word instantcontrol_FormationQuery(OM_Word, OM_Word, OM_Word, OM_Word) {
  InstantControlData& me = instantControlMe();
  scriptNoteSender();
  const ObjectId asker = me.head.lastSender;
  const auto* askerObject = reinterpret_cast<const GameObject3D*>(missionSend(asker, OMSlot::Get3DObject));
  if (!askerObject) return 0;
  // The first of equally near anchors wins: only a strictly smaller
  // distance replaces the best.
  float best = 65536000.0f;
  ObjectId nearest = OM_NO_OBJECT;
  for (uint16_t j = 0; j < me.generators.count; ++j) {
    ObjectId anchor;
    const GameObject3D* a = instantGeneratorAnchor(me.generators.members[j].id, &anchor);
    if (!a) continue;
    const float dx = static_cast<float>(askerObject->object.x - a->object.x);
    const float dz = static_cast<float>(askerObject->object.z - a->object.z);
    const float distance = std::sqrt(dx * dx + dz * dz);
    if (distance < best) {
      best = distance;
      nearest = anchor;
    }
  }
  if (nearest != OM_NO_OBJECT) missionSend(asker, OMSlot::SetSecondaryTarget, nearest);
  return 0;
}

void Init() {
  instantControlInitHandlers(&instantcontrolClass);
  instantcontrolClass.handlers[OMSlot::FormationQuery] = instantcontrol_FormationQuery;
}

}  // namespace

ObjectClass instantcontrolClass = {.name = "instantcontrol", .size = sizeof(InstantControlData), .flags = 0, .init = Init};
