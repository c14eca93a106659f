// Moroc_multi_planes_dead: signals its owner once, when more than three
// aircraft of its group still exist but are dead.
#include "theatres/polling_watch.h"
#include "theatres/script_classes.h"

namespace {

constexpr int32_t kPeriod = 5120;  // ms

bool Condition(const ObjectGroup& watched) { return pollingCountDead(watched) > 3; }

OM_Word Moroc_multi_planes_dead_PostCreate(OM_Word, OM_Word, OM_Word, OM_Word) {
  pollingPostCreate(kPeriod);
  return 0;
}

OM_Word Moroc_multi_planes_dead_AI(OM_Word, OM_Word, OM_Word, OM_Word) {
  pollingAI(kPeriod, Condition);
  return 0;
}

void Moroc_multi_planes_deadInit() {
  OM_InitFunctionTable_(&Moroc_multi_planes_deadClass);
  OM_Handler* h = Moroc_multi_planes_deadClass.handlers;
  h[OMSlot::Create] = pollingCreate;
  h[OMSlot::Setup] = pollingSetup;
  h[OMSlot::Kill] = pollingKill;
  h[OMSlot::PostCreate] = Moroc_multi_planes_dead_PostCreate;
  h[OMSlot::AI] = Moroc_multi_planes_dead_AI;
}

}  // namespace

ObjectClass Moroc_multi_planes_deadClass = {.name = "Moroc_multi_planes_dead", .size = sizeof(PollingWatchData), .flags = 0, .init = Moroc_multi_planes_deadInit};
