// The panel's gauges and lamps: layouts read from the panel model's points,
// needles, spheres and pointers turned each frame, and the texture-drawn
// tapes, drums and digits.
#include "engine/player/cockpit.h"

extern "C" {

void cockpitReadGaugeLayouts_(CockpitRecord* cockpit) { (void)cockpit; }

void cockpitDrawGauges_(CockpitRecord* cockpit, PlayerData* data) {
  (void)cockpit;
  (void)data;
}

}  // extern "C"
