#include "tools/datafile/loadout_pictures.h"

#include <algorithm>
#include <cmath>

#include "tools/datafile/canvas.h"

namespace qordata {

namespace {

using Picture = std::vector<uint32_t>;
constexpr uint32_t kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu;

enum class Kind { Missile, Bomb, Pod, Fuel, None };

Kind KindOf(const std::string& stem) {
  if (stem.rfind("AIM", 0) == 0 || stem.rfind("AGM", 0) == 0) return Kind::Missile;
  if (stem == "R_POD") return Kind::Pod;
  if (stem.rfind("FUELPOD", 0) == 0) return Kind::Fuel;
  if (stem.rfind("MK-", 0) == 0 || stem.rfind("CBU", 0) == 0 || stem.rfind("GBU", 0) == 0 || stem == "DURANDAL")
    return Kind::Bomb;
  return Kind::None;
}

// One store in side view, nose to the right, in a box of the canvas; the
// colour is its body, fins a shade darker.
void DrawStore(Canvas& c, Kind kind, double x, double y, double length, double thickness, uint32_t body,
               uint32_t fin) {
  const double r = thickness / 2, cy = y + r;
  switch (kind) {
    case Kind::Missile:
      c.Box(x + length * 0.08, cy - r * 0.45, x + length * 0.88, cy + r * 0.45, body);
      c.Triangle(x + length * 0.88, cy - r * 0.45, x + length, cy, x + length * 0.88, cy + r * 0.45, body);
      c.Triangle(x, cy - r, x + length * 0.18, cy - r * 0.45, x + length * 0.08, cy - r * 0.45, fin);
      c.Triangle(x, cy + r, x + length * 0.18, cy + r * 0.45, x + length * 0.08, cy + r * 0.45, fin);
      c.Triangle(x + length * 0.55, cy - r * 0.45, x + length * 0.62, cy - r * 0.9, x + length * 0.66, cy - r * 0.45, fin);
      c.Triangle(x + length * 0.55, cy + r * 0.45, x + length * 0.62, cy + r * 0.9, x + length * 0.66, cy + r * 0.45, fin);
      break;
    case Kind::Bomb:
      c.Ellipse(x + length * 0.55, cy, length * 0.42, r * 0.7, body);
      c.Box(x + length * 0.08, cy - r * 0.2, x + length * 0.2, cy + r * 0.2, body);
      c.Triangle(x, cy - r, x + length * 0.16, cy - r * 0.2, x + length * 0.05, cy - r * 0.2, fin);
      c.Triangle(x, cy + r, x + length * 0.16, cy + r * 0.2, x + length * 0.05, cy + r * 0.2, fin);
      break;
    case Kind::Pod:
      c.Box(x + length * 0.1, cy - r * 0.8, x + length * 0.9, cy + r * 0.8, body);
      c.Ellipse(x + length * 0.9, cy, length * 0.1, r * 0.8, body);
      for (int i = -1; i <= 1; ++i) c.Ellipse(x + length * 0.98, cy + i * r * 0.45, 1.5, 1.5, fin);
      break;
    case Kind::Fuel:
      c.Ellipse(x + length / 2, cy, length / 2, r * 0.85, body);
      c.Box(x + length * 0.45, cy - r, x + length * 0.55, cy - r * 0.8, fin);
      break;
    case Kind::None: break;
  }
}

uint32_t BodyColour(Kind kind) {
  switch (kind) {
    case Kind::Missile: return Rgb(220, 222, 214);
    case Kind::Bomb: return Rgb(104, 116, 84);
    case Kind::Pod: return Rgb(150, 156, 160);
    default: return Rgb(180, 184, 190);
  }
}

Picture StorePicture(const std::string& stem, bool mask, int width, int height) {
  const Kind kind = KindOf(stem);
  Canvas c(width, height, mask ? kBlack : Rgb(18, 22, 28));
  const double length = kind == Kind::Bomb ? width * 0.7 : kind == Kind::Fuel ? width * 0.78 : width * 0.86;
  const double thickness = kind == Kind::Missile ? height * 0.5 : kind == Kind::Bomb ? height * 0.55 : height * 0.5;
  const double x = (width - length) / 2, y = (height - thickness) / 2;
  const uint32_t body = mask ? kWhite : BodyColour(kind);
  const uint32_t fin = mask ? kWhite : Rgb(90, 96, 100);
  DrawStore(c, kind, x, y, length, thickness, body, fin);
  if (!mask && kind == Kind::Missile) {
    // A coloured band tells the families apart.
    const uint32_t band = stem.rfind("AIM", 0) == 0 ? Rgb(220, 180, 40) : Rgb(60, 140, 210);
    c.Box(x + length * 0.74, y + thickness * 0.3, x + length * 0.78, y + thickness * 0.7, band);
  }
  if (!mask && kind == Kind::Bomb)
    c.Box(x + length * 0.75, y + thickness * 0.25, x + length * 0.78, y + thickness * 0.75, Rgb(220, 180, 40));
  return c.p;
}

// The ground of the jet's outline, which the pylon pictures share so that
// a store hangs on the drawing rather than in a box of its own.
const uint32_t kOutlineGround = Rgb(16, 20, 26);

// "1MISSILE", "3BOMB", "2POD", "1FUEL": count stores stacked on the pylon's
// rack.
Picture PylonPicture(int count, Kind kind, int width, int height) {
  Canvas c(width, height, kOutlineGround);
  c.Box(11, 0, 17, 3, Rgb(120, 120, 110));  // the rack
  const double length = width - 4, thickness = kind == Kind::Fuel ? 12 : 6;
  for (int i = 0; i < count; ++i) {
    const double y = 3 + i * (height - 4 - thickness) / std::max(1, 2) * (count > 1 ? 1.0 : 0.5);
    DrawStore(c, kind, 2, y, length, thickness, BodyColour(kind), Rgb(90, 96, 100));
  }
  return c.p;
}

// The jet from the front: fuselage, wings with anhedral tips, the tail, and a
// mark under each pylon where the loadout pictures hang (their places on the
// page, less the outline's own corner at 237, 128).
Picture Outline(int width, int height) {
  Canvas c(width, height, kOutlineGround);
  const uint32_t line = Rgb(120, 200, 130), dim = Rgb(60, 110, 70);
  const double cx = width / 2.0, wingY = 122;
  c.Ellipse(cx, 120, 22, 26, line);
  c.Ellipse(cx, 120, 18, 22, kOutlineGround);
  c.Ellipse(cx, 112, 10, 9, line);  // canopy
  c.Ellipse(cx, 112, 8, 7, Rgb(30, 50, 40));
  c.Line(cx, 94, cx, 20, line);  // fin
  c.Line(cx - 1, 94, cx - 1, 20, line);
  c.Line(cx - 60, 100, cx, 96, dim);  // tailplanes
  c.Line(cx + 60, 100, cx, 96, dim);
  // The wings run out to the wingtip rails, under the middles of the wingtip
  // pylons' pictures, which lie on the outline 14 pixels in from its edges.
  const double span = cx - 14;
  for (int s : {-1, 1}) {
    c.Line(cx + s * 20, wingY, cx + s * span, wingY + 8, line);
    c.Line(cx + s * 20, wingY + 3, cx + s * span, wingY + 11, line);
    c.Box(cx + s * span - 1, wingY + 4, cx + s * span + 2, wingY + 16, line);  // wingtip rail
    c.Ellipse(cx + s * 26, 140, 9, 9, dim);  // intakes
  }
  // Pylon marks: x of each pylon picture's middle, on the wing's lower edge
  // (the wingtip pylons' are the rails).
  const int pylonX[9] = {570, 546, 515, 470, 403, 339, 294, 265, 237};
  for (int px : pylonX) {
    const double x = px + 14 - 237;
    const double t = std::abs(x - cx) / span;
    const double y = std::abs(x - cx) < 22 ? 146 : wingY + 3 + 8 * t;
    c.Box(x - 2, y, x + 3, y + 6, line);
  }
  return c.p;
}

Picture TickOrCross(bool tick, bool mask, int width, int height) {
  Canvas c(width, height, kBlack);
  const uint32_t colour = mask ? kWhite : tick ? Rgb(80, 220, 90) : Rgb(230, 60, 50);
  for (int t = -1; t <= 1; ++t) {
    if (tick) {
      c.Line(2, 8 + t, 6, 12 + t, colour);
      c.Line(6, 12 + t, 13, 3 + t, colour);
    } else {
      c.Line(3 + t, 3, 12 + t, 12, colour);
      c.Line(12 + t, 3, 3 + t, 12, colour);
    }
  }
  return c.p;
}

}  // namespace

std::vector<uint32_t> LoadoutPicture(const std::string& name, int width, int height) {
  if (name == "Qor&LINES.TGA") return Outline(width, height);
  if (name == "TICK.TGA" || name == "TICKM.TGA" || name == "CROSS.TGA" || name == "CROSSM.TGA")
    return TickOrCross(name[0] == 'T', name.find("M.TGA") != std::string::npos, width, height);
  if (width == 28 && height == 23 && name.size() > 5 && name[0] >= '1' && name[0] <= '3') {
    const std::string what = name.substr(1, name.size() - 5);
    const Kind kind = what == "MISSILE" ? Kind::Missile : what == "BOMB" ? Kind::Bomb : what == "POD" ? Kind::Pod
                                                                                                   : Kind::Fuel;
    return PylonPicture(name[0] - '0', kind, width, height);
  }
  if (width == 180 && height == 80 && name.size() > 4) {
    std::string stem = name.substr(0, name.size() - 4);
    const bool mask = stem.size() > 1 && stem.back() == 'M' && KindOf(stem.substr(0, stem.size() - 1)) != Kind::None &&
                      stem != "AIM-9M";
    if (mask) stem.pop_back();
    if (KindOf(stem) != Kind::None) return StorePicture(stem, mask, width, height);
  }
  return {};
}

}  // namespace qordata
