// Stand-ins for the cloud and kesh link fills,
// compiled into pelcore until their modules land. The links point at the
// engine variables that exist already and at scratch words for the rest,
// so a theatre library can fill them without effect.
#include <cstdio>

#include "engine/objects/objects.h"
#include "pel/fill/colour_tables.h"
#include "pel/fill/terrain.h"
#include "theatres/engine_links.h"

namespace {

void* g_cloudScratch[CLOUD_LINKS];
void* g_keshScratch[KESH_LINKS];
// The terrain-support tables a theatre library reads bytes into: 6 and 7,
// the colour blend table (8), and the 8,448-byte table 9.
uint8_t g_keshTable6[65536], g_keshTable7[65536], g_keshTable9[8448];

}  // namespace

extern "C" {

void cloudExternModuleInit_(void** links) {
  for (int i = 0; i < CLOUD_LINKS; ++i) links[i] = &g_cloudScratch[i];
}

void keshExternModuleInit_(void** links) {
  for (int i = 0; i < KESH_LINKS; ++i) links[i] = &g_keshScratch[i];
  links[6] = g_keshTable6;
  links[7] = g_keshTable7;
  links[8] = &pelBlendTable[0][0];
  links[9] = g_keshTable9;
}

}  // extern "C"
