/*
 * Matches colours to the fixed instrument block by squared RGB distance, pixel by pixel, so that a
 * picture becomes indices from 220 to 235.
 */
#include "tools/formats/instrument_colours.h"

#include <climits>
#include <cstddef>

namespace qorfmt {

uint8_t InstrumentIndex(uint32_t argb) {
  const int32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  int32_t best = 0, bestDistance = INT32_MAX;
  for (int32_t i = 0; i < static_cast<int32_t>(kInstrumentColours.size()); ++i) {
    const InstrumentColour& c = kInstrumentColours[static_cast<size_t>(i)];
    const int32_t dr = r - c.red, dg = g - c.green, db = b - c.blue;
    const int32_t d = dr * dr + dg * dg + db * db;
    // A tie keeps the earlier entry. Black is nearest to {16, 16, 16}, at distance 768, and so
    // gives index 221.
    if (d < bestDistance) best = i, bestDistance = d;
  }
  return static_cast<uint8_t>(kInstrumentFirst + best);
}

std::vector<uint8_t> InstrumentIndices(const std::vector<uint32_t>& pixels) {
  std::vector<uint8_t> indices(pixels.size());
  for (size_t i = 0; i < pixels.size(); ++i) indices[i] = InstrumentIndex(pixels[i]);
  return indices;
}

}  // namespace qorfmt
