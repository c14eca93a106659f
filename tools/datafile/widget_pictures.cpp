#include "tools/datafile/widget_pictures.h"

#include <algorithm>
#include <cstdlib>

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

uint32_t Rgb(int r, int g, int b) {
  auto c = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
  return 0xFF000000u | c(r) << 16 | c(g) << 8 | c(b);
}

// a over b by the weight w of 255.
uint32_t Mix(uint32_t a, uint32_t b, int w) {
  auto channel = [&](int shift) {
    const int ca = static_cast<int>(a >> shift & 0xFF), cb = static_cast<int>(b >> shift & 0xFF);
    return (ca * w + cb * (255 - w)) / 255;
  };
  return Rgb(channel(16), channel(8), channel(0));
}

// How much of the pixel lies within distance r of the centre, 0 to 255, by
// 4 x 4 samples.
int Disc(int x, int y, double cx, double cy, double r) {
  int covered = 0;
  for (int sy = 0; sy < 4; ++sy)
    for (int sx = 0; sx < 4; ++sx) {
      const double dx = x + (sx + 0.5) / 4 - cx, dy = y + (sy + 0.5) / 4 - cy;
      covered += dx * dx + dy * dy <= r * r;
    }
  return covered * 255 / 16;
}

// A check box: a sunken square, dark inside, lit at its lower right; with a
// tick when on.
Picture CheckBox(int width, int height, bool on) {
  Picture p(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint32_t c = Rgb(18, 22, 30);
      if (x == 0 || y == 0) c = Rgb(60, 64, 72);
      else if (x == width - 1 || y == height - 1) c = Rgb(200, 204, 196);
      else if (x == 1 || y == 1) c = Rgb(8, 10, 14);
      p[static_cast<size_t>(y) * width + x] = c;
    }
  if (on) {
    // Two strokes, down to the lower left third and up to the upper right.
    const Point a{3.5, height * 0.52}, b{width * 0.42, height - 3.5}, c{width - 3.0, 3.0};
    const uint32_t tick = Rgb(255, 136, 0);
    for (int y = 2; y < height - 2; ++y)
      for (int x = 2; x < width - 2; ++x) {
        int covered = 0;
        for (int sy = 0; sy < 4; ++sy)
          for (int sx = 0; sx < 4; ++sx) {
            const Point q{x + (sx + 0.5) / 4, y + (sy + 0.5) / 4};
            auto near = [&](Point s, Point e) {
              const double ex = e.x - s.x, ey = e.y - s.y;
              const double t = std::clamp(((q.x - s.x) * ex + (q.y - s.y) * ey) / (ex * ex + ey * ey), 0.0, 1.0);
              const double dx = q.x - s.x - t * ex, dy = q.y - s.y - t * ey;
              return dx * dx + dy * dy <= 1.1 * 1.1;
            };
            covered += near(a, b) || near(b, c);
          }
        uint32_t& px = p[static_cast<size_t>(y) * width + x];
        px = Mix(tick, px, covered * 255 / 16);
      }
  }
  return p;
}

// A radio button: a dark disc in a lit ring, with a bright dot when chosen;
// its mask is the disc.
Picture Radio(int width, int height, int part) {
  Picture p(static_cast<size_t>(width) * height);
  const double cx = width / 2.0, cy = height / 2.0, r = std::min(width, height) / 2.0 - 0.25;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int outer = Disc(x, y, cx, cy, r);
      uint32_t c;
      if (part == 2) {
        c = Grey(outer);
      } else {
        const int inner = Disc(x, y, cx, cy, r - 2);
        c = Mix(Rgb(18, 22, 30), Rgb(190, 194, 186), inner);
        if (part == 1) c = Mix(Rgb(255, 136, 0), c, Disc(x, y, cx, cy, r - 4.5));
      }
      p[static_cast<size_t>(y) * width + x] = c;
    }
  return p;
}

// A rocker switch: a minus on the left half, a plus on the right; the half
// that is held is lit.
Picture Rocker(int width, int height, int lit) {
  Picture p(static_cast<size_t>(width) * height);
  const int half = width / 2;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int side = x < half ? -1 : 1;
      const bool held = side == lit;
      int v = held ? 150 : 78;
      if (x == 0 || y == 0 || x == half) v += 50;
      if (x == width - 1 || y == height - 1 || x == half - 1) v -= 50;
      if (held) v -= 20 * (y > height / 2);  // pressed in: darker below
      uint32_t c = Rgb(v, v + 4, v + 10);
      const int cx = side < 0 ? half / 2 : half + half / 2, cy = height / 2;
      const bool bar = std::abs(y - cy) <= 1 && std::abs(x - cx) <= 5;
      const bool post = side > 0 && std::abs(x - cx) <= 1 && std::abs(y - cy) <= 5;
      if (bar || post) c = held ? Rgb(255, 136, 0) : Rgb(20, 22, 26);
      p[static_cast<size_t>(y) * width + x] = c;
    }
  return p;
}

}  // namespace

std::vector<uint32_t> WidgetPicture(const std::string& name, int width, int height) {
  if (name == "SCROLLBARUP.TGA") return Arrow(width, height, Way::Up);
  if (name == "SCROLLBARDOWN.TGA" || name == "LISTBOXARROW.TGA") return Arrow(width, height, Way::Down);
  if (name == "SCROLLBARLEFT.TGA") return Arrow(width, height, Way::Left);
  if (name == "SCROLLBARRIGHT.TGA") return Arrow(width, height, Way::Right);
  if (name == "CHECKBOXOFF.TGA") return CheckBox(width, height, false);
  if (name == "CHECKBOXON.TGA") return CheckBox(width, height, true);
  if (name == "RADIOBUTTONOFF.TGA") return Radio(width, height, 0);
  if (name == "RADIOBUTTONON.TGA") return Radio(width, height, 1);
  if (name == "RADIOBUTTONMASK.TGA") return Radio(width, height, 2);
  if (name == "ROCKERSWITCHDECREMENT.TGA") return Rocker(width, height, -1);
  if (name == "ROCKERSWITCHOFF.TGA") return Rocker(width, height, 0);
  if (name == "ROCKERSWITCHINCREMENT.TGA") return Rocker(width, height, 1);
  return {};
}

}  // namespace qordata
