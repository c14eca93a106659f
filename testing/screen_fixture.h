// Test fixture of the drawing tests: the library set up with the 8-bit render
// functions and a small memory screen of the test's own, with a spare row
// below the drawing area that nothing may touch.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "pel/pel.h"
#include "testing/pel_fixture.h"

namespace qortest {

class ScreenTest : public PelTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A screen of width x height pixels (width a multiple of 16) of 1 or 4 bytes.
  void Select(uint16_t width, uint16_t height, int bytesPerPixel = 1);

  uint32_t Pixel(int32_t x, int32_t y) const;
  uint16_t Depth(int32_t x, int32_t y) const { return depth_[size_t(y) * width_ + size_t(x)]; }
  // Sets every depth entry of the drawing area.
  void SetDepth(uint16_t value) { std::fill_n(depth_.begin(), size_t{width_} * height_, value); }
  // Pixels of the drawing area that hold the colour.
  int Count(uint32_t colour) const;
  // The drawing area as text: '#' for the colour, '.' for 0, '?' for others.
  std::vector<std::string> Picture(uint32_t colour) const;
  bool SpareRowClear() const;

 private:
  std::vector<uint8_t> pixels_;
  std::vector<uint16_t> depth_;
  pelMemoryScreen screen_{};
  uint16_t width_ = 0, height_ = 0;
  int bytes_ = 1;
};

// A vertex already on the screen, in front of the camera.
pelVertex ScreenVertex(int32_t x, int32_t y, int32_t reciprocalDepth = 0x10000000);

// _pelDrawPoly with N vertices from v, in order.
template <size_t... I>
void DrawVertices(uint32_t flags, uintptr_t colour, pelVertex* v, std::index_sequence<I...>) {
  _pelDrawPoly(flags, colour, static_cast<int32_t>(sizeof...(I)), &v[I]...);
}
// _pelDrawPoly with the vertices of a vector of 1 to 40.
template <size_t N = 1>
void DrawRing(uint32_t flags, uintptr_t colour, std::vector<pelVertex>& v) {
  if (v.size() == N) {
    DrawVertices(flags, colour, v.data(), std::make_index_sequence<N>{});
  } else if constexpr (N < 40) {
    DrawRing<N + 1>(flags, colour, v);
  }
}

// Screen vertices at the points, in order.
std::vector<pelVertex> ScreenRing(const std::vector<std::pair<int32_t, int32_t>>& points);

}  // namespace qortest
