// Services of pelcore that the theatre libraries use and whose modules have
// not landed yet: the module-link fills of the clouds and the
// terrain-support tables. Until then they are small stand-ins inside pelcore
// (standin_engine_links.cpp); each declaration moves to its module's header
// when the module replaces its stand-in.
#pragma once

#include <cstdint>

#include "engine/sound/sound.h"
#include "engine/view/game_view.h"
#include "engine/view/renderer_links.h"
#include "pel/pel_api.h"

extern "C" {

constexpr int CLOUD_LINKS = 14;
constexpr int KESH_LINKS = 11;

// Each writes the addresses of its module's variables into the caller's
// record of pointers.
PEL_API void cloudExternModuleInit_(void** links);     // 14 pointers
PEL_API void keshExternModuleInit_(void** links);      // 11 pointers

}  // extern "C"
