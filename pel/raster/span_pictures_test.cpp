// Whole polygons through _pelDrawPoly and the method tables: textured,
// keyed, translucent and stippled methods at both pixel depths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "pel/fill/colour_tables.h"
#include "pel/io/resources.h"
#include "pel/raster/span_common.h"
#include "testing/screen_fixture.h"

namespace {

constexpr int32_t kWidth = 32, kHeight = 16;

// Entry i has blue i, so a true colour and the palette index of its entry
// share their low byte; entry 0 is black.
pelPalette MakePalette() {
  pelPalette p{};
  for (int i = 0; i < 256; ++i)
    p.entries[i] = {static_cast<uint8_t>(i * 5), static_cast<uint8_t>(i ? 255 - i : 0), static_cast<uint8_t>(i), 0};
  return p;
}

uint32_t TrueColour(const pelPaletteEntry& e) { return uint32_t{e.red} << 16 | uint32_t{e.green} << 8 | e.blue; }

class SpanPictureTest : public qortest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    std::memcpy(savedTransparency_, pelTransparencyTable, sizeof savedTransparency_);
    // Texels in 4 x 4 squares, every other square 0 (the key of the 8-bit
    // keyed methods, alpha 0 at 32 bits).
    for (uint32_t v = 0; v < 256; ++v)
      for (uint32_t u = 0; u < 256; ++u) {
        const uint8_t t = ((u / 4 + v / 4) & 1) ? 0 : static_cast<uint8_t>((u * 3 + v * 5) | 1);
        texture8_[v * 256 + u] = t;
        texture32_[v * 256 + u] = (t ? 0xFF000000u : 0) | TrueColour(palette_.entries[t]);
      }
    pelState.currentPalette = &palette_;
  }
  void TearDown() override {
    std::memcpy(pelTransparencyTable, savedTransparency_, sizeof savedTransparency_);
    std::memset(pelStipplePattern, 0, sizeof pelStipplePattern);
    pelState.currentPalette = nullptr;
    pelPolygon = {};
    ScreenTest::TearDown();
  }

  // A quad leaning away from the viewer on the right (z doubles, W halves),
  // with u and v across 64 texels; the ramp method takes u + 100 as its
  // colour index.
  void DrawQuad(uint32_t method, uintptr_t colour, int32_t x = 2, int32_t y = 1) {
    const struct {
      int32_t x, y, z, u, v;
    } corners[] = {{x, y, 1, 0, 0}, {x + 26, y + 2, 2, 63, 0}, {x + 28, y + 12, 2, 63, 63}, {x + 2, y + 13, 1, 0, 63}};
    std::vector<pelVertex> ring;
    for (const auto& c : corners) {
      pelVertex v = qortest::ScreenVertex(c.x, c.y, 0x10000000 / c.z);
      v.z = 0x10000 * c.z;
      v.attributes[0] = (c.u + 100 * (method == 64)) << 16;
      v.attributes[1] = c.v << 16;
      ring.push_back(v);
    }
    qortest::DrawRing(method << 5, colour, ring);
  }
  // The drawing area as true colours: 8-bit pixels through the palette,
  // 32-bit pixels without their top byte.
  std::vector<uint32_t> Colours() const {
    std::vector<uint32_t> out;
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x)
        out.push_back(_pelrender_function.pixelShift ? Pixel(x, y) & 0xFFFFFF
                                                     : TrueColour(palette_.entries[Pixel(x, y)]));
    return out;
  }

  pelPalette palette_ = MakePalette();
  std::vector<uint8_t> texture8_ = std::vector<uint8_t>(256 * 256);
  std::vector<uint32_t> texture32_ = std::vector<uint32_t>(256 * 256);
  uint8_t savedTransparency_[256][256];
};

