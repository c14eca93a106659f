// The moving map of MFD page 6: the theatre's map picture cut, turned and
// scaled around the jet into a corner of the panel texture.
#include "engine/player/cockpit.h"

extern "C" {

void _MapView_SetDllFile(const char* name) { (void)name; }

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
