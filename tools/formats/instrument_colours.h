// The instrument colours: a block of palette entries that every mission
// palette carries unchanged, by day and by night, so that the 8-bit pictures
// made once for all missions (the cockpit's panel textures, the theatres' map
// pictures) show the same colours in every theatre and at every time of day,
// and fire and smoke find their colours in an 8-bit frame.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qorfmt {

struct InstrumentColour {
  uint8_t red, green, blue;
};

// The block's first palette index and its colours, in order.
constexpr int32_t kInstrumentFirst = 220;
constexpr std::array<InstrumentColour, 16> kInstrumentColours = {{
    {60, 64, 70},     // panel face
    {16, 16, 16},     // window frames
    {32, 32, 32},     // drums and tapes
    {240, 240, 240},  // markings
    {16, 36, 16},     // a display's dark screen
    {64, 255, 64},    // a tape's zero mark
    {30, 60, 140},    // map: sea
    {200, 180, 120},  // map: coast
    {72, 112, 44},    // map: low land
    {124, 130, 80},   // map: hills
    {150, 140, 120},  // map: high ground
    {144, 144, 144},  // map: airfield
    {150, 30, 10},    // fire: embers
    {240, 110, 20},   // fire: flame
    {255, 200, 60},   // fire: bright flame
    {255, 245, 190},  // fire: white heat
}};

// The palette index of the instrument colour nearest to a colour (0xAARRGGBB;
// alpha ignored).
uint8_t InstrumentIndex(uint32_t argb);
// A picture of 0xAARRGGBB pixels as instrument colour indices.
std::vector<uint8_t> InstrumentIndices(const std::vector<uint32_t>& pixels);

}  // namespace qorfmt
