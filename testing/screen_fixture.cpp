/*
 * Gives each drawing test pixel and depth buffers owned by the fixture and reads the results back
 * from them. Select sizes both buffers and hands the library raw pointers into them; SetUp does
 * this for a 32 x 16 screen, and a test may call Select again for another. The readers index the
 * same buffers with the width and pixel size stored by the last Select.
 */
#include "testing/screen_fixture.h"

#include <cstring>

namespace qortest {

void ScreenTest::SetUp() {
  PelTest::SetUp();
  Select(32, 16);
}

void ScreenTest::TearDown() {
  // Picking and the pick id outlive a restore; every test starts without them.
  _pelSetPickId(-1);
  pelCurrentObject = nullptr;
  pelScreen = {};
  PelTest::TearDown();
}

void ScreenTest::Select(uint16_t width, uint16_t height, int bytesPerPixel) {
  _pelSetRenderFunctions(bytesPerPixel == 4 ? 1 : 0);
  width_ = width;
  height_ = height;
  bytes_ = bytesPerPixel;
  // The extra row sits below the drawing area: 32 x 16 gives 32 * 17 = 544 pixels, or 2176 bytes
  // at 4 bytes each.
  pixels_.assign(size_t{width} * (height + 1u) * bytesPerPixel, 0);
  depth_.assign(size_t{width} * (height + 1u), 0);
  // Filled after both assigns, since those may move the storage these pointers refer to.
  screen_ = {width, height, width, static_cast<uint16_t>(height + 1), pixels_.data(), depth_.data()};
  _pelSelectMemoryScreen(&screen_);
}

uint32_t ScreenTest::Pixel(int32_t x, int32_t y) const {
  uint32_t v = 0;
  std::memcpy(&v, &pixels_[(size_t(y) * width_ + size_t(x)) * bytes_], bytes_);
  return v;
}

int ScreenTest::Count(uint32_t colour) const {
  int n = 0;
  for (int32_t y = 0; y < height_; ++y)
    for (int32_t x = 0; x < width_; ++x) n += Pixel(x, y) == colour;
  return n;
}

std::vector<std::string> ScreenTest::Picture(uint32_t colour) const {
  std::vector<std::string> rows;
  for (int32_t y = 0; y < height_; ++y) {
    std::string row;
    for (int32_t x = 0; x < width_; ++x) {
      const uint32_t p = Pixel(x, y);
      row += p == colour ? '#' : p == 0 ? '.' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

bool ScreenTest::SpareRowClear() const {
  for (int32_t x = 0; x < width_; ++x)
    if (Pixel(x, height_) != 0 || depth_[size_t{height_} * width_ + size_t(x)] != 0) return false;
  return true;
}

pelVertex ScreenVertex(int32_t x, int32_t y, int32_t reciprocalDepth) {
  pelVertex v{};
  v.z = 0x10000;
  v.screenX = x;
  v.screenY = y;
  v.reciprocalDepth = reciprocalDepth;
  return v;
}

std::vector<pelVertex> ScreenRing(const std::vector<std::pair<int32_t, int32_t>>& points) {
  std::vector<pelVertex> ring;
  for (auto [x, y] : points) ring.push_back(ScreenVertex(x, y));
  return ring;
}

}  // namespace qortest
