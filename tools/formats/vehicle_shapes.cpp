#include "tools/formats/vehicle_shapes.h"

#include <cmath>
#include <numbers>

#include "tools/formats/shape_writer.h"

namespace qorfmt {

namespace {

using Section = std::vector<std::pair<int32_t, int32_t>>;

Face Solid(uint8_t red, uint8_t green, uint8_t blue) { return {kMethodFlat, ShapeColour(0, red, green, blue), {}}; }

// Each face shaded by its own light, as the other demo shapes are.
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

Placement At(int32_t x, int32_t y, int32_t z) { return {{x, y, z}}; }

const Face kGreen = Solid(88, 100, 58);
const Face kDarkGreen = Solid(58, 68, 40);
const Face kKhaki = Solid(150, 136, 96);
const Face kCanvas = Solid(112, 110, 80);
const Face kTrack = Solid(38, 38, 36);
const Face kGlass = Solid(50, 70, 95);
const Face kGun = Solid(40, 40, 40);
const Face kLampFace = Solid(255, 240, 170);

// A tracked hull, models with +z forward and -y up standing on y = 0: the
// tracks along both sides and the sloped front plate.
void TrackedHull(ShapeLevel& level, int32_t halfWidth, int32_t halfLength, int32_t height, const Face& body) {
  for (int32_t side : {-1, 1})
    level.Box({side > 0 ? halfWidth - 80 : -halfWidth, -90, -halfLength}, {side > 0 ? halfWidth : -halfWidth + 80, 0, halfLength},
              kTrack);
  level.Box({-halfWidth + 80, -height, -halfLength}, {halfWidth - 80, -40, halfLength - 120}, body);
  level.Wedge({-halfWidth + 80, -height, halfLength - 120}, {halfWidth - 80, -40, halfLength}, body);
}

void Wheels(ShapeLevel& level, int32_t halfWidth, std::initializer_list<int32_t> axles, int32_t radius) {
  for (int32_t side : {-1, 1})
    for (int32_t axle : axles)
      level.Prism(Axis::kX, Ring(8, -radius, axle, radius), side * (halfWidth - 30), side * halfWidth, kTrack);
}

// The battle tank: a low hull with the turret on "turret", the lamp in front.
Bytes T80() {
  ShapeFile tank;
  tank.Child(kT80TurretFile, "turret", At(0, -200, -40));
  tank.Child(kLampFile, "LAMP", At(0, -160, 330));
  ShapeLevel& fine = LitLevel(tank, 20000);
  TrackedHull(fine, 170, 340, 200, kGreen);
  ShapeLevel& far = LitLevel(tank, 300000);
  far.Box({-170, -200, -340}, {170, 0, 340}, kGreen);
  return tank.Write();
}

Bytes T80Turret() {
  ShapeFile turret;
  turret.Child(kT80GunFile, "barrel", At(0, -50, 120));
  ShapeLevel& fine = LitLevel(turret, 20000);
  fine.Prism(Axis::kY, Ring(8, 0, 0, 130), 0, -100, kDarkGreen, 70);
  ShapeLevel& far = LitLevel(turret, 200000);
  far.Box({-120, -100, -120}, {120, 0, 120}, kDarkGreen);
  return turret.Write();
}

Bytes T80Gun() {
  ShapeFile gun;
  ShapeLevel& fine = LitLevel(gun, 20000);
  fine.Prism(Axis::kZ, Ring(6, 0, 0, 12), 0, 520, kGun);
  ShapeLevel& far = LitLevel(gun, 150000);
  far.Box({-12, -12, 0}, {12, 12, 520}, kGun);
  return gun.Write();
}

// The anti-aircraft tank: a box turret with four short barrels that pitch up.
Bytes Zsu23() {
  ShapeFile tank;
  tank.Child(kZsuTurretFile, "turret", At(0, -190, -20));
  tank.Child(kLampFile, "LAMP", At(0, -150, 320));
  ShapeLevel& fine = LitLevel(tank, 20000);
  TrackedHull(fine, 155, 320, 190, kKhaki);
  ShapeLevel& far = LitLevel(tank, 300000);
  far.Box({-155, -190, -320}, {155, 0, 320}, kKhaki);
  return tank.Write();
}

Bytes ZsuTurret() {
  ShapeFile turret;
  turret.Child(kZsuGunFile, "barrel", At(0, -80, 110));
  ShapeLevel& fine = LitLevel(turret, 20000);
  fine.Box({-130, -120, -140}, {130, 0, 110}, kDarkGreen);
  fine.Prism(Axis::kY, Ring(8, 0, -60, 40), -120, -200, kGun);  // the radar dish's mast
  ShapeLevel& far = LitLevel(turret, 200000);
  far.Box({-130, -120, -140}, {130, 0, 110}, kDarkGreen);
  return turret.Write();
}

Bytes ZsuGuns() {
  ShapeFile guns;
  ShapeLevel& fine = LitLevel(guns, 20000);
  for (int32_t x : {-60, 60})
    for (int32_t y : {-20, 20}) fine.Prism(Axis::kZ, Ring(6, x, y, 6), 0, 260, kGun);
  ShapeLevel& far = LitLevel(guns, 150000);
  far.Box({-70, -30, 0}, {70, 30, 260}, kGun);
  return guns.Write();
}

// The rocket launcher: a tracked carrier whose rocket rack, the "frame",
// rises from lying along the hull.
Bytes Mrls() {
  ShapeFile launcher;
  launcher.Child(kMrlsRackFile, "frame", At(0, -190, -300));
  launcher.Child(kLampFile, "LAMP", At(0, -160, 330));
  ShapeLevel& fine = LitLevel(launcher, 20000);
  TrackedHull(fine, 160, 340, 190, kGreen);
  fine.Box({-150, -290, 170}, {150, -190, 320}, kDarkGreen);  // the cab
  ShapeLevel& far = LitLevel(launcher, 300000);
  far.Box({-160, -290, -340}, {160, 0, 340}, kGreen);
  return launcher.Write();
}

Bytes MrlsRack() {
  ShapeFile rack;
  ShapeLevel& fine = LitLevel(rack, 20000);
  fine.Box({-130, -120, 0}, {130, 0, 420}, kDarkGreen);
  for (int32_t x : {-80, 0, 80}) fine.Prism(Axis::kZ, Ring(6, x, -60, 25), 420, 440, kGun, 0);
  ShapeLevel& far = LitLevel(rack, 200000);
  far.Box({-130, -120, 0}, {130, 0, 440}, kDarkGreen);
  return rack.Write();
}

// The lorry: a cab with its windscreen and a canvas-covered load bed on six
// wheels.
Bytes Truck() {
  ShapeFile truck;
  truck.Child(kLampFile, "LAMP", At(0, -120, 360));
  ShapeLevel& fine = LitLevel(truck, 20000);
  fine.Box({-120, -110, -340}, {120, -60, 350}, kTrack);          // the chassis
  fine.Box({-120, -280, 180}, {120, -60, 350}, kGreen);           // the cab
  fine.Box({-110, -270, 350}, {110, -190, 352}, kGlass);
  fine.Box({-125, -300, -340}, {125, -110, 160}, kCanvas);        // the load
  Wheels(fine, 125, {-260, -150, 260}, 55);
  ShapeLevel& far = LitLevel(truck, 300000);
  far.Box({-125, -300, -340}, {125, 0, 350}, kCanvas);
  return truck.Write();
}

// The jeep: a small open car.
Bytes Jeep() {
  ShapeFile jeep;
  jeep.Child(kLampFile, "LAMP", At(0, -90, 200));
  ShapeLevel& fine = LitLevel(jeep, 15000);
  fine.Box({-80, -110, -180}, {80, -40, 190}, kKhaki);
  fine.Wedge({-80, -140, 60}, {80, -110, 190}, kKhaki);
  fine.Box({-75, -170, 40}, {75, -140, 50}, kGlass);
  Wheels(fine, 85, {-120, 130}, 40);
  ShapeLevel& far = LitLevel(jeep, 250000);
  far.Box({-85, -140, -180}, {85, 0, 190}, kKhaki);
  return jeep.Write();
}

// The lamp: a small bright block at the front of each vehicle.
Bytes Lamp() {
  ShapeFile lamp;
  ShapeLevel& fine = LitLevel(lamp, 8000);
  fine.Box({-40, -15, 0}, {40, 15, 10}, kLampFace);
  return lamp.Write();
}

}  // namespace

std::vector<std::pair<std::string, Bytes>> VehicleShapeFiles() {
  return {
      {kT80File, T80()},           {kT80TurretFile, T80Turret()}, {kT80GunFile, T80Gun()},
      {kZsu23File, Zsu23()},       {kZsuTurretFile, ZsuTurret()}, {kZsuGunFile, ZsuGuns()},
      {kMrlsFile, Mrls()},         {kMrlsRackFile, MrlsRack()},   {kTruckFile, Truck()},
      {kJeepFile, Jeep()},         {kLampFile, Lamp()},
  };
}

}  // namespace qorfmt
