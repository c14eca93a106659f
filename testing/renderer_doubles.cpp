#include "testing/renderer_doubles.h"

#include <algorithm>
#include <iterator>

#include "pel/pel.h"

namespace qortest {

namespace {

uint8_t WithLevel(int colour, int level) { return static_cast<uint8_t>((colour & ~31) | std::clamp(level, 0, 31)); }

}  // namespace

uint32_t _glideLoadTexture(void* image) {
  const uint32_t type = _pelMemType(image);
  if (type != 0 && type != 16) return 0;
  const uint32_t handle = glideNextHandle++;
  _pelMemSetType(image, handle);
  return handle;
}

void BuildMissionTables(uint32_t pitch) {
  for (int c = 0; c < 256; ++c) {
    for (int s = 0; s < 64; ++s)
      for (int cell = 0; cell < 4; ++cell) {
        // Column s + 64 x pixel phase + 128 x row phase; the cells round
        // differently, so neighbouring pixels alternate between two levels.
        const int p = cell & 1, r = cell >> 1;
        pelShadeTable8[c][s + 64 * p + 128 * r] = WithLevel(c, ((c & 31) * s * 4 + 63 * (p + 2 * r)) / (63 * 4));
      }
    for (int l = 0; l < 256; ++l) pelDepthCueTable8[l][c] = WithLevel(c, (c & 31) * (255 - l) / 255);
    for (int b = 0; b < 256; ++b) pelMixTable[c][b] = WithLevel(c, ((c & 31) + (b & 31)) / 2);
    for (int l = 0; l < PEL_LEVEL_BLEND_ROWS; ++l)
      pelLevelBlendTable[l][c] = static_cast<uint8_t>(c + (255 - c) * l / 32);
  }
  // Four line phases of a ramp of 256 entries, each entry four column phases.
  for (int i = 0; i < PEL_GRADIENT_DITHER_BYTES; ++i) {
    const int entry = (i & 1023) >> 2, column = i & 3, line = i >> 10;
    pelGradientDitherTable[i] = WithLevel(2 * 32, (entry * 2 + column + line) / 16);
  }
  for (int d = -16; d <= 16; ++d)
    for (int f = 0; f < 256; ++f) pelProductTable[d + 16][f] = d * f + 128;
  const int32_t p = static_cast<int32_t>(pitch);
  const int32_t offsets[8] = {0, 1, p - 1, p, p + 1, 1, 0, p};
  std::copy(std::begin(offsets), std::end(offsets), pelRippleOffsets);
  pelRipplePhase = 0;
}

}  // namespace qortest
