/*
 * Builds a 256-entry palette of colour ramps, dark to bright, and two tables that dim a colour by
 * choosing a lower entry of its own ramp. Both tables rely on the palette's index order, ramp *
 * kLevels + level.
 */
#include "tools/formats/demo_palette.h"

#include <array>
#include <vector>

#include "tools/formats/pel_formats.h"

namespace qorfmt {

namespace {

constexpr int kRamps = 16;
constexpr int kLevels = static_cast<int>(kDemoRampLevels);
constexpr std::array<std::array<uint8_t, 3>, kRamps> kRampColours = {{
    {110, 150, 215},  // sky
    {150, 158, 168}, {40, 60, 90},    {50, 50, 50},    {96, 104, 60},  {45, 45, 40},
    {170, 165, 155}, {90, 90, 95},    {120, 128, 136}, {150, 150, 140}, {30, 30, 30},
    {32, 48, 72},    {176, 172, 164}, {200, 60, 40},   {220, 190, 60},
    {70, 90, 50},  // ground
}};

}  // namespace

Bytes DemoPalette() {
  std::array<Rgb6, 256> entries{};
  for (int r = 0; r < kRamps; ++r)
    for (int l = 0; l < kLevels; ++l) {
      const auto& c = kRampColours[r];
      // Scales to the level, then from 8 to 6 bits: 215 becomes 53 at the top level.
      auto six = [l](uint8_t v) { return static_cast<uint8_t>(v * (l + 1) / kLevels / 4); };
      entries[r * kLevels + l] = {six(c[0]), six(c[1]), six(c[2])};
    }
  return WriteCol(entries);
}

Bytes DemoGradients() {
  std::vector<std::array<uint8_t, 256>> rows(2 + 256);
  for (int light = 0; light < 256; ++light)
    for (int i = 0; i < 256; ++i) {
      // Light 255 gives back i itself; light 0 gives -1, clamped below to the ramp's darkest
      // entry.
      const int level = ((i % kLevels) + 1) * light / 255 - 1;
      rows[2 + light][i] = static_cast<uint8_t>(i - i % kLevels + (level < 0 ? 0 : level));
    }
  return WriteCg(rows);
}

Bytes DemoShadeTable() {
  // Quarter steps of a ramp level, spread over the four cells of the dither.
  constexpr int kThreshold[2][2] = {{0, 2}, {3, 1}};  // [row phase][pixel phase]
  Bytes table(256 * 256);
  for (int colour = 0; colour < 256; ++colour) {
    const int ramp = colour - colour % kLevels, levels = colour % kLevels + 1;
    for (int s = 0; s < 64; ++s) {
      const int quarters = levels * 4 * s / 63;
      for (int p = 0; p < 2; ++p)
        for (int r = 0; r < 2; ++r) {
          // At 6 quarters the cells with thresholds 0 and 1 show 2, the others 1, averaging 1.5.
          const int shown = quarters / 4 + (quarters % 4 > kThreshold[r][p] ? 1 : 0);
          // Low byte: shade in bits 0 to 5, pixel phase in bit 6, row phase in bit 7.
          table[static_cast<size_t>(colour) * 256 + static_cast<size_t>(s + 64 * p + 128 * r)] =
              static_cast<uint8_t>(ramp + (shown > 0 ? shown - 1 : 0));
        }
    }
  }
  return table;
}

}  // namespace qorfmt
