// The land texture map record: one per land texture map of the loaded
// mission. The theatre library owns and fills it; the renderer reads it through
// the lookup that the library stores in MissionGlobals.
#pragma once

#include <cstdint>

extern "C" {

constexpr int LTM_MIP_LEVELS = 7;

struct LTMRecord {
  uint32_t* maps;        // the map numbers that use this land texture map
  uint32_t mapCount;
  uint32_t size8;        // bytes of the 8-bit image (the 32-bit image is four times as large)
  uint32_t size3dfx;     // bytes of the 3dfx image
  uint32_t alternate;    // non-zero: its embedded names carry '@' before the extension
  uint32_t baseColour;   // kept for the renderer: low byte an 8-bit colour, bits 31-8 a true colour
  void* texture8[1 + LTM_MIP_LEVELS];   // the time of day's 8-bit texture, then its mip tiles
  void* texture32[1 + LTM_MIP_LEVELS];  // the 32-bit texture, then its mip tiles
  uint32_t used;         // 1 when the current map is in its map list
};

}  // extern "C"
