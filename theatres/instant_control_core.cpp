// The shared core of the instant-action spawn controllers.
#include "theatres/instant_control_core.h"

#include "theatres/instant_support.h"

// Grants spawns to a controller's generators and keeps count of the units alive. A generator asks
// INSTANT_MAY_SPAWN, spawns, then sends INSTANT_REGISTER_UNIT, which takes a node from the free
// list to the live list; a destroyed report puts it back. The state lies in the mission object's
// own data, which Create must clear before Setup frees and refills it.
InstantControlData& instantControlMe(void) { return *static_cast<InstantControlData*>(missionMyData()); }

namespace {

// A fresh pool of ceiling nodes with nothing alive: units already alive are
// forgotten.
void ResetPool(InstantControlData& me) {
  // The list heads are emptied along with the rebuild, since the nodes they held belong to the
  // former pool.
  instantPoolBuild(&me.nodes, &me.freeNodes, me.ceiling);
  me.alive = 0;
  me.live = nullptr;
  me.finished = nullptr;
}

}  // namespace

OM_Word instantControl_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  InstantControlData& me = instantControlMe();
  scriptResetHead();
  groupClear(&me.generators);
  me.nodes = me.freeNodes = me.live = me.finished = nullptr;
  me.ceiling = me.budget = me.alive = 0;
  me.checkTimer = INSTANT_SHIP_CHECK_MS;
  return 1;
}

OM_Word instantControl_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  InstantControlData& me = instantControlMe();
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  // The reads follow the order of the block: members, ceiling, budget, generators, owner. Moving
  // one would misread those after it.
  scriptReadMembers(b);
  me.ceiling = b.Int();
  me.budget = b.Int();
  groupFree(&me.generators);
  scriptReadGroup(b, &me.generators);
  scriptReadOwner(b);
  ResetPool(me);
  me.checkTimer = INSTANT_SHIP_CHECK_MS;
  return 0;
}

bool instantControlRelease(InstantControlData& me, ObjectId unit) {
  // Searches the live list alone: a unit already on the finished list gives false and stays
  // counted.
  InstantNode* node = instantListUnlink(&me.live, unit);
  if (!node) return false;
  node->id = OM_NO_OBJECT;
  node->next = me.freeNodes;
  me.freeNodes = node;
  --me.alive;
  return true;
}

OM_Word instantControl_Command(OM_Word code, OM_Word out, OM_Word, OM_Word) {
  InstantControlData& me = instantControlMe();
  scriptNoteSender();
  switch (code) {
    case INSTANT_MAY_SPAWN:
      // Nothing is reserved here; the counts move at registration. With ceiling 4 and budget 10,
      // four live units stop the grants until one is released, and ten registrations stop them
      // until a reconfiguration, since a release does not refund the budget.
      return me.alive < me.ceiling && me.budget > 0 ? 1 : 0;
    case INSTANT_REGISTER_UNIT: {
      if (!out) return 0;
      const ObjectId unit = *reinterpret_cast<const ObjectId*>(out);
      // A failed push returns before the counts change, so alive keeps matching the nodes in use.
      if (!instantListPush(&me.live, &me.freeNodes, unit)) return 0;
      ++me.alive;
      --me.budget;
      return 1;
    }
    case INSTANT_CONFIGURE: {
      if (!out) return 0;
      const auto* spawn = reinterpret_cast<const InstantSpawnBlock*>(out);
      me.ceiling = static_cast<int32_t>(spawn->maxAlive);
      me.budget = static_cast<int32_t>(spawn->total);
      ResetPool(me);
      // Generator j takes entry j; a generator beyond the last entry keeps its former settings.
      for (uint16_t j = 0; j < me.generators.count && j < INSTANT_SPAWN_ENTRIES; ++j)
        missionSend(me.generators.members[j].id, OMSlot::Command, INSTANT_GENERATOR_ENTRY,
                    reinterpret_cast<OM_Word>(&spawn->entries[j]));
      return 1;
    }
  }
  return 0;
}

OM_Word instantControl_DestroyedReport(OM_Word, OM_Word, OM_Word, OM_Word) {
  InstantControlData& me = instantControlMe();
  scriptNoteSender();
  // A unit that dies leaves the live list and frees its place; one the list
  // does not hold (registered before a reconfiguration) changes nothing.
  instantControlRelease(me, me.head.lastSender);
  return 0;
}

OM_Word instantControl_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  InstantControlData& me = instantControlMe();
  scriptNoteSender();
  groupFree(&me.generators);
  instantPoolFree(&me.nodes, &me.freeNodes);
  me.live = me.finished = nullptr;
  return 0;
}

void instantControlInitHandlers(ObjectClass* objectClass) {
  OM_InitFunctionTable_(objectClass);
  OM_Handler* h = objectClass->handlers;
  h[OMSlot::Create] = instantControl_Create;
  h[OMSlot::Setup] = instantControl_Setup;
  h[OMSlot::Command] = instantControl_Command;
  h[OMSlot::DestroyedReport] = instantControl_DestroyedReport;
  h[OMSlot::Kill] = instantControl_Kill;
}

GameObject3D* instantGeneratorAnchor(ObjectId generator, ObjectId* anchor) {
  ObjectId word = OM_NO_OBJECT;
  *anchor = OM_NO_OBJECT;
  // If the generator answers but its anchor has no 3D object, *anchor is set and the result is
  // still null.
  if (!missionSend(generator, OMSlot::Command, INSTANT_ANCHOR, reinterpret_cast<OM_Word>(&word))) return nullptr;
  *anchor = word;
  return scriptObject3DOf(*anchor);
}
