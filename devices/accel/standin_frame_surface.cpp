// Stand-in until the hardware frame surface lands: the software device's
// flip chain serves as the full-screen frame surface, and the sub-device's
// answers are those of the display layer's own driver (a 4-4-4-4 alpha
// texture format, alpha modulation, 2D allowed during a scene).
#include "devices/accel/accel.h"
#include "devices/software/surfaces.h"

namespace accel {

pelSurface* BuildFrameSurface(pelDeviceRecord* d) { return soft::BuildFlipChain(d); }

uint32_t AlphaFormatBits(pelSurface*) { return 4; }

bool ModulatesAlpha(pelSurface*) { return true; }

bool TwoDimensionalInScene(pelSurface*) { return true; }

}  // namespace accel
