#include "tools/datafile/widget_pictures.h"

#include <algorithm>

namespace qordata {

namespace {

using Picture = std::vector<uint32_t>;

struct Point {
  double x, y;
};

uint32_t Grey(int v) {
  const auto c = static_cast<uint32_t>(std::clamp(v, 0, 255));
  return 0xFF000000u | c << 16 | c << 8 | c;
}

double Side(Point a, Point b, Point p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

bool InTriangle(const Point (&t)[3], Point p) {
  const double d0 = Side(t[0], t[1], p), d1 = Side(t[1], t[2], p), d2 = Side(t[2], t[0], p);
  return (d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0);
}

// A mask holding a filled triangle, its edges smoothed by 4 x 4 samples a
// pixel.
Picture TriangleMask(int width, int height, const Point (&t)[3]) {
  Picture p(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      int covered = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) covered += InTriangle(t, {x + (sx + 0.5) / 4, y + (sy + 0.5) / 4});
      p[static_cast<size_t>(y) * width + x] = Grey(covered * 255 / 16);
    }
  return p;
}

enum class Way { Up, Down, Left, Right };

// An arrow head pointing one way, 9 pixels across and 5 deep, centred.
Picture Arrow(int width, int height, Way way) {
  const double cx = width / 2.0, cy = height / 2.0, half = 4.5, depth = 2.5;
  Point t[3];
  switch (way) {
    case Way::Up: t[0] = {cx, cy - depth}, t[1] = {cx + half, cy + depth}, t[2] = {cx - half, cy + depth}; break;
    case Way::Down: t[0] = {cx, cy + depth}, t[1] = {cx - half, cy - depth}, t[2] = {cx + half, cy - depth}; break;
    case Way::Left: t[0] = {cx - depth, cy}, t[1] = {cx + depth, cy - half}, t[2] = {cx + depth, cy + half}; break;
    case Way::Right: t[0] = {cx + depth, cy}, t[1] = {cx - depth, cy + half}, t[2] = {cx - depth, cy - half}; break;
  }
  return TriangleMask(width, height, t);
}

}  // namespace

std::vector<uint32_t> WidgetPicture(const std::string& name, int width, int height) {
  if (name == "SCROLLBARUP.TGA") return Arrow(width, height, Way::Up);
  if (name == "SCROLLBARDOWN.TGA" || name == "LISTBOXARROW.TGA") return Arrow(width, height, Way::Down);
  if (name == "SCROLLBARLEFT.TGA") return Arrow(width, height, Way::Left);
  if (name == "SCROLLBARRIGHT.TGA") return Arrow(width, height, Way::Right);
  return {};
}

}  // namespace qordata
