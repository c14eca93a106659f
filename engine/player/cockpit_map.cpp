// The moving map of MFD page 6: the theatre's map picture cut, turned and
// scaled around the jet into a corner of the panel texture.
#include "engine/player/cockpit.h"

#include <cctype>
#include <cstdio>

namespace {

// The theatre's prefix (up to three characters) and the map picture's name
// built from it.
char mapPrefix[4];

}  // namespace

extern "C" {

char MapView_MapFile[16] = "MFD#&";

void _MapView_SetDllFile(const char* name) {
  if (name) {
    // At most three characters, stopping early at a shorter name's end.
    int i = 0;
    for (; i < 3 && name[i]; ++i) mapPrefix[i] = name[i];
    mapPrefix[i] = 0;
  }
  std::snprintf(MapView_MapFile, sizeof MapView_MapFile, "%sMFD#&", mapPrefix);
  for (char* p = MapView_MapFile; *p; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
}

void MapView_DrawMap_(pelSurface* texture, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x,
                      int32_t z, uint16_t heading, int32_t range, int32_t radius) {
  (void)texture, (void)left, (void)top, (void)right, (void)bottom, (void)x, (void)z, (void)heading, (void)range,
      (void)radius;
}

void cockpitPaintMap_(CockpitRecord* cockpit, pelSurface* surface, uint32_t lamps) {
  (void)cockpit, (void)surface, (void)lamps;
}

void cockpitDrawMapQuad_(CockpitRecord* cockpit, MfdRecord* mfd) { (void)cockpit, (void)mfd; }

}  // extern "C"
