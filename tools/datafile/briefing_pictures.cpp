#include "tools/datafile/briefing_pictures.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "tools/datafile/canvas.h"
#include "tools/formats/front_pictures.h"

namespace qordata {

namespace {

using Picture = std::vector<uint32_t>;
constexpr uint32_t kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu;
constexpr double kPi = 3.141592653589793;

// The screens' colours.
const uint32_t kSlate = Rgb(16, 20, 26);
const uint32_t kGrid = Rgb(28, 36, 42);
const uint32_t kLine = Rgb(120, 200, 130);
const uint32_t kDim = Rgb(60, 110, 70);
const uint32_t kSand = Rgb(208, 204, 130);
const uint32_t kOrange = Rgb(255, 136, 0);
const uint32_t kRed = Rgb(208, 40, 30);
const uint32_t kLight = Rgb(220, 222, 214);

// A shape as triangles in its own units: x to the right, y down, the length
// of the shape 1 and its middle at 0, 0.
using Triangle = std::array<double, 6>;
using Shape = std::vector<Triangle>;

void AddQuad(Shape& s, double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy) {
  s.push_back({ax, ay, bx, by, cx, cy});
  s.push_back({ax, ay, cx, cy, dx, dy});
}

// Both halves of a shape given by its left half (x <= 0).
Shape Mirrored(const Shape& left) {
  Shape s = left;
  for (const Triangle& t : left) s.push_back({-t[0], t[1], -t[2], t[3], -t[4], t[5]});
  return s;
}

// A jet seen from above, nose up.
const Shape& JetFromAbove() {
  static const Shape shape = [] {
    Shape half;
    half.push_back({0, -0.5, -0.06, -0.28, 0, -0.28});                                // nose
    AddQuad(half, -0.06, -0.28, 0, -0.28, 0, 0.46, -0.06, 0.46);                      // fuselage
    AddQuad(half, -0.05, -0.12, -0.48, 0.14, -0.48, 0.22, -0.05, 0.16);               // wing
    AddQuad(half, -0.05, 0.3, -0.2, 0.42, -0.2, 0.48, -0.05, 0.45);                   // tailplane
    return Mirrored(half);
  }();
  return shape;
}

// A heavy aircraft seen from above: long straight wings and four engines.
const Shape& BomberFromAbove() {
  static const Shape shape = [] {
    Shape half;
    half.push_back({0, -0.5, -0.07, -0.38, 0, -0.38});
    AddQuad(half, -0.07, -0.38, 0, -0.38, 0, 0.48, -0.05, 0.48);
    AddQuad(half, -0.06, -0.08, -0.62, 0.1, -0.62, 0.16, -0.06, 0.12);
    AddQuad(half, -0.05, 0.36, -0.22, 0.44, -0.22, 0.49, -0.05, 0.47);
    for (double x : {-0.2, -0.38}) AddQuad(half, x - 0.025, -0.06, x + 0.025, -0.06, x + 0.025, 0.08, x - 0.025, 0.08);
    return Mirrored(half);
  }();
  return shape;
}

// A jet seen from its left side, nose to the right.
const Shape& JetFromSide() {
  static const Shape shape = [] {
    Shape s;
    AddQuad(s, -0.5, -0.04, 0.3, -0.05, 0.3, 0.05, -0.5, 0.05);  // fuselage
    s.push_back({0.3, -0.05, 0.5, 0.01, 0.3, 0.05});             // nose
    s.push_back({-0.5, -0.04, -0.3, -0.04, -0.46, -0.26});       // fin
    AddQuad(s, -0.18, 0.02, 0.08, 0.02, 0.02, 0.07, -0.22, 0.07);  // wing
    s.push_back({-0.5, 0.0, -0.3, 0.01, -0.5, 0.08});            // tailplane
    return s;
  }();
  return shape;
}

// The side view's canopy, drawn over it in another colour.
const Shape& CanopyFromSide() {
  static const Shape shape = {{0.1, -0.05, 0.3, -0.05, 0.17, -0.11}};
  return shape;
}

// Draws a shape of that length, its middle at (x, y), turned by the angle
// (radians, clockwise; 0 leaves it as drawn).
void Draw(Canvas& c, const Shape& shape, double x, double y, double length, double angle, uint32_t colour) {
  const double cs = std::cos(angle), sn = std::sin(angle);
  auto px = [&](double u, double v) { return x + (u * cs - v * sn) * length; };
  auto py = [&](double u, double v) { return y + (u * sn + v * cs) * length; };
  for (const Triangle& t : shape)
    c.Triangle(px(t[0], t[1]), py(t[0], t[1]), px(t[2], t[3]), py(t[2], t[3]), px(t[4], t[5]), py(t[4], t[5]), colour);
}

void ThickLine(Canvas& c, double x0, double y0, double x1, double y1, double thickness, uint32_t colour) {
  const double dx = x1 - x0, dy = y1 - y0, length = std::hypot(dx, dy);
  if (length <= 0) return;
  const double nx = -dy / length * thickness / 2, ny = dx / length * thickness / 2;
  c.Triangle(x0 + nx, y0 + ny, x1 + nx, y1 + ny, x1 - nx, y1 - ny, colour);
  c.Triangle(x0 + nx, y0 + ny, x1 - nx, y1 - ny, x0 - nx, y0 - ny, colour);
}

// A line of dashes: `on` pixels drawn, `off` pixels left, from the start.
void Dashed(Canvas& c, double x0, double y0, double x1, double y1, int on, int off, uint32_t colour) {
  const double length = std::hypot(x1 - x0, y1 - y0);
  const int steps = static_cast<int>(length) + 1;
  for (int i = 0; i <= steps; ++i)
    if (i % (on + off) < on)
      c.Set(static_cast<int>(std::lround(x0 + (x1 - x0) * i / steps)),
            static_cast<int>(std::lround(y0 + (y1 - y0) * i / steps)), colour);
}

void Ring(Canvas& c, double cx, double cy, double r, uint32_t colour, int on = 1, int off = 0) {
  const int steps = static_cast<int>(2 * kPi * r) + 1;
  for (int i = 0; i < steps; ++i) {
    if (off && i % (on + off) >= on) continue;
    const double a = 2 * kPi * i / steps;
    c.Set(static_cast<int>(std::lround(cx + r * std::cos(a))), static_cast<int>(std::lround(cy + r * std::sin(a))),
          colour);
  }
}

void Arrow(Canvas& c, double x0, double y0, double x1, double y1, uint32_t colour) {
  ThickLine(c, x0, y0, x1, y1, 3, colour);
  const double a = std::atan2(y1 - y0, x1 - x0), head = 10;
  c.Triangle(x1 + std::cos(a) * head, y1 + std::sin(a) * head, x1 + std::cos(a + 2.4) * head,
             y1 + std::sin(a + 2.4) * head, x1 + std::cos(a - 2.4) * head, y1 + std::sin(a - 2.4) * head, colour);
}

// Text in the 5 x 7 design of the demo font, scale pixels per design pixel,
// its top-left corner at (x, y).
void Text(Canvas& c, int x, int y, const std::string& text, int scale, uint32_t colour) {
  constexpr int kCell = 8;
  static const Picture font = qorfmt::DemoFrontFont(kCell, kCell, 94, 1);
  for (char ch : text) {
    if (ch < 33 || ch > 126) {
      x += 4 * scale;
      continue;
    }
    const uint32_t* cell = font.data() + static_cast<size_t>(ch - 33) * kCell * kCell;
    int width = 0;
    while (width < kCell && cell[width] != qorfmt::kFontMarker) ++width;
    for (int gy = 0; gy < 7; ++gy)
      for (int gx = 0; gx < width; ++gx)
        if ((cell[gy * kCell + gx] & 0xFF) >= 128)
          c.Box(x + gx * scale, y + gy * scale, x + (gx + 1) * scale, y + (gy + 1) * scale, colour);
    x += (width + 1) * scale;
  }
}

// The lessons' common ground: dark slate with a faint grid and a thin frame.
Canvas LessonGround(int width, int height) {
  Canvas c(width, height, kSlate);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (x % 24 == 12 || y % 24 == 12) c.Set(x, y, kGrid);
  for (int i = 0; i < width; ++i) {
    c.Set(i, 0, kDim);
    c.Set(i, height - 1, kDim);
  }
  for (int i = 0; i < height; ++i) {
    c.Set(0, i, kDim);
    c.Set(width - 1, i, kDim);
  }
  return c;
}

// Take-off: the runway from the side, the jet rotated off its end and
// climbing, the climb-out marked.
Picture TakeOff(int width, int height) {
  Canvas c = LessonGround(width, height);
  c.Box(1, 206, width - 1, height - 1, Rgb(30, 36, 28));
  c.Box(12, 198, 196, 207, Rgb(92, 96, 98));
  for (int x = 18; x < 190; x += 18) c.Box(x, 202, x + 9, 203, kLight);
  c.Box(222, 170, 238, 206, kDim);  // the tower
  c.Box(218, 164, 242, 172, kLine);
  Dashed(c, 30, 196, 104, 196, 5, 3, kOrange);
  Dashed(c, 104, 196, 158, 150, 5, 3, kOrange);
  Draw(c, JetFromSide(), 150, 150, 84, -0.3, kSand);
  Draw(c, CanopyFromSide(), 150, 150, 84, -0.3, kLine);
  Arrow(c, 196, 120, 238, 94, kOrange);
  Text(c, 14, 14, "V1", 2, kLine);
  Text(c, 14, 36, "VR", 2, kDim);
  return c.p;
}

// Landing: the runway ahead in perspective below the horizon, the
// approach path's marker on its threshold and the approach lights.
Picture Landing(int width, int height) {
  Canvas c = LessonGround(width, height);
  const int horizon = 104;
  c.Box(1, horizon, width - 1, height - 1, Rgb(30, 36, 28));
  for (int x = 1; x < width - 1; ++x) c.Set(x, horizon, kDim);
  const double cx = width / 2.0;
  // The runway: its far end at the horizon, its near end at the bottom.
  for (int y = horizon + 8; y < height - 1; ++y) {
    const double t = static_cast<double>(y - horizon - 8) / (height - horizon - 9);
    const double half = 6 + 64 * t;
    c.Box(cx - half, y, cx + half, y + 1, Rgb(92, 96, 98));
    if (static_cast<int>(t * 12) % 2 == 0 && t > 0.05) c.Box(cx - 1 - t * 2, y, cx + 1 + t * 2, y + 1, kLight);
  }
  for (int i = -3; i <= 3; ++i) {
    if (i == 0) continue;
    c.Box(cx + i * 16 - 5, height - 22, cx + i * 16 + 5, height - 8, kLight);  // threshold bars
  }
  // The approach lights: two red and two white beside the touchdown zone.
  for (int i = 0; i < 4; ++i) c.Ellipse(44 + i * 12, 196, 3.5, 3.5, i < 2 ? kRed : kLight);
  // The flight path marker on the aim point, and the glide path to it.
  const double mx = cx, my = 170;
  Ring(c, mx, my, 8, kLine);
  Ring(c, mx, my, 7, kLine);
  c.Box(mx - 22, my - 1, mx - 8, my + 1, kLine);
  c.Box(mx + 8, my - 1, mx + 22, my + 1, kLine);
  c.Box(mx - 1, my - 16, mx + 1, my - 8, kLine);
  Dashed(c, 30, 40, mx - 10, my - 8, 6, 4, kOrange);
  Dashed(c, width - 30, 40, mx + 10, my - 8, 6, 4, kOrange);
  Text(c, 14, 14, "-3", 2, kLine);
  return c.p;
}

// Navigation: the lesson's route as its mission lays it out, north up: the
// airfield in the middle (waypoint D0, where the jet starts, heading north)
// and D1 to D6 on a ring round it, clockwise from north, joined by dashes in
// the order they are flown.
Picture Navigation(int width, int height) {
  Canvas c = LessonGround(width, height);
  const std::vector<MapWaypoint> route = NavigationMapWaypoints(width, height);
  const double cx = route[0].x, cy = route[0].y;
  Ring(c, cx, cy, std::hypot(route[1].x - cx, route[1].y - cy), kDim, 3, 5);
  c.Box(cx - 16, cy - 2, cx + 17, cy + 3, Rgb(92, 96, 98));  // the strip, west to east
  for (size_t i = 1; i < route.size(); ++i) {
    ThickLine(c, route[i - 1].x, route[i - 1].y, route[i].x, route[i].y, 3, kBlack);
    Dashed(c, route[i - 1].x, route[i - 1].y, route[i].x, route[i].y, 6, 3, kOrange);
  }
  for (size_t i = 0; i < route.size(); ++i) {
    const double x = route[i].x, y = route[i].y;
    c.Box(x - 4, y - 4, x + 5, y + 5, kBlack);
    c.Box(x - 2, y - 2, x + 3, y + 3, kSand);
    // The name outside the ring; the airfield's above the strip's east end.
    if (i == 0) {
      Text(c, static_cast<int>(x) + 8, static_cast<int>(y) - 20, route[i].name, 2, kLight);
      continue;
    }
    const double dx = x - cx, dy = y - cy, d = std::hypot(dx, dy);
    Text(c, static_cast<int>(x + dx / d * 20) - 11, static_cast<int>(y + dy / d * 18) - 7, route[i].name, 2, kLight);
  }
  Draw(c, JetFromAbove(), cx, cy + 26, 26, 0, kLine);
  // North.
  Ring(c, 26, 30, 14, kDim);
  c.Triangle(26, 14, 21, 34, 31, 34, kLine);
  Text(c, 22, 48, "N", 2, kLine);
  return c.p;
}

// Escort: the bomber in the middle of its escort zone, a fighter on each
// side, and an enemy fighter closing in.
Picture Escort(int width, int height) {
  Canvas c = LessonGround(width, height);
  const double bx = width / 2.0, by = 150;
  Ring(c, bx, by, 92, kDim, 5, 4);
  Ring(c, bx, by, 52, kDim, 3, 5);
  Draw(c, BomberFromAbove(), bx, by, 96, 0, kSand);
  Draw(c, JetFromAbove(), bx - 62, by + 44, 38, 0, kLine);
  Draw(c, JetFromAbove(), bx + 62, by + 44, 38, 0, kLine);
  const double ex = 226, ey = 42;
  Draw(c, JetFromAbove(), ex, ey, 34, std::atan2(bx - ex, -(by - ey)), kRed);
  Dashed(c, ex - 16, ey + 16, bx + 40, by - 40, 5, 4, kOrange);
  Arrow(c, bx + 62, by + 20, bx + 92, by - 30, kOrange);
  return c.p;
}

// Target: the gunsight over an enemy fighter, its rings and the lock box.
Picture Target(int width, int height) {
  Canvas c = LessonGround(width, height);
  const double cx = width / 2.0, cy = height / 2.0;
  Draw(c, JetFromAbove(), cx + 6, cy - 4, 70, -0.9, kRed);
  Ring(c, cx, cy, 34, kOrange);
  Ring(c, cx, cy, 35, kOrange);
  Ring(c, cx, cy, 96, kOrange, 6, 4);
  for (int i = 0; i < 12; ++i) {
    const double a = i * kPi / 6;
    ThickLine(c, cx + std::cos(a) * 96, cy + std::sin(a) * 96, cx + std::cos(a) * 106, cy + std::sin(a) * 106, 2,
              kOrange);
  }
  // Cross hairs with a gap at the pipper.
  c.Box(cx - 126, cy - 1, cx - 14, cy + 1, kLine);
  c.Box(cx + 14, cy - 1, cx + 126, cy + 1, kLine);
  c.Box(cx - 1, cy - 126, cx + 1, cy - 14, kLine);
  c.Box(cx - 1, cy + 14, cx + 1, cy + 126, kLine);
  c.Ellipse(cx, cy, 2.5, 2.5, kLine);
  // The lock box's corners.
  const double l = cx - 50, t = cy - 50, r = cx + 50, b = cy + 50, k = 14;
  for (double x : {l, r})
    for (double y : {t, b}) {
      const double sx = x == l ? 1 : -1, sy = y == t ? 1 : -1;
      ThickLine(c, x, y, x + sx * k, y, 2, kLine);
      ThickLine(c, x, y, x, y + sy * k, 2, kLine);
    }
  return c.p;
}

// The wingman's icon: a jet from above in the caption colour; its mask the
// same jet in white.
Picture Wingman(bool mask, int width, int height) {
  Canvas c(width, height, kBlack);
  Draw(c, JetFromAbove(), width / 2.0, height / 2.0, height - 4, 0, mask ? kWhite : kSand);
  if (!mask) c.Ellipse(width / 2.0, height / 2.0 - (height - 4) * 0.3, 1.2, 2.5, kLine);  // the canopy
  return c.p;
}

// The heavy bomb's icon: a cluster bomb falling nose down, its bomblets
// spilling below; its mask the same shapes in white.
Picture MegaBomb(bool mask, int width, int height) {
  Canvas c(width, height, kBlack);
  const double cx = width / 2.0;
  const uint32_t body = mask ? kWhite : Rgb(104, 116, 84), fin = mask ? kWhite : Rgb(150, 156, 160);
  c.Triangle(cx - 8, 2, cx, 9, cx - 2, 9, fin);
  c.Triangle(cx + 8, 2, cx, 9, cx + 2, 9, fin);
  c.Box(cx - 1, 2, cx + 1, 9, fin);
  c.Ellipse(cx, 16, 6, 10, body);
  if (!mask) c.Box(cx - 5, 18, cx + 6, 20, Rgb(220, 180, 40));
  for (const auto& b : {std::array<double, 2>{cx - 8, 30}, {cx, 32}, {cx + 8, 30}, {cx - 4, 34}, {cx + 4, 34}})
    c.Ellipse(b[0], b[1], 1.6, 1.6, mask ? kWhite : kOrange);
  return c.p;
}

// The pilot-status clip art, shown as a mask (white is drawn black): a pair
// of pilot's wings around a roundel with a star.
Picture WingsBadge(int width, int height) {
  Canvas c(width, height, kBlack);
  const double cx = width / 2.0, cy = height / 2.0;
  for (int s : {-1, 1}) {
    for (int i = 0; i < 6; ++i) {
      // Feathers: each longer and higher than the one before it, tapering
      // towards the tip.
      const double y = cy - 4 - i * 7.0, reach = 34 + i * 11.0, thick = 5.5 - i * 0.45;
      const double x0 = cx + s * 20, x1 = cx + s * (20 + reach);
      c.Triangle(x0, y - thick, x1, y - thick - i * 2.2, x0, y + thick, kWhite);
      c.Triangle(x0, y + thick, x1, y - thick - i * 2.2, x1 - s * 6, y + thick - i * 2.2, kWhite);
    }
    c.Triangle(cx + s * 18, cy + 4, cx + s * 60, cy - 4, cx + s * 18, cy + 14, kWhite);
  }
  c.Ellipse(cx, cy, 24, 24, kWhite);
  c.Ellipse(cx, cy, 19, 19, kBlack);
  // A five-pointed star in the roundel.
  for (int i = 0; i < 5; ++i) {
    const double a = -kPi / 2 + i * 2 * kPi / 5, b = a + kPi / 5, d = a - kPi / 5;
    c.Triangle(cx + std::cos(a) * 16, cy + std::sin(a) * 16, cx + std::cos(b) * 6.5, cy + std::sin(b) * 6.5,
               cx + std::cos(d) * 6.5, cy + std::sin(d) * 6.5, kWhite);
  }
  c.Ellipse(cx, cy, 7, 7, kWhite);
  Text(c, static_cast<int>(cx) - 26, static_cast<int>(cy) + 34, "PILOT", 2, kWhite);
  return c.p;
}

// The instant-action debriefing's picture: a dogfight over the hills, the
// pilot's jet climbing after an enemy that trails smoke from a hit.
Picture Dogfight(int width, int height) {
  Canvas c(width, height, kSlate);
  for (int y = 0; y < height; ++y) {
    const int t = y * 255 / height;
    c.Box(0, y, width, y + 1, Rgb(18 + t / 8, 24 + t / 7, 42 + t / 6));
  }
  for (int x = 0; x < width; ++x) {
    const double ridge = height - 54 - 20 * std::sin(x / 23.0) - 10 * std::sin(x / 7.0 + 1);
    c.Box(x, ridge, x + 1, height, Rgb(30, 36, 28));
    c.Set(x, static_cast<int>(ridge), kDim);
  }
  // The enemy, hit: smoke behind it, a burst on its wing.
  const double ex = 176, ey = 86;
  for (int i = 1; i < 9; ++i) {
    const int grey = 90 - i * 6;
    c.Ellipse(ex - 24 - i * 10, ey + 10 + i * 5.5, 4 + i * 1.2, 3 + i, Rgb(grey, grey, grey + 4));
  }
  Draw(c, JetFromSide(), ex, ey, 70, -0.42, kRed);
  c.Ellipse(ex + 2, ey + 4, 10, 8, kOrange);
  c.Ellipse(ex + 2, ey + 4, 5, 4, Rgb(255, 220, 120));
  // Tracer from the pilot's jet to the enemy.
  Dashed(c, 104, 176, ex - 6, ey + 12, 4, 5, Rgb(255, 220, 120));
  Draw(c, JetFromSide(), 72, 196, 92, -0.5, kSand);
  Draw(c, CanopyFromSide(), 72, 196, 92, -0.5, kLine);
  // The kill marks stencilled in the corner.
  for (int i = 0; i < 3; ++i) {
    const double x = 24 + i * 22, y = 26;
    for (int k = 0; k < 5; ++k) {
      const double a = -kPi / 2 + k * 2 * kPi / 5, b = a + kPi / 5, d = a - kPi / 5;
      c.Triangle(x + std::cos(a) * 8, y + std::sin(a) * 8, x + std::cos(b) * 3.2, y + std::sin(b) * 3.2,
                 x + std::cos(d) * 3.2, y + std::sin(d) * 3.2, kOrange);
    }
    c.Ellipse(x, y, 3.4, 3.4, kOrange);
  }
  return c.p;
}

}  // namespace

std::vector<MapWaypoint> NavigationMapWaypoints(int width, int height) {
  // The ring's six waypoints at 60-degree steps from north; bearings turn
  // clockwise, and north is up.
  const double cx = width / 2.0, cy = height / 2.0, radius = 0.34 * std::min(width, height);
  std::vector<MapWaypoint> route = {{"D0", cx, cy}};
  for (int k = 0; k < 6; ++k) {
    const double bearing = k * kPi / 3;
    route.push_back({"D" + std::to_string(k + 1), cx + radius * std::sin(bearing), cy - radius * std::cos(bearing)});
  }
  return route;
}

std::vector<uint32_t> BriefingPicture(const std::string& name, int width, int height) {
  if (name == "TAKEOFF.TGA") return TakeOff(width, height);
  if (name == "LANDING.TGA") return Landing(width, height);
  if (name == "NAVIGATION.TGA") return Navigation(width, height);
  if (name == "ESCORT.TGA") return Escort(width, height);
  if (name == "TARGET.TGA") return Target(width, height);
  if (name == "WINGMAN.TGA" || name == "WINGMANM.TGA") return Wingman(name == "WINGMANM.TGA", width, height);
  if (name == "MEGABOMB.TGA" || name == "MEGABOMBM.TGA") return MegaBomb(name == "MEGABOMBM.TGA", width, height);
  if (name == "CLIPART1.TGA") return WingsBadge(width, height);
  if (name == "CLIPART2.TGA") return Dogfight(width, height);
  return {};
}

}  // namespace qordata
