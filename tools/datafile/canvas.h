// A small software canvas for the data library's pictures: filled boxes,
// ellipses, triangles and lines on a picture of 0xAARRGGBB pixels, clipped to
// its edges.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace qordata {

// Channels outside 0..255 are clamped rather than wrapped, so a sum such as 270 gives 255 and
// cannot spill into the next channel. Alpha is always full.
inline uint32_t Rgb(int r, int g, int b) {
  auto c = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
  return 0xFF000000u | (c(r) << 16) | (c(g) << 8) | c(b);
}

// Pixels are stored row by row from the top, so p must keep w * h entries for the index in Set to
// hold.
struct Canvas {
  std::vector<uint32_t> p;
  int w, h;
  Canvas(int width, int height, uint32_t fill) : p(static_cast<size_t>(width) * height, fill), w(width), h(height) {}
  // The shapes below do no clipping of their own and rely on this bounds check. The colour
  // replaces the old pixel, with no blending.
  void Set(int x, int y, uint32_t c) {
    if (x >= 0 && y >= 0 && x < w && y < h) p[static_cast<size_t>(y) * w + x] = c;
  }
  // Covers every pixel the box touches, the far edge excluded: x from 1.2 to 2.5 fills columns 1
  // and 2.
  void Box(double x0, double y0, double x1, double y1, uint32_t c) {
    for (int y = static_cast<int>(std::floor(y0)); y < static_cast<int>(std::ceil(y1)); ++y)
      for (int x = static_cast<int>(std::floor(x0)); x < static_cast<int>(std::ceil(x1)); ++x) Set(x, y, c);
  }
  void Ellipse(double cx, double cy, double rx, double ry, uint32_t c) {
    for (int y = static_cast<int>(cy - ry); y <= static_cast<int>(cy + ry); ++y)
      for (int x = static_cast<int>(cx - rx); x <= static_cast<int>(cx + rx); ++x) {
        // Measured at whole pixel coordinates, not centres: cx 5 with rx 2 fills columns 3 to 7 on
        // the middle row.
        const double dx = (x - cx) / rx, dy = (y - cy) / ry;
        if (dx * dx + dy * dy <= 1) Set(x, y, c);
      }
  }
  // A filled triangle.
  void Triangle(double ax, double ay, double bx, double by, double cx, double cy, uint32_t c) {
    const int x0 = static_cast<int>(std::min({ax, bx, cx})), x1 = static_cast<int>(std::max({ax, bx, cx}));
    const int y0 = static_cast<int>(std::min({ay, by, cy})), y1 = static_cast<int>(std::max({ay, by, cy}));
    auto side = [](double px, double py, double qx, double qy, double rx, double ry) {
      return (qx - px) * (ry - py) - (qy - py) * (rx - px);
    };
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const double s1 = side(ax, ay, bx, by, x + 0.5, y + 0.5), s2 = side(bx, by, cx, cy, x + 0.5, y + 0.5),
                     s3 = side(cx, cy, ax, ay, x + 0.5, y + 0.5);
        // Accepting either sign lets the corners come in clockwise or anticlockwise order.
        if ((s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0)) Set(x, y, c);
      }
  }
  void Line(double x0, double y0, double x1, double y1, uint32_t c) {
    // The added 1 keeps the divisor above zero when both ends coincide.
    const int steps = static_cast<int>(std::max(std::abs(x1 - x0), std::abs(y1 - y0))) + 1;
    for (int i = 0; i <= steps; ++i) Set(static_cast<int>(x0 + (x1 - x0) * i / steps), static_cast<int>(y0 + (y1 - y0) * i / steps), c);
  }
};

}  // namespace qordata
