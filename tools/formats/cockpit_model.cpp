// The cockpit's panel model "qor_ckpt.3dw", its gauge parts and the lamp
// glow, laid out by where the pilot's eye sees them.
//
// The cockpit draws the model pitched down by 9.5 degrees in front of an eye
// at its origin looking along +z. The layout below is given in the model's
// own frame (+x right, -y up, +z forward) in layout units of kUnit cockpit
// units each; FromEye turns a point placed in the eye's frame back into it.
// The scale is the one the code's own travels ask for: it moves the ILS bars
// 300 cockpit units across their attitude indicator at full deflection and
// the HSI's deviation bar 80, and each stays on its instrument's face only
// when the instrument is that large. The panel lies four times as far from
// the eye as it would at one cockpit unit to the layout unit, so it looks
// the same; the HUD's glass, the throttle and the stick are laid out in
// cockpit units as they are, the code placing them by its own figures. The
// top edge of the panel
// lies 15 degrees below the line of sight, low enough to show the ground
// ahead in level flight; the HUD's glass stands upright before the eye at
// the distance and size that make its pitch ladder (2/7 of the glass's
// height per 5 degrees) lie on the world, with the boresight 0.4333 of its
// height above its centre, where the HUD puts it.
#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "tools/formats/cockpit_shape.h"
#include "tools/formats/instrument_colours.h"