TEST_F(SpanPictureTest, EveryFamilyLooksAlikeAtBothDepths) {
  const struct {
    const char* name;
    uint32_t method8, method32;
    bool textured;
  } cases[] = {
      {"flat", 352, 224, false},
      {"ramp", 64, 64, false},
      {"affine texture", 96, 96, true},
      {"perspective texture", 128, 128, true},
      {"keyed texture (opaque translucency mode 3)", 248, 184, true},
      {"keyed perspective texture", 256, 192, true},
      {"keyed tile", 288, 160, true},
  };
  pelPolygon.spanA = 0x0808;
  pelPolygon.spanB = pelPolygon.spanC = 0x1FFFFF;  // tiles of 32 x 32 texels from (8, 8)
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint32_t> pictures[2];
    for (int depth = 0; depth < 2; ++depth) {
      Select(kWidth, kHeight, depth ? 4 : 1);
      const uint32_t method = depth ? c.method32 : c.method8;
      // Flat polygons take the colour; palette entry 77 is 77 in its low byte.
      DrawQuad(method, c.textured ? reinterpret_cast<uintptr_t>(depth ? (void*)texture32_.data()
                                                                        : (void*)texture8_.data())
                                  : TrueColour(palette_.entries[77]));
      pictures[depth] = Colours();
      EXPECT_TRUE(SpareRowClear());
    }
    EXPECT_EQ(pictures[0], pictures[1]);
    const auto drawn = kWidth * kHeight - std::count(pictures[0].begin(), pictures[0].end(), 0u);
    EXPECT_GT(drawn, 120) << "the quad covers much of the screen";
    EXPECT_LT(drawn, kWidth * kHeight - 100) << "and leaves some of it";
  }
}

TEST_F(SpanPictureTest, TranslucentTexturesBlendWithWhatIsBelow) {
  // No texel of 0 here: every pixel of the quad is drawn.
  for (auto& t : texture8_) t |= 2;
  for (auto& t : texture32_) t |= 0xFF000002;
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b) pelTransparencyTable[a][b] = static_cast<uint8_t>((a + b) / 2);
  const struct {
    const char* name;
    int bytes;
    uint32_t opaque, translucent;  // methods
  } cases[] = {
      {"8-bit affine", 1, 96, 96 + 8},
      {"8-bit perspective", 1, 128, 128 + 16},
      {"32-bit affine", 4, 96, 96 + 8},
      {"32-bit perspective", 4, 128, 128 + 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Select(kWidth, kHeight, c.bytes);
    const uintptr_t texture = c.bytes == 4 ? reinterpret_cast<uintptr_t>(texture32_.data())
                                           : reinterpret_cast<uintptr_t>(texture8_.data());
    DrawQuad(c.opaque, texture);
    std::vector<uint32_t> texels;
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x) texels.push_back(Pixel(x, y));
    // Below: a flat colour over the left half.
    const uint32_t below = c.bytes == 4 ? 0x406080u : 0x40u;
    _pelClsColour(0);
    auto left = qortest::ScreenRing({{0, 0}, {16, 0}, {16, kHeight}, {0, kHeight}});
    qortest::DrawRing(0, below, left);
    DrawQuad(c.translucent, texture);
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x) {
        const uint32_t t = texels[size_t(y * kWidth + x)], b = x < 16 ? below : 0;
        const uint32_t blended = c.bytes == 4 ? ((t & 0xFEFEFE) + (b & 0xFEFEFE)) >> 1 : (t + b) / 2;
        EXPECT_EQ(Pixel(x, y), t ? blended : b) << x << ", " << y;
      }
  }
}

TEST_F(SpanPictureTest, StipplePatternsAreAnchoredToTheScreen) {
  const uint8_t checkerboard[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
  std::memcpy(pelStipplePattern, checkerboard, sizeof checkerboard);
  for (int bytes : {1, 4}) {
    for (int32_t offset : {0, 3}) {
      SCOPED_TRACE(::testing::Message() << bytes << " bytes, offset " << offset);
      Select(kWidth, kHeight, bytes);
      auto ring = qortest::ScreenRing({{offset, offset}, {offset + 9, offset}, {offset + 9, offset + 7},
                                       {offset, offset + 7}});
      qortest::DrawRing(32 << 5, 5, ring);
      // Screen pixels whose column and row add up to an odd number.
      for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
          const bool inside = x >= offset && x < offset + 9 && y >= offset && y < offset + 7;
          EXPECT_EQ(Pixel(x, y), inside && (x + y) % 2 ? 5u : 0u) << x << ", " << y;
        }
    }
  }
}

}  // namespace
