// Stand-in until the hardware textures land: textures are the software
// device's (system-memory records over the texture blocks); the sub-device
// finds no texture format, the drawing routines select no texture (polygons
// and images are drawn in their colours only), nothing waits for an upload,
// and the conversion picture is not shown.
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

void FindTextureFormats(SubDevice*) {}

pelSurface* TextureForDrawing(pelDeviceRecord*, void*) { return nullptr; }

int32_t SelectTexture(SubDevice* sub, void*) {
  uintptr_t* w = sub->header.privateState;
  if (w[CURRENT_TEXTURE] != 0) {
    StageStates(sub, {{D3DRENDERSTATE_TEXTUREHANDLE, 0}});
    w[CURRENT_TEXTURE] = 0;
  }
  return 0;
}

void UploadPendingTextures(pelDeviceRecord*) {}

}  // namespace accel