namespace qorfmt {

namespace {

constexpr double kPanelPitch = 0.16580627893946;  // 9.5 degrees, 1729 angle units

// Cockpit units to the layout unit, and a point of the layout in the model.
constexpr int32_t kUnit = 4;
constexpr Vec3 Cu(int32_t x, int32_t y, int32_t z) { return {x * kUnit, y * kUnit, z * kUnit}; }
constexpr Vec3 Cu(Vec3 v) { return Cu(v.x, v.y, v.z); }

// A point placed in the eye's frame (x right, y down, z ahead) as a point of
// the model.
Vec3 FromEye(double x, double y, double z) {
  const double c = std::cos(kPanelPitch), s = std::sin(kPanelPitch);
  return {static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(c * y - s * z)),
          static_cast<int32_t>(std::lround(s * y + c * z))};
}

// Colours; the palette index is the instrument colour where there is one
// (every mission palette holds them), the shapes being remapped to the
// mission's palette for 8-bit frames anyway.
constexpr uint8_t Instrument(int i) { return static_cast<uint8_t>(kInstrumentFirst + i); }
constexpr uint32_t kPanel = ShapeColour(Instrument(0), 60, 64, 70);
constexpr uint32_t kFrame = ShapeColour(Instrument(1), 16, 16, 16);
constexpr uint32_t kDialFace = ShapeColour(Instrument(2), 32, 32, 32);
constexpr uint32_t kMarking = ShapeColour(Instrument(3), 240, 240, 240);
constexpr uint32_t kScreen = ShapeColour(Instrument(4), 16, 36, 16);
constexpr uint32_t kGreen = ShapeColour(Instrument(5), 64, 255, 64);
constexpr uint32_t kRed = ShapeColour(Instrument(12), 200, 40, 20);
constexpr uint32_t kAmber = ShapeColour(Instrument(14), 255, 200, 60);
constexpr uint32_t kCase = ShapeColour(Instrument(1), 50, 50, 50);
constexpr uint32_t kSky = ShapeColour(15, 110, 150, 215);
constexpr uint32_t kGround = ShapeColour(79, 120, 92, 48);
constexpr uint32_t kPointer = ShapeColour(Instrument(14), 255, 200, 60);
constexpr uint32_t kGrip = ShapeColour(143, 120, 128, 136);
constexpr uint32_t kShaft = ShapeColour(127, 90, 90, 95);

// Everything of the cockpit is drawn unlit, so that it shows the same
// colours at 8 and at 32 bits per pixel.
Face Plain(uint32_t colour) { return {kMethodFlat, colour, {}}; }

struct Rect {
  int32_t x0, y0, x1, y1;
};

// Where the eye's frame puts things.
constexpr double kHudDistance = 2600;  // the glass, straight ahead
constexpr double kHudHeight = kHudDistance * 0.30543261909900767;  // 5 degrees are 2/7 of it
constexpr double kHudWidth = kHudHeight * 1.1;
constexpr double kBoresightAbove = 0.43333333333333335;  // of the height, over the glass's centre

// The panel's face (z), its top edge (15 degrees down) and the displays and
// instruments on it, in the model's frame.
constexpr int32_t kFaceZ = 2200;
constexpr int32_t kPanelTop = 215;
constexpr int32_t kScreenZ = 2186;  // the displays' and gauges' faces
constexpr Rect kLeftMfd{-1130, 225, -760, 595};
constexpr Rect kRightMfd{760, 225, 1130, 595};
constexpr Rect kTwi{-1290, 240, -1170, 360};
constexpr Rect kLcd{-740, 480, -380, 600};  // 3 : 1, the message display's 21-character lines

// A face of a texture's rectangle of texels, facing the eye.
void TexturedFace(ShapeLevel& level, size_t texture, const Rect& at, int32_t z, const Rect& texels) {
  const uint32_t first =
      level.Vertices({Cu(at.x0, at.y0, z), Cu(at.x1, at.y0, z), Cu(at.x1, at.y1, z), Cu(at.x0, at.y1, z)});
  const int32_t u0 = texels.x0 << 16, v0 = texels.y0 << 16, u1 = texels.x1 << 16, v1 = texels.y1 << 16;
  level.AttributeSet(kMethodTextured >> 10, texture, {u0, v0, u1, v0, u1, v1, u0, v1});
  level.Polygon(kMethodTextured, 0, {first, first + 1, first + 2, first + 3});
}

// A flat face just in front of z.
void Slab(ShapeLevel& level, const Rect& r, int32_t z, uint32_t colour) {
  level.Box(Cu(r.x0, r.y0, z), Cu(r.x1, r.y1, z + 2), Plain(colour));
}

// Chunks drawn only while a bit of the model's data word is set: a test and
// a jump over them while it is clear. `draw` writes the chunks; it is run
// once on a scratch level to count them.
void WhileBitSet(ShapeLevel& level, uint32_t bit, const std::function<void(ShapeLevel&)>& draw) {
  ShapeLevel count(0);
  draw(count);
  level.VariableTest(9, (31 - bit) << 16 | 31u << 24);
  level.Jump(level.Here() + 1 + count.Here());
  draw(level);
}

// A small aircraft seen from above, nose up, centred on (x, y).
void JetSymbol(ShapeLevel& level, int32_t x, int32_t y, int32_t z) {
  level.Box(Cu(x - 5, y - 34, z), Cu(x + 5, y + 30, z + 1), Plain(kMarking));
  level.Box(Cu(x - 32, y - 6, z), Cu(x + 32, y + 4, z + 1), Plain(kMarking));
  level.Box(Cu(x - 14, y + 22, z), Cu(x + 14, y + 30, z + 1), Plain(kMarking));
}

// A display's face: its dark screen, or while the display shows the moving
// map (the lamp bit of its side) the map's corner of panel texture 2 with the
// jet's symbol at the middle.
void DisplayFace(ShapeLevel& level, size_t panel2, const Rect& r, uint32_t mapBit) {
  Slab(level, {r.x0 - 10, r.y0 - 10, r.x1 + 10, r.y1 + 10}, kScreenZ + 2, kFrame);
  Slab(level, r, kScreenZ, kScreen);
  WhileBitSet(level, mapBit, [&](ShapeLevel& l) {
    TexturedFace(l, panel2, r, kScreenZ - 1, {0, 0, 127, 127});
    JetSymbol(l, (r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2, kScreenZ - 3);
  });
}

// A gauge part: boxes in the part's frame (-y up, the front at the lowest
// z) in layout units, other geometry from `more`, and child parts at points
// of their names. The children are drawn after their parent, the
// later-named first, so a part's cover or pointers are named before the face
// they lie on. `unit` is the cockpit units to a unit of the boxes.
struct PartBox {
  Vec3 lo, hi;
  uint32_t colour;
};
Bytes Part(const std::vector<std::pair<std::string, std::string>>& children, const std::vector<PartBox>& boxes,
           const std::function<void(ShapeLevel&)>& more = nullptr, int32_t unit = kUnit) {
  auto scaled = [unit](Vec3 v) { return Vec3{v.x * unit, v.y * unit, v.z * unit}; };
  ShapeFile s;
  for (const auto& [file, point] : children) s.Child(file, point, {scaled({0, 0, -2})});
  ShapeLevel& level = s.Level(100000);
  for (const PartBox& b : boxes) level.Box(scaled(b.lo), scaled(b.hi), Plain(b.colour));
  if (more) more(level);
  return s.Write();
}

// A square plate of half size `half` just in front of its origin.
PartBox Plate(int32_t half, uint32_t colour, int32_t front = -2) {
  return {{-half, -half, front}, {half, half, front + 2}, colour};
}

// A needle from the pivot up to `length` (turned by the part's bank).
PartBox Needle(int32_t length, int32_t width) { return {{-width, -length, -4}, {width, width, -2}, kMarking}; }

// A round card of 16 sides in front of the origin (layout units).
void Disc(ShapeLevel& level, int32_t radius, int32_t front, uint32_t colour) {
  std::vector<std::pair<int32_t, int32_t>> ring;
  for (int i = 0; i < 16; ++i) {
    const double a = 2 * 3.14159265358979 * i / 16;
    ring.push_back({static_cast<int32_t>(std::lround(radius * kUnit * std::sin(a))),
                    static_cast<int32_t>(std::lround(-radius * kUnit * std::cos(a)))});
  }
  level.Prism(Axis::kZ, ring, front * kUnit, (front + 2) * kUnit, Plain(colour));
}

// An attitude sphere: a ball about the part's origin, its upper half sky and
// its lower half ground with a white band at the horizon, in bands of
// latitude and 16 slices, and white pitch marks across its front every 10
// degrees, the longer every 20, standing just off the ball so that they are
// drawn over it. Turning it about x moves the horizon and the marks up and
// down across its front by the turn; whatever it is turned by, it stays
// inside its radius (the marks one unit more). The radius is in layout units.
void Ball(ShapeLevel& level, int32_t radius) {
  constexpr double kLatitudes[] = {-90, -60, -35, -15, -3, 3, 15, 35, 60, 90};  // degrees, + up
  constexpr int kSlices = 16;
  constexpr double kDegree = 3.14159265358979 / 180;
  auto at = [](double r, double latitude, double longitude) {
    const double across = r * std::cos(latitude * kDegree);
    return Vec3{static_cast<int32_t>(std::lround(across * std::sin(longitude * kDegree))),
                static_cast<int32_t>(std::lround(-r * std::sin(latitude * kDegree))),
                static_cast<int32_t>(std::lround(-across * std::cos(longitude * kDegree)))};
  };
  // A face on the ball; its normal, (corner 1 - corner 0) x (corner 2 -
  // corner 0), points into the ball, as the library takes it.
  auto face = [&level](std::vector<Vec3> corners, uint32_t colour) {
    const Vec3 p = corners[0], q = corners[1], r = corners[2];
    const int64_t ux = q.x - p.x, uy = q.y - p.y, uz = q.z - p.z, vx = r.x - p.x, vy = r.y - p.y, vz = r.z - p.z;
    const int64_t nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    const int64_t inward = -(nx * p.x + ny * p.y + nz * p.z);
    if (inward < 0) std::reverse(corners.begin(), corners.end());
    const uint32_t first = level.Vertices(corners);
    std::vector<uint32_t> indices;
    for (uint32_t i = 0; i < corners.size(); ++i) indices.push_back(first + i);
    level.Polygon(kMethodFlat, colour, indices);
  };
  const double r = radius * kUnit;
  for (size_t band = 0; band + 1 < std::size(kLatitudes); ++band) {
    const double a = kLatitudes[band], b = kLatitudes[band + 1];
    const uint32_t colour = a >= -3 && b <= 3 ? kMarking : b <= -3 ? kGround : kSky;
    for (int k = 0; k < kSlices; ++k) {
      const double l0 = 360.0 * k / kSlices, l1 = 360.0 * (k + 1) / kSlices;
      if (a == -90) face({at(r, a, 0), at(r, b, l1), at(r, b, l0)}, colour);
      else if (b == 90) face({at(r, a, l0), at(r, a, l1), at(r, b, 0)}, colour);
      else face({at(r, a, l0), at(r, a, l1), at(r, b, l1), at(r, b, l0)}, colour);
    }
  }
  // The pitch marks, 3 degrees wide, each in three pieces following the
  // ball's curve.
  for (int tens = 1; tens <= 6; ++tens)
    for (int side : {-1, 1}) {
      const double latitude = side * 10.0 * tens, half = tens % 2 == 0 ? 27.0 : 13.5;
      for (int piece = 0; piece < 3; ++piece) {
        const double l0 = -half + 2 * half * piece / 3, l1 = -half + 2 * half * (piece + 1) / 3;
        face({at(r + kUnit, latitude - 1.5, l0), at(r + kUnit, latitude - 1.5, l1),
              at(r + kUnit, latitude + 1.5, l1), at(r + kUnit, latitude + 1.5, l0)},
             kMarking);
      }
    }
}

// The fixed aircraft symbol of an attitude indicator whose ball has the
// given radius: a centre dot and two wings with their inner ends turned
// down, a few units in front of the ball (whose centre lies 2 units before
// the symbol's origin).
std::vector<PartBox> AircraftSymbol(int32_t ball) {
  const int32_t front = -ball - 10, back = front + 2;
  const int32_t inner = ball / 4, outer = ball * 2 / 3, bar = std::max(2, ball / 30), dot = ball / 16 + 1;
  std::vector<PartBox> boxes = {{{-dot, -dot, front}, {dot, dot, back}, kPointer}};
  for (int side : {-1, 1}) {
    const int32_t x0 = side * inner, x1 = side * outer;
    boxes.push_back({{std::min(x0, x1), -bar, front}, {std::max(x0, x1), bar, back}, kPointer});
    const int32_t tip = side < 0 ? x0 : x0 - 2 * bar;
    boxes.push_back({{tip, bar, front}, {tip + 2 * bar, bar + ball / 8, back}, kPointer});
  }
  return boxes;
}

// A placement at `at` in the panel turned so that its +z axis points along
// the line of sight from the eye (the model's origin) through it.
Placement Facing(Vec3 at) {
  constexpr double kTurn = 65536 / (2 * 3.14159265358979);
  const double x = at.x, y = at.y, z = at.z;
  const double yaw = std::atan2(x, z), pitch = std::atan2(y, std::hypot(x, z));
  return {at, static_cast<int32_t>(std::lround(pitch * kTurn)), static_cast<int32_t>(std::lround(yaw * kTurn)), 0};
}

// The angle whose size reading (whole degrees: 180 x angle / divisor,
// truncated, plus 360 below zero) gives `degrees`.
int32_t SizeAngle(int32_t degrees, int32_t divisor) {
  for (int32_t a = -32768; a <= 32767; ++a) {
    int32_t d = 180 * a / divisor;
    if (d < 0) d += 360;
    if (d == degrees) return a;
  }
  throw std::logic_error("size out of range");
}

// Layout points: sizes ride in the angles.
void SizePoint(ShapeFile& s, const std::string& name, Vec3 at, int32_t first, int32_t second, int32_t third,
               int32_t divisor) {
  s.Point(name, {at, SizeAngle(first, divisor), SizeAngle(second, divisor), SizeAngle(third, divisor)});
}

// A display's three anchors: its bottom-left corner, then the bottom-right
// and the top-left, so that the display's +y points up.
void Corners(std::vector<CockpitAnchor>& out, const char* const (&names)[3], const Rect& r, int32_t z) {
  out.push_back({names[0], Cu(r.x0, r.y1, z)});
  out.push_back({names[1], Cu(r.x1, r.y1, z)});
  out.push_back({names[2], Cu(r.x0, r.y0, z)});
}

}  // namespace

const std::vector<CockpitAnchor>& CockpitAnchors() {
  static const std::vector<CockpitAnchor> anchors = [] {
    std::vector<CockpitAnchor> a;
    // The HUD's glass, upright before the eye.
    const double centre = kBoresightAbove * kHudHeight, half = kHudWidth / 2;
    const double bottom = centre + kHudHeight / 2, top = centre - kHudHeight / 2;
    a.push_back({"HUD_O", FromEye(-half, bottom, kHudDistance)});
    a.push_back({"HUD_X", FromEye(half, bottom, kHudDistance)});
    a.push_back({"HUD_Y", FromEye(-half, top, kHudDistance)});
    Corners(a, {"LMFD_O", "LMFD_X", "LMFD_Y"}, kLeftMfd, kScreenZ);
    Corners(a, {"RMFD_O", "RMFD_X", "RMFD_Y"}, kRightMfd, kScreenZ);
    Corners(a, {"TWI_O", "TWI_X", "TWI_Y"}, kTwi, kScreenZ);
    Corners(a, {"LCD_O", "LCD_X", "LCD_Y"}, kLcd, kScreenZ);
    return a;
  }();
  return anchors;
}

std::vector<std::pair<std::string, Bytes>> CockpitFiles() {
  // The instruments, between the two displays: airspeed, attitude and the
  // altimeter in a row under the HUD, the standby attitude and the HSI
  // under them, and the four engine dials right of the right display. Each
  // part is placed in front of a dial face of its own.
  struct Instrument {
    const char* file;
    const char* point;
    int32_t x, y, half;
  };
  static constexpr Instrument kInstruments[] = {
      {"CK_NEEDL.3DW", "AMIN", -270, 305, 60},  {"CK_ADI.3DW", "ADI", 0, 320, 88},
      {"CK_NEEDL.3DW", "ALTN", 270, 305, 60},   {"CK_SAI.3DW", "SAI", -270, 500, 58},
      {"CK_HSI.3DW", "HSI", 0, 510, 80},        {"CK_DIALN.3DW", "DIAL1", 1215, 260, 36},
      {"CK_DIALN.3DW", "DIAL2", 1215, 350, 36}, {"CK_DIALN.3DW", "DIAL3", 1215, 440, 36},
      {"CK_DIALN.3DW", "DIAL4", 1215, 530, 36},
  };
  constexpr int32_t kPartZ = 2150;
  ShapeFile panel;
  for (const Instrument& i : kInstruments) {
    // The attitude indicators turn to face the eye, so that their balls are
    // seen along the axis the roll turns about: level flight then shows the
    // horizon across the middle, against the aircraft symbol.
    const bool attitude = std::string(i.point) == "ADI" || std::string(i.point) == "SAI";
    panel.Child(i.file, i.point, attitude ? Facing(Cu(i.x, i.y, kPartZ)) : Placement{Cu(i.x, i.y, kPartZ)});
  }
  // The throttle turns about its pivot under the floor and the stick's origin
  // lies on the right console: the code moves their origins, and the grips
  // lie just below the bottom of the view, the throttle's at the left, the
  // stick's right of centre.
  panel.Child("CK_THROT.3DW", "LARM", {{-600, 3400, -600}});
  panel.Child("CK_STICK.3DW", "RARM", {{2400, 1200, 450}});
  for (const CockpitAnchor& a : CockpitAnchors()) panel.Point(a.name, {a.at});
  // The panel's top edge as the eye sees it (the far edge of its top face),
  // under the middle of the HUD's glass: below it the glass's lower part
  // stands over the panel, and the HUD's clip window ends there.
  panel.Point("PANEL_T", {Cu(0, kPanelTop, kFaceZ + 100)});

  // Gauge layouts: positions are texels, sizes whole degrees in the angles.
  const CockpitGaugeTexels& g = CockpitGauges();
  auto at = [](int32_t x, int32_t y, int32_t z) { return Vec3{x, y, z}; };
  SizePoint(panel, "ALT_S", at(g.altimeter.left, g.altimeter.top, g.altimeter.width), 12 * g.altimeter.pitch, 0, 0,
            32767);
  SizePoint(panel, "ALT_D1", at(g.drums[0][0], g.drums[0][1], 0), 0, 0, g.drumHeight, 32768);
  SizePoint(panel, "ALT_D2", at(g.drums[1][0], g.drums[1][1], 0), 0, 0, 0, 32768);
  SizePoint(panel, "ALT_D3", at(g.drums[2][0], g.drums[2][1], 0), 0, 0, g.hundredsHeight, 32768);
  SizePoint(panel, "HSI_S", at(g.hsi.left, g.hsi.top, g.hsi.width), 12 * g.hsi.pitch, 0, 0, 32768);
  for (int i = 0; i < 6; ++i) {
    const auto& w = g.hsiWindows[i];
    SizePoint(panel, "HSI_D" + std::to_string(i + 1), at(w[0], w[1], w[2]), w[3], 0, 0, 32767);
  }
  SizePoint(panel, "FLOW_S", at(g.fuelFlow.left, g.fuelFlow.top, g.fuelFlow.width), 12 * g.fuelFlow.pitch, 0, 0,
            32767);
  for (int i = 0; i < 2; ++i) {
    const auto& w = g.flowWindows[i];
    SizePoint(panel, "FLOW_D" + std::to_string(i + 1), at(w[0], w[1], w[2]), w[3], 0, 0, 32767);
  }
  SizePoint(panel, "AOA_S", at(g.aoa.left, g.aoa.top, g.aoa.width), g.aoa.length, g.aoa.centre, 0, 32767);
  SizePoint(panel, "AOA_D", at(g.aoaWindow[0], g.aoaWindow[1], 0), 0, 0, g.aoa.window, 32767);
  SizePoint(panel, "VVI_S", at(g.vvi.left, g.vvi.top, g.vvi.width), g.vvi.length, g.vvi.centre, 0, 32767);
  SizePoint(panel, "VVI_D", at(g.vviWindow[0], g.vviWindow[1], 0), 0, 0, g.vvi.window, 32767);

  // The six threat-warning lamp points, two rows of three under the TWI.
  static constexpr const char* kLamps[6] = {"TW_CUNT", "TW_LNCH", "TW_MODE", "TW_UNKN", "TW_SYST", "TW_BIGT"};
  for (int i = 0; i < 6; ++i)
    panel.Point(kLamps[i], {Cu(kTwi.x0 + 20 + (i % 3) * 40, kTwi.y1 + 45 + (i / 3) * 50, kScreenZ - 4)});

  const size_t panel5 = panel.Texture(kCockpitPanel5Tga);
  const size_t panel2 = panel.Texture(kCockpitPanel2Tga);
  ShapeLevel& level = panel.Level(100000);
  // Drawn in order: the panel, the displays, the texture-drawn gauges, the
  // instruments' faces, then the lamps.
  level.Box(Cu(-1700, kPanelTop, kFaceZ), Cu(1700, 1500, kFaceZ + 100), Plain(kPanel));
  DisplayFace(level, panel2, kLeftMfd, 0);
  DisplayFace(level, panel2, kRightMfd, 1);
  for (const Rect& r : {kTwi, kLcd}) {
    Slab(level, {r.x0 - 8, r.y0 - 8, r.x1 + 8, r.y1 + 8}, kScreenZ + 2, kFrame);
    Slab(level, r, kScreenZ, kScreen);
  }
  // The tapes beside the attitude indicator, the altimeter's drums under its
  // needle, the HSI's distance and bearing digits at its left and the fuel
  // flow at its right: each a rectangle of its panel texture, framed.
  struct Window {
    size_t texture;
    Rect at, texels;
  };
  const Window windows[] = {
      {panel5, {-440, 240, -380, 400}, {g.aoaWindow[0] - 2, g.aoaWindow[1] - 2, g.aoaWindow[0] + g.aoa.width + 1,
                                         g.aoaWindow[1] + g.aoa.window + 2}},
      {panel5, {380, 240, 440, 400}, {g.vviWindow[0] - 2, g.vviWindow[1] - 2, g.vviWindow[0] + g.vvi.width + 1,
                                       g.vviWindow[1] + g.vvi.window + 2}},
      {panel5, {200, 392, 340, 480}, {g.drums[0][0] - 2, g.drums[0][1] - 2, g.drums[2][0] + g.altimeter.width + 2,
                                       g.drums[2][1] + g.hundredsHeight + 2}},
      {panel2, {-200, 448, -100, 560}, {g.hsiWindows[0][0] - 2, g.hsiWindows[0][1] - 2, g.hsiWindows[2][2] + 2,
                                         g.hsiWindows[5][3] + 2}},
      {panel2, {100, 470, 200, 530}, {g.flowWindows[0][0] - 2, g.flowWindows[0][1] - 2, g.flowWindows[1][2] + 2,
                                       g.flowWindows[1][3] + 2}},
  };
  for (const Window& w : windows) {
    Slab(level, {w.at.x0 - 6, w.at.y0 - 6, w.at.x1 + 6, w.at.y1 + 6}, kScreenZ + 2, kFrame);
    TexturedFace(level, w.texture, w.at, kScreenZ, w.texels);
  }
  // The instruments' faces, rimmed.
  for (const Instrument& i : kInstruments) {
    Slab(level, {i.x - i.half - 8, i.y - i.half - 8, i.x + i.half + 8, i.y + i.half + 8}, kScreenZ + 2, kShaft);
    Slab(level, {i.x - i.half, i.y - i.half, i.x + i.half, i.y + i.half}, kScreenZ, kDialFace);
  }
  // Warning lamps lit by the lamp bits of the model's data word, a column
  // right of the vertical-velocity tape: dark, and lit while the bit is set.
  static constexpr struct {
    int bit;
    uint32_t colour;
  } kLit[] = {{2, kRed}, {3, kRed}, {4, kAmber}, {9, kAmber}, {20, kRed}, {21, kGreen}, {22, kRed}};
  for (size_t k = 0; k < std::size(kLit); ++k) {
    const Rect r{500, static_cast<int32_t>(240 + 50 * k), 600, static_cast<int32_t>(276 + 50 * k)};
    Slab(level, r, kScreenZ, kFrame);
    WhileBitSet(level, static_cast<uint32_t>(kLit[k].bit),
                [&](ShapeLevel& l) { Slab(l, {r.x0 + 6, r.y0 + 6, r.x1 - 6, r.y1 - 6}, kScreenZ - 2, kLit[k].colour); });
  }

  std::vector<std::pair<std::string, Bytes>> files;
  files.emplace_back(kCockpitShapeFile, panel.Write());
  auto part = [&files](const char* file, const std::vector<std::pair<std::string, std::string>>& children,
                       const std::vector<PartBox>& boxes, const std::function<void(ShapeLevel&)>& more = nullptr) {
    files.emplace_back(file, Part(children, boxes, more));
  };
  part("CK_NEEDL.3DW", {}, {Needle(52, 5)});
  part("CK_DIALN.3DW", {}, {Needle(32, 4)});
  // HSI: the case, the round compass card with its lubber mark, and the
  // course needle over the card with the deviation bar on it, which the code
  // moves up to 80 cockpit units (20 layout units) to either side: it stays
  // on the card.
  part("CK_HSI.3DW", {{"CK_HSIN.3DW", "HSIN"}, {"CK_HSID.3DW", "HSID"}}, {Plate(80, kCase)});
  part("CK_HSID.3DW", {}, {{{-4, -68, -6}, {4, -50, -4}, kMarking}},
       [](ShapeLevel& l) { Disc(l, 68, -4, kDialFace); });
  part("CK_HSIN.3DW", {{"CK_HSIB.3DW", "HSIB"}},
       {{{-4, -62, -10}, {4, -28, -8}, kPointer}, {{-4, 28, -10}, {4, 62, -8}, kPointer}});
  part("CK_HSIB.3DW", {}, {{{-4, -24, -12}, {4, 24, -10}, kPointer}});
  // ADI: the case, the roll index with the sphere, the fixed aircraft
  // symbol in front of the sphere, and the localiser and glide-slope bars
  // over them. The code moves the bars up to 300 cockpit units (75 layout
  // units) from the middle: at full deflection they lie at the ball's edge,
  // still on the case. The bars reach past the sphere: taken off and put
  // back, they are drawn before it.
  part("CK_ADI.3DW",
       {{"CK_ADIAC.3DW", "ADIAC"}, {"CK_ADILD.3DW", "ADI_LDP"}, {"CK_ADIGS.3DW", "ADI_GSD"},
        {"CK_ADIND.3DW", "ADIND"}},
       {Plate(88, kCase)});
  part("CK_ADIAC.3DW", {}, AircraftSymbol(68));
  part("CK_ADILD.3DW", {}, {{{-3, -80, -90}, {3, 80, -88}, kPointer}});
  part("CK_ADIGS.3DW", {}, {{{-80, -3, -90}, {80, 3, -88}, kPointer}});
  part("CK_ADIND.3DW", {{"CK_SPHR.3DW", "ADISPHR"}}, {{{-6, -86, -4}, {6, -74, -2}, kMarking}});
  part("CK_SPHR.3DW", {}, {}, [](ShapeLevel& l) { Ball(l, 68); });
  // The standby attitude indicator: the same, smaller.
  part("CK_SAI.3DW", {{"CK_SAIAC.3DW", "SAIAC"}, {"CK_SAIND.3DW", "SAIND"}}, {Plate(58, kCase)});
  part("CK_SAIAC.3DW", {}, AircraftSymbol(44));
  part("CK_SAIND.3DW", {{"CK_SSPHR.3DW", "SAISPHR"}}, {{{-5, -57, -4}, {5, -48, -2}, kMarking}});
  part("CK_SSPHR.3DW", {}, {}, [](ShapeLevel& l) { Ball(l, 44); });
  // Throttle and stick, in cockpit units: a grip on a short shaft each, far
  // from the origin that the code moves; both lie below the view straight
  // ahead. The throttle's grip travels 800 units forward and 100 up from
  // idle to full power: it stays more than 35 degrees below the line of sight
  // all the way (the view reaches 25 degrees down), so that it never comes up
  // over the left display.
  files.emplace_back("CK_THROT.3DW",
                     Part({}, {{{-14, -2600, 980}, {14, -2580, 1080}, kShaft}, {{-34, -2750, 1040}, {34, -2590, 1110}, kGrip}},
                          nullptr, 1));
  files.emplace_back("CK_STICK.3DW", Part({},
                                          {{{-1842, -500, 1065}, {-1818, -300, 1095}, kShaft},
                                           {{-1860, -600, 1050}, {-1800, -500, 1110}, kGrip}},
                                          nullptr, 1));
  {
    ShapeFile glow;
    glow.Level(100000).Box(Cu(-20, -20, -2), Cu(20, 20, 0), Plain(kRed));
    files.emplace_back(kCockpitGlowFile, glow.Write());
  }
  const std::pair<const char*, std::vector<uint32_t>> textures[] = {
      {kCockpitGaugesTga, CockpitGaugeStrip()}, {kCockpitPanel2Tga, CockpitPanel2()}, {kCockpitPanel5Tga, CockpitPanel5()}};
  for (const auto& [name, pixels] : textures) {
    files.emplace_back(name, CockpitTextureTga(pixels));
    std::string tm = name;
    tm.replace(tm.size() - 3, 3, "TM");
    files.emplace_back(tm, CockpitTexture8(pixels));
  }
  return files;
}

}  // namespace qorfmt
