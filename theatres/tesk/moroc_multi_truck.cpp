// Moroc_multi_Truck: signals its owner once, when fewer than four trucks
// of its group are left alive.
#include "theatres/polling_watch.h"
#include "theatres/script_classes.h"

namespace {

// Runs the shared polling watch with its own threshold; PostCreate and AI pass the same period,
// and the remaining handlers are the shared ones.
constexpr int32_t kPeriod = 2048;  // ms

// Five trucks with two lost leave three, which meets the condition; one lost leaves four, which
// does not. A group of three or fewer meets it without any loss.
bool Condition(const ObjectGroup& watched) { return pollingCountAlive(watched) < 4; }

OM_Word Moroc_multi_Truck_PostCreate(OM_Word, OM_Word, OM_Word, OM_Word) {
  pollingPostCreate(kPeriod);
  return 0;
}

OM_Word Moroc_multi_Truck_AI(OM_Word, OM_Word, OM_Word, OM_Word) {
  pollingAI(kPeriod, Condition);
  return 0;
}

void Moroc_multi_TruckInit() {
  OM_InitFunctionTable_(&Moroc_multi_TruckClass);
  OM_Handler* h = Moroc_multi_TruckClass.handlers;
  h[OMSlot::Create] = pollingCreate;
  h[OMSlot::Setup] = pollingSetup;
  h[OMSlot::Kill] = pollingKill;
  h[OMSlot::PostCreate] = Moroc_multi_Truck_PostCreate;
  h[OMSlot::AI] = Moroc_multi_Truck_AI;
}

}  // namespace

ObjectClass Moroc_multi_TruckClass = {.name = "Moroc_multi_Truck", .size = sizeof(PollingWatchData), .flags = 0, .init = Moroc_multi_TruckInit};
