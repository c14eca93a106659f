// Checks of pictures of the demo scene on 8-bit screens: every demo colour
// has a ramp of its own in the demo palette, so the pixels of each ramp show
// how much of a shape is on the screen, whatever its shading.
#pragma once

#include <gtest/gtest.h>

#include <map>

#include "pel/pel.h"
#include "testing/reference_image.h"
#include "tools/formats/demo_palette.h"

namespace demotest {

// The ramps of the jet's grey, the tank's olive, the ship's deck and the
// light wall of the building's window texture (the ship's hull grey is also a
// shade of the jet's, and remapping finds it there).
constexpr int kJetRamp = 1;
constexpr int kTankRamp = 4;
constexpr int kShipRamp = 9;
constexpr int kBuildingTextureRamp = 12;

// The ambient light alone shows a colour at about a quarter of its ramp; a
// face the sun shines on comes out brighter.
constexpr int kSunlitLevel = 6;

// The sunlit pixels of the selected 8-bit screen by ramp.
inline std::map<int, int> RampPixels() {
  const int levels = static_cast<int>(qorfmt::kDemoRampLevels);
  std::map<int, int> count;
  for (int r = 0; r < 16; ++r) count[r] = 0;
  for (uint32_t y = 0; y < pelScreen.height; ++y)
    for (uint32_t x = 0; x < pelScreen.width; ++x) {
      const int colour = pelScreen.pixels[y * pelScreen.pitch + x];
      if (colour % levels >= kSunlitLevel) ++count[colour / levels];
    }
  return count;
}

// Each shape shows a fair patch lit by the sun.
inline void ExpectEveryShape(const std::map<int, int>& ramps) {
  const struct {
    int ramp;
    const char* shape;
  } shapes[] = {{kJetRamp, "jet"}, {kTankRamp, "tank"}, {kShipRamp, "ship"}, {kBuildingTextureRamp, "building"}};
  const int area = static_cast<int>(pelScreen.width * pelScreen.height);
  for (const auto& s : shapes) EXPECT_GT(ramps.at(s.ramp), area / 1000) << s.shape;
}

inline qortest::Palette PaletteOf(const pelPalette& palette) {
  qortest::Palette p{};
  for (int i = 0; i < 256; ++i) p[i] = {palette.entries[i].red, palette.entries[i].green, palette.entries[i].blue};
  return p;
}

}  // namespace demotest
