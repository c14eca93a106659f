// The textured landscape routines take 8 pixels at a time and a span's last
// few one by one: both ways must draw alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "pel/fill/landscape_fixture.h"

namespace {

using filltest::Fixed;
using filltest::LandscapeTest;

TEST_F(LandscapeTest, EveryPixelOfALongSpanShowsItsOwnTexel) {
  // Texels hold their column; u steps a column a pixel from column 5. The
  // mix of 1100 shows the texel.
  for (size_t i = 0; i < texture8_.size(); ++i) {
    texture8_[i] = static_cast<uint8_t>(i);
    texture32_[i] = static_cast<uint32_t>(i & 0xFF);
  }
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b) pelMixTable[a][b] = static_cast<uint8_t>(b);
  for (const pelSpanFn routine : {pelFill8_0C00, pelFill8_1100, pelFillWide_0C00}) {
    UseScreen(32, 4, routine == pelFillWide_0C00 ? 4 : 1);
    Span(routine, 1, 2, 27, {Fixed(5), 0}, {Fixed(1), 0});
    for (int32_t i = 0; i < 27; ++i) ASSERT_EQ(Pixel(1 + i, 2), uint32_t(5 + i)) << i;
  }
}

// A span cut short anywhere draws, on the pixels it covers, what the whole
// span draws there, and leaves the rest alone. (The routines whose 2 x 2
// dither runs from the span's last pixel are left out: their pixels depend on
// where the span ends.)
TEST_F(LandscapeTest, ATexturedSpanCutShortDrawsWhatTheWholeSpanDrawsThere) {
  for (size_t i = 0; i < texture8_.size(); ++i) {
    const uint32_t t = static_cast<uint32_t>(i * 2654435761u) >> 16;
    // Texels 0 and 1 and alpha 0 are what the keyed routines leave out.
    texture8_[i] = static_cast<uint8_t>(t % 7 == 0 ? t % 2 : t);
    texture32_[i] = (t % 7 == 0 ? 0 : (t >> 8 | 1) << 24) | (t * 0x010307u & 0xFFFFFF);
  }
  const struct {
    const char* name;
    pelSpanFn routine;
    int bytes;
  } cases[] = {
      {"8-bit texels (0C00)", pelFill8_0C00, 1},
      {"8-bit keyed texels (1C00)", pelFill8_1C00, 1},
      {"8-bit depth-cued texels (0F00)", pelFill8_0F00, 1},
      {"8-bit depth-cued texels keyed on 1 (0700)", pelFill8_0700, 1},
      {"8-bit texels mixed in 16.16 (1100)", pelFill8_1100, 1},
      {"8-bit keyed texels mixed in 16.16 (1D00)", pelFill8_1D00, 1},
      {"32-bit texels (0C00)", pelFillWide_0C00, 4},
      {"32-bit keyed texels (1C00)", pelFillWide_1C00, 4},
      {"32-bit texels lit by the flat level (0C40)", pelFillWide_0C40, 4},
      {"32-bit keyed texels lit (1C80)", pelFillWide_1C80, 4},
      {"32-bit averaged texels (1100)", pelFillWide_1100, 4},
      {"32-bit keyed averaged texels (1D00)", pelFillWide_1D00, 4},
      {"32-bit lit, depth-cued texels (0F80)", pelFillWide_0F80, 4},
  };
  // u, v, light and depth cue, and their steps; u runs on past the texture's
  // last column.
  const std::vector<int32_t> starts = {Fixed(237.3), Fixed(200.7), Fixed(20), Fixed(9)};
  const std::vector<int32_t> steps = {Fixed(1.23), -Fixed(0.53), Fixed(0.33), Fixed(0.7)};
  constexpr int32_t kWidth = 64, kX = 3, kY = 1, kWhole = 45;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UseScreen(kWidth, 4, c.bytes);
    const auto draw = [&](int32_t count) {
      for (int32_t x = 0; x < kWidth; ++x) SetPixel(x, kY, static_cast<uint32_t>(x * 0x01030507 + 11));
      if (count > 0) Span(c.routine, kX, kY, count, starts, steps);
      std::vector<uint32_t> row;
      for (int32_t x = 0; x < kWidth; ++x) row.push_back(Pixel(x, kY));
      return row;
    };
    const std::vector<uint32_t> whole = draw(kWhole), none = draw(0);
    ASSERT_NE(whole, none);
    for (int32_t count = 1; count < kWhole; ++count) {
      std::vector<uint32_t> expected = none;
      std::copy_n(whole.begin() + kX, count, expected.begin() + kX);
      ASSERT_EQ(draw(count), expected) << count << " pixels";
    }
  }
}

}  // namespace
