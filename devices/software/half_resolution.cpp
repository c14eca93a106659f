// The half-resolution landscape option of devsofthalf's frame surface: the
// world is drawn at half the width and height into a quarter-size buffer and
// blown up two times in each direction when the option is turned off again.
// The new format and pixel address take effect when the surface is next
// locked or begun.
#include <cstring>

#include "devices/software/software.h"

namespace soft {

namespace {

// Writes every quarter-buffer pixel to two neighbouring pixels of two rows.
template <typename T>
void DoubleInto(uint8_t* full, int32_t fullPitch, const uint8_t* quarter, int32_t quarterPitch, uint32_t width,
                uint32_t height) {
  for (uint32_t row = 0; row < height; ++row) {
    const uint8_t* from = quarter + static_cast<size_t>(row / 2) * static_cast<size_t>(quarterPitch);
    uint8_t* to = full + static_cast<size_t>(row) * static_cast<size_t>(fullPitch);
    for (uint32_t x = 0; x < width / 2; ++x) {
      std::memcpy(to + 2 * x * sizeof(T), from + x * sizeof(T), sizeof(T));
      std::memcpy(to + (2 * x + 1) * sizeof(T), from + x * sizeof(T), sizeof(T));
    }
  }
}

void TurnOn(pelSurface* s) {
  pelDisplayMode& f = *s->header.modes;
  void*& quarter = s->header.ownedBlocks[QUARTER_BUFFER];
  if (!quarter) quarter = dev::Alloc(s->header.libraryTable, f.height * static_cast<uint32_t>(f.pitch) / 4);
  if (!quarter || !s->pixels) return;
  f.width >>= 1;
  f.height >>= 1;
  f.pitch >>= 1;
  State(s)[FULL_SIZE_PIXELS] = reinterpret_cast<uintptr_t>(s->pixels);
  s->pixels = static_cast<uint8_t*>(quarter);
}

void TurnOff(pelSurface* s) {
  pelDisplayMode& f = *s->header.modes;
  const uint8_t* quarter = s->pixels;
  const int32_t quarterPitch = f.pitch;
  // The full size comes back from the DirectDraw surface itself, so that an
  // odd width or height survives the halving.
  DDSURFACEDESC desc{};
  DirectDrawOf(s)->GetSurfaceDesc(&desc);
  f.width = desc.dwWidth;
  f.height = desc.dwHeight;
  f.pitch = desc.lPitch;
  s->pixels = reinterpret_cast<uint8_t*>(State(s)[FULL_SIZE_PIXELS]);
  State(s)[FULL_SIZE_PIXELS] = 0;
  if (f.depth == 8) DoubleInto<uint8_t>(s->pixels, f.pitch, quarter, quarterPitch, f.width, f.height);
  else if (f.depth == 32) DoubleInto<uint32_t>(s->pixels, f.pitch, quarter, quarterPitch, f.width, f.height);
}

}  // namespace

int32_t SetOption(pelSurface* s, int32_t option, int32_t on) {
  if (!kHalfResolution || option != 1 || !s->header.modes) return 0;
  const bool halved = State(s)[FULL_SIZE_PIXELS] != 0;
  if (on != static_cast<int32_t>(State(s)[OPTION])) {
    if (on == 1 && !halved) TurnOn(s);
    else if (on == 0 && halved) TurnOff(s);
  }
  State(s)[OPTION] = static_cast<uint32_t>(on);
  return 0;
}

}  // namespace soft
