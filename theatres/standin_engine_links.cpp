// Stand-ins for the game, cloud and kesh link fills and the message table,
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

void gameExternModuleInit_(void** link) { link[0] = &OM_TickLength; }

void cloudExternModuleInit_(void** links) {
  for (int i = 0; i < CLOUD_LINKS; ++i) links[i] = &g_cloudScratch[i];
}

void keshExternModuleInit_(void** links) {
  for (int i = 0; i < KESH_LINKS; ++i) links[i] = &g_keshScratch[i];
}

// Texts name their id, so that a test can tell which message was sent.
const char* stGetMessageString_(int32_t id) {
  static thread_local char text[32];
  std::snprintf(text, sizeof text, "Message %d", id);
  return text;
}

const char* ftGetWAVFileName_(int32_t id) {
  static thread_local char name[32];
  std::snprintf(name, sizeof name, "MSG%d.WAV", id);
  return name;
}

}  // extern "C"
