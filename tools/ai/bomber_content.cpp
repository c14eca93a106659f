#include "tools/ai/bomber_content.h"

#include <cmath>
#include <cstdint>
#include <numbers>

#include "tools/formats/shape_writer.h"

namespace qorai {

namespace {

using qorfmt::Axis;
using qorfmt::Face;
using qorfmt::Placement;
using Section = std::vector<std::pair<int32_t, int32_t>>;

Placement At(int32_t x, int32_t y, int32_t z) { return {{x, y, z}}; }

Face Solid(uint8_t red, uint8_t green, uint8_t blue) {
  return {qorfmt::kMethodFlat, qorfmt::ShapeColour(0, red, green, blue), {}};
}

// A regular polygon of `sides` corners around (a, b).
Section Ring(int sides, int32_t a, int32_t b, int32_t radius) {
  Section section;
  for (int i = 0; i < sides; ++i) {
    const double angle = 2 * std::numbers::pi * i / sides;
    section.push_back({a + static_cast<int32_t>(std::lround(radius * std::cos(angle))),
                       b + static_cast<int32_t>(std::lround(radius * std::sin(angle)))});
  }
  return section;
}

Section Mirror(Section section) {
  for (auto& [a, b] : section) a = -a;
  return section;
}

// Gunner positions an airframe has (F, T, U, B), as the equipment table of
// the bombers gives them.
struct Guns {
  bool f, t, u, b;
};

// One airframe, in centimetres (+z forward, -y up, +x to starboard): the
// fuselage from -0.55 to +0.45 of its length, straight tapered wings whose
// leading edge meets the fuselage at wingZ, the engines' x on the wing, one
// fin (two at the tailplane's tips when twinFin).
struct Airframe {
  int32_t length, radius;
  int32_t span, rootChord, tipChord, wingY, wingZ;
  std::vector<int32_t> engines;  // x of each engine on the starboard side; 0 a nose engine
  bool jet, twinFin, bay;
  Guns guns;
  Face body, wing, detail;
};

const Face kGlass = Solid(40, 60, 90);

Airframe AirframeOf(int type) {
  const Face olive = Solid(92, 100, 62), oliveDark = Solid(70, 76, 48);
  const Face grey = Solid(150, 156, 162), greyDark = Solid(110, 116, 122);
  const Face silver = Solid(182, 186, 190), white = Solid(215, 218, 222);
  const Face green = Solid(78, 92, 70), greenDark = Solid(58, 70, 52);
  switch (type) {
    case 0: return {1700, 90, 1200, 260, 130, 40, 0, {}, true, false, false, {}, white, white, greyDark};
    case 1: return {2980, 220, 4040, 420, 240, -200, 300, {650, 1250}, false, false, true, {}, grey, grey, greyDark};
    case 2:
      return {2260, 140, 3160, 520, 200, 40, 450, {480, 1000}, false, false, true, {true, true, true, true},
              silver, silver, greyDark};
    case 3:
      return {1500, 110, 2000, 360, 160, 50, 200, {420}, false, true, true, {true, true, false, true}, green,
              green, greenDark};
    case 4:
      return {1640, 120, 2260, 420, 170, 50, 250, {450}, false, false, true, {true, false, true, true}, green, green,
              greenDark};
    case 5:
      return {1300, 95, 1720, 320, 140, 30, 150, {330}, false, false, true, {false, false, true, false}, olive, olive,
              oliveDark};
    default:
      return {1890, 120, 2930, 480, 200, 60, 300, {0, 500}, false, false, true, {}, greyDark, greyDark, grey};
  }
}

// The propeller part of an engine, by its x: "C_PROP" on the nose, inner and
// outer on each wing.
std::string PropellerName(int32_t x, bool outer) {
  if (x == 0) return "C_PROP";
  const std::string side = x > 0 ? "R" : "L";
  return side + (outer ? "O" : "I") + "_PROP";
}

void Body(qorfmt::ShapeLevel& level, const Airframe& a) {
  const int32_t tail = -a.length * 55 / 100, nose = a.length * 45 / 100;
  const Section body = Ring(8, 0, 0, a.radius);
  level.Prism(Axis::kZ, body, tail + a.length / 5, nose - a.length / 8, a.body);
  level.Prism(Axis::kZ, body, nose - a.length / 8, nose, a.body, 35);
  level.Prism(Axis::kZ, body, tail + a.length / 5, tail, a.body, 25);
  level.Prism(Axis::kZ, Ring(6, 0, -a.radius * 6 / 10, a.radius / 2), nose - a.length / 5, nose - a.length / 10, kGlass,
              70);
  // Wings.
  const int32_t half = a.span / 2;
  const int32_t tipLead = a.wingZ - (a.rootChord - a.tipChord) / 3;
  const Section wing = {{a.radius / 2, a.wingZ},
                        {a.radius / 2, a.wingZ - a.rootChord},
                        {half, tipLead - a.tipChord},
                        {half, tipLead}};
  level.Prism(Axis::kY, wing, a.wingY - 12, a.wingY + 12, a.wing);
  level.Prism(Axis::kY, Mirror(wing), a.wingY - 12, a.wingY + 12, a.wing);
  // Tailplane and fins.
  const int32_t tailHalf = a.span / 6;
  const int32_t stab = tail + a.length / 12;
  const Section tailplane = {{a.radius / 3, stab + a.rootChord / 2},
                             {a.radius / 3, stab - a.rootChord / 4},
                             {tailHalf, stab - a.rootChord / 5},
                             {tailHalf, stab + a.rootChord / 4}};
  level.Prism(Axis::kY, tailplane, -8, 8, a.wing);
  level.Prism(Axis::kY, Mirror(tailplane), -8, 8, a.wing);
  const int32_t finHeight = a.radius * 3;
  const Section fin = {{-a.radius / 2, stab + a.rootChord * 3 / 4},
                       {-a.radius / 2, stab - a.rootChord / 4},
                       {-a.radius - finHeight, stab - a.rootChord / 6},
                       {-a.radius - finHeight, stab + a.rootChord / 5}};
  if (a.twinFin) {
    for (int32_t x : {tailHalf, -tailHalf}) {
      const Section small = {{-finHeight / 2, stab + a.rootChord / 3},
                             {-finHeight / 2, stab - a.rootChord / 4},
                             {finHeight / 3, stab - a.rootChord / 4},
                             {finHeight / 3, stab + a.rootChord / 3}};
      level.Prism(Axis::kX, small, x - 8, x + 8, a.detail);
    }
  } else {
    level.Prism(Axis::kX, fin, -8, 8, a.wing);
  }
  // Engines: nacelles on the wings, or the business jet's pods by the tail.
  if (a.jet) {
    for (int32_t x : {a.radius + 50, -a.radius - 50})
      level.Prism(Axis::kZ, Ring(8, x, -a.radius / 3, 55), tail + a.length / 5, tail + a.length * 2 / 5, a.detail);
    return;
  }
  for (int32_t x : a.engines) {
    for (int32_t side : {1, -1}) {
      if (x == 0 && side < 0) continue;
      const int32_t ex = x * side;
      const int32_t ey = x == 0 ? 0 : a.wingY;
      const int32_t front = x == 0 ? nose + 40 : a.wingZ + a.rootChord / 3;
      level.Prism(Axis::kZ, Ring(8, ex, ey, a.radius * 55 / 100), front - a.rootChord, front, a.detail);
    }
  }
}

}  // namespace

qorfmt::Bytes BomberShape(int typeIndex) {
  const Airframe a = AirframeOf(typeIndex);
  qorfmt::ShapeFile shape;
  const int32_t tail = -a.length * 55 / 100, nose = a.length * 45 / 100;
  shape.Point("TYPE", At(101 + typeIndex, 0, 0));
  // Engines carry their propellers in front of the nacelles.
  if (!a.jet) {
    const bool four = a.engines.size() == 2 && a.engines[0] != 0;
    for (size_t i = 0; i < a.engines.size(); ++i) {
      const int32_t x = a.engines[i];
      const bool outer = four && i == 1;
      const int32_t front = x == 0 ? nose + 45 : a.wingZ + a.rootChord / 3 + 5;
      shape.Child(kPropellerShape, PropellerName(x, outer), At(x, x == 0 ? 0 : a.wingY, front));
      if (x != 0) shape.Child(kPropellerShape, PropellerName(-x, outer), At(-x, a.wingY, front));
    }
  }
  // The gear legs under the wings, the wheels' lowest point, the trails'
  // sources at the wing tips.
  int32_t gearX = a.jet ? a.radius : a.span / 8;
  for (int32_t x : a.engines)
    if (x != 0) {
      gearX = x;
      break;
    }
  const int32_t gearY = a.jet ? a.radius / 2 : a.wingY + 20;
  const int32_t gearZ = a.wingZ - a.rootChord / 3;
  shape.Child(kBomberGearShape, "R_GEAR", At(gearX, gearY, gearZ));
  shape.Child(kBomberGearShape, "L_GEAR", At(-gearX, gearY, gearZ));
  shape.Point("L_WHEEL", At(-gearX, gearY + 180, gearZ));
  const int32_t tipZ = a.wingZ - (a.rootChord - a.tipChord) / 3 - a.tipChord;
  shape.Point("L_CONT", At(-a.span / 2, a.wingY, tipZ));
  shape.Point("R_CONT", At(a.span / 2, a.wingY, tipZ));
  if (a.guns.f) shape.Point("F_GUN", At(0, a.radius / 3, nose + 10));
  if (a.guns.t) shape.Point("T_GUN", At(0, -a.radius - 30, a.length / 8));
  if (a.guns.u) shape.Point("U_GUN", At(0, a.radius + 30, -a.length / 10));
  if (a.guns.b) shape.Point("B_GUN", At(0, -a.radius / 2, tail));
  if (a.bay) shape.Point("BAY", At(0, a.radius + 10, a.wingZ - a.rootChord / 2));

  qorfmt::ShapeLevel& fine = shape.Level(60000);
  fine.MethodVariant(qorfmt::kMethodFlatLit);
  Body(fine, a);
  qorfmt::ShapeLevel& far = shape.Level(0x7FFFFFFE);
  far.MethodVariant(qorfmt::kMethodFlatLit);
  far.Box({-a.radius, -a.radius, tail}, {a.radius, a.radius, nose}, a.body);
  far.Box({-a.span / 2, a.wingY - 15, a.wingZ - a.rootChord}, {a.span / 2, a.wingY + 15, a.wingZ}, a.wing);
  return shape.Write();
}

// Two blades across each other and a hub, in the part's x-y plane: the
// bomber turns it about its roll axis.
qorfmt::Bytes Propeller() {
  qorfmt::ShapeFile shape;
  qorfmt::ShapeLevel& level = shape.Level(0x7FFFFFFE);
  level.MethodVariant(qorfmt::kMethodFlatLit);
  const Face blade = Solid(35, 35, 38);
  level.Box({-190, -14, -6}, {190, 14, 6}, blade);
  level.Box({-14, -190, -6}, {14, 190, 6}, blade);
  level.Prism(Axis::kZ, Ring(6, 0, 0, 28), -10, 40, Solid(160, 150, 60), 30);
  return shape.Write();
}

// A leg with its wheel, hanging from the wing.
qorfmt::Bytes BomberGear() {
  qorfmt::ShapeFile shape;
  qorfmt::ShapeLevel& level = shape.Level(0x7FFFFFFE);
  level.MethodVariant(qorfmt::kMethodFlatLit);
  level.Box({-10, 0, -10}, {10, 130, 10}, Solid(60, 60, 60));
  level.Box({-22, 110, -50}, {22, 180, 50}, Solid(25, 25, 25));
  return shape.Write();
}

// A strapped pallet hanging under a round canopy on four lines.
qorfmt::Bytes Cargo() {
  qorfmt::ShapeFile shape;
  qorfmt::ShapeLevel& level = shape.Level(0x7FFFFFFE);
  level.MethodVariant(qorfmt::kMethodFlatLit);
  level.Box({-90, -70, -120}, {90, 40, 120}, Solid(120, 100, 60));
  level.Box({-100, 40, -130}, {100, 60, 130}, Solid(90, 70, 40));
  level.Prism(Axis::kY, Ring(8, 0, 0, 420), -760, -700, Solid(225, 225, 215), 60);
  for (int32_t x : {-80, 80})
    for (int32_t z : {-110, 110}) level.Box({x - 3, -700, z - 3}, {x + 3, -70, z + 3}, Solid(160, 160, 160));
  return shape.Write();
}

// A bent piece of skin torn off the airframe.
qorfmt::Bytes HitPiece() {
  qorfmt::ShapeFile shape;
  qorfmt::ShapeLevel& level = shape.Level(0x7FFFFFFE);
  level.MethodVariant(qorfmt::kMethodFlatLit);
  level.Box({-120, -6, -60}, {40, 6, 70}, Solid(150, 152, 150));
  level.Wedge({30, -40, -50}, {130, 6, 40}, Solid(110, 112, 110));
  return shape.Write();
}

std::vector<std::pair<std::string, qorfmt::Bytes>> BomberContentFiles() {
  std::vector<std::pair<std::string, qorfmt::Bytes>> files;
  for (int i = 0; i < kBomberTypes; ++i) files.emplace_back(kBomberShapes[i], BomberShape(i));
  files.emplace_back(kPropellerShape, Propeller());
  files.emplace_back(kBomberGearShape, BomberGear());
  files.emplace_back(kCargoShape, Cargo());
  files.emplace_back(kHitPieceShape, HitPiece());
  return files;
}

}  // namespace qorai
