// Stand-in until the hardware textures land: textures are the software
// device's (system-memory records over the texture blocks), and the
// conversion picture is not shown.
#include "devices/accel/accel.h"
#include "devices/software/surfaces.h"

namespace accel {

pelSurface* devGetTexture(pelDeviceRecord* d, void* block) { return soft::GetTexture(d, block); }

pelSurface* TextureOfBlock(pelDeviceRecord* d, const void* block) {
  for (pelSurface* list : {d->textures, d->hardwareTextures})
    for (pelSurface* s = list; s; s = s->next)
      if (s->pixels == block) return s;
  return nullptr;
}

void DrawConversionPicture(pelSurface*, pelSurface*) {}

}  // namespace accel
