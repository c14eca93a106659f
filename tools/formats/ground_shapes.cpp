#include "tools/formats/ground_shapes.h"

#include <cmath>
#include <numbers>

#include "tools/formats/shape_writer.h"

namespace qorfmt {

namespace {

using Section = std::vector<std::pair<int32_t, int32_t>>;

// Faces name the unlit method; each level's MethodVariant shades them by
// their own light, as the demo shapes do.
Face Solid(uint8_t red, uint8_t green, uint8_t blue) { return {kMethodFlat, ShapeColour(0, red, green, blue), {}}; }

ShapeLevel& LitLevel(ShapeFile& shape, int32_t threshold) {
  ShapeLevel& level = shape.Level(threshold);
  level.MethodVariant(kMethodFlatLit);
  return level;
}

Section Ring(int sides, int32_t a, int32_t b, int32_t radius) {
  Section section;
  for (int i = 0; i < sides; ++i) {
    const double angle = 2 * std::numbers::pi * i / sides;
    section.push_back({a + static_cast<int32_t>(std::lround(radius * std::cos(angle))),
                       b + static_cast<int32_t>(std::lround(radius * std::sin(angle)))});
  }
  return section;
}

const Face kSand = Solid(176, 150, 100);
const Face kDarkSand = Solid(130, 110, 72);
const Face kTyre = Solid(35, 35, 32);
const Face kGlass = Solid(50, 70, 95);
const Face kGun = Solid(40, 40, 40);

}  // namespace

// A four-wheeled scout car, 5 m long and 2.4 m wide, with a sloped nose and a
// small turret on its roof. Models have +z forward and -y up; the car stands
// on y = 0.
Bytes ScoutCar() {
  ShapeFile car;
  car.Child(kScoutTurretFile, "turret", {{0, -170, -40}});

  ShapeLevel& fine = LitLevel(car, 12000);
  fine.Box({-110, -130, -250}, {110, -40, 150}, kSand);
  fine.Wedge({-110, -130, 150}, {110, -40, 250}, kSand);
  fine.Box({-100, -170, -200}, {100, -130, 90}, kDarkSand);
  fine.Box({-90, -165, 90}, {90, -130, 120}, kGlass);
  for (int32_t side : {-1, 1})
    for (int32_t axle : {-160, 150})
      fine.Prism(Axis::kX, Ring(8, -45, axle, 45), side * 95, side * 125, kTyre);

  ShapeLevel& far = LitLevel(car, 250000);
  far.Box({-125, -170, -250}, {125, 0, 250}, kSand);
  return car.Write();
}

// The car's turret: a low six-sided cast with a short gun, turning about its
// own origin on the roof.
Bytes ScoutTurret() {
  ShapeFile turret;
  turret.Point("MUZZLE", {{0, -25, 230}});

  ShapeLevel& fine = LitLevel(turret, 12000);
  fine.Prism(Axis::kY, Ring(6, 0, 0, 70), 0, -50, kDarkSand, 80);
  fine.Prism(Axis::kZ, Ring(6, 0, -25, 7), 50, 230, kGun);

  ShapeLevel& far = LitLevel(turret, 150000);
  far.Box({-60, -50, -60}, {60, 0, 60}, kDarkSand);
  return turret.Write();
}

std::vector<std::pair<std::string, Bytes>> GroundShapeFiles() {
  return {{kScoutCarFile, ScoutCar()}, {kScoutTurretFile, ScoutTurret()}};
}

}  // namespace qorfmt
