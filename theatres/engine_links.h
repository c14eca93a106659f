// Services of pelcore that the theatre libraries use to reach the cloud data
// and the 3D library's tables: the module-link fills, taken as the plain
// records of pointers that the libraries keep (slot by slot as in
// CloudModuleLinks and KeshModuleLinks).
#pragma once

#include <cstdint>
#include <cstring>

#include "engine/sound/sound.h"
#include "engine/view/game_view.h"
#include "engine/view/render/renderer_links.h"
#include "engine/view/render/sky_clouds.h"
#include "pel/pel_api.h"

extern "C" {

constexpr int CLOUD_LINKS = 14;
constexpr int KESH_LINKS = 11;

}  // extern "C"

// Each writes the addresses of its module's variables into the caller's
// record of pointers.
inline void cloudExternModuleInit_(void** links) {
  CloudModuleLinks record{};
  cloudExternModuleInit_(&record);
  static_assert(sizeof record == CLOUD_LINKS * sizeof(void*));
  std::memcpy(links, &record, sizeof record);
}

inline void keshExternModuleInit_(void** links) {
  KeshModuleLinks record{};
  keshExternModuleInit_(&record);
  static_assert(sizeof record == KESH_LINKS * sizeof(void*));
  std::memcpy(links, &record, sizeof record);
}
