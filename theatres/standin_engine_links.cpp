// Stand-ins for the cloud and kesh link fills,
// compiled into pelcore until their modules land. The links point at the
// engine variables that exist already and at scratch words for the rest,
// so a theatre library can fill them without effect.
#include <cstdio>

#include "engine/objects/objects.h"
#include "pel/fill/terrain.h"
#include "theatres/engine_links.h"

namespace {

void* g_cloudScratch[CLOUD_LINKS];
void* g_keshScratch[KESH_LINKS];

}  // namespace

extern "C" {

void cloudExternModuleInit_(void** links) {
  for (int i = 0; i < CLOUD_LINKS; ++i) links[i] = &g_cloudScratch[i];
}

void keshExternModuleInit_(void** links) {
  for (int i = 0; i < KESH_LINKS; ++i) links[i] = &g_keshScratch[i];
}

}  // extern "C"
