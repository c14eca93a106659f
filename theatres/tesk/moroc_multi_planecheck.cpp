// Moroc_multi_planecheck: signals its owner once, when no aircraft of
// its group is left alive.
#include "theatres/polling_watch.h"
#include "theatres/script_classes.h"

namespace {

// Supplies a period and a condition to the shared polling handlers, which hold the group and do
// the checking. With 40 ms ticks the first check falls on tick 52, as 51 ticks make only 2040 ms.
constexpr int32_t kPeriod = 2048;  // ms

// Deleted members don't count as alive, so destroyed and deleted aircraft both bring this closer.
bool Condition(const ObjectGroup& watched) { return pollingCountAlive(watched) < 1; }

OM_Word Moroc_multi_planecheck_PostCreate(OM_Word, OM_Word, OM_Word, OM_Word) {
  pollingPostCreate(kPeriod);
  return 0;
}

OM_Word Moroc_multi_planecheck_AI(OM_Word, OM_Word, OM_Word, OM_Word) {
  pollingAI(kPeriod, Condition);
  return 0;
}

void Moroc_multi_planecheckInit() {
  OM_InitFunctionTable_(&Moroc_multi_planecheckClass);
  OM_Handler* h = Moroc_multi_planecheckClass.handlers;
  h[OMSlot::Create] = pollingCreate;
  h[OMSlot::Setup] = pollingSetup;
  h[OMSlot::Kill] = pollingKill;
  h[OMSlot::PostCreate] = Moroc_multi_planecheck_PostCreate;
  h[OMSlot::AI] = Moroc_multi_planecheck_AI;
}

}  // namespace

ObjectClass Moroc_multi_planecheckClass = {.name = "Moroc_multi_planecheck", .size = sizeof(PollingWatchData), .flags = 0, .init = Moroc_multi_planecheckInit};
