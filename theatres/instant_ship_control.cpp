// instantshipcontrol: the spawn controller of ships. A ship at the end of
// its route waits on the finished list; every 5 s the ships that ended far
// from every anchor are removed, those near one are looked at again.
#include "theatres/instant_control_core.h"
#include "theatres/instant_support.h"
#include "theatres/mission.h"
#include "theatres/script_classes.h"

namespace {

constexpr int32_t kStayReach = 2097152;

OM_Word instantshipcontrol_RouteFinished(OM_Word, OM_Word, OM_Word, OM_Word) {
  InstantControlData& me = instantControlMe();
  scriptNoteSender();
  InstantNode* node = instantListUnlink(&me.live, me.head.lastSender);
  if (!node) return 0;
  node->next = me.finished;
  me.finished = node;  // still counted as alive
  return 0;
}

OM_Word instantshipcontrol_AI(OM_Word, OM_Word, OM_Word, OM_Word) {
  InstantControlData& me = instantControlMe();
  scriptNoteSender();
  me.checkTimer -= *missionGameLink[0];
  if (me.checkTimer > 0) return 0;
  me.checkTimer = INSTANT_SHIP_CHECK_MS;
  InstantNode* aside = me.finished;
  me.finished = nullptr;
  for (uint16_t j = 0; j < me.generators.count; ++j) {
    ObjectId anchor;
    const GameObject3D* a = instantGeneratorAnchor(me.generators.members[j].id, &anchor);
    if (!a) continue;
    for (InstantNode** link = &aside; *link;) {
      const GameObject3D* s = scriptObject3DOf((*link)->id);
      const int64_t dx = s ? int64_t{a->object.x} - s->object.x : INT64_MAX;
      const int64_t dz = s ? int64_t{a->object.z} - s->object.z : INT64_MAX;
      if (s && (dx < 0 ? -dx : dx) <= kStayReach && (dz < 0 ? -dz : dz) <= kStayReach) {
        InstantNode* node = *link;
        *link = node->next;
        node->next = me.finished;
        me.finished = node;
      } else {
        link = &(*link)->next;
      }
    }
  }
  // The ships still set aside ended their route far from every anchor.
  while (InstantNode* node = aside) {
    aside = node->next;
    OM_DelayKillMe_(node->id, 0);
    node->id = OM_NO_OBJECT;
    node->next = me.freeNodes;
    me.freeNodes = node;
    --me.alive;
  }
  return 0;
}

void Init() {
  instantControlInitHandlers(&instantshipcontrolClass);
  instantshipcontrolClass.handlers[OMSlot::RouteFinished] = instantshipcontrol_RouteFinished;
  instantshipcontrolClass.handlers[OMSlot::AI] = instantshipcontrol_AI;
}

}  // namespace

ObjectClass instantshipcontrolClass = {
    .name = "instantshipcontrol", .size = sizeof(InstantControlData), .flags = 0, .init = Init};
