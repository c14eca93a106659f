// Start and clean-up of the object manager.
//
// The front end starts it at every mission load: with its module links for a
// fresh load (the class table starts empty), without them for a reload in
// place (the registered classes stay). Clean-up kills and frees every object;
// given 0 it also frees all of the 3D library's tracked memory.
#include "engine/objects/class_registry.h"
#include "engine/objects/collision.h"
#include "engine/objects/neighbours.h"
#include "engine/objects/object_internal.h"
#include "engine/objects/object_refs.h"
#include "engine/objects/spatial_grid.h"
#include "pel/core/memory.h"

namespace {

bool g_initialised;

// Queues a kill with argument 0 for every object of a heap area, in heap
// order. The ids come from the heap, not from the 3D objects: a static's
// object uses a record of the mission's static list, which the theatre
// library may already have freed.
void KillArea(uint16_t first, uint16_t count) {
  for (uint16_t i = first; i < first + count; ++i) OM_DelayKillMe_(om::HeapIdAt(i), 0);
}

}  // namespace

extern "C" {

int32_t _OM_InitObjectManager(OM_ModuleLinks* links) {
  if (links) OM_ExternModuleInit_(links);
  if (g_initialised) return 1;

  OM_TickCounter = 0;
  OM_TickLength = 16;
  gridInit_();
  colInit_();
  colInitScanners_();
  vnInitialise_(16, _OM_DoAI, gameMessageHandlerTable);
  smResetSounds_();
  classInitTeams_();

  om::ResetNullObject();
  om::activateList.Forget();
  om::benignList.Forget();
  om::gridList.Forget();
  om::ForgetWaitingClassRefs();
  om::killQueue = nullptr;
  OM_ActiveCount = 0;
  OM_BenignCount = 0;
  om::ResetFrames();
  // A reload in place keeps the mission's texts.
  om::ForgetObjectRefs();
  if (links) om::ForgetStringRefs();

  if (!om::StartIds()) return 0;
  g_initialised = true;
  if (links) OM_ClassCount = 0;
  return 1;
}

void _OM_CleanUp(int32_t keepMemory) {
  ClearShadows_();
  KillArea(0, OM_ActiveCount);
  KillArea(OM_BENIGN_BASE, OM_BenignCount);
  om::StartOfTick();

  om::activateList.FreeAll();
  om::benignList.FreeAll();
  om::gridList.FreeAll();
  om::FreeIdRanges();
  om::FreeWaitingClassRefs();

  gridClearCoarse_();
  colReleaseScanners_();
  if (keepMemory == 0) _pelRestoreAll();
  g_initialised = false;
}

}  // extern "C"
