// Stand-in for the sky strip, the sun and the lens-flare textures until they
// land. The sky strip does what the frame relies on: it selects the camera
// with its yaw at 0 (put back afterwards) and returns the view matrix; it
// draws nothing. Colours are 32-bit pixel values, or at 8 bits the nearest of
// the three greys 0, 128 and 255 (entries 10, 11 and 12).
#include "engine/view/game_view.h"
#include "engine/view/renderer.h"
#include "pel/pel.h"

extern "C" {

// The sky's colour bands from the horizon up, four bytes each (8-bit band
// value, red, green, blue), ended by a band value of 0xFF.
const uint8_t rendererSkyBandTable[] = {0x60, 0xC8, 0xD8, 0xE8, 0x68, 0x78, 0xA0, 0xD8, 0xFF, 0, 0, 0};

uint32_t rendererColourToPixel_(int32_t red, int32_t green, int32_t blue) {
  if (rendererBitsPerPixel != 8) return static_cast<uint32_t>((red << 16) + (green << 8) + blue);
  const int32_t grey = (red + green + blue) / 3;
  return grey < 64 ? 10 : grey < 192 ? 11 : 12;
}

void rendererBuildSky_(const uint8_t* bandTable) {}

int32_t* rendererDrawSky_(Camera* camera, pelObject* cameraObject) {
  NoteViewCall(viewNeighbourCalls.events, "sky");
  if (!cameraObject) return nullptr;
  const uint16_t yaw = cameraObject->yaw;
  cameraObject->yaw = 0;
  int32_t* matrix = PELSELECTCAMERA(cameraObject);
  cameraObject->yaw = yaw;
  return matrix;
}

void rendererDrawSun_(pelObject* sunLight, pelObject* cameraObject) {}

void rendererLoadFlareTextures_(void) {}

}  // extern "C"
