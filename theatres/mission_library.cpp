// The theatre library's entry: the module links it obtains from pelcore and
// what it stores into pelcore's mission globals.
#include "engine/objects/class_registry.h"
#include "theatres/engine_links.h"
#include "theatres/mission.h"
#include "theatres/script_classes.h"

OM_ModuleLinks missionOMLinks;
RendererModuleLinks missionRendererLinks;
int32_t* missionGameLink[1];
void* missionCloudLinks[CLOUD_LINKS];
void* missionKeshLinks[KESH_LINKS];

namespace {

constexpr uint32_t kProcessAttach = 1;

// The dynamic loader runs this when the library is loaded, as the system's
// loader calls a library's entry point with process attach.
__attribute__((constructor)) void AttachLibrary() { LibMain(nullptr, kProcessAttach, nullptr); }

}  // namespace

extern "C" {

int32_t LibMain(void* module, uint32_t reason, void* reserved) {
  if (reason != kProcessAttach) return 1;
  OM_ExternModuleInit_(&missionOMLinks);
  rendererExternModuleInit_(&missionRendererLinks);
  gameExternModuleInit_(missionGameLink);
  cloudExternModuleInit_(missionCloudLinks);
  keshExternModuleInit_(missionKeshLinks);
  missionInitGlobals(missionGetGlobals_());
  return 1;
}

void missionInitGlobals(MissionGlobals* globals) {
  globals->getLTMRecord = missionGetLTMRecord;
  globals->missionStartTime = &mission.startTime;
  globals->getRoute = missionGetRoute;
}

// Indices also come from mission bytes (a road piece's parameters): one
// outside the loaded maps answers null.
LTMRecord* missionGetLTMRecord(int32_t index) {
  if (!mission.ltms || index < 0 || static_cast<uint32_t>(index) >= mission.ltmCount) return nullptr;
  return mission.ltms + index;
}

const uint32_t* missionGetRoute(uint32_t handle) { return missionRouteRecord(handle); }

}  // extern "C"

void missionRegisterClassList(ObjectClass* const* classes, size_t count) {
  for (size_t i = 0; i < count; ++i) OM_CreateClass_(classes[i]);
}
